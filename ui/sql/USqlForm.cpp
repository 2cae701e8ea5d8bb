/*
 * Builds the SQL window: a vertical tool bar on the left, and on the right a splitter over a
 * status bar. The splitter holds the QScintilla editor above a result area, which shows either the
 * grid panel (navigator plus TPanDBGrid) or the read-only message memo. The constructor must call
 * CreateActions before CreateToolBar and CreateGridPanel, which place those actions. The form owns
 * the query, the result model and the recent-file list; the grid only holds a pointer to the
 * model, which is why the destructor detaches it. File open and save go through dialogs created
 * once, and grid copy, paste, font choice and the long-value viewer hang off the grid.
 */
#include "ui/sql/USqlForm.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessSqlLexicon.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/common/UQueryResultModel.h"
#include "ui/sql/UPanDBGrid.h"
#include "ui/sql/USqlMruList.h"
#include "ui/sql/USqliteRowEditor.h"
#include "ui/sql/UTextViewerForm.h"

#include "ui/sql/UQsci.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

const QString kSqlFilter = QStringLiteral("Sql file (*.sql)");
// Starting editor height in pixels; the result area starts at 400 and takes later growth.
constexpr int kEditorHeight = 150;

/// A name the Access translator reads bare: letters, digits and
/// underscores, not starting with a digit, and no word of its own.
bool IsPlainAccessName(const QString& name) {
    // "Orders" and "_t1" match; "Order Details" (a blank) and "2nd" (a leading digit) do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The reserved-word lookup uses the upper-cased name, so a reserved word written in any case
    // is not plain and keeps its brackets.
    return plain.match(name).hasMatch() && !accesssql::ReservedWords().contains(name.toUpper());
}

/// The word-wrap button's face: lines of text and a return arrow.
QIcon WrapIcon(const QColor& color) {
    // A 24 by 24 transparent pixmap drawn in the caller's colour, which is the palette's button
    // text.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.drawLine(3, 5, 21, 5);
    painter.drawLine(3, 11, 18, 11);
    // Angles are in sixteenths of a degree: starting at -90 (the bottom) and sweeping 180
    // counter-clockwise draws the right half-circle from (16, 19) up to (16, 11). The second line
    // thus turns down into the bottom stroke, which ends in an arrowhead at (8, 19).
    painter.drawArc(12, 11, 8, 8, -90 * 16, 180 * 16);
    painter.drawLine(16, 19, 8, 19);
    painter.drawLine(8, 19, 11, 16);
    painter.drawLine(8, 19, 11, 22);
    return QIcon(pixmap);
}

QFileDialog* CreateSqlFileDialog(QWidget* parent, const QString& name,
                                 QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // Opening accepts only an existing file; saving accepts any name, and a name typed without a
    // suffix gets ".sql" added through setDefaultSuffix.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("sql"));
    dialog->setNameFilter(kSqlFilter);
    return dialog;
}

} // namespace

