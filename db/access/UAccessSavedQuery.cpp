/*
 * Rebuilds the SQL text of a saved Access query from its rows in MSysQueries, each row tagged by
 * an attribute number that says what part of the query it holds. RebuildAccessQuery picks the
 * query kind from the type row, then a TRebuild over the same rows pulls out parameters, column
 * list, FROM clause with its nested joins, and WHERE, GROUP BY, HAVING and ORDER BY clauses, and
 * assembles them per kind. Parameters come first, an owner-access clause and a semicolon last,
 * except for data-definition and pass-through queries, whose stored text is returned as it is.
 * AccessSqlName brackets any name that is not a plain identifier or is a listed keyword.
 */
#include "db/access/UAccessSavedQuery.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarnwick {

namespace {

// MSysQueries.Attribute values.
constexpr int kAttrType = 1;
constexpr int kAttrParameter = 2;
constexpr int kAttrFlags = 3;
constexpr int kAttrRemoteDatabase = 4;
constexpr int kAttrTable = 5;
constexpr int kAttrColumn = 6;
constexpr int kAttrJoin = 7;
constexpr int kAttrWhere = 8;
constexpr int kAttrGroupBy = 9;
constexpr int kAttrHaving = 10;
constexpr int kAttrOrderBy = 11;

// Bits of the flag row.
constexpr qint64 kFlagSelectStar = 1;
constexpr qint64 kFlagDistinct = 2;
constexpr qint64 kFlagOwnerAccess = 4;
constexpr qint64 kFlagDistinctRow = 8;
constexpr qint64 kFlagTop = 16;
constexpr qint64 kFlagPercent = 32;
// A union query without it keeps duplicate rows.
constexpr qint64 kFlagUnionDistinct = 2;

// Crosstab roles of column and group rows.
constexpr qint64 kCrosstabValue = 0;
// Pivot group rows are left out of GROUP BY in a crosstab, and the pivot column row supplies the
// PIVOT expression.
constexpr qint64 kCrosstabPivot = 1;
constexpr qint64 kCrosstabRowHeading = 2;

// Clauses are joined by CR LF line breaks, so the rebuilt text breaks lines the way Access shows
// it.
const QString kCrLf = QStringLiteral("\r\n");
// The two halves of a union are the table rows whose alias (name2) equals one of these markers;
// their expressions hold the SELECT texts.
const QString kUnionPart1 = QStringLiteral("X7YZ_____1");
const QString kUnionPart2 = QStringLiteral("X7YZ_____2");

// Type flag 1 and any unknown value both fall to Select, so a query with a missing or unexpected
// type still rebuilds as a plain SELECT.
TAccessQueryKind KindOfTypeFlag(qint64 flag) {
    switch (flag) {
    case 2:
        return TAccessQueryKind::MakeTable;
    case 3:
        return TAccessQueryKind::Append;
    case 4:
        return TAccessQueryKind::Update;
    case 5:
        return TAccessQueryKind::Delete;
    case 6:
        return TAccessQueryKind::Crosstab;
    case 7:
        return TAccessQueryKind::DataDefinition;
    case 8:
        return TAccessQueryKind::PassThrough;
    case 9:
        return TAccessQueryKind::Union;
    default:
        return TAccessQueryKind::Select;
    }
}

// Maps a parameter's type code to its name in a PARAMETERS declaration; unknown codes give
// "Value". Text carries its size only when the size is 1 to 255, e.g. type 10 with size 50 gives
// "Text(50)", with size 0 or none just "Text".
QString ParameterType(qint64 type, std::optional<qint64> size) {
    switch (type) {
    case 1:
        return QStringLiteral("Bit");
    case 2:
        return QStringLiteral("Byte");
    case 3:
        return QStringLiteral("Short");
    case 4:
        return QStringLiteral("Long");
    case 5:
        return QStringLiteral("Currency");
    case 6:
        return QStringLiteral("IEEESingle");
    case 7:
        return QStringLiteral("IEEEDouble");
    case 8:
        return QStringLiteral("DateTime");
    case 9:
        return QStringLiteral("Binary");
    case 10:
        return size && *size > 0 && *size <= 255 ? QStringLiteral("Text(%1)").arg(*size)
                                                 : QStringLiteral("Text");
    case 11:
        return QStringLiteral("LongBinary");
    case 12:
        return QStringLiteral("Memo");
    case 15:
        return QStringLiteral("Guid");
    case 16:
        return QStringLiteral("BigInt");
    case 20:
        return QStringLiteral("Decimal");
    default:
        return QStringLiteral("Value");
    }
}

// Read-only view over one query's rows; it keeps a reference, so the row vector must outlive it,
// and the pointers that Of and First return point into that vector.
class TRebuild {
public:
    explicit TRebuild(const std::vector<TAccessQueryRow>& rows) : m_rows(rows) {}

