#pragma once

namespace tarnwick {

/// Registers the logon forms as the database kinds' "LogonForm" components
/// ("UAccessLogonForm.TAccessLogonForm", "USqliteLogonForm.TSqliteLogonForm").
void RegisterLogonFormClasses();

} // namespace tarnwick
