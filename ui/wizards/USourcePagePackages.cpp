/*
 * Binds the source-side UI packages to the widgets of a wizard page, found by object name.
 * Required lookups are for widgets the page must have; Optional ones may leave the pointer null,
 * as for the "Show Data" button and the sample grid. Composite packages own their part packages
 * and bind by passing the same page on to each part. The widgets stay owned by the page, and the
 * packages only hold pointers to them.
 */
#include "ui/wizards/USourcePagePackages.h"

#include "ui/sql/UQsci.h"
#include "ui/wizards/UWizardDlg.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace tarnwick {

void TSourceSchemaUIPackage::Bind(TWizardDlg& page) {
    m_label = Required<QLabel>(page, "lblSourceSchema");
    m_schema = Required<QComboBox>(page, "cbbSourceSchema");
    m_showViews = Required<QCheckBox>(page, "chkShowViews");
}

void TSourceTableUIPackage::Bind(TWizardDlg& page) {
    m_label = Required<QLabel>(page, "lblSourceTable");
    m_table = Required<QComboBox>(page, "cbbSourceTable");
}

TTableSourceUIPackage::TTableSourceUIPackage()
    : m_schema(std::make_unique<TSourceSchemaUIPackage>()),
      m_table(std::make_unique<TSourceTableUIPackage>()) {}

TTableSourceUIPackage::~TTableSourceUIPackage() = default;

void TTableSourceUIPackage::Bind(TWizardDlg& page) {
    // Both parts bind against the same page, so the schema and table widgets must sit together on
    // it.
    m_schema->Bind(page);
    m_table->Bind(page);
}

void TSourceQueryUIPackage::Bind(TWizardDlg& page) {
    m_sql = Required<QsciScintilla>(page, "edtSql");
    m_getFields = Optional<QPushButton>(page, "btnGetFields");
}

TQuerySourceUIPackage::TQuerySourceUIPackage()
    : m_query(std::make_unique<TSourceQueryUIPackage>()) {}

TQuerySourceUIPackage::~TQuerySourceUIPackage() = default;

void TQuerySourceUIPackage::Bind(TWizardDlg& page) {
    m_query->Bind(page);
}

// The origin package is named by type plus "_Origin", matching the origin controller that
// TShowDataSourceController builds.
TShowDataSourceUIPackage::TShowDataSourceUIPackage(const TWizardClassArgs& args)
    : m_origin(args.factory.NewSourceTypePackage(args.type + QStringLiteral("_Origin"),
                                                 QStringLiteral("SourceUIPackage"))) {}

TShowDataSourceUIPackage::~TShowDataSourceUIPackage() = default;

void TShowDataSourceUIPackage::Bind(TWizardDlg& page) {
    m_origin->Bind(page);
    // The grid is optional, so DataGrid() can return null for a page without "grdData".
    m_grid = Optional<QTableWidget>(page, "grdData");
}

} // namespace tarnwick
