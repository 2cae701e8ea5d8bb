/*
 * Views that bind the source pages' controls, reached through UI packages, to the wizard's change
 * handling. Each constructor routes a control's signal through ConnectGuarded to Changed() and
 * registers the event name with RegisterEvent. Filling and selecting run under QSignalBlocker, so
 * those updates do not raise Changed. Each Validate refuses missing required input through
 * RefuseInput. TSourceDataGridMapper fills the sample grid with a header row and numbered rows,
 * and sizes columns to their texts up to kMaxColumnWidth.
 */
#include "ui/wizards/USourceViews.h"

#include "ui/common/UGuardedSlot.h"
#include "ui/sql/UQsci.h"
#include "ui/wizards/UPageMessages.h"
#include "ui/wizards/USourcePagePackages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace tarnwick {

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage& package) : m_package(package) {
    // m_connections, a QObject member destroyed with the view, is passed as the guard for these
    // connections.
    ConnectGuarded(&package.SchemaBox(), &QComboBox::currentIndexChanged, &m_connections,
                   [this] { Changed(); });
    ConnectGuarded(&package.ShowViewsBox(), &QCheckBox::toggled, &m_connections,
                   [this] { Changed(); });
    RegisterEvent(package.SchemaBox(), QStringLiteral("OnChange"));
    RegisterEvent(package.ShowViewsBox(), QStringLiteral("OnClick"));
}

void TSourceSchemaView::FillSchemas(const QStringList& schemas) {
    QComboBox& box = m_package.SchemaBox();
    // Blocking signals stops clear() and addItems() from firing currentIndexChanged and so
    // Changed().
    const QSignalBlocker blocker(&box);
    box.clear();
    box.addItems(schemas);
    // No schema starts selected. When the list is not empty, Validate refuses until one is chosen.
    box.setCurrentIndex(-1);
    // An empty list hides both the box and its label.
    box.setVisible(!schemas.isEmpty());
    m_package.SchemaLabel().setVisible(!schemas.isEmpty());
}

bool TSourceSchemaView::HasSchemas() const {
    return m_package.SchemaBox().count() > 0;
}

QString TSourceSchemaView::Schema() const {
    return m_package.SchemaBox().currentText();
}

