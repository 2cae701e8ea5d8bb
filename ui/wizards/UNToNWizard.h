#pragma once

#include "ui/wizards/UConvertWizard.h"

namespace tarnwick {

/// The wizard of many tables into tables of their own: source set, target
/// set, item map, summary and convert pages.
class TNToNWizard : public TConvertWizard {
public:
    TNToNWizard(const TDBToDBSessionObjectFactory& sessions,
                std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent);

    TWizardDlg& ItemMapPage() const { return *m_itemMapPage; }

protected:
    void CreateSourcePages() override;
    /// The item map page.
    void CreateExtraPages() override;
    QList<std::pair<QString, QString>> FillStepNames() const override;
    void BindPackages() override;
    /// "View" shows the last item's table: "View Last".
    void PreparePackage() override;
    void TargetNext() override;

private:
    void ItemMapNext();

    TWizardDlg* m_itemMapPage = nullptr;
};

} // namespace tarnwick
