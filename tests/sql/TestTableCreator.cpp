// Destination table statements as exact text for both kinds, name cleaning
// and checks, and creation on a SQLite file: one statement per run, hostile
// names and defaults kept inside their quotes.

#include "core/UError.h"
#include "db/UDbClasses.h"
#include "db/USqliteDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessCreator.h"
#include "parsing/UParsingClasses.h"
#include "sql/UAccessTableCreator.h"
#include "sql/UCreateDestTableCommand.h"
#include "sql/UDBImportSettings.h"
#include "sql/USqlClasses.h"
#include "sql/USqliteTableCreator.h"
#include "tests/support/UQueryRows.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct TColumn {
    const char* name;
    const char* type;
};

// Builds a table description with its columns in the given order: each name is appended to
// FieldNames, which fixes the column order, and is also added to FieldDBTypes as the key for its
// type. No keys, defaults or indexes are set here, so each test adds those itself afterwards.
TTableInfo Table(const QString& name, std::initializer_list<TColumn> columns) {
    TTableInfo info;
    info.SetTableName(name);
    for (const TColumn& column : columns) {
        const QString columnName = QString::fromUtf8(column.name);
        info.FieldNames().append(columnName);
        info.FieldDBTypes().Add(columnName, QString::fromUtf8(column.type));
    }
    return info;
}

class TableCreatorTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first test's SetUp, so that every test, including
    // the one that creates a creator from its class name, starts with the classes registered.
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
        RegisterSqlClasses();
    }

    // Each test gets a fresh SQLite file inside its own temporary directory. The provider and path
    // must be set before CreateDatabase and Connect, and the dictionary is pointed at the open
    // connection so that tests can read back the tables they created.
    void SetUp() override {
        m_connection.SetProviderName(QStringLiteral("SQLite"));
        m_connection.SetDatabase(m_dir.filePath(QStringLiteral("created.db")));
        m_connection.CreateDatabase();
        m_connection.Connect();
        m_dictionary.SetConnection(&m_connection);
    }

    // Runs a select with no parameters. The hostile-names test expects one row as "it's'); drop
    // table keep; --|1|1", so each row comes back as one string with its fields joined by '|'.
    QStringList Rows(const QString& sql) { return test::QueryRows(m_connection, sql, {}); }

    // Declared before the connection, so it is built first and destroyed last (members are
    // destroyed in reverse order). The SQLite file therefore outlives the connection that has it
    // open.
    QTemporaryDir m_dir;
    TUniConnection m_connection;
    TSqliteDBDictionary m_dictionary;
};

TEST_F(TableCreatorTest, SqliteStatementsAsText) {
    TTableInfo info = Table(QStringLiteral("t"), {{"id", "integer"}, {"name", "nvarchar(50)"}});
    // A single integer key that is also marked auto-increment is written inline on its own column
    // as "PRIMARY KEY AUTOINCREMENT", with no separate CONSTRAINT clause at the end.
    info.PrimaryKeys().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.AutoIncrements().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.AddIndex(QStringLiteral("idx_name"), {QStringLiteral("name")}, false);
    // This unique index covers only the key column, and the expected IndexSqls has no statement
    // for it. The other index is renamed by appending "_t", the table name.
    info.AddIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("id")}, true);
    TSqliteTableCreator creator;
    creator.SetTableInfo(&info);
    creator.BuildSql();
    // Each column goes on its own line after CR LF, and names are in square brackets. Note the two
    // spaces between "not null" and PRIMARY KEY.
    EXPECT_EQ(
        creator.CreateSql(),
        QStringLiteral("create table [t] (\r\n[id] integer not null  PRIMARY KEY AUTOINCREMENT,"
                       "\r\n[name] nvarchar(50)\r\n)"));
    EXPECT_EQ(creator.IndexSqls(),
              QStringList{QStringLiteral("create index [idx_name_t] on [t] ([name])")})
        << "the key's own index is not created again";
    // The full text is the create statement followed by each index statement, and every statement
    // ends with CR LF.
    EXPECT_EQ(creator.GetSqlText(), creator.CreateSql() + QStringLiteral("\r\n") +
                                        creator.IndexSqls().first() + QStringLiteral("\r\n"));
}

