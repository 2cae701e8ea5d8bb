#pragma once

#include "core/UNameValueList.h"
#include "db/UTableInfo.h"

#include <QString>

#include <memory>

class QWidget;

namespace tarnwick {

class TCreateTableDlg;
class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;

/// Fills the create-table dialog and shows it, for a table's description
/// or for the columns a helper proposes. Lives for one run; its owner
/// window must outlive it.
class TCreateTableCommand {
public:
    explicit TCreateTableCommand(QWidget* owner);
    ~TCreateTableCommand();
    TCreateTableCommand(const TCreateTableCommand&) = delete;
    TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

    void SetCatalog(TDBDictionary* catalog) { m_catalog = catalog; } // not owned
    /// Not owned; also given to the dialog.
    void SetTableCreator(TTableCreator* creator);
    void SetHelper(TTableCreateHelper* helper) { m_helper = helper; } // not owned

    /// Fills the dialog from the description and shows it modally; true
    /// when it created the table.
    bool ShowForTableInfo(const TTableInfo& info);
    /// Fills the dialog with the helper's table name and columns (its
    /// Columns, or else columns named after its Names with the creator's
    /// default type) and shows it modally; true when it created the table.
    bool ShowForColumns();
    QString GetTableName() const;

    TCreateTableDlg& Dialog() const { return *m_dialog; }

private:
    /// One column a name: an empty name is "Field_" + its position, a name
    /// used already gets "_2", "_3", ...
    TNameValueList ColumnsFromNames() const;

    std::unique_ptr<TCreateTableDlg> m_dialog;
    TNameValueList m_columns;
    TDBDictionary* m_catalog = nullptr;     // not owned
    TTableCreator* m_creator = nullptr;     // not owned
    TTableCreateHelper* m_helper = nullptr; // not owned
};

} // namespace tarnwick
