/*
 * Shows the result of one SQL statement in a read-only grid backed by TQueryResultModel, which
 * reads rows from a TUniQuery in batches of kFetchRows. BindDatabase must come before OpenQuery.
 * OpenQuery replaces any earlier query, opens the new one on the factory's connection, may show a
 * record count, and sizes the columns. CloseQuery clears the model before closing the query, so
 * the model never reads a released query. The toolbar moves the current row and fetches every row
 * first for "Last".
 */
#include "ui/main/UViewDataForm.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/common/UQueryResultModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
// A column is as wide as its content plus 24 pixels, capped at 200: content of 90 gives 114,
// content of 190 gives 200.
constexpr int kMaxColumnWidth = 200;
constexpr int kColumnSlack = 24;
} // namespace

TViewDataForm::TViewDataForm(QWidget* owner)
    : QDialog(owner), m_model(new TQueryResultModel(this)), m_grdData(new QTableView(this)),
      m_txtCount(new QLabel(this)) {
    setObjectName(QStringLiteral("ViewDataForm"));
    setWindowTitle(tr("View Data"));
    resize(625, 447);

    auto* navigator = new QToolBar(this);
    navigator->setObjectName(QStringLiteral("dbnData"));
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* hint;
        // -2 and 2 mean the first and last record; -1 and 1 move relative to the current row.
        int step;
    } moves[] = {{"btnFirst", QStyle::SP_MediaSkipBackward, "First record", -2},
                 {"btnPrior", QStyle::SP_MediaSeekBackward, "Prior record", -1},
                 {"btnNext", QStyle::SP_MediaSeekForward, "Next record", 1},
                 {"btnLast", QStyle::SP_MediaSkipForward, "Last record", 2}};
    for (const auto& move : moves) {
        QAction* action = navigator->addAction(style()->standardIcon(move.icon), tr(move.hint));
        action->setObjectName(QLatin1String(move.name));
        const int step = move.step;
        ConnectGuarded(action, &QAction::triggered, this, [this, step] {
            // With no current index, row() is -1, so "Next" goes to row 0 and "Prior" asks for -1,
            // which MoveTo ignores.
            const int current = m_grdData->currentIndex().row();
            if (step == -2) {
                MoveTo(0);
            } else if (step == 2) {
                // The model holds only the rows fetched so far; FetchAll reads the rest so that
                // rowCount() - 1 is the real last row.
                m_model->FetchAll();
                MoveTo(m_model->rowCount() - 1);
            } else {
                MoveTo(current + step);
            }
        });
    }

    m_txtCount->setObjectName(QStringLiteral("txtCount"));
    m_txtCount->setTextFormat(Qt::PlainText);
    m_grdData->setObjectName(QStringLiteral("grdData"));
    m_grdData->setModel(m_model);
    m_grdData->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdData->setWordWrap(false);
    m_grdData->verticalHeader()->setDefaultSectionSize(m_grdData->fontMetrics().height() + 6);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(navigator);
    top->addStretch();
    top->addWidget(m_txtCount);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grdData, 1);
    layout->addLayout(bottom);
    if (owner != nullptr) {
        move(owner->window()->frameGeometry().center() - rect().center());
    }
}

TViewDataForm::~TViewDataForm() {
    // Runs while m_model, a child deleted later by QObject, is still alive; the model is cleared
    // before the query is released.
    CloseQuery();
}

void TViewDataForm::BindDatabase(TDBObjectFactory& factory) {
    m_factory = &factory;
}

void TViewDataForm::OpenQuery(const QString& statement) {
    if (m_factory == nullptr) {
        // Nothing is opened or changed when no factory is bound.
        throw TSetupError(QStringLiteral("TViewDataForm.ShowQuery: no database is bound"));
    }
    // The model is cleared and the old query closed and released before the new one is made.
    CloseQuery();
    m_query = std::make_unique<TUniQuery>(&m_factory->Connection());
    m_query->SetTrimFixedChar(false);
    m_query->SetFetchRows(TQueryResultModel::kFetchRows);
    m_query->SetSQL(statement);
    // The dictionary decides from the statement text whether to ask for a count; even then
    // RecordCount can throw, which is caught below.
    const bool countRecords = m_factory->GetDictionary().CanCountRecords(statement);
    m_query->SetQueryRecCount(countRecords);
    // If Open throws, m_query stays set while the model stays cleared and unbound; the next
    // CloseQuery closes it.
    m_query->Open();
    m_model->SetQuery(m_query.get());
    // Cleared first so a previous count never stays when this query is not counted or its count
    // fails.
    m_txtCount->clear();
    if (countRecords) {
        try {
            m_txtCount->setText(QString::number(m_model->RecordCount()) + tr(" Records"));
        } catch (const TError&) {
            // Counting is a courtesy: a query that cannot be counted still shows its rows.
            m_query->SetQueryRecCount(false);
        }
    }
    // Sized on the first rows, with room for the longer values further down.
    m_grdData->resizeColumnsToContents();
    // resizeColumnsToContents measured only the rows fetched so far; the slack leaves room for
    // longer values further down.
    for (int column = 0; column < m_model->columnCount(); ++column) {
        m_grdData->setColumnWidth(
            column, qMin(m_grdData->columnWidth(column) + kColumnSlack, kMaxColumnWidth));
    }
}

void TViewDataForm::ShowQuery(const QString& statement) {
    OpenQuery(statement);
    // exec blocks until the dialog closes. If OpenQuery throws, neither exec nor this CloseQuery
    // runs.
    exec();
    CloseQuery();
}

void TViewDataForm::CloseQuery() {
    m_model->Clear();
    if (m_query) {
        m_query->Close();
        m_query.reset();
    }
}

void TViewDataForm::MoveTo(int row) {
    // Rows out of range do nothing, including -1 and any row of an empty grid.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Keeps the current column, or uses column 0 when column() is -1 because nothing is current.
    const QModelIndex index = m_model->index(row, qMax(0, m_grdData->currentIndex().column()));
    m_grdData->setCurrentIndex(index);
    m_grdData->scrollTo(index);
}

} // namespace tarnwick
