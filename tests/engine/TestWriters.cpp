// The SQLite writer on real SQLite files: how each value is bound by the
// destination column's type, every load type, its one transaction (kept or
// abandoned whole), and a failed commit failing the write instead of one row.

#include "core/UClock.h"
#include "engine/UDBWriteExecutor.h"
#include "engine/USqlWriter.h"
#include "tests/engine/UEngineTestKit.h"
#include "tests/support/UTestSupport.h"

#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlClasses.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::Exec;
using test::TSqliteDest;

// Fixture that registers the database, parsing and SQL classes once for the writer tests.
class Writers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
        RegisterSqlClasses();
    }
};

// Text and Typed differ only in the flag passed to SetText. The cases below show how the writer
// stores each kind.
TValue Text(const QString& text) {
    TValue value;
    value.SetText(text, false);
    return value;
}

TValue Typed(const QString& text) {
    TValue value;
    value.SetText(text, true);
    return value;
}

TValue Null() {
    TValue value;
    value.SetNull(false);
    return value;
}

/// Every row given to the writer, value by value (the writer is at work).
void WriteValueRows(TDataWriter& writer, const std::vector<std::vector<TValue>>& rows) {
    for (const auto& row : rows) {
        writer.NewRow();
        for (size_t c = 0; c < row.size(); ++c) {
            writer.SetValue(static_cast<int>(c), row[c]);
        }
        writer.Write();
    }
}

struct TBindCase {
    const char* name;
    // The index picks one of the seven columns of the table created below, in this order.
    int column; // i, b, r, c, d, s, x
    TValue value;
    const char* stored; // typeof(x) || ':' || quote(x)
};

// Each case is written as its own row, with NULL in every other column. Row n + 1 by rowid
// therefore holds case n, and only that case's column is read back.
TEST_F(Writers, EachValueIsStoredAsItsDestinationColumnTypeSays) {
    const std::vector<TBindCase> cases = {
        {"null stays null in a text column", 5, Null(), "null:NULL"},
        {"empty text stays empty", 5, Text(""), "text:''"},
        {"text null word stays text", 5, Text("null"), "text:'null'"},
        {"text blanks stay", 5, Text("  a  "), "text:'  a  '"},
        {"typed integer", 0, Typed("9007199254740993"), "integer:9007199254740993"},
        {"integer from text in parentheses", 0, Text(" (12) "), "integer:12"},
        {"integer blank marker from text", 0, Text("N/A"), "null:NULL"},
        {"integer null word from text", 0, Text("(null)"), "null:NULL"},
        {"yes/no true", 1, Typed("True"), "integer:1"},
        {"yes/no false", 1, Typed("False"), "integer:0"},
        {"yes/no N/A", 1, Text("N/A"), "null:NULL"},
        {"double exactly", 2, Typed("2.718281828459045"), "real:2.71828182845904509079e+00"},
        {"decimal exact when whole", 3, Typed("12.0000"), "integer:12"},
        {"decimal fraction", 3, Typed("1234.5678"), "real:1234.5678"},
        {"currency extreme", 3, Typed("922337203685477"), "integer:922337203685477"},
        {"typed date 1900-01-01 stays", 4, Typed("1900-01-01 00:00:00"),
         "text:'1900-01-01 00:00:00'"},
        {"typed date keeps milliseconds", 4, Typed("2021-03-04 05:06:07.890"),
         "text:'2021-03-04 05:06:07.890'"},
        {"text date 1900-01-01 is no date", 4, Text("1900-01-01"), "null:NULL"},
        {"binary byte for byte", 6, Typed(QString::fromLatin1("\x00\xff\x0a", 3)),
         "blob:X'00FF0A'"},
        {"empty binary stays a zero-length blob", 6, Typed(""), "blob:X''"},
    };
    TSqliteDest dest({QStringLiteral("create table t (i integer, b boolean, r real, "
                                     "c numeric(19,4), d datetime, s text, x blob)")});
    TSqliteWriter& writer = dest.Writer();
    // All cases share one BeforeWork/AfterWork pair, so they are written as a single piece of
    // work.
    writer.BeforeWork();
    for (const TBindCase& bind : cases) {
        writer.NewRow();
        for (int c = 0; c < 7; ++c) {
            writer.SetValue(c, c == bind.column ? bind.value : Null());
        }
        writer.Write();
    }
    writer.AfterWork();
    static const char* const names[] = {"i", "b", "r", "c", "d", "s", "x"};
    const QStringList all = dest.Rows(QStringLiteral("select rowid from t order by rowid"));
    // The row count is checked first, so that reading back case n at rowid n + 1 is only done when
    // every case produced a row.
    ASSERT_EQ(all.size(), static_cast<qsizetype>(cases.size()));
    for (size_t n = 0; n < cases.size(); ++n) {
        const QString column = QString::fromLatin1(names[cases[n].column]);
        const QStringList stored = dest.Rows(
            QStringLiteral("select typeof(%1) || ':' || quote(%1) from t where rowid = %2")
                .arg(column)
                .arg(n + 1));
        EXPECT_EQ(stored.value(0), QString::fromLatin1(cases[n].stored)) << cases[n].name;
    }
}