// For the Access kind the same key becomes a named CONSTRAINT [pk_t] clause after the columns, and
// no AUTOINCREMENT is written. "Date/Time" turns into DateTime, "OLE Object" into LONGBINARY, and
// the default for name is left out. The index keeps its given name with no table suffix.
TEST_F(TableCreatorTest, AccessStatementsAsText) {
    TTableInfo info = Table(
        QStringLiteral("t"),
        {{"id", "integer"}, {"name", "varchar(50)"}, {"when", "Date/Time"}, {"pic", "OLE Object"}});
    info.PrimaryKeys().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.AutoIncrements().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.DefaultValues().SetValue(QStringLiteral("name"), QStringLiteral("x"));
    info.AddIndex(QStringLiteral("idx_name"), {QStringLiteral("name")}, true);
    TAccessTableCreator creator;
    creator.SetTableInfo(&info);
    creator.BuildSql();
    EXPECT_EQ(creator.CreateSql(),
              QStringLiteral("create table [t] (\r\n[id] integer not null ,\r\n"
                             "[name] varchar(50),\r\n[when] DateTime,\r\n"
                             "[pic] LONGBINARY,\r\nCONSTRAINT [pk_t] PRIMARY KEY([id])\r\n)"));
    EXPECT_EQ(creator.IndexSqls(),
              QStringList{QStringLiteral("create unique index [idx_name] on [t] ([name])")});
}

// The table name contains a space, but the expected key index is named pk_EveryType, so the space
// is dropped from the constraint name.
TEST_F(TableCreatorTest, AccessStatementsCreateTheTableInAnAccessFile) {
    // Every type the Access kind offers, a key, an auto-number and an index.
    TTableInfo info = Table(QStringLiteral("Every Type"), {{"id", "AutoNumber"},
                                                           {"text", "Text(255)"},
                                                           {"memo", "Memo"},
                                                           {"number", "Number"},
                                                           {"integer", "Integer"},
                                                           {"when", "DateTime"},
                                                           {"day", "Date"},
                                                           {"hour", "Time"},
                                                           {"stamp", "TimeStamp"},
                                                           {"money", "Currency"},
                                                           {"flag", "YesNo"},
                                                           {"picture", "OLE Object"}});
    info.PrimaryKeys().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.AddIndex(QStringLiteral("by_text"), {QStringLiteral("text"), QStringLiteral("when")},
                  true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("made.accdb"));
    // Creates an empty Access file, passing empty strings for the other two arguments.
    CreateAccessDatabase(file, QString(), QString());
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("Access"));
    connection.SetDatabase(file);
    // ReadOnly is turned off before Connect because the creator has to write to the file.
    connection.SpecificOptions().SetValue(QStringLiteral("ReadOnly"), QStringLiteral("False"));
    connection.Connect();
    TAccessTableCreator creator;
    creator.SetTableInfo(&info);
    // Every statement the creator produces goes through this executor, which runs it on the Access
    // connection.
    creator.SetExecutor(StatementRunnerFor(connection));
    // If creation fails, the whole generated SQL text is printed to help find the failing
    // statement.
    ASSERT_TRUE(creator.CreateTableAndIndexes()) << creator.GetSqlText().toStdString();
    TNameValueList table;
    table.SetValue(QStringLiteral("TABLE_NAME"), QStringLiteral("Every Type"));
    // In each row of the Columns metadata, field 3 holds the column name and field 5 the stored
    // type name, as the expected "id counter" pairs show.
    const auto columns = connection.Session().MetaData(QStringLiteral("Columns"), table);
    QStringList types;
    for (const auto& row : columns.rows) {
        types << row.at(3).toString() + QLatin1Char(' ') + row.at(5).toString();
    }
    // AutoNumber is stored as counter, Text(255) as varchar, Memo as longchar, Number as double
    // and YesNo as bit. Date, Time, TimeStamp and DateTime all end up as datetime.
    EXPECT_EQ(types,
              (QStringList{"id counter", "text varchar", "memo longchar", "number double",
                           "integer integer", "when datetime", "day datetime", "hour datetime",
                           "stamp datetime", "money currency", "flag bit", "picture longbinary"}));
    const auto keys = connection.Session().MetaData(QStringLiteral("IndexColumns"), table);
    QStringList indexes;
    // Each IndexColumns row gives one index/column pair, so the two-column by_text index yields
    // two entries.
    for (const auto& row : keys.rows) {
        indexes << row.at(3).toString() + QLatin1Char(':') + row.at(4).toString();
    }
    // Sorted so that the comparison does not depend on the order in which the metadata returns the
    // rows.
    indexes.sort();
    EXPECT_EQ(indexes, (QStringList{"by_text:text", "by_text:when", "pk_EveryType:id"}));
}

