/*
 * Opens an Access file as a session the generic database layer can query through SQLite:
 * TAccessEngine presents the file behind a SQLite handle, and TAccessSession screens and
 * translates each statement. StatementText and CheckPrepared refuse any statement that writes,
 * except INSERT, UPDATE and DELETE on a file opened writable, and they refuse those inside a
 * transaction. On a writable file RunsOwnStatement claims CREATE, DROP and ALTER for
 * TAccessDefinitions, whose work a rollback undoes. Metadata for tables, views, columns, indexes
 * and keys comes from the engine's catalog. Connect builds the open options from the connection's
 * options.
 */
#include "db/UAccessUniProvider.h"

#include "core/UError.h"
#include "db/USqlText.h"
#include "db/UUniConnection.h"
#include "db/access/UAccessDefinitions.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessSqlLexicon.h"

#include <sqlite3.h>

#include <algorithm>

namespace tarnwick {

namespace {

/// Statement words that change a database; refused before anything runs.
const QStringList& WritingKeywords() {
    // Only the first keyword of a statement is tested against this list; INSERT, UPDATE and DELETE
    // pass when the file is writable, and every other word listed here is refused by
    // StatementText.
    static const QStringList keywords{
        QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
        QStringLiteral("CREATE"),    QStringLiteral("DROP"),     QStringLiteral("ALTER"),
        QStringLiteral("ATTACH"),    QStringLiteral("DETACH"),   QStringLiteral("REPLACE"),
        QStringLiteral("VACUUM"),    QStringLiteral("REINDEX"),  QStringLiteral("ANALYZE"),
        QStringLiteral("PRAGMA"),    QStringLiteral("TRUNCATE"), QStringLiteral("MERGE"),
        QStringLiteral("UPSERT"),    QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),  QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"),    QStringLiteral("END"),      QStringLiteral("ROLLBACK"),
        QStringLiteral("EXECUTE"),
    };
    return keywords;
}

// The SQL goes into the message and is also passed to the error as its second argument.
[[noreturn]] void RefuseWrite(const QString& keyword, const QString& sql) {
    throw TDbError(
        QStringLiteral("The Access database is opened read-only: %1 statements are not allowed: %2")
            .arg(keyword, sql),
        sql);
}

/// Lower-case type words, as the type mapping of table creation knows them.
QString CatalogTypeWord(const TAccessColumnInfo& column) {
    // Complex columns follow ComplexColumnReadsAsText: those that read as the text of their values
    // are longchar, the rest integer. Long is counter only for an AutoNumber column. The return
    // after the switch covers a value outside the enumerators.
    switch (column.type) {
    case TAccessType::Boolean:
        return QStringLiteral("bit");
    case TAccessType::Byte:
        return QStringLiteral("byte");
    case TAccessType::Int:
    case TAccessType::BigInt:
        return QStringLiteral("integer");
    case TAccessType::Complex:
        return ComplexColumnReadsAsText(column) ? QStringLiteral("longchar")
                                                : QStringLiteral("integer");
    case TAccessType::Long:
        return column.autoNumber ? QStringLiteral("counter") : QStringLiteral("integer");
    case TAccessType::Money:
        return QStringLiteral("currency");
    case TAccessType::Float:
        return QStringLiteral("real");
    case TAccessType::Double:
        return QStringLiteral("double");
    case TAccessType::ShortDateTime:
    case TAccessType::ExtDateTime:
        return QStringLiteral("datetime");
    case TAccessType::Binary:
        return QStringLiteral("binary");
    case TAccessType::Text:
        return QStringLiteral("varchar");
    case TAccessType::Memo:
        return QStringLiteral("longchar");
    case TAccessType::Guid:
        return QStringLiteral("guid");
    case TAccessType::Numeric:
        return QStringLiteral("numeric");
    case TAccessType::Ole:
    case TAccessType::Unknown:
        return QStringLiteral("longbinary");
    }
    return QStringLiteral("longbinary");
}

/// Whether an index covers a complex column that reads as the text of its values.
bool IndexesComplexText(const TAccessTableInfo& table, const TAccessIndexInfo& index) {
    // Names are matched exactly, case included, and one indexed column that reads as text is
    // enough to return true.
    for (const TAccessIndexColumn& key : index.columns) {
        for (const TAccessColumnInfo& column : table.columns) {
            if (column.name == key.name && ComplexColumnReadsAsText(column)) {
                return true;
            }
        }
    }
    return false;
}

/// Field types of the engine's declared column types (its type words).
TFieldType FieldTypeOfWord(const QString& word) {
    // Example: " datetime2 " trims and upper-cases to "DATETIME2" and gives ftTimeStamp; a word
    // not in the table, such as "NVARCHAR(20)", goes as given, untrimmed, to
    // FieldTypeFromDeclaredType; an empty or blank word gives ftUnknown.
    const QString upper = word.trimmed().toUpper();
    if (upper.isEmpty()) {
        return TFieldType::ftUnknown;
    }
    static const std::vector<std::pair<QString, TFieldType>> words{
        {QStringLiteral("BIT"), TFieldType::ftBoolean},
        {QStringLiteral("BYTE"), TFieldType::ftByte},
        {QStringLiteral("SMALLINT"), TFieldType::ftSmallint},
        {QStringLiteral("INTEGER"), TFieldType::ftInteger},
        {QStringLiteral("COUNTER"), TFieldType::ftAutoInc},
        {QStringLiteral("BIGINT"), TFieldType::ftLargeint},
        {QStringLiteral("CURRENCY"), TFieldType::ftCurrency},
        {QStringLiteral("REAL"), TFieldType::ftSingle},
        {QStringLiteral("DOUBLE"), TFieldType::ftFloat},
        {QStringLiteral("DATETIME"), TFieldType::ftDateTime},
        {QStringLiteral("DATETIME2"), TFieldType::ftTimeStamp},
        {QStringLiteral("BINARY"), TFieldType::ftVarBytes},
        {QStringLiteral("VARCHAR"), TFieldType::ftWideString},
        {QStringLiteral("LONGBINARY"), TFieldType::ftBlob},
        {QStringLiteral("LONGCHAR"), TFieldType::ftWideMemo},
        {QStringLiteral("GUID"), TFieldType::ftGuid},
        {QStringLiteral("DECIMAL"), TFieldType::ftFMTBcd},
        {QStringLiteral("COMPLEX"), TFieldType::ftInteger},
    };
    for (const auto& [name, type] : words) {
        if (upper == name) {
            return type;
        }
    }
    return FieldTypeFromDeclaredType(word);
}

/// Characters of a Text column: Jet 3 stores one byte per character, later
/// versions two. The stored size of a calculated column includes the 23
/// bytes that wrap its computed value.
int TextLength(const TAccessColumnInfo& column, bool jet3) {
    // Example: a Text column of 100 stored bytes is 50 characters, or 100 in a Jet 3 file; a
    // calculated one stored as 123 bytes is also 50.
    constexpr int kCalculatedWrapBytes = 23;
    const int bytes = column.calculated ? column.length - kCalculatedWrapBytes : column.length;
    return jet3 ? bytes : bytes / 2;
}

/// Statements that change rows of a file opened to be written.
bool IsRowStatement(const QString& keyword) {
    return keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE") ||
           keyword == QLatin1String("DELETE");
}

// These three are the words RunsOwnStatement hands to TAccessDefinitions on a writable file.
bool IsDefinition(const QString& keyword) {
    return keyword == QLatin1String("CREATE") || keyword == QLatin1String("DROP") ||
           keyword == QLatin1String("ALTER");
}

// One open Access file. StatementText checks and translates the SQL text, CheckPrepared checks the
// prepared statement, and metadata is answered from the engine's catalog. m_inTransaction only
// marks the transaction: rows are never held back, and only definitions run through m_definitions
// are undone on rollback.
class TAccessSession : public TUniSession {
public:
    // m_engine is initialised from m_fileName and m_options, so those two must stay declared
    // before it; the engine opens the file in this constructor.
    TAccessSession(QString fileName, TAccessOpenOptions options)
        : m_fileName(std::move(fileName)), m_options(std::move(options)),
          m_engine(TAccessEngine::Open(m_fileName, m_options)) {}

