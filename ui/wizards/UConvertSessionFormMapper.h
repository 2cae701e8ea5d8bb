#pragma once

#include <QList>

namespace tarnwick {

class TDataConvertController;

/// Loads, saves and validates all controllers of a wizard at once, in the
/// order they were added.
class TConvertSessionFormMapper {
public:
    /// The controller is not owned.
    void Add(TDataConvertController* controller) { m_controllers.append(controller); }
    /// Each controller's LoadSessionOptions, in order.
    void LoadAll();
    /// Each controller's SaveSessionOptions, in order.
    void SaveAll();
    /// Each controller's ValidateAll, in order, stopping at the first false.
    bool ValidateAll();

private:
    QList<TDataConvertController*> m_controllers; // not owned
};

} // namespace tarnwick
