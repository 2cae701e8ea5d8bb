/*
 * Runs the "Create Table" dialog, which has a design panel and an SQL panel that the change-view
 * button swaps. FillFromColumns and FillFromTableInfo clear the columns and indexes grids and
 * refill them through FillColumns, which also records each row's detected type. ShowSqlView and
 * CreateTable both read the grids back through DesignToTableInfo, hand the result to the creator
 * and build the statements; OK then runs Validate and CreateTable inside a transaction scope that
 * rolls back unless committed. SetTableCreator has to come before filling, naming, validating or
 * building, because those go through RequireCreator, which throws without a creator. m_filling
 * stops the item-changed handler from reacting to cells the code writes itself.
 */
#include "ui/main/UCreateTableDlg.h"

#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "sql/UTableCreator.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UCreateTableGrids.h"
#include "ui/main/UScintillaHeaders.h"
#include "ui/main/USqlMessageForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

namespace {

// kAutoDetect is always item 0 of the field-type combo, and ApplyFieldTypeMode treats index 0 as
// "use the detected types". The index-type column offers kUnique and kNonUnique, and
// DesignToTableInfo counts a row as unique only when its text is exactly "UNIQUE".
const QString kAutoDetect = QStringLiteral("Auto Detect");
const QString kUnique = QStringLiteral("UNIQUE");
const QString kNonUnique = QStringLiteral("NON_UNIQUE");

/// A transaction on a connection that rolls back unless committed.
class TTransactionScope {
public:
    // If StartTransaction throws, the constructor never finishes, so the destructor does not run
    // and no rollback is tried for a transaction that never started.
    explicit TTransactionScope(TUniConnection& connection) : m_connection(connection) {
        m_connection.StartTransaction();
    }
    // Rolls back on every way out that did not pass Commit: an exception leaving the guarded
    // block, or a false result that skipped Commit.
    ~TTransactionScope() {
        if (m_committed) {
            return;
        }
        // An exception escaping a destructor during unwinding would terminate the program, so a
        // failed rollback is only logged.
        try {
            m_connection.Rollback();
        } catch (const std::exception& error) {
            // The failure that ended the transaction is on its way already.
            TLog::Global().Error(QStringLiteral("TCreateTableDlg: rollback failed: ") +
                                 ExceptionMessage(error));
        }
    }
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;

