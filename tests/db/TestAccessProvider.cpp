// The "Access" provider of the layer and the Access catalog on the fixture
// files: tables, columns with the type words the type mapping knows, keys
// (compound keys whole), indexes, auto-increment, hostile names, passwords
// and the refusal of every writing statement.

#include "core/UError.h"
#include "db/UAccessDBDictionary.h"
#include "db/UDbClasses.h"
#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "tests/support/UTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Fixture files live under the access folder of the fixtures directory.
QString AccessFile(const QString& name) {
    return QDir(test::FixturesDir()).filePath(QStringLiteral("access/") + name);
}

// SHA-256 of the whole file, used to prove that opening and querying leave the file
// byte-identical. EXPECT_TRUE is used because ASSERT cannot appear in a function that returns a
// value.
QByteArray FileHash(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class AccessProviderTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, ahead of every Connect below.
    static void SetUpTestSuite() { RegisterDbClasses(); }

    // Provider, file and password are set before Connect, and the dictionary is attached only once
    // the connection is open. Tests that reopen call Disconnect first.
    void Open(const QString& name, const QString& password = QString()) {
        m_connection.SetProviderName(QStringLiteral("Access"));
        m_connection.SetDatabase(AccessFile(name));
        m_connection.SetPassword(password);
        m_connection.Connect();
        m_dictionary.SetConnection(&m_connection);
    }

    // Each test builds a new fixture, so no connection or dictionary state carries over between
    // tests.
    TUniConnection m_connection;
    TAccessDBDictionary m_dictionary;
};

TEST_F(AccessProviderTest, TablesOfTheEdgeFile) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    const QStringList tables = m_dictionary.GetTables(QString());
    // The file holds 39 user tables; the MSys system tables are left out of the list.
    EXPECT_EQ(tables.size(), 39);
    for (const QString& name :
         {QStringLiteral("Order Details"), QStringLiteral("CompoundPK"),
          QStringLiteral("Special Chars #1 'q' \"dq\" ;"), QStringLiteral("Trailing Space "),
          QStringLiteral("LinkedMissing"), QStringLiteral("顧客 Größe")}) {
        EXPECT_TRUE(tables.contains(name)) << name.toStdString();
    }
    for (const QString& name : tables) {
        EXPECT_FALSE(name.startsWith(QStringLiteral("MSys"))) << "system tables are no user tables";
    }
    // The dictionary chooses an Access-specific helper for this connection.
    EXPECT_EQ(m_dictionary.Helper().ClassName(), QStringLiteral("TAccessDBHelper"));
    EXPECT_FALSE(m_connection.ServerVersion().isEmpty());
}

TEST_F(AccessProviderTest, CompoundKeysAreKeptWhole) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    const auto compound = m_dictionary.GetTableInfo(QString(), QStringLiteral("CompoundPK"));
    // Primary keys come back as name=-1 lines in key column order, not name order.
    EXPECT_EQ(compound->PrimaryKeys().Lines(),
              (QStringList{QStringLiteral("Region=-1"), QStringLiteral("YearNo=-1"),
                           QStringLiteral("Seq=-1")}));
    const TIndexInfo* key = compound->FindIndex(QStringLiteral("PrimaryKey"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ColumnNames(), (QStringList{QStringLiteral("Region"), QStringLiteral("YearNo"),
                                               QStringLiteral("Seq")}));
    EXPECT_TRUE(key->primaryKey && key->unique);
    EXPECT_EQ(compound->NotNulls().Value(QStringLiteral("Region")), QStringLiteral("-1"));
    // GetUniqueIndexFields reports only columns that are unique on their own, so a three-column
    // key gives none.
    EXPECT_TRUE(
        m_dictionary.GetUniqueIndexFields(QString(), QStringLiteral("CompoundPK")).isEmpty())
        << "a unique index over three columns makes no single column unique";

    const auto details = m_dictionary.GetTableInfo(QString(), QStringLiteral("Order Details"));
    EXPECT_EQ(details->PrimaryKeys().Lines(), QStringList{QStringLiteral("Order ID=-1")});
    EXPECT_EQ(details->AutoIncrements().Lines(), QStringList{QStringLiteral("Order ID=-1")});
    // Column names keep their trailing spaces.
    EXPECT_EQ(details->FieldNames().last(), QStringLiteral("Trailing "));
}

