#include "ui/common/ULogonFormClasses.h"

#include "core/URttiUtil.h"
#include "ui/common/UAccessLogonForm.h"
#include "ui/common/USqliteLogonForm.h"

namespace tarnwick {

void RegisterLogonFormClasses() {
    // The forms are created without an owner: the logon object owns its form.
    TRttiUtil::RegisterComponentCreator(
        QStringLiteral("UAccessLogonForm.TAccessLogonForm"),
        [](QObject* /*owner*/) { return std::make_unique<TAccessLogonForm>(nullptr); });
    TRttiUtil::RegisterComponentCreator(
        QStringLiteral("USqliteLogonForm.TSqliteLogonForm"),
        [](QObject* /*owner*/) { return std::make_unique<TSqliteLogonForm>(nullptr); });
}

} // namespace tarnwick
