/*
 * Connects a destination page's controls to their views: the schema and table lists, the load
 * type, the update key and the SQL file. User edits raise Changed, and a table choice calls
 * OnTableChosen first. Every setter fills or selects under a QSignalBlocker, so loading options
 * raises nothing. The two buttons forward to the controller through OnNewTable and
 * OnRefreshTables, and either callback may be empty. Validate checks the fields in screen order
 * and refuses at the first one missing.
 */
#include "ui/wizards/UTargetViews.h"

#include "ui/common/UFileNameEdit.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/wizards/UPageMessages.h"
#include "ui/wizards/UTargetPagePackages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tarnwick {

namespace {
// Only these two load types need a key to match rows; the comparison is exact and case-sensitive.
bool NeedsUpdateKey(const QString& loadType) {
    return loadType == QLatin1String("Update") || loadType == QLatin1String("Upsert");
}
} // namespace

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package) : m_package(package) {
    ConnectGuarded(&package.SchemaBox(), &QComboBox::currentIndexChanged, &m_connections,
                   [this] { SchemaChosen(); });
    RegisterEvent(package.SchemaBox(), QStringLiteral("OnChange"));
}

void TDestSchemaView::FillSchemas(const QStringList& schemas) {
    QComboBox& box = m_package.SchemaBox();
    const QSignalBlocker blocker(&box);
    box.clear();
    box.addItems(schemas);
    // An empty list hides both the list and its label, and HasSchemas then reports false.
    box.setVisible(!schemas.isEmpty());
    m_package.SchemaLabel().setVisible(!schemas.isEmpty());
}

bool TDestSchemaView::HasSchemas() const {
    return m_package.SchemaBox().count() > 0;
}

QString TDestSchemaView::Schema() const {
    return m_package.SchemaBox().currentText();
}

