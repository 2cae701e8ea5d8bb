/*
 * Opens SQL windows on one of two database sides as tabbed child windows, through the base
 * manager's pager. Each public method picks the source or target factory and hands it to a shared
 * private path: Open creates a form bound to that factory under a caption, and OpenFile or
 * ShowData then loads a file into it or sets and runs a statement. AnyRunning scans the pager's
 * children for a form that is still running.
 */
#include "ui/main/UDBConvertFormManager.h"

#include "ui/main/UMDIPager.h"
#include "ui/sql/USqlForm.h"

#include <QFileInfo>

namespace tarnwick {

TDBConvertFormManager::TDBConvertFormManager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabBar,
                                             TDBObjectFactory& source, TDBObjectFactory& target)
    : TConvertFormManager(mainWindow, area, tabBar), m_source(source), m_target(target) {}

TSqlForm* TDBConvertFormManager::OpenSourceQuery(const QString& name) {
    // Example: the name "Orders" gives the caption "Orders Query".
    return Open(m_source, name + QStringLiteral(" Query"));
}

TSqlForm* TDBConvertFormManager::OpenTargetQuery(const QString& name) {
    return Open(m_target, name + QStringLiteral(" Query"));
}

TSqlForm* TDBConvertFormManager::OpenSourceSqlFile(const QString& fileName, const QString& name) {
    return OpenFile(m_source, fileName, name);
}

TSqlForm* TDBConvertFormManager::OpenTargetSqlFile(const QString& fileName, const QString& name) {
    return OpenFile(m_target, fileName, name);
}

TSqlForm* TDBConvertFormManager::ShowSourceData(const QString& statement, const QString& name) {
    return ShowData(m_source, statement, name);
}

TSqlForm* TDBConvertFormManager::ShowTargetData(const QString& statement, const QString& name) {
    return ShowData(m_target, statement, name);
}

bool TDBConvertFormManager::AnyRunning() const {
    // Children that are not SQL forms fail qobject_cast and are skipped.
    for (QWidget* child : Pager().Children()) {
        if (auto* form = qobject_cast<TSqlForm*>(child); form != nullptr && form->IsRunning()) {
            return true;
        }
    }
    return false;
}

TSqlForm* TDBConvertFormManager::Open(TDBObjectFactory& factory, const QString& caption) {
    // The lambda captures the factory by reference; it refers to m_source or m_target, which the
    // manager holds for its whole life.
    QWidget* child = Pager().AddChild(
        [&factory] {
            auto form = std::make_unique<TSqlForm>();
            form->BindDatabase(factory);
            // release() hands the raw pointer to AddChild; the unique_ptr only guards the form
            // while BindDatabase runs.
            return form.release();
        },
        caption);
    // Null when AddChild returned null or a widget of another class, so every caller checks it.
    auto* form = qobject_cast<TSqlForm*>(child);
    if (form != nullptr) {
        // A window that closes itself (after a run it was asked to leave)
        // takes its frame and tab along.
        QWidget* frame = form->parentWidget();
        QObject::connect(
            form, &TSqlForm::Closed, frame,
            [frame] {
                if (frame->isVisible()) {
                    frame->close();
                }
            },
            Qt::QueuedConnection);
    }
    return form;
}

TSqlForm* TDBConvertFormManager::OpenFile(TDBObjectFactory& factory, const QString& fileName,
                                          const QString& name) {
    // Only the file's name goes into the caption: "/data/init.sql" with the name "Target" gives
    // "Target init.sql".
    TSqlForm* form = Open(factory, name + QLatin1Char(' ') + QFileInfo(fileName).fileName());
    if (form != nullptr) {
        form->LoadSqlFile(fileName);
    }
    return form;
}

TSqlForm* TDBConvertFormManager::ShowData(TDBObjectFactory& factory, const QString& statement,
                                          const QString& name) {
    TSqlForm* form = Open(factory, name + QLatin1Char(' ') + statement);
    if (form != nullptr) {
        // The text is set before Run, so Run executes this statement.
        form->SetSqlText(statement);
        form->Run();
    }
    return form;
}

} // namespace tarnwick
