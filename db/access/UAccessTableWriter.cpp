#include "db/access/UAccessTableWriter.h"

#include "util/UError.h"

namespace tarnwick {

namespace {

// Offsets of the Jet 4 table definition page.
constexpr int kDefFreeSpace = 2;
constexpr int kDefNextPage = 4;
constexpr int kDefLength = 8;
constexpr int kDefStamp = 12;
constexpr int kDefRowCount = 16;
constexpr int kDefAutoNumberFlag = 24;
constexpr int kDefTableType = 40;
constexpr int kDefMaxColumns = 41;
constexpr int kDefVariableColumns = 43;
constexpr int kDefColumns = 45;
constexpr int kDefLogicalIndexes = 47;
constexpr int kDefRealIndexes = 51;
constexpr int kDefOwnedPages = 55;
constexpr int kDefFreeSpacePages = 59;
constexpr int kDefColumnsStart = 63;
constexpr int kColumnEntrySize = 25;
// Access reserves 8 bytes past the end of a definition in its free-space count.
constexpr int kDefReserve = 8;
// A number Access writes both in the definition header and in every column
// entry of the tables it makes; its meaning is not known.
constexpr std::uint32_t kDefinitionStamp = 0x0659;
constexpr unsigned kUserTable = 0x4E;
constexpr unsigned kSystemTable = 0x53;
// Column flags.
constexpr unsigned kFlagFixed = 0x01;
constexpr unsigned kFlagNullable = 0x02;
constexpr unsigned kFlagUpdatable = 0x10;
// The General (legacy) sort order, as each column records it.
constexpr unsigned kGeneralSortOrder = 0x0409;
// A long value kept in the row: 12-byte header whose length word has 0x80
// in its top byte, then the bytes; only short values are kept so.
constexpr int kLongValueHeader = 12;
constexpr int kMaxInlineLongValue = 64;
constexpr std::uint32_t kInlineLongValueFlag = 0x80000000U;

int FixedSize(TAccessColumnType type) {
    switch (type) {
    case TAccessColumnType::Boolean:
        return 0;
    case TAccessColumnType::Byte:
        return 1;
    case TAccessColumnType::Integer:
        return 2;
    case TAccessColumnType::Long:
    case TAccessColumnType::Single:
        return 4;
    case TAccessColumnType::Currency:
    case TAccessColumnType::Double:
    case TAccessColumnType::DateTime:
        return 8;
    case TAccessColumnType::Guid:
        return 16;
    case TAccessColumnType::Binary:
    case TAccessColumnType::Text:
    case TAccessColumnType::Ole:
    case TAccessColumnType::Memo:
        return -1;
    }
    return -1;
}

QByteArray Utf16(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar unit : text) {
        AppendUInt16(bytes, unit.unicode());
    }
    return bytes;
}

QString ValueError(const TAccessTableDef& table, const TAccessColumnDef& column,
                   const QString& reason) {
    return QStringLiteral("the value of column \"") + column.name +
           QStringLiteral("\" of table \"") + table.name + QStringLiteral("\" ") + reason;
}

} // namespace

TAccessTableWriter::TAccessTableWriter(TAccessPageFile& file, TAccessTableDef definition)
    : m_file(file), m_definition(std::move(definition)) {
    for (const TAccessColumnDef& column : m_definition.columns) {
        TColumnLayout layout;
        const int size = FixedSize(column.type);
        layout.fixed = size >= 0;
        if (layout.fixed) {
            layout.fixedOffset = m_fixedBytes;
            layout.fixedSize = size;
            m_fixedBytes += size;
        } else {
            layout.variableIndex = m_variableColumns++;
        }
        m_layout.push_back(layout);
    }
    m_definitionPage = m_file.AllocatePage(TAccessPageType::TableDefinition);
}

bool TAccessTableWriter::IsLongValue(TAccessColumnType type) {
    return type == TAccessColumnType::Memo || type == TAccessColumnType::Ole;
}

