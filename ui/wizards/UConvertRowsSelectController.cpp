/*
 * Binds the row-choice controls and moves them between the page and TConvertRowsSelectOptions:
 * either all rows, or a count of rows after skipping some. The view shows the count and skip
 * controls only while the box's text is not "All", and reports every edit through Changed. InitUI
 * creates the view, and SaveOptions and LoadOptions reach it through RowsView, so InitUI must run
 * first. LoadOptions suspends the registered events while it sets the controls.
 */
#include "ui/wizards/UConvertRowsSelectController.h"

#include "options/UConvertRowsSelectOptions.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/wizards/UWizardDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace tarnwick {

void TConvertRowsSelectUIPackage::Bind(TWizardDlg& page) {
    m_rowsBox = Required<QComboBox>(page, "cbbConvertRows");
    m_rowsEdit = Required<QSpinBox>(page, "edtConvertRows");
    m_skipEdit = Required<QSpinBox>(page, "edtSkipRows");
    m_skipLabel = Required<QLabel>(page, "lblSkipRows");
}

// When "All" is not among the items, findText gives -1 and setCurrentIndex(-1) leaves the box with
// no selection.
TConvertRowsSelectView::TConvertRowsSelectView(const TConvertRowsSelectUIPackage& package)
    : m_package(package) {
    QComboBox& box = *package.RowsBox();
    box.setCurrentIndex(box.findText(QStringLiteral("All")));
    ShowPart(false);
    // Loading suspends the box and the count; the skip count always reports.
    RegisterEvent(box, QStringLiteral("OnChange"));
    RegisterEvent(*package.RowsEdit(), QStringLiteral("OnChange"));
    // Any text other than exactly "All" counts as a part.
    ConnectGuarded(&box, &QComboBox::currentTextChanged, &box, [this](const QString& text) {
        ShowPart(text != QLatin1String("All"));
        Changed();
    });
    ConnectGuarded(package.RowsEdit(), &QSpinBox::valueChanged, package.RowsEdit(),
                   [this] { Changed(); });
    ConnectGuarded(package.SkipEdit(), &QSpinBox::valueChanged, package.SkipEdit(),
                   [this] { Changed(); });
}

void TConvertRowsSelectView::ShowPart(bool part) {
    m_package.RowsEdit()->setVisible(part);
    m_package.SkipEdit()->setVisible(part);
    m_package.SkipLabel()->setVisible(part);
}

void TConvertRowsSelectController::InitUI() {
    const auto& package = PackageAs<TConvertRowsSelectUIPackage>(
        UIPackage(), QStringLiteral("TConvertRowsSelectUIPackage"));
    SetView(std::make_unique<TConvertRowsSelectView>(package));
}

// The static_cast relies on View() holding the TConvertRowsSelectView that InitUI set.
TConvertRowsSelectView& TConvertRowsSelectController::RowsView() const {
    return static_cast<TConvertRowsSelectView&>(*View());
}

void TConvertRowsSelectController::SaveOptions() {
    auto& options =
        OptionsAs<TConvertRowsSelectOptions>(QStringLiteral("TConvertRowsSelectOptions"));
    const TConvertRowsSelectUIPackage& package = RowsView().Package();
    const QString type = package.RowsBox()->currentText();
    options.SetLoadRowsType(type);
    // With "All", 0 is saved as the count whatever the spin box holds; the skip count is saved in
    // both cases.
    options.SetLoadRows(type != QLatin1String("All") ? package.RowsEdit()->value() : 0);
    options.SetSkipRows(package.SkipEdit()->value());
}

void TConvertRowsSelectController::LoadOptions() {
    auto& options =
        OptionsAs<TConvertRowsSelectOptions>(QStringLiteral("TConvertRowsSelectOptions"));
    TConvertRowsSelectView& view = RowsView();
    const TConvertRowsSelectUIPackage& package = view.Package();
    view.DisableEvents();
    // A stored type the box does not list leaves the box's selection as it was.
    const int at = package.RowsBox()->findText(options.LoadRowsType());
    if (at >= 0) {
        package.RowsBox()->setCurrentIndex(at);
    }
    // Visibility follows the stored type, compared case-insensitively with "part", not the box. A
    // stored type that is unknown therefore hides the controls.
    view.ShowPart(options.LoadRowsType().toLower() == QLatin1String("part"));
    package.RowsEdit()->setValue(options.LoadRows());
    package.SkipEdit()->setValue(options.SkipRows());
    view.EnableEvents();
}

} // namespace tarnwick
