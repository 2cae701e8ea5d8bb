/*
 * Builds and writes the shell script that reruns the program on a saved session. TBatchOptions
 * holds the three file names and turns them into one quoted command line, and TLogonBatchOptions
 * first stores both logons in the session file. TBatchFileCreator makes its options through the
 * virtual CreateOptions, stamps its program path on them and hands them to a dialog from one
 * process-wide factory. A run with no installed factory cannot show the dialog and gets
 * TSetupError.
 */
#include "options/UBatchFileCreator.h"

#include "core/UError.h"
#include "db/UDBLogonOption.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tarnwick {

namespace {
// Swaps the last extension of the file name for the given one and leaves the folder untouched:
// "/data/run.v2.ini" gives stem "run.v2" and "/data/run.v2.log". A name without a dot, or whose
// only dot is its first character (dot > 0 fails), keeps its whole name, so ".profile" becomes
// ".profile.log".
QString WithExtension(const QString& fileName, const QString& extension) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    // The folder is cut from the raw text, so its separators stay exactly as given.
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + stem + extension;
}
} // namespace

QString ShellQuote(const QString& text) {
    QString quoted = text;
    // Each quote closes the quoted run, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void TBatchOptions::DeriveNamesFrom(const QString& sessionFile) {
    m_sessionFile = sessionFile;
    m_logFile = WithExtension(sessionFile, QStringLiteral(".log"));
    m_batchFile = WithExtension(sessionFile, QStringLiteral(".") + QLatin1String(kDefaultExt));
}

bool TBatchOptions::Validate() {
    if (m_sessionFile.isEmpty()) {
        m_errorMessage = QStringLiteral("Please enter sessoin file name.");
        return false;
    }
    if (m_logFile.isEmpty()) {
        m_errorMessage = QStringLiteral("Please enter log file name.");
        return false;
    }
    if (m_batchFile.isEmpty()) {
        m_errorMessage = QStringLiteral("Please enter batch file name.");
        return false;
    }
    return true;
}

// For program /opt/tw/tw, session a.ini and log a.log this gives '/opt/tw/tw'  session='a.ini'
// logfile='a.log'.
QString TBatchOptions::CommandLine(const QString& programPath) const {
    return ShellQuote(programPath) + QStringLiteral("  ") + m_switch + QLatin1Char('=') +
           ShellQuote(m_sessionFile) + QStringLiteral(" logfile=") + ShellQuote(m_logFile);
}

void TBatchOptions::Create() {
    // Checked before the file is opened, so a missing program path leaves any existing batch file
    // as it was.
    if (m_programPath.isEmpty()) {
        throw TSetupError(QStringLiteral("TBatchOptions.Create, the program path is not set"));
    }
    QFile file(m_batchFile);
    // Truncate replaces an existing script instead of appending to it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw TIoError(QStringLiteral("Cannot create file \"") + m_batchFile +
                       QStringLiteral("\": ") + file.errorString());
    }
    // The shebang lets the file run on its own; the command is one line.
    const QString text =
        QStringLiteral("#!/bin/sh\n") + CommandLine(m_programPath) + QLatin1Char('\n');
    if (file.write(text.toUtf8()) < 0) {
        throw TIoError(QStringLiteral("Cannot write file \"") + m_batchFile +
                       QStringLiteral("\": ") + file.errorString());
    }
    file.close();
    // Set after close: the owner may read, write and execute, and group and others may read and
    // execute, so the script runs directly.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QString TLogonBatchOptions::GetSourceKind() const {
    return m_sourceLogon == nullptr ? QString()
                                    : m_sourceLogon->GetKindName() + QStringLiteral(" (Source DB)");
}

QString TLogonBatchOptions::GetTargetKind() const {
    return m_targetLogon == nullptr ? QString()
                                    : m_targetLogon->GetKindName() + QStringLiteral(" (Target DB)");
}

QString TLogonBatchOptions::GetSourceParams() const {
    return m_sourceLogon == nullptr ? QString() : m_sourceLogon->GetMaskedParamsText();
}

QString TLogonBatchOptions::GetTargetParams() const {
    return m_targetLogon == nullptr ? QString() : m_targetLogon->GetMaskedParamsText();
}

bool TLogonBatchOptions::Validate() {
    // The source is checked first and a null side is skipped; the first failing logon's message
    // becomes this object's error.
    for (TDBLogonOption* logon : {m_sourceLogon, m_targetLogon}) {
        if (logon != nullptr && !logon->Validate()) {
            SetErrorMessage(logon->ErrorMessage());
            return false;
        }
    }
    // The name checks run only once both logons pass.
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::Create() {
    // Both logons go into the session file before the batch file is written, each under its own
    // section name.
    if (m_sourceLogon != nullptr) {
        m_sourceLogon->SaveToIni(SessionFile(), QStringLiteral("SourceDB"));
    }
    if (m_targetLogon != nullptr) {
        m_targetLogon->SaveToIni(SessionFile(), QStringLiteral("TargetDB"));
    }
    TBatchOptions::Create();
}

namespace {
// A function-local static, built empty on first use; Show tests for that empty std::function.
TBatchFileDialogFactory& DialogFactory() {
    static TBatchFileDialogFactory factory;
    return factory;
}
} // namespace

void SetBatchFileDialogFactory(TBatchFileDialogFactory factory) {
    // Replaces any earlier factory; every later Show uses the new one.
    DialogFactory() = std::move(factory);
}

namespace {

/// The running program's file. The command-line road has no application
/// object to ask (Qt would only warn on the terminal): the kernel tells.
QString RunningProgramPath() {
    // With an application object Qt gives the path; otherwise the /proc/self/exe link is resolved,
    // which gives an empty string where that link does not exist, and Create then refuses to
    // write.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationFilePath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

// The path is fixed at construction; SetProgramPath overrides it for later dialogs.
TBatchFileCreator::TBatchFileCreator() : m_programPath(RunningProgramPath()) {}

std::unique_ptr<TBatchOptions> TBatchFileCreator::CreateOptions() const {
    return std::make_unique<TBatchOptions>();
}

void TBatchFileCreator::ShowDialog() {
    // The options live only until the dialog returns, so anything the dialog writes must already
    // be on disk by then.
    const std::unique_ptr<TBatchOptions> options = CreateOptions();
    Show(*options);
}

void TBatchFileCreator::ShowDialogFor(const QString& sessionFile) {
    const std::unique_ptr<TBatchOptions> options = CreateOptions();
    // Names are derived before the dialog opens, so it shows up filled with the session, log and
    // batch names.
    options->DeriveNamesFrom(sessionFile);
    Show(*options);
}

void TBatchFileCreator::Show(TBatchOptions& options) {
    if (!DialogFactory()) {
        throw TSetupError(
            QStringLiteral("In TBatchFileCreator.ShowDialog, there is no window to show"));
    }
    // Overwrites any path the options held with the creator's.
    options.SetProgramPath(m_programPath);
    // The factory makes a new dialog for each call, and that dialog is destroyed after Execute
    // returns.
    DialogFactory()()->Execute(options);
}

std::unique_ptr<TBatchOptions> TLogonBatchFileCreator::CreateOptions() const {
    // Same dialog flow, but with options that also save both logons.
    return std::make_unique<TLogonBatchOptions>(m_sourceLogon, m_targetLogon);
}

} // namespace tarnwick
