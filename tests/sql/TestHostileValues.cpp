// Values that look like SQL, markers, quotes or NULs go into statements
// built from text and run as scripts on a SQLite file: each statement must
// write exactly its one row, holding exactly the value given.

#include "core/UError.h"
#include "db/UDbClasses.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlCreator.h"
#include "tests/support/UTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Values that collide with markers, quoting, comments or separators. ":p_b_0" and ":p_a__0_001"
// are exactly parameter names of the fixture's statement (see MarkersArePrefixesOfOthers). The
// last two before "[x]" put a NUL inside a text and alone (QChar(0) + QString() is a one-character
// string).
QStringList HostileValues() {
    return {QStringLiteral(":p_b_0"),
            QStringLiteral(":p_a_0"),
            QStringLiteral(":p_a__0_001"),
            QStringLiteral("', 1); DROP TABLE t; --"),
            QStringLiteral("'); DELETE FROM t; --"),
            QStringLiteral("x'||(select count(*) from sentinel)||'"),
            QStringLiteral("\"; drop table sentinel; --"),
            QStringLiteral("'"),
            QStringLiteral("''"),
            QStringLiteral("-- comment"),
            QStringLiteral("/* open"),
            QStringLiteral("*/"),
            QStringLiteral("\\'; drop table sentinel; --"),
            QStringLiteral("a") + QChar(0) + QStringLiteral("'); drop table sentinel; --"),
            QChar(0) + QString(),
            QStringLiteral("[x]; drop table sentinel"),
            QStringLiteral("&name"),
            QStringLiteral(";"),
            QStringLiteral("line\r\n'; drop table sentinel; --")};
}

class HostileValuesTest : public ::testing::Test {
protected:
    // Registers the database and parsing classes once for the whole suite, before any test's SetUp
    // builds a connection, script or query.
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
    }

    // Each test gets a new fixture, so a new temporary directory and a new database file. Table t
    // has the columns "a." and "a_", whose parameter names collide once cleaned. The sentinel's
    // single row is counted at the end of each test, so a smuggled delete or drop shows up there.
    void SetUp() override {
        m_connection.SetProviderName(QStringLiteral("SQLite"));
        m_connection.SetDatabase(m_dir.filePath(QStringLiteral("hostile.db")));
        m_connection.CreateDatabase();
        m_connection.Connect();
        Run(QStringLiteral(
            "create table t (id integer, [a.] text, [a_] text, b text, n text, d text);\n"
            "create table sentinel (x integer);\n"
            "insert into sentinel values (1);"));
        // m_creator keeps a pointer to m_struct. m_struct is declared before m_creator, so it is
        // destroyed after it.
        m_struct.SetDBType(QStringLiteral("Sqlite"));
        m_struct.SetTableName(QStringLiteral("t"));
        m_struct.SetColumns({QStringLiteral("id"), QStringLiteral("a."), QStringLiteral("a_"),
                             QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("d")});
        // The field types pick the kind of literal per column: wide string, wide memo, plain
        // string, float and date.
        m_struct.FieldTypes().SetValue(QStringLiteral("id"), TFieldType::ftInteger);
        m_struct.FieldTypes().SetValue(QStringLiteral("a."), TFieldType::ftWideString);
        m_struct.FieldTypes().SetValue(QStringLiteral("a_"), TFieldType::ftWideMemo);
        m_struct.FieldTypes().SetValue(QStringLiteral("b"), TFieldType::ftString);
        m_struct.FieldTypes().SetValue(QStringLiteral("n"), TFieldType::ftFloat);
        m_struct.FieldTypes().SetValue(QStringLiteral("d"), TFieldType::ftDateTime);
        m_struct.DateFormats().SetValue(QStringLiteral("d"),
                                        QStringLiteral("yyyy-mm-dd hh24:mi:ss"));
        // With id as the update key, GetUpdateSql puts id in the where part and the five others in
        // the set part.
        m_struct.SetUpdateKey(QStringLiteral("id"));
        m_creator.SetTableStruct(&m_struct);
        // Prepare runs after the structure is complete; it derives the parameter names checked in
        // the first test.
        m_creator.Prepare();
    }

    /// As a script: a second statement smuggled into the text would run.
    void Run(const QString& sql) {
        TUniScript script(&m_connection);
        script.SetSQL(sql);
        script.Execute();
    }

    // Returns the first column of the first row as a 64-bit number; used only with count(*) here.
    qint64 Count(const QString& sql) {
        TUniQuery query(&m_connection);
        query.SetSQL(sql);
        query.Open();
        return query.Field(0).AsLargeInt();
    }

    // The id is bound as a parameter and not put into the text. That way the check cannot be
    // altered by the values it is checking.
    void ExpectRow(int id, const QString& value) {
        TUniQuery query(&m_connection);
        query.SetSQL(QStringLiteral("select [a.], [a_], b, n from t where id = :id"));
        query.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        query.Open();
        // An ASSERT in a void helper returns only from the helper, so the calling loop goes on
        // with the next value.
        ASSERT_FALSE(query.Eof()) << "row " << id << " is missing";
        // The number and date columns are not compared: a text there loses
        // its line breaks (and a number text what lies outside parentheses).
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(query.Field(column).AsString(), value) << "column " << column;
        }
        // A second row with the same id would make Eof false here.
        query.Next();
        EXPECT_TRUE(query.Eof()) << "row " << id << " is there twice";
    }

    // Declared first, so it is destroyed last and the directory outlives the connection's file.
    QTemporaryDir m_dir;
    TUniConnection m_connection;
    TTableStruct m_struct;
    TSqlCreator m_creator;
};

