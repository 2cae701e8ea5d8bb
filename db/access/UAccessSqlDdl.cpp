/*
 * Parses one Access SQL data definition statement into a TAccessDdlStatement for the file writer.
 * The constructor tokenizes the whole text, and Statement dispatches on the first words to the
 * CREATE TABLE, CREATE INDEX or DROP paths. CREATE TABLE takes a comma-separated run of column
 * definitions and table constraints, and every key, inline or not, ends in AddKeyIndex. Anything
 * the parser does not accept is thrown as a TDbError through Refuse, with the token's position and
 * the full statement text. After the statement only one optional semicolon may follow; any other
 * token is refused.
 */
#include "db/access/UAccessSqlDdl.h"

#include "core/UError.h"
#include "db/access/UAccessSqlTokens.h"
#include "db/access/UJet4Layout.h"

#include <QHash>

namespace tarnwick {

namespace {

using TKind = TAccessToken::TKind;
using TType = TAccessColumnType;

// Sizes when a statement gives none: Text(255), and Binary of 510 bytes.
constexpr int kDefaultTextCharacters = 255;
// Used both as the size of BINARY with no length and, through the doubled Text length, as the byte
// size of a default Text(255).
constexpr int kDefaultBinaryBytes = 510;
// Precision of a DECIMAL given without sizes; its scale is then 0.
constexpr int kDefaultPrecision = 18;

/// A type word and the type it names; sizes are read after it.
const QHash<QString, TType>& TypeWords() {
    // Built once on first use. Keys are upper case, and Column upper-cases the token before
    // looking it up. COUNTER and AUTOINCREMENT map to Long; Column reads the auto-number property
    // from the word itself.
    static const QHash<QString, TType> words{
        {QStringLiteral("TEXT"), TType::Text},
        {QStringLiteral("VARCHAR"), TType::Text},
        {QStringLiteral("CHAR"), TType::Text},
        {QStringLiteral("CHARACTER"), TType::Text},
        {QStringLiteral("NVARCHAR"), TType::Text},
        {QStringLiteral("NCHAR"), TType::Text},
        {QStringLiteral("STRING"), TType::Text},
        {QStringLiteral("ALPHANUMERIC"), TType::Text},
        {QStringLiteral("MEMO"), TType::Memo},
        {QStringLiteral("LONGTEXT"), TType::Memo},
        {QStringLiteral("LONGCHAR"), TType::Memo},
        {QStringLiteral("NOTE"), TType::Memo},
        {QStringLiteral("NTEXT"), TType::Memo},
        {QStringLiteral("BYTE"), TType::Byte},
        {QStringLiteral("TINYINT"), TType::Byte},
        {QStringLiteral("INTEGER1"), TType::Byte},
        {QStringLiteral("SHORT"), TType::Integer},
        {QStringLiteral("SMALLINT"), TType::Integer},
        {QStringLiteral("INTEGER2"), TType::Integer},
        {QStringLiteral("LONG"), TType::Long},
        {QStringLiteral("INT"), TType::Long},
        {QStringLiteral("INTEGER"), TType::Long},
        {QStringLiteral("INTEGER4"), TType::Long},
        {QStringLiteral("SINGLE"), TType::Single},
        {QStringLiteral("REAL"), TType::Single},
        {QStringLiteral("FLOAT4"), TType::Single},
        {QStringLiteral("IEEESINGLE"), TType::Single},
        {QStringLiteral("DOUBLE"), TType::Double},
        {QStringLiteral("FLOAT"), TType::Double},
        {QStringLiteral("FLOAT8"), TType::Double},
        {QStringLiteral("IEEEDOUBLE"), TType::Double},
        {QStringLiteral("NUMBER"), TType::Double},
        {QStringLiteral("CURRENCY"), TType::Currency},
        {QStringLiteral("MONEY"), TType::Currency},
        {QStringLiteral("DATETIME"), TType::DateTime},
        {QStringLiteral("DATE"), TType::DateTime},
        {QStringLiteral("TIME"), TType::DateTime},
        {QStringLiteral("TIMESTAMP"), TType::DateTime},
        {QStringLiteral("YESNO"), TType::Boolean},
        {QStringLiteral("BIT"), TType::Boolean},
        {QStringLiteral("LOGICAL"), TType::Boolean},
        {QStringLiteral("LOGICAL1"), TType::Boolean},
        {QStringLiteral("BOOLEAN"), TType::Boolean},
        {QStringLiteral("GUID"), TType::Guid},
        {QStringLiteral("UNIQUEIDENTIFIER"), TType::Guid},
        {QStringLiteral("LONGBINARY"), TType::Ole},
        {QStringLiteral("OLEOBJECT"), TType::Ole},
        {QStringLiteral("GENERAL"), TType::Ole},
        {QStringLiteral("IMAGE"), TType::Ole},
        {QStringLiteral("BINARY"), TType::Binary},
        {QStringLiteral("VARBINARY"), TType::Binary},
        {QStringLiteral("COUNTER"), TType::Long},
        {QStringLiteral("AUTOINCREMENT"), TType::Long},
        {QStringLiteral("DECIMAL"), TType::Decimal},
        {QStringLiteral("NUMERIC"), TType::Decimal},
        {QStringLiteral("DEC"), TType::Decimal},
    };
    return words;
}

// Reads m_tokens through the private token reader. Each parser handles exactly one statement, and
// ParseAccessDdl builds a new one per call.
class TDdlParser : private TAccessTokenReader {
public:
    explicit TDdlParser(const QString& sql) : m_sql(sql) { m_tokens = TokenizeAccessSql(sql); }

