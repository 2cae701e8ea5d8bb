#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QAction;
class QCheckBox;
class QToolButton;

namespace tarnwick {

/// The launch window, "Start a task - Tarnwick": the four wizards, the four
/// kinds of saved session (each with its recent files), and "Do not show on
/// start". Every link runs the main window's action and closes the window; a
/// link whose action is disabled is disabled with it.
class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    /// The four wizard actions and the four session actions of the main
    /// window, in the order "Table", "Query", "All Tables", "Similar Tables".
    TStartTaskDlg(QWidget* owner, const QList<QAction*>& wizardActions,
                  const QList<QAction*>& sessionActions);

    /// The registry sub-keys of the recent sessions of the four kinds.
    static QStringList RecentSessionKeys();

    QCheckBox* NotShowBox() const { return m_chkNotShow; }

    /// Opens a recent session file of a kind (0 "Table" ... 3 "Similar Tables").
    std::function<void(int kind, const QString& fileName)> OnOpenRecent;

private:
    QToolButton* AddLink(QWidget* group, const QString& name, const QString& caption,
                         QAction* action);

    QCheckBox* m_chkNotShow; // owned by the dialog
};

} // namespace tarnwick
