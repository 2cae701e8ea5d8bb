#pragma once

#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UUIPackage.h"

#include <QString>

#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace tarnwick {

struct TWizardClassArgs;
class TTableItemMapDestColumnController;
class TTableItemMapFiledsConfigColumnController;
class TTableItemMapSourceColumnController;

/// The grid columns of an item map that other parts read: source name,
/// result, row count and destination name.
struct TItemMapColumnConfig {
    int sourceNameColumn = -1;
    int resultColumn = -1;
    int rowCountColumn = -1;
    int destNameColumn = -1;
};

/// The item map page's controls: "grdTables", "btnSelectAll", "btnSelectNone".
class TItemMapUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TItemMapUIPackage"); }

    QTableWidget* Grid() const { return m_grid; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* SelectNoneButton() const { return m_selectNone; }
    TItemMapColumnConfig& ColumnConfig() { return m_columnConfig; }
    const TItemMapColumnConfig& ColumnConfig() const { return m_columnConfig; }

private:
    QTableWidget* m_grid = nullptr;      // not owned
    QPushButton* m_selectAll = nullptr;  // not owned
    QPushButton* m_selectNone = nullptr; // not owned
    TItemMapColumnConfig m_columnConfig;
};

/// The rows of the item map grid as the column views read and write them:
/// "Include", the source name, the chosen destination and the "Fields" cell.
class TItemMapGrid {
public:
    /// The "Fields" column is the one after the destination.
    explicit TItemMapGrid(TItemMapUIPackage& package) : m_package(package) {}

    QTableWidget& Grid() const { return *m_package.Grid(); }
    int RowCount() const;
    /// One row per name, "Include" ticked, no destination yet.
    void Fill(const QStringList& names);
    QString SourceName(int row) const;
    bool IsIncluded(int row) const;
    void SetIncluded(int row, bool included);
    /// The destination list of the row.
    QComboBox& DestBox(int row) const;
    /// The chosen destination; empty when none.
    QString DestName(int row) const;
    int FieldsColumn() const;
    /// Selects the row and scrolls it into view.
    void SelectRow(int row);

private:
    TItemMapUIPackage& m_package;
};

/// The item map of "Tables To Tables": which source table goes to which
/// destination table, with the column map of each pair. Its three children
/// edit the columns of one grid.
class TNToNItemMapController : public TItemMapController {
public:
    explicit TNToNItemMapController(const TWizardClassArgs& args);
    ~TNToNItemMapController() override;

    QString ClassName() const override { return QStringLiteral("TNToNItemMapController"); }
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;

    /// Refills the grid with the chosen source tables, assigns each its
    /// destination and its automatic column map.
    void SourceChanged() override;
    /// The destination choices follow the target schema; every row is
    /// assigned again, with its automatic column map.
    void DestChanged() override;
    /// Rows still "To Be Created" show the table the run created.
    void AfterRun() override;

    TTableItemMapSourceColumnController& SourceColumn() const { return *m_sourceColumn; }
    TTableItemMapDestColumnController& DestColumn() const { return *m_destColumn; }
    TTableItemMapFiledsConfigColumnController& FieldsColumn() const { return *m_fieldsColumn; }

private:
    std::unique_ptr<TTableItemMapSourceColumnController> m_sourceColumn;
    std::unique_ptr<TTableItemMapDestColumnController> m_destColumn;
    std::unique_ptr<TTableItemMapFiledsConfigColumnController> m_fieldsColumn;
};

} // namespace tarnwick