    TAccessDdlStatement Statement() {
        TAccessDdlStatement statement;
        if (AcceptWord("ALTER")) {
            // ALTER is refused outright, and the error points at the first token.
            Refuse(m_tokens[0], QStringLiteral("ALTER TABLE"));
        }
        if (AcceptWord("DROP")) {
            if (AcceptWord("TABLE")) {
                statement.kind = TAccessDdlStatement::TKind::DropTable;
                statement.table.name = Name(QStringLiteral("a table name"));
            } else {
                ExpectWord("INDEX");
                statement.kind = TAccessDdlStatement::TKind::DropIndex;
                statement.index.name = Name(QStringLiteral("an index name"));
                ExpectWord("ON");
                statement.table.name = Name(QStringLiteral("a table name"));
            }
        } else {
            ExpectWord("CREATE");
            if (AcceptWord("TABLE")) {
                statement.kind = TAccessDdlStatement::TKind::CreateTable;
                CreateTable(statement.table);
            } else {
                // Every CREATE that is not CREATE TABLE goes here; CreateIndex itself accepts
                // UNIQUE and then requires INDEX.
                statement.kind = TAccessDdlStatement::TKind::CreateIndex;
                CreateIndex(statement);
            }
        }
        AcceptSymbol(";");
        // A second statement in the same text, or stray words after this one, are refused rather
        // than ignored.
        if (Peek().kind != TKind::End) {
            Refuse(Peek(), DescribeAccessToken(Peek()));
        }
        return statement;
    }

private:
    void ExpectWord(const char* word) {
        if (!AcceptWord(word)) {
            Refuse(Peek(), DescribeAccessToken(Peek()) + QStringLiteral(" where ") +
                               QLatin1String(word) + QStringLiteral(" was expected"));
        }
    }
    void ExpectSymbol(const char* symbol) {
        if (!AcceptSymbol(symbol)) {
            Refuse(Peek(), DescribeAccessToken(Peek()) + QStringLiteral(" where \"") +
                               QLatin1String(symbol) + QStringLiteral("\" was expected"));
        }
    }
    // Never returns, so callers can go on as if the token had been accepted. The statement text
    // travels with the error so the position can be shown in context.
    [[noreturn]] void Refuse(const TAccessToken& token, const QString& what) const {
        throw TDbError(QStringLiteral("Cannot run this statement on an Access file: %1 "
                                      "(position %2) is not supported")
                           .arg(what)
                           .arg(token.position),
                       m_sql);
    }
    // Takes a Name token or any Word, with no reserved-word check, and returns its text unquoted.
    QString Name(const QString& expected) {
        const TAccessToken& token = Peek();
        if (token.kind != TKind::Name && token.kind != TKind::Word) {
            Refuse(token, DescribeAccessToken(token) + QStringLiteral(" where ") + expected +
                              QStringLiteral(" was expected"));
        }
        return Take().text;
    }
    int Number() {
        const TAccessToken& token = Peek();
        bool ok = false;
        // toInt fails on a fraction such as 10.5 or on a value beyond int, so a size like that is
        // refused just as a non-number is.
        const int value = token.text.toInt(&ok);
        if (token.kind != TKind::Number || !ok) {
            Refuse(token,
                   DescribeAccessToken(token) + QStringLiteral(" where a size was expected"));
        }
        Take();
        return value;
    }

