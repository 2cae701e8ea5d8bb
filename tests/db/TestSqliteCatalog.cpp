// The catalog of SQLite files through the layer's metadata and the
// dictionary: tables, views, columns with types, keys, indexes,
// auto-increment and names that would break a statement pasted together.

#include "core/UError.h"
#include "db/UDbClasses.h"
#include "db/USqliteDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Each test gets its own temporary directory and a newly created catalog.db. The database holds a
// table with AUTOINCREMENT and two indexes, a table whose rowid key has no AUTOINCREMENT, a table
// with a compound key, a table whose name and columns contain quotes, brackets and SQL text, and
// one view.
class SqliteCatalogTest : public ::testing::Test {
protected:
    // This runs once, before the first test of the suite. The connection's provider lookup and the
    // by-name creation test depend on the classes it registers.
    static void SetUpTestSuite() { RegisterDbClasses(); }

    void SetUp() override {
        m_connection.SetProviderName(QStringLiteral("SQLite"));
        m_connection.SetDatabase(m_dir.filePath(QStringLiteral("catalog.db")));
        m_connection.CreateDatabase();
        m_connection.Connect();
        TUniScript script(&m_connection);
        // Because customers is declared with AUTOINCREMENT, SQLite also creates its
        // sqlite_sequence table. The insert into plainkey shows that a plain rowid key leaves no
        // entry there.
        script.SetSQL(QStringLiteral(
            "create table customers (id integer primary key autoincrement, name varchar(50) not "
            "null, "
            "  note varchar, amount numeric(18,2) default 0, email nvarchar(80), code char(3) "
            "default 'abc');\n"
            "create unique index ux_email on customers (email);\n"
            "create index ix_name_code on customers (name, code desc);\n"
            "create table plainkey (id integer primary key, v text);\n"
            "create table [Order Details] (OrderID integer not null, ProductID integer not null, "
            "qty int, "
            "  primary key (OrderID, ProductID));\n"
            "create table [x'); drop table customers; --] (\"a]b\" text, [it's] integer);\n"
            "create view v_customers as select id, name from customers;\n"
            "insert into plainkey (v) values ('no sequence row');\n"));
        script.Execute();
        // The dictionary is bound only after the script has run, so it reads the finished schema.
        m_dictionary.SetConnection(&m_connection);
    }

    // Members are destroyed in reverse order of declaration, so the dictionary and the connection
    // are gone before the temporary directory is deleted.
    QTemporaryDir m_dir;
    TUniConnection m_connection;
    TSqliteDBDictionary m_dictionary;
};

TEST_F(SqliteCatalogTest, TablesAndViews) {
    // Tables come back in the order they were created. The hostile name comes back unchanged, and
    // the view and sqlite_sequence are not listed.
    EXPECT_EQ(m_dictionary.GetTables(QString()),
              (QStringList{QStringLiteral("customers"), QStringLiteral("plainkey"),
                           QStringLiteral("Order Details"),
                           QStringLiteral("x'); drop table customers; --")}))
        << "sqlite_sequence is not a user table";
    EXPECT_EQ(m_dictionary.GetViews(QString()), QStringList{QStringLiteral("v_customers")});
    // SQLite has no schemas, so the list is empty. The file-based provider also reports that it is
    // not a server database.
    EXPECT_TRUE(m_dictionary.GetSchemas().isEmpty());
    EXPECT_FALSE(m_dictionary.IsServerDatabase());
    EXPECT_EQ(m_dictionary.GetProviderName(), QStringLiteral("SQLite"));
    EXPECT_EQ(m_dictionary.GetDatabaseName(), m_connection.Database());
    EXPECT_EQ(m_dictionary.Helper().ClassName(), QStringLiteral("TSqliteDBHelper"));
}

// Classes are looked up by "unit.Class" strings and created as their base type.
TEST_F(SqliteCatalogTest, KindClassesAreCreatedByName) {
    for (const char* name :
         {"UAccessDBHelper.TAccessDBHelper", "USqliteDBHelper.TSqliteDBHelper",
          "UAccessDBDictionary.TAccessDBDictionary", "USqliteDBDictionary.TSqliteDBDictionary",
          "AccessUniProvider.TAccessUniProvider", "SQLiteUniProvider.TSQLiteUniProvider"}) {
        EXPECT_TRUE(TRttiUtil::IsRegistered(QString::fromLatin1(name))) << name;
    }
    auto dictionary = TRttiUtil::CreateObjectAs<TDBDictionary>(
        QStringLiteral("USqliteDBDictionary.TSqliteDBDictionary"), QStringLiteral("TDBDictionary"));
    // A dictionary created this way works once it is given the connection, just like the member
    // dictionary.
    dictionary->SetConnection(&m_connection);
    EXPECT_EQ(dictionary->GetViews(QString()), QStringList{QStringLiteral("v_customers")});
    auto provider = TRttiUtil::CreateObjectAs<TUniProvider>(
        QStringLiteral("AccessUniProvider.TAccessUniProvider"), QStringLiteral("TUniProvider"));
    EXPECT_EQ(provider->ProviderName(), QStringLiteral("Access"));
}

