#pragma once

#include "ui/wizards/UDataConvertController.h"

class QSpinBox;

namespace tarnwick {

class TFileNameEdit;

/// The error limit and the conversion log file of the summary page.
class TConvertMiscUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TConvertMiscUIPackage"); }
    QSpinBox* ErrorsEdit() const { return m_errorsEdit; }
    TFileNameEdit* LogFileEdit() const { return m_logFileEdit; }

private:
    QSpinBox* m_errorsEdit = nullptr;       // not owned
    TFileNameEdit* m_logFileEdit = nullptr; // not owned
};

/// The log file is chosen through the browse button only; every new name is
/// checked to be writable (opened for appending: an existing log keeps its
/// lines) and emptied, with a message, when it is not.
class TConvertMiscController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TConvertMiscController"); }
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;

    /// The default log file: the data folder's "Tarnwick" + yyyymmdd + ".log".
    static QString DefaultLogFile();

private:
    void CheckLogFile();

    QSpinBox* m_errorsEdit = nullptr;       // not owned
    TFileNameEdit* m_logFileEdit = nullptr; // not owned
};

} // namespace tarnwick
