#include "db/access/UAccessCreator.h"

#include "core/UError.h"
#include "db/access/UAccessPageWriter.h"
#include "db/access/UAccessTableWriter.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"
#include "db/access/UOfficeCrypt.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <cstring>
#include <memory>

namespace tarnwick {

namespace {

using TType = TAccessColumnType;

// --- Page 0 ----------------------------------------------------------------
constexpr int kVersionOffset = 0x14;
constexpr int kCodePageOffset = 0x3C;
constexpr int kEncodingKeyOffset = 0x3E;
constexpr int kPasswordOffset = 0x42;
constexpr int kPasswordBytes = 40;
constexpr int kSortOrderOffset = 0x6E;
constexpr int kCreationDateOffset = 0x72;
constexpr int kJet4Version = 1;
constexpr int kAce12Version = 2;
constexpr unsigned kCodePage1252 = 1252;
// Jet 4 limits the database password to 20 characters; Office encryption to 255.
constexpr int kMaxJetPassword = 20;
constexpr int kMaxAcePassword = 255;
// Every Access file of these versions starts its masked area with these
// bytes and holds the unmasked ones at 0x98; their meaning is not known.
constexpr unsigned char kMaskedStartBytes[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                               0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                               0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr int kTrailerOffset = 0x98;
constexpr unsigned char kTrailerBytes[] = {0x54, 0x06, 0x00, 0x00, 0x34, 0x2E, 0x30, 0x00};

// --- Catalog ---------------------------------------------------------------
// Object types of MSysObjects.
constexpr qint64 kTypeTable = 1;
constexpr qint64 kTypeDatabase = 2;
constexpr qint64 kTypeContainer = 3;
// Ids of the engine's containers and of the database object; tables take
// the number of their definition page.
constexpr qint64 kRootId = 0x0F000000;
constexpr qint64 kTablesId = 0x0F000001;
constexpr qint64 kDatabasesId = 0x0F000002;
constexpr qint64 kRelationshipsId = 0x0F000003;
constexpr qint64 kDatabaseObjectId = 0x10000000;
constexpr qint64 kSystemObject = -2147483647 - 1; // flag 0x80000000
// The complex-type template tables of ACE carry 0x00030000 besides.
constexpr qint64 kComplexTemplateObject = kSystemObject | 0x00030000;
// Short security ids of the default workgroup, as Access's own new files
// hold them: the first owns the objects of a database made without a
// workgroup of its own (its Admin user), the others are further accounts
// of that workgroup the permissions of MSysACEs name.
const QByteArray kAdminSid("\xA6\x33", 2);
const QByteArray kUsersSid("\xA7\x33", 2);
const QByteArray kCreatorSid("\xA7\x36", 2);

// Index flags of the system tables' indexes, as Access sets them.
constexpr std::uint8_t kUniqueIndex = 0x81;
constexpr std::uint8_t kIgnoreNullsIndex = 0x82;
constexpr std::uint8_t kRequiredIndex = 0x88;
constexpr std::uint8_t kRequiredIgnoreNullsIndex = 0x8A;
constexpr std::uint8_t kUniqueRequiredIndex = 0x8B;
// Long-value pages are data pages with this in place of their owner.
constexpr char kLongValuePageOwner[] = "LVAL";
// A long-value column's pair of usage maps in a table definition: its
// number, then two row pointers.
constexpr int kLongValueMapPair = 10;

// --- Database properties ---------------------------------------------------
// Access keeps the properties of the database in the LvProp column of the
// catalog row of MSysDb, and readers tell a file's Access version by the
// AccessVersion there: "08.50" an Access 2000 file, "09.50" one of Access
// 2002 or later (ACE files too); a Jet 4 file without it is taken for one
// of no Access version. Access writes a Build beside it in its .mdb files,
// a number that differs from file to file (this one is that of Access's
// new, empty Access 2000 database); in .accdb files it does not always,
// and no reader needs it there. The rest of what Access keeps there
// (ProjVer, the navigation pane's settings) is the Access program's, which
// adds it when it first opens the database.
//
// The blob: "MR2\0", then chunks, each its length (its six header bytes
// included) and kind: one of the property names, then one of the values of
// the database's own property set, whose name is empty.
constexpr char kPropertyBlobStart[] = "MR2";
constexpr int kPropertyChunkHeader = 6;
constexpr unsigned kPropertyNamesChunk = 0x80;
constexpr unsigned kPropertyValuesChunk = 0x00;
// A value: its length (these eight bytes included), flags, type, the
// number of its name in the names chunk, the length of its data.
constexpr int kPropertyValueHeader = 8;
constexpr std::uint32_t kAccess2000Build = 6620;

struct TProperty {
    QString name;
    TType type;
    QByteArray data;
};

QByteArray Utf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        AppendUInt16(bytes, c.unicode());
    }
    return bytes;
}

QByteArray PropertyChunk(unsigned kind, const QByteArray& body) {
    QByteArray chunk;
    AppendUInt32(chunk, std::uint32_t(kPropertyChunkHeader + body.size()));
    AppendUInt16(chunk, kind);
    return chunk + body;
}

QByteArray DatabaseProperties(bool ace) {
    std::vector<TProperty> properties = {
        {QStringLiteral("AccessVersion"), TType::Text,
         Utf16(ace ? QStringLiteral("09.50") : QStringLiteral("08.50"))}};
    if (!ace) {
        QByteArray build;
        AppendUInt32(build, kAccess2000Build);
        properties.push_back({QStringLiteral("Build"), TType::Long, build});
    }
    QByteArray names;
    // The property set's name block: its length, then the empty name.
    QByteArray values;
    AppendUInt32(values, 6);
    AppendUInt16(values, 0);
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const TProperty& property = properties[i];
        names.append(TAccessTableWriter::NameBlock(property.name));
        AppendUInt16(values, unsigned(kPropertyValueHeader + property.data.size()));
        values.append('\0');
        values.append(char(property.type));
        AppendUInt16(values, unsigned(i));
        AppendUInt16(values, unsigned(property.data.size()));
        values.append(property.data);
    }
    return QByteArray(kPropertyBlobStart, sizeof kPropertyBlobStart) +
           PropertyChunk(kPropertyNamesChunk, names) + PropertyChunk(kPropertyValuesChunk, values);
}

