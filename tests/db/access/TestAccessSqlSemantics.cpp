// Access's own rules for the rows a query gives, each checked on rows whose
// answers are worked out from the rule: DISTINCTROW over several tables,
// aggregates inside subqueries, Yes/No values in expressions, and Jet's
// arithmetic on Currency, whole numbers and Singles.

#include "core/UError.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFunctions.h"
#include "db/access/UAccessSqlTranslator.h"
#include "db/access/UAccessSqlTypes.h"
#include "tests/support/UTestSupport.h"

#include <QJsonObject>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace tarnwick {
namespace {

using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

/// Every row of a SQLite statement, each column as text ("NULL" for NULL).
std::vector<QStringList> SqliteRows(sqlite3* db, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(db)), sql);
    }
    TStmtPtr statement(raw, &sqlite3_finalize);
    std::vector<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            row << (sqlite3_column_type(raw, i) == SQLITE_NULL
                        ? QStringLiteral("NULL")
                        : QString::fromUtf8(
                              reinterpret_cast<const char*>(sqlite3_column_text(raw, i))));
        }
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(db)), sql);
    return rows;
}

QStringList ColumnOf(const std::vector<QStringList>& rows, int column = 0) {
    QStringList values;
    for (const QStringList& row : rows)
        values << row.at(column);
    return values;
}

// ---- the edge files: Parent, Child and Booleans, with saved queries added by the test

/// The catalog of an open Access file plus saved queries of the test's own,
/// so that queries on queries can be built from the file's tables.
class TFileWithQueries : public TAccessSqlContext {
public:
    explicit TFileWithQueries(TAccessEngine& engine) : m_engine(engine) {}

    void AddQuery(const QString& name, const QString& sql) {
        TAccessQueryInfo query;
        query.name = name;
        query.sql = sql;
        m_queries.push_back(query);
    }

    const TAccessTableInfo* FindTable(const QString& name) const override {
        for (const QString& table : m_engine.TableNames()) {
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return &m_engine.Table(table);
        }
        return nullptr;
    }
    const TAccessQueryInfo* FindQuery(const QString& name) const override {
        for (const TAccessQueryInfo& query : m_queries) {
            if (query.name.compare(name, Qt::CaseInsensitive) == 0)
                return &query;
        }
        return m_engine.FindQuery(name);
    }
    std::vector<QStringList> Rows(const QString& sqliteSql) const override {
        std::vector<QStringList> rows = SqliteRows(m_engine.Handle(), sqliteSql);
        for (QStringList& row : rows) {
            for (QString& value : row) {
                if (value == QLatin1String("NULL"))
                    value = QString();
            }
        }
        return rows;
    }
    QStringList ColumnNames(const QString& sqliteSql) const override {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(m_engine.Handle(), sqliteSql.toUtf8().constData(), -1, &raw, nullptr);
        TStmtPtr statement(raw, &sqlite3_finalize);
        QStringList names;
        for (int i = 0; raw && i < sqlite3_column_count(raw); ++i)
            names << QString::fromUtf8(sqlite3_column_name(raw, i));
        return names;
    }

    std::vector<QStringList> Run(const QString& accessSql) const {
        return SqliteRows(m_engine.Handle(), TAccessSqlTranslator(this).Translate(accessSql));
    }

private:
    TAccessEngine& m_engine;
    std::vector<TAccessQueryInfo> m_queries;
};

std::vector<QJsonObject> OracleRows(const QString& file, const QString& table) {
    return test::ReadJsonLines(test::FixturesDir() + QStringLiteral("/oracle/") + file +
                               QLatin1Char('/') + table + QStringLiteral(".jsonl"));
}

