/*
 * Forwards load, save and validate to every controller added, in the order they were added.
 * Validation stops at the first controller that fails, so later ones are not asked. With no
 * controllers, ValidateAll returns true.
 */
#include "ui/wizards/UConvertSessionFormMapper.h"

#include "ui/wizards/UDataConvertController.h"

namespace tarnwick {

void TConvertSessionFormMapper::LoadAll() {
    for (TDataConvertController* controller : std::as_const(m_controllers)) {
        controller->LoadSessionOptions();
    }
}

void TConvertSessionFormMapper::SaveAll() {
    for (TDataConvertController* controller : std::as_const(m_controllers)) {
        controller->SaveSessionOptions();
    }
}

bool TConvertSessionFormMapper::ValidateAll() {
    for (TDataConvertController* controller : std::as_const(m_controllers)) {
        if (!controller->ValidateAll()) {
            return false;
        }
    }
    return true;
}

} // namespace tarnwick
