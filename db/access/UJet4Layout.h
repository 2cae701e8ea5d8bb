#pragma once

// Where things are on the pages of Jet 4 and ACE files, as the writer of
// Access files lays them out and reads them back: table definitions, their
// column, index and usage-map entries, rows on data pages, long values and
// index pages. Offsets are in bytes from the start of the page or block.

#include <cstdint>

namespace tarnwick {

// --- Pages -----------------------------------------------------------------
// The catalog's (MSysObjects') definition is on page 2 in every file.
inline constexpr std::uint32_t kCatalogPage = 2;

// Usage maps (rows of pages of usage maps, or of a definition's page): a
// kind byte; an inline map (kind 0) then holds its first page and one bit a
// page from there, a map of pages of bits (kind 1) the numbers of those pages.
inline constexpr int kInlineUsageMapHeader = 5;

// --- Table definition ------------------------------------------------------
// The header of a definition's first page: free space, the next page of a
// definition too long for one page, the definition's length (its pages
// joined), a stamp, the row count, the last AutoNumber given out, the flag
// of the AutoNumber counter, the table type, column counts, index counts
// (logical ones, those a user sees, and real ones, the pages of keys they
// share), and the usage maps of the table's data pages.
inline constexpr int kDefFreeSpace = 2;
inline constexpr int kDefNextPage = 4;
inline constexpr int kDefLength = 8;
inline constexpr int kDefStamp = 12;
inline constexpr int kDefRowCount = 16;
inline constexpr int kDefLastAutoNumber = 20;
inline constexpr int kDefAutoNumberFlag = 24;
inline constexpr int kDefTableType = 40;
inline constexpr int kDefMaxColumns = 41;
inline constexpr int kDefVariableColumns = 43;
inline constexpr int kDefColumns = 45;
inline constexpr int kDefLogicalIndexes = 47;
inline constexpr int kDefRealIndexes = 51;
inline constexpr int kDefOwnedPages = 55;
inline constexpr int kDefFreeSpacePages = 59;
// A number Access writes in the definition header, in every column entry
// and in every logical index block of the tables it makes; its meaning is
// not known.
inline constexpr std::uint32_t kDefinitionStamp = 0x0659;
// After the header: a block a real index (its row count at byte 4), the
// column entries, the column names, the real index blocks, the logical
// index blocks, their names, then the long-value columns' pairs of usage
// maps to 0xFFFF.
inline constexpr int kDefColumnsStart = 63;
inline constexpr int kRealIndexCountSize = 12;
inline constexpr int kColumnEntrySize = 25;
// Column entries: the sort order of a text column (Decimal columns hold
// their precision and scale there) and its sort version.
inline constexpr int kColumnSortOrder = 11;
inline constexpr int kColumnSortVersion = 14;
inline constexpr int kColumnFlags = 15;
// The flags of ACE's newer column kinds; a calculated column (Access 2010)
// carries these bits, its values stored with the result's type.
inline constexpr int kColumnExtraFlags = 16;
inline constexpr unsigned kCalculatedColumnFlags = 0xC0;
// The General (legacy) sort order; Access 2010's General order is the same
// order with sort version 1.
inline constexpr unsigned kGeneralSortOrder = 0x0409;
// Column flags.
inline constexpr unsigned kFlagFixed = 0x01;
inline constexpr unsigned kFlagNullable = 0x02;
inline constexpr unsigned kFlagAutoNumber = 0x04;
inline constexpr unsigned kFlagUpdatable = 0x10;
// A GUID column whose values the database makes (a replication ID).
inline constexpr unsigned kFlagReplicationId = 0x40;
// A real index: a stamp, ten slots of a column number (0xFFFF unused) and
// its order (0x01 ascending, 0x00 descending), its usage map, its first
// page and its flags.
inline constexpr int kRealIndexSize = 52;
// The first word of every real index block Access writes; its meaning is
// not known.
inline constexpr std::uint32_t kRealIndexStamp = 0x0783;
inline constexpr int kRealIndexColumnSlots = 10;
inline constexpr int kRealIndexUsageMap = 34;
inline constexpr int kRealIndexFirstPage = 38;
inline constexpr int kRealIndexFlags = 46;
// A real index's flags: 0x80 on every index Access writes, 0x01 unique,
// 0x02 no entry for a row whose key columns are all NULL, 0x08 no NULL in
// the key (primary keys and DISALLOW NULL).
inline constexpr unsigned kIndexFlagAlways = 0x80;
inline constexpr unsigned kIndexFlagUnique = 0x01;
inline constexpr unsigned kIndexFlagIgnoreNulls = 0x02;
inline constexpr unsigned kIndexFlagRequired = 0x08;
// A logical index: a stamp, its number, the number of its real index, the
// relationship it stands for (the other table's kind, logical index and
// definition page, the cascades), and its kind.
inline constexpr int kLogicalIndexSize = 28;
inline constexpr int kLogicalIndexNumber = 4;
inline constexpr int kLogicalIndexReal = 8;
inline constexpr int kLogicalIndexRelatedIndex = 13;
inline constexpr int kLogicalIndexRelatedTable = 17;
inline constexpr int kLogicalIndexCascades = 21;
inline constexpr int kLogicalIndexKind = 23;
// Logical index blocks hold 0x04 0x04 where the cascade flags of a
// relationship's index go, also on indexes of no relationship.
inline constexpr unsigned kNoCascade = 0x04;
// Index kinds: a primary key, the index of a relationship.
inline constexpr unsigned kPrimaryKeyIndex = 0x01;
inline constexpr unsigned kForeignKeyIndex = 0x02;
// A definition's further pages: type, a mark, free space and the next page,
// then the definition goes on.
inline constexpr int kContinuationHeader = 8;
// Access reserves 8 bytes past the end of a definition in its free-space count.
inline constexpr int kDefReserve = 8;

// --- Rows on data pages ----------------------------------------------------
// Row offsets: the low 13 bits are the offset, then marks: 0x4000 alone, a
// row that holds the pointer of its moved row; 0x8000 alone, the moved row
// (which a scan of the pages passes by); both, a deleted row.
inline constexpr unsigned kRowOffsetMask = 0x1FFF;
inline constexpr unsigned kDeletedRow = 0x8000;
inline constexpr unsigned kMovedRow = 0x4000;
inline constexpr unsigned kDeletedRowMarks = kDeletedRow | kMovedRow;

// --- Long values (Memo, OLE) ----------------------------------------------
// The 12 bytes a row holds for a long value: its length with a flag in the
// top bits (0x80: the value follows in the row; 0x40: it is one row of a
// long-value page; none: a chain of rows, each the packed pointer of the
// next, 0 for none, then a part of the value), then the packed pointer of
// its (first) row.
inline constexpr int kLongValueHeader = 12;
inline constexpr std::uint32_t kInlineLongValue = 0x80000000U;
inline constexpr std::uint32_t kSingleRowLongValue = 0x40000000U;
inline constexpr std::uint32_t kLongValueFlags = kInlineLongValue | kSingleRowLongValue;
// Long-value pages are data pages whose owner field holds "LVAL".
inline constexpr char kLongValueMark[] = "LVAL";

// --- Index pages -----------------------------------------------------------
// Index page header: free space, the table's definition page, the
// neighbours on the same level, the node's tail page, the length of a prefix
// the entries share, and from byte 27 one bit a byte of the entries marking
// where each entry ends; the entries start at 0x1E0. An entry is the key
// bytes, then the row pointer (page in three bytes, most significant first,
// and row) or, in a node, the child page.
inline constexpr int kIndexFreeSpace = 2;
inline constexpr int kIndexOwner = 4;
inline constexpr int kIndexPreviousPage = 12;
inline constexpr int kIndexNextPage = 16;
inline constexpr int kIndexTailPage = 20;
inline constexpr int kIndexPrefixLength = 24;
inline constexpr int kIndexEntryMask = 27;
inline constexpr int kIndexEntriesStart = 0x1E0;
inline constexpr int kIndexEntryPointerSize = 4;

} // namespace tarnwick
