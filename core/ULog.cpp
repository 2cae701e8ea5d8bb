/*
 * Keeps one process-wide registry of loggers, created on first request and shared by pointer, so
 * references handed out stay valid.
 */
#include "core/ULog.h"

#include <QHash>

#include <memory>

namespace tarnwick {

namespace {
QHash<QString, std::shared_ptr<TLogger>>& Loggers() {
    static QHash<QString, std::shared_ptr<TLogger>> loggers;
    return loggers;
}
} // namespace

TLogger& TLog::GetLogger(const QString& name) {
    auto& loggers = Loggers();
    // Lower-casing the key makes "Global" and "GLOBAL" one logger.
    const QString key = name.toLower();
    auto found = loggers.find(key);
    if (found == loggers.end()) {
        found = loggers.insert(key, std::make_shared<TLogger>());
    }
    return *found.value();
}

TLogger& TLog::Global() {
    return GetLogger(QStringLiteral("Global"));
}

} // namespace tarnwick
