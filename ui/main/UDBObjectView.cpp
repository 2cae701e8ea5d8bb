/*
 * Keeps a database's object tree and its pop-up menu in step with one connected side. Load takes
 * the side's factory and catalog, fills the schema box, builds the root, "Tables" and "Views"
 * nodes, adds the menu items once and fills the tree; Clear undoes this at logoff. Reload reads
 * the tables and views of the schema in the box and replaces the nodes' children. SelectionChanged
 * enables "Drop Table" and "View Table Struct" only while a table is selected. Menu actions and
 * double-clicks call back into the view or into the viewData callback given at construction.
 */
#include "ui/main/UDBObjectView.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UKindName.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "sql/UTableCreator.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UNewTableCreator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>

namespace tarnwick {

namespace {
// Indexes into m_icons, in the order the constructor's icon list is documented.
constexpr int kDatabaseIcon = 0;
constexpr int kTablesIcon = 1;
constexpr int kViewsIcon = 2;
constexpr int kTableIcon = 3;
constexpr int kViewIcon = 4;

/// The hourglass for as long as the tree is being filled.
class TWaitCursor {
public:
    // The destructor restores the cursor, so it also comes back when a catalog read throws out of
    // Reload.
    explicit TWaitCursor(QWidget* widget) : m_widget(widget) {
        m_widget->setCursor(Qt::WaitCursor);
    }
    ~TWaitCursor() { m_widget->unsetCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    QWidget* m_widget;
};
} // namespace

TDBObjectView::TDBObjectView(QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemaBox,
                             QList<QIcon> icons, QMenu* popupMenu, std::function<void()> viewData)
    : m_tree(tree), m_schemaLabel(schemaLabel), m_schemaBox(schemaBox), m_icons(std::move(icons)),
      m_popupMenu(popupMenu), m_viewData(std::move(viewData)) {
    m_tree->setHeaderHidden(true);
    // Long names (the database file's path) scroll instead of being cut.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_schemaLabel->setVisible(false);
    m_schemaBox->setVisible(false);
    // Stays disabled until FillSchemas finds a server database.
    m_schemaBox->setEnabled(false);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &TDBObjectView::ShowPopup);
    ConnectGuarded(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only items two levels down, a table or a view, open their data; the root and the
        // "Tables" and "Views" nodes are ignored.
        if (item != nullptr && item->parent() != nullptr && item->parent()->parent() != nullptr) {
            m_viewData();
        }
    });
    ConnectGuarded(m_schemaBox, &QComboBox::activated, this, &TDBObjectView::SchemaChanged);
}

TDBObjectView::~TDBObjectView() = default;

void TDBObjectView::Load(TDBObjectFactory& factory) {
    // Order matters: the schema box must be filled before Reload reads CurrentSchema, and the
    // nodes must exist before Reload, which returns early without m_tablesNode.
    m_factory = &factory;
    m_dictionary = &factory.GetDictionary();
    FillSchemas();
    PrepareTree();
    CreateMenuItems();
    Reload();
    SetItemsEnabled(true);
    SelectionChanged();
}

void TDBObjectView::Clear() {
    m_schemaBox->clear();
    m_tree->clear();
    // clear() has deleted the nodes, so the pointers are reset; Reload then does nothing until the
    // next Load.
    m_rootNode = nullptr;
    m_tablesNode = nullptr;
    m_viewsNode = nullptr;
    SetItemsEnabled(false);
    m_factory = nullptr;
    m_dictionary = nullptr;
}

void TDBObjectView::Reload() {
    if (m_dictionary == nullptr || m_tablesNode == nullptr) {
        return;
    }
    TWaitCursor wait(m_tree);
    // Both lists are read before the tree changes, so a failed read keeps it.
    const QString schema = CurrentSchema();
    const QStringList tables = m_dictionary->GetTables(schema);
    const QStringList views = m_dictionary->GetViews(schema);

    const auto fill = [this](QTreeWidgetItem* parent, const QStringList& names, int icon) {
        // takeChildren detaches the old names and qDeleteAll frees them, so each reload replaces
        // the children rather than adding to them.
        qDeleteAll(parent->takeChildren());
        for (const QString& name : names) {
            auto* node = new QTreeWidgetItem(parent, QStringList{name});
            // value() yields an empty icon when fewer icons were given.
            node->setIcon(0, m_icons.value(icon));
        }
    };
    fill(m_tablesNode, tables, kTableIcon);
    fill(m_viewsNode, views, kViewIcon);
    m_rootNode->setExpanded(true);
    m_tree->scrollToTop();
    // The old current item may have been deleted, so the menu state is worked out again.
    SelectionChanged();
}