    // Both go through Engine(), so they see the file as it is after a reopen.
    sqlite3* Handle() const override { return Engine().Handle(); }
    QString ServerVersion() const override { return Engine().VersionText(); }

    TSessionStatement StatementText(const QString& sql) const override {
        // Example on a writable file: "UPDATE t ..." passes, "DROP TABLE t" is refused here, and
        // an UPDATE inside a transaction raises the rollback error. On a read-only file every
        // listed keyword is refused.
        const QString keyword = FirstKeyword(sql);
        const bool writes = WritesRows(keyword);
        if (WritingKeywords().contains(keyword) && !writes) {
            RefuseWrite(keyword, sql);
        }
        if (writes && m_inTransaction) {
            throw TDbError(QStringLiteral("Rows of an Access file are written at once and cannot "
                                          "be rolled back: run %1 outside a transaction")
                               .arg(keyword),
                           sql);
        }
        // Access's make-table query is a SELECT that writes.
        if (keyword == QLatin1String("SELECT") && ContainsWord(sql, QStringLiteral("INTO"))) {
            RefuseWrite(QStringLiteral("SELECT INTO"), sql);
        }
        // Expression columns get the type Access gives them; SQLite declares none.
        const TAccessTranslation translation = Engine().TranslateTyped(sql);
        // Each type of the translation becomes one column type word, in result order; Unknown
        // becomes an empty string so the list keeps one entry per column.
        TSessionStatement statement{translation.sql, {}};
        for (const TAccessType type : translation.types) {
            TAccessColumnInfo column;
            column.type = type;
            statement.columnTypes << (type == TAccessType::Unknown
                                          ? QString()
                                          : TAccessEngine::TypeWord(column));
        }
        return statement;
    }

