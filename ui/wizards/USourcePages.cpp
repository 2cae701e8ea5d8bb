/*
 * Builds the controls of three wizard pages inside each dialog's work area: a table source, a
 * query source and a table target. Every control gets an object name that other code uses to find
 * it. Small helpers in the anonymous namespace create named labels, lists, buttons and the sample
 * grid, so the three constructors share the same defaults. The constructors only create and lay
 * out widgets. The one behaviour they connect is the query editor's context menu. Starting states
 * are set here and left for other code to change: the hidden update key, and the disabled SQL file
 * and encoding controls.
 */
#include "ui/wizards/USourcePages.h"

#include "ui/common/UFileNameEdit.h"
#include "ui/main/USqlMessageForm.h"
#include "ui/sql/UQsci.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
// The note passes through tr() at each use, so both source pages show the same translated caption.
const char* const kSampleNote = "Max show 10 records in this grid";

// Sets the object name and returns the same pointer with its own type, so creating and naming fit
// in one expression. For example, Named(new QCheckBox(...), "chkShowViews") still yields a
// QCheckBox*.
template <typename WidgetT> WidgetT* Named(WidgetT* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The buddy link lets the label's shortcut move focus to the control. With the default name the
// label's object name stays empty.
QLabel* NewLabel(QWidget* owner, const QString& caption, QWidget* buddy, const char* name = "") {
    auto* label = new QLabel(caption, owner);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

// The list sizes itself to a minimum of 12 characters plus an icon rather than to its longest
// entry, so long schema or table names do not widen the page. In this file only the update key
// list passes editable as true.
QComboBox* NewList(QWidget* owner, const char* name, bool editable = false) {
    auto* box = Named(new QComboBox(owner), name);
    box->setEditable(editable);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

// With autoDefault off, a focused button does not become the dialog's default, so Enter is not
// taken by it.
QPushButton* NewButton(QWidget* owner, const char* name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, owner), name);
    button->setAutoDefault(false);
    return button;
}

// Both source pages use this grid under the same name "grdData". It allows no selection and uses
// 20-pixel rows.
QTableWidget* NewSampleGrid(QWidget* owner) {
    auto* grid = Named(new QTableWidget(owner), "grdData");
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}
} // namespace

// The table source page: a schema row with "Show Views" beside the list, then the table list, the
// sample note, and the grid taking the remaining height.
TOpenTableDlg::TOpenTableDlg(QWidget* parent) : TWizardDlg(parent) {
    setObjectName(QStringLiteral("OpenTableDlg"));
    QWidget& work = WorkArea();
    auto* schema = NewList(&work, "cbbSourceSchema");
    auto* showViews = Named(new QCheckBox(tr("Show Views"), &work), "chkShowViews");
    auto* table = NewList(&work, "cbbSourceTable");
    // Up to 20 table names show before the popup scrolls.
    table->setMaxVisibleItems(20);

    auto* top = new QGridLayout();
    top->addWidget(NewLabel(&work, tr("Schema"), schema, "lblSourceSchema"), 0, 0);
    auto* schemaRow = new QHBoxLayout();
    schemaRow->addWidget(schema, 1);
    schemaRow->addWidget(showViews);
    // The list's stretch of 1 and this trailing stretch of 1 share the spare width, which keeps
    // the check box next to the list instead of at the far right.
    schemaRow->addStretch(1);
    top->addLayout(schemaRow, 0, 1);
    top->addWidget(NewLabel(&work, tr("Table"), table, "lblSourceTable"), 1, 0);
    top->addWidget(table, 1, 1);
    // Only the control column grows; the label column keeps its natural width.
    top->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(&work);
    layout->addLayout(top);
    layout->addWidget(new QLabel(tr(kSampleNote), &work));
    // The stretch of 1 gives the grid all spare vertical space.
    layout->addWidget(NewSampleGrid(&work), 1);
}

// The query source page: an editable SQL editor with its own Cut/Copy/Paste/Select All menu, a row
// holding the sample note and "Show Data", and the sample grid.
TOpenQueryDlg::TOpenQueryDlg(QWidget* parent) : TWizardDlg(parent) {
    setObjectName(QStringLiteral("OpenQueryDlg"));
    QWidget& work = WorkArea();
    QsciScintilla* editor = NewSqlView(&work, QStringLiteral("edtSql"));
    editor->setReadOnly(false);
    // CustomContextMenu replaces the editor's built-in menu. Requests then arrive through
    // customContextMenuRequested, connected below.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the editor's child, so it is destroyed with the editor.
    auto* menu = new QMenu(editor);
    menu->setObjectName(QStringLiteral("pmEdit"));
    menu->addAction(tr("Cut"), editor, &QsciScintilla::cut);
    menu->addAction(tr("Copy"), editor, &QsciScintilla::copy);
    menu->addAction(tr("Paste"), editor, &QsciScintilla::paste);
    // selectAll takes a bool, so a lambda passes true instead of connecting the slot directly.
    menu->addAction(tr("Select All"), editor, [editor] { editor->selectAll(true); });
    // The request gives a point in editor coordinates, and mapToGlobal turns it into the screen
    // position that popup needs. Using the menu as the context object ends the connection when the
    // menu is deleted.
    connect(editor, &QWidget::customContextMenuRequested, menu,
            [editor, menu](const QPoint& at) { menu->popup(editor->mapToGlobal(at)); });

    // The object name, not the caption, identifies this button.
    auto* showData = NewButton(&work, "btnGetFields", tr("Show Data"));
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(new QLabel(tr(kSampleNote), &work), 1);
    bottom->addWidget(showData);

    auto* layout = new QVBoxLayout(&work);
    layout->addWidget(NewLabel(&work, tr("Query"), editor));
    layout->addWidget(editor, 1);
    layout->addLayout(bottom);
    // The editor and the grid each have a stretch of 1, so they split the spare height equally.
    layout->addWidget(NewSampleGrid(&work), 1);
}

