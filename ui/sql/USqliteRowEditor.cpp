#include "ui/sql/USqliteRowEditor.h"

#include "core/UError.h"
#include "db/USqlText.h"
#include "db/UUniConnection.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"

#include <sqlite3.h>

#include <memory>

namespace tarnwick {

namespace {

// Finalizes the prepared statement when its owner goes, on every return path of Describe.
struct TStatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TStatementPtr = std::unique_ptr<sqlite3_stmt, TStatementDeleter>;

/// The statement prepared only to read its description; none when it does
/// not prepare or is not exactly one statement.
TStatementPtr Describe(sqlite3* handle, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &raw, &tail) !=
        SQLITE_OK) {
        // A failed prepare can still leave a statement to release; finalizing a null one does
        // nothing.
        sqlite3_finalize(raw);
        return TStatementPtr();
    }
    TStatementPtr statement(raw);
    // tail points past the first statement; any keyword after it means a second statement, which
    // is refused.
    if (tail != nullptr && !FirstKeyword(QString::fromUtf8(tail)).isEmpty()) {
        return TStatementPtr();
    }
    return statement;
}

QString Text(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

/// Where the statement's first word starts, after blanks and comments.
qsizetype FirstWordAt(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql.at(i).isSpace()) {
            ++i;
            continue;
        }
        const QChar c = sql.at(i);
        // Only '-' and '/' can begin a comment; when SkipQuotedOrComment returns the same index
        // nothing was skipped, and the loop stops at that character.
        const qsizetype skipped =
            (c == QLatin1Char('-') || c == QLatin1Char('/')) ? SkipQuotedOrComment(sql, i) : i;
        if (skipped == i) {
            break;
        }
        i = skipped;
    }
    return i;
}

QVariant ValueOf(const TUniField& field) {
    // NULL becomes an invalid QVariant, a blob its bytes, and every other storage text.
    if (field.IsNull()) {
        return {};
    }
    if (field.Storage() == TUniStorage::Blob) {
        return field.AsBytes();
    }
    return field.AsString();
}

} // namespace