    void CheckPrepared(sqlite3_stmt* statement, const QString& sql) const override {
        // The keyword test misses writes hidden behind WITH or SELECT ... INTO.
        const QString keyword = FirstKeyword(sql);
        // sqlite3_stmt_readonly is zero for a statement that may write, so "WITH x AS (select 1)
        // DELETE FROM t" is caught here on a read-only file, and on a writable one too, since its
        // first keyword is WITH.
        if (sqlite3_stmt_readonly(statement) == 0 && !WritesRows(keyword)) {
            RefuseWrite(keyword, sql);
        }
    }

    bool RunsOwnStatement(const QString& sql) const override {
        // Only a writable file runs its own definitions; on a read-only one CREATE, DROP and ALTER
        // stay with StatementText, which refuses them.
        return m_options.writable && IsDefinition(FirstKeyword(sql));
    }

    qint64 RunOwnStatement(const QString& sql) override {
        // The definition runs with the current transaction flag, and zero changed rows are
        // reported for it.
        m_definitions.Run(Engine(), sql, m_inTransaction);
        return 0;
    }

    TFieldType FieldTypeOf(const QString& declaredType) const override {
        return FieldTypeOfWord(declaredType);
    }

    // Rows are written as each statement ends; a transaction can only undo
    // the tables and indexes it created.
    void StartTransaction() override {
        // Nested transactions are refused; besides m_definitions, this flag is the only state a
        // transaction has.
        if (m_inTransaction) {
            throw TDbError(QStringLiteral("A transaction is already active"));
        }
        m_inTransaction = true;
    }
    void Commit() override {
        m_definitions.Keep();
        m_inTransaction = false;
    }
    void Rollback() override {
        // The flag clears before Undo, so the session is out of the transaction even when Undo
        // raises.
        m_inTransaction = false;
        m_definitions.Undo(Engine());
    }
    bool InTransaction() const override { return m_inTransaction; }

    TUniMetaResult MetaData(const QString& kind, const TNameValueList& restrictions) override;

    QStringList AttachmentColumns(const QString& table) const override {
        // Tables and saved queries share Access's names. A query's rows are
        // not the rows of the table its files are kept with, so it has none:
        // an attachment column it selects reads as the files' names only.
        if (Engine().FindQuery(table) != nullptr) {
            return {};
        }
        QStringList columns;
        // Only columns whose complex type is exactly "ATTACHMENT" count; other multi-value columns
        // are left out.
        for (const TAccessColumnInfo& column : Engine().Table(table).columns) {
            if (column.complexType == QLatin1String("ATTACHMENT")) {
                columns << column.name;
            }
        }
        return columns;
    }

