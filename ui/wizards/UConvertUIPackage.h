#pragma once

#include "ui/wizards/UUIPackage.h"

#include <memory>

namespace tarnwick {

class TWizardObjectFactory;

/// The packages of a whole wizard: one part per concern, each created for
/// the convert type by the factory and bound to its own page by the wizard.
class TConvertUIPackage : public TUIPackage {
public:
    /// Creates, in order: source area, destination area, item map, field map,
    /// preview, row selection, execute, miscellaneous.
    explicit TConvertUIPackage(const TWizardObjectFactory& factory);
    ~TConvertUIPackage() override;

    /// Binds every part to the same page.
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TConvertUIPackage"); }

    TPartUIPackage& SourceArea() const { return *m_sourceArea; }
    TPartUIPackage& DestArea() const { return *m_destArea; }
    TPartUIPackage& ItemMap() const { return *m_itemMap; }
    TPartUIPackage& FieldMap() const { return *m_fieldMap; }
    TPartUIPackage& Preview() const { return *m_preview; }
    TPartUIPackage& RowsSelect() const { return *m_rowsSelect; }
    TPartUIPackage& Execute() const { return *m_execute; }
    TPartUIPackage& Misc() const { return *m_misc; }

private:
    std::unique_ptr<TPartUIPackage> m_sourceArea;
    std::unique_ptr<TPartUIPackage> m_destArea;
    std::unique_ptr<TPartUIPackage> m_itemMap;
    std::unique_ptr<TPartUIPackage> m_fieldMap;
    std::unique_ptr<TPartUIPackage> m_preview;
    std::unique_ptr<TPartUIPackage> m_rowsSelect;
    std::unique_ptr<TPartUIPackage> m_execute;
    std::unique_ptr<TPartUIPackage> m_misc;
};

/// The wizard package of many-to-many conversions.
class TBatchConvertUIPackage : public TConvertUIPackage {
public:
    using TConvertUIPackage::TConvertUIPackage;
    QString ClassName() const override { return QStringLiteral("TBatchConvertUIPackage"); }
};

} // namespace tarnwick
