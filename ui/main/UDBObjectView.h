#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarnwick {

class TDBDictionary;
class TDBObjectFactory;

/// The tree of one database: the database, "Tables" and "Views", and the
/// tables and views of the schema shown in the schema box. Its pop-up menu
/// gets "Refresh", "Create Table", "Drop Table", "View Table Struct" and
/// "View Table Data" above what the main window put there.
class TDBObjectView : public QObject {
    Q_OBJECT
public:
    /// The controls belong to the main window (not owned); the icons are the
    /// database, "Tables", "Views", a table and a view, in that order.
    TDBObjectView(QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemaBox, QList<QIcon> icons,
                  QMenu* popupMenu, std::function<void()> viewData);
    ~TDBObjectView() override;

    /// After logon: the side's catalog, the schema box, the tree with its
    /// tables and views, the menu items enabled.
    void Load(TDBObjectFactory& factory);
    /// At logoff: empties the schema box and the tree, disables the items.
    void Clear();
    /// Reads the tables and views again; the tree changes only when the read
    /// succeeded (a failed read raises and keeps the old tree).
    void Reload();

    /// The selected table's or view's name; empty unless one is selected.
    QString SelectedTableOrView() const;
    /// The selected table's name; empty unless a table is selected.
    QString SelectedTable() const;
    QString CurrentSchema() const;

    /// "Create Table": the create-table dialog for a new table, then a reload.
    void CreateTable();
    /// "View Table Struct": the selected table's structure in the create-table
    /// dialog, which then only shows it.
    void ViewTableStruct();
    /// Asks "Drop table <name>?" and drops the selected table on OK.
    void DropSelectedTable();

    /// The menu item of that caption ("Refresh", ...); null before the first load.
    QAction* MenuItem(const QString& caption) const;
    QTreeWidgetItem* TablesNode() const { return m_tablesNode; }
    QTreeWidgetItem* ViewsNode() const { return m_viewsNode; }

private:
    void CreateMenuItems();
    void FillSchemas();
    void PrepareTree();
    void SchemaChanged(int index);
    void SelectionChanged();
    void ShowPopup(const QPoint& pos);
    bool SelectedIsUnder(const QTreeWidgetItem* parent) const;
    void SetItemsEnabled(bool enabled);

    QTreeWidget* m_tree;    // not owned
    QLabel* m_schemaLabel;  // not owned
    QComboBox* m_schemaBox; // not owned
    QList<QIcon> m_icons;
    QMenu* m_popupMenu; // not owned
    std::function<void()> m_viewData;
    TDBObjectFactory* m_factory = nullptr; // not owned; set at load
    TDBDictionary* m_dictionary = nullptr; // not owned; the factory's catalog
    QList<QAction*> m_items;               // owned by the pop-up menu
    QTreeWidgetItem* m_rootNode = nullptr; // owned by the tree
    QTreeWidgetItem* m_tablesNode = nullptr;
    QTreeWidgetItem* m_viewsNode = nullptr;
};

} // namespace tarnwick
