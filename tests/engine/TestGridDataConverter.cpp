// The row loop over a reader in memory and a real SQLite destination:
// counting, the error limit, the bad-record file, Stop, and totals that are
// unknown or wrong.

#include "engine/UBadFileCreator.h"
#include "engine/UGridDataConverter.h"
#include "engine/UOutputer.h"
#include "engine/UUniDBReader.h"
#include "tests/engine/UEngineTestKit.h"
#include "tests/support/UTestSupport.h"

#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlClasses.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::TRows;
using test::TRowsReader;
using test::TSqliteDest;
using test::TTestItem;

// Each test writes into its own SQLite table t. The integer primary key k makes a row fail either
// on a non-number k or on a repeated k.
class GridDataConverter : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The db, parsing and sql classes are registered once for the whole suite, before any test
        // builds a reader or writer.
        RegisterDbClasses();
        RegisterParsingClasses();
        RegisterSqlClasses();
    }

    /// Rows (k, n); k is the integer key, so a non-number k is rejected.
    static TRows Rows(const QStringList& keys) {
        // Each key k gives the row (k, "n" + k); for example "7" gives ("7", "n7").
        TRows rows;
        for (const QString& key : keys) {
            rows.push_back({key, QStringLiteral("n") + key});
        }
        return rows;
    }

    // Rejected rows are filed in the documents folder: each test keeps its
    // own, so tests running side by side never share a bad-record file.
    void SetUp() override { qputenv("XDG_DOCUMENTS_DIR", m_documents.path().toUtf8()); }

    QTemporaryDir m_documents;
    TSqliteDest m_dest{{QStringLiteral("create table t (k integer primary key, n text)")}};
};

// Returns an empty string when the file cannot be opened, so a missing bad-record file compares
// equal to no expected lines.
QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Row 2 fails while setting k to "x", and row 3 fails on insert because key 1 is already there.
// That leaves 2 converted rows and 2 errors, but three error events: the third only points at the
// bad-record file.
TEST_F(GridDataConverter, RejectedRowsAreCountedLoggedAndFiled) {
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")},
                       {{QStringLiteral("1"), QStringLiteral("a")},
                        {QStringLiteral("x"), QStringLiteral("say \"hi\"\r\nbye")},
                        {QStringLiteral("1"), QStringLiteral("duplicate key")},
                        {QStringLiteral("4"), std::nullopt}});
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    QStringList errors;
    converter.Status().OnError = [&](TConvertStatus& status) { errors << status.LastError; };
    converter.Execute();

    const TConvertStatus& status = converter.Status();
    EXPECT_EQ(status.Converted, 2);
    EXPECT_EQ(status.Errors, 2);
    EXPECT_EQ(m_dest.Rows(QStringLiteral("select k, quote(n) from t order by k")),
              QStringList({"1|'a'", "4|NULL"}));
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith("Set Value Error, at  Row 2, Col: 0 [k], Value: x\r\n"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith("Write Data Error, at:  Row 3\r\nCol: 0  Value: 1  "
                                     "Length: 1\r\nCol: 1  Value: duplicate key  Length: 13\r\n"))
        << errors[1].toStdString();
    const QString badFile = item.BadFileCreator().BadFileName();
    EXPECT_EQ(errors[2], "On record index 5, Please see the Bad File: " + badFile + ".");
    QFile written(badFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, then quoted CSV lines ending in CRLF. Inner
    // quotes are doubled, and the CRLF inside a value is filed as one space.
    EXPECT_EQ(written.readAll(), QByteArray("\xEF\xBB\xBF\"x\",\"say \"\"hi\"\" bye\"\r\n"
                                            "\"1\",\"duplicate key\"\r\n"));

    // A later run without rejected rows removes the old file.
    TRowsReader clean({QStringLiteral("k"), QStringLiteral("n")}, Rows({"7"}));
    // Running the same converter again on a new item without rejects deletes the file the first
    // run left.
    TTestItem cleanItem(clean, m_dest.Writer());
    converter.SetItem(&cleanItem);
    converter.Execute();
    EXPECT_EQ(converter.Status().Errors, 0);
    EXPECT_FALSE(QFile::exists(badFile));
}

