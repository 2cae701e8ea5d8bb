#include "db/access/UAccessSqlTranslator.h"

#include "util/UError.h"

#include <QSet>

namespace tarnwick {

namespace {

using TKind = TAccessToken::TKind;

// Words that end an expression or a list, so they are never taken as a bare
// name or an alias.
const QSet<QString>& ReservedWords() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),    QStringLiteral("FROM"),     QStringLiteral("WHERE"),
        QStringLiteral("ORDER"),     QStringLiteral("GROUP"),    QStringLiteral("BY"),
        QStringLiteral("HAVING"),    QStringLiteral("AND"),      QStringLiteral("OR"),
        QStringLiteral("NOT"),       QStringLiteral("AS"),       QStringLiteral("ON"),
        QStringLiteral("JOIN"),      QStringLiteral("INNER"),    QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("UNION"),    QStringLiteral("IS"),
        QStringLiteral("NULL"),      QStringLiteral("LIKE"),     QStringLiteral("IN"),
        QStringLiteral("BETWEEN"),   QStringLiteral("ASC"),      QStringLiteral("DESC"),
        QStringLiteral("TOP"),       QStringLiteral("DISTINCT"), QStringLiteral("ALL"),
        QStringLiteral("INTO"),      QStringLiteral("MOD"),      QStringLiteral("TRUE"),
        QStringLiteral("FALSE"),     QStringLiteral("PERCENT"),  QStringLiteral("TRANSFORM"),
        QStringLiteral("PIVOT"),     QStringLiteral("WITH"),     QStringLiteral("OUTER"),
        QStringLiteral("PARAMETERS")};
    return words;
}

// Statements that would change the database; they are refused by name.
const QSet<QString>& WritingVerbs() {
    static const QSet<QString> verbs = {
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
        QStringLiteral("CREATE"), QStringLiteral("DROP"),    QStringLiteral("ALTER"),
        QStringLiteral("ATTACH"), QStringLiteral("DETACH"),  QStringLiteral("REPLACE"),
        QStringLiteral("VACUUM"), QStringLiteral("REINDEX"), QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"), QStringLiteral("PRAGMA"),  QStringLiteral("ANALYZE")};
    return verbs;
}

// Aggregates that mean the same in both dialects.
const QSet<QString>& PlainFunctions() {
    static const QSet<QString> names = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                        QStringLiteral("MIN"), QStringLiteral("MAX"),
                                        QStringLiteral("AVG")};
    return names;
}