TEST_F(AccessProviderTest, NoKeyIsGuessedFromAnIdColumn) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    const auto noKey = m_dictionary.GetTableInfo(QString(), QStringLiteral("NoPK"));
    ASSERT_FALSE(noKey->FieldNames().isEmpty());
    // A table without a declared key reports none, even though it has columns.
    EXPECT_TRUE(noKey->PrimaryKeys().IsEmpty());
}

TEST_F(AccessProviderTest, ColumnTypesUseTheWordsOfTheTypeMapping) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    const TNameValueList types =
        m_dictionary.GetTableInfo(QString(), QStringLiteral("AllTypes"))->FieldDBTypes();
    QStringList words;
    for (const auto& [name, type] : types.Entries()) {
        // Only the type word before any '(' is compared, so varchar(50) and numeric(18,4) count as
        // varchar and numeric.
        words.append(type.section(QLatin1Char('('), 0, 0));
    }
    const QStringList known{
        QStringLiteral("varchar"),    QStringLiteral("longchar"), QStringLiteral("byte"),
        QStringLiteral("integer"),    QStringLiteral("counter"),  QStringLiteral("real"),
        QStringLiteral("double"),     QStringLiteral("numeric"),  QStringLiteral("currency"),
        QStringLiteral("guid"),       QStringLiteral("datetime"), QStringLiteral("bit"),
        QStringLiteral("longbinary"), QStringLiteral("binary")};
    // Checked both ways: every reported word must be known, and the loop below requires every
    // known word to appear, so AllTypes covers the whole mapping.
    for (const QString& word : words) {
        EXPECT_TRUE(known.contains(word)) << word.toStdString();
    }
    for (const QString& word : known) {
        EXPECT_TRUE(words.contains(word))
            << "AllTypes has no column reported as " << word.toStdString();
    }
    const TNameValueList numerics =
        m_dictionary.GetDBFieldTypes(QString(), QStringLiteral("Numerics"));
    // Precision and scale stay in the full type text.
    EXPECT_EQ(numerics.Value(QStringLiteral("N18_4")), QStringLiteral("numeric(18,4)"));
    // The auto-increment column is reported as counter, not integer.
    EXPECT_EQ(numerics.Value(QStringLiteral("ID")), QStringLiteral("counter"));
    const TNameValueList details =
        m_dictionary.GetDBFieldTypes(QString(), QStringLiteral("Order Details"));
    EXPECT_EQ(details.Value(QStringLiteral("Product Name")), QStringLiteral("varchar(50)"));
    EXPECT_EQ(details.Value(QStringLiteral("Qty Ordered")), QStringLiteral("integer"));

    const auto properties = m_dictionary.GetTableInfo(QString(), QStringLiteral("Properties"));
    EXPECT_EQ(properties->NotNulls().Value(QStringLiteral("ReqText")), QStringLiteral("-1"));
    // NotNulls holds -1 for required columns and 0 for optional ones.
    EXPECT_EQ(properties->NotNulls().Value(QStringLiteral("DefLong")), QStringLiteral("0"));
    EXPECT_EQ(properties->DefaultValues().Value(QStringLiteral("DefLong")), QStringLiteral("42"));
    // Text defaults keep their quotes as stored.
    EXPECT_EQ(properties->DefaultValues().Value(QStringLiteral("DefText")),
              QStringLiteral("\"abc\""));
}