    void ReadAttachments(const QString& table, const QString& column,
                         const TAttachmentVisitor& each) const override {
        // The engine hands over all files of a row at once; each is passed on separately with its
        // row, name, type and data, so a row with three files calls each three times and a row
        // with none not at all.
        Engine().ReadAttachments(table, column,
                                 [&each](qint64 row, const std::vector<TAccessAttachment>& files) {
                                     for (const TAccessAttachment& file : files) {
                                         each(row, file.fileName, file.fileType, file.data);
                                     }
                                 });
    }

private:
    /// A statement of that keyword changes rows of a file opened to be written.
    bool WritesRows(const QString& keyword) const {
        return m_options.writable && IsRowStatement(keyword);
    }
    /// User tables (and system tables when asked for) under the restrictions.
    std::vector<std::pair<QString, QString>> Tables(const TNameValueList& restrictions) const;

    /// The result columns of a saved query, typed by the columns they come from.
    void ViewColumns(const QString& name, TUniMetaResult& result) const;

    /// The engine of the file as it is now: once a statement was written, or
    /// another program changed a file opened to be written, it is opened again. The engines before
    /// stay until no statement prepared on them is left.
    TAccessEngine& Engine() const;

    QString m_fileName;
    TAccessOpenOptions m_options;
    // Opened again after each write: the calls that read are const.
    mutable std::unique_ptr<TAccessEngine> m_engine;
    // Engines replaced by a reopen wait here while a statement prepared on them is still open;
    // Engine() drops them once their handle has none.
    mutable std::vector<std::unique_ptr<TAccessEngine>> m_earlierEngines;
    // Records the definitions run in a transaction, so Commit keeps them and Rollback undoes them.
    TAccessDefinitions m_definitions;
    bool m_inTransaction = false;
};

TAccessEngine& TAccessSession::Engine() const {
    // A stale engine is replaced by a fresh open; std::exchange moves the old one into
    // m_earlierEngines instead of destroying it, since statements prepared on its handle may still
    // be open.
    if (m_engine->Stale()) {
        std::unique_ptr<TAccessEngine> current = TAccessEngine::Open(m_fileName, m_options);
        m_earlierEngines.push_back(std::exchange(m_engine, std::move(current)));
    }
    // sqlite3_next_stmt with a null start returns the first prepared statement of a handle, so
    // null means none is left and that engine can go. This runs on every call, so an old engine is
    // dropped the first time Engine() is called after its last statement is finalised.
    std::erase_if(m_earlierEngines, [](const std::unique_ptr<TAccessEngine>& engine) {
        return sqlite3_next_stmt(engine->Handle(), nullptr) == nullptr;
    });
    return *m_engine;
}

/// Catalog type words of the engine's declared column types.
QString CatalogWordOfDeclared(const char* declared) {
    // Unlike CatalogTypeWord, COUNTER maps to integer here, and DATETIME and DATETIME2 both map to
    // datetime; the match is on the whole upper-cased word.
    static const std::vector<std::pair<QString, QString>> words{
        {QStringLiteral("BIT"), QStringLiteral("bit")},
        {QStringLiteral("BYTE"), QStringLiteral("byte")},
        {QStringLiteral("SMALLINT"), QStringLiteral("integer")},
        {QStringLiteral("INTEGER"), QStringLiteral("integer")},
        {QStringLiteral("COUNTER"), QStringLiteral("integer")},
        {QStringLiteral("BIGINT"), QStringLiteral("integer")},
        {QStringLiteral("COMPLEX"), QStringLiteral("integer")},
        {QStringLiteral("CURRENCY"), QStringLiteral("currency")},
        {QStringLiteral("REAL"), QStringLiteral("real")},
        {QStringLiteral("DOUBLE"), QStringLiteral("double")},
        {QStringLiteral("DATETIME"), QStringLiteral("datetime")},
        {QStringLiteral("DATETIME2"), QStringLiteral("datetime")},
        {QStringLiteral("BINARY"), QStringLiteral("binary")},
        {QStringLiteral("VARCHAR"), QStringLiteral("varchar")},
        {QStringLiteral("LONGBINARY"), QStringLiteral("longbinary")},
        {QStringLiteral("LONGCHAR"), QStringLiteral("longchar")},
        {QStringLiteral("GUID"), QStringLiteral("guid")},
        {QStringLiteral("DECIMAL"), QStringLiteral("numeric")},
    };
    // A null declared type, as SQLite gives for an expression, becomes an empty word, matches
    // nothing and so gives longchar.
    const QString word = QString::fromUtf8(declared ? declared : "").toUpper();
    for (const auto& [engineWord, catalogWord] : words) {
        if (word == engineWord) {
            return catalogWord;
        }
    }
    // An expression has no declared type: memo holds any value as text.
    return QStringLiteral("longchar");
}

void TAccessSession::ViewColumns(const QString& name, TUniMetaResult& result) const {
    const QVariant none;
    // Expressions have no declared type in SQLite; Access types them by
    // their operators and functions.
    const TAccessTranslation translation =
        Engine().TranslateTyped(QStringLiteral("select * from [") + name + QLatin1Char(']'));
    const QString& sql = translation.sql;
    const std::vector<TAccessType>& types = translation.types;
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The message is taken before sqlite3_finalize, which accepts the null statement a failed
    // prepare leaves.
    if (sqlite3_prepare_v2(Engine().Handle(), utf8.constData(), int(utf8.size()), &raw, nullptr) !=
        SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(Engine().Handle()));
        sqlite3_finalize(raw);
        throw TDbError(message, sql);
    }
    // From here the statement is finalised on every exit, including a throw from Engine().Table.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                               &sqlite3_finalize);
    // The V1997 format is the Jet 3 one, whose Text columns TextLength counts at one byte per
    // character.
    const bool jet3 = Engine().FileFormat() == QLatin1String("V1997");
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        const QString column = QString::fromUtf8(sqlite3_column_name(raw, i));
        // A column taken straight from a table keeps that column's type and size.
        const char* originTable = sqlite3_column_table_name(raw, i);
        const char* originColumn = sqlite3_column_origin_name(raw, i);
        const TAccessColumnInfo* origin = nullptr;
        // Both names are null for an expression column. The engine's table name is turned back
        // into the Access name when AccessTableName knows it; if several columns share the name,
        // the last match is used.
        if (originTable && originColumn) {
            const QString table = accesssql::AccessTableName(QString::fromUtf8(originTable))
                                      .value_or(QString::fromUtf8(originTable));
            for (const TAccessColumnInfo& c : Engine().Table(table).columns) {
                if (c.name == QString::fromUtf8(originColumn)) {
                    origin = &c;
                }
            }
        }
        const char* declared = sqlite3_column_decltype(raw, i);
        // typed holds only when the translation gave exactly one type per result column and this
        // one is known; a count mismatch treats every column as untyped.
        const bool typed = types.size() == std::size_t(sqlite3_column_count(raw)) &&
                           types[std::size_t(i)] != TAccessType::Unknown;
        // Three cases: no origin with a declared type, or no Access type, takes its word from the
        // declared type with no size; no origin but an Access type uses that type; an origin
        // column uses its own type and size, whatever was declared.
        if (!origin && (declared || !typed)) {
            result.rows.push_back({none, none, name, column, i + 1, CatalogWordOfDeclared(declared),
                                   none, none, none, 1, none, 0});
            continue;
        }
        if (!origin) {
            TAccessColumnInfo expression;
            expression.type = types[std::size_t(i)];
            // A computed text is as long as Access's longest short text.
            constexpr int kExpressionTextLength = 255;
            const QVariant length =
                expression.type == TAccessType::Text ? QVariant(kExpressionTextLength) : none;
            // A computed Decimal carries no scale of its own: room for the
            // whole digits of any Decimal column and for a fraction.
            constexpr int kExpressionDecimalPrecision = 28;
            constexpr int kExpressionDecimalScale = 10;
            const bool decimal = expression.type == TAccessType::Numeric;
            // Example: a computed Decimal reads as numeric with precision 28 and scale 10, and a
            // computed Text as varchar of length 255.
            result.rows.push_back({none, none, name, column, i + 1, CatalogTypeWord(expression),
                                   length, decimal ? QVariant(kExpressionDecimalPrecision) : none,
                                   decimal ? QVariant(kExpressionDecimalScale) : none, 1, none, 0});
            continue;
        }
        QVariant length;
        QVariant precision;
        QVariant scale;
        // Only Text gets a length in characters, Binary its stored length, and Numeric its
        // precision and scale; other types carry none. View columns always read as nullable, with
        // no default and not autoincrement.
        if (origin->type == TAccessType::Text) {
            length = TextLength(*origin, jet3);
        } else if (origin->type == TAccessType::Binary) {
            length = origin->length;
        } else if (origin->type == TAccessType::Numeric) {
            precision = origin->precision;
            scale = origin->scale;
        }
        result.rows.push_back({none, none, name, column, i + 1, CatalogTypeWord(*origin), length,
                               precision, scale, 1, none, 0});
    }
}