class AccessSemantics : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (test::FixturesDir().isEmpty())
            GTEST_SKIP() << "TARNWICK_FIXTURES is not set or missing: fixture test skipped";
        m_file = QString::fromUtf8(GetParam());
        m_engine =
            TAccessEngine::Open(test::FixturesDir() + QStringLiteral("/access/") + m_file, {});
        m_db = std::make_unique<TFileWithQueries>(*m_engine);
        for (const QJsonObject& child : OracleRows(m_file, QStringLiteral("Child"))) {
            if (!child.value("ParentID").isNull())
                m_childrenOf[child.value("ParentID").toInteger()] += 1;
        }
        ASSERT_FALSE(m_childrenOf.empty());
    }
    QStringList Column(const char* accessSql, int column = 0) const {
        return ColumnOf(m_db->Run(QString::fromUtf8(accessSql)), column);
    }
    /// The IDs of the Booleans rows for which `keep` holds, in order.
    template <typename PredicateT> QStringList BooleanIds(PredicateT keep) const {
        QStringList ids;
        for (const QJsonObject& row : OracleRows(m_file, QStringLiteral("Booleans"))) {
            if (keep(row.value("Flag").toBool(), row.value("Flag2").toBool()))
                ids << QString::number(row.value("ID").toInteger());
        }
        return ids;
    }

    QString m_file;
    std::unique_ptr<TAccessEngine> m_engine;
    std::unique_ptr<TFileWithQueries> m_db;
    std::map<qint64, int> m_childrenOf; // ParentID -> number of children
};

TEST_P(AccessSemantics, DistinctRowKeepsOneRowPerRecordOfTheTablesThatGiveValues) {
    QStringList parentsWithChildren;
    int joinedRows = 0;
    for (const auto& [parent, children] : m_childrenOf) {
        parentsWithChildren << QString::number(parent);
        joinedRows += children;
    }
    // Values from Parent only: each parent once, however many children it has.
    EXPECT_EQ(Column("SELECT DISTINCTROW Parent.ParentID, Parent.Name FROM Parent INNER JOIN "
                     "Child ON Parent.ParentID = Child.ParentID ORDER BY Parent.ParentID"),
              parentsWithChildren);
    EXPECT_EQ(Column("SELECT DISTINCTROW P.* FROM Parent AS P, Child AS C WHERE P.ParentID = "
                     "C.ParentID ORDER BY P.ParentID"),
              parentsWithChildren);
    // Values from Child only: a child is one record even where two children
    // share a parent, so the same ParentID comes back once per child.
    EXPECT_EQ(Column("SELECT DISTINCTROW Child.ParentID FROM Parent INNER JOIN Child ON "
                     "Parent.ParentID = Child.ParentID")
                  .size(),
              joinedRows);
    // Values from every table: nothing to remove.
    EXPECT_EQ(Column("SELECT DISTINCTROW Parent.Name, Child.Name FROM Parent INNER JOIN Child "
                     "ON Parent.ParentID = Child.ParentID")
                  .size(),
              joinedRows);
    // TOP counts the rows DISTINCTROW leaves.
    EXPECT_EQ(Column("SELECT DISTINCTROW TOP 2 Parent.ParentID FROM Parent INNER JOIN Child ON "
                     "Parent.ParentID = Child.ParentID ORDER BY Parent.ParentID DESC"),
              (QStringList{parentsWithChildren.at(parentsWithChildren.size() - 1),
                           parentsWithChildren.at(parentsWithChildren.size() - 2)}));
    // One table: DISTINCTROW is ignored and rows of equal values stay apart
    // (DISTINCT would join NoPK's duplicate rows).
    EXPECT_EQ(Column("SELECT DISTINCTROW A, B, C FROM NoPK").size(),
              OracleRows(m_file, QStringLiteral("NoPK")).size());
}

