#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

class TDBObjectFactory;

/// "Create Table" of a database tree: the create-table dialog for a new,
/// empty table on the factory's side, created through the side's table
/// creator and SQL executor.
class TNewTableCreator {
public:
    /// The factory (logged on) and the owner window must outlive the creator.
    TNewTableCreator(TDBObjectFactory& factory, QWidget* owner);

    /// Shows the dialog; true when the user created a table.
    bool Run();
    /// The name of the table the last Run created; empty when none was.
    QString CreatedTableName() const { return m_createdTableName; }

private:
    TDBObjectFactory& m_factory;
    QWidget* m_owner; // not owned
    QString m_createdTableName;
};

} // namespace tarnwick
