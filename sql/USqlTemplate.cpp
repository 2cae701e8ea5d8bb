#include "sql/USqlTemplate.h"

#include "util/UError.h"

#include <algorithm>
#include <functional>

namespace tarnwick {

namespace {

/// Index just past the quoted text, quoted name or comment that starts at i,
/// or i when none starts there. An unclosed one runs to the end.
qsizetype SkipQuotedOrComment(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    const QChar c = text.at(i);
    auto skipTo = [&](QChar close, bool doubledEscapes) {
        qsizetype j = i + 1;
        while (j < n) {
            if (text.at(j) == close) {
                if (doubledEscapes && j + 1 < n && text.at(j + 1) == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
        return skipTo(c, true);
    }
    if (c == QLatin1Char('[')) {
        return skipTo(QLatin1Char(']'), false);
    }
    if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

/// Walks the markers of the text: for each ":name" outside quotes and
/// comments, calls onMarker(start, end, name); the text between is left to
/// the caller through the positions.
void ForEachMarker(const QString& sql,
                   const std::function<void(qsizetype, qsizetype, const QString&)>& onMarker) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = SkipQuotedOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (sql.at(i) != QLatin1Char(':')) {
            ++i;
            continue;
        }
        if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            i += 2; // "::" is a cast, not a marker
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && IsParamNameChar(sql.at(j))) {
            ++j;
        }
        if (j > i + 1) {
            onMarker(i, j, sql.mid(i + 1, j - i - 1));
        }
        i = j;
    }
}

} // namespace

bool IsParamNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

TSqlTemplate::TSqlTemplate(const QString& sql, const QStringList& paramNames)
    : m_sql(sql), m_values(static_cast<size_t>(paramNames.size())),
      m_set(static_cast<size_t>(paramNames.size()), false) {
    for (const QString& name : paramNames) {
        m_markers.append(QLatin1Char(':') + name);
    }
    qsizetype fixedStart = 0;
    ForEachMarker(sql, [&](qsizetype start, qsizetype end, const QString& name) {
        const int param = static_cast<int>(paramNames.indexOf(name));
        if (param < 0) {
            return;
        }
        if (start > fixedStart) {
            m_pieces.push_back({sql.mid(fixedStart, start - fixedStart), -1});
        }
        m_pieces.push_back({QString(), param});
        fixedStart = end;
    });
    if (fixedStart < sql.size()) {
        m_pieces.push_back({sql.mid(fixedStart), -1});
    }
}

void TSqlTemplate::NewRow() {
    std::fill(m_set.begin(), m_set.end(), false);
}

void TSqlTemplate::SetValue(int paramIndex, const QString& text) {
    if (paramIndex < 0 || paramIndex >= static_cast<int>(m_values.size())) {
        throw TError(QStringLiteral("TSqlTemplate.SetValue, no parameter ") +
                     QString::number(paramIndex));
    }
    m_values[static_cast<size_t>(paramIndex)] = text;
    m_set[static_cast<size_t>(paramIndex)] = true;
}

QString TSqlTemplate::Text() const {
    QString text;
    text.reserve(m_sql.size() * 2);
    for (const TPiece& piece : m_pieces) {
        if (piece.param < 0) {
            text += piece.text;
            continue;
        }
        const auto param = static_cast<size_t>(piece.param);
        text += m_set[param] ? m_values[param] : m_markers.at(piece.param);
    }
    return text;
}

QString ReplaceParamMarker(const QString& sql, const QString& paramName,
                           const QString& replacement) {
    QString result;
    qsizetype fixedStart = 0;
    ForEachMarker(sql, [&](qsizetype start, qsizetype end, const QString& name) {
        if (name != paramName) {
            return;
        }
        result += QStringView(sql).mid(fixedStart, start - fixedStart);
        result += replacement;
        fixedStart = end;
    });
    if (fixedStart == 0) {
        return sql;
    }
    result += QStringView(sql).mid(fixedStart);
    return result;
}

} // namespace tarnwick
