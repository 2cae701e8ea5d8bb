/*
 * Implements the form manager interface by handing each call to a TMDIPager it creates and owns,
 * built on the main window's child area and tab bar.
 */
#include "ui/main/UMDIFormManager.h"

#include "ui/main/UMDIPager.h"

namespace tarnwick {

TMDIFormManager::TMDIFormManager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabBar)
    : m_mainWindow(mainWindow), m_pager(std::make_unique<TMDIPager>(mainWindow, area, tabBar)) {}

TMDIFormManager::~TMDIFormManager() = default;

void TMDIFormManager::ActivatePage(int index) {
    m_pager->ActivatePage(index);
}

int TMDIFormManager::PageCount() const {
    return m_pager->PageCount();
}

bool TMDIFormManager::CloseAll() {
    return m_pager->CloseAll();
}

} // namespace tarnwick
