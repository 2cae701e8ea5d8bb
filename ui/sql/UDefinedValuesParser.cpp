/*
 * Handles DEFINE lines and "&&NAME" substitution in SQL text. ParseDefines collects NAME=value
 * pairs from DEFINE lines into m_values, and ReplaceDefines puts those values in place of each
 * "&&NAME". The static helpers list macro names, replace one named macro, or drop DEFINE lines
 * from a text. SplitCommandLine splits on white space and control characters, and double quotes
 * group text that contains spaces.
 */
#include "ui/sql/UDefinedValuesParser.h"

#include <QRegularExpression>

namespace tarnwick {

namespace {

// "DEFINE" as the first word of a line, the rest of the line after it.
const QRegularExpression& DefineLine() {
    // The group is optional, so a bare "DEFINE" matches with an empty capture. "DEFINED x" does
    // not match, because DEFINE must be followed by white space or the end of the line.
    static const QRegularExpression expression(QStringLiteral("^\\s*DEFINE(?:\\s(.*))?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// "&&" and a name: letters, digits, underscores or "|".
const QRegularExpression& Macro() {
    // The class [\d|\w] also takes a literal "|", so "&&A|B" is the single name "A|B"; a single
    // "&" is never matched.
    static const QRegularExpression expression(QStringLiteral("&&([\\d|\\w]+)"));
    return expression;
}

bool IsSeparator(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

QStringList SplitCommandLine(const QString& line) {
    QStringList tokens;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && IsSeparator(line.at(i))) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        // A pair of quotes at the start of a token is skipped and yields no token.
        if (i + 1 < n && line.at(i) == QLatin1Char('"') && line.at(i + 1) == QLatin1Char('"')) {
            i += 2;
            continue;
        }
        QString token;
        bool quoted = false;
        // Quotes toggle a quoted span and are dropped, and separators inside that span are kept,
        // so `a" b"c` becomes the one token "a bc". An unclosed quote runs to the end of the line.
        while (i < n && (quoted || !IsSeparator(line.at(i)))) {
            if (line.at(i) == QLatin1Char('"')) {
                quoted = !quoted;
            } else {
                token += line.at(i);
            }
            ++i;
        }
        tokens.append(token);
    }
    return tokens;
}

void TDefinedValuesParser::ParseDefines(const QStringList& lines) {
    m_values.Clear();
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = DefineLine().match(line);
        if (!match.hasMatch()) {
            continue;
        }
        QString rest = match.captured(1).trimmed();
        // Only one trailing semicolon is removed.
        if (rest.endsWith(QLatin1Char(';'))) {
            rest.chop(1);
        }
        // "NAME = value" is one token like "NAME=value".
        while (rest.contains(QLatin1String(" =")) || rest.contains(QLatin1String("= "))) {
            rest.replace(QLatin1String(" ="), QLatin1String("="));
            rest.replace(QLatin1String("= "), QLatin1String("="));
        }
        for (const QString& token : SplitCommandLine(rest)) {
            const qsizetype equals = token.indexOf(QLatin1Char('='));
            // equals > 0 drops tokens without "=" and tokens that start with it, such as "=x"; a
            // repeated name calls SetValue again.
            if (equals > 0) {
                m_values.SetValue(token.left(equals), token.mid(equals + 1));
            }
        }
    }
}

QString TDefinedValuesParser::ReplaceDefines(const QString& text) const {
    // With nothing defined, the text is returned unchanged.
    if (m_values.IsEmpty()) {
        return text;
    }
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = Macro().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        const std::optional<QString> value = m_values.TryValue(match.captured(1));
        // An unknown name keeps its whole "&&NAME" text: with A=1, "x &&A &&B" becomes "x 1 &&B".
        result += value ? *value : match.captured();
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

QString TDefinedValuesParser::WithoutDefines(const QString& text) {
    QStringList kept;
    // Splits on "\n" only, so a "\r" at a line's end stays on the kept lines.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!DefineLine().match(line).hasMatch()) {
            kept.append(line);
        }
    }
    return kept.join(QLatin1Char('\n'));
}

QStringList TDefinedValuesParser::MacroNames(const QString& text) {
    QStringList names;
    QRegularExpressionMatchIterator matches = Macro().globalMatch(text);
    while (matches.hasNext()) {
        const QString name = matches.next().captured(1);
        // Names that differ only in case are listed once, in their first spelling: "&&a &&A" gives
        // ["a"].
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    }
    return names;
}

QString TDefinedValuesParser::ReplaceMacro(const QString& text, const QString& name,
                                           const QString& value) {
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = Macro().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Other macros are skipped without moving last, so their text is copied with the next
        // slice; the name compare ignores case.
        if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += value;
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace tarnwick
