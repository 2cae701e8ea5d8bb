#pragma once

// Saved queries are not kept as text: Access stores each one as rows of the
// system table MSysQueries (one row per table, column, join, condition, ...).
// This module turns those rows back into the Access SQL that Access shows.

#include "db/access/UAccessEngine.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarnwick {

/// One row of MSysQueries belonging to a query.
struct TAccessQueryRow {
    int attribute = 0;
    QString name1;
    QString name2;
    QString expression;
    std::optional<qint64> flag;
    std::optional<qint64> extra; // LvExtra when it holds a number (text parameter sizes)
};

/// The query's kind, parameters and SQL. Rows are given in stored order.
TAccessQueryInfo RebuildAccessQuery(const QString& name, const std::vector<TAccessQueryRow>& rows);

/// A name as Access writes it in SQL: bare when it is a plain word, else in [brackets].
QString AccessSqlName(const QString& name);

} // namespace tarnwick
