#pragma once

// The rows a statement gives on the program's own reader of an Access file,
// as texts the tests compare.

#include "db/access/UAccessEngine.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace tarnwick::test {

/// The rows of the statement as the reader hands them to SQLite, each as
/// its values' texts joined by "|", NULL as "NULL".
inline QStringList SelectRows(const TAccessEngine& engine, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(engine.Handle(), sql.toUtf8().constData(), -1, &raw, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(engine.Handle());
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                               &sqlite3_finalize);
    QStringList rows;
    int stepped = SQLITE_DONE;
    while (statement && (stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            const auto* text = sqlite3_column_text(statement.get(), i);
            values << (text == nullptr ? QStringLiteral("NULL")
                                       : QString::fromUtf8(reinterpret_cast<const char*>(text)));
        }
        rows << values.join('|');
    }
    EXPECT_EQ(stepped, SQLITE_DONE) << sqlite3_errmsg(engine.Handle());
    return rows;
}

} // namespace tarnwick::test