TEST_F(AccessProviderTest, IndexesInKeyOrder) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    const auto indexed = m_dictionary.GetTableInfo(QString(), QStringLiteral("Indexed"));
    QStringList indexes;
    for (const TIndexInfo& index : indexed->Indexes()) {
        QStringList columns;
        for (const TIndexColumn& column : index.columns) {
            columns << column.name + (column.descending ? QStringLiteral(" DESC") : QString());
        }
        indexes << index.name + (index.unique ? QStringLiteral(" UNIQUE ") : QStringLiteral(" ")) +
                       columns.join(QLatin1Char(','));
    }
    // Each index is described by its name, UNIQUE when set, and its columns in key order, with
    // DESC on descending ones; the primary key comes first here.
    EXPECT_EQ(indexes, (QStringList{QStringLiteral("PrimaryKey UNIQUE ID"),
                                    QStringLiteral("UQ_Email UNIQUE Email"),
                                    QStringLiteral("IX_Name LastName,FirstName"),
                                    QStringLiteral("IX_CityScoreDesc City,Score DESC"),
                                    QStringLiteral("IX_Created Created")}));
    // Only the single-column unique indexes contribute: ID and Email.
    EXPECT_EQ(m_dictionary.GetUniqueIndexFields(QString(), QStringLiteral("Indexed")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Email")}));
}

TEST_F(AccessProviderTest, HostileNamesAreRead) {
    TARNWICK_REQUIRE_FIXTURES();
    struct TCase {
        const char* file;
        QString table;
        int rows;
    };
    const TCase cases[] = {
        {"edge_V2000.mdb", QStringLiteral("Special Chars #1 'q' \"dq\" ;"), -1},
        {"edge_V2000.mdb", QStringLiteral("Trailing Space "), -1},
        {"badDb.accdb", QStringLiteral("Tab>\"e@ll/a'2;*,"), -1},
        {"badDb.accdb", QStringLiteral("??###"), -1},
        {"badDb.accdb", QStringLiteral("t t"), -1},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.table.toStdString());
        // Disconnect runs before each reopen, including the first, when nothing is open yet.
        m_connection.Disconnect();
        Open(QString::fromLatin1(testCase.file));
        ASSERT_TRUE(m_dictionary.GetTables(QString()).contains(testCase.table));
        const auto info = m_dictionary.GetTableInfo(QString(), testCase.table);
        EXPECT_FALSE(info->FieldNames().isEmpty());
        // The names from GetFieldNames, from GetTableInfo and from a real select must agree, which
        // shows that the generated select quotes these names correctly.
        EXPECT_EQ(m_dictionary.GetFieldNames(QString(), testCase.table), info->FieldNames());
        TUniQuery query(&m_connection);
        query.SetSQL(m_dictionary.GetSelectAllSql(QString(), testCase.table));
        query.Open();
        EXPECT_EQ(query.FieldNames(), info->FieldNames());
        EXPECT_GE(query.RecordCount(), 0);
    }
}

TEST_F(AccessProviderTest, FieldsOfAnAccessTable) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select * from [Order Details]"));
    query.Open();
    // RecordCount is known right after Open.
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Order ID")).DataType(), TFieldType::ftAutoInc);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Product Name")).DataType(),
              TFieldType::ftWideString);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Unit Price")).DataType(), TFieldType::ftCurrency);
    // The column reported with the type word integer reads as ftSmallint.
    EXPECT_EQ(query.FieldByName(QStringLiteral("Qty Ordered")).DataType(), TFieldType::ftSmallint);
    // Currency text keeps four decimals, so 9.99 shows as 9.9900 while AsFloat gives 9.99.
    EXPECT_EQ(query.FieldByName(QStringLiteral("Unit Price")).AsString(), QStringLiteral("9.9900"));
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("Unit Price")).AsFloat(), 9.99);
    query.Next();
    EXPECT_EQ(query.FieldByName(QStringLiteral("Product Name")).AsString(),
              QStringLiteral("Gadget 'Pro'"));
    EXPECT_TRUE(query.FieldByName(QStringLiteral("Trailing ")).IsNull());

    // where 1=0 returns no rows but still yields field types, so typing does not depend on data.
    query.SetSQL(QStringLiteral("select * from [Floats] where 1=0"));
    query.Open();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.FieldByName(QStringLiteral("F")).DataType(), TFieldType::ftSingle);
    EXPECT_EQ(query.FieldByName(QStringLiteral("D")).DataType(), TFieldType::ftFloat);
}

