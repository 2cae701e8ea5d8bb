#pragma once

#include "app/UApp.h"

namespace tarnwick {

/// The application level of data programs: rows are reported in steps.
class TDataApp : public TApp {
public:
    /// Sets the progress step cap of the global store to 1000 rows.
    void InitSettings() override;

protected:
    TDataApp() = default;
};

} // namespace tarnwick
