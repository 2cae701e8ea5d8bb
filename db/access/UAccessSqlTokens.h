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

/// Reads a statement's tokens one after another, the parsers' cursor: it
/// stays on the closing End token once it gets there.
class TAccessTokenReader {
protected:
    const TAccessToken& Peek(int ahead = 0) const;
    const TAccessToken& Take();
    /// The token `ahead` of the next is that word, without regard to case.
    bool IsWord(const char* word, int ahead = 0) const;
    bool IsSymbol(const char* symbol, int ahead = 0) const;
    /// Takes the next token when it is that word (symbol).
    bool AcceptWord(const char* word);
    bool AcceptSymbol(const char* symbol);

    std::vector<TAccessToken> m_tokens; // ends with End
    std::size_t m_next = 0;
};

} // namespace tarnwick
