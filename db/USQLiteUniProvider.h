#pragma once

#include "db/UUniProvider.h"

namespace tarnwick {

/// The "SQLite" provider: SQLite files through the engine's C interface.
///
/// Opening never creates a file unless the connection asks for it (option
/// "ForceCreateDatabase" true, or TUniConnection::CreateDatabase). A busy
/// time-out ("BusyTimeout" in milliseconds, 5000 by default) lets a write
/// wait for another process's lock instead of failing at once. A password or
/// encryption key is refused: no cipher is built in, and opening the file
/// without one would hand the user an unencrypted database they did not ask for.
class TSQLiteUniProvider : public TUniProvider {
public:
    QString ProviderName() const override { return QStringLiteral("SQLite"); }
    std::unique_ptr<TUniSession> Connect(const TUniConnection& connection) const override;
};

} // namespace tarnwick
