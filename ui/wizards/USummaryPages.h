#pragma once

#include "ui/wizards/UWizardDlg.h"

namespace tarnwick {

/// The summary page of wizards without a preview: what will be converted,
/// which rows, how many errors to allow and where to log.
class TSimpleSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TSimpleSummaryDlg(QWidget* parent = nullptr) : TSimpleSummaryDlg(false, parent) {}

protected:
    /// With the preview grid "grdPreview" between the summary and the options.
    TSimpleSummaryDlg(bool withPreview, QWidget* parent);
};

/// The summary page of wizards into one table: also a preview of the mapped rows.
class TPreviewSummaryDlg : public TSimpleSummaryDlg {
    Q_OBJECT
public:
    explicit TPreviewSummaryDlg(QWidget* parent = nullptr) : TSimpleSummaryDlg(true, parent) {
        setObjectName(QStringLiteral("PreviewSummaryDlg"));
    }
};

} // namespace tarnwick
