#pragma once

// Translates Access SQL (the Jet dialect) into SQLite SQL for the engine's
// in-memory connection. The tokens (UAccessSqlTokens) feed a recursive-descent
// translator: statements, FROM and select lists here and in UAccessSqlFrom,
// expressions in UAccessSqlExpression, each typed by the rules of
// UAccessSqlTypes before its operator is written. Access functions and the
// operators whose meaning differs become calls of the access_* functions of
// UAccessFunctions; saved queries named in FROM are expanded in place.

#include "db/access/UAccessEngine.h"
#include "db/access/UAccessSqlTokens.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace tarnwick {

/// What the translator needs to know of the database: tables and their
/// columns (to name result columns as Access does and to compare Currency and
/// Decimal values as numbers), saved queries, and a way to run a statement
/// (the pivot values of a crosstab come from the data).
class TAccessSqlContext {
public:
    virtual ~TAccessSqlContext() = default;
    virtual const TAccessTableInfo* FindTable(const QString& name) const = 0;
    virtual const TAccessQueryInfo* FindQuery(const QString& name) const = 0;
    /// Every row of a SQLite statement, each column as text (NULL as a null QString).
    virtual std::vector<QStringList> Rows(const QString& sqliteSql) const = 0;
    /// The result column names of a SQLite statement.
    virtual QStringList ColumnNames(const QString& sqliteSql) const = 0;
};

class TAccessSqlTranslator : private TAccessTokenReader {
public:
    /// Without a context only plain statements translate: no saved queries,
    /// no crosstabs, and result columns keep SQLite's names for * .
    explicit TAccessSqlTranslator(const TAccessSqlContext* context = nullptr)
        : m_context(context) {}

    /// The SQLite form of one Access SELECT, UNION or TRANSFORM statement.
    /// TDbError naming the construct and its position when something cannot
    /// be translated, the statement when it would write, and the parameters
    /// when it needs values.
    QString Translate(const QString& accessSql);

    /// The Access type of each result column of the last statement
    /// translated, as Access would give it: a column its column's type, an
    /// expression the type of its operators and functions, Unknown where none
    /// follows (a lone NULL). Empty when the columns are not all known.
    const std::vector<TAccessType>& ResultTypes() const { return m_resultTypes; }

    /// Lets INSERT, UPDATE and DELETE of a local user table through, for a
    /// file opened to be written; they are refused otherwise.
    void AllowRowStatements() { m_rowStatements = true; }

private:
    struct TSource {
        QString key; // alias or name as written
        QStringList columns;
        const TAccessTableInfo* table = nullptr; // not owned
        bool columnsKnown = false;
        std::vector<TAccessType> types; // saved queries and subqueries: per column, when known
        mutable bool used = false;      // the select list takes a value from it
    };
    struct TScope {
        std::vector<TSource> sources;
        mutable bool unresolved = false; // a name may come from a source whose columns are unknown
    };
    /// How an expression's SQLite text holds its value.
    enum class TForm {
        Value,       // the value as Access computes with it
        Condition,   // a SQLite truth value (1, 0, NULL); Access's True is -1
        DecimalText, // Currency or Decimal: exact text, or a double that holds it exactly
    };
    struct TExpr {
        QString sql;
        TAccessType type = TAccessType::Unknown;
        TForm form = TForm::Value;
    };
    struct TItem {
        QString sql;       // as the select list gives it
        QString value;     // as Access sorts by it
        QString alias;     // explicit AS name
        QString qualifier; // column references: the table or alias written
        QString column;    // column references: the column name
        bool expression = false;
        bool star = false; // * or qualifier.*
        TAccessType type = TAccessType::Unknown;
    };
    enum class TResolve { Found, Unknown, Unsure };
    /// The table an UPDATE or DELETE changes, as written.
    struct TRowTarget {
        const TAccessTableInfo* table = nullptr; // not owned
        QString name;                            // as written
        QString alias;
        QString Key() const { return alias.isEmpty() ? name : alias; }
    };

    void ExpectWord(const char* word);
    void ExpectSymbol(const char* symbol);
    [[noreturn]] void Unsupported(const TAccessToken& token, const QString& construct) const;
    [[noreturn]] void NeedsParameters(const QStringList& names, const QString& query) const;
    void NoteParameter(const QString& name);
    std::size_t MatchingParenthesis(std::size_t open) const;
    std::size_t FindFrom() const;