TEST_F(TableCreatorTest, KindChoicesAndLimits) {
    TSqliteTableCreator sqlite;
    TAccessTableCreator access;
    EXPECT_EQ(sqlite.DefaultType(), QStringLiteral("NVARCHAR(255)"));
    EXPECT_EQ(sqlite.TypeModes(),
              (QStringList{QStringLiteral("nvarchar(255)"), QStringLiteral("clob")}));
    EXPECT_EQ(access.TypeModes(),
              (QStringList{QStringLiteral("text(255)"), QStringLiteral("memo")}));
    // Fixes how many type choices each kind offers: 14 for SQLite and 12 for Access.
    EXPECT_EQ(sqlite.TypeChoices().size(), 14);
    EXPECT_EQ(access.TypeChoices().size(), 12);
    EXPECT_EQ(access.MaxFieldNameLength(), 64);
    EXPECT_TRUE(sqlite.CanAutoIncrement());
    EXPECT_FALSE(access.CanAutoIncrement());
    EXPECT_FALSE(access.CanDefaultValue());
    // TranslateType maps an Access display name to the word used in statements, for example
    // "Yes/No" to YESNO and AutoNumber to Counter.
    EXPECT_EQ(access.TranslateType(QStringLiteral("Yes/No")), QStringLiteral("YESNO"));
    EXPECT_EQ(access.TranslateType(QStringLiteral("AutoNumber")), QStringLiteral("Counter"));

    // The program-wide default is read when the creator is constructed. It is cleared again
    // straight after construction, yet withProgramDefault still reports TEXT. The first type mode
    // stays nvarchar(255) whatever the default is.
    TDBImportSettings::SetDefaultFieldType(QStringLiteral("TEXT"));
    TSqliteTableCreator withProgramDefault;
    // Clearing the process-wide setting keeps it from leaking into later tests.
    TDBImportSettings::SetDefaultFieldType(QString());
    EXPECT_EQ(withProgramDefault.DefaultType(), QStringLiteral("TEXT"));
    EXPECT_EQ(withProgramDefault.TypeModes().first(), QStringLiteral("nvarchar(255)"));

    // Creates a creator from its qualified class name and base type name, then checks that the
    // object really is the SQLite kind.
    auto created = TRttiUtil::CreateObjectAs<TTableCreator>(
        QStringLiteral("USqliteTableCreator.TSqliteTableCreator"), QStringLiteral("TTableCreator"));
    EXPECT_NE(dynamic_cast<TSqliteTableCreator*>(created.get()), nullptr);
}