    // m_committed is set only after Commit returns, so a Commit that throws still leads to a
    // rollback attempt in the destructor.
    void Commit() {
        m_connection.Commit();
        m_committed = true;
    }

private:
    TUniConnection& m_connection;
    bool m_committed = false;
};

/// A grid whose first column takes the room the others leave; the columns
/// given widths keep them, the rest (check boxes, lists) fit their captions.
QTableWidget* NewGrid(QWidget* owner, const QString& objectName, const QStringList& captions,
                      const QList<int>& widths) {
    // The grid starts with no rows and has one column for each caption.
    auto* grid = new QTableWidget(0, static_cast<int>(captions.size()), owner);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(captions);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // widths is indexed by column and entry 0 is ignored because column 0 stretches; with six
    // captions and {0, 125, 80}, column 1 gets 125, column 2 gets 80, and columns 3 to 5 fit their
    // contents.
    for (int column = 1; column < captions.size(); ++column) {
        if (column < widths.size()) {
            grid->setColumnWidth(column, widths.at(column));
        } else {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    return grid;
}

QPushButton* NewButton(QWidget* owner, const QString& objectName, const QString& caption,
                       const QString& hint) {
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    // In a QDialog, push buttons are auto-default by default; turning that off leaves Enter to OK,
    // the one button made default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The message form is parented to the dialog, so Qt deletes it with the dialog.
TCreateTableDlg::TCreateTableDlg(QWidget* owner)
    : QDialog(owner), m_sqlMessageForm(new TSqlMessageForm(this)) {
    setObjectName(QStringLiteral("CreateTableDlg"));
    setWindowTitle(tr("Create Table"));
    setModal(true);
    setFixedSize(644, 388);

    m_pnlDesign = new QWidget(this);
    m_pnlDesign->setObjectName(QStringLiteral("pnlDesign"));
    BuildDesignPanel(m_pnlDesign);

    m_pnlSql = new QWidget(this);
    m_pnlSql->setObjectName(QStringLiteral("pnlSql"));
    m_synSql = NewSqlView(m_pnlSql, QStringLiteral("synSql"));
    auto* sqlLayout = new QVBoxLayout(m_pnlSql);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->addWidget(m_synSql);
    // The SQL panel starts hidden; its hidden state is what the change-view button tests to decide
    // which view to switch to.
    m_pnlSql->hide();

    m_btnChangeView = new QToolButton(this);
    m_btnChangeView->setObjectName(QStringLiteral("btnChangeView"));
    m_btnChangeView->setText(tr("View Form"));
    m_btnChangeView->setPopupMode(QToolButton::MenuButtonPopup);
    m_btnChangeView->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btnChangeView->setMinimumWidth(100);
    auto* viewMenu = new QMenu(m_btnChangeView);
    QAction* viewSql = viewMenu->addAction(tr("View SQL"));
    viewSql->setObjectName(QStringLiteral("actViewSql"));
    QAction* viewForm = viewMenu->addAction(tr("View Form"));
    viewForm->setObjectName(QStringLiteral("actViewForm"));
    m_btnChangeView->setMenu(viewMenu);
    ConnectGuarded(viewSql, &QAction::triggered, this, &TCreateTableDlg::ShowSqlView);
    ConnectGuarded(viewForm, &QAction::triggered, this, &TCreateTableDlg::ShowFormView);
    // The button itself switches to the view it does not show.
    ConnectGuarded(m_btnChangeView, &QToolButton::clicked, this, [this] {
        if (m_pnlSql->isHidden()) {
            ShowSqlView();
        } else {
            ShowFormView();
        }
    });

    m_btnOK = NewButton(this, QStringLiteral("btnOK"), tr("OK"), QString());
    m_btnOK->setDefault(true);
    m_btnCancel = NewButton(this, QStringLiteral("btnCancel"), tr("Cancel"), QString());
    ConnectGuarded(m_btnOK, &QPushButton::clicked, this, &TCreateTableDlg::OnOk);
    // Cancel goes to the reject override, which also clears m_created.
    connect(m_btnCancel, &QPushButton::clicked, this, &TCreateTableDlg::reject);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_btnChangeView);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pnlDesign, 1);
    layout->addWidget(m_pnlSql, 1);
    layout->addLayout(buttons);

    // screen() may be null before the window is placed, so centring on the available screen area
    // is skipped in that case.
    if (const QScreen* shown = screen()) {
        move(shown->availableGeometry().center() - rect().center());
    }
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::BuildDesignPanel(QWidget* panel) {
    m_lblSchema = new QLabel(tr("Schema"), panel);
    m_lblSchema->setObjectName(QStringLiteral("lblSchema"));
    m_cbbSchema = new QComboBox(panel);
    m_cbbSchema->setObjectName(QStringLiteral("cbbSchema"));
    // The schema label and combo stay hidden until SetCatalog finds schemas to offer.
    m_lblSchema->hide();
    m_cbbSchema->hide();
    m_edtTableName = new QLineEdit(panel);
    m_edtTableName->setObjectName(QStringLiteral("edtTableName"));
    m_cbbFieldTypeMode = new QComboBox(panel);
    m_cbbFieldTypeMode->setObjectName(QStringLiteral("cbbFieldTypeMode"));
    m_cbbFieldTypeMode->setMinimumWidth(130);
    m_cbbFieldTypeMode->addItem(kAutoDetect);
    // Each change of the field-type mode rewrites the type cell of every row; SetTableCreator
    // blocks this signal while it refills the combo.
    ConnectGuarded(m_cbbFieldTypeMode, &QComboBox::currentIndexChanged, this,
                   &TCreateTableDlg::ApplyFieldTypeMode);

    auto* top = new QHBoxLayout();
    top->addWidget(m_lblSchema);
    top->addWidget(m_cbbSchema);
    auto* tableNameLabel = new QLabel(tr("Table Name"), panel);
    tableNameLabel->setBuddy(m_edtTableName);
    top->addWidget(tableNameLabel);
    top->addWidget(m_edtTableName, 1);
    auto* fieldTypeLabel = new QLabel(tr("Field Type "), panel);
    fieldTypeLabel->setBuddy(m_cbbFieldTypeMode);
    top->addWidget(fieldTypeLabel);
    top->addWidget(m_cbbFieldTypeMode);

    m_pgcDesign = new QTabWidget(panel);
    m_pgcDesign->setObjectName(QStringLiteral("pgcDesign"));
    m_tabColumns = BuildColumnsPage();
    m_tabIndexes = BuildIndexesPage();
    m_pgcDesign->addTab(m_tabColumns, tr("Columns"));
    m_pgcDesign->addTab(m_tabIndexes, tr("Indexes"));

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_pgcDesign, 1);
}

QWidget* TCreateTableDlg::BuildColumnsPage() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("tabColumns"));
    // Width list {0, 125, 80}: Data Type gets 125 and Default gets 80, while the three check-box
    // columns fit their captions.
    m_grdColumns = NewGrid(page, QStringLiteral("grdColumns"),
                           {tr("Field Name"), tr("Data Type"), tr("Default "), tr("Not Null"),
                            tr("Primary Key"), tr("Auto Increament")},
                           {0, 125, 80});
    // The delegate's choices are left empty here; SetTableCreator fills them from the creator's
    // TypeChoices.
    m_typeDelegate = new TChoiceDelegate(true, m_grdColumns);
    m_grdColumns->setItemDelegateForColumn(Col(TColumnCol::DataType), m_typeDelegate);
    ConnectGuarded(m_grdColumns, &QTableWidget::itemChanged, this,
                   &TCreateTableDlg::OnColumnItemChanged);
    m_btnInsertColumn = NewButton(page, QStringLiteral("btnInsertColumn"), tr("Insert Column"),
                                  tr("Insert Column"));
    m_btnDeleteColumn = NewButton(page, QStringLiteral("btnDeleteColumn"), tr("Delete Column"),
                                  tr("Delete Column"));
    ConnectGuarded(m_btnInsertColumn, &QPushButton::clicked, this, &TCreateTableDlg::InsertColumn);
    ConnectGuarded(m_btnDeleteColumn, &QPushButton::clicked, this, &TCreateTableDlg::DeleteColumn);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_btnInsertColumn);
    buttons->addWidget(m_btnDeleteColumn);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_grdColumns, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TCreateTableDlg::BuildIndexesPage() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("tabIndexes"));
    m_grdIndexes = NewGrid(page, QStringLiteral("grdIndexes"),
                           {tr("Index Name"), tr("Columns"), tr("Index Type")}, {0, 250, 110});
    auto* kindDelegate = new TChoiceDelegate(false, m_grdIndexes);
    kindDelegate->SetChoices({kUnique, kNonUnique});
    m_grdIndexes->setItemDelegateForColumn(Col(TIndexCol::IndexType), kindDelegate);
    m_btnInsertIndex =
        NewButton(page, QStringLiteral("btnInsertIndex"), tr("Insert Index"), tr("Insert Column"));
    m_btnDeleteIndex =
        NewButton(page, QStringLiteral("btnDeleteIndex"), tr("Delete Index"), tr("Delete Column"));
    ConnectGuarded(m_btnInsertIndex, &QPushButton::clicked, this, &TCreateTableDlg::InsertIndex);
    ConnectGuarded(m_btnDeleteIndex, &QPushButton::clicked, this, &TCreateTableDlg::DeleteIndex);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_btnInsertIndex);
    buttons->addWidget(m_btnDeleteIndex);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_grdIndexes, 1);
    layout->addLayout(buttons);
    return page;
}