    void CreateTable(TAccessTableDef& table) {
        table.name = Name(QStringLiteral("a table name"));
        ExpectSymbol("(");
        do {
            // An element that opens with one of these words is a table-level key; anything else is
            // read as a column. An empty list "()" reaches Column, which refuses the ")".
            if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE") ||
                IsWord("FOREIGN")) {
                TableConstraint(table);
            } else {
                Column(table);
            }
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
    }

    void Column(TAccessTableDef& table) {
        TAccessColumnDef column;
        column.name = Name(QStringLiteral("a column name"));
        const TAccessToken& typeToken = Peek();
        // A non-word token gives an empty word, which is not in the table, so a bracketed type is
        // refused with the column's name.
        const QString word = typeToken.kind == TKind::Word ? typeToken.text.toUpper() : QString();
        const auto type = TypeWords().constFind(word);
        if (type == TypeWords().constEnd()) {
            Refuse(typeToken, QStringLiteral("the type ") + DescribeAccessToken(typeToken) +
                                  QStringLiteral(" of column ") + column.name);
        }
        Take();
        column.type = *type;
        // The two-word forms DOUBLE PRECISION and CHARACTER/CHAR VARYING are accepted by
        // swallowing the optional second word.
        if (word == QLatin1String("DOUBLE")) {
            AcceptWord("PRECISION");
        }
        if (word == QLatin1String("CHARACTER") || word == QLatin1String("CHAR")) {
            AcceptWord("VARYING");
        }
        column.autoNumber =
            word == QLatin1String("COUNTER") || word == QLatin1String("AUTOINCREMENT");
        // Text length is held in bytes, two per character: no size gives 2 × 255 = 510, and
        // TEXT(50) below gives 100. Binary lengths are bytes as written.
        if (column.type == TType::Text) {
            column.length = 2 * kDefaultTextCharacters;
        } else if (column.type == TType::Binary) {
            column.length = kDefaultBinaryBytes;
        } else if (column.type == TType::Decimal) {
            column.precision = kDefaultPrecision;
            column.scale = 0;
        }
        if (AcceptSymbol("(")) {
            // The position is captured before the numbers are read, so a refused size points at
            // its opening number.
            const TAccessToken& at = Peek();
            const int first = Number();
            const int second = AcceptSymbol(",") ? Number() : -1;
            ExpectSymbol(")");
            // Text and Binary take a single size, and Decimal takes (p) or (p, s). The only other
            // size accepted is (1, 1) after COUNTER or AUTOINCREMENT, which is dropped. So
            // TEXT(10, 2) and LONG(4) are refused.
            if (column.type == TType::Text && second < 0) {
                column.length = 2 * first;
            } else if (column.type == TType::Binary && second < 0) {
                column.length = first;
            } else if (column.type == TType::Decimal) {
                column.precision = first;
                column.scale = second < 0 ? 0 : second;
            } else if (!(column.autoNumber && first == 1 && second == 1)) {
                Refuse(at, QStringLiteral("the size of column ") + column.name);
            }
        }
        // The new column's index, used as the one-column key of an inline PRIMARY KEY or UNIQUE.
        const int number = int(table.columns.size());
        table.columns.push_back(column);
        // Column options may come in any order and may repeat. NOT NULL changes the copy already
        // stored in the table, which is why it goes through back(). The first token that starts no
        // option ends the column and is left to CreateTable.
        for (;;) {
            if (AcceptWord("NULL")) {
                continue;
            }
            if (AcceptWord("NOT")) {
                ExpectWord("NULL");
                table.columns.back().required = true;
            } else if (AcceptWord("WITH")) {
                // Unicode compression of text: how the text is stored, not what it is.
                if (!AcceptWord("COMPRESSION")) {
                    ExpectWord("COMP");
                }
            } else if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE")) {
                const QString name =
                    AcceptWord("CONSTRAINT") ? Name(QStringLiteral("a name")) : QString();
                // KeyIndex refuses whatever follows a CONSTRAINT name other than PRIMARY KEY or
                // UNIQUE.
                KeyIndex(table, name, {number});
            } else if (IsWord("DEFAULT") || IsWord("REFERENCES")) {
                Refuse(Peek(), Peek().text.toUpper() + QStringLiteral(" of column ") + column.name);
            } else {
                return;
            }
        }
    }

