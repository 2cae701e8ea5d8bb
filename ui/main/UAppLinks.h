#pragma once

#include <QString>

namespace tarnwick {

// The maker's addresses are settings of the product key, empty until an
// installation sets them: nothing is built in, and an empty address means the
// service is not offered (the update check then finds no newer version).

/// "UpdateCheckAddress": the HTTPS address of the version check.
QString UpdateCheckAddress();
/// "HomepageAddress": the maker's web site (also its product and news pages).
QString HomepageAddress();
/// "SupportEmailAddress": the maker's support mail address.
QString SupportEmailAddress();

/// The "System Error" text shown when a child window cannot be created.
QString FormCreateErrorText();

} // namespace tarnwick
