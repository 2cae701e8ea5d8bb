#pragma once

#include "core/UNameValueList.h"
#include "db/UUniDataSet.h"
#include "db/UUniProvider.h"

namespace tarnwick {

/// The catalog read like a query. Kinds and their columns (both providers):
///   "Tables": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE",
///       "VIEW" or "SYSTEM TABLE")
///   "Columns": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, POSITION,
///       DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE (1/0),
///       DEFAULT_VALUE, AUTO_INCREMENT (1/0)
///   "Indexes": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, UNIQUE (1/0),
///       PRIMARY_KEY (1/0)
///   "IndexColumns": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME,
///       COLUMN_NAME, COLUMN_POSITION, SORT_ORDER ("ASC"/"DESC")
///   "SpecialColumns": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME,
///       COLUMN_POSITION: the primary-key columns in key order
/// Restrictions by name: "TABLE_CATALOG", "TABLE_SCHEMA" (ignored: neither kind
/// has catalogs or schemas), "TABLE_NAME" (exact name), "TABLE_TYPE",
/// "INDEX_NAME".
class TUniMetaData : public TUniDataSet {
public:
    TUniMetaData() = default;
    explicit TUniMetaData(TUniConnection* connection) { SetConnection(connection); }

    QString MetaDataKind() const { return m_kind; }
    void SetMetaDataKind(const QString& kind) { m_kind = kind; }
    TNameValueList& Restrictions() { return m_restrictions; }

    void Open() override;
    void Close() override;
    qint64 RecordCount() override;

protected:
    bool FetchNext() override;
    TUniStorage StorageAt(int index) const override;
    qint64 IntegerAt(int index) const override;
    double FloatAt(int index) const override;
    QString TextAt(int index) const override;
    QByteArray BlobAt(int index) const override;

private:
    const QVariant& At(int index) const;

    QString m_kind;
    TNameValueList m_restrictions;
    TUniMetaResult m_result;
    size_t m_row = 0;
};

} // namespace tarnwick
