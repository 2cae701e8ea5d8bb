#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tarnwick {

/// A statement text with named parameter markers (":p_name_0"), split once
/// into its fixed parts and its markers. Each row's text is built from the
/// parts, so a value put in place of one marker is never searched again for
/// markers: a value holding ":p_b_0", a quote or ";" stays the literal it was
/// made into. Markers are whole tokens (":p_a_0" is not found inside
/// ":p_a_0_001") and only count outside quoted texts, quoted names and
/// comments.
class TSqlTemplate {
public:
    TSqlTemplate() = default;
    /// Splits the text at the markers of these parameter names (compared
    /// exactly); the index of a name is its parameter index.
    TSqlTemplate(const QString& sql, const QStringList& paramNames);

    QString Sql() const { return m_sql; }

    /// Every marker back to its own text.
    void NewRow();
    /// The text that stands in place of every marker of the parameter in the
    /// current row.
    void SetValue(int paramIndex, const QString& text);
    /// The current row's statement.
    QString Text() const;

private:
    struct TPiece {
        QString text;
        int param = -1; // -1: fixed text
    };

    QString m_sql;
    QStringList m_markers; // by parameter index
    std::vector<TPiece> m_pieces;
    std::vector<QString> m_values; // by parameter index
    std::vector<bool> m_set;       // by parameter index; unset: the marker itself
};

/// The text with every whole ":name" marker of that parameter outside quotes
/// and comments replaced by the replacement. Literals already put into the
/// text are quoted, numbers or null, so they hold no marker to find.
QString ReplaceParamMarker(const QString& sql, const QString& paramName,
                           const QString& replacement);

} // namespace tarnwick