TEST_F(AccessProviderTest, ExpressionFieldsAreTypedAsAccessTypesThem) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    TUniQuery query(&m_connection);
    // Typed by the expression, not by the first value (which is NULL for the Max).
    query.SetSQL(QStringLiteral(
        "select Count(*) as n, Sum([Unit Price]) as total, [Product Name] & '!' as label, "
        "Avg([Qty Ordered]) as mean, Max(Null) as nothing, [Qty Ordered] > 1 as many "
        "from [Order Details] group by [Product Name], [Qty Ordered]"));
    query.Open();
    // Count is ftInteger, a Sum over currency stays ftCurrency, an Avg of the integer column is
    // ftFloat, and a comparison is ftBoolean.
    EXPECT_EQ(query.FieldByName(QStringLiteral("n")).DataType(), TFieldType::ftInteger);
    EXPECT_EQ(query.FieldByName(QStringLiteral("total")).DataType(), TFieldType::ftCurrency);
    EXPECT_EQ(query.FieldByName(QStringLiteral("label")).DataType(), TFieldType::ftWideString);
    EXPECT_EQ(query.FieldByName(QStringLiteral("mean")).DataType(), TFieldType::ftFloat);
    EXPECT_EQ(query.FieldByName(QStringLiteral("many")).DataType(), TFieldType::ftBoolean);
    // A text expression carries VARCHAR as its declared type, while Max(Null) below has none.
    EXPECT_EQ(query.FieldByName(QStringLiteral("label")).DeclaredType(), QStringLiteral("VARCHAR"));
    EXPECT_TRUE(query.FieldByName(QStringLiteral("nothing")).DeclaredType().isEmpty());
}

TEST_F(AccessProviderTest, InterleavedCursorsOnOneTable) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    TUniQuery outer(&m_connection);
    outer.SetSQL(QStringLiteral("select [Region], [YearNo], [Seq] from [CompoundPK]"));
    outer.Open();
    TUniQuery inner(&m_connection);
    inner.SetSQL(QStringLiteral("select [Note] from [CompoundPK]"));
    inner.Open();
    int rows = 0;
    // Both cursors step together over the same table. Each Note is expected to read
    // Region/YearNo/Seq of its row, so any drift between the cursors shows as a mismatch.
    for (; !outer.Eof(); outer.Next(), inner.Next()) {
        ASSERT_FALSE(inner.Eof());
        EXPECT_EQ(inner.Field(0).AsString(), outer.Field(0).AsString() + QLatin1Char('/') +
                                                 outer.Field(1).AsString() + QLatin1Char('/') +
                                                 outer.Field(2).AsString());
        // RecordCount is asked mid-read, at row 3, to show that counting moves neither cursor.
        if (++rows == 3) {
            EXPECT_EQ(outer.RecordCount(), 30)
                << "counting while reading leaves both cursors in place";
        }
    }
    EXPECT_EQ(rows, 30);
}

TEST_F(AccessProviderTest, PasswordOfAJetFileIsChecked) {
    TARNWICK_REQUIRE_FIXTURES();
    // A wrong password throws TDbError and leaves the connection closed.
    EXPECT_THROW(Open(QStringLiteral("V2000_with-password.mdb"), QStringLiteral("wrong")),
                 TDbError);
    EXPECT_FALSE(m_connection.Connected());
    Open(QStringLiteral("V2000_with-password.mdb"), QStringLiteral("password"));
    EXPECT_TRUE(m_connection.Connected());
}