    void Parameters();
    QString Statement();
    /// INSERT, UPDATE or DELETE (UAccessSqlWrites).
    QString RowStatement();
    QString Insert();
    QString Update();
    QString Delete();
    /// The SQLite form of the column's default value (its Access expression),
    /// as a value of its own. TDbError when it cannot be translated.
    QString DefaultValue(const TAccessTableInfo& table, const TAccessColumnInfo& column) const;
    /// The table a row statement changes: a local user table.
    const TAccessTableInfo& TargetTable(const TAccessToken& name);
    /// UPDATE's or DELETE FROM's table and alias, its columns in a new scope
    /// for the expressions that follow.
    TRowTarget RowTarget(const char* after, const char* aliasEnd, const QString& joined);
    /// The target's name and alias as SQLite takes them.
    QString RowTargetSql(const TRowTarget& target) const;
    /// [WHERE condition], then the target's scope closed.
    QString RowCondition();
    /// A column name where the statement needs one.
    TAccessToken TakeColumnName();
    QString UnionStatement();
    QString Crosstab();
    QString Select(bool lastOfUnion = false, bool compound = false);
    std::vector<TItem> SelectList();
    TItem ExpressionItem();
    QString DistinctRows() const;
    /// A source of the FROM being read, as a copy when it is joined, with its
    /// rows' identity under DISTINCTROW (a table's rowid, else a row number).
    QString RowSource(const QString& from, const QString& alias, bool table, bool copy) const;
    TItem SelectItem();
    QString ItemList(std::vector<TItem>& items);
    bool JoinsTables() const;
    QString FromList();
    QString JoinedTable();
    QString TablePrimary();
    QString SavedQuery(const TAccessToken& token, const TAccessQueryInfo& query);
    void AddSource(const QString& key, const TAccessTableInfo* table, const QStringList& columns,
                   bool known, std::vector<TAccessType> types = {});
    QString Alias(const QString& fallback);
    /// The ORDER BY term, and the same term as a window's ORDER BY can hold
    /// it (empty when it cannot).
    std::pair<QString, QString> OrderItem(bool compound, const std::vector<TItem>& items);
    QString WhereClause(QString& having);

    /// A value read from a table, a subquery or a function, in the form its type is kept in.
    static TExpr Stored(const QString& sql, TAccessType type);
    static TExpr Condition(const QString& sql);
    static QString ValueOf(const TExpr& e);
    static QString ConditionOf(const TExpr& e);
    /// As a select list hands the value on.
    static QString OutputOf(const TExpr& e);
    /// Currency and Decimal as exact text where they are; anything else as its value.
    static QString ExactOf(const TExpr& e);
    static QString AsDateFor(const TExpr& date, const TExpr& other);
    TExpr Arithmetic(char op, const TExpr& a, const TExpr& b);
    TExpr Expression();
    /// Imp (level 0), Eqv, Xor, Or and And (level 4), each binding tighter than the one before.
    TExpr LogicalExpression(int level);
    static TExpr Logical(const QString& word, const TExpr& a, const TExpr& b);
    TExpr NotExpression();
    TExpr Comparison();
    TExpr Concatenation();
    TExpr Additive();
    TExpr ModExpression();
    TExpr IntegerDivision();
    TExpr Multiplicative();
    TExpr Unary();
    TExpr Power();
    TExpr Primary();
    TExpr FunctionCall(const TAccessToken& name);
    TExpr Aggregate(const TAccessToken& name, const std::vector<TExpr>& arguments, bool distinct,
                    bool countAll);
    TExpr ColumnReference();
    TResolve Resolve(const QString& qualifier, const QString& column, TAccessType* type) const;
    QString Name();
    bool AtName() const;

    const TAccessSqlContext* m_context; // not owned
    QString m_sql;
    std::vector<TScope> m_scopes;
    QStringList m_parameters;               // declared in PARAMETERS
    QStringList m_missing;                  // names that are no column: values Access would ask for
    QStringList m_expanding;                // saved queries being expanded, against cycles
    bool m_aggregateSeen = false;           // an aggregate call since last reset
    bool m_checkParameters = true;          // unknown names are parameters (not in ORDER BY)
    bool m_rowStatements = false;           // INSERT, UPDATE and DELETE are let through
    QString m_pivotFilter;                  // crosstab: the condition each aggregate gets
    bool m_materialize = false;             // tables of the FROM being read are joined
    bool m_rowIdentity = false;             // ... and give their rows' identity (DISTINCTROW)
    QStringList m_names;                    // result column names of the last select list
    bool m_namesComplete = false;           // ... when no * was left unexpanded
    std::vector<TAccessType> m_itemTypes;   // types of the last select list, when complete
    std::vector<TAccessType> m_resultTypes; // types of the statement's result columns
};

} // namespace tarnwick
