/*
 * Binds the convert page's progress controls into packages by the names the page gives them, and
 * runs a session through a TConvertSessionExecutor that reports into those controls. InitUI has to
 * come after the UI package is set, because it hands the bound bar, labels and memo to the
 * outputer. The many-item controller adds a second outputer for the progress over the items. Run
 * checks both logons before it touches the session; the title that Stop sets is put back by Run
 * once the executor returns.
 */
#include "ui/wizards/UConvertExecuteController.h"

#include "app/factory/UDBObjectFactory.h"
#include "db/UDBLogon.h"
#include "engine/UConvertSession.h"
#include "options/UConvertMiscOptions.h"
#include "options/UDataConvertModel.h"
#include "options/USessionModels.h"
#include "ui/wizards/UWizardDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace tarnwick {

// Each control is looked up on the page by the name given, so these strings must match the page's
// controls.
void TOutputUIPackage::Bind(TWizardDlg& page) {
    m_bar = Required<QProgressBar>(page, "pbConvert");
    m_message = Required<QLabel>(page, "lblMessage");
    m_notify = Required<QLabel>(page, "lblNotify");
    m_percent = Required<QLabel>(page, "lblPercent");
    m_memo = Required<QPlainTextEdit>(page, "memOutput");
}

// The items' area binds its own bar and labels but no memo.
void TProgressBatchOutputUIPackage::Bind(TWizardDlg& page) {
    m_bar = Required<QProgressBar>(page, "pbBatch");
    m_message = Required<QLabel>(page, "lblBatchMessage");
    m_notify = Required<QLabel>(page, "lblBatchNotify");
    m_percent = Required<QLabel>(page, "lblBatchPercent");
}

void TConvertExecuteUIPackage::Bind(TWizardDlg& page) {
    m_output.Bind(page);
    m_view = Required<QPushButton>(page, "btnView");
}

// The base binding comes first, so the single-run controls are set before the items' ones.
void TNItemConvertExecuteUIPackage::Bind(TWizardDlg& page) {
    TConvertExecuteUIPackage::Bind(page);
    m_batch.Bind(page);
}

// m_outputer is declared before m_executor, so it already exists when its address is handed over,
// and it outlives the executor.
TConvertSessionExecuteController::TConvertSessionExecuteController() {
    m_executor.SetOutputer(&m_outputer);
    m_executor.SetSaveRecentCopy(true);
}

// The package must be a TConvertExecuteUIPackage or one derived from it.
void TConvertSessionExecuteController::InitUI() {
    const TOutputUIPackage& output =
        PackageAs<TConvertExecuteUIPackage>(UIPackage(), QStringLiteral("TConvertExecuteUIPackage"))
            .Output();
    m_outputer.SetControls(output.Bar(), output.MessageLabel(), output.OutputMemo(),
                           output.PercentLabel(), output.NotifyLabel());
}

// If either logon fails to connect, Run returns before the output is cleared or the log file is
// changed.
void TConvertSessionExecuteController::Run() {
    if (!SourceDBFactory().GetLogon().EnsureConnected() ||
        !TargetDBFactory().GetLogon().EnsureConnected()) {
        return;
    }
    // Session() is dereferenced here, so SetSession must have been called first.
    TConvertSession& session = *Session();
    m_outputer.SetLogFile(session.Models().Misc().LogFile());
    m_outputer.Clear();
    m_outputer.OutputLine(QStringLiteral("Converting..."));
    m_executor.SetSession(&session);
    // A stop shows in the application's title until the run has wound down.
    const QString title = QGuiApplication::applicationDisplayName();
    // The destructor runs whenever Run leaves, including when Execute throws. It restores the
    // title captured before the run.
    struct TRestoreTitle {
        QString title;
        ~TRestoreTitle() { QGuiApplication::setApplicationDisplayName(title); }
    } restore{title};
    m_executor.Execute();
}

void TConvertSessionExecuteController::Stop() {
    m_executor.Stop();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TarnwickConvert Stop"));
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController(QString unitName)
    : m_unitName(std::move(unitName)) {
    Executor().SetBatchOutputer(&m_batchOutputer);
}

// The base InitUI binds the main output first. The package must then be the many-item one, and the
// unit name is handed to the items' outputer.
void TNItemConvertSessionExecuteController::InitUI() {
    TConvertSessionExecuteController::InitUI();
    const TProgressBatchOutputUIPackage& batch =
        PackageAs<TNItemConvertExecuteUIPackage>(UIPackage(),
                                                 QStringLiteral("TNItemConvertExecuteUIPackage"))
            .BatchOutput();
    m_batchOutputer.SetControls(batch.Bar(), batch.MessageLabel(), batch.PercentLabel(),
                                batch.NotifyLabel(), m_unitName);
}

} // namespace tarnwick