TEST_F(AccessProviderTest, MissingFileFailsAndIsNotCreated) {
    const QString missing = QDir::temp().filePath(QStringLiteral("tarnwick-missing-file.mdb"));
    QFile::remove(missing);
    m_connection.SetProviderName(QStringLiteral("Access"));
    m_connection.SetDatabase(missing);
    // Even with ForceCreateDatabase set, the provider fails on a missing file and creates nothing.
    m_connection.SpecificOptions().SetValue(QStringLiteral("ForceCreateDatabase"),
                                            QStringLiteral("True"));
    EXPECT_THROW(m_connection.Connect(), TDbError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(AccessProviderTest, WritesAreRefusedAndTheFileStaysByteIdentical) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = AccessFile(QStringLiteral("edge_V2000.mdb"));
    // The hash is taken before opening and compared after the final Disconnect.
    const QByteArray before = FileHash(file);
    Open(QStringLiteral("edge_V2000.mdb"));
    struct TCase {
        const char* keyword;
        QString sql;
    };
    const TCase cases[] = {
        {"INSERT", QStringLiteral("insert into [Order Details] ([Product Name]) values ('x')")},
        {"UPDATE", QStringLiteral("update [Order Details] set [Qty Ordered] = 0")},
        {"DELETE", QStringLiteral("delete from [Order Details]")},
        {"CREATE", QStringLiteral("create table evil (n integer)")},
        {"DROP", QStringLiteral("drop table [Order Details]")},
        {"ALTER", QStringLiteral("alter table [Order Details] add column x integer")},
        {"ATTACH", QStringLiteral("attach database 'elsewhere.db' as e")},
        {"PRAGMA", QStringLiteral("pragma query_only = 0")},
        {"SELECT INTO", QStringLiteral("select * into [Copy] from [Order Details]")},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.keyword);
        TUniQuery query(&m_connection);
        query.SetSQL(testCase.sql);
        // Each statement must throw TDbError, with a message that starts with the read-only text
        // naming its keyword; SELECT INTO counts as a write too.
        try {
            query.Execute();
            FAIL() << "a writing statement ran";
        } catch (const TDbError& error) {
            EXPECT_TRUE(error.Message().startsWith(
                QStringLiteral(
                    "The Access database is opened read-only: %1 statements are not allowed")
                    .arg(QString::fromLatin1(testCase.keyword))))
                << error.Message().toStdString();
        }
    }
    // A write behind a WITH is refused too, by whichever check sees it first.
    TUniQuery hidden(&m_connection);
    hidden.SetSQL(QStringLiteral("with x as (select 1) delete from [Order Details]"));
    EXPECT_THROW(hidden.Execute(), TDbError);
    TUniScript script(&m_connection);
    // A script is refused when any of its statements writes, even one that follows a harmless
    // select.
    script.SetSQL(QStringLiteral("select 1 from [Order Details]; delete from [Order Details];"));
    EXPECT_THROW(script.Execute(), TDbError);

    TUniQuery count(&m_connection);
    count.SetSQL(QStringLiteral("select count(*) from [Order Details]"));
    count.Open();
    // Both rows are still there, so nothing was deleted.
    EXPECT_EQ(count.Field(0).AsInteger(), 2);
    m_connection.Disconnect();
    // The file is byte-identical after all the refused writes and the disconnect.
    EXPECT_EQ(FileHash(file), before);
}

TEST_F(AccessProviderTest, MetaDataKinds) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("edge_V2000.mdb"));
    TUniMetaData meta(&m_connection);
    meta.SetMetaDataKind(QStringLiteral("SpecialColumns"));
    // Restriction values match table names without regard to case, so compoundpk finds CompoundPK.
    meta.Restrictions().SetValue(QStringLiteral("TABLE_NAME"), QStringLiteral("compoundpk"));
    meta.Open();
    QStringList keys;
    for (; !meta.Eof(); meta.Next()) {
        keys.append(meta.FieldByName(QStringLiteral("COLUMN_NAME")).AsString() + QLatin1Char('@') +
                    meta.FieldByName(QStringLiteral("COLUMN_POSITION")).AsString());
    }
    // SpecialColumns lists the key columns with positions starting at 1, in key order.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Region@1"), QStringLiteral("YearNo@2"),
                                 QStringLiteral("Seq@3")}));

    meta.SetMetaDataKind(QStringLiteral("Tables"));
    meta.Restrictions().Clear();
    // System tables are reached only through the TABLE_TYPE restriction; none of them appears in
    // GetTables.
    meta.Restrictions().SetValue(QStringLiteral("TABLE_TYPE"), QStringLiteral("SYSTEM TABLE"));
    meta.Open();
    QStringList system;
    for (; !meta.Eof(); meta.Next()) {
        system.append(meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    }
    EXPECT_TRUE(system.contains(QStringLiteral("MSysObjects")))
        << system.join(QLatin1Char(',')).toStdString();
    for (const QString& name : m_dictionary.GetTables(QString())) {
        EXPECT_FALSE(system.contains(name)) << name.toStdString();
    }
}