// Only the insert and delete buttons are hidden; in viewing mode OnOk accepts without validating
// or creating anything.
void TCreateTableDlg::SetViewMode(bool viewMode) {
    m_viewMode = viewMode;
    for (QPushButton* button :
         {m_btnInsertColumn, m_btnDeleteColumn, m_btnInsertIndex, m_btnDeleteIndex}) {
        button->setVisible(!viewMode);
    }
}

// Every path that needs the creator passes through here, so using the dialog before
// SetTableCreator raises TSetupError instead of dereferencing null.
TTableCreator& TCreateTableDlg::RequireCreator() const {
    if (m_creator == nullptr) {
        throw TSetupError(QStringLiteral("TCreateTableDlg has no table creator"));
    }
    return *m_creator;
}

// Passing null stores null and then throws from RequireCreator. Otherwise the creator's
// capabilities decide which grid columns and whether the Indexes tab are shown.
void TCreateTableDlg::SetTableCreator(TTableCreator* creator) {
    m_creator = creator;
    const TTableCreator& kind = RequireCreator();
    m_typeDelegate->SetChoices(kind.TypeChoices());
    m_grdColumns->setColumnHidden(Col(TColumnCol::AutoIncrement), !kind.CanAutoIncrement());
    m_grdColumns->setColumnHidden(Col(TColumnCol::Default), !kind.CanDefaultValue());
    m_grdColumns->setColumnHidden(Col(TColumnCol::NotNull), !kind.CanNotNull());
    m_pgcDesign->setTabVisible(m_pgcDesign->indexOf(m_tabIndexes), kind.CanIndexes());
    // Blocking signals keeps clear() and addItems from firing ApplyFieldTypeMode and overwriting
    // the types already in the grid; the blocker lifts at the end of the scope.
    const QSignalBlocker blocker(m_cbbFieldTypeMode);
    m_cbbFieldTypeMode->clear();
    m_cbbFieldTypeMode->addItem(kAutoDetect);
    m_cbbFieldTypeMode->addItems(kind.TypeModes());
}

