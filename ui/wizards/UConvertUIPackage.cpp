/*
 * Owns the eight part packages of a wizard, each created by the factory, and binds all of them to
 * one page in a fixed order.
 */
#include "ui/wizards/UConvertUIPackage.h"

#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

TConvertUIPackage::TConvertUIPackage(const TWizardObjectFactory& factory)
    : m_sourceArea(factory.NewSourceAreaUIPackage()), m_destArea(factory.NewDestAreaUIPackage()),
      m_itemMap(factory.NewItemMapUIPackage()), m_fieldMap(factory.NewFieldMapUIPackage()),
      m_preview(factory.NewPreviewUIPackage()), m_rowsSelect(factory.NewRowsSelectUIPackage()),
      m_execute(factory.NewExecuteUIPackage()), m_misc(factory.NewMiscUIPackage()) {}

TConvertUIPackage::~TConvertUIPackage() = default;

void TConvertUIPackage::Bind(TWizardDlg& page) {
    // The list follows creation order, source area first and miscellaneous last, so parts bind in
    // the order the factory made them.
    for (TPartUIPackage* part :
         {m_sourceArea.get(), m_destArea.get(), m_itemMap.get(), m_fieldMap.get(), m_preview.get(),
          m_rowsSelect.get(), m_execute.get(), m_misc.get()}) {
        part->Bind(page);
    }
}

} // namespace tarnwick
