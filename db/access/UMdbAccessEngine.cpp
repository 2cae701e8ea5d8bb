/*
 * Opens an Access file with libmdb and shows its tables, linked tables and saved queries through a
 * private in-memory SQLite connection. The constructor runs a fixed sequence. First it reads page
 * 0 and either checks the Jet password or sets up an Office cipher. It then hands libmdb the file
 * as a decrypting stream, a memory mapping or a name, and reads MSysObjects with the checked
 * reader to build libmdb's catalog. Each local table gets a TTableSource; MSysObjects and
 * MSysQueries then add linked tables, exact names and queries. Finally every source is registered
 * as a virtual table. Sources, the libmdb handle and the name maps live as long as the engine, and
 * the SQLite connection is dropped before them.
 */
#include "db/access/UMdbAccessEngine.h"

#include "core/UError.h"
#include "core/ULog.h"
#include "db/access/UAccessFunctions.h"
#include "db/access/UAccessSavedQuery.h"
#include "db/access/UMdbMessages.h"
#include "db/access/UMdbTableDefinition.h"
#include "db/access/UMdbTableSource.h"
#include "db/access/UOfficeCrypt.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

namespace tarnwick {

namespace {

// The MSysObjects Type values this file acts on: 1 a local table, 4 an ODBC-linked table, 5 a
// saved query, 6 a table linked to another Access file.
constexpr int kMsysTypeTable = 1;
// MSysObjects, the catalog itself, is defined on this page in every version.
constexpr unsigned long kObjectsDefinitionPage = 2;
constexpr int kMsysTypeOdbcLinked = 4;
constexpr int kMsysTypeLinked = 6;
constexpr int kMsysTypeQuery = 5;
// A table with either of these Flags bits set is listed as a system table, as is one whose name
// starts with MSys.
constexpr unsigned int kSystemObjectFlags = 0x80000002u;

QString OpenFailure(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot open the Access database \"") + fileName +
           QStringLiteral("\": ") + reason;
}

// An empty password reads as "none given"; any other as "wrong".
TDbError PasswordRefused(const QString& fileName, const QString& given) {
    return TDbError(OpenFailure(
        fileName, given.isEmpty() ? QStringLiteral("the database has a password; none was given")
                                  : QStringLiteral("the database password is wrong")));
}

// Empty when the column has no property blob or lacks the key.
QString Prop(const MdbColumn* column, const char* key) {
    const char* value = column->props ? mdb_col_get_prop(column, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Case and surrounding blanks are ignored. " Yes ", "TRUE", "-1" and "1" are true; "No", "0" or a
// missing property are false.
bool PropIsTrue(const MdbColumn* column, const char* key) {
    const QString value = Prop(column, key).trimmed().toLower();
    return value == QLatin1String("yes") || value == QLatin1String("true") ||
           value == QLatin1String("-1") || value == QLatin1String("1");
}

} // namespace

// The factory always makes the libmdb engine, with no linking files.
std::unique_ptr<TAccessEngine> TAccessEngine::Open(const QString& fileName,
                                                   const TAccessOpenOptions& options) {
    return std::make_unique<TMdbAccessEngine>(fileName, options);
}

TMdbAccessEngine::TMdbAccessEngine(const QString& fileName, const TAccessOpenOptions& options)
    : TMdbAccessEngine(fileName, options, {}) {}

TMdbAccessEngine::TMdbAccessEngine(const QString& fileName, const TAccessOpenOptions& options,
                                   const QStringList& linkingFiles)
    : TAccessEngine(fileName), m_writable(options.writable), m_password(options.password) {
    TLog::Global().Debug(QStringLiteral("TMdbAccessEngine: opening ") + fileName);
    RouteMdbMessages();
    try {
        // Taken before the file is read: a file replaced while it is read
        // then never passes for the one that was read.
        if (m_writable) {
            m_stamp = TAccessFileStamp::Of(fileName);
        }
        // The order matters. OpenFile ends by building libmdb's catalog, which ReadCatalog walks.
        // ReadSystemObjects finds MSysObjects through the names ReadCatalog filed. OpenSqlite
        // comes last, so linked sources added along the way are registered too.
        OpenFile(options);
        ReadCatalog();
        ReadSystemObjects();
        ReadComplexColumns();
        ResolveLinkedTables(options, linkingFiles);
        OpenSqlite();
    } catch (const TError&) {
        // What libmdb said about the file goes to the debug log before the error.
        FlushMdbMessages();
        throw;
    }
    // Flushed on success as well, so the messages of the open reach the log now rather than at
    // destruction.
    FlushMdbMessages();
}

// The connection goes first: its virtual tables point at the table sources.
TMdbAccessEngine::~TMdbAccessEngine() {
    m_db.reset();
    // Messages of reads, made on whichever thread read, reach the log here.
    FlushMdbMessages();
}

void TMdbAccessEngine::OpenFile(const TAccessOpenOptions& options) {
    const QString fileName = FileName();
    // Throws for a missing, short, unknown or non-Access file before libmdb sees it.
    m_header = ReadJetHeader(fileName);
    // Only ACE files with a non-zero encoding key take the Office decryption path. All others
    // compare the page-0 password with the given one exactly and case-sensitively, and a file with
    // no password accepts whatever is given.
    if (m_header.IsAce() && m_header.encodingKey != 0) {
        OpenEncryptedFile(options.password);
    } else {
        if (!m_header.password.isEmpty() && options.password != m_header.password) {
            throw PasswordRefused(fileName, options.password);
        }
        // Data() may be null; the by-name branch below covers that.
        m_mapped = std::make_unique<TMappedAccessFile>(fileName);
    }
    if (m_decrypted) {
        // libmdb opens a file only by name or from memory: open it by name,
        // since page 0 is stored plain, then read every page through the
        // decrypting stream, which libmdb is not to decode again.
        const QByteArray path = QFile::encodeName(fileName);
        m_handle.reset(mdb_open(path.constData(), MDB_NOFLAGS));
        if (m_handle) {
            // The decrypting stream is swapped in before the stored stream is closed, so the
            // handle never points at a closed stream.
            FILE* stored = m_handle->f->stream;
            m_handle->f->stream = m_decrypted->OpenStream();
            m_handle->f->db_key = 0;
            std::fclose(stored);
        }
    } else if (m_mapped->Data() != nullptr) {
        // libmdb only reads the buffer, whatever its signature says.
        m_handle.reset(mdb_open_buffer(const_cast<uchar*>(m_mapped->Data()),
                                       std::size_t(m_mapped->Size()), MDB_NOFLAGS));
    } else {
        // Reached when the file could not be mapped; libmdb then reads it by name itself.
        const QByteArray path = QFile::encodeName(fileName);
        m_handle.reset(mdb_open(path.constData(), MDB_NOFLAGS));
    }
    // A null handle from any of the three branches ends the open.
    if (!m_handle) {
        throw TDbError(OpenFailure(
            fileName, QStringLiteral("the file is damaged or not a readable Access database")));
    }
    // Jet 3 text uses the code page the caller chose; the codec is passed to the catalog reader
    // and to each local table's source.
    if (m_header.IsJet3()) {
        m_jet3Codec.emplace(options.jet3CodePage);
    }
    // Needs both the handle and the codec, so it runs last.
    ReadObjectCatalog();
}

void TMdbAccessEngine::OpenEncryptedFile(const QString& password) {
    const QString fileName = FileName();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TDbError(OpenFailure(fileName, file.errorString()));
    }
    const QByteArray page0 = file.read(m_header.PageSize());
    // A 16-bit little-endian length sits at kOfficeCryptInfoOffset, followed by that many bytes of
    // encryption info; bytes 0x34 0x01 give 0x134 = 308. A page too short to hold the length gives
    // 0, and mid clips a length that runs past the page.
    const qsizetype infoLength = page0.size() > kOfficeCryptInfoOffset + 1
                                     ? qsizetype(uchar(page0[kOfficeCryptInfoOffset]) |
                                                 (uchar(page0[kOfficeCryptInfoOffset + 1]) << 8))
                                     : 0;
    const QByteArray info = page0.mid(kOfficeCryptInfoOffset + 2, infoLength);
    std::unique_ptr<TOfficePageCipher> cipher;
    try {
        // A null cipher means the password does not fit; an exception means the scheme itself
        // cannot be read.
        cipher = TryOpenOfficeCipher(m_header.encodingKey, info, password);
    } catch (const TError& error) {
        throw TDbError(OpenFailure(fileName, QStringLiteral("the file is encrypted with a "
                                                            "password in a way that cannot be "
                                                            "read: ") +
                                                 error.Message()));
    }
    if (!cipher) {
        throw PasswordRefused(fileName, password);
    }
    // The decrypted file XORs the key into its copy of page 0, so libmdb reads the key as zero.
    m_decrypted = std::make_unique<TDecryptedAccessFile>(fileName, m_header.PageSize(),
                                                         m_header.encodingKey, std::move(cipher));
}

namespace {

// Little-endian reads from a blob; callers check beforehand that the bytes exist.
std::uint32_t BlobLe16(const std::string& bytes, std::size_t offset) {
    return std::uint32_t(static_cast<unsigned char>(bytes[offset])) |
           (std::uint32_t(static_cast<unsigned char>(bytes[offset + 1])) << 8);
}

std::uint32_t BlobLe32(const std::string& bytes, std::size_t offset) {
    return BlobLe16(bytes, offset) | (BlobLe16(bytes, offset + 2) << 16);
}

// Walks a property blob (MSysObjects.LvProp) the way libmdb's parser does,
// and says whether every length in it keeps the walk inside the blob and
// moving on, and every property names one of the names listed before it:
// libmdb trusts all of them, and goes round for ever or reads outside the
// blob on a damaged one. Access keeps a property once in its block; a block
// naming one twice is damaged too (libmdb loses what it made of the first).
bool PropertyBlobIsSound(const std::string& blob) {
    // A blob must begin with one of the two four-byte marks, or it is refused outright.
    if (blob.size() < 4 || (blob.compare(0, 4, std::string("KKD\0", 4)) != 0 &&
                            blob.compare(0, 4, std::string("MR2\0", 4)) != 0)) {
        return false;
    }
    std::vector<std::string_view> names;
    std::size_t position = 4;
    // Each chunk is a 32-bit length that counts its own 6-byte header, a 16-bit type, then its
    // body. A length under 6 would stop the walk from moving on, and one past the end would read
    // outside the blob. For example, a chunk of length 20 at position 4 has a 14-byte body from
    // 10, and the next chunk starts at 24.
    while (position < blob.size()) {
        if (position + 6 > blob.size())
            return false;
        const std::size_t chunkLength = BlobLe32(blob, position);
        const std::uint32_t chunkType = BlobLe16(blob, position + 4);
        if (chunkLength < 6 || chunkLength > blob.size() - position)
            return false;
        const std::size_t body = position + 6;
        const std::size_t bodyLength = chunkLength - 6;
        // Type 0x80 lists property names, each a 16-bit length followed by its bytes. It replaces
        // any earlier list, and later blocks index into the newest one.
        if (chunkType == 0x80) {
            names.clear();
            for (std::size_t p = 0; p < bodyLength;) {
                if (p + 2 > bodyLength)
                    return false;
                const std::size_t nameLength = BlobLe16(blob, body + p);
                p += 2;
                if (p + nameLength > bodyLength)
                    return false;
                names.emplace_back(blob.data() + body + p, nameLength);
                p += nameLength;
            }
        } else if (chunkType <= 0x02) {
            if (bodyLength < 6)
                return false;
            std::size_t p = 6 + BlobLe16(blob, body + 4);
            if (p > bodyLength)
                return false;
            // Names already used in this block; a second record naming the same property fails the
            // blob.
            std::set<std::string_view> named;
            while (p < bodyLength) {
                if (p + 8 > bodyLength)
                    return false;
                const std::size_t recordLength = BlobLe16(blob, body + p);
                const std::size_t element = BlobLe16(blob, body + p + 4);
                if (recordLength < 8 || element >= names.size() ||
                    !named.insert(names[element]).second)
                    return false;
                p += recordLength;
            }
        }
        // libmdb passes over chunks of other types.
        position += chunkLength;
    }
    return true;
}

} // namespace

void TMdbAccessEngine::ReadObjectCatalog() {
    // libmdb's own catalog read walks MSysObjects with its own scan and
    // parses every object's property blob unchecked: it never returns from
    // some damaged ones. The catalog is read here instead, with the checked
    // reader; a blob is handed to libmdb's parser only once it is known to
    // be sound. An object whose properties are damaged keeps none, and its
    // table says so when it is read.
    const QString fileName = FileName();
    // A catalog entry for MSysObjects itself at its fixed page, so libmdb can read its definition
    // before any catalog exists.
    MdbCatalogEntry objects{};
    objects.mdb = m_handle.get();
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    objects.object_type = MDB_TABLE;
    objects.table_pg = kObjectsDefinitionPage;
    const auto catalogFailure = [&fileName](const QString& why) {
        return TDbError(OpenFailure(fileName, QStringLiteral("the catalog of the file cannot be "
                                                             "read: ") +
                                                  why));
    };
    // Page 2 must lie inside the file before libmdb is asked to read it.
    if (kObjectsDefinitionPage >= PageCount()) {
        throw catalogFailure(QStringLiteral("the file is too short"));
    }
    std::vector<int> columns;
    std::vector<TAccessColumnCodec> codecs;
    {
        TMdbTableDefPtr table(mdb_read_table(&objects));
        if (!table || !mdb_read_columns(table.get())) {
            throw catalogFailure(QStringLiteral("its definition is damaged"));
        }
        for (const char* wanted : {"Id", "Name", "Type", "Flags", "LvProp"}) {
            const MdbColumn* found = nullptr;
            for (unsigned int i = 0; i < table->num_cols && !found; ++i) {
                const auto* column =
                    static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
                if (qstrcmp(column->name, wanted) == 0) {
                    found = column;
                    columns.push_back(int(i));
                }
            }
            if (!found) {
                throw catalogFailure(QStringLiteral("it has no column ") + QLatin1String(wanted));
            }
            codecs.push_back(TAccessColumnCodec{AccessTypeFromRaw(found->col_type), 0, false});
        }
    }
    // Indexes into columns and codecs, in the order the names were looked up above.
    enum { kId, kName, kType, kFlags, kProperties };
    // Any catalog libmdb built is freed and replaced by one entry per row of MSysObjects read
    // here.
    if (m_handle->catalog) {
        mdb_free_catalog(m_handle.get());
    }
    m_handle->catalog = g_ptr_array_new();
    m_handle->num_catalog = 0;
    TMdbTableReader reader(*m_handle, fileName, objects, columns, codecs,
                           m_jet3Codec ? &*m_jet3Codec : nullptr, PageCount());
    TAccessCell cell;
    // The entry is added before its cells are read. An object whose properties fail therefore
    // still appears, with name, type and page, but without properties.
    while (reader.Next()) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_malloc0(sizeof(MdbCatalogEntry)));
        g_ptr_array_add(m_handle->catalog, entry);
        ++m_handle->num_catalog;
        entry->mdb = m_handle.get();
        reader.Read(kName, cell);
        const QString name = CellText(cell);
        // A non-text name is stored empty; snprintf cuts a name longer than object_name.
        std::snprintf(entry->object_name, sizeof entry->object_name, "%s",
                      cell.kind == TAccessCell::TKind::Text ? cell.bytes.c_str() : "");
        reader.Read(kType, cell);
        // Type keeps its low seven bits.
        entry->object_type = int(CellInteger(cell) & 0x7F);
        reader.Read(kId, cell);
        // Id keeps its low 24 bits as the definition page: 0x05000012 gives page 0x12.
        entry->table_pg = static_cast<unsigned long>(CellInteger(cell) & 0x00FFFFFF);
        reader.Read(kFlags, cell);
        entry->flags = static_cast<int>(CellInteger(cell));
        // A throwing read is logged and the object's lower-cased name is marked damaged, which
        // DescribeTable checks.
        try {
            reader.Read(kProperties, cell);
        } catch (const TDbError& error) {
            TLog::Global().Error(QStringLiteral("TMdbAccessEngine: ") + error.Message());
            m_damagedProperties.insert(name.toLower());
            continue;
        }
        // A NULL or empty LvProp means no properties, which is not damage.
        if (cell.kind != TAccessCell::TKind::Blob || cell.bytes.empty()) {
            continue;
        }
        if (!PropertyBlobIsSound(cell.bytes)) {
            TLog::Global().Error(QStringLiteral("TMdbAccessEngine: the properties of \"") + name +
                                 QStringLiteral("\" in ") + fileName +
                                 QStringLiteral(" are damaged"));
            m_damagedProperties.insert(name.toLower());
            continue;
        }
        entry->props = mdb_kkd_to_props(m_handle.get(), cell.bytes.data(), cell.bytes.size());
    }
}