TEST_P(AccessSemantics, DistinctRowInCrosstabsAndSavedQueries) {
    // Older Access writes DISTINCTROW into a crosstab's select; its rows are groups.
    const auto crosstab = m_db->Run(QStringLiteral(
        "TRANSFORM Count(Child.ChildID) AS n SELECT DISTINCTROW Parent.ParentID FROM Parent "
        "INNER JOIN Child ON Parent.ParentID = Child.ParentID GROUP BY Parent.ParentID PIVOT "
        "'children' IN ('children')"));
    ASSERT_EQ(crosstab.size(), m_childrenOf.size());
    for (const QStringList& row : crosstab)
        EXPECT_EQ(row.at(1), QString::number(m_childrenOf.at(row.at(0).toLongLong())));
    // A saved query with DISTINCTROW, used by another query and by a totals query.
    m_db->AddQuery(QStringLiteral("Parents With Children"),
                   QStringLiteral("SELECT DISTINCTROW Parent.* FROM Parent INNER JOIN Child ON "
                                  "Parent.ParentID = Child.ParentID;"));
    m_db->AddQuery(QStringLiteral("Their Names"),
                   QStringLiteral("SELECT DISTINCTROW [Parents With Children].Name FROM "
                                  "[Parents With Children] ORDER BY Name;"));
    EXPECT_EQ(Column("SELECT Count(*) FROM [Parents With Children]"),
              QStringList{QString::number(m_childrenOf.size())});
    EXPECT_EQ(Column("SELECT Count(*) FROM [Their Names]"),
              QStringList{QString::number(m_childrenOf.size())});
    EXPECT_EQ(Column("SELECT DISTINCTROW Q.ParentID FROM [Parents With Children] AS Q INNER "
                     "JOIN Child ON Q.ParentID = Child.ParentID")
                  .size(),
              m_childrenOf.size());
}

TEST_P(AccessSemantics, AnAggregateInASubqueryBelongsToTheSubquery) {
    int count = 0;
    qint64 total = 0;
    for (const QJsonObject& child : OracleRows(m_file, QStringLiteral("Child"))) {
        total += child.value("ChildID").toInteger();
        ++count;
    }
    QStringList above;
    for (const QJsonObject& child : OracleRows(m_file, QStringLiteral("Child"))) {
        if (double(child.value("ChildID").toInteger()) > double(total) / count)
            above << QString::number(child.value("ChildID").toInteger());
    }
    ASSERT_FALSE(above.isEmpty());
    EXPECT_EQ(Column("SELECT ChildID FROM Child WHERE ChildID > (SELECT Avg(ChildID) FROM Child) "
                     "ORDER BY ChildID"),
              above);
    // Also inside a condition of several parts, and in the select list.
    EXPECT_EQ(Column("SELECT ChildID FROM Child WHERE Name Is Not Null AND ChildID > (SELECT "
                     "Avg(C2.ChildID) FROM Child AS C2) ORDER BY ChildID"),
              above);
    EXPECT_EQ(Column("SELECT ChildID, (SELECT Count(*) FROM Child) AS n FROM Child", 1).size(),
              count);
    // A correlated subquery: each parent's youngest child.
    EXPECT_EQ(Column("SELECT Count(*) FROM Child WHERE ChildID = (SELECT Max(C2.ChildID) FROM "
                     "Child AS C2 WHERE C2.ParentID = Child.ParentID)"),
              QStringList{QString::number(m_childrenOf.size())});
    // A totals query with a subquery in its HAVING still works as before.
    EXPECT_EQ(Column("SELECT ParentID FROM Child GROUP BY ParentID HAVING Count(*) > (SELECT "
                     "Count(*) FROM Parent) ORDER BY ParentID"),
              QStringList{});
}

