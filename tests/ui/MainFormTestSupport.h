#pragma once

// Shared set-up of the main-window tests: the application object with its
// two database factories, log-ons straight through the logon objects, and
// helpers to answer modal windows and keep screenshots.

#include "app/UClassRegistration.h"
#include "app/UTarnwick.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UNameValueList.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"
#include "tests/support/UTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

namespace tarnwick::test {

/// The application object of a window run (created once per test program).
inline void EnsureApplicationObject() {
    if (TGlobalStore::CurrentApp() != nullptr) {
        return;
    }
    RegisterProgramClasses();
    TApp::SetCommandLine({}, QStringLiteral("/usr/bin/Tarnwick"));
    TTarnwick::Instance();
}

inline TDBObjectFactory& SourceFactory() {
    return *TGlobalStore::SourceDBFactory();
}
inline TDBObjectFactory& TargetFactory() {
    return *TGlobalStore::TargetDBFactory();
}

/// Logs a side on to a file, as the command line would.
inline void LogOn(TDBObjectFactory& factory, const QString& file, const QString& password = {}) {
    QStringList params{QStringLiteral("database=") + file};
    if (!password.isEmpty()) {
        params << QStringLiteral("password=") + password;
    }
    factory.GetLogon().LogonFromParams(TNameValueList::FromLines(params));
}

/// The fixture file's path, or empty (with the test skipped by the caller).
inline QString Fixture(const QString& name) {
    const QString dir = FixturesDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/access/") + name;
}

/// Calls answer with the modal window that opens within a few seconds (on
/// the first one that is not `except`).
inline void WhenModal(std::function<void(QWidget*)> answer, QWidget* except = nullptr,
                      int triesLeft = 100) {
    QTimer::singleShot(30, [answer = std::move(answer), except, triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != except && modal->isVisible()) {
            answer(modal);
        } else if (triesLeft > 0) {
            WhenModal(std::move(answer), except, triesLeft - 1);
        }
    });
}

/// Saves a picture of the widget's window into the test output folder.
inline void Screenshot(QWidget* widget, const QString& name) {
    QTest::qWait(150);
    widget->window()->grab().save(TestOutputDir() + QLatin1Char('/') + name +
                                  QStringLiteral(".png"));
}

/// The texts of the children of a tree node.
inline QStringList ChildTexts(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int index = 0; node != nullptr && index < node->childCount(); ++index) {
        texts << node->child(index)->text(0);
    }
    return texts;
}

/// Selects the child of that text under a node; false when there is none.
inline bool SelectChild(QTreeWidget* tree, QTreeWidgetItem* node, const QString& text) {
    for (int index = 0; node != nullptr && index < node->childCount(); ++index) {
        if (node->child(index)->text(0) == text) {
            tree->setCurrentItem(node->child(index));
            return true;
        }
    }
    return false;
}

} // namespace tarnwick::test
