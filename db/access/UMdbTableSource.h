#pragma once

// The engine's view of one table, shared by the files that make up
// TMdbAccessEngine: a local table read through a reader of its own, or a
// linked one read through its target.

#include "core/UError.h"
#include "db/access/UAccessComplexValues.h"
#include "db/access/UMdbAccessEngine.h"

#include <map>
#include <memory>
#include <string>

namespace tarnwick {

/// A local table (read through a reader of its own) or a linked one (listed,
/// readable only when its target can be reached).
class TMdbAccessEngine::TTableSource final : public TAccessTableSource {
public:
    TTableSource(MdbHandle& handle, QString fileName, const TJet3TextCodec* codec,
                 unsigned long pageCount, TMappedAccessFile* mapped = nullptr)
        : m_handle(handle), m_fileName(std::move(fileName)), m_codec(codec), m_pageCount(pageCount),
          m_mapped(mapped) {}

    const TAccessTableInfo& Info() const override { return info; }
    qint64 EstimatedRows() const override { return target ? target->EstimatedRows() : headerRows; }

    std::unique_ptr<TMdbTableReader> NewReader() const override {
        if (target) {
            return target->NewReader();
        }
        if (!damage.isEmpty()) {
            throw TDbError(damage);
        }
        if (info.linked) {
            throw TDbError(!linkError.isEmpty()
                               ? linkError
                               : QStringLiteral("The linked table ") + info.name +
                                     QStringLiteral(" of ") + m_fileName +
                                     QStringLiteral(" cannot be read: its target \"") +
                                     info.linkedDatabase + QStringLiteral("\" (table ") +
                                     info.linkedTable + QStringLiteral(") is missing"));
        }
        return std::make_unique<TMdbTableReader>(m_handle, m_fileName, entry, mdbColumns, codecs,
                                                 m_codec, m_pageCount, m_mapped);
    }

    void WriteChanges(const TAccessTableChanges& changes) const override {
        if (info.linked || !owner) {
            throw TDbError(QStringLiteral("The linked table ") + info.name +
                           QStringLiteral(" cannot be changed here: open its own file \"") +
                           info.linkedDatabase + QStringLiteral("\" to change it"));
        }
        owner->WriteTableChanges(info.name, changes);
    }

    /// The engine that writes a local table's changes; null for a linked one.
    TMdbAccessEngine* owner = nullptr;
    TAccessTableInfo info;
    // Why a local table whose definition is damaged cannot be read; empty
    // for a sound one.
    QString damage;
    MdbCatalogEntry entry{}; // copy of libmdb's entry, without its properties
    unsigned long tablePage = 0;
    qint64 headerRows = 0;
    std::vector<int> mdbColumns;
    std::vector<TAccessColumnCodec> codecs;
    /// Where the values of a multi-value or attachment column are kept.
    struct TComplexValues {
        int column = -1;                     // of this table
        const TTableSource* table = nullptr; // the hidden table of values
        int keyColumn = -1;                  // its column holding the row's key
        int valueColumn = -1;                // "value", or "FileName" of a file
        int typeColumn = -1;                 // attachments: "FileType"
        int dataColumn = -1;                 // attachments: "FileData"
    };
    std::vector<TComplexValues> complexValues;

    const TComplexValues& ComplexValuesOf(int column) const {
        for (const TComplexValues& values : complexValues) {
            if (values.column == column && values.table)
                return values;
        }
        throw TDbError(QStringLiteral("The values of column ") +
                       info.columns[std::size_t(column)].name + QStringLiteral(" of table ") +
                       info.name + QStringLiteral(" in ") + m_fileName +
                       QStringLiteral(" cannot be found"));
    }

    void ReadComplexText(int column, TAccessCell& cell) const override {
        if (target) {
            target->ReadComplexText(column, cell);
            return;
        }
        if (cell.kind != TAccessCell::TKind::Integer) {
            return;
        }
        auto& texts = m_complexTexts[column];
        if (!texts) {
            // One pass over the values, the first time the column is read.
            const TComplexValues& values = ComplexValuesOf(column);
            texts = std::make_unique<std::map<qint64, std::string>>();
            auto reader = values.table->NewReader();
            TAccessCell key;
            TAccessCell value;
            while (reader->Next()) {
                reader->Read(values.keyColumn, key);
                reader->Read(values.valueColumn, value);
                const auto [slot, first] = texts->try_emplace(key.integer);
                if (!first) {
                    slot->second += kComplexValueSeparator;
                }
                slot->second += ComplexValueText(value);
            }
        }
        const auto found = texts->find(cell.integer);
        cell.kind = TAccessCell::TKind::Text;
        cell.bytes = found == texts->end() ? std::string() : found->second;
    }

    // Linked tables: whether the target is an Access file, the target's
    // table once found (owned by the engine of its file), else why not.
    bool accessLinked = false;
    const TAccessTableSource* target = nullptr;
    QString linkError;

private:
    MdbHandle& m_handle;
    QString m_fileName;
    const TJet3TextCodec* m_codec;
    unsigned long m_pageCount;
    TMappedAccessFile* m_mapped; // not owned; null when the file is not mapped
    // The text of each key, per complex column, once read.
    mutable std::map<int, std::unique_ptr<std::map<qint64, std::string>>> m_complexTexts;
};

inline QString CellText(const TAccessCell& cell) {
    return cell.kind == TAccessCell::TKind::Text ? QString::fromStdString(cell.bytes) : QString();
}

inline qint64 CellInteger(const TAccessCell& cell) {
    return cell.kind == TAccessCell::TKind::Integer ? cell.integer : 0;
}

} // namespace tarnwick