    void TableConstraint(TAccessTableDef& table) {
        const QString name = AcceptWord("CONSTRAINT") ? Name(QStringLiteral("a name")) : QString();
        // FOREIGN is refused whether or not a CONSTRAINT name comes before it.
        if (IsWord("FOREIGN")) {
            Refuse(Peek(), QStringLiteral("a relationship (FOREIGN KEY)"));
        }
        const bool primary = IsWord("PRIMARY");
        Take();
        if (primary) {
            ExpectWord("KEY");
        }
        ExpectSymbol("(");
        std::vector<int> columns;
        do {
            const TAccessToken& token = Peek();
            const QString column = Name(QStringLiteral("a column name"));
            int number = -1;
            // Only columns already defined are found, so a table key must come after its columns.
            // The match ignores case, and without a break the last column of a repeated name wins.
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                if (table.columns[i].name.compare(column, Qt::CaseInsensitive) == 0) {
                    number = int(i);
                }
            }
            if (number < 0) {
                Refuse(token, QStringLiteral("the unknown column ") + column +
                                  QStringLiteral(" in a key"));
            }
            columns.push_back(number);
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        AddKeyIndex(table, name, columns, primary);
    }

    void KeyIndex(TAccessTableDef& table, const QString& name, const std::vector<int>& columns) {
        const bool primary = IsWord("PRIMARY");
        if (!primary && !IsWord("UNIQUE")) {
            Refuse(Peek(), DescribeAccessToken(Peek()) +
                               QStringLiteral(" where PRIMARY KEY or UNIQUE was expected"));
        }
        Take();
        if (primary) {
            ExpectWord("KEY");
        }
        AddKeyIndex(table, name, columns, primary);
    }

    // Every caller passes at least one column, so front() exists. An unnamed primary key is called
    // PrimaryKey, and an unnamed unique key takes its first column's name. Both kinds are unique,
    // and only the primary key is also required.
    void AddKeyIndex(TAccessTableDef& table, QString name, const std::vector<int>& columns,
                     bool primary) {
        if (name.isEmpty()) {
            name = primary ? QStringLiteral("PrimaryKey")
                           : table.columns[std::size_t(columns.front())].name;
        }
        TAccessIndexDef index;
        index.name = name;
        index.columns = columns;
        index.primaryKey = primary;
        index.flags = kIndexFlagAlways | kIndexFlagUnique | (primary ? kIndexFlagRequired : 0);
        table.indexes.push_back(index);
    }

    // The columns are kept by name, with a parallel descending flag for each, so both vectors
    // always have the same length. index.columns stays empty here.
    void CreateIndex(TAccessDdlStatement& statement) {
        TAccessIndexDef& index = statement.index;
        index.flags = kIndexFlagAlways;
        if (AcceptWord("UNIQUE")) {
            index.flags |= kIndexFlagUnique;
        }
        ExpectWord("INDEX");
        index.name = Name(QStringLiteral("an index name"));
        ExpectWord("ON");
        statement.table.name = Name(QStringLiteral("a table name"));
        ExpectSymbol("(");
        do {
            statement.indexColumns.push_back(Name(QStringLiteral("a column name")));
            const bool descending = AcceptWord("DESC");
            if (!descending) {
                AcceptWord("ASC");
            }
            statement.indexDescending.push_back(descending);
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        // At most one WITH option is read. PRIMARY marks the index as the primary key and forces
        // unique and required; DISALLOW NULL adds required; IGNORE NULL adds ignore-nulls.
        if (AcceptWord("WITH")) {
            if (AcceptWord("PRIMARY")) {
                index.primaryKey = true;
                index.flags |= kIndexFlagUnique | kIndexFlagRequired;
            } else if (AcceptWord("DISALLOW")) {
                ExpectWord("NULL");
                index.flags |= kIndexFlagRequired;
            } else {
                ExpectWord("IGNORE");
                ExpectWord("NULL");
                index.flags |= kIndexFlagIgnoreNulls;
            }
        }
    }

    // Kept only to attach to errors.
    QString m_sql;
};

} // namespace

// Returns the parsed statement or throws the parser's TDbError; nothing is written here.
TAccessDdlStatement ParseAccessDdl(const QString& sql) {
    return TDdlParser(sql).Statement();
}

} // namespace tarnwick