TSqlForm::TSqlForm(QWidget* parent)
    : QWidget(parent), m_query(std::make_unique<TUniQuery>()),
      m_model(std::make_unique<TQueryResultModel>()), m_mruList(std::make_unique<TSqlMruList>()) {
    setObjectName(QStringLiteral("SqlForm"));
    setWindowTitle(tr("Query"));
    // Fixed-length text keeps its blanks; the count is asked for per run.
    m_query->SetTrimFixedChar(false);
    m_script.SetDataSet(m_query.get());

    // Actions come first: CreateToolBar puts the clear, run and stop actions on buttons, and
    // CreateGridPanel puts the copy and paste actions in the grid menu.
    CreateActions();
    m_toolBar = CreateToolBar();

    m_edtSql = new QsciScintilla(this);
    m_edtSql->setObjectName(QStringLiteral("edtSql"));
    m_edtSql->setUtf8(true);
    m_edtSql->setEolMode(QsciScintilla::EolUnix);
    QFont editorFont(QStringLiteral("Courier New"), 13);
    editorFont.setStyleHint(QFont::Monospace);
    // The lexer is a child of the editor, which deletes it; the font is set as the default and for
    // every style.
    auto* lexer = new QsciLexerSQL(m_edtSql);
    lexer->setDefaultFont(editorFont);
    lexer->setFont(editorFont);
    m_edtSql->setLexer(lexer);
    // The horizontal scroll bar follows the longest line shown.
    m_edtSql->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    m_edtSql->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    m_edtSql->setMarginWidth(0, 0);
    m_edtSql->setMarginWidth(1, 0);
    // The form's own menu replaces the editor's built-in one and pops up at the click.
    m_edtSql->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pmEdit = new QMenu(this);
    m_pmEdit->setObjectName(QStringLiteral("pmEdit"));
    // Each entry binds a caption, a standard key and a no-argument editor slot. WidgetShortcut
    // ties the key to the menu that holds the action, so the key is shown there but acts only
    // while that menu has focus.
    const struct {
        const char* caption;
        QKeySequence::StandardKey key;
        void (QsciScintilla::*slot)();
    } editActions[] = {
        {"Cut", QKeySequence::Cut, &QsciScintilla::cut},
        {"Copy", QKeySequence::Copy, &QsciScintilla::copy},
        {"Paste", QKeySequence::Paste, &QsciScintilla::paste},
        {"Undo", QKeySequence::Undo, &QsciScintilla::undo},
    };
    for (const auto& edit : editActions) {
        QAction* action = m_pmEdit->addAction(tr(edit.caption));
        action->setShortcut(edit.key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, m_edtSql, edit.slot);
    }
    QAction* selectAll = m_pmEdit->addAction(tr("Select All"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    // A lambda, because selectAll takes a bool and the table above holds only slots without
    // arguments.
    connect(selectAll, &QAction::triggered, m_edtSql, [this] { m_edtSql->selectAll(true); });
    connect(m_edtSql, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_pmEdit->popup(m_edtSql->mapToGlobal(at)); });

    m_pnlGrid = CreateGridPanel();

    m_pnlInfo = new QWidget(this);
    m_pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    m_memInfo = new QPlainTextEdit(m_pnlInfo);
    m_memInfo->setObjectName(QStringLiteral("memInfo"));
    m_memInfo->setReadOnly(true);
    m_memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* infoLayout = new QVBoxLayout(m_pnlInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(m_memInfo);

    auto* results = new QWidget(this);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(m_pnlGrid);
    resultsLayout->addWidget(m_pnlInfo);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(m_edtSql);
    m_splitter->addWidget(results);
    // Neither pane can be dragged shut; with stretch 0 for the editor and 1 for the results, extra
    // height on a resize goes to the results.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kEditorHeight, 400});

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("SqlStatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(m_statusBar);
    m_statusPanel->setMinimumWidth(50);
    m_statusBar->addWidget(m_statusPanel);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_splitter, 1);
    right->addWidget(m_statusBar);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addLayout(right, 1);

    m_openDialog =
        CreateSqlFileDialog(this, QStringLiteral("SqlOpenDialog"), QFileDialog::AcceptOpen);
    m_saveDialog =
        CreateSqlFileDialog(this, QStringLiteral("SqlSaveDialog"), QFileDialog::AcceptSave);
    m_gridFontDialog = new QFontDialog(this);
    m_gridFontDialog->setObjectName(QStringLiteral("GridFontDialog"));
    m_gridFontDialog->setOption(QFontDialog::DontUseNativeDialog);
    m_textViewer = new TTextViewerForm(this);

    // The window opens with the message area shown and the grid hidden.
    ShowGridPanel(false);
    resize(900, 600);
}

// Members are destroyed before Qt deletes the child widgets, so without detaching, the grid would
// still point at the destroyed model.
TSqlForm::~TSqlForm() {
    // The grid and the model let go of the query before it goes.
    m_sqlGrid->SetResultModel(nullptr);
    m_model->Clear();
}

void TSqlForm::CreateActions() {
    m_actRunSql = new QAction(tr("Run"), this);
    m_actRunSql->setObjectName(QStringLiteral("actRunSql"));
    m_actRunSql->setToolTip(tr("Execute"));
    // F8 and F5 both run; WidgetWithChildrenShortcut makes them work wherever focus is inside the
    // form, the editor included.
    m_actRunSql->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    m_actRunSql->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_actRunSql->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ConnectGuarded(m_actRunSql, &QAction::triggered, this, &TSqlForm::Run);

    m_actClear = new QAction(tr("Clear"), this);
    m_actClear->setObjectName(QStringLiteral("actClear"));
    m_actClear->setToolTip(tr("Clear Text"));
    m_actClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    connect(m_actClear, &QAction::triggered, this, [this] { m_edtSql->clear(); });

    // Enabled while a script runs: it stops after the statement under way.
    m_actPause = new QAction(tr("Stop Execute"), this);
    m_actPause->setObjectName(QStringLiteral("actPause"));
    m_actPause->setToolTip(tr("Stop Fetch"));
    m_actPause->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_actPause->setEnabled(false);
    connect(m_actPause, &QAction::triggered, this, [this] { m_stopRequested = true; });

    m_actCopyGrid = new QAction(tr("Copy"), this);
    m_actCopyGrid->setObjectName(QStringLiteral("actCopyGrid"));
    m_actCopyGrid->setToolTip(tr("Copy From Grid"));
    ConnectGuarded(m_actCopyGrid, &QAction::triggered, this, &TSqlForm::CopyGrid);

    m_actPasteGrid = new QAction(tr("Paste"), this);
    m_actPasteGrid->setObjectName(QStringLiteral("actPasteGrid"));
    m_actPasteGrid->setToolTip(tr("Paste To Grid"));
    ConnectGuarded(m_actPasteGrid, &QAction::triggered, this, &TSqlForm::PasteGrid);

    // An action's shortcuts act only once it is added to a widget, so the form holds the run
    // action.
    addAction(m_actRunSql);
}

QToolBar* TSqlForm::CreateToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar2"));
    toolBar->setOrientation(Qt::Vertical);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Returns the button so the wrap button can be kept in m_btnWrap.
    const auto addButton = [&](const QString& name, QAction* action) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(name);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        toolBar->addWidget(button);
        return button;
    };
    auto* load = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton), tr("Open"), this);
    load->setToolTip(tr("Open Sql File"));
    ConnectGuarded(load, &QAction::triggered, this, &TSqlForm::OpenSqlFile);
    addButton(QStringLiteral("tbLoad"), load);
    auto* save = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Save"), this);
    save->setToolTip(tr("Save Sql"));
    ConnectGuarded(save, &QAction::triggered, this, &TSqlForm::SaveSqlFile);
    addButton(QStringLiteral("tbSave"), save);
    toolBar->addSeparator();
    addButton(QStringLiteral("tbClear"), m_actClear);
    addButton(QStringLiteral("tbRun"), m_actRunSql);
    addButton(QStringLiteral("tbBreak"), m_actPause);
    toolBar->addSeparator();
    // The icon is drawn once, in the palette's button text colour.
    auto* wrap = new QAction(WrapIcon(palette().color(QPalette::ButtonText)), tr("Wrap"), this);
    wrap->setToolTip(tr("Word Wrap"));
    wrap->setCheckable(true);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        m_edtSql->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    m_btnWrap = addButton(QStringLiteral("btnWrap"), wrap);
    return toolBar;
}