TEST_F(TableCreatorTest, ProgramDefaultTypeFromConfig) {
    const QString file = m_dir.filePath(QStringLiteral("config.ini"));
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The setting lives under the DBImport section with the key DefaultFieldType, and lines end in
    // CR LF.
    ini.write("[DBImport]\r\nDefaultFieldType=TEXT\r\n");
    ini.close();
    // Loading a file that does not exist leaves the setting empty.
    TDBImportSettings::LoadFromFile(m_dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(TDBImportSettings::DefaultFieldType(), QString());
    TDBImportSettings::LoadFromFile(file);
    EXPECT_EQ(TDBImportSettings::DefaultFieldType(), QStringLiteral("TEXT"));
    // Clears the setting again because it is shared by every test in the process.
    TDBImportSettings::SetDefaultFieldType(QString());
}

TEST_F(TableCreatorTest, CleaningAndCheckingNames) {
    TSqliteTableCreator creator;
    struct TCase {
        const char* from;
        const char* to;
    };
    // Each pair gives a raw field name and its cleaned form. Brackets and quotes are dropped,
    // while spaces, listed punctuation, tabs, fullwidth parentheses and HTML line breaks become
    // underscores. A run such as " ($)" collapses to a single '_', and dotted paths are shortened
    // as the second and third cases show.
    const TCase fields[] = {
        {"Unit Price ($)", "Unit_Price_"},
        {"items.item.name", "item_name"},
        {"order-line.line.qty", "order_line_qty"},
        {" [a\"b] ", "ab"},
        {"a<br/>b<br>c", "a_b_c"},
        {"x（y）", "x_y_"},
        {"a|b/c,d;e:f-g+h\ti", "a_b_c_d_e_f_g_h_i"},
    };
    for (const TCase& testCase : fields) {
        EXPECT_EQ(creator.CleanFieldName(QString::fromUtf8(testCase.from)),
                  QString::fromUtf8(testCase.to))
            << testCase.from;
    }
    // In table names, spaces and dots become underscores, and a 300-character name is cut to 255.
    EXPECT_EQ(creator.CleanTableName(QStringLiteral("my table.v1")), QStringLiteral("my_table_v1"));
    EXPECT_EQ(creator.CleanTableName(QString(300, QLatin1Char('x'))).size(), 255);

    // Each Check method returns an error message when the name fails, and an empty string when it
    // passes.
    EXPECT_EQ(creator.CheckTableName(QString(256, QLatin1Char('x'))),
              QStringLiteral("Table Name length can not > 255."));
    // The message lists the forbidden characters: double quote, parentheses and spaces.
    EXPECT_EQ(creator.CheckFieldName(QStringLiteral("a(b) c")),
              QStringLiteral("Field Name can not contain char \" ( )    \"."));
    EXPECT_EQ(creator.CheckIndexName(QStringLiteral("ok_name")), QString());
    TAccessTableCreator access;
    // The Access limit is 64 characters, so a 65-character name fails.
    EXPECT_EQ(access.CheckFieldName(QString(65, QLatin1Char('x'))),
              QStringLiteral("Field Name length can not > 64."));
}

// Both long names are 71 characters, 70 'c' plus a digit. Cut to 64, they would both become 64
// 'c', so the second one is shortened to 62 characters and "_2" is added, making 64 again. The
// type, key flag and index all follow each column to its new name.
TEST_F(TableCreatorTest, RenamedColumnsKeepTypeFlagsAndDefault) {
    const QString longName(70, QLatin1Char('c'));
    TTableInfo info = Table(QStringLiteral("t"), {{"id", "integer"}, {"name", "varchar(20)"}});
    info.FieldNames().append(longName + QStringLiteral("1"));
    info.FieldDBTypes().Add(longName + QStringLiteral("1"), QStringLiteral("integer"));
    info.FieldNames().append(longName + QStringLiteral("2"));
    info.FieldDBTypes().Add(longName + QStringLiteral("2"), QStringLiteral("datetime"));
    info.PrimaryKeys().SetValue(longName + QStringLiteral("2"), QStringLiteral("-1"));
    // The default is set on the renamed column, but the expected Access text has no DEFAULT, since
    // this kind cannot write defaults.
    info.DefaultValues().SetValue(longName + QStringLiteral("2"), QStringLiteral("x"));
    info.AddIndex(QStringLiteral("ix"), {longName + QStringLiteral("1")}, false);
    TAccessTableCreator creator; // names are cut to 64 characters
    creator.SetTableInfo(&info);
    creator.BuildSql();
    const QString cut = longName.left(64);
    EXPECT_EQ(creator.ColumnNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), cut,
                                                  longName.left(62) + QStringLiteral("_2")}));
    EXPECT_TRUE(creator.CreateSql().contains(QLatin1Char('[') + longName.left(62) +
                                             QStringLiteral("_2] datetime not null ,")))
        << creator.CreateSql().toStdString();
    EXPECT_TRUE(creator.CreateSql().contains(QStringLiteral("PRIMARY KEY([") + longName.left(62) +
                                             QStringLiteral("_2])")));
    EXPECT_EQ(creator.IndexSqls(), QStringList{QStringLiteral("create index [ix] on [t] ([") + cut +
                                               QStringLiteral("])")})
        << "the index follows its column to the cut name";

    // The same on SQLite, where the names are not cut: a duplicate gets "_2".
    TTableInfo twice = Table(QStringLiteral("t2"), {{"a", "integer"}});
    twice.FieldNames().append(QStringLiteral("A"));
    TSqliteTableCreator sqlite;
    sqlite.SetTableInfo(&twice);
    sqlite.BuildSql();
    EXPECT_EQ(sqlite.ColumnNames(), (QStringList{QStringLiteral("a"), QStringLiteral("A_2")}));
    EXPECT_EQ(sqlite.CreateSql(),
              QStringLiteral("create table [t2] (\r\n[a] integer,\r\n[A_2] integer\r\n)"))
        << "the case-insensitive description gives both the same type";
}