void TDestSchemaView::SelectSchema(const QString& schema) {
    QComboBox& box = m_package.SchemaBox();
    const QSignalBlocker blocker(&box);
    const int found = box.findText(schema, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A name not in the list falls back to the first entry; -1 is kept only when the list is
    // empty. E.g. list {dbo, sales} and schema "hr": found is -1 and count is 2, so index 0 (dbo)
    // is selected.
    box.setCurrentIndex(found >= 0 || box.count() == 0 ? found : 0);
}

void TDestSchemaView::FillTableGrid(const QStringList& tables) {
    QTableWidget* grid = m_package.TableGrid();
    if (grid == nullptr) {
        return;
    }
    const QSignalBlocker blocker(grid);
    // Dropping to zero rows first discards the old items before the new row count is set.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(tables.size()));
    for (int row = 0; row < tables.size(); ++row) {
        auto* item = new QTableWidgetItem(tables.at(row));
        // Cells are made read-only; the grid only lists names.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, 0, item);
    }
}

void TDestSchemaView::SchemaChosen() {
    // The wait cursor stays up for everything the Changed handlers do, and the scope guard
    // restores it even if one of them throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Changed();
}

TDestTableView::TDestTableView(TDestTableUIPackage& package) : m_package(package) {
    ConnectGuarded(&package.TableBox(), &QComboBox::currentIndexChanged, &m_connections, [this] {
        // OnTableChosen runs before Changed, so the controller reacts to the new table before the
        // listeners of the change run.
        if (OnTableChosen) {
            OnTableChosen();
        }
        Changed();
    });
    ConnectGuarded(&package.LoadTypeBox(), &QComboBox::currentIndexChanged, &m_connections, [this] {
        ShowUpdateKey();
        Changed();
    });
    ConnectGuarded(&package.UpdateKeyBox(), &QComboBox::currentTextChanged, &m_connections,
                   [this] { Changed(); });
    ConnectGuarded(&package.SaveToSqlBox(), &QCheckBox::toggled, &m_connections,
                   [this](bool checked) {
                       m_package.SqlFileEdit().setEnabled(checked);
                       m_package.EncodingBox().setEnabled(checked);
                       Changed();
                   });
    ConnectGuarded(&package.SqlFileEdit(), &QLineEdit::textChanged, &m_connections,
                   [this] { Changed(); });
    ConnectGuarded(&package.EncodingBox(), &QComboBox::currentIndexChanged, &m_connections,
                   [this] { Changed(); });
    ConnectGuarded(&package.NewTableButton(), &QPushButton::clicked, &m_connections, [this] {
        if (OnNewTable) {
            OnNewTable();
        }
    });
    ConnectGuarded(&package.RefreshTablesButton(), &QPushButton::clicked, &m_connections, [this] {
        if (OnRefreshTables) {
            OnRefreshTables();
        }
    });
    RegisterEvent(package.TableBox(), QStringLiteral("OnChange"));
    RegisterEvent(package.LoadTypeBox(), QStringLiteral("OnChange"));
    RegisterEvent(package.UpdateKeyBox(), QStringLiteral("OnChange"));
    RegisterEvent(package.SaveToSqlBox(), QStringLiteral("OnClick"));
    RegisterEvent(package.SqlFileEdit(), QStringLiteral("OnChange"));
    RegisterEvent(package.EncodingBox(), QStringLiteral("OnChange"));
    // No signal has fired yet, so the update key's visibility and the enabled state of the file
    // and encoding controls are set here from the widgets' initial states.
    ShowUpdateKey();
    package.SqlFileEdit().setEnabled(package.SaveToSqlBox().isChecked());
    package.EncodingBox().setEnabled(package.SaveToSqlBox().isChecked());
}

void TDestTableView::FillTables(const QStringList& tables) {
    QComboBox& box = m_package.TableBox();
    // The current text is read before the list is cleared, because clear() empties it.
    const QString selected = Table();
    const QSignalBlocker blocker(&box);
    box.clear();
    box.addItems(tables);
    // An empty previous selection, or one no longer listed, leaves nothing selected, since
    // findText gives -1.
    box.setCurrentIndex(selected.isEmpty() ? -1 : box.findText(selected, Qt::MatchExactly));
}

QString TDestTableView::Table() const {
    return m_package.TableBox().currentText();
}

bool TDestTableView::SelectTable(const QString& table) {
    QComboBox& box = m_package.TableBox();
    const QSignalBlocker blocker(&box);
    // MatchFixedString without MatchCaseSensitive ignores case, so "orders" selects "Orders"; the
    // return value tells whether anything is selected.
    box.setCurrentIndex(table.isEmpty() ? -1 : box.findText(table, Qt::MatchFixedString));
    return box.currentIndex() >= 0;
}

void TDestTableView::FillUpdateKeys(const QStringList& columns) {
    QComboBox& box = m_package.UpdateKeyBox();
    const QSignalBlocker blocker(&box);
    box.clear();
    box.addItems(columns);
    // Deselects and clears the edit text, so a key from the previous table is not kept.
    box.setCurrentIndex(-1);
    box.setEditText(QString());
}

QString TDestTableView::LoadType() const {
    return m_package.LoadTypeBox().currentText();
}

void TDestTableView::SetLoadType(const QString& loadType) {
    QComboBox& box = m_package.LoadTypeBox();
    {
        const QSignalBlocker blocker(&box);
        // A load type not in the list selects index -1, which leaves LoadType empty and hides the
        // update key.
        box.setCurrentIndex(box.findText(loadType, Qt::MatchExactly));
    }
    ShowUpdateKey();
}

QString TDestTableView::UpdateKey() const {
    return m_package.UpdateKeyBox().currentText().trimmed();
}

void TDestTableView::SetUpdateKey(const QString& key) {
    QComboBox& box = m_package.UpdateKeyBox();
    const QSignalBlocker blocker(&box);
    const int found = box.findText(key, Qt::MatchExactly);
    box.setCurrentIndex(found);
    // A key absent from the list is still put in the edit text, so UpdateKey returns it.
    if (found < 0) {
        box.setEditText(key);
    }
}

bool TDestTableView::SaveToSql() const {
    return m_package.SaveToSqlBox().isChecked();
}

void TDestTableView::SetSaveToSql(bool value) {
    const QSignalBlocker blocker(&m_package.SaveToSqlBox());
    m_package.SaveToSqlBox().setChecked(value);
    m_package.SqlFileEdit().setEnabled(value);
    m_package.EncodingBox().setEnabled(value);
}

QString TDestTableView::SqlFile() const {
    return m_package.SqlFileEdit().text().trimmed();
}

void TDestTableView::SetSqlFile(const QString& fileName) {
    const QSignalBlocker blocker(&m_package.SqlFileEdit());
    m_package.SqlFileEdit().setText(fileName);
}

QString TDestTableView::Encoding() const {
    return m_package.EncodingBox().currentText();
}

void TDestTableView::SetEncoding(const QString& encoding) {
    if (encoding.isEmpty()) {
        return;
    }
    QComboBox& box = m_package.EncodingBox();
    const QSignalBlocker blocker(&box);
    // The match ignores case; a text not listed selects nothing.
    box.setCurrentIndex(box.findText(encoding, Qt::MatchFixedString));
}

QWidget& TDestTableView::TableBox() const {
    return m_package.TableBox();
}

void TDestTableView::ShowUpdateKey() {
    const bool shown = NeedsUpdateKey(LoadType());
    m_package.UpdateKeyLabel().setVisible(shown);
    m_package.UpdateKeyBox().setVisible(shown);
}

bool TDestTableView::Validate() {
    // The first empty field in page order is refused, with its own control and message.
    if (Table().isEmpty()) {
        return RefuseInput(m_package.TableBox(), QStringLiteral("select table name"));
    }
    if (LoadType().isEmpty()) {
        return RefuseInput(m_package.LoadTypeBox(), QStringLiteral("select load type"));
    }
    // The key is required only for Update and Upsert; for other load types a leftover key is
    // ignored.
    if (NeedsUpdateKey(LoadType()) && UpdateKey().isEmpty()) {
        return RefuseInput(m_package.UpdateKeyBox(), QStringLiteral("select update key"));
    }
    // SqlFile is trimmed, so a name made only of spaces counts as empty.
    if (SaveToSql() && SqlFile().isEmpty()) {
        return RefuseInput(m_package.SqlFileEdit(), QStringLiteral("enter SQL file name"));
    }
    return true;
}

} // namespace tarnwick