std::vector<std::pair<QString, QString>>
TAccessSession::Tables(const TNameValueList& restrictions) const {
    // Only TABLE_NAME filters here; the other restrictions are not looked at.
    const QString name = restrictions.Value(QStringLiteral("TABLE_NAME"));
    std::vector<std::pair<QString, QString>> tables;
    // User tables come first, then system tables, then views; system tables are always listed, and
    // the TABLE_TYPE filter in MetaData decides which kinds reach the result.
    for (const QString& table : Engine().TableNames()) {
        tables.emplace_back(table, QStringLiteral("TABLE"));
    }
    for (const QString& table : Engine().SystemTableNames()) {
        tables.emplace_back(table, QStringLiteral("SYSTEM TABLE"));
    }
    // Saved queries that give rows are the database's views; action queries
    // and the hidden queries of forms and reports are not.
    for (const TAccessQueryInfo& query : Engine().Queries()) {
        if (!query.hidden && AccessQueryReturnsRows(query.kind)) {
            tables.emplace_back(query.name, QStringLiteral("VIEW"));
        }
    }
    // An empty TABLE_NAME means every table and view.
    if (name.isEmpty()) {
        return tables;
    }
    std::vector<std::pair<QString, QString>> restricted;
    for (const auto& entry : tables) {
        // Access names are compared without regard to case, as Access does.
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            restricted.push_back(entry);
        }
    }
    return restricted;
}