QWidget* TSqlForm::CreateGridPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlGrid"));
    m_sqlGrid = new TPanDBGrid(panel);
    m_sqlGrid->setObjectName(QStringLiteral("SqlGrid"));
    // The grid shows the form's model without owning it.
    m_sqlGrid->SetResultModel(m_model.get());
    m_sqlGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(m_sqlGrid, &QTableView::clicked, this, &TSqlForm::ShowCellText);

    m_navigator = new QToolBar(panel);
    m_navigator->setObjectName(QStringLiteral("dbnvgr1"));
    m_navigator->setIconSize(QSize(16, 16));
    // Moves the current cell to a row clamped into the loaded rows, keeping its column or taking
    // column 0. With 10 rows, -1 gives row 0 and 12 gives row 9; with no rows nothing moves.
    const auto moveTo = [this](int row) {
        if (m_model->rowCount() > 0) {
            const int column = std::max(m_sqlGrid->currentIndex().column(), 0);
            m_sqlGrid->setCurrentIndex(
                m_model->index(std::clamp(row, 0, m_model->rowCount() - 1), column));
        }
    };
    // Gives -1 with no current cell, so Prior and Next then both land on row 0.
    const auto current = [this] { return m_sqlGrid->currentIndex().row(); };
    QAction* first = m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward),
                                            tr("First"), this, [moveTo] { moveTo(0); });
    QAction* prior =
        m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), tr("Prior"),
                               this, [moveTo, current] { moveTo(current() - 1); });
    // Next and Last read further rows from the database.
    QAction* next =
        m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), tr("Next"));
    ConnectGuarded(next, &QAction::triggered, this, [this, moveTo, current] {
        // On the last loaded row the next batch is fetched first, so Next can step past it; when
        // nothing more can be fetched, the clamp keeps the last row.
        if (current() + 1 >= m_model->rowCount() && m_model->canFetchMore(QModelIndex())) {
            m_model->fetchMore(QModelIndex());
        }
        moveTo(current() + 1);
    });
    QAction* last =
        m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), tr("Last"));
    ConnectGuarded(last, &QAction::triggered, this, [this, moveTo] {
        // Loads every pending row first, so Last reaches the true last row.
        m_model->FetchAll();
        moveTo(m_model->rowCount() - 1);
    });
    first->setObjectName(QStringLiteral("actFirst"));
    prior->setObjectName(QStringLiteral("actPrior"));
    next->setObjectName(QStringLiteral("actNext"));
    last->setObjectName(QStringLiteral("actLast"));

    m_pmGrid = new QMenu(this);
    m_pmGrid->setObjectName(QStringLiteral("pmGrid"));
    m_pmGrid->addAction(tr("Font"), this, &TSqlForm::ChooseGridFont);
    m_pmGrid->addAction(m_actCopyGrid);
    m_pmGrid->addAction(m_actPasteGrid);
    // Paste is re-checked at each popup: only an editable model with a current cell allows it. The
    // menu position comes in viewport coordinates, hence the viewport's mapToGlobal.
    connect(m_sqlGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_actPasteGrid->setEnabled(m_model->IsEditable() && m_sqlGrid->currentIndex().isValid());
        m_pmGrid->popup(m_sqlGrid->viewport()->mapToGlobal(at));
    });

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigator);
    layout->addWidget(m_sqlGrid, 1);
    return panel;
}