TEST_P(AccessSemantics, YesNoValuesAreMinusOneInExpressions) {
    const QStringList flagged = BooleanIds([](bool flag, bool) { return flag; });
    const QStringList unflagged = BooleanIds([](bool flag, bool) { return !flag; });
    ASSERT_FALSE(flagged.isEmpty());
    ASSERT_FALSE(unflagged.isEmpty());
    EXPECT_EQ(Column("SELECT ID FROM Booleans WHERE Flag = Yes ORDER BY ID"), flagged);
    EXPECT_EQ(Column("SELECT ID FROM Booleans WHERE Flag = -1 ORDER BY ID"), flagged);
    EXPECT_EQ(Column("SELECT ID FROM Booleans WHERE Flag <> True ORDER BY ID"), unflagged);
    EXPECT_EQ(Column("SELECT ID FROM Booleans WHERE Not Flag ORDER BY ID"), unflagged);
    EXPECT_EQ(Column("SELECT ID FROM Booleans WHERE Flag * 1 = -1 ORDER BY ID"), flagged);
    EXPECT_EQ(Column("SELECT ID FROM Booleans WHERE (Flag = Flag2) = False ORDER BY ID"),
              BooleanIds([](bool flag, bool flag2) { return flag != flag2; }));
    // Values: -1 for Yes in arithmetic and sums; comparisons give Yes/No values.
    QStringList times;
    for (const QString& id : BooleanIds([](bool, bool) { return true; }))
        times << (flagged.contains(id) ? QStringLiteral("-1") : QStringLiteral("0"));
    EXPECT_EQ(Column("SELECT Flag * 1 FROM Booleans ORDER BY ID"), times);
    EXPECT_EQ(Column("SELECT Sum(Flag) FROM Booleans"),
              QStringList{QString::number(-flagged.size())});
    EXPECT_EQ(Column("SELECT Sum(Not Flag) FROM Booleans"),
              QStringList{QString::number(-unflagged.size())});
    EXPECT_EQ(Column("SELECT Abs(Sum(Flag = Flag2)) FROM Booleans"),
              QStringList{QString::number(
                  BooleanIds([](bool flag, bool flag2) { return flag == flag2; }).size())});
    // Through a query on a query: a stored Yes/No and a computed one alike.
    m_db->AddQuery(QStringLiteral("Flags"),
                   QStringLiteral("SELECT ID, Flag, Not Flag AS Unflagged, Flag = Flag2 AS Same, "
                                  "IIf(Flag, True, False) AS Copied FROM Booleans;"));
    EXPECT_EQ(Column("SELECT ID FROM Flags WHERE Flag = True ORDER BY ID"), flagged);
    EXPECT_EQ(Column("SELECT ID FROM Flags WHERE Copied = True ORDER BY ID"), flagged);
    EXPECT_EQ(Column("SELECT ID FROM Flags WHERE Unflagged = Yes ORDER BY ID"), unflagged);
    EXPECT_EQ(Column("SELECT ID FROM Flags WHERE Not Unflagged ORDER BY ID"), flagged);
    EXPECT_EQ(Column("SELECT Sum(Unflagged) FROM Flags"),
              QStringList{QString::number(-unflagged.size())});
    // What leaves the query is still a Yes/No value, stored or computed: 1 or 0.
    const auto rows = m_db->Run(QStringLiteral("SELECT Flag, Unflagged FROM Flags WHERE ID = ") +
                                flagged.front());
    EXPECT_EQ(rows.front(), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
}

INSTANTIATE_TEST_SUITE_P(EdgeFiles, AccessSemantics,
                         ::testing::Values("edge_V2000.mdb", "edge_V2010.accdb"));

// ---- Jet arithmetic on order lines held as the Access engine hands them over

/// Order lines in an in-memory database, their values in the form the
/// engine's virtual tables give them: Currency as exact text with four
/// places, Integer as an integer, Single as the double of its float.
class TOrderLines : public TAccessSqlContext {
public:
    TOrderLines() {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        m_db.reset(db);
        RegisterAccessFunctions(db);
        Exec("CREATE TABLE Lines (ID INTEGER, UnitPrice TEXT, Quantity INTEGER, Discount REAL)");
        m_table.name = QStringLiteral("Lines");
        const std::pair<const char*, TAccessType> columns[] = {{"ID", TAccessType::Long},
                                                               {"UnitPrice", TAccessType::Money},
                                                               {"Quantity", TAccessType::Int},
                                                               {"Discount", TAccessType::Float}};
        for (const auto& [name, type] : columns) {
            TAccessColumnInfo column;
            column.name = QString::fromUtf8(name);
            column.type = type;
            m_table.columns.push_back(column);
        }
    }

    void Add(int id, const char* unitPrice, int quantity, float discount) {
        Exec(QStringLiteral("INSERT INTO Lines VALUES (%1, '%2', %3, %4)")
                 .arg(id)
                 .arg(QString::fromUtf8(unitPrice))
                 .arg(quantity)
                 .arg(double(discount), 0, 'g', 17));
    }

    /// Gives the column (0 ID, 1 UnitPrice, 2 Quantity, 3 Discount) a default value.
    void SetDefault(int column, const QString& expression) {
        m_table.columns[std::size_t(column)].defaultValue = expression;
    }

    /// Runs an Access INSERT, UPDATE or DELETE on the lines.
    void Write(const QString& accessSql) {
        TAccessSqlTranslator translator(this);
        translator.AllowRowStatements();
        Exec(translator.Translate(accessSql));
    }

    /// The value of an Access expression on line `id`, as text.
    QString Value(const QString& expression, int id) const {
        const QString sql = TAccessSqlTranslator(this).Translate(
            QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM Lines WHERE ID = ") +
            QString::number(id));
        return SqliteRows(m_db.get(), sql).front().front();
    }

    const TAccessTableInfo* FindTable(const QString& name) const override {
        return name.compare(m_table.name, Qt::CaseInsensitive) == 0 ? &m_table : nullptr;
    }
    const TAccessQueryInfo* FindQuery(const QString&) const override { return nullptr; }
    std::vector<QStringList> Rows(const QString& sqliteSql) const override {
        return SqliteRows(m_db.get(), sqliteSql);
    }
    QStringList ColumnNames(const QString& sqliteSql) const override {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db.get(), sqliteSql.toUtf8().constData(), -1, &statement, nullptr);
        QStringList names;
        for (int i = 0; statement && i < sqlite3_column_count(statement); ++i) {
            names << QString::fromUtf8(sqlite3_column_name(statement, i));
        }
        sqlite3_finalize(statement);
        return names;
    }

private:
    void Exec(const QString& sql) {
        ASSERT_EQ(sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sql.toStdString() << ": " << sqlite3_errmsg(m_db.get());
    }

    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> m_db{nullptr, &sqlite3_close};
    TAccessTableInfo m_table;
};

// The order-line total of the classic order databases,
//     CCur([UnitPrice]*[Quantity]*(1-[Discount])/100)*100,
// worked out by hand from the variant arithmetic Access computes with:
//   1. P = UnitPrice * Quantity is Currency times Integer: Currency, exact.
//   2. 1 - Discount is Integer minus Single: a Single, the double difference
//      rounded to the nearest float (1 - 0.15f is 0.85000002384185791015625).
//   3. P * (1 - Discount) is Currency times Single: a Double; / 100 too.
//   4. CCur multiplies y by 10,000 in double precision, then rounds that
//      product half to even to a whole number of ten-thousandths.
//   5. times 100 is Currency times Integer again: exact.
// The third column is y * 10^4 as step 4 computes it (one rounding to a
// double), written out: where y lies a hair off a half, the product often
// lands on the half itself and goes to the even digit (4.80375 is stored
// below the half, yet 21.35 x 30 gives 480.38).
struct TLineCase {
    const char* unitPrice;
    int quantity;
    float discount;
    const char* yTimes10000; // the double product y * 10^4
    const char* total;
};

const TLineCase kLineCases[] = {
    {"21.35", 30, 0.25f, "48037.5", "480.38"},                // y below the half, product on it
    {"21.35", 6, 0.25f, "9607.4999999999981810106", "96.07"}, // product still below the half
    {"9.65", 6, 0.25f, "4342.5", "43.42"},                    // y below, product on: to even (2)
    {"0.05", 10, 0.15f, "42.500001192092895507812", "0.43"},  // above, through the Single
    {"0.05", 10, 0.05f, "47.499999403953552246094", "0.47"},  // below, through the Single
    {"21.35", 2, 0.25f, "3202.5000000000004547474", "32.03"}, // just above the half
    {"0.0050", 1, 0.0f, "0.5", "0.0"},                        // y above, product on: to even (0)
    {"12.50", 3, 0.25f, "2812.5", "28.12"},                   // on the half: to even (2)
    {"12.50", 1, 0.25f, "937.5", "9.38"},                     // on the half: to even (8)
    {"19.45", 3, 0.05f, "5543.2499304413795471191", "55.43"}, // not near a half
    {"14.00", 12, 0.0f, "16800", "168.0"},                    // whole Currency stays whole
};

/// An expression and the value it gives on one line of the order lines.
struct TLineExpression {
    const char* expression;
    int line;
    const char* value; // or the message of the error it raises
};

template <std::size_t CountT>
void ExpectValues(TOrderLines& lines, const TLineExpression (&cases)[CountT]) {
    for (const TLineExpression& c : cases) {
        QString value;
        try {
            value = lines.Value(QString::fromUtf8(c.expression), c.line);
        } catch (const TDbError& error) {
            value = error.Message();
        }
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.expression;
    }
}

TEST(JetArithmetic, OrderLineTotalsGiveAccessCents) {
    TOrderLines lines;
    int id = 0;
    for (const TLineCase& c : kLineCases)
        lines.Add(++id, c.unitPrice, c.quantity, c.discount);
    id = 0;
    for (const TLineCase& c : kLineCases) {
        ++id;
        EXPECT_EQ(
            lines.Value(QStringLiteral("CCur([UnitPrice]*[Quantity]*(1-[Discount])/100)*100"), id),
            QString::fromUtf8(c.total))
            << c.unitPrice << " x " << c.quantity << " x (1 - " << c.discount
            << "), y * 10^4 = " << c.yTimes10000;
    }
}

TEST(JetArithmetic, CurrencyStaysExactAndSinglesMeetDoublesAsTheirFloat) {
    TOrderLines lines;
    lines.Add(1, "0.1000", 3, 0.15f);
    lines.Add(2, "922337203685.4775", 10000, 0.0f);
    lines.Add(3, "2.5000", 7, 0.5f);
    lines.Add(4, "100000000000000.0001", 1, 0.0f);
    const TLineExpression cases[] = {
        // Currency times Integer, plus and minus are exact (0.1 * 3 in doubles is
        // 0.30000000000000004).
        {"[UnitPrice]*[Quantity]", 1, "0.3"},
        {"[UnitPrice]+[UnitPrice]+[UnitPrice]", 1, "0.3"},
        {"[UnitPrice]*[Quantity]-0.3", 1, "0.0"},
        {"-[UnitPrice]", 1, "-0.1"},
        {"[UnitPrice]*[Quantity]", 2, "Overflow"},
        {"[UnitPrice]+1", 4, "100000000000001.0001"},
        // Sums of Currency expressions are exact too.
        {"(SELECT Sum([UnitPrice]*[Quantity]) FROM Lines WHERE ID IN (1, 3))", 1, "17.8"},
        // A Single meets a Double as the double of its float; with a whole
        // number (not a Long) it gives a Single, computed in double and then
        // held in a float (1 - 0.15f is 0.8499999940395355 as a double).
        {"1-[Discount]", 1, "0.850000023841858"},
        {"[Discount]*100", 1, "15.0000009536743"},
        {"[Discount]*100.0", 1, "15.0000005960464"},
        {"CCur([Discount])", 1, "0.15"},
        // \ and Mod round their operands half to even first.
        {"[UnitPrice]\\1", 3, "2"},
        {"[UnitPrice] Mod 2", 3, "0"},
        {"[Quantity]\\2", 3, "3"},
        {"-[Quantity]\\2", 3, "-3"},
        {"[Quantity] Mod -4", 3, "3"},
        // CCur: 1.03125 is a double exactly on the half; 1.03135 lies below
        // it, but times 10,000 it rounds to 10313.5 and so to the even 10314.
        {"CCur(1.03125)", 1, "1.0312"},
        {"CCur(1.03135)", 1, "1.0314"},
    };
    ExpectValues(lines, cases);
}

// The type of each arithmetic operator on two Access types, as the variant
// operators give it (VarAdd, VarSub, VarMul, VarDiv): Currency beats a
// Double under + and -, loses to it under *, and / gives a Double unless a
// Decimal or only a Single and small whole numbers take part.
TEST(VariantArithmetic, OperatorsGiveTheVariantResultTypes) {
    using T = TAccessType;
    struct TCase {
        char op;
        T a;
        T b;
        T result;
    };
    const TCase cases[] = {
        {'+', T::Money, T::Double, T::Money},   {'+', T::Float, T::Money, T::Money},
        {'-', T::Double, T::Money, T::Money},   {'+', T::Money, T::Int, T::Money},
        {'+', T::Float, T::Int, T::Float},      {'-', T::Float, T::Boolean, T::Float},
        {'+', T::Float, T::Long, T::Double},    {'+', T::BigInt, T::Float, T::Double},
        {'+', T::Byte, T::Byte, T::Byte},       {'+', T::Boolean, T::Byte, T::Int},
        {'-', T::Long, T::BigInt, T::BigInt},   {'+', T::Numeric, T::Double, T::Numeric},
        {'*', T::Money, T::Double, T::Double},  {'*', T::Money, T::Float, T::Double},
        {'*', T::Money, T::Long, T::Money},     {'*', T::Float, T::Int, T::Float},
        {'*', T::Float, T::Long, T::Double},    {'*', T::Numeric, T::Float, T::Numeric},
        {'*', T::Byte, T::Int, T::Int},         {'/', T::Money, T::Int, T::Double},
        {'/', T::Int, T::Int, T::Double},       {'/', T::Float, T::Int, T::Float},
        {'/', T::Byte, T::Float, T::Float},     {'/', T::Float, T::Boolean, T::Float},
        {'/', T::Float, T::Float, T::Float},    {'/', T::Float, T::Long, T::Double},
        {'/', T::Float, T::Money, T::Double},   {'/', T::Double, T::Float, T::Double},
        {'/', T::Numeric, T::Long, T::Numeric}, {'+', T::Unknown, T::Boolean, T::Int},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(accesssql::ArithmeticType(c.op, c.a, c.b), c.result)
            << int(c.a) << ' ' << c.op << ' ' << int(c.b);
    }
}

// Values the variant rules give near halves, and the logical operators that
// work bit by bit on numbers. Line 1: UnitPrice 0.1, Quantity 3, Discount
// 0.15f; line 3: 2.5, 7, 0.5f.
TEST(VariantArithmetic, ConversionsFromDoubleAndBitwiseOperators) {
    TOrderLines lines;
    lines.Add(1, "0.1000", 3, 0.15f);
    lines.Add(3, "2.5000", 7, 0.5f);
    const TLineExpression cases[] = {
        // A Double added to Currency is converted first: times 10,000 in
        // double precision (0.00015 gives 1.4999999999999998, 0.00025 gives
        // 2.5), then half to even.
        {"[UnitPrice]+0.00015", 1, "0.1001"},
        {"[UnitPrice]+0.00025", 1, "0.1002"},
        {"[UnitPrice]+0.00035", 1, "0.1004"},
        {"[UnitPrice]+0.00005", 1, "0.1"},
        {"[UnitPrice]-[Discount]", 1, "-0.05"},
        // Currency times a Single or divided by anything is a Double.
        {"[UnitPrice]*[Discount]", 1, "0.0150000005960464"},
        {"[UnitPrice]/[Quantity]", 1, "0.0333333333333333"},
        // Integer / Single is a Single: 19.99999920527... held in a float is 20.
        {"[Quantity]/[Discount]", 1, "20.0"},
        {"[Quantity]/[Discount]", 3, "14.0"},
        // CInt, CLng, CByte, \ and Mod round the double itself half to even.
        {"CInt(2.5)", 1, "2"},
        {"CInt(-1.5)", 1, "-2"},
        {"CInt(2.5000000000000004)", 1, "3"},
        {"CLng(0.5)", 1, "0"},
        {"CByte(1.5)", 1, "2"},
        {"7.5 \\ 2", 1, "4"},
        {"6.5 Mod 4", 1, "2"},
        {"-2.5 Mod 3", 1, "-2"},
        // Bitwise on numbers that are no Yes/No values.
        {"Not 5", 1, "-6"},
        {"Not [Quantity]", 1, "-4"},
        {"6 And 3", 1, "2"},
        {"6 Or 3", 1, "7"},
        {"6 Xor 3", 1, "5"},
        {"6 Eqv 3", 1, "-6"},
        {"6 Imp 3", 1, "-5"},
        {"2.5 And 3", 1, "2"},
        {"[Quantity] And True", 1, "3"},
        {"0 And Null", 1, "0"},
        {"Null And 5", 1, "NULL"},
        {"Null Or -1", 1, "-1"},
        {"Null Or 6", 1, "NULL"},
        {"0 Imp Null", 1, "-1"},
        // Logical on comparisons and Yes/No values (a Yes/No result leaves as 1 or 0).
        {"Not (1 > 2)", 1, "1"},
        {"(1 < 2) And (2 > 3)", 1, "0"},
        {"(1 < 2) Xor (2 < 3)", 1, "0"},
        {"(1 < 2) Xor (2 > 3)", 1, "1"},
        {"True Eqv False", 1, "0"},
        {"(1 > 2) Imp (Null > 1)", 1, "1"},
        {"Null Imp True", 1, "1"},
        {"True Imp Null", 1, "NULL"},
        {"1 < 2 Or 3 < 2 Xor 1 = 1", 1, "0"},
    };
    ExpectValues(lines, cases);
}

// Columns an INSERT leaves out get their default values; one that cannot
// be computed refuses the statement instead of leaving the column empty.
TEST(AccessSqlDefaults, ColumnsLeftOutGetTheirDefaultValues) {
    TOrderLines lines;
    lines.SetDefault(1, QStringLiteral("=2.5"));
    lines.SetDefault(2, QStringLiteral("1"));
    lines.Write(QStringLiteral("INSERT INTO Lines (ID, Discount) VALUES (1, 0)"));
    lines.Write(QStringLiteral("INSERT INTO Lines (ID, Quantity) SELECT ID + 1, 3 FROM Lines"));
    lines.Write(QStringLiteral("INSERT INTO Lines VALUES (3, 4, 5, 0.5)"));
    EXPECT_EQ(lines.Value(QStringLiteral("UnitPrice & '|' & Quantity"), 1),
              QStringLiteral("2.5|1"));
    EXPECT_EQ(lines.Value(QStringLiteral("UnitPrice & '|' & Quantity"), 2),
              QStringLiteral("2.5|3"));
    EXPECT_EQ(lines.Value(QStringLiteral("UnitPrice & '|' & Quantity"), 3), QStringLiteral("4|5"));

    lines.SetDefault(3, QStringLiteral("GenGUID()"));
    const QString error =
        test::ErrorOf([&] { lines.Write(QStringLiteral("INSERT INTO Lines (ID) VALUES (4)")); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("The default value GenGUID() of the field "
                                                "'Lines.Discount' cannot be computed here; give "
                                                "the field a value: ")))
        << error.toStdString();
    lines.Write(QStringLiteral("INSERT INTO Lines (ID, Discount) VALUES (4, 0)"));
    EXPECT_EQ(lines.Value(QStringLiteral("Quantity"), 4), QStringLiteral("1"));
}

} // namespace
} // namespace tarnwick