// "a." and "a_" both clean to "a_", giving p_a__0 and then p_a__0_001 with the counter. So p_a__0
// is a prefix of another marker, and of the hostile value ":p_a__0_001".
TEST_F(HostileValuesTest, MarkersArePrefixesOfOthers) {
    EXPECT_EQ(m_creator.ParamNames(),
              (QStringList{QStringLiteral("p_id_0"), QStringLiteral("p_a__0"),
                           QStringLiteral("p_a__0_001"), QStringLiteral("p_b_0"),
                           QStringLiteral("p_n_0"), QStringLiteral("p_d_0")}));
}

// The whole statement text is run as a script. The id goes in as a literal, and the same value
// goes into all five other columns.
TEST_F(HostileValuesTest, InsertsFromTheTemplateWriteOneRowEach) {
    TSqlTemplate statement = m_creator.CreateTemplate(m_creator.GetInsertSql());
    int id = 0;
    for (const QString& value : HostileValues()) {
        SCOPED_TRACE(value.toStdString());
        statement.NewRow();
        // Pre-increment makes ids 1, 2, 3, …, so after the n-th insert the table must hold exactly
        // n rows.
        statement.SetValue(0, m_creator.GetValueLiteral(0, QString::number(++id)));
        for (int column = 1; column < 6; ++column) {
            statement.SetValue(column, m_creator.GetValueLiteral(column, value));
        }
        Run(statement.Text());
        EXPECT_EQ(Count(QStringLiteral("select count(*) from t")), id);
        ExpectRow(id, value);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sentinel")), 1);
}

// Each SubstituteValue call searches the text already holding earlier literals. Column 3 (b) is
// filled first. With value ":p_a__0_001", column 1's search for :p_a__0 then meets that string
// inside b's quoted literal as well as in the real markers.
TEST_F(HostileValuesTest, SubstitutionIntoTheGrowingTextWritesOneRowEach) {
    const QString insert = m_creator.GetInsertSql();
    int id = 0;
    for (const QString& value : HostileValues()) {
        SCOPED_TRACE(value.toStdString());
        QString line = m_creator.SubstituteValue(insert, 0, QString::number(++id));
        // Columns filled out of order: earlier literals are searched again.
        for (int column : {3, 5, 1, 4, 2}) {
            line = m_creator.SubstituteValue(line, column, value);
        }
        Run(line);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from t")), id);
        ExpectRow(id, value);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sentinel")), 1);
}

// The rows 1 and 3 with 'one' and 'three' must keep their b. The count of 2 shows neither the
// where part nor a smuggled statement reached them.
TEST_F(HostileValuesTest, UpdatesChangeOnlyTheKeyedRow) {
    Run(QStringLiteral("insert into t (id, b) values (1, 'one');\n"
                       "insert into t (id, b) values (2, 'two');\n"
                       "insert into t (id, b) values (3, 'three');"));
    TSqlTemplate statement = m_creator.CreateTemplate(m_creator.GetUpdateSql());
    for (const QString& value : HostileValues()) {
        SCOPED_TRACE(value.toStdString());
        statement.NewRow();
        // The key goes through column 0's literal, an integer, so the where part compares id with
        // 2.
        statement.SetValue(0, m_creator.GetValueLiteral(0, QStringLiteral("2")));
        for (int column = 1; column < 6; ++column) {
            statement.SetValue(column, m_creator.GetValueLiteral(column, value));
        }
        Run(statement.Text());
        ExpectRow(2, value);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from t")), 3);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from t where b in ('one', 'three')")), 2);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sentinel")), 1);
}

// Once id is retyped as a string, "1 or 1=1" becomes a quoted text. The where part compares id
// with that text, matches no row, and row 1 keeps 'one'.
TEST_F(HostileValuesTest, AKeyValueThatLooksLikeSqlMatchesNoRow) {
    Run(QStringLiteral("insert into t (id, b) values (1, 'one');"));
    m_struct.FieldTypes().SetValue(QStringLiteral("id"), TFieldType::ftString);
    // Prepare again so that the creator takes the changed type of id.
    m_creator.Prepare();
    QString line = m_creator.GetUpdateSql();
    line = m_creator.SubstituteValue(line, 0, QStringLiteral("1 or 1=1"));
    for (int column = 1; column < 6; ++column) {
        line = m_creator.SubstituteValue(line, column, QStringLiteral("changed"));
    }
    Run(line);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from t where b = 'one'")), 1);
}

} // namespace
} // namespace tarnwick
