#pragma once

#include "engine/UOutputer.h"

#include <cstdio>

namespace tarnwick {

/// The log outputer of a run started from a terminal: besides the log file,
/// one progress line per item on the terminal (the source, rows done of the
/// total, rows per second), rewritten in place as the rows go and ended
/// with the item. The caller decides that the stream is a terminal.
class TConsoleConvertOutputer : public TLogConvertOutputer {
public:
    /// The stream (not owned) the progress lines go to.
    explicit TConsoleConvertOutputer(std::FILE* stream) : m_stream(stream) {}

    void OnStart(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;

    /// The progress text of the status: source, "12,000 / 100,000 rows",
    /// the rows per second.
    static QString ProgressText(const TConvertStatus& status);

private:
    void Show(const TConvertStatus& status, bool final);

    std::FILE* m_stream; // not owned
};

} // namespace tarnwick