QString QuoteSqliteName(const QString& name) {
    QString quoted = name;
    // Example: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::optional<TSqliteRowEditor> TSqliteRowEditor::ForStatement(TUniConnection& connection,
                                                               const QString& sql) {
    if (connection.ProviderName().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0 ||
        FirstKeyword(sql) != QLatin1String("SELECT")) {
        return std::nullopt;
    }
    const qsizetype selectAt = FirstWordAt(sql);
    // The text itself must hold select at its first word; a statement opened by a parenthesis is
    // refused.
    if (sql.mid(selectAt, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0) {
        return std::nullopt; // "(select ...)"
    }
    // Rows that stand for several table rows, or for none, cannot be edited.
    for (const char* word : {"DISTINCT", "GROUP", "UNION", "INTERSECT", "EXCEPT"}) {
        if (ContainsWord(sql, QLatin1String(word))) {
            return std::nullopt;
        }
    }
    sqlite3* handle = connection.Session().Handle();
    const TStatementPtr plain = Describe(handle, sql);
    if (!plain || sqlite3_column_count(plain.get()) == 0) {
        return std::nullopt;
    }
    TSqliteRowEditor editor;
    editor.m_connection = &connection;
    const int count = sqlite3_column_count(plain.get());
    QStringList columns;
    // Every column must come from the same database and table as the first one, which fixes them.
    for (int index = 0; index < count; ++index) {
        const QString database = Text(sqlite3_column_database_name(plain.get(), index));
        const QString table = Text(sqlite3_column_table_name(plain.get(), index));
        const QString column = Text(sqlite3_column_origin_name(plain.get(), index));
        if (database.isEmpty() || table.isEmpty() || column.isEmpty()) {
            return std::nullopt; // an expression
        }
        if (index == 0) {
            editor.m_database = database;
            editor.m_table = table;
        } else if (database != editor.m_database || table != editor.m_table) {
            return std::nullopt;
        }
        columns.append(column);
        editor.m_types.push_back(
            FieldTypeFromDeclaredType(Text(sqlite3_column_decltype(plain.get(), index))));
    }

    // The rowid under a name no column of the table has taken.
    QStringList tableColumns;
    {
        TUniQuery info(&connection);
        info.SetSQL(QStringLiteral("select name from pragma_table_info(:table, :schema)"));
        info.ParamByName(QStringLiteral("table")).SetAsString(editor.m_table);
        info.ParamByName(QStringLiteral("schema")).SetAsString(editor.m_database);
        info.Open();
        for (; !info.Eof(); info.Next()) {
            tableColumns.append(info.Field(0).AsString());
        }
    }
    // The first of these names that no table column uses wins; for columns (id, _rowid_) it is
    // rowid, and a table that uses all three gets no editor.
    for (const char* name : {"_rowid_", "rowid", "oid"}) {
        if (!tableColumns.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            editor.m_rowIdName = QLatin1String(name);
            break;
        }
    }
    if (editor.m_rowIdName.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype afterSelect = selectAt + 6;
    // The key goes right after the word select: "select a from t" becomes "select _rowid_, a from
    // t".
    editor.m_keyedSql = sql.left(afterSelect) + QLatin1Char(' ') + editor.m_rowIdName +
                        QLatin1Char(',') + sql.mid(afterSelect);
    // The key must be the rowid of that same table (a view or a second
    // table of the FROM clause makes it fail or point elsewhere).
    const TStatementPtr keyed = Describe(handle, editor.m_keyedSql);
    if (!keyed || sqlite3_column_count(keyed.get()) != count + 1 ||
        Text(sqlite3_column_database_name(keyed.get(), 0)) != editor.m_database ||
        Text(sqlite3_column_table_name(keyed.get(), 0)) != editor.m_table) {
        return std::nullopt;
    }
    // Index 0 holds an empty column name and a large-integer type for the key, so both lists line
    // up with the keyed statement's fields.
    editor.m_columns = QStringList{QString()} + columns;
    editor.m_types.insert(editor.m_types.begin(), TFieldType::ftLargeint);
    return editor;
}

QVariant TSqliteRowEditor::WriteCell(const QVariant& rowKey, int fieldIndex,
                                     const QString& text) const {
    // The key at index 0 and any index past the last column are refused alike.
    if (fieldIndex <= 0 || fieldIndex >= m_columns.size()) {
        throw TDbError(QStringLiteral("The row key cannot be changed"));
    }
    const QString table = QuoteSqliteName(m_database) + QLatin1Char('.') + QuoteSqliteName(m_table);
    const QString column = QuoteSqliteName(m_columns.at(fieldIndex));
    // A null text is always NULL; an empty text is NULL only where IsTextFieldType is false, so ""
    // stays an empty string in a text column.
    const bool isNull =
        text.isNull() ||
        (text.isEmpty() && !IsTextFieldType(m_types.at(static_cast<size_t>(fieldIndex))));

    TUniQuery update(m_connection);
    update.SetSQL(QStringLiteral("update ") + table + QStringLiteral(" set ") + column +
                  QStringLiteral(" = :value where ") + m_rowIdName + QStringLiteral(" = :key"));
    if (isNull) {
        update.ParamByName(QStringLiteral("value")).Clear();
    } else {
        update.ParamByName(QStringLiteral("value")).SetAsString(text);
    }
    update.ParamByName(QStringLiteral("key")).SetAsLargeInt(rowKey.toLongLong());
    update.Execute();
    // A count other than one means no row has that rowid any more.
    if (update.RowsAffected() != 1) {
        throw TDbError(QStringLiteral("The row is no longer in table \"%1\"").arg(m_table),
                       update.SQL());
    }

    TUniQuery stored(m_connection);
    stored.SetSQL(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                  QStringLiteral(" where ") + m_rowIdName + QStringLiteral(" = :key"));
    stored.ParamByName(QStringLiteral("key")).SetAsLargeInt(rowKey.toLongLong());
    stored.Open();
    // The value is read back so the caller gets what the column actually keeps; no row gives an
    // invalid QVariant.
    return stored.Eof() ? QVariant() : ValueOf(stored.Field(0));
}

} // namespace tarnwick