// Walks the catalog built above. It takes AccessVersion from MSysDb's first property block, notes
// whether MSysAccessObjects or MSysAccessStorage exist, makes a source for every table entry, and
// finally names the file format.
void TMdbAccessEngine::ReadCatalog() {
    GPtrArray* catalog = m_handle->catalog;
    bool accessObjects = false;
    bool accessStorage = false;
    QString accessVersion;
    for (unsigned int i = 0; catalog && i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        // The database's own properties are those of the object MSysDb.
        if (std::strcmp(entry->object_name, "MSysDb") == 0 && entry->props != nullptr &&
            entry->props->len > 0) {
            const auto* own = static_cast<MdbProperties*>(g_ptr_array_index(entry->props, 0));
            const auto* version =
                static_cast<const char*>(g_hash_table_lookup(own->hash, "AccessVersion"));
            accessVersion = version != nullptr ? QString::fromUtf8(version) : QString();
        }
        if (entry->object_type != MDB_TABLE) {
            continue;
        }
        const QString name = QString::fromUtf8(entry->object_name);
        accessObjects = accessObjects ||
                        name.compare(QLatin1String("MSysAccessObjects"), Qt::CaseInsensitive) == 0;
        accessStorage = accessStorage ||
                        name.compare(QLatin1String("MSysAccessStorage"), Qt::CaseInsensitive) == 0;
        const bool system = (unsigned(entry->flags) & kSystemObjectFlags) != 0 ||
                            name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
        auto source = DescribeTable(*entry, system);
        (system ? m_systemTableNames : m_tableNames) << source->info.name;
        // A later table with the same lower-cased name overwrites the earlier one here;
        // ReadSystemObjects rebuilds this map keeping the first.
        m_byLowerName[source->info.name.toLower()] = source.get();
        m_tables.push_back(std::move(source));
    }
    // For version 1 the AccessVersion property decides first, then the marker tables.
    // AccessVersion 09.50 gives V2003; neither the property nor either table gives GENERIC_JET4.
    // Versions 5 and 6 differ only in that 5 is V2016 and 6 is V2019.
    switch (m_header.version) {
    case 0:
        m_fileFormat = QStringLiteral("V1997");
        break;
    case 1:
        // The Access version the database says made it (Access 2000 writes
        // 08.50, 2002 and 2003 09.50), else the tables of the Access program
        // that each kept.
        m_fileFormat = accessVersion == QLatin1String("08.50")   ? QStringLiteral("V2000")
                       : accessVersion == QLatin1String("09.50") ? QStringLiteral("V2003")
                       : accessObjects                           ? QStringLiteral("V2000")
                       : accessStorage                           ? QStringLiteral("V2003")
                                                                 : QStringLiteral("GENERIC_JET4");
        break;
    case 2:
        m_fileFormat = QStringLiteral("V2007");
        break;
    case 3:
    case 4:
        m_fileFormat = QStringLiteral("V2010");
        break;
    case 5:
        m_fileFormat = QStringLiteral("V2016");
        break;
    default:
        m_fileFormat = QStringLiteral("V2019");
        break;
    }
}