TAccessColumnDef Col(const char* name, TType type, int length = 0) {
    return {QString::fromLatin1(name), type, length};
}

TAccessTableDef ObjectsTable() {
    return {QStringLiteral("MSysObjects"),
            true,
            {Col("Id", TType::Long), Col("ParentId", TType::Long), Col("Name", TType::Text, 510),
             Col("Type", TType::Integer), Col("DateCreate", TType::DateTime),
             Col("DateUpdate", TType::DateTime), Col("Owner", TType::Binary, 510),
             Col("Flags", TType::Long), Col("Database", TType::Memo), Col("Connect", TType::Memo),
             Col("ForeignName", TType::Text, 510), Col("RmtInfoShort", TType::Binary, 510),
             Col("RmtInfoLong", TType::Ole), Col("Lv", TType::Ole), Col("LvProp", TType::Ole),
             Col("LvModule", TType::Ole), Col("LvExtra", TType::Ole)},
            {{QStringLiteral("ParentIdName"), {1, 2}, kUniqueIndex, false},
             {QStringLiteral("Id"), {0}, kUniqueIndex, true}}};
}

std::vector<TAccessTableDef> OtherSystemTables(bool ace) {
    std::vector<TAccessTableDef> tables = {
        {QStringLiteral("MSysACEs"),
         true,
         {Col("ObjectId", TType::Long), Col("SID", TType::Binary, 510), Col("ACM", TType::Long),
          Col("FInheritable", TType::Boolean)},
         {{QStringLiteral("ObjectId"), {0}, kRequiredIndex, false}}},
        {QStringLiteral("MSysQueries"),
         true,
         {Col("ObjectId", TType::Long), Col("Attribute", TType::Byte),
          Col("Order", TType::Binary, 510), Col("Name1", TType::Text, 510),
          Col("Name2", TType::Text, 510), Col("Expression", TType::Memo),
          Col("Flag", TType::Integer), Col("LvExtra", TType::Long)},
         {{QStringLiteral("ObjectIdAttribute"), {0, 1, 2}, kUniqueIndex, true}}},
        {QStringLiteral("MSysRelationships"),
         true,
         {Col("szRelationship", TType::Text, 510), Col("grbit", TType::Long),
          Col("ccolumn", TType::Long), Col("icolumn", TType::Long),
          Col("szObject", TType::Text, 510), Col("szColumn", TType::Text, 510),
          Col("szReferencedObject", TType::Text, 510), Col("szReferencedColumn", TType::Text, 510)},
         {{QStringLiteral("szRelationship"), {0}, kIgnoreNullsIndex, false},
          {QStringLiteral("szObject"), {4}, kIgnoreNullsIndex, false},
          {QStringLiteral("szReferencedObject"), {6}, kIgnoreNullsIndex, false}}},
    };
    if (!ace) {
        return tables;
    }
    // ACE keeps its attachment and multi-value columns through these: the
    // list of such columns, and one template table a kind of value. Their
    // definitions carry the user tables' mark.
    tables.push_back(
        {QStringLiteral("MSysComplexColumns"),
         false,
         {Col("ColumnName", TType::Text, 510),
          Col("ComplexTypeObjectID", TType::Long),
          Col("FlatTableID", TType::Long),
          Col("ConceptualTableID", TType::Long),
          {QStringLiteral("ComplexID"), TType::Long, 0, true}},
         {{QStringLiteral("IdxID"), {4}, kUniqueRequiredIndex, true},
          {QStringLiteral("IdxConceptualTableID"), {3}, kRequiredIgnoreNullsIndex, false},
          {QStringLiteral("IdxFlatTableID"), {2}, kRequiredIgnoreNullsIndex, false}}});
    const std::pair<const char*, TType> templates[] = {
        {"UnsignedByte", TType::Byte}, {"Short", TType::Integer},     {"Long", TType::Long},
        {"IEEESingle", TType::Single}, {"IEEEDouble", TType::Double}, {"GUID", TType::Guid},
        {"Text", TType::Text}};
    for (const auto& [kind, type] : templates) {
        tables.push_back({QStringLiteral("MSysComplexType_") + QLatin1String(kind),
                          false,
                          {Col("Value", type, type == TType::Text ? 510 : 0)}});
    }
    tables.push_back({QStringLiteral("MSysComplexType_Attachment"),
                      false,
                      {Col("FileURL", TType::Memo), Col("FileName", TType::Text, 510),
                       Col("FileType", TType::Text, 510), Col("FileData", TType::Ole),
                       Col("FileTimeStamp", TType::DateTime), Col("FileFlags", TType::Long)}});
    return tables;
}

