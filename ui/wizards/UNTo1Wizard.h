#pragma once

#include "ui/wizards/U1To1Wizard.h"

namespace tarnwick {

/// The wizard of several similar tables into one table: the source-set page
/// in place of the source page; the destination receives every source.
class TNTo1Wizard : public T1To1Wizard {
public:
    using T1To1Wizard::T1To1Wizard;

protected:
    void CreateSourcePages() override;
    QList<std::pair<QString, QString>> FillStepNames() const override;
    void PrepareSession() override;
};

} // namespace tarnwick