// Builds the source of one local table. On damage it returns early with damage set and only name
// and system in its info, so the table stays listed and fails when read.
std::unique_ptr<TMdbAccessEngine::TTableSource>
TMdbAccessEngine::DescribeTable(MdbCatalogEntry& entry, bool system) {
    const QString name = QString::fromUtf8(entry.object_name);
    auto source = std::make_unique<TTableSource>(
        *m_handle, FileName(), m_jet3Codec ? &*m_jet3Codec : nullptr, PageCount(), m_mapped.get());
    source->owner = this;
    source->tablePage = entry.table_pg;
    source->entry = entry;
    // The copy keeps no pointer to the properties of the catalog entry.
    source->entry.props = nullptr;
    TAccessTableInfo& info = source->info;
    info.name = name;
    info.system = system;
    // A table whose definition is damaged stays listed, and says so when it
    // is read: leaving it out would pass the file off as read whole.
    if (m_damagedProperties.count(name.toLower()) != 0) {
        // Without its properties a column's type (calculated columns) and
        // rules are unknown: the table is not read at all.
        source->damage = QStringLiteral("The Access database \"") + FileName() +
                         QStringLiteral("\" is damaged: the properties of table \"") + name +
                         QStringLiteral("\" cannot be read");
        return source;
    }
    // Page 0 or a page past the end counts as an unreadable definition without asking libmdb.
    const bool definitionInFile = entry.table_pg != 0 && entry.table_pg < PageCount();
    TMdbTableDefPtr table(definitionInFile ? mdb_read_table(&entry) : nullptr);
    if (!table || !mdb_read_columns(table.get())) {
        source->damage = QStringLiteral("The Access database \"") + FileName() +
                         QStringLiteral("\" is damaged: the definition of table \"") + name +
                         QStringLiteral("\" cannot be read");
        TLog::Global().Error(QStringLiteral("TMdbAccessEngine: ") + source->damage);
        return source;
    }
    source->headerRows = table->num_rows;
    // Display order and exact names come from the definition's own bytes;
    // libmdb lists columns by column number and loses characters outside the BMP.
    std::vector<unsigned int> order;
    std::vector<QString> names;
    const TStoredDefinition definition =
        ReadStoredDefinition(*m_handle, entry.table_pg, PageCount());
    std::vector<const TStoredColumn*> storedOf;
    // Stored columns come in display order and are matched to libmdb's by column number. So
    // order[k] is the libmdb index of the k-th displayed column, and storedOf[k] is its stored
    // entry.
    for (const TStoredColumn& stored : definition.columns) {
        for (unsigned int i = 0; i < table->num_cols; ++i) {
            const auto* column =
                static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
            if (column->col_num == stored.columnNumber) {
                order.push_back(i);
                // Jet 3 keeps libmdb's name for the column; later versions take the stored one.
                names.push_back(m_header.IsJet3() ? QString::fromUtf8(column->name) : stored.name);
                storedOf.push_back(&stored);
                break;
            }
        }
    }
    // If any libmdb column found no stored match (say 5 columns, 4 matched), the stored data is
    // dropped. libmdb's order and names are used instead, and the empty storedOf then turns off
    // stored lengths, flags and indexes below.
    if (order.size() != table->num_cols) {
        order.clear();
        names.clear();
        storedOf.clear();
        for (unsigned int i = 0; i < table->num_cols; ++i) {
            order.push_back(i);
            names.push_back(QString::fromUtf8(
                static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i))->name));
        }
    }
    // Access allows no control characters in a name, and no two columns of
    // the same name: a definition that has them is damaged.
    for (const QString& columnName : names) {
        // Below U+0020 or a Unicode noncharacter.
        const bool control = std::any_of(columnName.begin(), columnName.end(), [](QChar c) {
            return c.unicode() < 0x20 || c.isNonCharacter();
        });
        // Each name is compared case-insensitively with every name, itself included, so a count
        // above one means a duplicate.
        const bool twice =
            std::count_if(names.begin(), names.end(), [&columnName](const QString& other) {
                return other.compare(columnName, Qt::CaseInsensitive) == 0;
            }) > 1;
        // The message names the column only for a duplicate free of control characters; an empty
        // or control-bearing name is never echoed.
        if (columnName.isEmpty() || control || twice) {
            // A damaged name is not repeated: it may hold anything.
            source->damage = QStringLiteral("The Access database \"") + FileName() +
                             QStringLiteral("\" is damaged: the definition of table \"") + name +
                             (twice && !control ? QStringLiteral("\" has two columns named \"") +
                                                      columnName + QLatin1Char('"')
                                                : QStringLiteral("\" has a column whose name is "
                                                                 "damaged"));
            TLog::Global().Error(QStringLiteral("TMdbAccessEngine: ") + source->damage);
            return source;
        }
    }
    std::map<int, QString> nameOfColumn;
    for (unsigned int i : order) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
        TAccessColumnInfo col;
        // info.columns.size() is the index of the column being built, the same k as in order,
        // names and storedOf.
        col.name = names[info.columns.size()];
        // Maps libmdb column numbers to names, for the index columns below.
        nameOfColumn[column->col_num] = col.name;
        col.position = int(info.columns.size());
        col.rawType = column->col_type;
        col.type = AccessTypeFromRaw(column->col_type);
        col.length = column->col_size;
        if (col.type == TAccessType::Numeric) {
            // libmdb files the two under each other's name.
            col.precision = column->col_scale;
            col.scale = column->col_prec;
        }
        col.autoNumber = column->is_long_auto || column->is_uuid_auto;
        // Required: Access's property, or a column the engine itself keeps
        // free of NULL (NOT NULL of the data definition language).
        col.required = PropIsTrue(column, "Required") ||
                       (!storedOf.empty() && !storedOf[info.columns.size()]->nullable);
        // A missing AllowZeroLength means allowed; when present, only a true spelling allows.
        const QString allowZero = Prop(column, "AllowZeroLength");
        col.allowZeroLength = allowZero.isEmpty() || PropIsTrue(column, "AllowZeroLength");
        col.defaultValue = Prop(column, "DefaultValue");
        col.expression = Prop(column, "Expression");
        // A column counts as calculated exactly when it has an Expression property.
        col.calculated = !col.expression.isEmpty();
        if (col.calculated) {
            // The stored type byte of a calculated column says little; the
            // type of its values is the result type property.
            bool ok = false;
            const int resultType = Prop(column, "ResultType").toInt(&ok);
            // A missing, non-numeric or non-positive ResultType keeps the stored type.
            if (ok && resultType > 0) {
                col.type = AccessTypeFromRaw(resultType);
            }
        }
        if (!storedOf.empty()) {
            // The stored entry's length replaces libmdb's size whenever the columns matched.
            col.length = storedOf[info.columns.size()]->length;
        }
        if (col.type == TAccessType::Boolean && !col.calculated) {
            // A Yes/No value lives in the null mask; its nominal size is one byte.
            col.length = 1;
        }
        if (!storedOf.empty()) {
            col.hyperlink = storedOf[info.columns.size()]->hyperlink;
            // Compressed Unicode is kept only for Text and Memo.
            col.compressedUnicode =
                (col.type == TAccessType::Text || col.type == TAccessType::Memo) &&
                storedOf[info.columns.size()]->compressedUnicode;
        }
        // Set before the codec is made below, so that codec gets scale 0 and the calculated flag.
        if (col.calculated && col.type == TAccessType::Numeric) {
            // Calculated decimals carry their own scale in every value.
            col.precision = 28;
            col.scale = 0;
        }
        info.columns.push_back(col);
        source->mdbColumns.push_back(int(i));
        // mdbColumns and codecs stay parallel to info.columns.
        source->codecs.push_back(TAccessColumnCodec{col.type, col.scale, col.calculated});
    }
    // Indexes come only from the stored definition: type 1 is a primary key, type 2 a
    // relationship's index. A key column number not among the table's columns gets an empty name
    // through nameOfColumn's operator[].
    if (!storedOf.empty()) {
        for (const TStoredIndex& stored : definition.indexes) {
            TAccessIndexInfo index;
            index.name = stored.name;
            index.primaryKey = stored.type == 1;
            index.foreignKey = stored.type == 2;
            index.unique = stored.unique;
            for (const auto& [columnNumber, ascending] : stored.columns) {
                index.columns.push_back(TAccessIndexColumn{nameOfColumn[columnNumber], ascending});
            }
            info.indexes.push_back(index);
        }
    } else {
        // libmdb's own index reader loops on damaged definitions: a table whose
        // definition could not be read here is listed without indexes.
        TLog::Global().Error(QStringLiteral("TMdbAccessEngine: cannot read the indexes of table ") +
                             name);
    }
    // The first primary-key index gives info.primaryKey; any later one is ignored.
    for (const TAccessIndexInfo& index : info.indexes) {
        if (index.primaryKey && info.primaryKey.isEmpty()) {
            for (const TAccessIndexColumn& key : index.columns) {
                info.primaryKey << key.name;
            }
        }
    }
    return source;
}

