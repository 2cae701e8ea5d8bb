/*
 * Keeps an Error-threshold memory appender and a report callback in function-local statics. Attach
 * replaces any earlier memory and registers the new one with the global log. ReportIfException
 * passes the callback a message whenever the memory holds text, then empties it. Detach
 * unregisters and frees the memory.
 */
#include "core/UExceptionStat.h"

#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"

namespace tarnwick {

namespace {
constexpr std::int32_t kErrorMemoryMaxSize = 1024;

std::unique_ptr<TMemoryLogAppender>& ErrorMemoryHolder() {
    static std::unique_ptr<TMemoryLogAppender> holder;
    return holder;
}

std::function<void(const QString&)>& ReportWindow() {
    static std::function<void(const QString&)> show;
    return show;
}
} // namespace

void TExceptionStat::Attach() {
    // Detaching first means a repeated Attach leaves only the new appender registered.
    Detach();
    auto& holder = ErrorMemoryHolder();
    holder = std::make_unique<TMemoryLogAppender>();
    holder->SetErrorThreshold();
    holder->SetMaxSize(kErrorMemoryMaxSize);
    TLog::Global().AddAppender(holder.get());
}

void TExceptionStat::Detach() {
    auto& holder = ErrorMemoryHolder();
    if (holder) {
        // The appender is removed from the log before reset, so the log holds no pointer to a
        // freed appender.
        TLog::Global().RemoveAppender(holder.get());
        holder.reset();
    }
}

TMemoryLogAppender* TExceptionStat::ErrorMemory() {
    return ErrorMemoryHolder().get();
}

bool TExceptionStat::HasException() {
    return ErrorMemoryHolder() && !ErrorMemoryHolder()->GetText().isEmpty();
}

void TExceptionStat::ClearException() {
    if (ErrorMemoryHolder()) {
        ErrorMemoryHolder()->Clear();
    }
}

void TExceptionStat::ReportIfException(const QString& message) {
    if (HasException()) {
        ShowReport(message);
        ClearException();
    }
}

void TExceptionStat::SetReportWindow(std::function<void(const QString& message)> show) {
    ReportWindow() = std::move(show);
}

void TExceptionStat::ShowReport(const QString& message) {
    // With no window set, the report is dropped, and ReportIfException still clears the memory.
    if (ReportWindow()) {
        ReportWindow()(message);
    }
}

} // namespace tarnwick
