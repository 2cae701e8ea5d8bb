#pragma once

#include "engine/UConvertSessionExecutor.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UProgressBatchOutputer.h"
#include "ui/wizards/UProgressConvertOutputer.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tarnwick {

/// The progress controls of the convert page.
class TOutputUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TOutputUIPackage"); }

    QProgressBar* Bar() const { return m_bar; }
    QLabel* MessageLabel() const { return m_message; }
    QLabel* NotifyLabel() const { return m_notify; }
    QLabel* PercentLabel() const { return m_percent; }
    QPlainTextEdit* OutputMemo() const { return m_memo; }

private:
    QProgressBar* m_bar = nullptr; // not owned, like the others
    QLabel* m_message = nullptr;
    QLabel* m_notify = nullptr;
    QLabel* m_percent = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

/// The second progress area of a many-item convert page: the items.
class TProgressBatchOutputUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TProgressBatchOutputUIPackage"); }

    QProgressBar* Bar() const { return m_bar; }
    QLabel* MessageLabel() const { return m_message; }
    QLabel* NotifyLabel() const { return m_notify; }
    QLabel* PercentLabel() const { return m_percent; }

private:
    QProgressBar* m_bar = nullptr; // not owned, like the others
    QLabel* m_message = nullptr;
    QLabel* m_notify = nullptr;
    QLabel* m_percent = nullptr;
};

/// The convert page's controls of a run: progress, output and "View".
class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TConvertExecuteUIPackage"); }

    const TOutputUIPackage& Output() const { return m_output; }
    QPushButton* ViewButton() const { return m_view; }

private:
    TOutputUIPackage m_output;
    QPushButton* m_view = nullptr; // not owned
};

/// ... and the progress over the items.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TNItemConvertExecuteUIPackage"); }
    const TProgressBatchOutputUIPackage& BatchOutput() const { return m_batch; }

private:
    TProgressBatchOutputUIPackage m_batch;
};

/// Runs the session from the convert page: checks both logons, points the
/// progress output at the page and runs the executor on the window's
/// thread, which keeps handling clicks (Stop) while rows are copied.
class TConvertSessionExecuteController : public TExecuteController {
public:
    TConvertSessionExecuteController();
    QString ClassName() const override {
        return QStringLiteral("TConvertSessionExecuteController");
    }
    void InitUI() override;
    void Run() override;
    void Stop() override;

    TConvertSessionExecutor& Executor() { return m_executor; }
    TProgressConvertOutputer& Outputer() { return m_outputer; }

private:
    TProgressConvertOutputer m_outputer;
    TConvertSessionExecutor m_executor;
};

/// The run of a many-item session: also the progress over its items.
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    /// The plural noun of the items' type ("tables" for a table set).
    explicit TNItemConvertSessionExecuteController(QString unitName);
    QString ClassName() const override {
        return QStringLiteral("TNItemConvertSessionExecuteController");
    }
    void InitUI() override;

private:
    QString m_unitName;
    TProgressBatchOutputer m_batchOutputer;
};

} // namespace tarnwick