TEST_F(TableCreatorTest, AutoIncrementOnlyOnTheSingleIntegerKey) {
    struct TCase {
        const char* name;
        QString type;
        bool secondKey;
        bool autoIncrement;
    };
    // AUTOINCREMENT is written only when the single key column's type is integer, in any letter
    // case. A bigint key, a text key or a two-column key gets none, and the dictionary must agree
    // with the text.
    const TCase cases[] = {
        {"integer key", QStringLiteral("integer"), false, true},
        {"INTEGER key", QStringLiteral("INTEGER"), false, true},
        {"bigint key", QStringLiteral("bigint"), false, false},
        {"text key", QStringLiteral("varchar(255)"), false, false},
        {"compound key", QStringLiteral("integer"), true, false},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TTableInfo info = Table(QStringLiteral("auto"), {{"other", "integer"}});
        // The id column is put first and given its type for this case with SetValue, while "other"
        // keeps integer.
        info.FieldNames().prepend(QStringLiteral("id"));
        info.FieldDBTypes().SetValue(QStringLiteral("id"), testCase.type);
        info.PrimaryKeys().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
        if (testCase.secondKey) {
            info.PrimaryKeys().SetValue(QStringLiteral("other"), QStringLiteral("-1"));
        }
        info.AutoIncrements().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
        TSqliteTableCreator creator;
        creator.SetTableInfo(&info);
        creator.SetExecutor(StatementRunnerFor(m_connection));
        // CreateTableOnly runs the create statement through the fixture connection; indexes are
        // not part of this test.
        ASSERT_TRUE(creator.CreateTableOnly());
        EXPECT_EQ(creator.CreateSql().contains(QStringLiteral("AUTOINCREMENT")),
                  testCase.autoIncrement);
        const auto created = m_dictionary.GetTableInfo(QString(), QStringLiteral("auto"));
        EXPECT_TRUE(created->PrimaryKeys().Contains(QStringLiteral("id")));
        EXPECT_EQ(created->PrimaryKeys().Contains(QStringLiteral("other")), testCase.secondKey);
        EXPECT_EQ(created->AutoIncrements().Contains(QStringLiteral("id")), testCase.autoIncrement);
        // Every case uses the same table name in the same file, so the table is dropped before the
        // next case creates it again.
        TUniQuery drop(&m_connection);
        drop.SetSQL(QStringLiteral("drop table [auto]"));
        drop.Execute();
    }
}