TEST_F(SqliteCatalogTest, TableInfoOfATableWithAutoIncrementAndIndexes) {
    const std::unique_ptr<TTableInfo> info =
        m_dictionary.GetTableInfo(QString(), QStringLiteral("customers"));
    EXPECT_EQ(info->TableName(), QStringLiteral("customers"));
    EXPECT_EQ(info->FieldNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name"),
                                               QStringLiteral("note"), QStringLiteral("amount"),
                                               QStringLiteral("email"), QStringLiteral("code")}));
    // A length-less "varchar" is reported as varchar(0). Declared lengths and precisions are kept
    // as written.
    EXPECT_EQ(
        info->FieldDBTypes().Lines(),
        (QStringList{QStringLiteral("id=integer"), QStringLiteral("name=varchar(50)"),
                     QStringLiteral("note=varchar(0)"), QStringLiteral("amount=numeric(18,2)"),
                     QStringLiteral("email=nvarchar(80)"), QStringLiteral("code=char(3)")}));
    // -1 stands for true and 0 for false. id counts as not null although it is declared only as a
    // primary key.
    EXPECT_EQ(info->NotNulls().Lines(),
              (QStringList{QStringLiteral("id=-1"), QStringLiteral("name=-1"),
                           QStringLiteral("note=0"), QStringLiteral("amount=0"),
                           QStringLiteral("email=0"), QStringLiteral("code=0")}));
    // Only columns that declare a default are listed, and the default text is kept as written,
    // including the quotes around 'abc'.
    EXPECT_EQ(info->DefaultValues().Lines(),
              (QStringList{QStringLiteral("amount=0"), QStringLiteral("code='abc'")}));
    // The value is the column's 1-based position within the primary key.
    EXPECT_EQ(info->PrimaryKeys().Lines(), QStringList{QStringLiteral("id=1")});
    // Declared AUTOINCREMENT counts even before the first row is inserted.
    EXPECT_EQ(info->AutoIncrements().Lines(), QStringList{QStringLiteral("id=-1")});
    ASSERT_NE(info->FindIndex(QStringLiteral("ux_email")), nullptr);
    EXPECT_TRUE(info->FindIndex(QStringLiteral("ux_email"))->unique);
    const TIndexInfo* nameCode = info->FindIndex(QStringLiteral("ix_name_code"));
    ASSERT_NE(nameCode, nullptr);
    EXPECT_FALSE(nameCode->unique);
    EXPECT_EQ(nameCode->ColumnNames(),
              (QStringList{QStringLiteral("name"), QStringLiteral("code")}));
    // Only the primary key column is returned, not the column of the unique index ux_email.
    EXPECT_EQ(m_dictionary.GetUniqueIndexFields(QString(), QStringLiteral("customers")),
              QStringList{QStringLiteral("id")});
}

TEST_F(SqliteCatalogTest, KeysWithoutAutoIncrementAndCompoundKeys) {
    const auto plain = m_dictionary.GetTableInfo(QString(), QStringLiteral("plainkey"));
    EXPECT_EQ(plain->PrimaryKeys().Lines(), QStringList{QStringLiteral("id=1")});
    EXPECT_TRUE(plain->AutoIncrements().IsEmpty())
        << "a rowid key without AUTOINCREMENT is no auto-increment column";

    const auto details = m_dictionary.GetTableInfo(QString(), QStringLiteral("Order Details"));
    EXPECT_EQ(details->PrimaryKeys().Lines(),
              (QStringList{QStringLiteral("OrderID=1"), QStringLiteral("ProductID=2")}));
    EXPECT_EQ(details->FieldDBTypes().Value(QStringLiteral("qty")), QStringLiteral("int"));
    // SQLite names the implicit index of a compound primary key sqlite_autoindex_<table>_1. Here
    // it is reported as both unique and the primary key, with its columns in key order.
    const TIndexInfo* key = details->FindIndex(QStringLiteral("sqlite_autoindex_Order Details_1"));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->unique && key->primaryKey);
    EXPECT_EQ(key->ColumnNames(),
              (QStringList{QStringLiteral("OrderID"), QStringLiteral("ProductID")}));
    EXPECT_EQ(m_dictionary.GetUniqueIndexFields(QString(), QStringLiteral("Order Details")),
              (QStringList{QStringLiteral("OrderID"), QStringLiteral("ProductID")}));
}