TEST_F(GridDataConverter, StopsWhenErrorsExceedTheLimit) {
    struct TCase {
        int errorsToAllow;
        int rowsTried;
        QString stopReason;
    };
    // With errorsToAllow 1, rows "a" and "b" both fail and the second error goes past the limit,
    // so only 2 rows are tried and one stop event fires. With 0 there is no stop at all: all 6
    // rows are tried and StopReason stays empty.
    for (const TCase& limit :
         {TCase{1, 2, "Maxinum error count (1) exceeded. "}, TCase{0, 6, ""}}) {
        TSqliteDest dest({QStringLiteral("create table t (k integer primary key, n text)")});
        TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")},
                           Rows({"a", "b", "c", "d", "5", "6"}));
        TTestItem item(reader, dest.Writer());
        item.SetErrorsToAllow(limit.errorsToAllow);
        TGridDataConverter converter;
        converter.SetItem(&item);
        int stopEvents = 0;
        converter.Status().OnStopReason = [&](TConvertStatus&) { ++stopEvents; };
        converter.Execute();
        EXPECT_EQ(converter.LoopCount(), limit.rowsTried);
        EXPECT_EQ(converter.Status().StopReason, limit.stopReason);
        EXPECT_EQ(stopEvents, limit.stopReason.isEmpty() ? 0 : 1);
    }
}

TEST_F(GridDataConverter, ARowThatCannotBeReadIsCountedButNotFiled) {
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows({"1", "2"}));
    // Reading column 1 of row 1 fails. The row is counted as an error but never filed, since
    // nothing was read to file, and row 2 is still written.
    reader.FailAt(1, 1);
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    converter.Execute();
    EXPECT_EQ(converter.Status().Errors, 1);
    EXPECT_TRUE(converter.Status().LastError.startsWith("Read Data Error, at:  Row 1\r\n"));
    EXPECT_EQ(m_dest.Rows(QStringLiteral("select k from t")), QStringList({"2"}));
    EXPECT_FALSE(item.BadFileCreator().HasBadRows());
}

TEST_F(GridDataConverter, ReadsUntilTheReaderEndsWhateverItsCountSaid) {
    // The reader's reported total may be unknown (-1), zero or too small (2 of 3). In each case
    // all 3 rows are read, and TotalRows ends as the number actually read.
    for (int reported : {-1, 0, 2}) {
        TSqliteDest dest({QStringLiteral("create table t (k integer primary key, n text)")});
        TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows({"1", "2", "3"}));
        reader.SetReportedTotal(reported);
        TTestItem item(reader, dest.Writer());
        TGridDataConverter converter;
        converter.SetItem(&item);
        converter.Execute();
        EXPECT_EQ(converter.Status().Converted, 3) << reported;
        EXPECT_EQ(converter.Status().TotalRows, 3) << reported;
        EXPECT_EQ(dest.Rows(QStringLiteral("select count(*) from t")), QStringList({"3"}));
    }
}

TEST_F(GridDataConverter, RowSelectionTakesItsRangeOrNothing) {
    struct TCase {
        int skip;
        int load;
        QStringList rows;
    };
    // Skipping 1 and loading 2 of rows 1..3 gives rows 2 and 3. Skipping 5 goes past the end and
    // loads nothing, and a load count of 0 also loads nothing. The reported total is -1, so the
    // range cannot rely on a known count.
    for (const TCase& range : {TCase{1, 2, {"2", "3"}}, TCase{5, 9, {}}, TCase{0, 0, {}}}) {
        TSqliteDest dest({QStringLiteral("create table t (k integer primary key, n text)")});
        TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows({"1", "2", "3"}));
        reader.SetReportedTotal(-1);
        TTestItem item(reader, dest.Writer());
        item.SetRowsSelect({QStringLiteral("Part"), range.skip, range.load});
        TGridDataConverter converter;
        converter.SetItem(&item);
        converter.Execute();
        EXPECT_EQ(dest.Rows(QStringLiteral("select k from t order by k")), range.rows)
            << range.skip << "/" << range.load;
    }
}