// Column e keeps the 28-digit value as text and whole values as integers. Column n is checked only
// by storage class. Non-finite doubles in r arrive as the text NaN, Infinity and -Infinity.
TEST_F(Writers, ExactNumbersAndNonFiniteDoublesKeepTheirValueWithANoteWhereTheyMust) {
    // An exact column of a created table (no affinity) and a numeric column of
    // a user's table (whose affinity rounds what a double cannot hold).
    TSqliteDest dest({QStringLiteral("create table t (e decimal_blob(28,10), n numeric(28,10), "
                                     "r real)")});
    TSqliteWriter& writer = dest.Writer();
    const std::vector<std::vector<TValue>> rows = {
        {Typed("999999999999999999.9999999999"), Typed("999999999999999999.9999999999"),
         Typed("nan")},
        {Typed("19.9900000000"), Typed("19.9900000000"), Typed("inf")},
        {Typed("-12.0000000000"), Typed("-12.0000000000"), Typed("-inf")},
    };
    writer.BeforeWork();
    WriteValueRows(writer, rows);
    writer.AfterWork();
    EXPECT_EQ(dest.Rows(QStringLiteral("select typeof(e) || ':' || e, typeof(n), typeof(r) || ':' "
                                       "|| r from t order by rowid")),
              (QStringList{"text:999999999999999999.9999999999|integer|text:NaN",
                           "real:19.99|real|text:Infinity", "integer:-12|integer|text:-Infinity"}));
    const QStringList notes = writer.TakeNotes();
    // Three rows give exactly two notes: one for n and one for r. A note is given per column, not
    // per value.
    ASSERT_EQ(notes.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.at(0).startsWith(QStringLiteral(
        "Column \"n\" is declared \"numeric(28,10)\", whose numeric affinity rounds")))
        << notes.at(0).toStdString();
    EXPECT_TRUE(notes.at(1).startsWith(QStringLiteral("Column \"r\" holds NaN or infinite values")))
        << notes.at(1).toStdString();
    // TakeNotes empties the list, so a second call returns nothing.
    EXPECT_TRUE(writer.TakeNotes().isEmpty()) << "each note is given once";
}

// A value that does not parse throws from SetValue itself. The message names the executor and the
// column, then after CRLF the value and the expected kind.
TEST_F(Writers, ValuesThatAreNoNumberRejectTheRowWithTheColumnName) {
    TSqliteDest dest({QStringLiteral("create table t (i integer, r real)")});
    TSqliteWriter& writer = dest.Writer();
    writer.BeforeWork();
    writer.NewRow();
    EXPECT_EQ(test::ErrorOf([&] { writer.SetValue(0, Text("abc")); }),
              "TOneByOneExecutor.SetValue i\r\n'abc' is not a valid integer value");
    EXPECT_EQ(test::ErrorOf([&] { writer.SetValue(1, Text("x1")); }),
              "TOneByOneExecutor.SetValue r\r\n'x1' is not a valid floating point value");
    writer.AfterWork();
}

