#include "core/UMemoryLogAppender.h"

#include "core/UClock.h"
#include "core/ULogUtil.h"

namespace tarnwick {

namespace {
constexpr std::int32_t kAppendsBetweenSizeTests = 1000;
const QString kCutMark = QStringLiteral("......");
} // namespace

void TMemoryLogAppender::Append(const QString& text) {
    m_lines.append(LogTimeStamp(CurrentDateTime()) + QLatin1Char('\t') + text);
    if (m_maxSize == 0) {
        return;
    }
    if (m_appendCount >= kAppendsBetweenSizeTests) {
        m_appendCount = 0;
        CutToSize();
    } else {
        ++m_appendCount;
    }
}

QString TMemoryLogAppender::GetText() const {
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void TMemoryLogAppender::CutToSize() {
    const QString text = GetText();
    if (text.size() <= m_maxSize) {
        return;
    }
    const QString kept = kCutMark + text.right(m_maxSize - kCutMark.size());
    // Re-split the way a string list takes text: CR LF, CR or LF end an entry,
    // and a line end at the very end adds no empty entry.
    m_lines.clear();
    qsizetype start = 0;
    while (start < kept.size()) {
        qsizetype end = start;
        while (end < kept.size() && kept.at(end) != QLatin1Char('\r') &&
               kept.at(end) != QLatin1Char('\n')) {
            ++end;
        }
        m_lines.append(kept.mid(start, end - start));
        if (end < kept.size() && kept.at(end) == QLatin1Char('\r') && end + 1 < kept.size() &&
            kept.at(end + 1) == QLatin1Char('\n')) {
            ++end;
        }
        start = end + 1;
    }
}

} // namespace tarnwick
