#pragma once

// The tokens of Access SQL (the Jet dialect): words, [names] and `names`,
// 'strings' and "strings", numbers, #dates#, symbols.

#include <QString>

#include <vector>

namespace tarnwick {

struct TAccessToken {
    enum class TKind { Word, Name, String, Number, Symbol, Date, End };
    TKind kind = TKind::End;
    QString text;     // words as written; names and strings without quotes
    int position = 0; // 1-based character position in the statement
};

/// Splits Access SQL into tokens, the last one End. TDbError on an
/// unterminated token or a character that starts none.
std::vector<TAccessToken> TokenizeAccessSql(const QString& sql);

/// A token as a message names it: [name], string 'text', #date#, "word".
QString DescribeAccessToken(const TAccessToken& token);

} // namespace tarnwick
