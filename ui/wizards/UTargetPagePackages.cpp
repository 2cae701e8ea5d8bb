/*
 * Binds the destination packages to a wizard page by finding controls by their object names. The
 * combined table-destination package owns one schema package and one table package and binds both
 * against the same page, schema first. Every control is required except the table grid, which only
 * the pages of a set of tables carry, so its pointer stays null on other pages.
 */
#include "ui/wizards/UTargetPagePackages.h"

#include "ui/common/UFileNameEdit.h"
#include "ui/wizards/UWizardDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace tarnwick {

void TDestSchemaUIPackage::Bind(TWizardDlg& page) {
    m_label = Required<QLabel>(page, "lblDestSchema");
    m_schema = Required<QComboBox>(page, "cbbDestSchema");
    // Optional: a page without the grid leaves the pointer null, and the view's FillTableGrid then
    // does nothing.
    m_tables = Optional<QTableWidget>(page, "grdTableList");
}

void TDestTableUIPackage::Bind(TWizardDlg& page) {
    m_table = Required<QComboBox>(page, "cbbDestTable");
    m_newTable = Required<QPushButton>(page, "btnNewTable");
    m_refreshTables = Required<QPushButton>(page, "btnRefreshTables");
    m_loadType = Required<QComboBox>(page, "cbbLoadType");
    m_updateKeyLabel = Required<QLabel>(page, "lblUpdateKey");
    m_updateKey = Required<QComboBox>(page, "cbbUpdateKey");
    m_saveToSql = Required<QCheckBox>(page, "chkSaveToSql");
    m_sqlFile = Required<TFileNameEdit>(page, "edtSqlFile");
    m_encoding = Required<QComboBox>(page, "cbbEncoding");
}

TTableDestUIPackage::TTableDestUIPackage()
    : m_schema(std::make_unique<TDestSchemaUIPackage>()),
      m_table(std::make_unique<TDestTableUIPackage>()) {}

TTableDestUIPackage::~TTableDestUIPackage() = default;

void TTableDestUIPackage::Bind(TWizardDlg& page) {
    m_schema->Bind(page);
    m_table->Bind(page);
}

} // namespace tarnwick
