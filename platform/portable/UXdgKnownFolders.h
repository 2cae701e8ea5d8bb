#pragma once

#include "platform/UKnownFolders.h"

namespace tarnwick {

/// The freedesktop.org folders: ~/.local/share, ~/Documents, ~/.config (or
/// what XDG_DATA_HOME, XDG_DOCUMENTS_DIR and XDG_CONFIG_HOME say).
class TXdgKnownFolders : public TKnownFolders {
public:
    QString ApplicationData() const override;
    QString Documents() const override;
    QString Configuration() const override;
};

} // namespace tarnwick