// The key goes in typed and the name as text. The writer's work begins and ends inside, so each
// call is one complete load.
void WriteRows(TSqliteWriter& writer, const std::vector<std::pair<QString, QString>>& rows) {
    writer.BeforeWork();
    for (const auto& [key, name] : rows) {
        writer.NewRow();
        writer.SetValue(0, Typed(key));
        writer.SetValue(1, Text(name));
        writer.Write();
    }
    writer.AfterWork();
}

// Each case starts from rows (1,old) and (2,old) and writes (2,new) and (3,new). Append keeps all
// four. Replace leaves only the new ones. Update changes key 2 and drops 3. Upsert changes 2 and
// adds 3. Ordering by n desc puts "2|old" before "2|new".
TEST_F(Writers, LoadTypesLeaveTheRowsTheySay) {
    struct TLoadCase {
        const char* loadType;
        QStringList expected;
    };
    const std::vector<TLoadCase> cases = {
        {"Append", {"1|old", "2|old", "2|new", "3|new"}},
        {"Replace", {"2|new", "3|new"}},
        {"Update", {"1|old", "2|new"}},
        {"Upsert", {"1|old", "2|new", "3|new"}},
    };
    for (const TLoadCase& load : cases) {
        // Append uses a table without a primary key, because there the duplicate key 2 has to be
        // accepted as a second row.
        const bool keyed = QLatin1String(load.loadType) != QLatin1String("Append");
        TSqliteDest dest({keyed ? QStringLiteral("create table t (k integer primary key, n text)")
                                : QStringLiteral("create table t (k integer, n text)"),
                          QStringLiteral("insert into t values (1, 'old'), (2, 'old')")});
        dest.SetLoadType(QString::fromLatin1(load.loadType), QStringLiteral("k"));
        WriteRows(dest.Writer(), {{"2", "new"}, {"3", "new"}});
        EXPECT_EQ(dest.Rows(QStringLiteral("select k, n from t order by k, n desc")), load.expected)
            << load.loadType;
    }
}

TEST_F(Writers, TheEmptyingAndEveryRowAreOneTransaction) {
    TSqliteDest dest({QStringLiteral("create table t (k integer, n text)"),
                      QStringLiteral("insert into t values (-1, 'old')")});
    dest.SetLoadType(QStringLiteral("Replace"));
    // A second connection to the same file sees only what the writer's connection has committed.
    TUniConnection observer;
    observer.SetProviderName(QStringLiteral("SQLite"));
    observer.SetDatabase(dest.FileName());
    observer.Connect();
    // Gives "count|min(k)". The starting table reads "1|-1".
    auto seen = [&] {
        TUniQuery query(&observer);
        query.SetSQL(QStringLiteral("select count(*), min(k) from t"));
        query.Open();
        return query.Field(0).AsString() + QLatin1Char('|') + query.Field(1).AsString();
    };
    const auto writeRows = [&](TSqliteWriter& writer) {
        writer.BeforeWork();
        for (int row = 0; row < 2500; ++row) {
            writer.NewRow();
            writer.SetValue(0, Typed(QString::number(row)));
            writer.SetValue(1, Text(QStringLiteral("r")));
            writer.Write();
            // Still "1|-1" after 2000 of the 2500 rows: neither the emptying nor any row has been
            // committed before the work ends.
            if (row == 1999) {
                EXPECT_EQ(seen(), QStringLiteral("1|-1")) << "nothing is visible before the end";
            }
        }
    };
    // Abandoned (a failure or a stop): the table is as it was.
    writeRows(dest.Writer());
    // Abandoning leaves the writer idle with no open transaction, and the old row is still the
    // only one.
    dest.Writer().AbandonWork();
    EXPECT_FALSE(dest.Writer().IsWorking());
    EXPECT_FALSE(dest.Connection().InTransaction());
    EXPECT_EQ(seen(), QStringLiteral("1|-1"));
    // Ended: the whole new table at once.
    writeRows(dest.Writer());
    // Once the work ends, the observer sees all 2500 new rows at once, from 0 upward, and the old
    // -1 row is gone.
    dest.Writer().AfterWork();
    EXPECT_FALSE(dest.Connection().InTransaction());
    EXPECT_EQ(seen(), QStringLiteral("2500|0"));
}