/// The date as Access stores dates: days since 30 December 1899, the time
/// of day as the fraction.
double AccessDate(const QDateTime& when) {
    return double(QDate(1899, 12, 30).daysTo(when.date())) +
           double(when.time().msecsSinceStartOfDay()) / 86400000.0;
}

struct TCatalogRow {
    qint64 id;
    qint64 parentId;
    QString name;
    qint64 type;
    qint64 flags;
    QByteArray properties = {}; // LvProp; none when empty
};

struct TAceRow {
    qint64 objectId;
    QByteArray sid;
    qint64 rights;
    bool inheritable;
};

/// The pages of the new database.
class TDatabaseBuilder {
public:
    TDatabaseBuilder(bool ace, const QString& password, const QDateTime& created)
        : m_ace(ace), m_password(password), m_created(AccessDate(created)) {}

    TAccessPageFile Build() {
        m_file.AllocatePage(TAccessPageType::DatabaseDefinition);
        WriteGlobalUsageMap();
        // MSysObjects is always on page 2, where every reader starts.
        auto objects = std::make_unique<TAccessTableWriter>(m_file, ObjectsTable());
        // The catalog's only long value is the database's properties.
        objects->OnLongValue = [this](int, const QByteArray& value) {
            return StoreLongValue(value);
        };
        std::vector<std::unique_ptr<TAccessTableWriter>> tables;
        for (TAccessTableDef& table : OtherSystemTables(m_ace)) {
            tables.push_back(std::make_unique<TAccessTableWriter>(m_file, std::move(table)));
        }
        std::vector<TCatalogRow> catalog = {
            {kTablesId, kRootId, QStringLiteral("Tables"), kTypeContainer, kSystemObject},
            {kDatabasesId, kRootId, QStringLiteral("Databases"), kTypeContainer, kSystemObject},
            {kRelationshipsId, kRootId, QStringLiteral("Relationships"), kTypeContainer,
             kSystemObject},
            {kDatabaseObjectId, kDatabasesId, QStringLiteral("MSysDb"), kTypeDatabase,
             kSystemObject, DatabaseProperties(m_ace)},
            {qint64(objects->DefinitionPage()), kTablesId, objects->Definition().name, kTypeTable,
             kSystemObject},
        };
        std::vector<TAceRow> aces = {
            {kTablesId, kCreatorSid, 983294, true},
            {kTablesId, kAdminSid, 1048319, true},
            {kTablesId, kUsersSid, 1048319, true},
            {kDatabasesId, kAdminSid, 393216, false},
            {kRelationshipsId, kCreatorSid, 983294, true},
            {kRelationshipsId, kAdminSid, 393217, false},
            {kRelationshipsId, kUsersSid, 1048575, true},
            {kDatabaseObjectId, kAdminSid, 393230, false},
            {kDatabaseObjectId, kUsersSid, 14, false},
            {qint64(objects->DefinitionPage()), kAdminSid, 393216, false},
            {qint64(objects->DefinitionPage()), kUsersSid, 20, false},
        };
        for (const auto& table : tables) {
            const auto id = qint64(table->DefinitionPage());
            const QString& name = table->Definition().name;
            const bool complexTemplate = name.startsWith(QLatin1String("MSysComplexType_"));
            catalog.push_back({id, kTablesId, name, kTypeTable,
                               complexTemplate ? kComplexTemplateObject : kSystemObject});
            aces.push_back({id, kAdminSid, 393216, false});
            if (name != QLatin1String("MSysACEs")) {
                aces.push_back({id, kUsersSid, 20, false});
            }
        }
        // The containers of forms, reports, macros and modules, with
        // MSysAccessObjects or MSysAccessStorage, are the Access program's:
        // it adds them when it first opens the database.
        for (const TCatalogRow& row : catalog) {
            objects->AddRow(
                {row.id,
                 row.parentId,
                 row.name,
                 row.type,
                 m_created,
                 m_created,
                 kAdminSid,
                 row.flags,
                 {},
                 {},
                 {},
                 {},
                 {},
                 {},
                 row.properties.isEmpty() ? TAccessWriteValue{} : TAccessWriteValue{row.properties},
                 {},
                 {}});
        }
        TAccessTableWriter& aceTable = *tables.front();
        for (const TAceRow& ace : aces) {
            aceTable.AddRow({ace.objectId, ace.sid, ace.rights, ace.inheritable});
        }
        objects->WriteDefinition();
        if (m_longValuePage != 0) {
            AddToLongValueMaps(*objects, QStringLiteral("LvProp"), m_longValuePage);
        }
        for (const auto& table : tables) {
            table->WriteDefinition();
        }
        MarkPagesInUse();
        WriteHeader();
        return std::move(m_file);
    }

