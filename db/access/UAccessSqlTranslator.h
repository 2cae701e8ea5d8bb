#pragma once

// Translates the Access SQL the program issues into SQLite SQL for the
// engine's in-memory connection. A tokenizer feeds a recursive-descent
// translator that writes SQLite text as it recognises each construct, so new
// constructs (joins, functions, #date# literals) are added as new rules.

#include <QString>

#include <vector>

namespace tarnwick {

struct TAccessToken {
    enum class TKind { Word, Name, String, Number, Symbol, Date, End };
    TKind kind = TKind::End;
    QString text;     // words as written; names and strings without quotes
    int position = 0; // 1-based character position in the statement
};

/// Splits Access SQL into tokens: words, [names] and `names`, 'strings' and
/// "strings", numbers, #dates#, symbols. TDbError on an unterminated token.
std::vector<TAccessToken> TokenizeAccessSql(const QString& sql);

class TAccessSqlTranslator {
public:
    /// The SQLite form of one Access SELECT statement. TDbError naming the
    /// construct and its position when something cannot be translated, and
    /// naming the statement when it would write.
    QString Translate(const QString& accessSql);

private:
    const TAccessToken& Peek(int ahead = 0) const;
    const TAccessToken& Take();
    bool IsWord(const char* word, int ahead = 0) const;
    bool IsSymbol(const char* symbol, int ahead = 0) const;
    bool AcceptWord(const char* word);
    bool AcceptSymbol(const char* symbol);
    void ExpectWord(const char* word);
    void ExpectSymbol(const char* symbol);
    [[noreturn]] void Unsupported(const TAccessToken& token, const QString& construct) const;

    QString Select();
    QString SelectItem();
    QString TableReference();
    QString OrderItem();
    QString Expression();
    QString AndExpression();
    QString NotExpression();
    QString Comparison();
    QString Additive();
    QString Multiplicative();
    QString Unary();
    QString Primary();
    QString FunctionCall(const TAccessToken& name);
    QString Name();
    bool AtName() const;
    bool AtAlias() const;

    std::vector<TAccessToken> m_tokens;
    std::size_t m_next = 0;
    QString m_sql;
};

} // namespace tarnwick