// Reads every row of a table found by case-insensitive name, keeping the cells of the requested
// columns in the order asked. A missing table gives no rows, and a missing column leaves its cell
// default in every row. An unreadable table throws TDbError from NewReader.
std::vector<std::vector<TAccessCell>>
TMdbAccessEngine::ReadSystemTable(const QString& table,
                                  const std::vector<const char*>& columns) const {
    std::vector<std::vector<TAccessCell>> rows;
    const auto found = m_byLowerName.find(table.toLower());
    if (found == m_byLowerName.end()) {
        return rows;
    }
    const TTableSource& source = *found->second;
    std::vector<int> positions;
    for (const char* name : columns) {
        const TAccessColumnInfo* column = source.info.Column(QLatin1String(name));
        positions.push_back(column ? column->position : -1);
    }
    auto reader = source.NewReader();
    while (reader->Next()) {
        // Each row gets exactly one cell per requested column.
        std::vector<TAccessCell>& row = rows.emplace_back(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (positions[i] >= 0)
                reader->Read(positions[i], row[i]);
        }
    }
    return rows;
}

namespace {

constexpr qint64 kObjectIdMask = 0x00FFFFFF;

} // namespace

// Reads MSysObjects through the table sources. It records every object's name by id, gathers
// local-table names by definition page and the saved queries, and adds a source for each linked
// table. It then renames local tables to the catalog's text, rebuilds the name lists and map, and
// reads the queries.
void TMdbAccessEngine::ReadSystemObjects() {
    enum { kId, kName, kType, kDatabase, kForeignName, kConnect };
    const auto rows = ReadSystemTable(QStringLiteral("MSysObjects"),
                                      {"Id", "Name", "Type", "Database", "ForeignName", "Connect"});
    std::map<qint64, QString> tableNames;
    std::vector<std::pair<qint64, QString>> queries;
    for (const auto& row : rows) {
        const QString name = CellText(row[kName]);
        const qint64 id = CellInteger(row[kId]);
        m_objectNames[id] = name;
        const int type = int(CellInteger(row[kType]));
        // A local table's id is the page of its definition.
        if (type == kMsysTypeTable) {
            // Masked to 24 bits, matching the tablePage ReadObjectCatalog gave each entry.
            tableNames[id & kObjectIdMask] = name;
        }
        if (type == kMsysTypeQuery && !name.isEmpty()) {
            queries.emplace_back(id, name);
        }
        if (type == kMsysTypeLinked || type == kMsysTypeOdbcLinked) {
            auto source =
                std::make_unique<TTableSource>(*m_handle, FileName(), nullptr, PageCount());
            source->info.name = name;
            source->info.linked = true;
            // The link target is taken from Database for an Access link and from Connect for ODBC.
            source->info.linkedDatabase =
                CellText(row[type == kMsysTypeLinked ? kDatabase : kConnect]);
            source->info.linkedTable = CellText(row[kForeignName]);
            source->accessLinked = type == kMsysTypeLinked;
            // A nameless link gets no source.
            if (!name.isEmpty()) {
                m_tables.push_back(std::move(source));
            }
        }
    }
    // libmdb spells names through UCS-2 and loses characters outside the
    // BMP; the catalog's own text is exact.
    for (const auto& source : m_tables) {
        const auto stored = tableNames.find(qint64(source->tablePage));
        if (!source->info.linked && stored != tableNames.end() && !stored->second.isEmpty()) {
            source->info.name = stored->second;
        }
    }
    // Rebuilt because names may have changed. m_tables holds local tables before linked ones, so
    // when lower-cased names clash the local table is listed and found by name; the later source
    // stays only in m_tables.
    m_tableNames.clear();
    m_systemTableNames.clear();
    m_byLowerName.clear();
    for (const auto& source : m_tables) {
        if (m_byLowerName.count(source->info.name.toLower())) {
            continue;
        }
        (source->info.system ? m_systemTableNames : m_tableNames) << source->info.name;
        m_byLowerName[source->info.name.toLower()] = source.get();
    }
    ReadSavedQueries(queries);
}