void TCreateTableDlg::SetCatalog(TDBDictionary* catalog) {
    m_catalog = catalog;
    m_cbbSchema->clear();
    // Schemas are offered only for a server database; a null catalog or any other kind leaves the
    // list empty, so the schema controls are hidden.
    const QStringList schemas =
        catalog != nullptr && catalog->IsServerDatabase() ? catalog->GetSchemas() : QStringList();
    m_lblSchema->setVisible(!schemas.isEmpty());
    m_cbbSchema->setVisible(!schemas.isEmpty());
    if (!schemas.isEmpty()) {
        m_cbbSchema->addItems(schemas);
        SetSchema(catalog->GetDefaultSchema());
    }
}

void TCreateTableDlg::SetSchema(const QString& schema) {
    // findText gives -1 for a name not in the list, which clears the selection; currentText is
    // then empty, and DesignToTableInfo passes that on as the schema.
    m_cbbSchema->setCurrentIndex(m_cbbSchema->findText(schema));
}

void TCreateTableDlg::SetTableName(const QString& name) {
    m_edtTableName->setText(RequireCreator().CleanTableName(name));
}

QString TCreateTableDlg::GetTableName() const {
    return m_edtTableName->text();
}

// Names are compared without regard to case against the rows already in the grid; during
// FillColumns that means only the rows inserted so far.
QString TCreateTableDlg::UniqueFieldName(const QString& name) const {
    auto inGrid = [this](const QString& candidate) {
        for (int row = 0; row < m_grdColumns->rowCount(); ++row) {
            if (CellText(*m_grdColumns, row, Col(TColumnCol::Name))
                    .compare(candidate, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    };
    if (!inGrid(name)) {
        return name;
    }
    // A repeated name n becomes n_001; a name cut short whose cut-off part
    // is "_<number>" counts on from that number.
    const int cut = std::max(0, RequireCreator().MaxFieldNameLength() - 4);
    const QString head = name.left(cut);
    int counter = 1;
    if (name.size() > cut) {
        const QString rest = name.mid(cut);
        bool isNumber = false;
        const int number = rest.mid(1).toInt(&isNumber);
        if (rest.startsWith(QLatin1Char('_')) && isNumber) {
            counter = number + 1;
        }
    }
    QString candidate;
    do {
        candidate =
            head + QLatin1Char('_') + QStringLiteral("%1").arg(counter++, 3, 10, QLatin1Char('0'));
    } while (inGrid(candidate));
    return candidate;
}

void TCreateTableDlg::FillColumns(const QStringList& names, const TNameValueList& types,
                                  const TTableInfo* info) {
    const TTableCreator& creator = RequireCreator();
    // With m_filling set, OnColumnItemChanged ignores the cells written below.
    m_filling = true;
    m_grdColumns->setRowCount(0);
    m_grdIndexes->setRowCount(0);
    // Detected types are rebuilt from scratch and keyed by the cleaned, made-unique name that
    // appears in the grid, not by the source name.
    m_detectedTypes.Clear();
    for (int index = 0; index < names.size(); ++index) {
        const QString& source = names.at(index);
        const QString name = UniqueFieldName(creator.CleanFieldName(source));
        // types is read by position, so it has to line up with names; both callers build it in the
        // same order as names.
        QString type = types.At(index).second.trimmed();
        if (type.isEmpty()) {
            type = creator.DefaultType();
        }
        m_detectedTypes.SetValue(name, type);
        // Flags and defaults are looked up under the source name, because the description's lists
        // are keyed by its own field names and not by the cleaned grid name; a missing or
        // unreadable value counts as false.
        auto flag = [&source](const TNameValueList& list) {
            return StrToBoolDef(list.Value(source), false);
        };
        const int row = m_grdColumns->rowCount();
        m_grdColumns->insertRow(row);
        SetCellText(*m_grdColumns, row, Col(TColumnCol::Name), name);
        SetCellText(*m_grdColumns, row, Col(TColumnCol::DataType), type);
        SetCellText(*m_grdColumns, row, Col(TColumnCol::Default),
                    info != nullptr ? info->DefaultValues().Value(source) : QString());
        SetCellChecked(*m_grdColumns, row, Col(TColumnCol::NotNull),
                       info != nullptr && flag(info->NotNulls()));
        SetCellChecked(*m_grdColumns, row, Col(TColumnCol::PrimaryKey),
                       info != nullptr && flag(info->PrimaryKeys()));
        SetCellChecked(*m_grdColumns, row, Col(TColumnCol::AutoIncrement),
                       info != nullptr && flag(info->AutoIncrements()));
    }
    m_filling = false;
}

void TCreateTableDlg::FillFromColumns(const TNameValueList& columns) {
    // Names and types come from the same list, so their positions line up as FillColumns requires.
    FillColumns(columns.Names(), columns, nullptr);
    ShowColumnsPage();
}

void TCreateTableDlg::FillFromTableInfo(const TTableInfo& info) {
    // Schema and name are set before FillColumns, and the index rows are added after it, because
    // FillColumns empties the indexes grid.
    SetSchema(info.Schema());
    SetTableName(info.TableName());
    TNameValueList types;
    for (const QString& name : info.FieldNames()) {
        types.Add(name, info.FieldDBTypes().Value(name));
    }
    FillColumns(info.FieldNames(), types, &info);
    for (const TIndexInfo& index : info.Indexes()) {
        const int row = m_grdIndexes->rowCount();
        m_grdIndexes->insertRow(row);
        SetCellText(*m_grdIndexes, row, Col(TIndexCol::Name), index.name);
        QStringList columns;
        for (const TIndexColumn& column : index.columns) {
            // Each column name goes through the creator's AdjustName, and a " DESC" suffix marks a
            // descending column, the same form DesignToTableInfo parses back.
            columns << RequireCreator().AdjustName(column.name) +
                           (column.descending ? QStringLiteral(" DESC") : QString());
        }
        SetCellText(*m_grdIndexes, row, Col(TIndexCol::Columns), columns.join(QLatin1Char(',')));
        // The grid has no primary-key choice, so a primary-key index shows as UNIQUE.
        SetCellText(*m_grdIndexes, row, Col(TIndexCol::IndexType),
                    index.unique || index.primaryKey ? QStringLiteral("UNIQUE")
                                                     : QStringLiteral("NON_UNIQUE"));
    }
    ShowColumnsPage();
}

void TCreateTableDlg::ShowColumnsPage() {
    // Moving the combo to index 0 fires ApplyFieldTypeMode only if the index changes; when it is
    // already 0, the grid already holds the detected types written by FillColumns.
    m_cbbFieldTypeMode->setCurrentIndex(0);
    m_pgcDesign->setCurrentWidget(m_tabColumns);
}

void TCreateTableDlg::ApplyFieldTypeMode() {
    // Index -1, from an empty combo, also counts as auto detect. In auto detect each row is looked
    // up under the name now in its cell, so a row renamed or inserted since filling is looked up
    // under its new name. Any other mode writes the same type into every row and overwrites types
    // edited by hand.
    const bool autoDetect = m_cbbFieldTypeMode->currentIndex() <= 0;
    const QString mode = m_cbbFieldTypeMode->currentText();
    for (int row = 0; row < m_grdColumns->rowCount(); ++row) {
        const QString name = CellText(*m_grdColumns, row, Col(TColumnCol::Name));
        SetCellText(*m_grdColumns, row, Col(TColumnCol::DataType),
                    autoDetect ? m_detectedTypes.Value(name) : mode);
    }
}

void TCreateTableDlg::OnColumnItemChanged(QTableWidgetItem* item) {
    // Only a user's unchecking of Not Null matters here; cells written during fills and every
    // other column are ignored.
    if (m_filling || item->column() != Col(TColumnCol::NotNull) ||
        item->checkState() == Qt::Checked) {
        return;
    }
    // Unchecking Not Null also unchecks Primary Key and Auto Increment in that row. Those writes
    // raise itemChanged again but return early, since they are not in the Not Null column.
    SetCellChecked(*m_grdColumns, item->row(), Col(TColumnCol::PrimaryKey), false);
    SetCellChecked(*m_grdColumns, item->row(), Col(TColumnCol::AutoIncrement), false);
}

void TCreateTableDlg::InsertColumn() {
    // m_filling covers the writes to the new row's empty cells so the handler ignores them.
    m_filling = true;
    const int row = InsertRowAfterCurrent(*m_grdColumns);
    for (TColumnCol column : {TColumnCol::Name, TColumnCol::DataType, TColumnCol::Default}) {
        SetCellText(*m_grdColumns, row, Col(column), QString());
    }
    for (TColumnCol column :
         {TColumnCol::NotNull, TColumnCol::PrimaryKey, TColumnCol::AutoIncrement}) {
        SetCellChecked(*m_grdColumns, row, Col(column), false);
    }
    m_filling = false;
    FocusCell(*m_grdColumns, row, Col(TColumnCol::Name));
}

void TCreateTableDlg::DeleteColumn() {
    // An empty grid returns silently; a grid with rows but no current row gets a message instead.
    if (m_grdColumns->rowCount() == 0) {
        return;
    }
    if (m_grdColumns->currentRow() < 0) {
        QMessageBox::information(this, tr("Tarnwick"),
                                 tr("Please select the COLUMN you want to delete."));
        return;
    }
    m_grdColumns->removeRow(m_grdColumns->currentRow());
}

void TCreateTableDlg::InsertIndex() {
    const int row = InsertRowAfterCurrent(*m_grdIndexes);
    SetCellText(*m_grdIndexes, row, Col(TIndexCol::Name), QString());
    SetCellText(*m_grdIndexes, row, Col(TIndexCol::Columns), QString());
    // A new index starts as NON_UNIQUE.
    SetCellText(*m_grdIndexes, row, Col(TIndexCol::IndexType), kNonUnique);
    FocusCell(*m_grdIndexes, row, Col(TIndexCol::Name));
}

void TCreateTableDlg::DeleteIndex() {
    if (m_grdIndexes->rowCount() == 0) {
        return;
    }
    if (m_grdIndexes->currentRow() < 0) {
        QMessageBox::information(this, tr("Tarnwick"),
                                 tr("Please select the INDEX you want to delete."));
        return;
    }
    m_grdIndexes->removeRow(m_grdIndexes->currentRow());
}

// Every grid row becomes a field, including one with a blank name; ShowSqlView builds from this
// without validating, and only CreateTable comes after Validate. The flags are stored as BoolToStr
// text, which FillColumns reads back through StrToBoolDef.
std::unique_ptr<TTableInfo> TCreateTableDlg::DesignToTableInfo() const {
    auto info = std::make_unique<TTableInfo>();
    info->SetSchema(m_cbbSchema->currentText());
    info->SetTableName(m_edtTableName->text().trimmed());
    const QTableWidget& columns = *m_grdColumns;
    for (int row = 0; row < columns.rowCount(); ++row) {
        const QString name = CellText(columns, row, Col(TColumnCol::Name)).trimmed();
        info->FieldNames().append(name);
        info->FieldDBTypes().SetValue(name,
                                      CellText(columns, row, Col(TColumnCol::DataType)).trimmed());
        info->NotNulls().SetValue(name,
                                  BoolToStr(IsCellChecked(columns, row, Col(TColumnCol::NotNull))));
        info->PrimaryKeys().SetValue(
            name, BoolToStr(IsCellChecked(columns, row, Col(TColumnCol::PrimaryKey))));
        info->AutoIncrements().SetValue(
            name, BoolToStr(IsCellChecked(columns, row, Col(TColumnCol::AutoIncrement))));
        info->DefaultValues().SetValue(name,
                                       CellText(columns, row, Col(TColumnCol::Default)).trimmed());
    }
    const QTableWidget& indexes = *m_grdIndexes;
    for (int row = 0; row < indexes.rowCount(); ++row) {
        TIndexInfo index;
        index.name = CellText(indexes, row, Col(TIndexCol::Name)).trimmed();
        // The comparison is exact and case-sensitive, so any other text counts as non-unique.
        index.unique = CellText(indexes, row, Col(TIndexCol::IndexType)) == QLatin1String("UNIQUE");
        // "a, b DESC" names the columns a and b, b descending.
        for (const QString& text :
             CellText(indexes, row, Col(TIndexCol::Columns)).split(QLatin1Char(','))) {
            TIndexColumn column{text.trimmed(), false};
            // The suffix test ignores case, and chop(5) removes the five characters of " DESC"; "b
            // desc" becomes column "b", descending. Empty pieces, as in "a,,b" or a trailing
            // comma, are dropped.
            if (column.name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
                column.name.chop(5);
                column.name = column.name.trimmed();
                column.descending = true;
            }
            if (!column.name.isEmpty()) {
                index.columns.push_back(column);
            }
        }
        info->Indexes().push_back(std::move(index));
    }
    return info;
}

// Builds from the grid as it stands, with no validation. The description is kept in m_designInfo
// so the object whose pointer the creator was given outlives this call.
void TCreateTableDlg::ShowSqlView() {
    TTableCreator& creator = RequireCreator();
    m_designInfo = DesignToTableInfo();
    creator.SetTableInfo(m_designInfo.get());
    creator.BuildSql();
    m_synSql->setText(PlainLines(creator.GetSqlText()));
    // The button's text names the view now shown; clicking the button itself switches to the other
    // view.
    m_btnChangeView->setText(tr("View SQL"));
    m_pnlDesign->hide();
    m_pnlSql->show();
}

void TCreateTableDlg::ShowFormView() {
    m_btnChangeView->setText(tr("View Form"));
    m_pnlSql->hide();
    m_pnlDesign->show();
}

// Returns false so Validate can end with a single "return Refuse(...)".
bool TCreateTableDlg::Refuse(const QString& message, QWidget* focus) {
    QMessageBox::warning(this, tr("Tarnwick"), message);
    focus->setFocus();
    return false;
}

bool TCreateTableDlg::RefuseCell(const QString& message, QTableWidget& grid, int row, int column) {
    QMessageBox::warning(this, tr("Tarnwick"), message);
    // Switches to the grid's own page so that the focused cell can be seen.
    m_pgcDesign->setCurrentWidget(&grid == m_grdColumns ? m_tabColumns : m_tabIndexes);
    FocusCell(grid, row, column);
    return false;
}

bool TCreateTableDlg::Validate() {
    const TTableCreator& creator = RequireCreator();
    // The form view is shown first so that the focus set after a message lands on visible widgets.
    // The checks stop at the first failure, in this order: table name, field rows, then index
    // rows.
    ShowFormView();
    const QString tableName = m_edtTableName->text().trimmed();
    if (tableName.isEmpty()) {
        return Refuse(tr("Please input Table Name"), m_edtTableName);
    }
    if (const QString message = creator.CheckTableName(tableName); !message.isEmpty()) {
        return Refuse(message, m_edtTableName);
    }
    QTableWidget& columns = *m_grdColumns;
    if (columns.rowCount() == 0) {
        m_pgcDesign->setCurrentWidget(m_tabColumns);
        return Refuse(tr("No Field, Please add"), m_grdColumns);
    }
    const int nameCol = Col(TColumnCol::Name);
    for (int row = 0; row < columns.rowCount(); ++row) {
        // Rows in messages are numbered from 1.
        const QString r = QString::number(row + 1);
        const QString name = CellText(columns, row, nameCol).trimmed();
        if (name.isEmpty()) {
            return RefuseCell(tr("Please input Field Name, Row: ") + r, columns, row, nameCol);
        }
        if (const QString message = creator.CheckFieldName(name); !message.isEmpty()) {
            return RefuseCell(message + tr(" Row: ") + r, columns, row, nameCol);
        }
        const QString type = CellText(columns, row, Col(TColumnCol::DataType)).trimmed();
        if (type.isEmpty()) {
            return RefuseCell(tr("Please select Data Type, Row: ") + r, columns, row,
                              Col(TColumnCol::DataType));
        }
        // The type test ignores case. Primary Key is unchecked before the refusal, so a second OK
        // passes this check for that row.
        if (creator.SizelessTypes().contains(type, Qt::CaseInsensitive) &&
            IsCellChecked(columns, row, Col(TColumnCol::PrimaryKey))) {
            SetCellChecked(columns, row, Col(TColumnCol::PrimaryKey), false);
            return RefuseCell(tr("can not set primary key to data type ") + type, columns, row,
                              Col(TColumnCol::PrimaryKey));
        }
        // Both kinds compare column names without regard to case.
        for (int earlier = 0; earlier < row; ++earlier) {
            if (CellText(columns, earlier, nameCol).trimmed().compare(name, Qt::CaseInsensitive) ==
                0) {
                return RefuseCell(tr("Duplicate column name \"") + name + tr("\" at row ") +
                                      QString::number(earlier + 1) + tr(" and row ") + r,
                                  columns, row, nameCol);
            }
        }
    }
    QTableWidget& indexes = *m_grdIndexes;
    const int indexNameCol = Col(TIndexCol::Name);
    for (int row = 0; row < indexes.rowCount(); ++row) {
        const QString r = QString::number(row + 1);
        const QString name = CellText(indexes, row, indexNameCol).trimmed();
        if (name.isEmpty()) {
            return RefuseCell(tr("Please input Index Name, Row: ") + r, indexes, row, indexNameCol);
        }
        if (const QString message = creator.CheckIndexName(name); !message.isEmpty()) {
            return RefuseCell(message + tr(" Row: ") + r, indexes, row, indexNameCol);
        }
        // Only emptiness is checked; the names listed in Columns are not compared with the columns
        // grid.
        if (CellText(indexes, row, Col(TIndexCol::Columns)).trimmed().isEmpty()) {
            return RefuseCell(tr("Please input Columns, Row: ") + r, indexes, row,
                              Col(TIndexCol::Columns));
        }
        for (int earlier = 0; earlier < row; ++earlier) {
            if (CellText(indexes, earlier, indexNameCol)
                    .trimmed()
                    .compare(name, Qt::CaseInsensitive) == 0) {
                return RefuseCell(tr("Duplicate index name \"") + name + tr("\" at row ") +
                                      QString::number(earlier + 1) + tr(" and row ") + r,
                                  indexes, row, indexNameCol);
            }
        }
    }
    return true;
}

void TCreateTableDlg::OnOk() {
    if (m_viewMode) {
        accept();
        return;
    }
    // m_created is cleared first so that a refused or failed attempt leaves Created() false.
    m_created = false;
    if (!Validate()) {
        return;
    }
    // CreateTable can throw; the exception then leaves OnOk before accept, so the dialog stays
    // open.
    CreateTable();
    if (m_created) {
        accept();
    }
}

void TCreateTableDlg::reject() {
    // Cancel, Escape and closing the window all come here, so Created() is false after any of
    // them.
    m_created = false;
    QDialog::reject();
}

void TCreateTableDlg::CreateTable() {
    // The description is rebuilt from the grid as validated and kept in m_designInfo for as long
    // as the creator holds its pointer.
    TTableCreator& creator = RequireCreator();
    m_designInfo = DesignToTableInfo();
    creator.SetTableInfo(m_designInfo.get());
    // A design the creator cannot write (a type that is no type) raises here,
    // before anything runs.
    creator.BuildSql();
    // A missing catalog or connection raises TSetupError after the statements are built but before
    // any transaction starts.
    TUniConnection* connection = m_catalog != nullptr ? m_catalog->Connection() : nullptr;
    if (connection == nullptr) {
        throw TSetupError(QStringLiteral("TCreateTableDlg has no catalog to create the table in"));
    }
    try {
        // The scope lives inside the try block, so on an exception it rolls back as the block is
        // left, before the catch reports the failure and rethrows.
        TTransactionScope transaction(*connection);
        // A false result skips Commit, so the scope rolls back, and the message below reports the
        // failure.
        m_created = creator.CreateTableAndIndexes();
        if (m_created) {
            transaction.Commit();
        }
    } catch (const std::exception&) {
        m_created = false;
        m_sqlMessageForm->ShowMessage(tr("Table create failed."), creator.GetSqlText(), false);
        throw;
    }
    // Reached only without an exception; the message shows the statements in both the created and
    // the not-created case.
    m_sqlMessageForm->ShowMessage(m_created ? tr("Table created.") : tr("Table create failed."),
                                  creator.GetSqlText(), false);
}

} // namespace tarnwick
