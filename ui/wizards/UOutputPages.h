#pragma once

#include "ui/wizards/UWizardDlg.h"

namespace tarnwick {

/// The convert page of one-item wizards: the run's progress bar, its
/// notices, percentage and message, and the output lines.
class TOutputDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputDlg(QWidget* parent = nullptr);
};

/// The convert page of many-item wizards: also the progress over the items.
class TOutputAllDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputAllDlg(QWidget* parent = nullptr);
};

} // namespace tarnwick