TUniMetaResult TAccessSession::MetaData(const QString& kind, const TNameValueList& restrictions) {
    TUniMetaResult result;
    const QVariant none;
    const QString indexName = restrictions.Value(QStringLiteral("INDEX_NAME"));
    // Computed once per call and used only by the Columns branch; ViewColumns works out its own.
    const bool jet3 = Engine().FileFormat() == QLatin1String("V1997");
    // Each kind name is matched without regard to case, so "tables" works as "Tables".
    if (kind.compare(QLatin1String("Tables"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        const QString wanted = restrictions.Value(QStringLiteral("TABLE_TYPE"));
        for (const auto& [name, type] : Tables(restrictions)) {
            // An empty TABLE_TYPE keeps all three kinds; "view" keeps only saved queries.
            if (wanted.isEmpty() || wanted.compare(type, Qt::CaseInsensitive) == 0) {
                result.rows.push_back({none, none, name, type});
            }
        }
        return result;
    }
    if (kind.compare(QLatin1String("Columns"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        for (const auto& entry : Tables(restrictions)) {
            // Views take their columns from preparing the saved query, tables from the engine's
            // catalog.
            if (entry.second == QLatin1String("VIEW")) {
                ViewColumns(entry.first, result);
                continue;
            }
            const TAccessTableInfo& table = Engine().Table(entry.first);
            std::vector<const TAccessColumnInfo*> columns;
            for (const TAccessColumnInfo& column : table.columns) {
                columns.push_back(&column);
            }
            // Sorted by stored position, which becomes one-based in the row: position 0 reads as
            // 1.
            std::sort(columns.begin(), columns.end(), [](const auto* left, const auto* right) {
                return left->position < right->position;
            });
            for (const TAccessColumnInfo* column : columns) {
                // A key column is NOT NULL even when it is not marked required; key names match
                // without regard to case.
                const bool key = table.primaryKey.contains(column->name, Qt::CaseInsensitive);
                const bool notNull = column->required || column->autoNumber || key;
                QVariant length;
                QVariant precision;
                QVariant scale;
                if (column->type == TAccessType::Text) {
                    length = TextLength(*column, jet3);
                } else if (column->type == TAccessType::Binary) {
                    length = column->length;
                } else if (column->type == TAccessType::Numeric) {
                    precision = column->precision;
                    scale = column->scale;
                }
                // The tenth value is 0 for NOT NULL and 1 otherwise; an empty default becomes
                // null, and the last value is 1 only for an AutoNumber column.
                result.rows.push_back(
                    {none, none, table.name, column->name, column->position + 1,
                     CatalogTypeWord(*column), length, precision, scale, notNull ? 0 : 1,
                     column->defaultValue.isEmpty() ? none : QVariant(column->defaultValue),
                     column->autoNumber ? 1 : 0});
            }
        }
        return result;
    }
    const bool indexes = kind.compare(QLatin1String("Indexes"), Qt::CaseInsensitive) == 0;
    const bool indexColumns = kind.compare(QLatin1String("IndexColumns"), Qt::CaseInsensitive) == 0;
    if (indexes || indexColumns) {
        result.columns = MetaDataColumns(kind);
        for (const auto& entry : Tables(restrictions)) {
            // Views are skipped for both index kinds.
            if (entry.second == QLatin1String("VIEW")) {
                continue;
            }
            const TAccessTableInfo& table = Engine().Table(entry.first);
            for (const TAccessIndexInfo& index : table.indexes) {
                // A relationship's indexes are real ones (the referring side's speeds up its
                // joins; the referred side's repeats a key). Access's own index on the key of a
                // multi-value or attachment column means nothing for the text those columns
                // read as.
                if ((!indexName.isEmpty() && indexName != index.name) ||
                    IndexesComplexText(table, index)) {
                    // INDEX_NAME is matched with exact case, unlike TABLE_NAME.
                    continue;
                }
                if (indexes) {
                    // A primary-key index counts as unique even if its own unique flag is off.
                    result.rows.push_back({none, none, table.name, index.name,
                                           index.unique || index.primaryKey ? 1 : 0,
                                           index.primaryKey ? 1 : 0});
                    continue;
                }
                // Positions restart at 1 for each index and follow the index's column order.
                int position = 0;
                for (const TAccessIndexColumn& column : index.columns) {
                    result.rows.push_back(
                        {none, none, table.name, index.name, column.name, ++position,
                         column.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")});
                }
            }
        }
        return result;
    }
    if (kind.compare(QLatin1String("SpecialColumns"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        for (const auto& entry : Tables(restrictions)) {
            if (entry.second == QLatin1String("VIEW")) {
                continue;
            }
            const TAccessTableInfo& table = Engine().Table(entry.first);
            int position = 0;
            // Each table's key columns are numbered from 1 in key order; a table without a primary
            // key gives no rows. TAccessDBDictionary::GetConstraints reads this kind to mark the
            // key.
            for (const QString& column : table.primaryKey) {
                result.rows.push_back({none, none, table.name, column, ++position});
            }
        }
        return result;
    }
    // Any other kind, such as "Procedures", raises.
    throw TDbError(QStringLiteral("Unknown metadata kind: ") + kind);
}

} // namespace

std::unique_ptr<TUniSession> TAccessUniProvider::Connect(const TUniConnection& connection) const {
    // A blank name such as "  " is refused before any engine opens the file.
    if (connection.Database().trimmed().isEmpty()) {
        throw TDbError(QStringLiteral("No Access database file is given"));
    }
    TAccessOpenOptions options;
    options.password = connection.Password();
    const QString codePage = connection.SpecificOptions().Value(QStringLiteral("Jet3CodePage"));
    // An empty Jet3CodePage leaves the default of TAccessOpenOptions in place.
    if (!codePage.isEmpty()) {
        options.jet3CodePage = codePage;
    }
    // Written only where the user asked for it: the window's own logon.
    options.writable = connection.SpecificOptions()
                           .Value(QStringLiteral("ReadOnly"))
                           .compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    // The file opens read-only unless ReadOnly is "False" in any letter case: a missing or empty
    // option, or "True", gives a read-only session. TAccessEngine::Open runs inside this
    // construction, so the file is opened here.
    return std::make_unique<TAccessSession>(connection.Database(), options);
}

} // namespace tarnwick
