/*
 * Builds the progress areas of the convert pages. Each area is a notice, a bar, a percentage and a
 * message placed in a grid and appended to the page's progress layout, with object names built
 * from the prefix. The many-item page stacks a batch area above the per-item one.
 */
#include "ui/wizards/UOutputPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
// A progress area: the notice above the bar, the percentage beside it and
// the message below, named with the prefix ("" or "Batch").
void AddProgressArea(QWidget& page, QVBoxLayout& into, const QString& prefix) {
    auto* grid = new QGridLayout;
    auto* notify = new QLabel(&page);
    notify->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("Notify"));
    notify->setWordWrap(true);
    auto* bar = new QProgressBar(&page);
    // The bar's name ignores the prefix text: any non-empty prefix gives pbBatch. With "Batch" the
    // controls are lblBatchNotify, pbBatch, lblBatchPercent and lblBatchMessage.
    bar->setObjectName(prefix.isEmpty() ? QStringLiteral("pbConvert") : QStringLiteral("pbBatch"));
    bar->setTextVisible(false);
    auto* percent = new QLabel(&page);
    percent->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("Percent"));
    percent->setMinimumWidth(48);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* message = new QLabel(&page);
    message->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("Message"));
    // A minimum width of 1 lets the wrapped message shrink with the page instead of widening it to
    // fit its text.
    message->setMinimumWidth(1);
    message->setWordWrap(true);
    grid->addWidget(notify, 0, 0, 1, 2);
    grid->addWidget(bar, 1, 0);
    grid->addWidget(percent, 1, 1);
    grid->addWidget(message, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    into.addLayout(grid);
}
} // namespace

TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg(parent) {
    setObjectName(QStringLiteral("OutputDlg"));
    AddProgressArea(*this, ProgressArea(), QString());
}

TOutputAllDlg::TOutputAllDlg(QWidget* parent) : TConvertDlg(parent) {
    setObjectName(QStringLiteral("OutputAllDlg"));
    AddProgressArea(*this, ProgressArea(), QStringLiteral("Batch"));
    AddProgressArea(*this, ProgressArea(), QString());
}

} // namespace tarnwick