QString TDBObjectView::SelectedTableOrView() const {
    if (SelectedIsUnder(m_tablesNode) || SelectedIsUnder(m_viewsNode)) {
        // SelectedIsUnder has already checked that currentItem is not null.
        return m_tree->currentItem()->text(0);
    }
    return {};
}

QString TDBObjectView::SelectedTable() const {
    return SelectedIsUnder(m_tablesNode) ? m_tree->currentItem()->text(0) : QString();
}

QString TDBObjectView::CurrentSchema() const {
    return m_schemaBox->currentText();
}

void TDBObjectView::DropSelectedTable() {
    const QString table = SelectedTable();
    if (table.isEmpty() || m_factory == nullptr) {
        QMessageBox::information(m_tree->window(), QApplication::applicationDisplayName(),
                                 tr("Please select a table."));
        return;
    }
    if (QMessageBox::question(m_tree->window(), QApplication::applicationDisplayName(),
                              tr("Drop table %1?").arg(table),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        return;
    }
    // One prepared statement: the engine refuses anything after it, so a name
    // that holds statement text can only ever name the table.
    TUniQuery drop(&m_factory->Connection());
    drop.SetSQL(m_dictionary->GetDropTableSql(CurrentSchema(), table));
    drop.Execute();
    // Reads the tree again so the dropped table leaves it.
    Reload();
}

void TDBObjectView::CreateTable() {
    if (m_factory == nullptr) {
        return;
    }
    TNewTableCreator creator(*m_factory, m_tree->window());
    // The tree is read again only when the creator reports success.
    if (creator.Run()) {
        Reload();
    }
}

void TDBObjectView::ViewTableStruct() {
    const QString table = SelectedTable();
    if (table.isEmpty() || m_factory == nullptr) {
        QMessageBox::information(m_tree->window(), QApplication::applicationDisplayName(),
                                 tr("Please select a table."));
        return;
    }
    const std::unique_ptr<TTableInfo> info = m_dictionary->GetTableInfo(CurrentSchema(), table);
    // The creator's class name is formed from the side's kind name and "TableCreator", with
    // "TTableCreator" given as the type it is asked for.
    const auto creator = TRttiUtil::CreateObjectAs<TTableCreator>(
        KindClassName(m_factory->GetKindName(), QStringLiteral("TableCreator")),
        QStringLiteral("TTableCreator"));
    TCreateTableDlg dialog(m_tree->window());
    // View mode is set before the dialog is filled from the table info.
    dialog.SetViewMode(true);
    dialog.SetTableCreator(creator.get());
    dialog.SetCatalog(m_dictionary);
    dialog.SetSchema(CurrentSchema());
    dialog.FillFromTableInfo(*info);
    dialog.exec();
}

QAction* TDBObjectView::MenuItem(const QString& caption) const {
    // Linear search on the caption text, which is the translated caption; null before
    // CreateMenuItems has run.
    for (QAction* item : m_items) {
        if (item->text() == caption) {
            return item;
        }
    }
    return nullptr;
}

void TDBObjectView::CreateMenuItems() {
    // Load runs at each logon, so the items are made once and later loads reuse them.
    if (!m_items.isEmpty()) {
        return;
    }
    struct TItem {
        const char* name;
        QString caption;
        QString hint;
        std::function<void()> run;
    };
    const std::vector<TItem> items = {
        {"mniRefresh", tr("Refresh"), tr("Refresh Object Tree"), [this] { Reload(); }},
        {"mniCreateTable", tr("Create Table"), tr("Create New Table"), [this] { CreateTable(); }},
        {"mniDropTable", tr("Drop Table"), tr("Drop Table"), [this] { DropSelectedTable(); }},
        {"mniViewTableStruct", tr("View Table Struct"), tr("View Table Struct"),
         [this] { ViewTableStruct(); }},
        {"mniViewTableData", tr("View Table Data"), tr("View Table Data"),
         [this] { m_viewData(); }},
    };
    // value(0) gives null for an empty menu, and insertAction then appends; otherwise the new
    // items go above the first existing action, in the listed order.
    QAction* before = m_popupMenu->actions().value(0);
    for (const TItem& item : items) {
        auto* action = new QAction(item.caption, m_popupMenu);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setStatusTip(item.hint);
        action->setToolTip(item.hint);
        ConnectGuarded(action, &QAction::triggered, this, item.run);
        m_popupMenu->insertAction(before, action);
        m_items.append(action);
    }
    // The separator between the new items and the main window's items is added only when the menu
    // already had items.
    if (before != nullptr) {
        m_popupMenu->insertSeparator(before);
    }
}

void TDBObjectView::FillSchemas() {
    m_schemaBox->clear();
    // Only server databases get a visible schema box; for others the box stays empty and hidden.
    const bool hasSchemas = m_dictionary->IsServerDatabase();
    m_schemaLabel->setVisible(hasSchemas);
    m_schemaBox->setVisible(hasSchemas);
    if (!hasSchemas) {
        return;
    }
    m_schemaBox->addItems(m_dictionary->GetSchemas());
    // Selects the dictionary's default schema among those just listed.
    m_schemaBox->setCurrentText(m_dictionary->GetDefaultSchema());
    m_schemaBox->setEnabled(true);
}

void TDBObjectView::PrepareTree() {
    m_tree->clear();
    m_rootNode = new QTreeWidgetItem(m_tree, QStringList{m_factory->Connection().Database()});
    m_rootNode->setIcon(0, m_icons.value(kDatabaseIcon));
    // The tooltip repeats the full name, which can be a long file path.
    m_rootNode->setToolTip(0, m_rootNode->text(0));
    m_tablesNode = new QTreeWidgetItem(m_rootNode, QStringList{tr("Tables")});
    m_tablesNode->setIcon(0, m_icons.value(kTablesIcon));
    // The expand indicator shows even while a group has no children.
    m_tablesNode->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    m_viewsNode = new QTreeWidgetItem(m_rootNode, QStringList{tr("Views")});
    m_viewsNode->setIcon(0, m_icons.value(kViewsIcon));
    m_viewsNode->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TDBObjectView::SchemaChanged(int /*index*/) {
    if (m_rootNode == nullptr) {
        return;
    }
    // The root node then shows the schema name instead of the database name.
    m_rootNode->setText(0, CurrentSchema());
    Reload();
}

void TDBObjectView::SelectionChanged() {
    const bool table = !SelectedTable().isEmpty();
    // The captions go through tr() exactly as in CreateMenuItems, so MenuItem finds them.
    for (const QString& caption : {tr("Drop Table"), tr("View Table Struct")}) {
        if (QAction* item = MenuItem(caption)) {
            // Both items also need a loaded factory.
            item->setEnabled(table && m_factory != nullptr);
        }
    }
}

void TDBObjectView::ShowPopup(const QPoint& pos) {
    if (QTreeWidgetItem* item = m_tree->itemAt(pos)) {
        // A right-click on an item makes it current, so the menu's actions act on it; a click on
        // empty space keeps the current item.
        m_tree->setCurrentItem(item);
    }
    m_popupMenu->popup(m_tree->viewport()->mapToGlobal(pos));
}

bool TDBObjectView::SelectedIsUnder(const QTreeWidgetItem* parent) const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    // A current item that is not selected does not count as selected.
    return parent != nullptr && item != nullptr && item->parent() == parent && item->isSelected();
}

void TDBObjectView::SetItemsEnabled(bool enabled) {
    for (QAction* item : m_items) {
        item->setEnabled(enabled);
    }
    if (enabled) {
        // Enabling turns every item on, then SelectionChanged turns "Drop Table" and "View Table
        // Struct" off again when no table is selected.
        SelectionChanged();
    }
}

} // namespace tarnwick