    // Rows of one attribute in stored order; clause order in the output (columns, joins, ORDER BY
    // keys) follows this order.
    std::vector<const TAccessQueryRow*> Of(int attribute) const {
        std::vector<const TAccessQueryRow*> found;
        for (const TAccessQueryRow& row : m_rows) {
            if (row.attribute == attribute)
                found.push_back(&row);
        }
        return found;
    }
    const TAccessQueryRow* First(int attribute) const {
        const auto rows = Of(attribute);
        return rows.empty() ? nullptr : rows.front();
    }
    // The flag word of the first flag row, or 0 when there is no such row or it has no flag, so
    // every flag test reads as unset then.
    qint64 Flags() const {
        const TAccessQueryRow* row = First(kAttrFlags);
        return row && row->flag ? *row->flag : 0;
    }

    // Fills info.parameterNames and info.parameters as a side effect and returns the PARAMETERS
    // line, or an empty string when the query has none.
    QString Parameters(TAccessQueryInfo& info) const {
        for (const TAccessQueryRow* row : Of(kAttrParameter)) {
            info.parameterNames << row->name1;
            info.parameters << row->name1 + QLatin1Char(' ') +
                                   ParameterType(row->flag.value_or(0), row->extra);
        }
        if (info.parameters.isEmpty())
            return QString();
        return QStringLiteral("PARAMETERS ") + info.parameters.join(QStringLiteral(", ")) +
               QLatin1Char(';') + kCrLf;
    }

    // A named column becomes "expression AS name"; an unnamed one is the bare expression.
    QString Column(const TAccessQueryRow& row) const {
        return row.name1.isEmpty()
                   ? row.expression
                   : row.expression + QStringLiteral(" AS ") + AccessSqlName(row.name1);
    }

    // DISTINCT wins over DISTINCTROW when both bits are set. The TOP count is read from name1 of
    // the flag row, or name2 when name1 is empty; Flags() being nonzero means that row exists. A
    // star comes before the listed columns, e.g. "SELECT TOP 5 PERCENT *, Price AS Cost".
    QString SelectHead(bool star, const std::vector<const TAccessQueryRow*>& columns) const {
        const qint64 flags = Flags();
        QString out = QStringLiteral("SELECT ");
        if (flags & kFlagDistinct)
            out += QStringLiteral("DISTINCT ");
        else if (flags & kFlagDistinctRow)
            out += QStringLiteral("DISTINCTROW ");
        if (flags & kFlagTop) {
            const TAccessQueryRow* row = First(kAttrFlags);
            const QString top = row->name1.isEmpty() ? row->name2 : row->name1;
            out += QStringLiteral("TOP ") + top + QLatin1Char(' ');
            if (flags & kFlagPercent)
                out += QStringLiteral("PERCENT ");
        }
        QStringList items;
        if (star)
            items << QStringLiteral("*");
        for (const TAccessQueryRow* column : columns)
            items << Column(*column);
        return out + items.join(QStringLiteral(", "));
    }

    // A table row with no name but an expression is a subquery, written in parentheses; an alias
    // in name2 adds " AS alias".
    QString Table(const TAccessQueryRow& row) const {
        QString text;
        if (row.name1.isEmpty() && !row.expression.isEmpty())
            text = QLatin1Char('(') + row.expression.trimmed() + QLatin1Char(')');
        else
            text = AccessSqlName(row.name1);
        if (!row.name2.isEmpty())
            text += QStringLiteral(" AS ") + AccessSqlName(row.name2);
        return text;
    }