// Every lookup on the hostile table must treat its name as data. The final check shows that
// customers still exists, so no part of the name was run as SQL.
TEST_F(SqliteCatalogTest, HostileNamesAreBoundNotPasted) {
    const QString hostile = QStringLiteral("x'); drop table customers; --");
    const auto info = m_dictionary.GetTableInfo(QString(), hostile);
    EXPECT_EQ(info->FieldNames(), (QStringList{QStringLiteral("a]b"), QStringLiteral("it's")}));
    EXPECT_TRUE(info->PrimaryKeys().IsEmpty());
    EXPECT_TRUE(m_dictionary.GetUniqueIndexFields(QString(), hostile).isEmpty());
    EXPECT_EQ(m_dictionary.GetFieldNames(QString(), hostile),
              (QStringList{QStringLiteral("a]b"), QStringLiteral("it's")}));
    EXPECT_EQ(m_dictionary.GetDBFieldTypes(QString(), hostile).Lines(),
              (QStringList{QStringLiteral("a]b=text"), QStringLiteral("it's=integer")}));
    EXPECT_TRUE(m_dictionary.GetTables(QString()).contains(QStringLiteral("customers")));
}

TEST_F(SqliteCatalogTest, MissingTablesAndStatements) {
    // A table that does not exist gives empty results and no exception. GetTableInfo still returns
    // an object, just one with no fields.
    EXPECT_TRUE(m_dictionary.GetFieldNames(QString(), QStringLiteral("nowhere")).isEmpty());
    EXPECT_TRUE(
        m_dictionary.GetTableInfo(QString(), QStringLiteral("nowhere"))->FieldNames().isEmpty());
    // The generated statements wrap table names in square brackets.
    EXPECT_EQ(m_dictionary.GetSelectAllSql(QString(), QStringLiteral("Order Details")),
              QStringLiteral("select * from [Order Details]"));
    EXPECT_EQ(m_dictionary.GetCountSql(QString(), QStringLiteral("T")),
              QStringLiteral("select count(1) from [T]"));
    EXPECT_EQ(m_dictionary.GetDropTableSql(QString(), QStringLiteral("T")),
              QStringLiteral("drop table [T]"));
}

// Restrictions on the metadata kind IndexColumns pick a single index. It yields one row per
// column, in key order, with a 1-based COLUMN_POSITION.
TEST_F(SqliteCatalogTest, MetaDataColumnsByName) {
    TUniMetaData meta(&m_connection);
    meta.SetMetaDataKind(QStringLiteral("IndexColumns"));
    meta.Restrictions().SetValue(QStringLiteral("TABLE_NAME"), QStringLiteral("customers"));
    meta.Restrictions().SetValue(QStringLiteral("INDEX_NAME"), QStringLiteral("ix_name_code"));
    meta.Open();
    ASSERT_EQ(meta.RecordCount(), 2);
    EXPECT_EQ(meta.FieldByName(QStringLiteral("COLUMN_NAME")).AsString(), QStringLiteral("name"));
    EXPECT_EQ(meta.FieldByName(QStringLiteral("COLUMN_POSITION")).AsInteger(), 1);
    meta.Next();
    // The second row is code, declared "code desc" in the index, so its sort order is DESC.
    EXPECT_EQ(meta.FieldByName(QStringLiteral("SORT_ORDER")).AsString(), QStringLiteral("DESC"));

    // The same object can be reused: change the kind, clear the previous restrictions, then open
    // again.
    meta.SetMetaDataKind(QStringLiteral("Tables"));
    meta.Restrictions().Clear();
    meta.Restrictions().SetValue(QStringLiteral("TABLE_TYPE"), QStringLiteral("SYSTEM TABLE"));
    meta.Open();
    // Filtering on the SYSTEM TABLE type lists sqlite_sequence, which GetTables leaves out.
    EXPECT_EQ(meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString(),
              QStringLiteral("sqlite_sequence"));

    meta.SetMetaDataKind(QStringLiteral("Nonsense"));
    // An unknown kind is rejected when Open is called.
    EXPECT_THROW(meta.Open(), TDbError);
}

} // namespace
} // namespace tarnwick