// Groups the rows of MSysQueries by ObjectId and rebuilds each saved query from its rows.
void TMdbAccessEngine::ReadSavedQueries(const std::vector<std::pair<qint64, QString>>& objects) {
    enum { kObjectId, kAttribute, kName1, kName2, kExpression, kFlag, kExtra };
    std::vector<std::vector<TAccessCell>> rows;
    try {
        rows = ReadSystemTable(
            QStringLiteral("MSysQueries"),
            {"ObjectId", "Attribute", "Name1", "Name2", "Expression", "Flag", "LvExtra"});
    } catch (const TError& error) {
        // The tables stay readable; only the queries are missing.
        TLog::Global().Error(QStringLiteral("TMdbAccessEngine: cannot read the saved queries of ") +
                             FileName() + QStringLiteral(": ") + error.Message());
        return;
    }
    // Flag and LvExtra may come as an integer, decimal text, or a 4-byte blob read in the
    // machine's byte order. "12" gives 12; "x" or a 3-byte blob gives none.
    auto number = [](const TAccessCell& cell) -> std::optional<qint64> {
        switch (cell.kind) {
        case TAccessCell::TKind::Integer:
            return cell.integer;
        case TAccessCell::TKind::Text: {
            bool ok = false;
            const qint64 value = QString::fromStdString(cell.bytes).toLongLong(&ok);
            return ok ? std::optional<qint64>(value) : std::nullopt;
        }
        case TAccessCell::TKind::Blob:
            if (cell.bytes.size() == 4) {
                qint32 value = 0;
                std::memcpy(&value, cell.bytes.data(), 4);
                return value;
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    };
    std::map<qint64, std::vector<TAccessQueryRow>> byObject;
    for (const auto& row : rows) {
        TAccessQueryRow queryRow;
        queryRow.attribute = int(CellInteger(row[kAttribute]));
        queryRow.name1 = CellText(row[kName1]);
        queryRow.name2 = CellText(row[kName2]);
        queryRow.expression = CellText(row[kExpression]);
        queryRow.flag = number(row[kFlag]);
        queryRow.extra = number(row[kExtra]);
        // Within each object, rows keep the order in which the table gave them.
        byObject[CellInteger(row[kObjectId])].push_back(queryRow);
    }
    for (const auto& [id, name] : objects) {
        // A query object with no rows is rebuilt from an empty list, so every named query enters
        // m_queries, in MSysObjects order.
        m_queries.push_back(RebuildAccessQuery(name, byObject[id]));
    }
}

// Opens the private in-memory connection, registers every source as a virtual table and adds the
// Access functions. It then shuts out attached files, double-quoted string literals and, for a
// read-only engine, all writes.
void TMdbAccessEngine::OpenSqlite() {
    sqlite3* db = nullptr;
    // Used by one thread at a time, like every connection of the program:
    // no per-call locking.
    const int rc = sqlite3_open_v2(
        ":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Held before rc is checked, so a handle SQLite returns with a failed open is still closed.
    m_db.reset(db);
    if (rc != SQLITE_OK) {
        throw TDbError(QStringLiteral("Cannot open the in-memory SQL engine for ") + FileName());
    }
    for (const auto& source : m_tables) {
        // Linked tables are registered read-only, even in a writable engine.
        RegisterAccessVirtualTable(db, *source, m_writable && !source->info.linked);
    }
    RegisterAccessFunctions(db);
    // A double-quoted name that matches no column must fail, not turn into text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // No file may be attached or created from this connection.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    // The Access tables of a writable file are virtual; SQLite's own
    // tables stay closed to writes through the authorizer either way.
    if (!m_writable) {
        sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }
    // Set last, with this engine as the authorizer's user data.
    sqlite3_set_authorizer(db, &TMdbAccessEngine::Authorize, this);
}

// Whole pages only: 12300 bytes at 4096 bytes a page give 3, and a partial last page is not
// counted.
unsigned long TMdbAccessEngine::PageCount() const {
    return static_cast<unsigned long>(m_header.fileSize / m_header.PageSize());
}

QString TMdbAccessEngine::FileFormat() const {
    return m_fileFormat;
}

// version is 0 to 6, since ReadJetHeader refuses more, so every index into kNames exists. A Jet 4
// file gives, for example, "Jet 4 (V2003), libmdb " followed by libmdb's version.
QString TMdbAccessEngine::VersionText() const {
    static const char* const kNames[] = {"Jet 3",  "Jet 4",  "ACE 12", "ACE 14",
                                         "ACE 15", "ACE 16", "ACE 17"};
    return QStringLiteral("%1 (%2), libmdb %3")
        .arg(QLatin1String(kNames[m_header.version]), m_fileFormat,
             QLatin1String(mdb_get_version()));
}

QStringList TMdbAccessEngine::TableNames() const {
    return m_tableNames;
}
QStringList TMdbAccessEngine::SystemTableNames() const {
    return m_systemTableNames;
}

// Looked up by lower-cased name, so any spelling of case finds the table; an unknown name throws.
const TMdbAccessEngine::TTableSource& TMdbAccessEngine::Source(const QString& name) const {
    const auto found = m_byLowerName.find(name.toLower());
    if (found == m_byLowerName.end()) {
        throw TDbError(QStringLiteral("The Access database ") + FileName() +
                       QStringLiteral(" has no table ") + name);
    }
    return *found->second;
}

const TAccessTableInfo& TMdbAccessEngine::Table(const QString& name) const {
    return Source(name).info;
}

// Counts by reading every row, not from the stored count, so it costs a full scan.
qint64 TMdbAccessEngine::RowCount(const QString& table) {
    auto reader = Source(table).NewReader();
    qint64 count = 0;
    while (reader->Next()) {
        ++count;
    }
    return count;
}

sqlite3* TMdbAccessEngine::Handle() const {
    return m_db.get();
}

// Hidden queries are left out here but stay in Queries().
QStringList TMdbAccessEngine::QueryNames() const {
    QStringList names;
    for (const TAccessQueryInfo& query : m_queries) {
        if (!query.hidden)
            names << query.name;
    }
    return names;
}

const std::vector<TAccessQueryInfo>& TMdbAccessEngine::Queries() const {
    return m_queries;
}

// A linear, case-insensitive search; of two names differing only in case, the first wins.
const TAccessQueryInfo* TMdbAccessEngine::FindQuery(const QString& name) const {
    for (const TAccessQueryInfo& query : m_queries) {
        if (query.name.compare(name, Qt::CaseInsensitive) == 0)
            return &query;
    }
    return nullptr;
}

// Like Table, but returns null for an unknown name instead of throwing.
const TAccessTableInfo* TMdbAccessEngine::FindTable(const QString& name) const {
    const auto found = m_byLowerName.find(name.toLower());
    return found == m_byLowerName.end() ? nullptr : &found->second->info;
}

} // namespace tarnwick