TEST_F(AccessProviderTest, SavedQueriesAreViewsThatReadLikeTables) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("badDb.accdb"));
    // Saved queries are listed as views, including one named with the reserved word where, and
    // they stay out of GetTables.
    EXPECT_EQ(m_dictionary.GetViews(QString()),
              (QStringList{QStringLiteral("q 1"), QStringLiteral("q 1 Query"), QStringLiteral("q2"),
                           QStringLiteral("Query1"), QStringLiteral("where")}));
    EXPECT_FALSE(m_dictionary.GetTables(QString()).contains(QStringLiteral("q2")));
    // A query on a query, with Access's names for unnamed expressions.
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select * from [q 1 Query]"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Expr1001")).AsString(), QStringLiteral("EEE"));
    // In the first row the second unnamed expression is NULL.
    EXPECT_TRUE(query.FieldByName(QStringLiteral("Expr1002")).IsNull());
    EXPECT_EQ(m_dictionary.GetFieldNames(QString(), QStringLiteral("q2")),
              (QStringList{QStringLiteral("6666&&&&&"), QStringLiteral("??###"),
                           QStringLiteral("_eeeee£%"), QStringLiteral("fff %%££6"),
                           QStringLiteral("id")}));
    const auto info = m_dictionary.GetTableInfo(QString(), QStringLiteral("q2"));
    // A text column of a saved query is typed varchar(255).
    EXPECT_EQ(info->FieldDBTypes().Value(QStringLiteral("??###")), QStringLiteral("varchar(255)"));
    // What a query source's reader counts with.
    query.SetSQL(QStringLiteral("select count(1) from (select * from [where]) a"));
    query.Open();
    // The subquery over the view named where returns exactly one row.
    EXPECT_EQ(query.Field(0).AsInteger(), 1);
}

// A table made from an item gets its attachment files beside it; a saved
// query has none to carry, so a query copied as a table ends without asking
// for them. A name that is neither still fails.
TEST_F(AccessProviderTest, AttachmentColumnsOfTablesAndSavedQueries) {
    TARNWICK_REQUIRE_FIXTURES();
    struct TCase {
        const char* file;
        const char* item;
        QStringList columns;
    };
    for (const TCase& c :
         {TCase{"attachments.accdb", "Table1", {QStringLiteral("Attachments")}},
          TCase{"complexDataTestV2007.accdb", "table1", {QStringLiteral("attach-data")}},
          TCase{"badDb.accdb", "q 1", {}}, TCase{"badDb.accdb", "QUERY1", {}},
          TCase{"queryTestV2007.accdb", "SelectQuery", {}}}) {
        SCOPED_TRACE(std::string(c.file) + " " + c.item);
        Open(QString::fromUtf8(c.file));
        // Tables list their attachment columns by name; saved queries give an empty list instead
        // of failing.
        EXPECT_EQ(m_connection.Session().AttachmentColumns(QString::fromUtf8(c.item)), c.columns);
        m_connection.Disconnect();
    }
    Open(QStringLiteral("badDb.accdb"));
    // An unknown name throws, with a message ending in " has no table No Such".
    EXPECT_TRUE(test::ErrorOf([&] {
                    m_connection.Session().AttachmentColumns(QStringLiteral("No Such"));
                }).endsWith(QStringLiteral(" has no table No Such")));
}

