/*
 * Splits a statement once into fixed text and parameter slots, or replaces one parameter's markers
 * in a single pass. Both paths rely on ForEachParamMarker to report each marker with its span and
 * name. Only listed names (template) or the requested name (ReplaceParamMarker) are cut out; other
 * markers stay in the fixed text. A template row is NewRow, then SetValue for each parameter, then
 * Text.
 */
#include "sql/USqlTemplate.h"

#include "db/USqlText.h"

#include "core/UError.h"

#include <algorithm>
#include <functional>

namespace tarnwick {

// Pieces keep the statement's order. A slot's index is the name's first position in paramNames, so
// a duplicated name only ever uses its first index.
TSqlTemplate::TSqlTemplate(const QString& sql, const QStringList& paramNames)
    : m_sql(sql), m_values(static_cast<size_t>(paramNames.size())),
      m_set(static_cast<size_t>(paramNames.size()), false) {
    for (const QString& name : paramNames) {
        m_markers.append(QLatin1Char(':') + name);
    }
    qsizetype fixedStart = 0;
    ForEachParamMarker(sql, [&](qsizetype start, qsizetype end, const QString& name) {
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
    // Only a size hint; longer literals simply make the string grow.
    text.reserve(m_sql.size() * 2);
    for (const TPiece& piece : m_pieces) {
        if (piece.param < 0) {
            text += piece.text;
            continue;
        }
        const auto param = static_cast<size_t>(piece.param);
        // An unset slot writes ":" plus its name back, so Text before any SetValue reproduces the
        // original markers.
        text += m_set[param] ? m_values[param] : m_markers.at(piece.param);
    }
    return text;
}

QString ReplaceParamMarker(const QString& sql, const QString& paramName,
                           const QString& replacement) {
    QString result;
    qsizetype fixedStart = 0;
    ForEachParamMarker(sql, [&](qsizetype start, qsizetype end, const QString& name) {
        if (name != paramName) {
            return;
        }
        result += QStringView(sql).mid(fixedStart, start - fixedStart);
        result += replacement;
        fixedStart = end;
    });
    // When nothing matched, the input is returned unchanged rather than an empty result.
    if (fixedStart == 0) {
        return sql;
    }
    result += QStringView(sql).mid(fixedStart);
    return result;
}

} // namespace tarnwick
