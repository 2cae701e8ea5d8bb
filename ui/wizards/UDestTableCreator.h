#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

class TSourceOptions;

/// "Create New Table" of the target page: the create-table dialog filled
/// with a design proposed from the current source (a source table mapped
/// to the target kind, or a query's columns with target types), creating
/// the table in the target database.
class TDestTableCreator {
public:
    /// The dialog's owner window (not owned) must outlive the creator.
    explicit TDestTableCreator(QWidget* owner);

    /// The source the design is proposed from (not owned).
    void SetSourceOptions(TSourceOptions* options) { m_source = options; }
    /// The target schema the table goes into.
    void SetSchema(const QString& schema) { m_schema = schema; }

    /// Shows the dialog; true when the user created a table.
    bool CreateTable();
    /// The name of the table the last CreateTable created.
    QString GetCreatedTableName() const { return m_createdTableName; }

private:
    QWidget* m_owner;                   // not owned
    TSourceOptions* m_source = nullptr; // not owned
    QString m_schema;
    QString m_createdTableName;
};

} // namespace tarnwick
