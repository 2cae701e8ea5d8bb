/*
 * Binds the summary page's error-limit spin box and log-file edit, fills in a dated default log
 * name, and moves both values between these controls and TConvertMiscOptions. Every change of the
 * log name is checked by opening the file for appending; a name that cannot be opened is reported
 * and cleared. SaveOptions and LoadOptions use the control pointers that InitUI stores, so InitUI
 * must run first.
 */
#include "ui/wizards/UConvertMiscController.h"

#include "options/UConvertMiscOptions.h"
#include "platform/UKnownFolders.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/wizards/UWizardDlg.h"

#include <QDate>
#include <QFile>
#include <QMessageBox>
#include <QSpinBox>

namespace tarnwick {

void TConvertMiscUIPackage::Bind(TWizardDlg& page) {
    m_errorsEdit = Required<QSpinBox>(page, "edtErrorsToAllow");
    m_logFileEdit = Required<TFileNameEdit>(page, "edtLogFile");
}

// The date, as eight digits of year, month and day, is appended straight to the folder path; no
// separator is added here.
QString TConvertMiscController::DefaultLogFile() {
    return GetAppDataFolder(QStringLiteral("Tarnwick")) +
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void TConvertMiscController::InitUI() {
    const auto& package =
        PackageAs<TConvertMiscUIPackage>(UIPackage(), QStringLiteral("TConvertMiscUIPackage"));
    m_errorsEdit = package.ErrorsEdit();
    m_logFileEdit = package.LogFileEdit();
    m_logFileEdit->setReadOnly(true);
    // Connected before the setText below, so the default name is checked as well.
    ConnectGuarded(m_logFileEdit, &QLineEdit::textChanged, m_logFileEdit,
                   [this] { CheckLogFile(); });
    m_logFileEdit->setText(DefaultLogFile());
    // When no options are set yet, the spin box keeps its own value.
    if (Options() != nullptr) {
        m_errorsEdit->setValue(
            OptionsAs<TConvertMiscOptions>(QStringLiteral("TConvertMiscOptions")).ErrorsToAllow());
    }
}

void TConvertMiscController::CheckLogFile() {
    const QString fileName = m_logFileEdit->text();
    // The empty-text return also ends the second call that clear() below triggers through
    // textChanged.
    if (fileName.isEmpty()) {
        return;
    }
    // Opened for appending: the check must never empty a log the user keeps.
    QFile file(fileName);
    // Opening creates the file when it does not exist; the QFile closes it when it goes out of
    // scope.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    QMessageBox::warning(m_logFileEdit->window(), m_logFileEdit->window()->windowTitle(),
                         QStringLiteral("Can not create log file \"") + fileName +
                             QStringLiteral("\": ") + file.errorString() +
                             QStringLiteral(", please select another file."));
    // Clearing fires textChanged again, and that call returns at the empty check.
    m_logFileEdit->clear();
}

void TConvertMiscController::SaveOptions() {
    auto& options = OptionsAs<TConvertMiscOptions>(QStringLiteral("TConvertMiscOptions"));
    options.SetErrorsToAllow(m_errorsEdit->value());
    options.SetLogFile(m_logFileEdit->text());
}

void TConvertMiscController::LoadOptions() {
    auto& options = OptionsAs<TConvertMiscOptions>(QStringLiteral("TConvertMiscOptions"));
    m_errorsEdit->setValue(options.ErrorsToAllow());
    m_logFileEdit->setText(options.LogFile());
}

} // namespace tarnwick