QByteArray TAccessTableWriter::EncodeRow(const std::vector<TAccessWriteValue>& values) const {
    const auto& columns = m_definition.columns;
    if (values.size() != columns.size()) {
        throw TDbError(QStringLiteral("a row of table \"") + m_definition.name +
                       QStringLiteral("\" has %1 values for %2 columns")
                           .arg(values.size())
                           .arg(columns.size()));
    }
    const int columnCount = int(columns.size());
    QByteArray row;
    AppendUInt16(row, unsigned(columnCount));
    QByteArray fixed(m_fixedBytes, '\0');
    QByteArray nullMask((columnCount + 7) / 8, '\0');
    std::vector<int> variableStarts(std::size_t(m_variableColumns), 0);
    QByteArray variable;
    const int variableBase = 2 + m_fixedBytes;
    for (int i = 0; i < columnCount; ++i) {
        const TAccessColumnDef& column = columns[std::size_t(i)];
        const TColumnLayout& layout = m_layout[std::size_t(i)];
        const TAccessWriteValue& value = values[std::size_t(i)];
        if (!layout.fixed) {
            variableStarts[std::size_t(layout.variableIndex)] = variableBase + int(variable.size());
        }
        if (std::holds_alternative<std::monostate>(value)) {
            continue;
        }
        bool present = true;
        QByteArray bytes;
        auto number = [&]() -> qint64 {
            if (!std::holds_alternative<qint64>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not a number")));
            }
            return std::get<qint64>(value);
        };
        auto real = [&]() -> double {
            if (std::holds_alternative<double>(value)) {
                return std::get<double>(value);
            }
            return double(number());
        };
        switch (column.type) {
        case TAccessColumnType::Boolean:
            if (!std::holds_alternative<bool>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not yes/no")));
            }
            // A yes/no lives in the null mask: set for yes.
            present = std::get<bool>(value);
            break;
        case TAccessColumnType::Byte:
        case TAccessColumnType::Integer:
        case TAccessColumnType::Long: {
            const qint64 whole = number();
            const int size = layout.fixedSize;
            const qint64 low = size == 1 ? 0 : -(qint64(1) << (8 * size - 1));
            const qint64 high = size == 1 ? 255 : (qint64(1) << (8 * size - 1)) - 1;
            if (whole < low || whole > high) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is out of range")));
            }
            bytes = QByteArray(size, '\0');
            for (int b = 0; b < size; ++b) {
                bytes[b] = char((quint64(whole) >> (8 * b)) & 0xFF);
            }
            break;
        }
        case TAccessColumnType::Single: {
            const auto single = float(real());
            bytes = QByteArray(reinterpret_cast<const char*>(&single), sizeof single);
            break;
        }
        case TAccessColumnType::Double:
        case TAccessColumnType::DateTime: {
            const double dbl = real();
            bytes = QByteArray(reinterpret_cast<const char*>(&dbl), sizeof dbl);
            break;
        }
        case TAccessColumnType::Currency: {
            // Ten-thousandths as a 64-bit whole number.
            const auto scaled = qint64(real() * 10000.0 + (real() < 0 ? -0.5 : 0.5));
            bytes = QByteArray(8, '\0');
            for (int b = 0; b < 8; ++b) {
                bytes[b] = char((quint64(scaled) >> (8 * b)) & 0xFF);
            }
            break;
        }
        case TAccessColumnType::Guid:
        case TAccessColumnType::Binary:
        case TAccessColumnType::Ole:
            if (!std::holds_alternative<QByteArray>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not bytes")));
            }
            bytes = std::get<QByteArray>(value);
            if (column.type == TAccessColumnType::Guid && bytes.size() != 16) {
                throw TDbError(
                    ValueError(m_definition, column, QStringLiteral("is not 16 bytes long")));
            }
            break;
        case TAccessColumnType::Text:
        case TAccessColumnType::Memo:
            if (!std::holds_alternative<QString>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not text")));
            }
            bytes = Utf16(std::get<QString>(value));
            break;
        }
        if ((column.type == TAccessColumnType::Text || column.type == TAccessColumnType::Binary) &&
            bytes.size() > column.length) {
            throw TDbError(
                ValueError(m_definition, column,
                           QStringLiteral("is longer than %1 bytes").arg(column.length)));
        }
        if (IsLongValue(column.type)) {
            if (bytes.size() > kMaxInlineLongValue) {
                throw TDbError(ValueError(
                    m_definition, column,
                    QStringLiteral("is longer than the %1 bytes kept in a row; long values on "
                                   "pages of their own are not written")
                        .arg(kMaxInlineLongValue)));
            }
            QByteArray header(kLongValueHeader, '\0');
            PutUInt32(header, 0, std::uint32_t(bytes.size()) | kInlineLongValueFlag);
            bytes.prepend(header);
        }
        if (present) {
            nullMask[i / 8] = char(uchar(nullMask[i / 8]) | (1U << (i % 8)));
        }
        if (layout.fixed) {
            fixed.replace(layout.fixedOffset, bytes.size(), bytes);
        } else {
            variable.append(bytes);
        }
    }
    row.append(fixed);
    row.append(variable);
    if (m_variableColumns > 0) {
        // End of the data, the offsets of the variable columns last to
        // first, and their count.
        AppendUInt16(row, unsigned(variableBase + variable.size()));
        for (int v = m_variableColumns - 1; v >= 0; --v) {
            AppendUInt16(row, unsigned(variableStarts[std::size_t(v)]));
        }
        AppendUInt16(row, unsigned(m_variableColumns));
    }
    row.append(nullMask);
    return row;
}