void TSqlForm::BindDatabase(TDBObjectFactory& factory) {
    m_factory = &factory;
    TUniConnection* connection = &factory.Connection();
    // Any open result is closed before the query and script move to the new connection.
    CloseResult();
    m_query->SetConnection(connection);
    m_script.SetConnection(connection);
    // Changes are written back only where the layer can write: not on Access.
    m_rowsEditable =
        factory.GetKindName().compare(QLatin1String("Access"), Qt::CaseInsensitive) != 0;
}

void TSqlForm::SetSqlText(const QString& sql) {
    // Compared with case, so "SELECT * FROM [T]" is left as typed.
    static const QString prefix = QStringLiteral("select * from [");
    QString text = sql;
    if (m_factory != nullptr &&
        m_factory->GetKindName().compare(QLatin1String("Access"), Qt::CaseInsensitive) == 0 &&
        text.startsWith(prefix)) {
        // open is the index of "[" (14) and close the first "]" after it. For "select * from
        // [Orders]" close is 21 and the name is "Orders"; removing the "]" before the "[" keeps
        // open valid, giving "select * from Orders". With no "]" close is -1 and nothing changes.
        const qsizetype open = prefix.size() - 1;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open);
        // Only a plain name reads the same without its brackets: "[Order
        // Details]", "[Order]" or "[a]]b]" need them.
        const bool escaped = close + 1 < text.size() && text.at(close + 1) == QLatin1Char(']');
        if (close > open && !escaped && IsPlainAccessName(text.mid(open + 1, close - open - 1))) {
            text.remove(close, 1);
            text.remove(open, 1);
        }
    }
    m_edtSql->setText(text);
}

