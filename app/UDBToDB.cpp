/*
 * Gives the database-to-database application its window run and its session factory; RunGui throws
 * a setup error when no window host is installed.
 */
#include "app/UDBToDB.h"

#include "app/UGuiHost.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "core/UError.h"

namespace tarnwick {

void TDBToDB::RunGui() {
    TGuiHost* host = GuiHost();
    if (host == nullptr) {
        throw TSetupError(QStringLiteral("This build of the program has no windows."));
    }
    host->RunMainWindow(QStringLiteral("Tarnwick"));
}

void TDBToDB::CreateSessionFactory() {
    SetSessionFactory(std::make_unique<TDBToDBSessionObjectFactory>());
}

} // namespace tarnwick
