// The parts of the Access engine that reach beyond a table's own rows: the
// targets of linked tables and the values of complex columns.

#include "db/access/UMdbAccessEngine.h"

#include "core/ULog.h"
#include "db/access/UAccessLinkedFile.h"
#include "db/access/UMdbTableSource.h"

#include <QFileInfo>

namespace tarnwick {

// Resolves each linked table of this file: it finds the target file, opens it as a nested
// read-only engine, copies the target table's description under the linking table's name, and
// points the table at the target's rows. An error from any step is stored in that table's
// linkError, and the loop goes on with the other tables.
void TMdbAccessEngine::ResolveLinkedTables(const TAccessOpenOptions& options,
                                           QStringList linkingFiles) {
    // linkingFiles arrives by value, so adding this file's own path changes only the list handed
    // to nested engines. Because each engine adds itself before opening its targets, a chain of
    // links that comes back to an earlier file can be recognised.
    linkingFiles << QFileInfo(FileName()).absoluteFilePath();
    for (const auto& source : m_tables) {
        if (!source->accessLinked) {
            continue;
        }
        try {
            const QString path = QFileInfo(LocateLinkedFile(FileName(), source->info.name,
                                                            source->info.linkedDatabase))
                                     .absoluteFilePath();
            // A table that links to its own file resolves to the path just added above, so it
            // fails here instead of opening the same file again.
            if (linkingFiles.contains(path)) {
                throw TDbError(QStringLiteral("The linked table ") + source->info.name +
                               QStringLiteral(" cannot be read: its target ") + path +
                               QStringLiteral(" links back to it"));
            }
            // There is one engine per absolute target path, shared by every linked table that
            // points into that file. The reference into the map lets the new engine be stored in
            // place.
            auto& engine = m_linkedFiles[path];
            if (!engine) {
                // A linked file is only read through the file that links it.
                TAccessOpenOptions readOnly = options;
                readOnly.writable = false;
                engine = std::make_unique<TMdbAccessEngine>(path, readOnly, linkingFiles);
            }
            // target points into an engine that m_linkedFiles owns, so the pointer stays valid
            // only while that map entry does.
            const TTableSource& target = engine->Source(source->info.linkedTable);
            // The target's columns and other details are taken as they are, but the name and link
            // fields stay the linking table's. system is cleared so that a linked table is never
            // treated as a system table.
            TAccessTableInfo info = target.info;
            info.name = source->info.name;
            info.system = false;
            info.linked = true;
            info.linkedDatabase = source->info.linkedDatabase;
            info.linkedTable = source->info.linkedTable;
            source->info = info;
            source->target = &target;
        } catch (const TError& error) {
            source->linkError = error.Message();
        }
    }
}

// Reads MSysComplexColumns to give each complex column of each table a kind and the name of the
// hidden table that holds its values. Text-readable columns are then matched to that table's
// columns by FindComplexValues.
void TMdbAccessEngine::ReadComplexColumns() {
    // Indexes into each row, in the order the column names are requested below.
    enum { kColumnName, kTypeObject, kTable, kFlatTable };
    std::vector<std::vector<TAccessCell>> rows;
    try {
        rows = ReadSystemTable(
            QStringLiteral("MSysComplexColumns"),
            {"ColumnName", "ComplexTypeObjectID", "ConceptualTableID", "FlatTableID"});
    } catch (const TError& error) {
        // Only the tables with attachment, multi-value or history columns
        // depend on it: they fail when read, the others stay readable.
        TLog::Global().Error(QStringLiteral("TMdbAccessEngine: ") + error.Message());
        for (const auto& source : m_tables) {
            for (const TAccessColumnInfo& column : source->info.columns) {
                // Only the first complex column of a table sets the message; a table that already
                // has a damage message keeps it.
                if (column.type == TAccessType::Complex && source->damage.isEmpty()) {
                    source->damage = QStringLiteral("The Access database \"") + FileName() +
                                     QStringLiteral("\" is damaged: the attachment and "
                                                    "multi-value columns of table \"") +
                                     source->info.name + QStringLiteral("\" cannot be read");
                }
            }
        }
        // After this early return, complex columns keep no kind and no value table.
        return;
    }
    for (const auto& row : rows) {
        const auto table = m_byLowerName.find(m_objectNames[CellInteger(row[kTable])].toLower());
        const auto typeTable =
            m_byLowerName.find(m_objectNames[CellInteger(row[kTypeObject])].toLower());
        // A row whose table is unknown is skipped. A row with an unknown type table goes on with
        // the MULTI_VALUE default.
        if (table == m_byLowerName.end()) {
            continue;
        }
        // The kind shows in the columns of the type's template table: files
        // for attachments, a memo with its date for version history.
        QString kind = QStringLiteral("MULTI_VALUE");
        if (typeTable != m_byLowerName.end()) {
            bool fileData = false;
            bool memo = false;
            bool date = false;
            for (const TAccessColumnInfo& column : typeTable->second->info.columns) {
                fileData = fileData ||
                           column.name.compare(QLatin1String("FileData"), Qt::CaseInsensitive) == 0;
                memo = memo || column.type == TAccessType::Memo;
                date = date || column.type == TAccessType::ShortDateTime;
            }
            if (fileData) {
                kind = QStringLiteral("ATTACHMENT");
            } else if (memo && date && typeTable->second->info.columns.size() == 2) {
                kind = QStringLiteral("VERSION_HISTORY");
            }
        }
        TTableSource* source = table->second;
        for (TAccessColumnInfo& column : source->info.columns) {
            // The name match here is case-sensitive, unlike the lookups by lowercased name above.
            if (column.type == TAccessType::Complex && column.name == CellText(row[kColumnName])) {
                column.complexType = kind;
                column.complexValueTable = m_objectNames[CellInteger(row[kFlatTable])];
                if (ComplexColumnReadsAsText(column)) {
                    FindComplexValues(*source, column,
                                      typeTable == m_byLowerName.end() ? nullptr
                                                                       : typeTable->second);
                }
            }
        }
    }
}

// Decides the role of each column in the hidden value table and, when every needed role is found,
// records the mapping in the owning table's complexValues.
void TMdbAccessEngine::FindComplexValues(TTableSource& source, const TAccessColumnInfo& column,
                                         const TTableSource* typeTable) {
    const auto flat = m_byLowerName.find(column.complexValueTable.toLower());
    if (flat == m_byLowerName.end()) {
        return; // reading the column says so
    }
    // The hidden table has the columns of the type's template table, the
    // value's own number (an AutoNumber) and the key of the row the value
    // belongs to.
    QStringList templateColumns;
    if (typeTable) {
        for (const TAccessColumnInfo& templateColumn : typeTable->info.columns)
            templateColumns << templateColumn.name.toLower();
    }
    TTableSource::TComplexValues values;
    values.column = column.position;
    values.table = flat->second;
    const bool attachment = column.complexType == QLatin1String("ATTACHMENT");
    // Attachments take their columns by fixed name. Other kinds take "value", or the single
    // template column. Any other column that is neither a template column nor an AutoNumber
    // becomes the key. If several columns fit one role, the last one wins.
    for (const TAccessColumnInfo& flatColumn : flat->second->info.columns) {
        const QString name = flatColumn.name.toLower();
        if (attachment && name == QLatin1String("filename")) {
            values.valueColumn = flatColumn.position;
        } else if (attachment && name == QLatin1String("filetype")) {
            values.typeColumn = flatColumn.position;
        } else if (attachment && name == QLatin1String("filedata")) {
            values.dataColumn = flatColumn.position;
        } else if (!attachment &&
                   (name == QLatin1String("value") ||
                    (templateColumns.size() == 1 && templateColumns.contains(name)))) {
            values.valueColumn = flatColumn.position;
        } else if (!templateColumns.contains(name) && !flatColumn.autoNumber) {
            values.keyColumn = flatColumn.position;
        }
    }
    // A mapping that lacks a role is dropped, so the column stays without values.
    if (values.keyColumn >= 0 && values.valueColumn >= 0 &&
        (!attachment || (values.typeColumn >= 0 && values.dataColumn >= 0))) {
        source.complexValues.push_back(values);
    }
}

// Reads every attachment of one column in two passes. The first pass reads the whole hidden table
// and groups its files by key. The second pass walks the table's rows in order and hands each row
// index, starting at 0, with its files to each.
void TMdbAccessEngine::ReadAttachments(
    const QString& table, const QString& column,
    const std::function<void(qint64 row, const std::vector<TAccessAttachment>& files)>& each)
    const {
    const TTableSource* source = &Source(table);
    // A linked table's attachments are read from its target's rows.
    if (source->target) {
        source = static_cast<const TTableSource*>(source->target);
    }
    int position = -1;
    // The match is case-insensitive; if several columns match, the last one is used.
    for (const TAccessColumnInfo& info : source->info.columns) {
        if (info.name.compare(column, Qt::CaseInsensitive) == 0 &&
            info.complexType == QLatin1String("ATTACHMENT"))
            position = info.position;
    }
    if (position < 0) {
        throw TDbError(QStringLiteral("The table ") + table +
                       QStringLiteral(" has no attachment column ") + column);
    }
    const TTableSource::TComplexValues& values = source->ComplexValuesOf(position);
    std::map<qint64, std::vector<TAccessAttachment>> files;
    {
        auto reader = values.table->NewReader();
        TAccessCell key;
        TAccessCell cell;
        while (reader->Next()) {
            reader->Read(values.keyColumn, key);
            TAccessAttachment file;
            reader->Read(values.valueColumn, cell);
            file.fileName = QString::fromStdString(ComplexValueText(cell));
            reader->Read(values.typeColumn, cell);
            file.fileType = QString::fromStdString(ComplexValueText(cell));
            reader->Read(values.dataColumn, cell);
            // A non-blob data cell leaves the file's data empty.
            if (cell.kind == TAccessCell::TKind::Blob) {
                file.data = UnwrapAttachmentData(cell.bytes);
            }
            files[key.integer].push_back(std::move(file));
        }
    }
    const std::vector<TAccessAttachment> none;
    auto reader = source->NewReader();
    TAccessCell key;
    for (qint64 row = 0; reader->Next(); ++row) {
        reader->Read(position, key);
        const auto found =
            key.kind == TAccessCell::TKind::Integer ? files.find(key.integer) : files.end();
        each(row, found == files.end() ? none : found->second);
    }
}
} // namespace tarnwick