TAccessRowPointer TAccessTableWriter::AddRow(const std::vector<TAccessWriteValue>& values) {
    const QByteArray row = EncodeRow(values);
    if (!m_dataPages.empty()) {
        const int number = m_file.TryAddRow(m_dataPages.back(), row);
        if (number >= 0) {
            ++m_rowCount;
            return {m_dataPages.back(), number};
        }
    }
    const std::uint32_t page = m_file.AllocatePage(TAccessPageType::Data);
    m_file.InitDataPage(page, m_definitionPage);
    m_dataPages.push_back(page);
    const int number = m_file.TryAddRow(page, row);
    if (number < 0) {
        throw TDbError(QStringLiteral("a row of table \"") + m_definition.name +
                       QStringLiteral("\" does not fit on a page"));
    }
    ++m_rowCount;
    return {page, number};
}

void TAccessTableWriter::WriteDefinition() {
    const auto& columns = m_definition.columns;
    QByteArray def(kDefColumnsStart, '\0');
    def[0] = char(TAccessPageType::TableDefinition);
    def[1] = char(0x01);
    PutUInt32(def, kDefNextPage, 0);
    PutUInt32(def, kDefStamp, kDefinitionStamp);
    PutUInt32(def, kDefRowCount, std::uint32_t(m_rowCount));
    PutUInt8(def, kDefAutoNumberFlag, 0x01);
    PutUInt8(def, kDefTableType, m_definition.system ? kSystemTable : kUserTable);
    PutUInt16(def, kDefMaxColumns, unsigned(columns.size()));
    PutUInt16(def, kDefVariableColumns, unsigned(m_variableColumns));
    PutUInt16(def, kDefColumns, unsigned(columns.size()));
    PutUInt32(def, kDefLogicalIndexes, 0);
    PutUInt32(def, kDefRealIndexes, 0);
    // The table's pages: all its data pages are owned, and all have room.
    PutUInt32(def, kDefOwnedPages,
              m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(0, m_dataPages)).Packed());
    PutUInt32(def, kDefFreeSpacePages,
              m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(0, m_dataPages)).Packed());

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TAccessColumnDef& column = columns[i];
        const TColumnLayout& layout = m_layout[i];
        QByteArray entry(kColumnEntrySize, '\0');
        entry[0] = char(column.type);
        PutUInt32(entry, 1, kDefinitionStamp);
        PutUInt16(entry, 5, unsigned(i));
        // Fixed columns hold the number of variable columns before them.
        int variableBefore = 0;
        for (std::size_t j = 0; j < i; ++j) {
            variableBefore += m_layout[j].fixed ? 0 : 1;
        }
        PutUInt16(entry, 7, unsigned(layout.fixed ? variableBefore : layout.variableIndex));
        PutUInt16(entry, 11, kGeneralSortOrder);
        entry[15] = char(kFlagNullable | kFlagUpdatable | (layout.fixed ? kFlagFixed : 0U));
        PutUInt16(entry, 21, unsigned(layout.fixedOffset));
        const int length = layout.fixed
                               ? (column.type == TAccessColumnType::Boolean ? 1 : layout.fixedSize)
                               : (IsLongValue(column.type) ? 0 : column.length);
        PutUInt16(entry, 23, unsigned(length));
        def.append(entry);
    }
    for (const TAccessColumnDef& column : columns) {
        const QByteArray name = Utf16(column.name);
        AppendUInt16(def, unsigned(name.size()));
        def.append(name);
    }
    // Each long-value column has its own pair of usage maps for the pages
    // that will hold its long values.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!IsLongValue(columns[i].type)) {
            continue;
        }
        AppendUInt16(def, unsigned(i));
        AppendUInt32(def, m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(0, {})).Packed());
        AppendUInt32(def, m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(0, {})).Packed());
    }
    AppendUInt16(def, 0xFFFF);
    if (def.size() + kDefReserve > TAccessPageFile::kPageSize) {
        throw TDbError(QStringLiteral("the definition of table \"") + m_definition.name +
                       QStringLiteral("\" does not fit on one page"));
    }
    PutUInt32(def, kDefLength, std::uint32_t(def.size()));
    PutUInt16(def, kDefFreeSpace, unsigned(TAccessPageFile::kPageSize - def.size() - kDefReserve));
    QByteArray& page = m_file.Page(m_definitionPage);
    page.replace(0, def.size(), def);
}

} // namespace tarnwick
