#pragma once

// The Access engine: reads an Access file (.mdb, .accdb) through libmdb and
// runs Access statements in a private in-memory SQLite connection in which
// every Access table is a virtual table, read-only unless the file was opened
// to be written. The database layer's
// "Access" provider is built on this class alone.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace tarnwick {

/// Column types as the file stores them.
enum class TAccessType {
    Boolean, // Yes/No
    Byte,    // 0..255
    Int,     // Integer, 16 bit
    Long,    // Long Integer, 32 bit (AutoNumber when autoNumber)
    BigInt,  // 64 bit
    Money,   // Currency
    Float,   // Single
    Double,
    ShortDateTime, // Date/Time
    ExtDateTime,   // Date/Time Extended
    Binary,
    Text,
    Ole,
    Memo,    // Long Text, hyperlinks included
    Guid,    // Replication ID
    Numeric, // Decimal
    Complex, // attachment, multi-value, version history
    Unknown
};

struct TAccessColumnInfo {
    QString name;
    int position = 0; // display order, 0-based
    TAccessType type = TAccessType::Unknown;
    int rawType = 0;   // the type byte stored in the file
    int length = 0;    // size in bytes as stored (Text: bytes, 2 per character)
    int precision = 0; // Decimal
    int scale = 0;     // Decimal
    bool autoNumber = false;
    bool required = false; // NOT NULL
    bool allowZeroLength = true;
    bool calculated = false;
    bool hyperlink = false;
    bool compressedUnicode = false;
    QString defaultValue;      // the Access expression text, empty when none
    QString expression;        // calculated columns
    QString complexType;       // "ATTACHMENT", "MULTI_VALUE", "VERSION_HISTORY" or empty
    QString complexValueTable; // complex columns: the hidden system table holding the values,
                               // whose rows carry the key the column stores
};

struct TAccessIndexColumn {
    QString name;
    bool ascending = true;
};

struct TAccessIndexInfo {
    QString name;
    bool primaryKey = false;
    bool unique = false;
    bool foreignKey = false;
    std::vector<TAccessIndexColumn> columns; // in key order
};

struct TAccessTableInfo {
    QString name;
    bool system = false; // MSys* and other system objects
    bool linked = false;
    QString linkedDatabase; // linked tables: the target file as stored
    QString linkedTable;    // linked tables: the target table name
    std::vector<TAccessColumnInfo> columns;
    std::vector<TAccessIndexInfo> indexes;
    QStringList primaryKey; // key columns in key order

    /// The column of that name, without regard to case, as Access finds
    /// one; null when there is none.
    const TAccessColumnInfo* Column(const QString& columnName) const {
        for (const TAccessColumnInfo& column : columns) {
            if (column.name.compare(columnName, Qt::CaseInsensitive) == 0) {
                return &column;
            }
        }
        return nullptr;
    }
};

/// Kinds of saved queries, as the file stores them.
enum class TAccessQueryKind {
    Select,
    Union,
    Crosstab,
    Append,
    Update,
    Delete,
    MakeTable,
    DataDefinition,
    PassThrough
};

/// A saved query: its definition rebuilt into Access SQL.
struct TAccessQueryInfo {
    QString name;
    TAccessQueryKind kind = TAccessQueryKind::Select;
    QString sql;                // Access SQL, PARAMETERS clause included
    QStringList parameters;     // declared parameters as PARAMETERS lists them ("a DateTime")
    QStringList parameterNames; // their names alone
    bool hidden = false;        // "~sq_" queries behind forms and reports: system objects
};

/// "SELECT", "UNION", "CROSS_TAB", "APPEND", "UPDATE", "DELETE", "MAKE_TABLE",
/// "DATA_DEFINITION" or "PASSTHROUGH".
QString AccessQueryKindName(TAccessQueryKind kind);
/// Select, union and crosstab queries give rows; the others would change the
/// file or run elsewhere.
bool AccessQueryReturnsRows(TAccessQueryKind kind);

/// What the virtual tables hand to SQLite, per type. The declared type of
/// each virtual-table column (sqlite3_column_decltype) is the Access type word
/// of TypeWord(), so the layer above knows the field type of every column.
///   Boolean                  INTEGER 1 / 0
///   Byte, Int, Long, BigInt  INTEGER
///   Float, Double            REAL (Single widened exactly); TEXT "nan" for a NaN,
///                            which SQLite cannot hold as a REAL
///   Money                    TEXT, plain decimal with 4 fraction digits
///   Numeric                  TEXT, plain decimal with the column's scale (a
///                            calculated Decimal: the scale its value carries)
///   ShortDateTime            TEXT "yyyy-MM-dd HH:mm:ss" plus ".zzz" when ms != 0
///   ExtDateTime              TEXT the same with 7 fraction digits when != 0
///   Text, Memo               TEXT, exact ("" stays "", never NULL)
///   Guid                     TEXT "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
///   Binary, Ole, Unknown     BLOB, exact (zero-length stays zero-length)
///   Complex                  multi-value: TEXT, the values in Access's order joined
///                            by "; " ("" when none); attachment: TEXT, the file
///                            names likewise; version history: INTEGER, the key
///                            stored in the row
/// NULL is SQL NULL for every type.

/// An Access statement as SQLite runs it, and its result columns' types.
struct TAccessTranslation {
    QString sql;
    std::vector<TAccessType> types; // per result column; empty when not all known
};