    // Items are keyed by alias, or by table name when there is no alias, in lower case. Example:
    // tables A, B, C with joins A–B on x and B–C on y first give "A INNER JOIN B ON x" with names
    // {a, b}, then "(A INNER JOIN B ON x) INNER JOIN C ON y". Items still unjoined at the end are
    // listed with commas.
    QString From() const {
        // Each table starts as its own item; every join merges the items that
        // hold its two sides, as Access nests them.
        struct TItem {
            QString text;
            QStringList names; // table names or aliases inside, lower case
            bool join = false;
        };
        std::vector<TItem> items;
        for (const TAccessQueryRow* row : Of(kAttrTable)) {
            const QString key = (row->name2.isEmpty() ? row->name1 : row->name2).toLower();
            items.push_back({Table(*row), {key}, false});
        }
        // Joins between the same two tables are one join whose conditions are ANDed.
        struct TJoin {
            QString left, right;
            qint64 type;
            QStringList conditions;
        };
        std::vector<TJoin> joins;
        // Join sides are matched by left and right name in the same order, ignoring case, so a
        // join stored as B–A is not merged with one stored as A–B.
        for (const TAccessQueryRow* row : Of(kAttrJoin)) {
            bool merged = false;
            for (TJoin& join : joins) {
                if (join.left.compare(row->name1, Qt::CaseInsensitive) == 0 &&
                    join.right.compare(row->name2, Qt::CaseInsensitive) == 0) {
                    join.conditions << row->expression;
                    merged = true;
                }
            }
            if (!merged)
                joins.push_back({row->name1, row->name2, row->flag.value_or(1), {row->expression}});
        }
        auto itemOf = [&](const QString& name) -> int {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i].names.contains(name.toLower()))
                    return int(i);
            }
            return -1;
        };
        for (const TJoin& join : joins) {
            const int left = itemOf(join.left);
            const int right = itemOf(join.right);
            // A join naming a table not in the list, or two tables already inside the same item,
            // is dropped from the output.
            if (left < 0 || right < 0 || left == right)
                continue;
            const QString word = join.type == 2   ? QStringLiteral(" LEFT JOIN ")
                                 : join.type == 3 ? QStringLiteral(" RIGHT JOIN ")
                                                  : QStringLiteral(" INNER JOIN ");
            QString condition;
            if (join.conditions.size() == 1) {
                condition = join.conditions.front();
            } else {
                QStringList wrapped;
                for (const QString& c : join.conditions)
                    wrapped << QLatin1Char('(') + c + QLatin1Char(')');
                condition = wrapped.join(QStringLiteral(" AND "));
            }
            // An item already holding a join is parenthesised when it becomes one side of another
            // join.
            auto side = [](const TItem& item) {
                return item.join ? QLatin1Char('(') + item.text + QLatin1Char(')') : item.text;
            };
            TItem combined{side(items[std::size_t(left)]) + word + side(items[std::size_t(right)]) +
                               QStringLiteral(" ON ") + condition,
                           items[std::size_t(left)].names + items[std::size_t(right)].names, true};
            // The merged item takes the lower of the two positions and the other is erased, so
            // indexes of later items shift down by one; itemOf is run again for each join so this
            // does not matter.
            const int keep = std::min(left, right);
            const int drop = std::max(left, right);
            items[std::size_t(keep)] = combined;
            items.erase(items.begin() + drop);
        }
        QStringList texts;
        for (const TItem& item : items)
            texts << item.text;
        QString from = texts.join(QStringLiteral(", "));
        // A remote database row appends " IN 'path'" with an optional bracketed connect string
        // from its expression.
        if (const TAccessQueryRow* remote = First(kAttrRemoteDatabase)) {
            from += QStringLiteral(" IN '") + remote->name1 + QLatin1Char('\'');
            if (!remote->expression.isEmpty())
                from += QStringLiteral(" [") + remote->expression + QLatin1Char(']');
        }
        return from;
    }

    QString Conditions(bool crosstab) const {
        QString out;
        if (const TAccessQueryRow* where = First(kAttrWhere))
            out += kCrLf + QStringLiteral("WHERE ") + where->expression;
        QStringList groups;
        for (const TAccessQueryRow* row : Of(kAttrGroupBy)) {
            // Only crosstab queries drop pivot rows; a group row with no flag counts as a row
            // heading and stays in GROUP BY.
            if (!crosstab || row->flag.value_or(kCrosstabRowHeading) != kCrosstabPivot)
                groups << row->expression;
        }
        if (!groups.isEmpty())
            out += kCrLf + QStringLiteral("GROUP BY ") + groups.join(QStringLiteral(", "));
        if (const TAccessQueryRow* having = First(kAttrHaving))
            out += kCrLf + QStringLiteral("HAVING ") + having->expression;
        return out + OrderBy();
    }

    QString OrderBy() const {
        QStringList orders;
        for (const TAccessQueryRow* row : Of(kAttrOrderBy)) {
            // A sort row is descending when name1 starts with D in any case; otherwise no
            // direction is written, which SQL reads as ascending.
            const bool descending = row->name1.startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
            orders << row->expression + (descending ? QStringLiteral(" DESC") : QString());
        }
        return orders.isEmpty()
                   ? QString()
                   : kCrLf + QStringLiteral("ORDER BY ") + orders.join(QStringLiteral(", "));
    }

    QString Owner() const {
        return (Flags() & kFlagOwnerAccess) ? kCrLf + QStringLiteral("WITH OWNERACCESS OPTION")
                                            : QString();
    }

