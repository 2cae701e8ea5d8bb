#include "db/UUniSqlExecutor.h"

#include "core/ULog.h"
#include "db/UUniScript.h"

namespace tarnwick {

bool TUniSqlExecutor::Execute(const QString& text) {
    TLog::Global().Debug(text);
    TUniScript script(m_connection);
    script.SetSQL(text);
    // Without an error handler the script stops at the first failure and
    // raises it with its statement.
    script.Execute();
    return true;
}

} // namespace tarnwick