QString TSqlForm::SqlText() const {
    return m_edtSql->text();
}

void TSqlForm::LoadSqlFile(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened throws TIoError with the file's error text; its bytes are read
    // as UTF-8.
    if (!file.open(QIODevice::ReadOnly)) {
        throw TIoError(
            QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    }
    m_edtSql->setText(QString::fromUtf8(file.readAll()));
}

void TSqlForm::OpenSqlFile() {
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty()) {
        return;
    }
    const QString fileName = m_openDialog->selectedFiles().constFirst();
    LoadSqlFile(fileName);
    // Only a file that loaded goes on the recent list, since LoadSqlFile throws before this line.
    m_mruList->AddRecent(fileName);
}

void TSqlForm::SaveSqlFile() {
    // An empty editor saves nothing and shows no dialog.
    if (m_edtSql->text().isEmpty()) {
        return;
    }
    if (m_saveDialog->exec() != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty()) {
        return;
    }
    const QString fileName = m_saveDialog->selectedFiles().constFirst();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit throws and leaves any existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_edtSql->text().toUtf8()) < 0 ||
        !file.commit()) {
        throw TIoError(
            QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
    }
    // The recent list and the notice follow only a committed save.
    m_mruList->AddRecent(fileName);
    QMessageBox::information(this, windowTitle(),
                             tr("Sql File \"%1\" Saved").arg(QDir::toNativeSeparators(fileName)));
}

void TSqlForm::CopyGrid() {
    // A column or all-cells copy can fetch every row, so a wait cursor shows; the scope guard
    // restores it even when the copy throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_sqlGrid->CopyToClipboard();
}

void TSqlForm::PasteGrid() {
    const QModelIndex index = m_sqlGrid->currentIndex();
    // The clipboard text goes only into a current cell that the model marks editable.
    if (index.isValid() && (m_model->flags(index) & Qt::ItemIsEditable)) {
        m_model->setData(index, QApplication::clipboard()->text());
    }
}

void TSqlForm::ChooseGridFont() {
    // The dialog opens on the grid's present font.
    m_gridFontDialog->setCurrentFont(m_sqlGrid->font());
    if (m_gridFontDialog->exec() == QDialog::Accepted) {
        m_sqlGrid->setFont(m_gridFontDialog->selectedFont());
    }
}

void TSqlForm::ShowCellText(const QModelIndex& index) {
    // An editable cell is edited in place; a read-only long value is read
    // in the viewer.
    if (!index.isValid() || m_model->IsNull(index.row(), index.column()) ||
        (m_model->flags(index) & Qt::ItemIsEditable)) {
        return;
    }
    // Memo columns show their text, byte and blob columns show HexText of their bytes, and any
    // other type shows nothing.
    switch (m_model->ColumnType(index.column())) {
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        m_textViewer->ShowText(m_model->Text(index.row(), index.column()));
        return;
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
        m_textViewer->ShowText(HexText(m_model->Bytes(index.row(), index.column())));
        return;
    default:
        return;
    }
}

void TSqlForm::ShowGridPanel(bool grid) {
    // Shows one panel and hides the other.
    m_pnlGrid->setVisible(grid);
    m_pnlInfo->setVisible(!grid);
}

bool TSqlForm::GridShown() const {
    // Uses isHidden rather than isVisible, so the answer follows this panel's own flag even while
    // the window itself is not shown.
    return !m_pnlGrid->isHidden();
}

QString TSqlForm::StatusText() const {
    return m_statusPanel->text();
}

void TSqlForm::AddInfo(const QString& line) {
    m_memInfo->appendPlainText(line);
}

void TSqlForm::SetInfoColor(const QColor& color) {
    // Only the text colour changes, on a copy of the memo's palette.
    QPalette palette = m_memInfo->palette();
    palette.setColor(QPalette::Text, color);
    m_memInfo->setPalette(palette);
}

void TSqlForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the window appears, typing goes straight to the editor.
    m_edtSql->setFocus();
}

} // namespace tarnwick