// Expression columns of a saved query get the type Access gives them, so
// that a table made from the query has a type for each (the reference
// engine reports INTEGER, VARCHAR, VARCHAR and, for the Sum, BIGINT).
TEST_F(AccessProviderTest, ExpressionColumnsOfViewsAreTyped) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("badDb.accdb"));
    const TNameValueList types =
        m_dictionary.GetTableInfo(QString(), QStringLiteral("q 1 Query"))->FieldDBTypes();
    EXPECT_EQ(types.Value(QStringLiteral("_eeeee£%")), QStringLiteral("integer"));
    EXPECT_EQ(types.Value(QStringLiteral("Expr1001")), QStringLiteral("varchar(255)"));
    EXPECT_EQ(types.Value(QStringLiteral("Expr1002")), QStringLiteral("varchar(255)"));
    // The one expression of the query named where is typed integer.
    EXPECT_EQ(m_dictionary.GetDBFieldTypes(QString(), QStringLiteral("where"))
                  .Value(QStringLiteral("Expr1000")),
              QStringLiteral("integer"));
}

// A crosstab's row headings keep their columns' types; its Avg over a text
// column is a Double. (Its filter leaves no pivot values in this file.)
TEST_F(AccessProviderTest, CrosstabViewColumnsAreTyped) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("queryTestV2007.accdb"));
    const auto info = m_dictionary.GetTableInfo(QString(), QStringLiteral("CrosstabQuery"));
    const auto& entries = info->FieldDBTypes().Entries();
    ASSERT_EQ(entries.size(), 3u);
    // Only the type word is compared for the two row headings, so any length passes.
    EXPECT_EQ(entries[0].second.section(QLatin1Char('('), 0, 0), QStringLiteral("varchar"));
    EXPECT_EQ(entries[1].second.section(QLatin1Char('('), 0, 0), QStringLiteral("varchar"));
    EXPECT_EQ(entries[2].first, QStringLiteral("AvgOfcol2"));
    EXPECT_EQ(entries[2].second, QStringLiteral("double"));
}

TEST_F(AccessProviderTest, ActionAndParameterQueriesAreRefusedByName) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(QStringLiteral("parameters.accdb"));
    EXPECT_EQ(m_dictionary.GetViews(QString()),
              (QStringList{QStringLiteral("queryWithParameters"),
                           QStringLiteral("SelectTimeValueUsingParameter"), QStringLiteral("tq"),
                           QStringLiteral("Z"), QStringLiteral("Z qq")}));
    // The file's hash as hex text, taken before any query runs and compared at the end.
    const QString before =
        QString::fromLatin1(FileHash(AccessFile(QStringLiteral("parameters.accdb"))).toHex());
    TUniQuery query(&m_connection);
    struct TCase {
        const char* sql;
        const char* message;
    };
    for (const TCase& c :
         {TCase{
              "select * from [InsertNewMembership]",
              "The saved query InsertNewMembership is an action query (APPEND) and cannot be run"},
          TCase{"select * from [UpdateWhere]", "is an action query (UPDATE)"},
          TCase{"select * from createTable", "is an action query (DATA_DEFINITION)"},
          TCase{"select * from [queryWithParameters]",
                "The saved query queryWithParameters needs values for its parameters, which cannot "
                "be given here: a, [b \"]"},
          TCase{"select * from tq", "cannot be given here: ciccia"},
          TCase{"select * from [Z qq]",
                "cannot be given here: Enter the country: Example: 'USA'"}}) {
        // One query object is reused, with new SQL for each case.
        query.SetSQL(QString::fromUtf8(c.sql));
        try {
            // Opening must throw instead of returning rows. The message names the query and its
            // kind (APPEND, UPDATE, DATA_DEFINITION), or lists the parameter prompts with their
            // brackets and quotes kept.
            query.Open();
            ADD_FAILURE() << c.sql << " ran";
        } catch (const TDbError& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.message)))
                << error.Message().toStdString();
        }
    }
    // The file is unchanged, so none of the refused action queries ran.
    EXPECT_EQ(QString::fromLatin1(FileHash(AccessFile(QStringLiteral("parameters.accdb"))).toHex()),
              before);
}

} // namespace
} // namespace tarnwick
