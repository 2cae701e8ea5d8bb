#pragma once

#include <QLineEdit>

namespace tarnwick {

/// A file-name edit: the name can be typed, or chosen in a file dialog from
/// the browse button at its end. The chosen file need not exist yet, so a
/// new database can be named here too.
class TFileNameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFileNameEdit(QWidget* parent);

    /// The dialog's filter ("Access files (*.mdb *.accdb)").
    void SetFilter(const QString& filter) { m_filter = filter; }
    /// Appended by the dialog to a name typed without an extension.
    void SetDefaultExt(const QString& extension) { m_defaultExt = extension; }
    QString DefaultExt() const { return m_defaultExt; }

    /// Shows the file dialog, starting at the current name; a chosen file
    /// replaces the text.
    void Browse();

private:
    QString m_filter;
    QString m_defaultExt;
};

/// A filter written as "description|patterns|description|patterns" (the
/// form session kinds and batch files keep) as a file dialog's name filter,
/// the descriptions joined by ";;". A filter without "|" is kept.
QString DialogNameFilter(const QString& filter);

} // namespace tarnwick