TEST_F(GridDataConverter, StopMidRunKeepsNothingOfTheItem) {
    // The row inserted before the run must survive, which shows that the rollback undoes only this
    // item's rows.
    test::Exec(m_dest.Connection(), QStringLiteral("insert into t (k, n) values (9, 'old')"));
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows({"1", "2", "x", "4", "5"}));
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    // A stop asked from an event (as the window's Stop button does) acts at the next row.
    converter.Status().OnError = [&](TConvertStatus&) { converter.RequestStop(); };
    // Row "x", the third row, raises the error whose handler asks for a stop, so row 4 is never
    // tried and LoopCount is 3. Rows 1 and 2 are rolled back, and the writer and transaction are
    // both closed.
    converter.Execute();
    EXPECT_TRUE(converter.IsStopped());
    EXPECT_EQ(converter.LoopCount(), 3);
    EXPECT_FALSE(m_dest.Writer().IsWorking());
    EXPECT_FALSE(m_dest.Connection().InTransaction());
    EXPECT_EQ(m_dest.Rows(QStringLiteral("select k, n from t order by k")), QStringList({"9|old"}));
}

TEST_F(GridDataConverter, RowsReadAheadArriveInOrderWithTheirOwnRejectsAndStop) {
    // Thousands of rows cross many read-ahead batches; every 700th is
    // rejected, and each reject must be reported and filed as its own row.
    QStringList keys;
    // Keys 700, 1400, 2100 and 2800 are not numbers, so 4 of 3000 rows are rejected and 2996 are
    // kept, the highest being 3000.
    for (int k = 1; k <= 3000; ++k) {
        keys << (k % 700 == 0 ? QStringLiteral("x%1").arg(k) : QString::number(k));
    }
    struct TCase {
        const char* name;
        bool stopAtThirdReject;
        int rowsTried;
        QString rowsKept;
        QString lastKey;
    };
    // In the stopped case the third reject is row 2100, so 2100 rows are tried, 2100 / 700 = 3
    // rejects are counted, and the rollback leaves 0 rows.
    for (const TCase& run : {TCase{"to the end", false, 3000, "2996", "3000"},
                             TCase{"stopped: nothing kept", true, 2100, "0", ""}}) {
        TSqliteDest dest({QStringLiteral("create table t (k integer primary key, n text)")});
        TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows(keys));
        TTestItem item(reader, dest.Writer());
        TGridDataConverter converter;
        converter.SetItem(&item);
        QStringList errors;
        converter.Status().OnError = [&](TConvertStatus& status) {
            errors << status.LastError;
            if (run.stopAtThirdReject && status.Errors == 3) {
                converter.RequestStop();
            }
        };
        converter.Execute();

        const int rejects = run.rowsTried / 700;
        EXPECT_EQ(converter.LoopCount(), run.rowsTried) << run.name;
        EXPECT_EQ(converter.Status().Errors, rejects) << run.name;
        EXPECT_EQ(converter.Status().Converted, run.rowsTried - rejects) << run.name;
        EXPECT_EQ(dest.Rows(QStringLiteral("select count(*), max(k) from t")),
                  QStringList(run.rowsKept + "|" + run.lastKey))
            << run.name;
        // Every kept row's n must still be "n" followed by its own k, which shows that no value
        // moved to another row across read-ahead batches.
        EXPECT_EQ(dest.Rows(QStringLiteral("select count(*) from t where n <> 'n' || k")),
                  QStringList({"0"}))
            << run.name;
        EXPECT_FALSE(dest.Connection().InTransaction()) << run.name;
        QString filed;
        // The expected error text and filed line for the i-th reject are built from its key i *
        // 700, in the order the rows were read.
        for (int i = 1; i <= rejects; ++i) {
            EXPECT_TRUE(errors.at(i - 1).startsWith(
                QStringLiteral("Set Value Error, at  Row %1, Col: 0 [k], Value: x%1\r\n")
                    .arg(i * 700)))
                << run.name << ": " << errors.at(i - 1).toStdString();
            filed += QStringLiteral("\"x%1\",\"nx%1\"\r\n").arg(i * 700);
        }
        // ReadFile decodes the byte order mark as U+FEFF, which is removed before comparing.
        EXPECT_EQ(ReadFile(item.BadFileCreator().BadFileName()).remove(QChar(0xFEFF)), filed)
            << run.name;
    }
}