TEST_F(TableCreatorTest, HostileNamesAndDefaultsStayInsideTheirQuotes) {
    // The table name, a column name and the index name each contain "]", a quote or a semicolon
    // followed by a statement. The default for b carries an embedded quote, and one column is
    // named "Primary Key".
    const QString table = QStringLiteral("x'); drop table keep; --");
    TTableInfo info = Table(table, {{"a]; drop table keep; --", "nvarchar(20)"},
                                    {"b", "nvarchar(20)"},
                                    {"c", "integer"},
                                    {"Primary Key", "integer"},
                                    {"when", "datetime"}});
    info.DefaultValues().SetValue(QStringLiteral("b"),
                                  QStringLiteral("it's'); drop table keep; --"));
    info.DefaultValues().SetValue(QStringLiteral("c"), QStringLiteral("7"));
    info.DefaultValues().SetValue(QStringLiteral("when"), QStringLiteral("CURRENT_TIMESTAMP"));
    info.PrimaryKeys().SetValue(QStringLiteral("Primary Key"), QStringLiteral("-1"));
    info.AddIndex(QStringLiteral("ix]; drop table keep; --"),
                  {QStringLiteral("b"), QStringLiteral("c")}, true);
    // Acts as a canary: if any part of a name or default ran as its own statement, this table
    // would be gone.
    TUniQuery keep(&m_connection);
    keep.SetSQL(QStringLiteral("create table keep (x integer)"));
    keep.Execute();

    TSqliteTableCreator creator;
    creator.SetTableInfo(&info);
    creator.SetExecutor(StatementRunnerFor(m_connection));
    ASSERT_TRUE(creator.CreateTableAndIndexes());
    // The quotes in the default are doubled inside single quotes, so "it's" is written as 'it''s'.
    EXPECT_TRUE(
        creator.CreateSql().contains(QStringLiteral(" DEFAULT 'it''s''); drop table keep; --' ")));
    // CURRENT_TIMESTAMP is written bare, with no quotes, so SQLite evaluates it instead of storing
    // the literal text.
    EXPECT_TRUE(
        creator.CreateSql().contains(QStringLiteral("[when] datetime DEFAULT CURRENT_TIMESTAMP ")));
    EXPECT_TRUE(m_dictionary.GetTables(QString()).contains(QStringLiteral("keep")));

    const auto created = m_dictionary.GetTableInfo(QString(), table);
    // Reading the table back gives exactly the column names that were supplied, with no character
    // lost or altered.
    EXPECT_EQ(created->FieldNames(), info.FieldNames());
    EXPECT_EQ(created->PrimaryKeys().Names(), QStringList{QStringLiteral("Primary Key")})
        << "a column named like the key clause does not hide the key";
    // On SQLite the stored index name is the given name, an underscore and the full table name,
    // with every character kept.
    const TIndexInfo* index =
        created->FindIndex(QStringLiteral("ix]; drop table keep; --_") + table);
    ASSERT_NE(index, nullptr) << "the index keeps every character of both names";
    EXPECT_TRUE(index->unique);

    // Only c is given a value. b should receive its default text, and the non-null check on "when"
    // yields 1.
    TUniQuery insert(&m_connection);
    insert.SetSQL(QStringLiteral("insert into [x'); drop table keep; --] (c) values (1)"));
    insert.Execute();
    EXPECT_EQ(
        Rows(QStringLiteral("select b, c, [when] is not null from [x'); drop table keep; --]")),
        QStringList{QStringLiteral("it's'); drop table keep; --|1|1")});
}

TEST_F(TableCreatorTest, AUniqueColumnMayHoldSeveralNulls) {
    TTableInfo info =
        Table(QStringLiteral("people"), {{"id", "integer"}, {"email", "nvarchar(80)"}});
    info.PrimaryKeys().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.AddIndex(QStringLiteral("UQ_Email"), {QStringLiteral("email")}, true);
    TSqliteTableCreator creator;
    creator.SetTableInfo(&info);
    creator.SetExecutor(StatementRunnerFor(m_connection));
    ASSERT_TRUE(creator.CreateTableAndIndexes());
    // Without auto-increment, the SQLite key goes into a CONSTRAINT [pk_people] clause rather than
    // inline on the column. Compare this with the first test.
    EXPECT_EQ(
        creator.CreateSql(),
        QStringLiteral("create table [people] (\r\n[id] integer not null ,\r\n"
                       "[email] nvarchar(80),\r\nCONSTRAINT [pk_people] PRIMARY KEY([id])\r\n)"));
    EXPECT_EQ(
        creator.IndexSqls(),
        QStringList{QStringLiteral("create unique index [UQ_Email_people] on [people] ([email])")});
    // The first two rows leave email null and are both accepted. The unique index rejects only the
    // second 'a'.
    TUniQuery insert(&m_connection);
    insert.SetSQL(QStringLiteral("insert into people (id) values (1)"));
    insert.Execute();
    insert.SetSQL(QStringLiteral("insert into people (id) values (2)"));
    insert.Execute();
    insert.SetSQL(QStringLiteral("insert into people (id, email) values (3, 'a')"));
    insert.Execute();
    insert.SetSQL(QStringLiteral("insert into people (id, email) values (4, 'a')"));
    EXPECT_THROW(insert.Execute(), TDbError) << "the index is still unique";

    // An index named like its table gets the table's name all the same: a
    // SQLite index cannot share a name with a table.
    TTableInfo data = Table(QStringLiteral("data"), {{"key", "integer"}, {"data", "text"}});
    // The same creator is reused with a new table description, keeping its executor. The index is
    // again renamed with "_data", giving data_data.
    data.AddIndex(QStringLiteral("data"), {QStringLiteral("data")}, false);
    creator.SetTableInfo(&data);
    ASSERT_TRUE(creator.CreateTableAndIndexes());
    EXPECT_EQ(creator.IndexSqls(),
              QStringList{QStringLiteral("create index [data_data] on [data] ([data])")});
}

