#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tarnwick {

class TDBLogonOption;

/// What a batch file runs: the program with one session file and a log
/// file. Batch files are POSIX shell scripts here; nothing in a path they
/// name is ever run by the shell.
class TBatchOptions {
public:
    /// The extension of batch files (no dot) and the file-dialog filter.
    static constexpr const char* kDefaultExt = "sh";
    static constexpr const char* kFileFilter = "Batch files (*.sh)|*.sh";

    virtual ~TBatchOptions() = default;

    QString Switch() const { return m_switch; }
    QString SessionFile() const { return m_sessionFile; }
    void SetSessionFile(const QString& value) { m_sessionFile = value; }
    QString LogFile() const { return m_logFile; }
    void SetLogFile(const QString& value) { m_logFile = value; }
    QString BatchFile() const { return m_batchFile; }
    void SetBatchFile(const QString& value) { m_batchFile = value; }
    /// The program the batch file starts (absolute path).
    QString ProgramPath() const { return m_programPath; }
    void SetProgramPath(const QString& value) { m_programPath = value; }
    /// Why Validate said no.
    QString ErrorMessage() const { return m_errorMessage; }

    /// The log and batch names of a session file: its extension replaced by
    /// ".log" and by ".sh".
    void DeriveNamesFrom(const QString& sessionFile);
    /// False, with ErrorMessage saying why, when a name is empty.
    virtual bool Validate();
    /// Writes the batch file (replacing it), executable; TSetupError without
    /// a program path.
    virtual void Create();
    /// The script's command: the program, two blanks, Switch="session file"
    /// and logfile="log file", each path in single quotes for the shell.
    QString CommandLine(const QString& programPath) const;

protected:
    void SetErrorMessage(const QString& message) { m_errorMessage = message; }

private:
    QString m_switch = QStringLiteral("session");
    QString m_programPath;
    QString m_sessionFile;
    QString m_logFile;
    QString m_batchFile;
    QString m_errorMessage;
};

/// A batch file whose session file also receives both logons, so that the
/// run needs nothing but the two names.
class TLogonBatchOptions : public TBatchOptions {
public:
    /// The application's logon options of the two sides (not owned; either may be null).
    TLogonBatchOptions(TDBLogonOption* sourceLogon, TDBLogonOption* targetLogon)
        : m_sourceLogon(sourceLogon), m_targetLogon(targetLogon) {}

    /// The kind + " (Source DB)"; empty without a source logon.
    QString GetSourceKind() const;
    /// The kind + " (Target DB)"; empty without a target logon.
    QString GetTargetKind() const;
    /// The side's command-line text with the password shown as "******".
    QString GetSourceParams() const;
    QString GetTargetParams() const;

    /// Each logon's own check (source first), then the names.
    bool Validate() override;
    /// Writes the logons into the session file's "SourceDB" and "TargetDB"
    /// sections (passwords enciphered), then the batch file.
    void Create() override;

private:
    TDBLogonOption* m_sourceLogon; // not owned
    TDBLogonOption* m_targetLogon; // not owned
};

/// The dialog that names a batch file's three files and writes it; the
/// windows library supplies it.
class TBatchFileDialog {
public:
    virtual ~TBatchFileDialog() = default;
    /// Shows the dialog modally over the options, filled with their names.
    virtual void Execute(TBatchOptions& options) = 0;
};

using TBatchFileDialogFactory = std::function<std::unique_ptr<TBatchFileDialog>()>;
/// Installed by the window road; runs without a window have none.
void SetBatchFileDialogFactory(TBatchFileDialogFactory factory);

/// Shows the batch-file dialog, empty or for a saved session file.
class TBatchFileCreator {
public:
    TBatchFileCreator();
    virtual ~TBatchFileCreator() = default;
    TBatchFileCreator(const TBatchFileCreator&) = delete;
    TBatchFileCreator& operator=(const TBatchFileCreator&) = delete;

    /// The program the batch files start; this program unless set.
    QString ProgramPath() const { return m_programPath; }
    void SetProgramPath(const QString& path) { m_programPath = path; }

    /// The dialog with empty names (the main window's "Create Batch File").
    void ShowDialog();
    /// The dialog with the session file and the log and batch names derived from it.
    void ShowDialogFor(const QString& sessionFile);

protected:
    /// The options the dialog fills and writes.
    virtual std::unique_ptr<TBatchOptions> CreateOptions() const;

private:
    void Show(TBatchOptions& options);

    QString m_programPath;
};

/// Batch files whose session file also receives both logons.
class TLogonBatchFileCreator : public TBatchFileCreator {
public:
    /// The application's logon options of the two sides (not owned; either may be null).
    TLogonBatchFileCreator(TDBLogonOption* sourceLogon, TDBLogonOption* targetLogon)
        : m_sourceLogon(sourceLogon), m_targetLogon(targetLogon) {}

protected:
    std::unique_ptr<TBatchOptions> CreateOptions() const override;

private:
    TDBLogonOption* m_sourceLogon; // not owned
    TDBLogonOption* m_targetLogon; // not owned
};

/// A word for a POSIX shell: in single quotes, each single quote written as
/// '\'' so that no character of the text is ever interpreted.
QString ShellQuote(const QString& text);

} // namespace tarnwick