QString QuoteName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString QuoteString(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString Describe(const TAccessToken& token) {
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

[[noreturn]] void TokenError(const QString& sql, const QString& what, int position) {
    throw TDbError(QStringLiteral("Cannot translate the Access statement: %1 at position %2")
                       .arg(what)
                       .arg(position),
                   sql);
}

} // namespace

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
            } else if (QStringLiteral("=<>+-*/\\&(),.;!?").contains(c)) {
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

QString TAccessSqlTranslator::Translate(const QString& accessSql) {
    m_sql = accessSql;
    m_tokens = TokenizeAccessSql(accessSql);
    m_next = 0;
    const TAccessToken& first = Peek();
    if (first.kind == TKind::Word && WritingVerbs().contains(first.text.toUpper())) {
        throw TDbError(QStringLiteral("The Access database is opened read-only: ") +
                           first.text.toUpper() + QStringLiteral(" statements are not allowed"),
                       accessSql);
    }
    if (!IsWord("SELECT")) {
        Unsupported(first, QStringLiteral("a statement that is not a SELECT"));
    }
    QString result = Select();
    AcceptSymbol(";");
    if (Peek().kind != TKind::End) {
        Unsupported(Peek(), Describe(Peek()));
    }
    return result;
}

const TAccessToken& TAccessSqlTranslator::Peek(int ahead) const {
    const std::size_t index = std::min(m_next + std::size_t(ahead), m_tokens.size() - 1);
    return m_tokens[index];
}

const TAccessToken& TAccessSqlTranslator::Take() {
    const TAccessToken& token = Peek();
    if (m_next < m_tokens.size() - 1)
        ++m_next;
    return token;
}

bool TAccessSqlTranslator::IsWord(const char* word, int ahead) const {
    const TAccessToken& token = Peek(ahead);
    return token.kind == TKind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool TAccessSqlTranslator::IsSymbol(const char* symbol, int ahead) const {
    const TAccessToken& token = Peek(ahead);
    return token.kind == TKind::Symbol && token.text == QLatin1String(symbol);
}

bool TAccessSqlTranslator::AcceptWord(const char* word) {
    if (!IsWord(word))
        return false;
    Take();
    return true;
}

bool TAccessSqlTranslator::AcceptSymbol(const char* symbol) {
    if (!IsSymbol(symbol))
        return false;
    Take();
    return true;
}

void TAccessSqlTranslator::ExpectWord(const char* word) {
    if (!AcceptWord(word)) {
        Unsupported(Peek(), Describe(Peek()) + QStringLiteral(" where ") + QLatin1String(word) +
                                QStringLiteral(" was expected"));
    }
}

void TAccessSqlTranslator::ExpectSymbol(const char* symbol) {
    if (!AcceptSymbol(symbol)) {
        Unsupported(Peek(), Describe(Peek()) + QStringLiteral(" where \"") + QLatin1String(symbol) +
                                QStringLiteral("\" was expected"));
    }
}

void TAccessSqlTranslator::Unsupported(const TAccessToken& token, const QString& construct) const {
    throw TDbError(
        QStringLiteral("Cannot translate the Access statement: %1 at position %2 is not supported")
            .arg(construct)
            .arg(token.position),
        m_sql);
}

QString TAccessSqlTranslator::Select() {
    ExpectWord("SELECT");
    QString out = QStringLiteral("SELECT ");
    if (AcceptWord("DISTINCT")) {
        out += QStringLiteral("DISTINCT ");
    } else if (IsWord("DISTINCTROW")) {
        Unsupported(Peek(), QStringLiteral("DISTINCTROW"));
    } else {
        AcceptWord("ALL");
    }
    QString limit;
    if (IsWord("TOP")) {
        Take();
        const TAccessToken& count = Take();
        if (count.kind != TKind::Number || count.text.contains(QLatin1Char('.'))) {
            Unsupported(count, QStringLiteral("TOP followed by ") + Describe(count));
        }
        if (IsWord("PERCENT")) {
            Unsupported(Peek(), QStringLiteral("TOP ... PERCENT"));
        }
        limit = QStringLiteral(" LIMIT ") + count.text;
    }
    QStringList items{SelectItem()};
    while (AcceptSymbol(","))
        items << SelectItem();
    out += items.join(QStringLiteral(", "));
    if (IsWord("INTO")) {
        Unsupported(Peek(), QStringLiteral("SELECT ... INTO"));
    }
    if (AcceptWord("FROM")) {
        QStringList tables{TableReference()};
        while (AcceptSymbol(","))
            tables << TableReference();
        out += QStringLiteral(" FROM ") + tables.join(QStringLiteral(", "));
    }
    if (AcceptWord("WHERE")) {
        out += QStringLiteral(" WHERE ") + Expression();
    }
    if (IsWord("GROUP") && IsWord("BY", 1)) {
        Take();
        Take();
        QStringList groups{Expression()};
        while (AcceptSymbol(","))
            groups << Expression();
        out += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        if (AcceptWord("HAVING")) {
            out += QStringLiteral(" HAVING ") + Expression();
        }
    }
    if (IsWord("ORDER") && IsWord("BY", 1)) {
        Take();
        Take();
        QStringList orders{OrderItem()};
        while (AcceptSymbol(","))
            orders << OrderItem();
        out += QStringLiteral(" ORDER BY ") + orders.join(QStringLiteral(", "));
    }
    const TAccessToken& next = Peek();
    if (next.kind == TKind::Word &&
        (IsWord("JOIN") || IsWord("INNER") || IsWord("LEFT") || IsWord("RIGHT") ||
         IsWord("UNION") || IsWord("HAVING") || IsWord("GROUP") || IsWord("ORDER"))) {
        Unsupported(next, next.text.toUpper());
    }
    return out + limit;
}

QString TAccessSqlTranslator::SelectItem() {
    if (AcceptSymbol("*")) {
        return QStringLiteral("*");
    }
    if (AtName() && IsSymbol(".", 1) && IsSymbol("*", 2)) {
        const QString table = Name();
        Take();
        Take();
        return table + QStringLiteral(".*");
    }
    QString item = Expression();
    if (AcceptWord("AS")) {
        item += QStringLiteral(" AS ") + Name();
    } else if (AtAlias()) {
        item += QStringLiteral(" AS ") + Name();
    }
    return item;
}

QString TAccessSqlTranslator::TableReference() {
    QString out;
    if (IsSymbol("(")) {
        Take();
        if (!IsWord("SELECT")) {
            Unsupported(Peek(), QStringLiteral("a parenthesised join"));
        }
        out = QLatin1Char('(') + Select() + QLatin1Char(')');
        ExpectSymbol(")");
    } else {
        out = Name();
    }
    if (AcceptWord("AS") || AtAlias()) {
        out += QStringLiteral(" AS ") + Name();
    }
    return out;
}

QString TAccessSqlTranslator::OrderItem() {
    QString item = Expression();
    if (AcceptWord("DESC")) {
        item += QStringLiteral(" DESC");
    } else if (AcceptWord("ASC")) {
        item += QStringLiteral(" ASC");
    }
    return item;
}

QString TAccessSqlTranslator::Expression() {
    QString out = AndExpression();
    while (AcceptWord("OR"))
        out += QStringLiteral(" OR ") + AndExpression();
    return out;
}

QString TAccessSqlTranslator::AndExpression() {
    QString out = NotExpression();
    while (AcceptWord("AND"))
        out += QStringLiteral(" AND ") + NotExpression();
    return out;
}

QString TAccessSqlTranslator::NotExpression() {
    if (AcceptWord("NOT"))
        return QStringLiteral("NOT ") + NotExpression();
    return Comparison();
}

QString TAccessSqlTranslator::Comparison() {
    QString left = Additive();
    static const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* op : kOperators) {
        if (AcceptSymbol(op)) {
            return left + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + Additive();
        }
    }
    if (AcceptWord("IS")) {
        const bool negated = AcceptWord("NOT");
        ExpectWord("NULL");
        return left + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    }
    const bool negated =
        IsWord("NOT") && (IsWord("LIKE", 1) || IsWord("IN", 1) || IsWord("BETWEEN", 1));
    if (negated)
        Take();
    const QString notText = negated ? QStringLiteral(" NOT") : QString();
    if (IsWord("LIKE")) {
        Take();
        const TAccessToken& pattern = Peek();
        if (pattern.kind != TKind::String) {
            Unsupported(pattern, QStringLiteral("LIKE with a pattern that is not a string"));
        }
        Take();
        // Access wildcards: * any run, ? one character; [..] classes are not mapped yet.
        if (pattern.text.contains(QLatin1Char('[')) || pattern.text.contains(QLatin1Char('%')) ||
            pattern.text.contains(QLatin1Char('_')) || pattern.text.contains(QLatin1Char('#'))) {
            Unsupported(pattern, QStringLiteral("LIKE pattern ") + QuoteString(pattern.text));
        }
        QString mapped = pattern.text;
        mapped.replace(QLatin1Char('*'), QLatin1Char('%'))
            .replace(QLatin1Char('?'), QLatin1Char('_'));
        return left + notText + QStringLiteral(" LIKE ") + QuoteString(mapped);
    }
    if (IsWord("IN")) {
        Take();
        ExpectSymbol("(");
        QString list;
        if (IsWord("SELECT")) {
            list = Select();
        } else {
            QStringList values{Expression()};
            while (AcceptSymbol(","))
                values << Expression();
            list = values.join(QStringLiteral(", "));
        }
        ExpectSymbol(")");
        return left + notText + QStringLiteral(" IN (") + list + QLatin1Char(')');
    }
    if (IsWord("BETWEEN")) {
        Take();
        const QString low = Additive();
        ExpectWord("AND");
        return left + notText + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") +
               Additive();
    }
    if (negated) {
        Unsupported(Peek(), QStringLiteral("NOT here"));
    }
    return left;
}

QString TAccessSqlTranslator::Additive() {
    QString out = Multiplicative();
    for (;;) {
        if (AcceptSymbol("+")) {
            out += QStringLiteral(" + ") + Multiplicative();
        } else if (AcceptSymbol("-")) {
            out += QStringLiteral(" - ") + Multiplicative();
        } else if (AcceptSymbol("&")) {
            // Access joins text with &, NULL counting as empty text.
            out = QStringLiteral("(COALESCE(") + out + QStringLiteral(", '') || COALESCE(") +
                  Multiplicative() + QStringLiteral(", ''))");
        } else {
            return out;
        }
    }
}

QString TAccessSqlTranslator::Multiplicative() {
    QString out = Unary();
    for (;;) {
        if (AcceptSymbol("*")) {
            out += QStringLiteral(" * ") + Unary();
        } else if (IsSymbol("/") || IsSymbol("\\") || IsWord("MOD")) {
            // Access divides in floating point, \ and MOD round their operands
            // first: both need the function layer of a later step.
            Unsupported(Peek(), QStringLiteral("operator ") + Peek().text);
        } else {
            return out;
        }
    }
}

QString TAccessSqlTranslator::Unary() {
    if (AcceptSymbol("-"))
        return QStringLiteral("-") + Unary();
    if (AcceptSymbol("+"))
        return Unary();
    return Primary();
}

QString TAccessSqlTranslator::Primary() {
    const TAccessToken& token = Peek();
    switch (token.kind) {
    case TKind::Number:
        Take();
        return token.text;
    case TKind::String:
        Take();
        return QuoteString(token.text);
    case TKind::Date:
        Unsupported(token, QStringLiteral("date literal #") + token.text + QLatin1Char('#'));
    case TKind::Symbol:
        if (token.text == QLatin1String("(")) {
            Take();
            QString inner = IsWord("SELECT") ? Select() : Expression();
            ExpectSymbol(")");
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        Unsupported(token, Describe(token));
    case TKind::End:
        Unsupported(token, QStringLiteral("end of statement"));
    case TKind::Word:
        if (IsWord("NULL")) {
            Take();
            return QStringLiteral("NULL");
        }
        if (IsWord("TRUE") || IsWord("FALSE")) {
            // Access stores Yes as -1; the virtual tables hand it over as 1.
            Take();
            return token.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("1")
                       : QStringLiteral("0");
        }
        if (IsSymbol("(", 1)) {
            const TAccessToken name = Take();
            return FunctionCall(name);
        }
        break;
    case TKind::Name:
        break;
    }
    QString name = Name();
    while (IsSymbol(".") || IsSymbol("!")) {
        if (IsSymbol("!"))
            Unsupported(Peek(), QStringLiteral("operator !"));
        Take();
        name += QLatin1Char('.') + Name();
    }
    return name;
}

QString TAccessSqlTranslator::FunctionCall(const TAccessToken& name) {
    const QString upper = name.text.toUpper();
    if (!PlainFunctions().contains(upper)) {
        Unsupported(name, QStringLiteral("function ") + name.text);
    }
    ExpectSymbol("(");
    QString arguments;
    if (upper == QLatin1String("COUNT") && AcceptSymbol("*")) {
        arguments = QStringLiteral("*");
    } else {
        if (AcceptWord("DISTINCT"))
            arguments = QStringLiteral("DISTINCT ");
        arguments += Expression();
    }
    ExpectSymbol(")");
    return upper + QLatin1Char('(') + arguments + QLatin1Char(')');
}

bool TAccessSqlTranslator::AtName() const {
    const TAccessToken& token = Peek();
    return token.kind == TKind::Name ||
           (token.kind == TKind::Word && !ReservedWords().contains(token.text.toUpper()));
}

bool TAccessSqlTranslator::AtAlias() const {
    return AtName();
}

QString TAccessSqlTranslator::Name() {
    const TAccessToken& token = Peek();
    if (!AtName()) {
        Unsupported(token, Describe(token) + QStringLiteral(" where a name was expected"));
    }
    Take();
    return QuoteName(token.text);
}

} // namespace tarnwick
