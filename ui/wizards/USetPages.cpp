/*
 * Builds the widget layouts of the set pages, the item map page and the Map Fields dialog. Small
 * helpers make grids, buttons, lists and labels with fixed object names. Each wizard page lays its
 * controls into its work area, and the dialog lays them into itself.
 */
#include "ui/wizards/USetPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& headers) {
    // The grid starts with no rows and one column per header. Edit triggers are off, so the user
    // cannot edit cells by typing; the cells change only through code or cell widgets.
    auto* grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// "Select All" and "Select None" under a grid, to the left.
QHBoxLayout* SelectButtons(QWidget* parent) {
    auto* buttons = new QHBoxLayout;
    // These are the select button names that the item map package lists. The same pair also
    // appears on the source page and in Map Fields.
    buttons->addWidget(NewButton(parent, "btnSelectAll", QObject::tr("Select All")));
    buttons->addWidget(NewButton(parent, "btnSelectNone", QObject::tr("Select None")));
    buttons->addStretch(1);
    return buttons;
}

QComboBox* NewDropDownList(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setMinimumWidth(200);
    return box;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent) : TWizardDlg(parent) {
    setObjectName(QStringLiteral("SelectSourceDBSchemaDlg"));
    BackButton().hide();
    QWidget* area = &WorkArea();

    // Hiding the schema label and list leaves "Show Views" where the list stood.
    auto* schemaRow = new QHBoxLayout;
    schemaRow->addWidget(NewLabel(area, "lblSourceSchema", tr("Schema")));
    schemaRow->addWidget(NewDropDownList(area, "cbbSourceSchema"));
    auto* showViews = new QCheckBox(tr("Show Views"), area);
    showViews->setObjectName(QStringLiteral("chkShowViews"));
    schemaRow->addWidget(showViews);
    schemaRow->addStretch(1);

    // Two columns, Include and Table. The checkbox column fits its content and the table names
    // take the remaining width.
    QTableWidget* grid = NewGrid(area, "grdTableList", {tr("Include"), tr("Table")});
    grid->horizontalHeader()->setSectionResizeMode(kIncludeColumn, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(kTableColumn, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(schemaRow);
    // Stretch 1 gives the grid all spare height, while the schema row and the buttons keep their
    // size.
    layout->addWidget(grid, 1);
    layout->addLayout(SelectButtons(area));
}

const QStringList& TSelectDestDBSchemaDlg::ImportTypes() {
    // The list is built once, on the first call. Its order sets both the order of the buttons and
    // the default, which is the first entry.
    static const QStringList types{QStringLiteral("Replace"), QStringLiteral("Append"),
                                   QStringLiteral("Struct Only")};
    return types;
}

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent) : TWizardDlg(parent) {
    setObjectName(QStringLiteral("SelectDestDBSchemaDlg"));
    QWidget* area = &WorkArea();

    auto* schemaRow = new QHBoxLayout;
    schemaRow->addWidget(NewLabel(area, "lblDestSchema", tr("Schema")));
    schemaRow->addWidget(NewDropDownList(area, "cbbDestSchema"));
    schemaRow->addStretch(1);

    QTableWidget* grid = NewGrid(area, "grdTableList", {tr("Table")});
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    // A radio group of three columns: one button per import type, "Replace" first and chosen.
    auto* importType = new QGroupBox(area);
    importType->setObjectName(QStringLiteral("rgConvertType"));
    auto* typeRow = new QHBoxLayout(importType);
    for (const QString& type : ImportTypes()) {
        auto* button = new QRadioButton(type, importType);
        // Spaces are removed for the object name, giving rbReplace, rbAppend and rbStructOnly.
        button->setObjectName(QStringLiteral("rb") + QString(type).remove(QLatin1Char(' ')));
        button->setChecked(type == ImportTypes().first());
        typeRow->addWidget(button, 1);
    }

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(schemaRow);
    layout->addWidget(grid, 1);
    layout->addWidget(NewLabel(area, "lblSaveType", tr("Import Type")));
    layout->addWidget(importType);
}

TItemMapDlg::TItemMapDlg(QWidget* parent) : TWizardDlg(parent) {
    setObjectName(QStringLiteral("ItemMapDlg"));
    QWidget* area = &WorkArea();
    // The header labels are positional, so they must stay in step with the kIncludeColumn to
    // kRowsColumn constants used below.
    QTableWidget* grid = NewGrid(area, "grdTables",
                                 {tr("Include"), tr("Source Item"), tr("Destination Item"),
                                  tr("Fields"), tr("Result"), tr("Rows")});
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(kIncludeColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kSourceColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kDestColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kFieldsColumn, QHeaderView::ResizeToContents);
    // Result and Rows are hidden but still exist, so code can read and write them while the user
    // sees only the first four columns.
    grid->setColumnHidden(kResultColumn, true);
    grid->setColumnHidden(kRowsColumn, true);
    // The default row height also applies to rows added later, such as those Fill adds.
    grid->verticalHeader()->setDefaultSectionSize(28);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(grid, 1);
    layout->addLayout(SelectButtons(area));
}

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MapFieldsDlg"));
    setWindowTitle(tr("Map Fields"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(kWidth, kHeight);

    QTableWidget* grid = NewGrid(
        this, "grdFields",
        {tr("Include"), tr("Source Field"), tr("Destination Field"), tr("Date Format"), QString()});
    grid->setColumnHidden(4, true);
    // Order matters here. The first call stretches every column, then column 0 alone is set to fit
    // its content; in the reverse order, the call for all columns would undo the Include setting.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->verticalHeader()->setDefaultSectionSize(26);

    auto* answers = new QDialogButtonBox(this);
    // The standard Ok and Cancel roles make the box emit accepted and rejected; only their names
    // and texts are changed here.
    QPushButton* ok = answers->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setText(tr("OK"));
    ok->setDefault(true);
    QPushButton* cancel = answers->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setText(tr("Cancel"));
    connect(answers, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(answers, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The select buttons end with a stretch, so they sit at the left and the OK and Cancel box is
    // pushed to the right end of the same row.
    QHBoxLayout* bottom = SelectButtons(this);
    bottom->addWidget(answers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);
}

} // namespace tarnwick