    void SetEncodingKey(std::uint32_t key) { m_encodingKey = key; }

private:
    /// Stores a long value of a catalog row (longer than a row keeps) as a
    /// row of the catalog's long-value page; the 12 bytes the row holds
    /// for it.
    QByteArray StoreLongValue(const QByteArray& value) {
        if (m_longValuePage == 0) {
            m_longValuePage = m_file.AllocatePage(TAccessPageType::Data);
            m_file.InitDataPage(m_longValuePage, 0);
            m_file.Page(m_longValuePage)
                .replace(TAccessPageFile::kDataOwnerOffset, 4, kLongValuePageOwner, 4);
        }
        const int row = m_file.TryAddRow(m_longValuePage, value);
        if (row < 0) {
            throw TDbError(QStringLiteral("the long values of the catalog do not fit on a page"));
        }
        QByteArray header(kLongValueHeader, '\0');
        PutUInt32(header, 0, std::uint32_t(value.size()) | kSingleRowLongValue);
        PutUInt32(header, 4, TAccessRowPointer{m_longValuePage, row}.Packed());
        return header;
    }

    /// Sets the long-value page in both usage maps of the column (the pages
    /// it owns, those with room), as Access's files hold the pages of
    /// their catalog's properties. The maps' pairs end the table's written
    /// definition, each the column's number and the maps' row pointers.
    void AddToLongValueMaps(const TAccessTableWriter& table, const QString& columnName,
                            std::uint32_t page) {
        const auto& columns = table.Definition().columns;
        int longValueColumns = 0;
        int number = -1;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].type == TType::Memo || columns[i].type == TType::Ole) {
                ++longValueColumns;
            }
            if (columns[i].name == columnName) {
                number = int(i);
            }
        }
        const QByteArray& definition = m_file.Page(table.DefinitionPage());
        const int end = int(GetUInt32(definition, kDefLength)) - 2;
        for (int pair = 1; pair <= longValueColumns; ++pair) {
            const int at = end - kLongValueMapPair * pair;
            if (int(GetUInt16(definition, at)) == number) {
                SetInInlineUsageMap(GetUInt32(definition, at + 2), page);
                SetInInlineUsageMap(GetUInt32(definition, at + 6), page);
                return;
            }
        }
        throw TDbError(QStringLiteral("column \"") + columnName +
                       QStringLiteral("\" has no usage maps for its long values"));
    }

    /// Sets the page in the inline usage map the packed row pointer names.
    void SetInInlineUsageMap(std::uint32_t pointer, std::uint32_t page) {
        QByteArray& bytes = m_file.Page(pointer >> 8);
        const int row = int(pointer & 0xFF);
        const int map =
            int(GetUInt16(bytes, TAccessPageFile::kDataRowTableOffset + 2 * row) & kRowOffsetMask);
        const std::uint32_t bit = page - GetUInt32(bytes, map + 1);
        if (bytes[map] != '\0' || bit >= std::uint32_t(TAccessPageFile::kUsageMapBitmapBytes * 8)) {
            throw TDbError(QStringLiteral("page %1 lies outside an inline usage map").arg(page));
        }
        const int at = map + kInlineUsageMapHeader + int(bit / 8);
        bytes[at] = char(uchar(bytes[at]) | (1U << (bit % 8)));
    }

    /// Page 1: the map of the file's free pages, all set until the pages
    /// in use are known, and a second, empty map beside it.
    void WriteGlobalUsageMap() {
        const std::uint32_t page = m_file.AllocatePage(TAccessPageType::Data);
        m_file.InitDataPage(page, 1);
        m_file.TryAddRow(page, TAccessPageFile::InlineUsageMap(0, {}, true));
        m_file.TryAddRow(page, TAccessPageFile::InlineUsageMap(0, {}));
    }

    /// The first map of page 1 is the map of free pages: every page the
    /// file has is in use, only those past its end are free (as Access's
    /// new files hold it).
    void MarkPagesInUse() {
        QByteArray& page = m_file.Page(1);
        const int map = int(GetUInt16(page, TAccessPageFile::kDataRowTableOffset) & 0x1FFF);
        for (std::uint32_t used = 0; used < m_file.PageCount(); ++used) {
            const int at = map + kInlineUsageMapHeader + int(used / 8);
            page[at] = char(uchar(page[at]) & ~(1U << (used % 8)));
        }
    }

    void WriteHeader() {
        QByteArray& page = m_file.Page(0);
        page[1] = char(0x01);
        const QByteArray engine =
            m_ace ? QByteArray("Standard ACE DB", 16) : QByteArray("Standard Jet DB", 16);
        page.replace(4, engine.size(), engine);
        page[kVersionOffset] = char(m_ace ? kAce12Version : kJet4Version);
        page.replace(kJetHeaderMaskedStart, int(sizeof kMaskedStartBytes),
                     reinterpret_cast<const char*>(kMaskedStartBytes),
                     int(sizeof kMaskedStartBytes));
        PutUInt16(page, kCodePageOffset, kCodePage1252);
        PutUInt32(page, kEncodingKeyOffset, m_encodingKey);
        // The password field is masked with the whole days of the creation
        // date, four bytes repeated; ACE files keep the mask over an empty
        // password, their password being the encryption's.
        const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(m_created));
        QByteArray password(kPasswordBytes, '\0');
        if (!m_ace) {
            for (int i = 0; i < m_password.size(); ++i) {
                PutUInt16(password, 2 * i, m_password[i].unicode());
            }
        }
        for (int i = 0; i < kPasswordBytes; ++i) {
            password[i] = char(uchar(password[i]) ^ ((days >> (8 * (i % 4))) & 0xFF));
        }
        page.replace(kPasswordOffset, kPasswordBytes, password);
        PutUInt16(page, kSortOrderOffset, kGeneralSortOrder);
        std::memcpy(page.data() + kCreationDateOffset, &m_created, sizeof m_created);
        MaskJetHeader(reinterpret_cast<unsigned char*>(page.data()), false);
        page.replace(kTrailerOffset, int(sizeof kTrailerBytes),
                     reinterpret_cast<const char*>(kTrailerBytes), int(sizeof kTrailerBytes));
    }

    bool m_ace;
    QString m_password;
    double m_created;
    std::uint32_t m_encodingKey = 0;
    std::uint32_t m_longValuePage = 0; // 0: none yet
    TAccessPageFile m_file;
};

