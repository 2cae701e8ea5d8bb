#pragma once

#include "core/UNameValueList.h"
#include "db/UTableInfo.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QsciScintilla;

namespace tarnwick {

class TChoiceDelegate;
class TDBDictionary;
class TSqlMessageForm;
class TTableCreator;

/// "Create Table": designs a table (name, columns with type, default,
/// not-null, primary key and auto increment, indexes), shows the statements
/// that create it ("View SQL") and creates it through a table creator. In
/// viewing mode it shows a table's structure and "OK" only closes.
///
/// The table and its indexes are created in one transaction on the
/// catalog's connection, which is the connection the creator's executor
/// writes to: a statement that fails leaves nothing behind.
class TCreateTableDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCreateTableDlg(QWidget* owner);
    ~TCreateTableDlg() override;

    /// Viewing mode: "OK" only closes, the insert and delete buttons are hidden.
    void SetViewMode(bool viewMode);
    bool ViewMode() const { return m_viewMode; }
    /// The creator (not owned) that offers the types and builds and runs the
    /// statements; decides which columns and pages are shown.
    void SetTableCreator(TTableCreator* creator);
    /// The catalog (not owned): its schemas, and the connection creation runs on.
    void SetCatalog(TDBDictionary* catalog);
    void SetSchema(const QString& schema);
    /// The edit gets the name as the creator cleans it.
    void SetTableName(const QString& name);
    QString GetTableName() const;

    /// Fills both grids anew from proposed columns (name=type; an empty type
    /// is the creator's default type).
    void FillFromColumns(const TNameValueList& columns);
    /// Fills the design from a table's description.
    void FillFromTableInfo(const TTableInfo& info);

    /// Whether the last "OK" created the table.
    bool Created() const { return m_created; }

    /// "Cancel" (and Escape, and closing the window): nothing was created.
    void reject() override;

private:
    /// The design as a table description, names and texts trimmed.
    std::unique_ptr<TTableInfo> DesignToTableInfo() const;
    void BuildDesignPanel(QWidget* panel);
    QWidget* BuildColumnsPage();
    QWidget* BuildIndexesPage();
    TTableCreator& RequireCreator() const;

    /// Clears the grids and fills the columns, keeping each row's type as
    /// its detected type; the default, not-null, primary-key and
    /// auto-increment values come from the description when there is one.
    void FillColumns(const QStringList& names, const TNameValueList& types, const TTableInfo* info);
    /// The name made unique among the names already in the grid.
    QString UniqueFieldName(const QString& name) const;
    void ShowColumnsPage();

    void ApplyFieldTypeMode();
    void OnColumnItemChanged(QTableWidgetItem* item);
    void InsertColumn();
    void DeleteColumn();
    void InsertIndex();
    void DeleteIndex();
    void ShowSqlView();
    void ShowFormView();
    void OnOk();
    void CreateTable();

    /// Validates the design: false after a message box, with the focus on
    /// the page, row and cell it names.
    bool Validate();
    bool Refuse(const QString& message, QWidget* focus);
    bool RefuseCell(const QString& message, QTableWidget& grid, int row, int column);

    bool m_viewMode = false;
    bool m_created = false;
    bool m_filling = false;
    TTableCreator* m_creator = nullptr; // not owned
    TDBDictionary* m_catalog = nullptr; // not owned
    /// Column name -> the type proposed for it, given back by "Auto Detect".
    TNameValueList m_detectedTypes;
    /// The description the creator last built statements from.
    std::unique_ptr<TTableInfo> m_designInfo;
    TSqlMessageForm* m_sqlMessageForm;

    QWidget* m_pnlDesign;
    QWidget* m_pnlSql;
    QLabel* m_lblSchema;
    QComboBox* m_cbbSchema;
    QLineEdit* m_edtTableName;
    QComboBox* m_cbbFieldTypeMode;
    QTabWidget* m_pgcDesign;
    QWidget* m_tabColumns;
    QWidget* m_tabIndexes;
    QTableWidget* m_grdColumns;
    QTableWidget* m_grdIndexes;
    TChoiceDelegate* m_typeDelegate;
    QPushButton* m_btnInsertColumn;
    QPushButton* m_btnDeleteColumn;
    QPushButton* m_btnInsertIndex;
    QPushButton* m_btnDeleteIndex;
    QsciScintilla* m_synSql;
    QToolButton* m_btnChangeView;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};

} // namespace tarnwick