// The target page: schema; table with create and refresh icon buttons; load type with an update
// key that starts hidden; an optional SQL file with its encoding; and the five-column map with
// Select All/None.
TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg(parent) {
    setObjectName(QStringLiteral("SetTableDlg"));
    QWidget& work = WorkArea();

    auto* schema = NewList(&work, "cbbDestSchema");
    auto* table = NewList(&work, "cbbDestTable");
    table->setMaxVisibleItems(20);
    // The caption is empty; the standard icon and the tooltip identify the button.
    auto* newTable = NewButton(&work, "btnNewTable", QString());
    newTable->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    newTable->setToolTip(tr("Create New Table"));
    auto* refresh = NewButton(&work, "btnRefreshTables", QString());
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(tr("Refresh Tables"));
    auto* loadType = NewList(&work, "cbbLoadType");
    loadType->addItems({QStringLiteral("Append"), QStringLiteral("Replace"),
                        QStringLiteral("Update"), QStringLiteral("Upsert")});
    // Index 0, "Append", is the initial load type.
    loadType->setCurrentIndex(0);
    auto* updateKey = NewList(&work, "cbbUpdateKey", true);
    auto* updateKeyLabel = NewLabel(&work, tr("Update Key"), updateKey, "lblUpdateKey");
    // The update key and its label start hidden, but they already hold their places in the load
    // type row.
    updateKeyLabel->hide();
    updateKey->hide();
    auto* saveToSql = Named(new QCheckBox(tr("Save To SQL File"), &work), "chkSaveToSql");
    auto* sqlFile = Named(new TFileNameEdit(&work), "edtSqlFile");
    sqlFile->SetDefaultExt(QStringLiteral("sql"));
    sqlFile->SetFilter(DialogNameFilter(QStringLiteral("SQL files (*.sql)|*.sql")));
    // The file edit and the encoding list start disabled, matching the unchecked "Save To SQL
    // File" box. Nothing in this file toggles them.
    sqlFile->setEnabled(false);
    auto* encoding = NewList(&work, "cbbEncoding");
    encoding->addItems({QStringLiteral("ANSI"), QStringLiteral("UTF-8"),
                        QStringLiteral("UTF-8 + BOM"), QStringLiteral("Unicode")});
    encoding->setCurrentIndex(0);
    encoding->setEnabled(false);

    // The grid starts with no rows and the five headed columns below.
    auto* fields = Named(new QTableWidget(0, 5, &work), "grdFields");
    fields->setHorizontalHeaderLabels({tr("Include"), tr("File Column"), tr("Table Field"),
                                       tr("Date/Number Format"), tr("NULLIF")});
    fields->verticalHeader()->setDefaultSectionSize(20);
    auto* selectAll = NewButton(&work, "btnSelectAll", tr("Select All"));
    auto* selectNone = NewButton(&work, "btnSelectNone", tr("Select None"));

    auto* top = new QGridLayout();
    top->addWidget(NewLabel(&work, tr("Schema"), schema, "lblDestSchema"), 0, 0);
    top->addWidget(schema, 0, 1);
    // Unlike the schema label, this label gets no object name.
    top->addWidget(NewLabel(&work, tr("Table"), table), 1, 0);
    auto* tableRow = new QHBoxLayout();
    tableRow->addWidget(table, 1);
    tableRow->addWidget(newTable);
    tableRow->addWidget(refresh);
    top->addLayout(tableRow, 1, 1);
    top->addWidget(NewLabel(&work, tr("Load Type "), loadType), 2, 0);
    auto* loadRow = new QHBoxLayout();
    loadRow->addWidget(loadType);
    loadRow->addWidget(updateKeyLabel);
    loadRow->addWidget(updateKey, 1);
    loadRow->addStretch(1);
    top->addLayout(loadRow, 2, 1);
    auto* sqlRow = new QHBoxLayout();
    sqlRow->addWidget(saveToSql);
    sqlRow->addWidget(sqlFile, 1);
    sqlRow->addWidget(NewLabel(&work, tr("Encoding"), encoding));
    sqlRow->addWidget(encoding);
    // The SQL row spans both grid columns (row 3, column 0, one row by two columns), so the check
    // box starts at the left edge.
    top->addLayout(sqlRow, 3, 0, 1, 2);
    top->setColumnStretch(1, 1);

    auto* mapButtons = new QHBoxLayout();
    mapButtons->addWidget(new QLabel(tr("Columns Map"), &work), 1);
    mapButtons->addWidget(selectAll);
    mapButtons->addWidget(selectNone);

    auto* layout = new QVBoxLayout(&work);
    // Zero margins let this page fill its work area, while the source pages keep the layout's
    // default margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(mapButtons);
    layout->addWidget(fields, 1);
}

} // namespace tarnwick
