#pragma once

#include "ui/main/UFormManager.h"

#include <memory>

class QMdiArea;
class QTabBar;
class QWidget;

namespace tarnwick {

class TMDIPager;

/// Child windows in the main window's area, one tab each (TMDIPager).
class TMDIFormManager : public TFormManager {
public:
    /// The window, area and tab bar are the main window's (not owned).
    TMDIFormManager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabBar);
    ~TMDIFormManager() override;

    void ActivatePage(int index) override;
    int PageCount() const override;
    bool CloseAll() override;

    TMDIPager& Pager() const { return *m_pager; }
    QWidget* MainWindow() const { return m_mainWindow; }

private:
    QWidget* m_mainWindow; // not owned
    std::unique_ptr<TMDIPager> m_pager;
};

} // namespace tarnwick
