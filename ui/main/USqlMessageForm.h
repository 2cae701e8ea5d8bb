#pragma once

#include <QDialog>

class QLabel;
class QsciScintilla;

namespace tarnwick {

/// "Sql Message": a message above the SQL it is about, shown with SQL
/// highlighting and read-only. The create-table dialog shows the statements
/// it ran in it.
class TSqlMessageForm : public QDialog {
    Q_OBJECT
public:
    /// Centred on the top-level window of the owner.
    explicit TSqlMessageForm(QWidget* owner);

    /// Sets the message, in black or, when asked, in red, and the SQL.
    void SetContent(const QString& message, const QString& sql, bool red);
    /// SetContent, then shows the window modally.
    void ShowMessage(const QString& message, const QString& sql, bool red);

    QString Message() const;
    QString Sql() const;

private:
    QLabel* m_txtMessage;
    QsciScintilla* m_edtSql;
};

/// An SQL editor with SQL highlighting, read-only when asked; the owner
/// owns it.
QsciScintilla* NewSqlView(QWidget* owner, const QString& objectName);

/// The text as the editor shows it: CR LF line ends made plain line breaks.
QString PlainLines(QString text);

} // namespace tarnwick