/// Whether a complex column reads as the text of its values (multi-value and
/// attachment columns) rather than as its key.
bool ComplexColumnReadsAsText(const TAccessColumnInfo& column);

/// One file of an attachment column, as it was attached.
struct TAccessAttachment {
    QString fileName;
    QString fileType; // the extension Access records, without the dot
    QByteArray data;  // the file's bytes, unwrapped and inflated
};

/// Options of opening a file.
struct TAccessOpenOptions {
    QString password;                                      // Jet database password / ACE password
    QString jet3CodePage = QStringLiteral("windows-1252"); // text of Jet 3 files
    /// The user asked to change the file: INSERT, UPDATE and DELETE of its
    /// user tables run, and Write() takes statements of the file writer.
    bool writable = false;
};

class TAccessFileWriter;

class TAccessEngine {
public:
    /// Opens the file, read-only unless the options say writable. Fails (TDbError) with a message
    /// naming the file and the reason: missing, not an Access file, encrypted beyond what can be
    /// read, wrong password, damaged.
    static std::unique_ptr<TAccessEngine> Open(const QString& fileName,
                                               const TAccessOpenOptions& options);

    virtual ~TAccessEngine() = default;

    QString FileName() const;
    /// "V1997", "V2000", "V2003", "V2007", "V2010", "V2016", "V2019" or "GENERIC_JET4"
    virtual QString FileFormat() const = 0;
    /// Server version text for the database information windows.
    virtual QString VersionText() const = 0;

    /// User tables (linked ones included), in catalog order.
    virtual QStringList TableNames() const = 0;
    /// System tables (MSys*), for catalogs that ask for them.
    virtual QStringList SystemTableNames() const = 0;
    /// Catalog of one table, found without regard to case; TDbError when missing.
    virtual const TAccessTableInfo& Table(const QString& name) const = 0;

    /// Saved queries that are not hidden (the catalog's views), in catalog order.
    virtual QStringList QueryNames() const = 0;
    /// Every saved query, hidden ones included, in catalog order.
    virtual const std::vector<TAccessQueryInfo>& Queries() const = 0;
    /// The saved query of that name (without regard to case), or nullptr.
    virtual const TAccessQueryInfo* FindQuery(const QString& name) const = 0;

    /// The files of an attachment column, row by row in the order in which the
    /// table's rows are read (the order of "select * from" the table on
    /// Handle()): `each` gets the row's number from 0 and its files in
    /// Access's order, none for a row without. TDbError when the table has no
    /// such attachment column.
    virtual void ReadAttachments(
        const QString& table, const QString& column,
        const std::function<void(qint64 row, const std::vector<TAccessAttachment>& files)>& each)
        const = 0;

    /// Whether the file was opened to be written (TAccessOpenOptions::writable).
    virtual bool Writable() const = 0;
    /// Runs a statement of the file writer on the file: a file opened to be
    /// written, whose content is still what this engine read (else TDbError
    /// "the file was changed by another program since it was read"). What
    /// this engine reads stays the file as it was before.
    virtual void Write(const std::function<void(TAccessFileWriter&)>& statement) = 0;
    /// Whether the file is no longer what this engine read: a statement was
    /// written since it was opened, or (a file opened to be written) another
    /// program changed it. It must be opened again to read what it holds now.
    virtual bool Stale() const = 0;

    /// The true number of rows (rows read, never the stale header count).
    virtual qint64 RowCount(const QString& table) = 0;

    /// The in-memory SQLite connection in which each Access table (user and
    /// system) is a virtual table of the same name. An authorizer refuses
    /// every statement that would write, but for INSERT, UPDATE and DELETE of
    /// the local user tables of a file opened to be written; their changes
    /// are written to the file when each statement ends.
    virtual sqlite3* Handle() const = 0;

    /// Why the authorizer of Handle() last refused a statement, naming what
    /// it would have done ("... INSERT Order is not allowed"); empty when
    /// nothing was refused. SQLite itself only reports "not authorized".
    virtual QString LastRefusal() const = 0;

    /// Translates an Access statement into the SQLite statement to prepare on
    /// Handle(). TDbError names the construct it cannot translate. Saved
    /// queries named in it are expanded; a crosstab reads its pivot values
    /// from the data while it is translated.
    virtual QString TranslateSql(const QString& accessSql) const = 0;

    /// TranslateSql, with the Access type of each result column as Access
    /// would report it: expressions typed by their operators and functions
    /// (Count a Long, & a Text, DateAdd a Date/Time, ...), Unknown where
    /// nothing follows (a lone NULL). No types when the columns are not all
    /// known. SQLite declares no type for an expression column.
    virtual TAccessTranslation TranslateTyped(const QString& accessSql) const = 0;

    /// The Access type word a column is reported with: "VARCHAR", "LONGCHAR",
    /// "COUNTER", "INTEGER", "SMALLINT", "BYTE", "BIT", "BIGINT", "REAL",
    /// "DOUBLE", "CURRENCY", "DECIMAL", "DATETIME", "DATETIME2" (Date/Time
    /// Extended), "GUID", "LONGBINARY" (OLE and unknown types), "BINARY",
    /// "COMPLEX". A calculated column has the word of its result type.
    static QString TypeWord(const TAccessColumnInfo& column);

protected:
    explicit TAccessEngine(QString fileName) : m_fileName(std::move(fileName)) {}

private:
    QString m_fileName;
};

inline QString TAccessEngine::FileName() const {
    return m_fileName;
}

} // namespace tarnwick