bool TSourceSchemaView::SelectSchema(const QString& schema) {
    QComboBox& box = m_package.SchemaBox();
    const QSignalBlocker blocker(&box);
    // The match is exact and case-sensitive, so "dbo" does not select "DBO". When the name is
    // missing, findText gives -1, which clears the selection.
    box.setCurrentIndex(box.findText(schema, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    return box.currentIndex() >= 0;
}

bool TSourceSchemaView::ShowViews() const {
    return m_package.ShowViewsBox().isChecked();
}

void TSourceSchemaView::SetShowViews(bool value) {
    const QSignalBlocker blocker(&m_package.ShowViewsBox());
    m_package.ShowViewsBox().setChecked(value);
}

QWidget& TSourceSchemaView::SchemaBox() const {
    return m_package.SchemaBox();
}

bool TSourceSchemaView::Validate() {
    // An empty, hidden list always passes; only a filled list with no current item fails.
    if (HasSchemas() && m_package.SchemaBox().currentIndex() < 0) {
        return RefuseInput(m_package.SchemaBox(), QStringLiteral("choice or input schema name"));
    }
    return true;
}

TSourceTableView::TSourceTableView(TSourceTableUIPackage& package) : m_package(package) {
    ConnectGuarded(&package.TableBox(), &QComboBox::currentIndexChanged, &m_connections,
                   [this] { Changed(); });
    RegisterEvent(package.TableBox(), QStringLiteral("OnChange"));
}

void TSourceTableView::FillTables(const QStringList& names) {
    QComboBox& box = m_package.TableBox();
    // The current text is read before clear(), because clearing resets it.
    const QString selected = Table();
    const QSignalBlocker blocker(&box);
    box.clear();
    box.addItems(names);
    // The old choice is kept only when it is still listed. For example, "orders" is selected
    // before and the new names lack it: findText gives -1 and nothing is selected. An empty old
    // choice stays empty.
    box.setCurrentIndex(selected.isEmpty() ? -1 : box.findText(selected, Qt::MatchExactly));
}

QString TSourceTableView::Table() const {
    return m_package.TableBox().currentText();
}

bool TSourceTableView::SelectTable(const QString& table) {
    QComboBox& box = m_package.TableBox();
    const QSignalBlocker blocker(&box);
    // An empty name clears the selection rather than searching for it.
    box.setCurrentIndex(table.isEmpty() ? -1 : box.findText(table, Qt::MatchExactly));
    return box.currentIndex() >= 0;
}

QWidget& TSourceTableView::TableBox() const {
    return m_package.TableBox();
}

bool TSourceTableView::Validate() {
    if (Table().isEmpty()) {
        return RefuseInput(m_package.TableBox(), QStringLiteral("choice or input table name"));
    }
    return true;
}

TSourceQueryView::TSourceQueryView(TSourceQueryUIPackage& package) : m_package(package) {
    // The button may be null. Then nothing in this view raises Changed, because the editor itself
    // is never connected.
    if (QPushButton* showData = package.ShowDataButton()) {
        ConnectGuarded(showData, &QPushButton::clicked, &m_connections, [this] { Changed(); });
        RegisterEvent(*showData, QStringLiteral("OnClick"));
    }
}

QString TSourceQueryView::Sql() const {
    return m_package.Editor().text();
}

void TSourceQueryView::SetSql(const QString& sql) {
    m_package.Editor().setText(sql);
}

bool TSourceQueryView::Validate() {
    // A statement of only whitespace counts as empty.
    if (Sql().trimmed().isEmpty()) {
        return RefuseInput(m_package.Editor(), QStringLiteral("Please input query."));
    }
    return true;
}

TSourceDataGridMapper::TSourceDataGridMapper(QTableWidget* grid) : m_grid(grid) {
    // With a null grid the mapper does nothing, because Show returns at once.
    if (m_grid != nullptr) {
        m_grid->horizontalHeader()->hide();
        m_grid->verticalHeader()->hide();
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Clearing goes through Show with no data, which still sets up the minimum 2x2 grid.
        Clear();
    }
}

void TSourceDataGridMapper::Clear() {
    Show({}, {});
}

// For example, columns {"id","name"}, 3 rows and a 9-point font give 3 columns and 4 rows. Column
// 0 is 9*(1+1)+9 = 27 wide, and "name" starts at 9*5 = 45.
void TSourceDataGridMapper::Show(const QStringList& columns, const QList<QStringList>& rows) {
    if (m_grid == nullptr) {
        return;
    }
    // Column widths follow the texts: font size times length (plus one
    // character's room for the cell's margins), at most 200.
    const int fontSize = std::max(1, QFontInfo(m_grid->font()).pointSize());
    const auto widthOf = [fontSize](const QString& text) {
        return fontSize * (static_cast<int>(text.size()) + 1);
    };
    // clearContents deletes the old items but leaves the counts, which are reset next.
    m_grid->clearContents();
    // At least two columns and two rows remain, even for an empty sample.
    m_grid->setColumnCount(std::max(2, static_cast<int>(columns.size()) + 1));
    m_grid->setRowCount(std::max(2, static_cast<int>(rows.size()) + 1));
    // Column 0 fits the largest row number, rows.size(), plus one more font size of room.
    m_grid->setColumnWidth(0, widthOf(QString::number(rows.size())) + fontSize);
    for (int column = 0; column < columns.size(); ++column) {
        const QString& name = columns.at(column);
        m_grid->setItem(0, column + 1, new QTableWidgetItem(name));
        m_grid->setColumnWidth(column + 1, widthOf(name));
    }
    for (int row = 0; row < rows.size(); ++row) {
        m_grid->setItem(row + 1, 0, new QTableWidgetItem(QString::number(row + 1)));
        const QStringList& values = rows.at(row);
        for (int column = 0; column < values.size(); ++column) {
            const QString& value = values.at(column);
            m_grid->setItem(row + 1, column + 1, new QTableWidgetItem(value));
            const int width = m_grid->columnWidth(column + 1);
            const int wanted = widthOf(value);
            // The first case applies while a column is at most 200 wide: it grows toward the
            // value's width, capped at 200. The second case is a header already wider than 200,
            // such as 25 characters at 9 points (234): it is cut to 200 at its first value.
            // Otherwise the width stays.
            if (width <= kMaxColumnWidth && wanted > width) {
                m_grid->setColumnWidth(column + 1, std::min(wanted, kMaxColumnWidth));
            } else if (width > kMaxColumnWidth) {
                m_grid->setColumnWidth(column + 1, kMaxColumnWidth);
            }
        }
    }
}

} // namespace tarnwick
