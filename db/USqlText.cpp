/*
 * Scans SQL text one character at a time, always asking SkipQuotedOrComment first, so quoted
 * texts, quoted names and comments are jumped over whole before any marker, "&" or ";" is looked
 * at. ForEachParamMarker builds on that scan to find ":name" markers, and ParamNamesOf collects
 * their names from it. ApplyMacros copies the text while replacing "&name", SplitStatements cuts a
 * script at ";" with help from sqlite3_complete and FirstKeyword, and ContainsWord looks for a
 * whole word. No function keeps state between calls.
 */
#include "db/USqlText.h"

#include <sqlite3.h>

namespace tarnwick {

// isLetterOrNumber accepts Unicode letters and digits, so ":a$1" names the parameter "a$1".
bool IsParamNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Needs i < text.size(), since text.at(i) is read. Returning i unchanged is how every caller tells
// "nothing to skip" apart from a skip.
qsizetype SkipQuotedOrComment(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    const QChar c = text.at(i);
    auto skipTo = [&](QChar close) {
        qsizetype j = i + 1;
        while (j < n) {
            // Example: in "'a''b' x" from 0, the quotes at 2 and 3 are passed together, "b" is
            // read, and the quote at 5 is followed by a space, so the result is 6.
            if (text.at(j) == close) {
                // A doubled quote stands for itself, except inside brackets.
                if (close != QLatin1Char(']') && j + 1 < n && text.at(j + 1) == close) {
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
        return skipTo(c);
    }
    if (c == QLatin1Char('[')) {
        return skipTo(QLatin1Char(']'));
    }
    // A line comment ends just past its newline, so the next line is scanned normally.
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

// Scanning resumes past each name, so the name's characters are never tested again as a new
// marker.
void ForEachParamMarker(const QString& sql,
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
        // Both colons are passed over, so in "x::int" the second colon cannot start a marker.
        if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && IsParamNameChar(sql.at(j))) {
            ++j;
        }
        // A ":" with no name characters after it gives no callback; start is at the ":" and end
        // past the name, so sql.mid(start, end - start) is the whole marker.
        if (j > i + 1) {
            onMarker(i, j, sql.mid(i + 1, j - i - 1));
        }
        i = j;
    }
}

QStringList ParamNamesOf(const QString& sql) {
    QStringList names;
    ForEachParamMarker(sql, [&](qsizetype, qsizetype, const QString& name) {
        // Names that differ only in case keep the first spelling: ":Id = :ID" gives ["Id"].
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    });
    return names;
}

QString ApplyMacros(const QString& sql, const TNameValueList& macros) {
    if (macros.IsEmpty()) {
        return sql;
    }
    QString result;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = SkipQuotedOrComment(sql, i);
        if (skipped != i) {
            result += sql.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        // An "&" with no name after it, or with an unknown name, is copied as one character, and
        // its name characters are copied as plain text after it.
        if (sql.at(i) == QLatin1Char('&')) {
            qsizetype j = i + 1;
            while (j < n && IsParamNameChar(sql.at(j))) {
                ++j;
            }
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!name.isEmpty() && macros.Contains(name)) {
                // The macro value is appended without being scanned again, so an "&name" inside a
                // value stays as written.
                result += macros.Value(name);
                i = j;
                continue;
            }
        }
        result += sql.at(i);
        ++i;
    }
    return result;
}

QStringList SplitStatements(const QString& script) {
    QStringList statements;
    const qsizetype n = script.size();
    qsizetype start = 0;
    qsizetype i = 0;
    auto addPiece = [&](qsizetype end) {
        const QString statement = script.mid(start, end - start).trimmed();
        // A piece that holds only comments is no statement.
        if (!statement.isEmpty() && !FirstKeyword(statement).isEmpty()) {
            statements.append(statement);
        }
    };
    while (i < n) {
        const qsizetype skipped = SkipQuotedOrComment(script, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (script.at(i) == QLatin1Char(';')) {
            // The engine's own completeness test keeps "create trigger ...
            // begin ...; ...; end;" together.
            const QByteArray piece = script.mid(start, i - start + 1).toUtf8();
            if (sqlite3_complete(piece.constData()) != 0) {
                addPiece(i);
                start = i + 1;
            }
        }
        ++i;
    }
    // Text after the last cut is kept even without a closing ";".
    addPiece(n);
    return statements;
}

// Words are runs of parameter-name characters, so ContainsWord("a_b", "a") is false. The name in
// ":name" counts as a word because ":" is not a name character.
bool ContainsWord(const QString& sql, const QString& word) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = SkipQuotedOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (!IsParamNameChar(sql.at(i))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && IsParamNameChar(sql.at(j))) {
            ++j;
        }
        if (sql.mid(i, j - i).compare(word, Qt::CaseInsensitive) == 0) {
            return true;
        }
        i = j;
    }
    return false;
}

// Only "-" and "/" are tried as comment starts, so a leading quote or digit ends the skip and
// gives an empty result.
QString FirstKeyword(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
            continue;
        }
        const bool comment = (c == QLatin1Char('-') || c == QLatin1Char('/'));
        const qsizetype skipped = comment ? SkipQuotedOrComment(sql, i) : i;
        if (skipped != i) {
            i = skipped;
            continue;
        }
        break;
    }
    qsizetype j = i;
    // The word stops at the first digit: "select1 x" gives "SELECT".
    while (j < n && (sql.at(j).isLetter() || sql.at(j) == QLatin1Char('_'))) {
        ++j;
    }
    return sql.mid(i, j - i).toUpper();
}

} // namespace tarnwick
