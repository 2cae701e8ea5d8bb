/*
 * Owns one debug memory appender in a function-local static. Install creates it, bounds its size
 * and registers it with the global log; before that the accessors give empty text, do nothing or
 * return null.
 */
#include "core/UDebugHelper.h"

#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"

#include <memory>

namespace tarnwick {

namespace {
constexpr std::int32_t kDebugLogMaxSize = 0x80000;

std::unique_ptr<TMemoryLogAppender>& DebugLogHolder() {
    static std::unique_ptr<TMemoryLogAppender> holder;
    return holder;
}
} // namespace

void TDebugHelper::Install() {
    auto& holder = DebugLogHolder();
    // A second Install returns here, so the appender is never registered twice.
    if (holder) {
        return;
    }
    holder = std::make_unique<TMemoryLogAppender>();
    holder->SetMaxSize(kDebugLogMaxSize);
    TLog::Global().AddAppender(holder.get());
}

QString TDebugHelper::GetLogText() {
    return DebugLogHolder() ? DebugLogHolder()->GetText() : QString();
}

void TDebugHelper::ClearLog() {
    if (DebugLogHolder()) {
        DebugLogHolder()->Clear();
    }
}

TMemoryLogAppender* TDebugHelper::DebugLog() {
    return DebugLogHolder().get();
}

} // namespace tarnwick
