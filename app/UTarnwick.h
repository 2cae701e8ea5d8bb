#pragma once

#include "app/UDBToDB.h"

namespace tarnwick {

/// The Tarnwick application: Access databases into SQLite.
class TTarnwick : public TDBToDB {
public:
    /// The current application, built on first request. Null when building
    /// it failed: the failure has been reported and the program ends.
    static TApp* Instance();

private:
    TTarnwick() = default;
};

} // namespace tarnwick
