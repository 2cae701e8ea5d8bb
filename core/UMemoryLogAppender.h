#pragma once

#include "core/ULogAppender.h"

#include <QStringList>

#include <cstdint>

namespace tarnwick {

/// Keeps time-stamped lines in memory. With a bound, the kept text is cut to
/// its last MaxSize characters, but only every 1001st append: joining the
/// whole text on every line would make logging quadratic.
class TMemoryLogAppender : public TLogAppender {
public:
    TMemoryLogAppender() = default;

    std::int32_t MaxSize() const { return m_maxSize; }
    /// 0 means no bound.
    void SetMaxSize(std::int32_t maxSize) { m_maxSize = maxSize; }

    const QStringList& Lines() const { return m_lines; }

    void Append(const QString& text) override;

    /// All kept lines, each followed by CR LF.
    QString GetText() const;

    /// Empties the lines; the append counter goes on.
    void Clear() { m_lines.clear(); }

private:
    void CutToSize();

    QStringList m_lines;
    std::int32_t m_appendCount = 0;
    std::int32_t m_maxSize = 0;
};

} // namespace tarnwick
