#include "db/access/UAccessSqlTokens.h"

#include <algorithm>

#include "core/UError.h"
#include "db/access/UAccessSqlLexicon.h"

#include <QStringList>

namespace tarnwick {

using accesssql::QuoteString;

namespace {

using TKind = TAccessToken::TKind;

[[noreturn]] void TokenError(const QString& sql, const QString& what, int position) {
    throw TDbError(QStringLiteral("Cannot translate the Access statement: %1 at position %2")
                       .arg(what)
                       .arg(position),
                   sql);
}

} // namespace

QString DescribeAccessToken(const TAccessToken& token) {
    switch (token.kind) {
    case TKind::End:
        return QStringLiteral("end of statement");
    case TKind::Name:
        return QLatin1Char('[') + token.text + QLatin1Char(']');
    case TKind::String:
        return QStringLiteral("string ") + QuoteString(token.text);
    case TKind::Date:
        return QLatin1Char('#') + token.text + QLatin1Char('#');
    default:
        return QLatin1Char('"') + token.text + QLatin1Char('"');
    }
}

std::vector<TAccessToken> TokenizeAccessSql(const QString& sql) {
    std::vector<TAccessToken> tokens;
    const int length = int(sql.size());
    int i = 0;
    // Reads up to `close`; a doubled closing character stands for itself.
    auto quoted = [&](QChar close, bool doubling, const QString& what) {
        const int start = i;
        QString text;
        ++i;
        for (;;) {
            if (i >= length)
                TokenError(sql, QStringLiteral("unterminated ") + what, start + 1);
            if (sql[i] == close) {
                if (doubling && i + 1 < length && sql[i + 1] == close) {
                    text += close;
                    i += 2;
                    continue;
                }
                ++i;
                return text;
            }
            text += sql[i++];
        }
    };
    while (i < length) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        TAccessToken token;
        token.position = i + 1;
        if (c == QLatin1Char('[')) {
            token.kind = TKind::Name;
            token.text = quoted(QLatin1Char(']'), false, QStringLiteral("[name]"));
        } else if (c == QLatin1Char('`')) {
            token.kind = TKind::Name;
            token.text = quoted(QLatin1Char('`'), true, QStringLiteral("`name`"));
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            token.kind = TKind::String;
            token.text = quoted(c, true, QStringLiteral("string"));
        } else if (c == QLatin1Char('#')) {
            token.kind = TKind::Date;
            token.text = quoted(QLatin1Char('#'), false, QStringLiteral("#date#"));
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && i + 1 < length && sql[i + 1].isDigit())) {
            token.kind = TKind::Number;
            const int start = i;
            while (i < length && (sql[i].isDigit() || sql[i] == QLatin1Char('.')))
                ++i;
            if (i < length && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < length && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')))
                    ++j;
                if (j < length && sql[j].isDigit()) {
                    i = j;
                    while (i < length && sql[i].isDigit())
                        ++i;
                }
            }
            token.text = sql.mid(start, i - start);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            token.kind = TKind::Word;
            const int start = i;
            while (i < length && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
                ++i;
            token.text = sql.mid(start, i - start);
        } else {
            token.kind = TKind::Symbol;
            static const QStringList kTwoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                                 QStringLiteral(">=")};
            const QString two = sql.mid(i, 2);
            if (kTwoChar.contains(two)) {
                token.text = two;
                i += 2;
            } else if (QStringLiteral("=<>+-*/\\&(),.;!?^").contains(c)) {
                token.text = c;
                ++i;
            } else {
                TokenError(sql, QStringLiteral("unexpected character \"") + c + QLatin1Char('"'),
                           i + 1);
            }
        }
        tokens.push_back(token);
    }
    TAccessToken end;
    end.position = length + 1;
    tokens.push_back(end);
    return tokens;
}

const TAccessToken& TAccessTokenReader::Peek(int ahead) const {
    const std::size_t index = std::min(m_next + std::size_t(ahead), m_tokens.size() - 1);
    return m_tokens[index];
}

const TAccessToken& TAccessTokenReader::Take() {
    const TAccessToken& token = Peek();
    if (m_next < m_tokens.size() - 1) {
        ++m_next;
    }
    return token;
}

bool TAccessTokenReader::IsWord(const char* word, int ahead) const {
    const TAccessToken& token = Peek(ahead);
    return token.kind == TAccessToken::TKind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool TAccessTokenReader::IsSymbol(const char* symbol, int ahead) const {
    const TAccessToken& token = Peek(ahead);
    return token.kind == TAccessToken::TKind::Symbol && token.text == QLatin1String(symbol);
}

bool TAccessTokenReader::AcceptWord(const char* word) {
    if (!IsWord(word)) {
        return false;
    }
    Take();
    return true;
}

bool TAccessTokenReader::AcceptSymbol(const char* symbol) {
    if (!IsSymbol(symbol)) {
        return false;
    }
    Take();
    return true;
}

} // namespace tarnwick