private:
    const std::vector<TAccessQueryRow>& m_rows;
};

// Upper-cased names found in this list are bracketed by AccessSqlName even though they are plain
// identifiers.
bool IsReservedForName(const QString& upper) {
    static const QStringList kWords = {
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),   QStringLiteral("WHERE"),
        QStringLiteral("ORDER"),   QStringLiteral("GROUP"),  QStringLiteral("BY"),
        QStringLiteral("AND"),     QStringLiteral("OR"),     QStringLiteral("NOT"),
        QStringLiteral("AS"),      QStringLiteral("ON"),     QStringLiteral("JOIN"),
        QStringLiteral("UNION"),   QStringLiteral("SELECT"), QStringLiteral("TABLE"),
        QStringLiteral("INTO"),    QStringLiteral("IN"),     QStringLiteral("IS"),
        QStringLiteral("NULL"),    QStringLiteral("LIKE"),   QStringLiteral("HAVING"),
        QStringLiteral("BETWEEN"), QStringLiteral("PIVOT"),  QStringLiteral("TRANSFORM"),
        QStringLiteral("VALUES"),  QStringLiteral("SET"),    QStringLiteral("TOP")};
    return kWords.contains(upper);
}

} // namespace

// Example: "Orders" comes back as it is, "Order Details" as "[Order Details]", and "order" as
// "[order]" because ORDER is in the keyword list.
QString AccessSqlName(const QString& name) {
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (kPlain.match(name).hasMatch() && !IsReservedForName(name.toUpper()))
        return name;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

TAccessQueryInfo RebuildAccessQuery(const QString& name, const std::vector<TAccessQueryRow>& rows) {
    TAccessQueryInfo info;
    info.name = name;
    // Names starting with "~sq_" mark the query hidden; the flag is only recorded, the SQL is
    // still rebuilt.
    info.hidden = name.startsWith(QLatin1String("~sq_"));
    TRebuild r(rows);
    const TAccessQueryRow* type = r.First(kAttrType);
    // type is non-null in every kind but Select, so the cases below that read type rows other than
    // Select rely on this.
    info.kind = type && type->flag ? KindOfTypeFlag(*type->flag) : TAccessQueryKind::Select;
    const QString parameters = r.Parameters(info);
    const bool star = (r.Flags() & kFlagSelectStar) != 0;
    const auto columns = r.Of(kAttrColumn);
    QString sql;
    switch (info.kind) {
    case TAccessQueryKind::DataDefinition:
    case TAccessQueryKind::PassThrough:
        // These kinds return the stored text unchanged: no PARAMETERS line, owner clause or added
        // semicolon.
        info.sql = type->expression;
        return info;
    case TAccessQueryKind::Union: {
        QString first;
        QString second;
        for (const TAccessQueryRow* table : r.Of(kAttrTable)) {
            if (table->name2 == kUnionPart1)
                first = table->expression.trimmed();
            else if (table->name2 == kUnionPart2)
                second = table->expression.trimmed();
        }
        // Only the query's ORDER BY rows follow the union; WHERE and GROUP BY belong inside the
        // two halves' own texts.
        const bool distinct = (r.Flags() & kFlagUnionDistinct) != 0;
        sql = first + kCrLf + (distinct ? QStringLiteral("UNION ") : QStringLiteral("UNION ALL ")) +
              second + r.OrderBy();
        break;
    }
    case TAccessQueryKind::Crosstab: {
        QString value;
        QString pivot;
        std::vector<const TAccessQueryRow*> headings;
        for (const TAccessQueryRow* column : columns) {
            // A column row without a flag counts as a row heading. When several rows share the
            // value or pivot role, the last one read is used.
            const qint64 role = column->flag.value_or(kCrosstabRowHeading);
            if (role == kCrosstabValue)
                value = r.Column(*column);
            else if (role == kCrosstabPivot)
                pivot = column->expression;
            else
                headings.push_back(column);
        }
        sql = QStringLiteral("TRANSFORM ") + value + kCrLf + r.SelectHead(false, headings) + kCrLf +
              QStringLiteral("FROM ") + r.From() + r.Conditions(true) + kCrLf +
              QStringLiteral("PIVOT ") + pivot;
        break;
    }
    case TAccessQueryKind::Append: {
        // name2 of the type row is an external database; it becomes " IN 'path'" after the target
        // table.
        QString target = AccessSqlName(type->name1);
        if (!type->name2.isEmpty())
            target += QStringLiteral(" IN '") + type->name2 + QLatin1Char('\'');
        QStringList targets;
        QStringList values;
        for (const TAccessQueryRow* column : columns) {
            // Target field names come from name2 and are added only where present, so the field
            // list may be shorter than the value list.
            if (!column->name2.isEmpty())
                targets << column->name2;
            values << column->expression +
                          (column->name1.isEmpty()
                               ? QString()
                               : QStringLiteral(" AS ") + AccessSqlName(column->name1));
        }
        sql = QStringLiteral("INSERT INTO ") + target;
        if (!targets.isEmpty())
            sql += QStringLiteral(" (") + targets.join(QStringLiteral(", ")) + QLatin1Char(')');
        // With no source tables the query appends a single row of literal values, written as
        // VALUES with bare expressions and no aliases.
        if (r.Of(kAttrTable).empty()) {
            QStringList plain;
            for (const TAccessQueryRow* column : columns)
                plain << column->expression;
            sql += kCrLf + QStringLiteral("VALUES (") + plain.join(QStringLiteral(", ")) +
                   QLatin1Char(')');
        } else {
            sql += kCrLf + r.SelectHead(star, {}) + values.join(QStringLiteral(", ")) + kCrLf +
                   QStringLiteral("FROM ") + r.From() + r.Conditions(false);
        }
        break;
    }
    case TAccessQueryKind::Update: {
        QStringList sets;
        // Each column row gives one assignment: the field in name2 set to the expression.
        for (const TAccessQueryRow* column : columns)
            sets << column->name2 + QStringLiteral(" = ") + column->expression;
        sql = QStringLiteral("UPDATE ") + r.From() + kCrLf + QStringLiteral("SET ") +
              sets.join(QStringLiteral(", "));
        if (const TAccessQueryRow* where = r.First(kAttrWhere))
            sql += kCrLf + QStringLiteral("WHERE ") + where->expression;
        break;
    }
    case TAccessQueryKind::Delete: {
        QStringList targets;
        for (const TAccessQueryRow* column : columns)
            targets << column->expression;
        // With the select-star flag the delete target list starts with "*", before any listed
        // columns.
        if (star)
            targets.prepend(QStringLiteral("*"));
        sql = QStringLiteral("DELETE ") + targets.join(QStringLiteral(", ")) + kCrLf +
              QStringLiteral("FROM ") + r.From();
        if (const TAccessQueryRow* where = r.First(kAttrWhere))
            sql += kCrLf + QStringLiteral("WHERE ") + where->expression;
        break;
    }
    case TAccessQueryKind::MakeTable:
    case TAccessQueryKind::Select: {
        sql = r.SelectHead(star, columns);
        if (info.kind == TAccessQueryKind::MakeTable)
            sql += QStringLiteral(" INTO ") + AccessSqlName(type->name1);
        // A select over no tables gets no FROM clause, e.g. a query of constant expressions.
        if (!r.Of(kAttrTable).empty())
            sql += kCrLf + QStringLiteral("FROM ") + r.From();
        sql += r.Conditions(false);
        break;
    }
    }
    // The PARAMETERS line leads and its CR LF separates it from the statement; the owner clause
    // and final semicolon close every kind that reaches here.
    info.sql = parameters + sql + r.Owner() + QLatin1Char(';');
    return info;
}

} // namespace tarnwick
