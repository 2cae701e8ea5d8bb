/*
 * Builds the summary page's grid layout. It holds a caption and the summary memo, an optional
 * read-only preview grid, and then rows for which rows to convert, with count and skip spin boxes.
 * Further rows hold the number of errors to allow and a log file edit. A running row counter
 * places every row, so the optional preview moves the rows below it without other changes.
 * Controls carry object names, and no behaviour is connected here.
 */
#include "ui/wizards/USummaryPages.h"

#include "ui/common/UFileNameEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <limits>

namespace tarnwick {

namespace {
// The range 0 to INT_MAX rules out negatives and lifts QSpinBox's default maximum of 99.
QSpinBox* NewSpinEdit(QWidget* parent, const char* name) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setRange(0, std::numeric_limits<int>::max());
    edit->setMinimumWidth(90);
    return edit;
}
} // namespace

TSimpleSummaryDlg::TSimpleSummaryDlg(bool withPreview, QWidget* parent) : TSummaryDlg(parent) {
    setObjectName(QStringLiteral("SimpleSummaryDlg"));
    QWidget* area = &WorkArea();
    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(0, 8, 0, 0);
    // Without a preview the memo is row 1, convert rows row 2, errors row 3 and log file row 4.
    // With a preview, its caption and grid take rows 2 and 3, and the rest move down by two.
    int row = 0;
    layout->addWidget(new QLabel(tr("Summary"), area), row++, 0, 1, 6);
    // The stretch goes on the row the memo is about to take, before row advances.
    layout->setRowStretch(row, 1);
    layout->addWidget(&SummaryMemo(), row++, 0, 1, 6);
    if (withPreview) {
        auto* preview = new QTableWidget(area);
        preview->setObjectName(QStringLiteral("grdPreview"));
        preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
        preview->horizontalHeader()->hide();
        preview->verticalHeader()->hide();
        layout->addWidget(new QLabel(tr("Preview"), area), row++, 0, 1, 6);
        // The preview's stretch of 2 against the memo's 1 gives it twice the spare height.
        layout->setRowStretch(row, 2);
        layout->addWidget(preview, row++, 0, 1, 6);
    }

    auto* rowsBox = new QComboBox(area);
    rowsBox->setObjectName(QStringLiteral("cbbConvertRows"));
    rowsBox->addItems({QStringLiteral("All"), QStringLiteral("Part")});
    auto* skipLabel = new QLabel(tr("Skip Rows"), area);
    skipLabel->setObjectName(QStringLiteral("lblSkipRows"));
    layout->addWidget(new QLabel(tr("Convert Rows "), area), row, 0);
    layout->addWidget(rowsBox, row, 1);
    layout->addWidget(NewSpinEdit(area, "edtConvertRows"), row, 2);
    layout->addWidget(skipLabel, row, 3);
    layout->addWidget(NewSpinEdit(area, "edtSkipRows"), row++, 4);
    layout->addWidget(new QLabel(tr("Errors to allow"), area), row, 0);
    layout->addWidget(NewSpinEdit(area, "edtErrorsToAllow"), row++, 1);
    auto* logFile = new TFileNameEdit(area);
    logFile->setObjectName(QStringLiteral("edtLogFile"));
    logFile->SetFilter(QStringLiteral("Log files (*.log)|*.log"));
    logFile->SetDefaultExt(QStringLiteral("log"));
    layout->addWidget(new QLabel(tr("Log File"), area), row, 0);
    layout->addWidget(logFile, row, 1, 1, 5);
    // Column 5 absorbs the spare width. The log file spans columns 1 to 5, so it grows while the
    // spin boxes keep their width.
    layout->setColumnStretch(5, 1);
}

} // namespace tarnwick
