#pragma once

#include "app/UDBConvertApp.h"

namespace tarnwick {

/// The application level of database-to-database conversions: its sessions
/// are the table, query, similar-tables and all-tables kinds, and it runs a
/// main window.
class TDBToDB : public TDBConvertApp {
public:
    /// Shows the main window titled "Tarnwick" until it is closed.
    void RunGui() override;
    void CreateSessionFactory() override;
    bool IsDBToDB() const override { return true; }

protected:
    TDBToDB() = default;
};

} // namespace tarnwick
