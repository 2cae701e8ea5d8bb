#include "ui/main/UMainForm.h"

#include <QMdiArea>

namespace tarnwick {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), m_childArea(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    m_childArea->setObjectName(QStringLiteral("mdiChildArea"));
    m_childArea->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(m_childArea);
    resize(1024, 700);
}

} // namespace tarnwick
