#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace tarnwick {

class TConvertSession;

/// The list of a wizard's steps on the left of every page: each step's
/// caption over its comment, the current one in bold.
class TWizardStepPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 137;

    explicit TWizardStepPanel(QWidget* parent = nullptr);

    /// One entry per step: caption and comment (the comment's lines as lines).
    void SetSteps(const QList<std::pair<QString, QString>>& steps);
    void SetCurrent(int index);
    int Current() const { return m_current; }
    int StepCount() const { return static_cast<int>(m_captions.size()); }
    QString CaptionAt(int index) const;

private:
    QVBoxLayout* m_layout;
    QList<QLabel*> m_captions;
    int m_current = -1;
};

/// A page of a conversion wizard: the step panel, a working area holding the
/// page's own controls, and the Back, Next and Cancel buttons. A page only
/// carries controls and raises its events; the wizard decides what they do.
class TWizardDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 624;
    static constexpr int kHeight = 442;

    explicit TWizardDlg(QWidget* parent = nullptr);

    TWizardStepPanel& StepPanel() { return *m_steps; }
    /// The page's own controls go here ("pnlWork").
    QWidget& WorkArea() { return *m_work; }
    QPushButton& BackButton() { return *m_back; }
    QPushButton& NextButton() { return *m_next; }
    QPushButton& CancelButton() { return *m_cancel; }
    /// The strip holding the buttons, for pages that add their own.
    QHBoxLayout& ButtonStrip() { return *m_buttons; }

    std::function<void()> OnBack;
    std::function<void()> OnNext;
    /// Raised when the page is closed by any means (Cancel, the close box).
    std::function<void()> OnPageClose;

    /// Raises OnPageClose; the window holding the page closes it.
    void ClosePage();

private:
    TWizardStepPanel* m_steps;
    QWidget* m_work;
    QHBoxLayout* m_buttons;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

/// A summary page: the session's description in "memSummary".
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSummaryDlg(QWidget* parent = nullptr);
    virtual void ShowSummary(TConvertSession& session);

protected:
    QPlainTextEdit& SummaryMemo() { return *m_summary; }

private:
    QPlainTextEdit* m_summary;
};

/// A convert page: runs the conversion and shows its output. Idle, it offers
/// Back, Close, Save Session and View; running, only Stop.
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TConvertDlg(QWidget* parent = nullptr);

    virtual void StartRun();
    virtual void EndRun();
    bool IsRunning() const { return m_running; }
    /// The "Output" memo.
    QPlainTextEdit& OutputMemo() { return *m_output; }
    QPushButton& StopButton() { return *m_stop; }
    QPushButton& CloseButton() { return *m_close; }
    QPushButton& SaveButton() { return *m_save; }
    QPushButton& ViewButton() { return *m_view; }

    std::function<void()> OnStop;
    std::function<void()> OnSave;
    /// Asked by "Close"; the answer starts true, the page closes when it stays so.
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void()> OnView;

protected:
    /// The progress area above the memo, for the descendants' controls.
    QVBoxLayout& ProgressArea() { return *m_progress; }

private:
    void Stop();
    void CloseClicked();

    QVBoxLayout* m_progress;
    QPlainTextEdit* m_output;
    QPushButton* m_stop;
    QPushButton* m_close;
    QPushButton* m_save;
    QPushButton* m_view;
    bool m_running = false;
};

/// The window a wizard's pages are shown in, one at a time. Its title is the
/// shown page's caption. It cannot be closed while a run is going on.
class TWizardWindow : public QDialog {
    Q_OBJECT
public:
    explicit TWizardWindow(QWidget* parent = nullptr);

    void AddPage(TWizardDlg& page);
    void ShowPage(TWizardDlg& page);
    TWizardDlg* CurrentPage() const;
    /// Refuses to close (with a message) while it answers true.
    std::function<bool()> IsBusy;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool RefuseWhileBusy();

    QStackedWidget* m_pages;
};

} // namespace tarnwick