TEST_F(Writers, AFailedCommitFailsTheGroupAndReleasesTheDatabase) {
    // A deferred foreign key is checked at commit: the commit fails, not a row.
    TSqliteDest dest({QStringLiteral("create table p (id integer primary key)"),
                      QStringLiteral("create table t (k integer references p(id) "
                                     "deferrable initially deferred, n text)")});
    // Foreign keys are switched on for the destination connection, which the writer shares, so the
    // deferred check runs at commit.
    Exec(dest.Connection(), QStringLiteral("pragma foreign_keys = on"));
    TSqliteWriter& writer = dest.Writer();
    writer.BeforeWork();
    writer.NewRow();
    writer.SetValue(0, Typed(QStringLiteral("7")));
    writer.SetValue(1, Text(QStringLiteral("orphan")));
    // Key 7 has no parent in p, yet the row is accepted. The check is deferred until the commit in
    // AfterWork.
    writer.Write();
    // The failed commit is raised as TWriteGroupError for the whole group. The writer still ends
    // idle, with no open transaction and an empty table.
    EXPECT_THROW(writer.AfterWork(), TWriteGroupError);
    EXPECT_FALSE(writer.IsWorking());
    EXPECT_FALSE(dest.Connection().InTransaction());
    EXPECT_TRUE(dest.Rows(QStringLiteral("select * from t")).isEmpty());
}

TEST_F(Writers, ReplaceWithoutColumnsIsRefused) {
    TSqliteDest dest({QStringLiteral("create table t (k integer)")});
    // With no columns in the structure, BeforeWork refuses to start and raises the message below.
    dest.TableStruct().SetColumns({});
    EXPECT_EQ(test::ErrorOf([&] { dest.Writer().BeforeWork(); }), "FieldNames is not init.");
}

TEST_F(Writers, TheSqlFileReplaysToTheSameRows) {
    TSqliteDest dest({QStringLiteral("create table t (k integer, d datetime, s text)")});
    dest.SetLoadType(QStringLiteral("Replace"));
    TSqlWriter writer;
    writer.SetTableStruct(&dest.TableStruct());
    writer.SetEncoding(QStringLiteral("UTF-8 + BOM"));
    // "#yyyy#" in the name is replaced when the file is written. The check below looks for the
    // current year in the final name.
    writer.SetFileName(dest.FileName() + QStringLiteral("-#yyyy#.sql"));
    writer.BeforeWork();
    const std::vector<std::vector<TValue>> rows = {
        {Typed("1"), Typed("1900-01-01 00:00:00"), Text("null")},
        {Typed("2"), Null(), Text("it's")},
        {Null(), Typed("2021-03-04 05:06:07.890"), Text("")},
    };
    WriteValueRows(writer, rows);
    writer.AfterWork();
    EXPECT_TRUE(writer.FileName().contains(CurrentDateTime().toString(QStringLiteral("yyyy"))));
    QFile file(writer.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the three UTF-8 byte-order-mark bytes, which are stripped before the
    // text is decoded.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString script = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(script.startsWith(QStringLiteral("delete from")));
    // This row is inserted before the replay, so the expected rows can only be met if the script's
    // leading delete removes it.
    Exec(dest.Connection(), QStringLiteral("insert into t values (9, null, 'gone')"));
    // The script is cut into statements at ";\r\n", and each statement runs on its own.
    for (const QString& statement : script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts)) {
        Exec(dest.Connection(), statement);
    }
    // A NULL key sorts last. The text "null" stays text, and the quote in "it's" comes back
    // doubled by quote().
    EXPECT_EQ(dest.Rows(QStringLiteral(
                  "select quote(k), quote(d), quote(s) from t order by k nulls last")),
              QStringList({"1|'1900-01-01 00:00:00'|'null'", "2|NULL|'it''s'",
                           "NULL|'2021-03-04 05:06:07.890'|''"}));
}

} // namespace
} // namespace tarnwick
