#pragma once

// One table of an Access file being written (Jet 4 and ACE): its definition
// page with the columns and usage maps, and its rows in the Jet 4 row layout
// on data pages of its own.

#include "db/access/UAccessPageWriter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace tarnwick {

/// Column types as the table definition stores them.
enum class TAccessColumnType : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Decimal = 0x10,
    BigInt = 0x13, // Large Number (ACE files of Access 2016 on)
};

struct TAccessColumnDef {
    QString name;
    TAccessColumnType type = TAccessColumnType::Long;
    /// Bytes of a Text (two a character) or Binary column; ignored otherwise.
    int length = 0;
    /// A Long column numbered by the database (AutoNumber).
    bool autoNumber = false;
    /// Decimal columns: digits in all and after the point.
    int precision = 18;
    int scale = 0;
    /// NOT NULL.
    bool required = false;
};

struct TAccessIndexDef {
    QString name;
    /// Numbers of the indexed columns, in key order.
    std::vector<int> columns;
    /// As stored: 0x01 unique, 0x02 ignore nulls, 0x08 required; Access
    /// sets 0x80 on every index.
    std::uint8_t flags = 0x80;
    bool primaryKey = false;
    /// Numbers of the indexed columns kept in descending order; the others
    /// are ascending.
    std::vector<int> descending;
};

struct TAccessTableDef {
    QString name;
    /// Marks the definition as a system table's. Only Jet's own system
    /// tables carry the mark; those ACE added carry the user tables' mark and
    /// are system objects by their catalog flags alone.
    bool system = false;
    std::vector<TAccessColumnDef> columns;
    /// Index number i is kept in physical index i.
    std::vector<TAccessIndexDef> indexes;
};

/// A value to store: NULL, a yes/no, a whole number, a floating number
/// (also dates, as days since 30 December 1899), text, or bytes.
using TAccessWriteValue = std::variant<std::monostate, bool, qint64, double, QString, QByteArray>;

/// The 16 bytes of a GUID turned between the order a file stores them (its
/// first three parts little-endian) and the order of its text; either way.
QByteArray AccessGuidTurned(QByteArray bytes);

class TAccessTableWriter {
public:
    /// Where a column's value goes in a row.
    struct TColumnLayout {
        bool fixed = false;
        int fixedOffset = 0;   // within the fixed part of a row
        int fixedSize = 0;     // bytes in that part (0 for yes/no)
        int variableIndex = 0; // variable columns: place in the offset table
        int number = 0;        // the column's number: its bit in a row's null mask
    };

    /// Reserves the table's definition page; its number is the table's id.
    TAccessTableWriter(TAccessPageFile& file, TAccessTableDef definition);
    /// A table the file already holds, its definition on definitionPage and
    /// its columns placed in the row as places says (their sizes aside), a
    /// row counting rowColumns columns (more than the table has when Access
    /// deleted some); for the rows of EncodeRow.
    TAccessTableWriter(TAccessPageFile& file, TAccessTableDef definition,
                       std::uint32_t definitionPage, const std::vector<TColumnLayout>& places,
                       int rowColumns);

    const TAccessTableDef& Definition() const { return m_definition; }
    const std::vector<TColumnLayout>& Layout() const { return m_layout; }
    std::uint32_t DefinitionPage() const { return m_definitionPage; }

    /// Stores a row, one value a column in the order of the definition;
    /// where it is. TDbError when a value does not suit its column.
    TAccessRowPointer AddRow(const std::vector<TAccessWriteValue>& values);
    /// Writes the definition page with the row count and the usage maps of
    /// the data pages, and the index pages; once, after the rows.
    void WriteDefinition();

    /// Stores a Memo or OLE value longer than a row keeps (column number,
    /// its bytes) on pages of its own; the 12 bytes the row holds for it.
    /// Unset, such values are refused.
    std::function<QByteArray(int, const QByteArray&)> OnLongValue;

    /// The row bytes of the values (one a column, in the order of the
    /// definition; a Decimal or Currency as its text, "-12.345", for
    /// exact digits). TDbError when a value
    /// does not suit its column.
    QByteArray EncodeRow(const std::vector<TAccessWriteValue>& values) const;

    /// The key of one column value in an index entry. TDbError for values
    /// whose key this writer cannot make.
    static QByteArray IndexKey(const TAccessColumnDef& column, const TAccessWriteValue& value,
                               bool descending = false);
    /// The key of a row in the index: its columns' keys in the index's
    /// order; nullColumns gets how many of them are NULL.
    static QByteArray IndexEntryKey(const TAccessTableDef& table, const TAccessIndexDef& index,
                                    const std::vector<TAccessWriteValue>& values, int& nullColumns);
    /// The block of a real index in a table definition: its columns and
    /// their order, its usage map (a packed row pointer), first page and flags.
    static QByteArray RealIndexBlock(const TAccessIndexDef& index, std::uint32_t usageMap,
                                     std::uint32_t firstPage);
    /// The block of a logical index of no relationship: its number, that of
    /// its real index, and whether it is the primary key.
    static QByteArray LogicalIndexBlock(const TAccessIndexDef& index, int number, int realIndex);
    /// A name in a table definition: its length in bytes, then UTF-16.
    static QByteArray NameBlock(const QString& name);
    /// Whether the writer knows the type (and can lay out its column).
    static bool IsKnownType(TAccessColumnType type);
    /// The bytes a value of the type takes among a row's fixed columns; -1
    /// for a type kept in the row's variable part.
    static int FixedSize(TAccessColumnType type);

private:
    struct TIndexEntry {
        QByteArray key;
        TAccessRowPointer row;
    };

    static bool IsLongValue(TAccessColumnType type);
    /// The first page of an inline usage map of the pages.
    std::uint32_t MapStart(const std::vector<std::uint32_t>& pages) const;
    /// Notes the row's entry in every index.
    void AddIndexEntries(const std::vector<TAccessWriteValue>& values, TAccessRowPointer row);
    /// Writes the leaf page of an index; its page number.
    std::uint32_t WriteIndexPage(std::vector<TIndexEntry> entries);
    /// Places the columns in the row.
    void LayOutColumns();

    TAccessPageFile& m_file; // not owned
    TAccessTableDef m_definition;
    std::vector<TColumnLayout> m_layout;
    int m_fixedBytes = 0;
    int m_variableColumns = 0;
    int m_rowColumns = 0; // the column count a row gives, its null mask's bits
    std::uint32_t m_definitionPage = 0;
    std::vector<std::uint32_t> m_dataPages;
    std::vector<std::vector<TIndexEntry>> m_indexEntries; // one list an index
    qint64 m_rowCount = 0;
};

} // namespace tarnwick
