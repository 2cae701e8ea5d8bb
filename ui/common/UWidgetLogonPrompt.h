#pragma once

#include "db/UDBLogon.h"

namespace tarnwick {

/// What logging on asks of the user at the window: message boxes over the
/// active window, and OK/Cancel questions (an SSH server's unknown key).
class TWidgetLogonPrompt : public TLogonPrompt {
public:
    void ShowMessage(const QString& message) override;
    bool Confirm(const QString& question) override;
};

} // namespace tarnwick