TEST_F(GridDataConverter, AReaderThatBreaksFailsTheItemAndKeepsNoneOfItsRows) {
    QStringList keys;
    for (int k = 1; k <= 1500; ++k) {
        keys << QString::number(k);
    }
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows(keys));
    // The reader throws while reading row 1201, so 1200 rows have been looped. The exception
    // reaches the caller of Execute, and Step still names the step that was running.
    reader.BreakAt(1201);
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    try {
        converter.Execute();
        ADD_FAILURE() << "the reader's failure did not reach the caller";
    } catch (const TError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("the source went away"));
    }
    EXPECT_EQ(converter.LoopCount(), 1200);
    EXPECT_EQ(converter.Step(), QStringLiteral("HasNext"));
    EXPECT_FALSE(m_dest.Writer().IsWorking());
    EXPECT_FALSE(m_dest.Connection().InTransaction());
    // All 1200 written rows are rolled back, so the count is 0 and max(k) comes out empty.
    EXPECT_EQ(m_dest.Rows(QStringLiteral("select count(*), max(k) from t")), QStringList({"0|"}));
}

TEST_F(GridDataConverter, TextArrivesByteForByteAndRejectedTextIsFiledAsRead) {
    // Read by the real reader from a SQLite source: well-formed UTF-8 goes
    // through as it is (a leading U+FEFF too); bytes that are no UTF-8 are
    // read as the replacement character, as every text of the layer is.
    TSqliteDest source(
        {QStringLiteral("create table s (k integer, n text)"),
         QStringLiteral("insert into s values (1, ''), (2, 'null'), (3, 'caf\u00e9'), "
                        "(4, '\u65e5\u672c'), (5, char(128512)), "
                        "(6, char(65279) || 'bom'), (7, cast(x'61ff62' as text)), "
                        "(3, 'd\u00e9j\u00e0')")},
        QString());
    TUniDBReader reader;
    reader.SetConnection(&source.Connection());
    reader.SetTableName(QStringLiteral("s"));
    reader.SetSql(QStringLiteral("select k, n from s order by rowid"));
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    QString firstError;
    converter.Status().OnError = [&](TConvertStatus& status) {
        if (firstError.isEmpty()) {
            firstError = status.LastError;
        }
    };
    converter.Execute();

    EXPECT_EQ(converter.Status().Errors, 1);
    EXPECT_EQ(m_dest.Rows(QStringLiteral("select k, hex(n) from t order by k")),
              QStringList({"1|", "2|6E756C6C", "3|636166C3A9", "4|E697A5E69CAC", "5|F09F9880",
                           "6|EFBBBF626F6D", "7|61EFBFBD62"}));
    // Length 4 is the character count of "déjà", not its 6 UTF-8 bytes.
    EXPECT_TRUE(firstError.contains(QStringLiteral("Col: 1  Value: d\u00e9j\u00e0  Length: 4")))
        << firstError.toStdString();
    EXPECT_EQ(ReadFile(item.BadFileCreator().BadFileName()).remove(QChar(0xFEFF)),
              QStringLiteral("\"3\",\"d\u00e9j\u00e0\"\r\n"));
}

