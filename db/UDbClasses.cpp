/*
 * Registers the eight database classes with the class registry: the helper, dictionary and logon
 * option of each of the two database kinds, plus the two providers. Each is registered under the
 * dotted name written beside it. Nothing is kept between calls.
 */
#include "db/UDbClasses.h"

#include "core/URttiUtil.h"
#include "db/UAccessDBDictionary.h"
#include "db/UAccessDBHelper.h"
#include "db/UAccessDBLogonOption.h"
#include "db/UAccessUniProvider.h"
#include "db/USQLiteUniProvider.h"
#include "db/USqliteDBDictionary.h"
#include "db/USqliteDBHelper.h"
#include "db/USqliteDBLogonOption.h"

namespace tarnwick {

void RegisterDbClasses() {
    TRttiUtil::Register<TAccessDBHelper>(QStringLiteral("UAccessDBHelper.TAccessDBHelper"));
    TRttiUtil::Register<TSqliteDBHelper>(QStringLiteral("USqliteDBHelper.TSqliteDBHelper"));
    TRttiUtil::Register<TAccessDBDictionary>(
        QStringLiteral("UAccessDBDictionary.TAccessDBDictionary"));
    TRttiUtil::Register<TSqliteDBDictionary>(
        QStringLiteral("USqliteDBDictionary.TSqliteDBDictionary"));
    TRttiUtil::Register<TAccessDBLogonOption>(
        QStringLiteral("UAccessDBLogonOption.TAccessDBLogonOption"));
    TRttiUtil::Register<TSqliteDBLogonOption>(
        QStringLiteral("USqliteDBLogonOption.TSqliteDBLogonOption"));
    // The two provider names have no leading U in their first part, unlike the other six names, so
    // they are written here exactly as given.
    TRttiUtil::Register<TAccessUniProvider>(QStringLiteral("AccessUniProvider.TAccessUniProvider"));
    TRttiUtil::Register<TSQLiteUniProvider>(QStringLiteral("SQLiteUniProvider.TSQLiteUniProvider"));
}

} // namespace tarnwick
