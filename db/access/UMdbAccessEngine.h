#pragma once

// The Access engine on libmdb: the catalog read once at open, one virtual
// table per Access table in a private in-memory SQLite connection.

#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessSqlTranslator.h"
#include "db/access/UAccessText.h"
#include "db/access/UAccessVirtualTable.h"
#include "db/access/UDecryptedAccessFile.h"
#include "db/access/UJetHeader.h"
#include "db/access/UMappedAccessFile.h"
#include "db/access/UMdbHandle.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tarnwick {

using TSqliteConnectionPtr = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

class TMdbAccessEngine final : public TAccessEngine, private TAccessSqlContext {
public:
    /// Opens the file; TDbError with the file name and the reason on failure.
    TMdbAccessEngine(const QString& fileName, const TAccessOpenOptions& options);
    /// The same, for the target of a linked table: linkingFiles are the files
    /// whose links led here, which no link may lead back to.
    TMdbAccessEngine(const QString& fileName, const TAccessOpenOptions& options,
                     const QStringList& linkingFiles);
    ~TMdbAccessEngine() override;

    QString FileFormat() const override;
    QString VersionText() const override;
    QStringList TableNames() const override;
    QStringList SystemTableNames() const override;
    const TAccessTableInfo& Table(const QString& name) const override;
    qint64 RowCount(const QString& table) override;
    void ReadAttachments(
        const QString& table, const QString& column,
        const std::function<void(qint64 row, const std::vector<TAccessAttachment>& files)>& each)
        const override;
    sqlite3* Handle() const override;
    QString TranslateSql(const QString& accessSql) const override;
    TAccessTranslation TranslateTyped(const QString& accessSql) const override;
    QString LastRefusal() const override;
    bool Writable() const override { return m_writable; }
    void Write(const std::function<void(TAccessFileWriter&)>& statement) override;
    bool Stale() const override;
    QStringList QueryNames() const override;
    const std::vector<TAccessQueryInfo>& Queries() const override;
    const TAccessQueryInfo* FindQuery(const QString& name) const override;

private:
    // What the translator asks of the database.
    const TAccessTableInfo* FindTable(const QString& name) const override;
    std::vector<QStringList> Rows(const QString& sqliteSql) const override;
    QStringList ColumnNames(const QString& sqliteSql) const override;
    /// The saved queries of MSysObjects, rebuilt from their MSysQueries rows.
    void ReadSavedQueries(const std::vector<std::pair<qint64, QString>>& objects);

    class TTableSource;

    /// Writes one statement's changes of a local user table.
    void WriteTableChanges(const QString& table, const TAccessTableChanges& changes);

    void OpenFile(const TAccessOpenOptions& options);
    /// Keys the decrypting view of a file encrypted with a password.
    void OpenEncryptedFile(const QString& password);
    /// The catalog of objects (MSysObjects) as libmdb keeps it, read and
    /// checked here; objects whose properties are damaged are noted.
    void ReadObjectCatalog();
    unsigned long PageCount() const;
    void ReadCatalog();
    /// Names by object id, linked tables, and exact table names.
    void ReadSystemObjects();
    /// Kind and value table of attachment, multi-value and history columns.
    void ReadComplexColumns();
    /// Where the values of a multi-value or attachment column are kept.
    void FindComplexValues(TTableSource& source, const TAccessColumnInfo& column,
                           const TTableSource* typeTable);
    /// Finds the target of every table linked to another Access file.
    void ResolveLinkedTables(const TAccessOpenOptions& options, QStringList linkingFiles);
    /// The given columns (NULL where missing) of every row of a system table.
    std::vector<std::vector<TAccessCell>>
    ReadSystemTable(const QString& table, const std::vector<const char*>& columns) const;
    std::unique_ptr<TTableSource> DescribeTable(MdbCatalogEntry& entry, bool system);
    void OpenSqlite();
    const TTableSource& Source(const QString& name) const;
    static int Authorize(void* self, int action, const char* a, const char* b, const char* c,
                         const char* d);

    TJetHeader m_header;
    // libmdb reads the file from this read-only mapping. Declared before the
    // handle so that it is unmapped after it.
    std::unique_ptr<TMappedAccessFile> m_mapped;
    // Or, for a file encrypted with a password, its plain pages; also kept
    // until the handle is closed.
    std::unique_ptr<TDecryptedAccessFile> m_decrypted;
    TMdbHandlePtr m_handle;
    std::optional<TJet3TextCodec> m_jet3Codec;
    std::vector<std::unique_ptr<TTableSource>> m_tables;
    std::map<QString, TTableSource*> m_byLowerName;
    std::map<qint64, QString> m_objectNames; // catalog id -> object name
    std::set<QString> m_damagedProperties;   // lower-case names of objects
    // The files linked tables read from, by absolute path.
    std::map<QString, std::unique_ptr<TMdbAccessEngine>> m_linkedFiles;
    QStringList m_tableNames;
    QStringList m_systemTableNames;
    std::vector<TAccessQueryInfo> m_queries;
    QString m_fileFormat;
    QString m_lastRefusal;
    // Writing: the file as it was before it was read, and the writer that
    // checks it is still that file.
    bool m_writable = false;
    QString m_password;
    std::optional<TAccessFileStamp> m_stamp;
    std::unique_ptr<TAccessFileWriter> m_writer;
    bool m_written = false;
    TSqliteConnectionPtr m_db{nullptr, &sqlite3_close};
};

} // namespace tarnwick
