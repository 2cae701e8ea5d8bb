// Rates of building row statements as text, as the SQL-file writer and the
// update-then-insert strategy do for every row: the literal of each value,
// then the row's statement from the template split once, or by substituting
// into the growing text one column after the other.

#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlCreator.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tarnwick;

namespace {

// The rows are built before each measurement, so building them is not timed.
constexpr int kRows = 100'000;

struct TRowSet {
    std::vector<QStringList> rows;
};

// The values include an apostrophe, a semicolon and text shaped like a placeholder (":p_b_0"), so
// the literal and substitution code meet these inside values.
TRowSet MakeRows() {
    TRowSet set;
    set.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        set.rows.push_back(
            {QString::number(i), QStringLiteral("Name O'Brien %1").arg(i),
             QString::number(i * 1.25, 'f', 2), QStringLiteral("2020-01-05 10:11:12"),
             (i % 2) ? QStringLiteral("1") : QStringLiteral("0"),
             QStringLiteral("a longer note with a ; and a :p_b_0 in it"), QString::number(i % 97),
             QStringLiteral("N/A"), QStringLiteral("x%1").arg(i % 13), QStringLiteral("(12.5)")});
    }
    return set;
}

// The rate is kRows divided by clock seconds; the size returned is printed so the built text is
// used.
void Measure(const char* name, const std::function<qsizetype()>& run) {
    const auto start = std::chrono::steady_clock::now();
    const qsizetype size = run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-40s %10.0f rows/s  (%lld characters)\n", name, kRows / seconds,
                static_cast<long long>(size));
}

} // namespace

int main() {
    // Classes are registered before the table struct and the creator are used.
    RegisterDbClasses();
    RegisterParsingClasses();
    TTableStruct table;
    table.SetDBType(QStringLiteral("Sqlite"));
    table.SetTableName(QStringLiteral("orders"));
    // Columns are matched to row values by position, so this order must follow the order of the
    // values in MakeRows.
    const std::vector<std::pair<QString, TFieldType>> columns{
        {QStringLiteral("id"), TFieldType::ftInteger},
        {QStringLiteral("name"), TFieldType::ftWideString},
        {QStringLiteral("amount"), TFieldType::ftFloat},
        {QStringLiteral("due"), TFieldType::ftDateTime},
        {QStringLiteral("done"), TFieldType::ftBoolean},
        {QStringLiteral("note"), TFieldType::ftWideMemo},
        {QStringLiteral("qty"), TFieldType::ftSmallint},
        {QStringLiteral("missing"), TFieldType::ftFloat},
        {QStringLiteral("code"), TFieldType::ftString},
        {QStringLiteral("wrapped"), TFieldType::ftCurrency}};
    QStringList names;
    for (const auto& [name, type] : columns) {
        names.append(name);
        // Types are set by name, and SetColumns below fixes the column order that the indexes
        // refer to.
        table.FieldTypes().SetValue(name, type);
    }
    table.SetColumns(names);
    // Only the due column has a date format.
    table.DateFormats().SetValue(QStringLiteral("due"), QStringLiteral("yyyy-mm-dd hh24:mi:ss"));
    TSqlCreator creator;
    creator.SetTableStruct(&table);
    // The insert statement text is built once from the table struct and reused by every
    // measurement.
    const QString insert = creator.GetSql();
    const TRowSet set = MakeRows();
    // Ten columns, one for each value in a row.
    const int count = static_cast<int>(columns.size());

    Measure("literals only", [&] {
        qsizetype size = 0;
        for (const QStringList& row : set.rows) {
            for (int column = 0; column < count; ++column) {
                size += creator.GetValueLiteral(column, row.at(column)).size();
            }
        }
        return size;
    });
    Measure("template split once", [&] {
        // The template is split once for the whole measurement; NewRow starts each row's values
        // afresh.
        TSqlTemplate statement = creator.CreateTemplate(insert);
        qsizetype size = 0;
        for (const QStringList& row : set.rows) {
            statement.NewRow();
            for (int column = 0; column < count; ++column) {
                statement.SetValue(column, creator.GetValueLiteral(column, row.at(column)));
            }
            size += statement.Text().size();
        }
        return size;
    });
    Measure("substitution into the growing text", [&] {
        qsizetype size = 0;
        for (const QStringList& row : set.rows) {
            // Each row starts from a fresh copy of the statement, and each substitution returns a
            // new text that replaces the one before.
            QString line = insert;
            for (int column = 0; column < count; ++column) {
                line = creator.SubstituteValue(line, column, row.at(column));
            }
            size += line.size();
        }
        return size;
    });
    return 0;
}
