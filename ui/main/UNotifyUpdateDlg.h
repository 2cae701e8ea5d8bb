#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;

namespace tarnwick {

class TUpdateCheck;

/// "Upgrade Notify": tells whether a newer version exists. In check mode
/// (Help, "Check Update") it always shows; in notice mode (at start) only
/// when there is a newer version. "Do not remind me again" switches the
/// notice off ("NotNotifyUpdate").
class TNotifyUpdateDlg : public QDialog {
    Q_OBJECT
public:
    enum class TMode { Check, Notice };

    TNotifyUpdateDlg(QWidget* owner, TMode mode, const QString& latestVersion);

    /// Whether the notice is due: off when "NotNotifyUpdate" reads true;
    /// otherwise on a first run (the value missing, then written "False") or
    /// when more than a day has passed since "CheckUpdateDate" (set to today
    /// when missing).
    static bool NoticeDue(const QDate& today);
    /// Stores today in "CheckUpdateDate" ("yyyyMMdd").
    static void StoreCheckDate(const QDate& today);

    QLabel* Line(int index) const;
    QCheckBox* NotRemindBox() const { return m_chkNotRemind; }

private:
    QLabel* m_lines[3];        // owned by the dialog
    QCheckBox* m_chkNotRemind; // owned by the dialog
};

/// Runs the update check and shows its dialog: once at start in notice mode,
/// and on request in check mode. The check's thread belongs to this object;
/// it ends with it, and its answer never reaches a window that is gone.
class TUpdateNotifier : public QObject {
    Q_OBJECT
public:
    /// The dialogs open over the owner (not owned).
    explicit TUpdateNotifier(QWidget* owner);
    ~TUpdateNotifier() override;

    /// The notice of the start: checks when due, shows only a newer version.
    void StartNotice();
    /// "Check Update": checks and always shows the answer.
    void CheckNow();

private:
    void Show(TNotifyUpdateDlg::TMode mode, const QString& latest);

    QWidget* m_owner; // not owned
    std::unique_ptr<TUpdateCheck> m_check;
};

} // namespace tarnwick