TEST_F(TableCreatorTest, ATextOfTwoStatementsIsRefused) {
    // RequireSingleStatement throws when the text holds two statements, or holds only whitespace
    // and semicolons. A semicolon inside a bracketed name, or a single trailing semicolon, is
    // accepted.
    EXPECT_THROW(RequireSingleStatement(QStringLiteral("create table a (x int); drop table b")),
                 TDbError);
    EXPECT_THROW(RequireSingleStatement(QStringLiteral("  ;  ")), TDbError);
    EXPECT_NO_THROW(RequireSingleStatement(QStringLiteral("create table [a;b] (x int);")));

    // A type text is never pasted into a statement unless it is a type.
    TTableInfo info = Table(QStringLiteral("t"), {{"a", "int); drop table keep; --"}});
    TSqliteTableCreator creator;
    creator.SetTableInfo(&info);
    int runs = 0;
    creator.SetExecutor([&runs](const QString&) {
        ++runs;
        return true;
    });
    EXPECT_THROW(creator.CreateTableOnly(), TError);
    EXPECT_EQ(runs, 0);
    // Accepted types include a bare word, two words, and a size or precision in parentheses.
    // Rejected are an empty text, a trailing comma, an unclosed parenthesis, three size numbers, a
    // type with a trailing clause, and a quoted name.
    for (const char* type :
         {"nvarchar(50)", "numeric(18,2)", "bit varying", "varchar(MAX)", "INTEGER", "Text(255)"}) {
        EXPECT_TRUE(IsValidColumnType(QLatin1String(type))) << type;
    }
    for (const char* type : {"", "int,", "a(1", "x y(1,2,3)", "int default 1", "\"t\""}) {
        EXPECT_FALSE(IsValidColumnType(QLatin1String(type))) << type;
    }
}

TEST_F(TableCreatorTest, CreateFromColumnsCleansNamesAndUsesTheDefaultType) {
    // The creator kind is chosen by the name "Sqlite", and statements run on the fixture
    // connection.
    TCreateDestTableCommand command(nullptr, QStringLiteral("Sqlite"),
                                    StatementRunnerFor(m_connection));
    // Each entry is either "name=type" or a bare name. A bare name such as "note" gets the default
    // type NVARCHAR(255). The cleaned table name, "new table" turned into "new_table", is
    // returned, and "Unit Price ($)" is cleaned to Unit_Price_ in the same way.
    EXPECT_EQ(command.CreateFromColumns(QString(), QStringLiteral("new table"),
                                        {QStringLiteral("Unit Price ($)=numeric(10,2)"),
                                         QStringLiteral("note"), QStringLiteral("qty=integer")}),
              QStringLiteral("new_table"));
    EXPECT_EQ(command.Creator().CreateSql(),
              QStringLiteral("create table [new_table] (\r\n[Unit_Price_] numeric(10,2),\r\n"
                             "[note] NVARCHAR(255),\r\n[qty] integer\r\n)"));
    // The dictionary confirms that the table was actually created with the cleaned column names,
    // in order.
    EXPECT_EQ(m_dictionary.GetFieldNames(QString(), QStringLiteral("new_table")),
              (QStringList{QStringLiteral("Unit_Price_"), QStringLiteral("note"),
                           QStringLiteral("qty")}));
}

} // namespace
} // namespace tarnwick
