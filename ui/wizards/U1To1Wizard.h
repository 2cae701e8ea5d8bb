#pragma once

#include "ui/wizards/UConvertWizard.h"

namespace tarnwick {

/// The wizard of one table or one query into one table: source, target,
/// summary and convert pages.
class T1To1Wizard : public TConvertWizard {
public:
    T1To1Wizard(const TDBToDBSessionObjectFactory& sessions,
                std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent);

protected:
    void CreateSourcePages() override;
    QList<std::pair<QString, QString>> FillStepNames() const override;
    void BindPackages() override;
    void TargetNext() override;
};

} // namespace tarnwick