TEST(Utf8, WellFormedIsExactlyWhatDecodesToTheSameBytes) {
    struct TCase {
        const char* bytes;
        bool wellFormed;
    };
    // The rejected cases are an overlong encoding (C0 80 and E0 80 AF), a surrogate (ED A0 80), a
    // code point above U+10FFFF (F4 90 80 80), a cut-off sequence (E6 97), a byte that can never
    // appear in UTF-8 (FF), and a lead byte followed by a non-continuation byte (C3 28). The
    // literal "a\xFF" is split from "b" so the hex escape does not swallow the b.
    for (const TCase& c :
         {TCase{"", true}, TCase{"plain", true}, TCase{"caf\xC3\xA9", true},
          TCase{"\xE6\x97\xA5", true}, TCase{"\xF0\x9F\x98\x80", true}, TCase{"\xEF\xBB\xBF", true},
          TCase{"\xC0\x80", false}, TCase{"\xE0\x80\xAF", false}, TCase{"\xED\xA0\x80", false},
          TCase{"\xF4\x90\x80\x80", false}, TCase{"\xE6\x97", false},
          TCase{"a\xFF"
                "b",
                false},
          TCase{"\xC3\x28", false}}) {
        const QByteArray bytes(c.bytes);
        EXPECT_EQ(IsWellFormedUtf8(bytes), c.wellFormed) << bytes.toHex().toStdString();
        if (c.wellFormed) {
            TValue value;
            // For well-formed input, setting the bytes and reading the text back must give exactly
            // the same bytes.
            value.SetUtf8(bytes, false);
            EXPECT_EQ(value.Text().toUtf8(), bytes) << bytes.toHex().toStdString();
        }
    }
}

TEST_F(GridDataConverter, AFailedFinalCommitFailsTheItem) {
    // The foreign key is deferred, so inserting k = 1 with no parent row in p succeeds, and only
    // the final commit fails. That failure must throw out of Execute and still leave the writer
    // stopped and no transaction open.
    TSqliteDest dest({QStringLiteral("create table p (id integer primary key)"),
                      QStringLiteral("create table t (k integer references p(id) "
                                     "deferrable initially deferred, n text)")});
    test::Exec(dest.Connection(), QStringLiteral("pragma foreign_keys = on"));
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows({"1"}));
    TTestItem item(reader, dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    EXPECT_THROW(converter.Execute(), TError);
    EXPECT_FALSE(dest.Writer().IsWorking());
    EXPECT_FALSE(dest.Connection().InTransaction());
}

TEST(LogConvertOutputer, WritesDescriptionsCountsAndErrorsToTheLogFile) {
    QTemporaryDir dir;
    TLogConvertOutputer outputer;
    outputer.SetLogFile(dir.filePath(QStringLiteral("run.log")));
    TConvertStatus status;
    outputer.Bind(status);
    status.SourceDesc = QStringLiteral("From Table: orders");
    status.DestDesc = QStringLiteral("To Table: \"orders\"");
    status.Start();
    status.Converted = 10;
    status.Errors = 3;
    status.LastError = QStringLiteral("Write Data Error");
    status.RaiseError();
    status.End();
    // Each log line begins with a part ending in "] ", which is cut off. The trailing CRLF makes
    // the fifth element of the split.
    QStringList lines = ReadFile(outputer.LogFile()).split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        line = line.mid(line.indexOf(QStringLiteral("] ")) + 2);
    }
    // The error line comes first, then the two descriptions, then the count line with elapsed time
    // and the number of rows that could not convert.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Write Data Error");
    EXPECT_EQ(lines[1], "From Table: orders");
    EXPECT_EQ(lines[2], "To Table: \"orders\"");
    EXPECT_TRUE(lines[3].startsWith("10 records    Elapsed: 00:00:00."));
    EXPECT_TRUE(lines[3].endsWith(".  3 rows can not convert."));
}

TEST(FormatDuration, WritesHoursMinutesAndSeconds) {
    // 3723500 ms is 1 h 2 min 3.5 s. Without milliseconds it is written as 04 seconds, so the half
    // second rounds up.
    EXPECT_EQ(FormatDuration(3723500, false), "01:02:04");
    EXPECT_EQ(FormatDuration(3723456, true), "01:02:03.456");
    // 100 hours are written as 100, not wrapped into days, so the hour field can be wider than two
    // digits.
    EXPECT_EQ(FormatDuration(100.0 * 3600 * 1000, false), "100:00:00");
}

} // namespace
} // namespace tarnwick