/// Removes a partly written file unless told to keep it.
class TRemoveUnlessKept {
public:
    explicit TRemoveUnlessKept(QFile& file) : m_file(file) {}
    ~TRemoveUnlessKept() {
        if (!m_kept) {
            m_file.remove();
        }
    }
    TRemoveUnlessKept(const TRemoveUnlessKept&) = delete;
    TRemoveUnlessKept& operator=(const TRemoveUnlessKept&) = delete;
    void Keep() { m_kept = true; }

private:
    QFile& m_file;
    bool m_kept = false;
};

void WriteNewFile(const QString& fileName, const TAccessPageFile& pages) {
    const QFileInfo info(fileName);
    // A new file of its own beside the target, made as any new file is (the
    // user's file mode mask applies), hidden until it is whole.
    QFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
               QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw TIoError(QStringLiteral("cannot write in the folder \"") + info.absolutePath() +
                       QStringLiteral("\": ") + file.errorString());
    }
    TRemoveUnlessKept partial(file);
    for (std::uint32_t page = 0; page < pages.PageCount(); ++page) {
        if (file.write(pages.Page(page)) != pages.Page(page).size()) {
            throw TIoError(QStringLiteral("cannot write the new file: ") + file.errorString());
        }
    }
    if (!file.flush()) {
        throw TIoError(QStringLiteral("cannot write the new file: ") + file.errorString());
    }
    file.close();
    // A rename never replaces a file that appeared meanwhile: the file
    // stays whole or absent under its name.
    if (!file.rename(fileName)) {
        throw TIoError(QStringLiteral("cannot give the new file its name: ") + file.errorString());
    }
    partial.Keep();
}

} // namespace

