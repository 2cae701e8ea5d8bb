#pragma once

#include <QMainWindow>

class QMdiArea;

namespace tarnwick {

/// The main window: a multiple-document window whose child windows (SQL
/// windows, browsers) live in its central area.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    QMdiArea* ChildArea() const { return m_childArea; }

private:
    QMdiArea* m_childArea; // owned by the window
};

} // namespace tarnwick
