/*
 * Finds the column map's controls on a window by object name; Bind on a wizard page goes through
 * BindTo, so a page and a plain dialog bind alike.
 */
#include "ui/wizards/UFieldMapUIPackage.h"

#include "ui/wizards/UWizardDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

namespace tarnwick {

void TFieldMapUIPackage::Bind(TWizardDlg& page) {
    BindTo(page);
}

void TFieldMapUIPackage::BindTo(QWidget& window) {
    m_grid = Required<QTableWidget>(window, "grdFields");
    m_selectAll = Required<QPushButton>(window, "btnSelectAll");
    m_selectNone = Required<QPushButton>(window, "btnSelectNone");
    m_mapColumns = Optional<QCheckBox>(window, "cbMapColumns");
}

} // namespace tarnwick