void TAccessCreator::Create() const {
    try {
        const QFileInfo info(m_fileName);
        const QString suffix = info.suffix();
        const bool ace = suffix.compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
        if (!ace && suffix.compare(QLatin1String("mdb"), Qt::CaseInsensitive) != 0) {
            throw TDbError(QStringLiteral("a new Access database is an .mdb or an .accdb file"));
        }
        if (info.exists() || info.isSymLink()) {
            throw TDbError(QStringLiteral("the file already exists"));
        }
        if (!info.absoluteDir().exists()) {
            throw TDbError(QStringLiteral("the folder \"") + info.absolutePath() +
                           QStringLiteral("\" does not exist"));
        }
        if (m_password.size() > (ace ? kMaxAcePassword : kMaxJetPassword)) {
            throw TDbError(QStringLiteral("the password is longer than %1 characters")
                               .arg(ace ? kMaxAcePassword : kMaxJetPassword));
        }
        // A workgroup user owns objects only in a secured workgroup; a new
        // database belongs to the default user whatever the user name.
        TDatabaseBuilder builder(ace, m_password, QDateTime::currentDateTime());
        std::unique_ptr<TOfficePageEncryptor> encryptor;
        QByteArray encryptionInfo;
        if (ace && !m_password.isEmpty()) {
            std::uint32_t key = 0;
            while (key == 0) {
                key = QRandomGenerator::system()->generate();
            }
            builder.SetEncodingKey(key);
            TOfficeEncryption encryption = CreateAgileEncryption(key, m_password);
            encryptor = std::move(encryption.encryptor);
            encryptionInfo = encryption.encryptionInfo;
        }
        TAccessPageFile pages = builder.Build();
        if (encryptor) {
            QByteArray& page0 = pages.Page(0);
            if (kOfficeCryptInfoOffset + 2 + encryptionInfo.size() > page0.size()) {
                throw TDbError(QStringLiteral("the encryption information does not fit page 0"));
            }
            PutUInt16(page0, kOfficeCryptInfoOffset, unsigned(encryptionInfo.size()));
            page0.replace(kOfficeCryptInfoOffset + 2, encryptionInfo.size(), encryptionInfo);
            for (std::uint32_t page = 1; page < pages.PageCount(); ++page) {
                QByteArray& bytes = pages.Page(page);
                encryptor->EncryptPage(page, reinterpret_cast<unsigned char*>(bytes.data()),
                                       std::size_t(bytes.size()));
            }
        }
        WriteNewFile(m_fileName, pages);
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

void CreateAccessDatabase(const QString& fileName, const QString& userName,
                          const QString& password) {
    TAccessCreator creator;
    creator.SetFileName(fileName);
    creator.SetUserName(userName);
    creator.SetPassword(password);
    creator.Create();
}

} // namespace tarnwick
