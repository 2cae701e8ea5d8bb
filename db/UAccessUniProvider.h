#pragma once

#include "db/UUniProvider.h"

namespace tarnwick {

/// The "Access" provider: Access files through the Access engine. A
/// statement is translated to the engine's SQL and prepared on its
/// connection of virtual tables. The file is read-only unless the option
/// "ReadOnly" is "False": then INSERT, UPDATE and DELETE of its user tables
/// run through the engine, and CREATE and DROP of tables and indexes through
/// the file writer; every other statement that would write is refused with a
/// message naming it. The catalog comes from the file's own table
/// definitions. Options: "Jet3CodePage" (text of Access 97 files,
/// windows-1252 by default), "ReadOnly".
class TAccessUniProvider : public TUniProvider {
public:
    QString ProviderName() const override { return QStringLiteral("Access"); }
    std::unique_ptr<TUniSession> Connect(const TUniConnection& connection) const override;
};

} // namespace tarnwick
