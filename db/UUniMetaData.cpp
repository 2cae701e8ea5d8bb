/*
 * Presents a metadata read as a data set. Open asks the connection's session for the whole result
 * of one kind under the restrictions, and makes one ftWideString field per result column. Rows are
 * then served from that held result through a row index, which FetchNext advances and At reads.
 */
#include "db/UUniMetaData.h"

#include "db/UUniConnection.h"

namespace tarnwick {

void TUniMetaData::Open() {
    Close();
    // Close runs first, so reopening discards the previous result and fields before the new read.
    m_result = RequireConnection().Session().MetaData(m_kind, m_restrictions);
    std::vector<std::unique_ptr<TUniField>> fields;
    for (int index = 0; index < m_result.columns.size(); ++index) {
        fields.push_back(std::make_unique<TUniField>(*this, index, m_result.columns.at(index),
                                                     TFieldType::ftWideString, QString()));
    }
    SetFields(std::move(fields));
    m_row = 0;
    // An empty result leaves the data set active but at Eof.
    SetOpened(!m_result.rows.empty());
}

void TUniMetaData::Close() {
    m_result = {};
    m_row = 0;
    TUniDataSet::Close();
}

qint64 TUniMetaData::RecordCount() {
    return Active() ? static_cast<qint64>(m_result.rows.size()) : 0;
}

bool TUniMetaData::FetchNext() {
    // The index moves before the bounds check, so stepping past the last row reports false and
    // sets Eof without reading out of range.
    ++m_row;
    return m_row < m_result.rows.size();
}

const QVariant& TUniMetaData::At(int index) const {
    return m_result.rows.at(m_row).at(static_cast<size_t>(index));
}

TUniStorage TUniMetaData::StorageAt(int index) const {
    const QVariant& value = At(index);
    if (value.isNull()) {
        return TUniStorage::Null;
    }
    switch (value.typeId()) {
    // Bool values count as integers, and since the fields are typed ftWideString, AsString prints
    // them as 1 or 0.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return TUniStorage::Integer;
    case QMetaType::Double:
        return TUniStorage::Float;
    case QMetaType::QByteArray:
        return TUniStorage::Blob;
    default:
        // Strings and any other variant type are read through QVariant::toString.
        return TUniStorage::Text;
    }
}

qint64 TUniMetaData::IntegerAt(int index) const {
    return At(index).toLongLong();
}

double TUniMetaData::FloatAt(int index) const {
    return At(index).toDouble();
}

QString TUniMetaData::TextAt(int index) const {
    return At(index).toString();
}

QByteArray TUniMetaData::BlobAt(int index) const {
    return At(index).toByteArray();
}

} // namespace tarnwick
