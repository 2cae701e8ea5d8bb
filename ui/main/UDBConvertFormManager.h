#pragma once

#include "ui/main/UConvertFormManager.h"

#include <QString>

namespace tarnwick {

class TDBObjectFactory;
class TSqlForm;

/// The child windows of a program with two databases: SQL windows on the
/// source or the target, each with its tab.
class TDBConvertFormManager : public TConvertFormManager {
public:
    /// The two sides' factories outlive the manager (not owned).
    TDBConvertFormManager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabBar,
                          TDBObjectFactory& source, TDBObjectFactory& target);

    /// An empty SQL window titled name + " Query".
    TSqlForm* OpenSourceQuery(const QString& name);
    TSqlForm* OpenTargetQuery(const QString& name);
    /// A SQL window titled name + " " + the file's name, loaded from the file.
    TSqlForm* OpenSourceSqlFile(const QString& fileName, const QString& name);
    TSqlForm* OpenTargetSqlFile(const QString& fileName, const QString& name);
    /// A SQL window titled name + " " + statement that runs the statement.
    TSqlForm* ShowSourceData(const QString& statement, const QString& name);
    TSqlForm* ShowTargetData(const QString& statement, const QString& name);

    /// Whether a SQL window is running a statement or script.
    bool AnyRunning() const;

private:
    TSqlForm* Open(TDBObjectFactory& factory, const QString& caption);
    TSqlForm* OpenFile(TDBObjectFactory& factory, const QString& fileName, const QString& name);
    TSqlForm* ShowData(TDBObjectFactory& factory, const QString& statement, const QString& name);

    TDBObjectFactory& m_source; // not owned
    TDBObjectFactory& m_target; // not owned
};

} // namespace tarnwick
