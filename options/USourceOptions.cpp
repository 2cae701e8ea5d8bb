/*
 * Base behaviour shared by table and query sources: the chosen columns kept as both 0-based
 * positions and names, their persistence, and a sample read of the source. A sample read fills the
 * origin column names and up to ten rows of text. PrepareConvert uses that sample to drop a
 * selection that no longer fits, fall back to all columns, rebuild the structure and configure the
 * reader. DataReader returns the source reader itself when every column is chosen, or else an
 * adapter over it that passes only the chosen positions. The reader is created on first use and
 * kept.
 */
#include "options/USourceOptions.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UFilterDataReader.h"
#include "engine/UUniDBReader.h"
#include "options/UMyIniFile.h"
#include "sql/UDBTableStruct.h"

namespace tarnwick {

namespace {
const QString kBar = QStringLiteral("|");

// Positions are written 1-based, so {0, 2} becomes "1|3"; LoadFromFile subtracts one again.
QString JoinPositions(const QList<int>& positions) {
    QStringList texts;
    for (const int position : positions) {
        texts.append(QString::number(position + 1));
    }
    return texts.join(kBar);
}
} // namespace

TSourceOptions::TSourceOptions()
    : m_tableStruct(std::make_unique<TDBTableStruct>()),
      m_partColumnAdapter(std::make_unique<TPartColumnDataReaderAdapter>()) {}

TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    // Values are set on a TIniFile opened on the name as given, then written out by UpdateFile.
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("Columns"), JoinPositions(m_selectedIndexes));
    ini.WriteString(section, QStringLiteral("SelectedColumnNames"), m_selectedNames.join(kBar));
    ini.WriteBool(section, QStringLiteral("MapColumns"), m_mapColumns);
    ini.UpdateFile();
}

void TSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    // MapColumns defaults to false and both lists are cleared first, so missing keys leave an
    // empty selection rather than the previous one.
    m_mapColumns = ini.ReadBool(section, QStringLiteral("MapColumns"), false);
    m_selectedIndexes.clear();
    m_selectedNames.clear();
    const QString columns = ini.ReadString(section, QStringLiteral("Columns"));
    if (!columns.isEmpty()) {
        // Every piece must parse as an integer. With "1|x", position 0 is already added when "'x'
        // is not a valid integer value" is raised.
        for (const QString& text : SplitListValue(columns, kBar)) {
            bool ok = false;
            const int position = text.toInt(&ok);
            if (!ok) {
                throw TError(QLatin1Char('\'') + text +
                             QStringLiteral("' is not a valid integer value"));
            }
            m_selectedIndexes.append(position - 1);
        }
    }
    const QString names = ini.ReadString(section, QStringLiteral("SelectedColumnNames"));
    if (!names.isEmpty()) {
        m_selectedNames = SplitListValue(names, kBar);
    }
}

bool TSourceOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TSourceOptions>(*this, other);
    // Positions are compared as their joined text, which is equal exactly when both lists hold the
    // same numbers in the same order.
    return JoinPositions(m_selectedIndexes) == JoinPositions(that.m_selectedIndexes) &&
           m_selectedNames == that.m_selectedNames && m_mapColumns == that.m_mapColumns;
}

void TSourceOptions::AfterLoad() {
    ReadSample();
}

QString TSourceOptions::DebugInfo() const {
    return TDataConvertModel::DebugInfo() + QStringLiteral("\r\nSource:") + GetDescription();
}

void TSourceOptions::UpdateTableStruct() {
    // The base structure is just the selected names; TQuerySourceOptions overrides this to read
    // real field types.
    m_tableStruct->SetColumns(m_selectedNames);
}

QStringList TSourceOptions::GetSelectedNames() const {
    QStringList names;
    for (const int position : m_selectedIndexes) {
        // value() gives an empty name for a position outside the sample, such as -1.
        names.append(m_originColumns.value(position));
    }
    return names;
}

void TSourceOptions::DropStaleSelection() {
    for (const int position : m_selectedIndexes) {
        // One position at or beyond the column count clears all positions. Names are kept, so
        // RebuildIndexes can still map them.
        if (position >= OriginColumnCount()) {
            m_selectedIndexes.clear();
            return;
        }
    }
}

void TSourceOptions::BeforePrepare() {}

int TSourceOptions::IndexOfColumn(const QString& name) const {
    return static_cast<int>(m_originColumns.indexOf(name));
}

void TSourceOptions::RefreshTableStruct() {
    UpdateTableStruct();
}

void TSourceOptions::ReadSample() {
    // The old sample and structure are cleared before the query opens, so a failed open leaves
    // them empty.
    m_originColumns.clear();
    m_sampleRows.clear();
    m_tableStruct->Reset();
    const QString sql = GetReadAllSql();
    TLog::Global().Debug(QStringLiteral("TSourceOptions.ReadSample: ") + sql);
    TUniQuery query(&SourceConnection());
    query.SetUniDirectional(true);
    query.SetFetchRows(kSampleRowCount);
    query.SetSQL(sql);
    query.Open();
    m_originColumns = query.FieldNames();
    // Stops after ten rows or at end of data. Column names are taken even when the result has no
    // rows.
    for (int row = 0; row < kSampleRowCount && !query.Eof(); ++row, query.Next()) {
        QStringList values;
        for (int column = 0; column < query.FieldCount(); ++column) {
            values.append(query.Field(column).AsString());
        }
        m_sampleRows.append(values);
    }
    query.Close();
}

void TSourceOptions::PrepareConvert() {
    BeforePrepare();
    ReadSample();
    DropStaleSelection();
    // When no positions survive, every column is chosen and the names are replaced by the origin
    // columns.
    if (m_selectedIndexes.isEmpty()) {
        SelectAllColumns();
    }
    UpdateTableStruct();
    ConfigureReader();
}

TDataReader& TSourceOptions::DataReader() {
    if (AllSelected()) {
        return Reader();
    }
    // Positions are recomputed from names just before wrapping, because the columns may have moved
    // since the selection was saved.
    RebuildIndexes();
    return m_partColumnAdapter->Wrap(Reader(), m_selectedIndexes);
}

TUniDBReader& TSourceOptions::Reader() {
    // Built once by the source side's factory and reused for later items.
    if (!m_reader) {
        m_reader = SourceConvertFactory().CreateDataReader();
    }
    return *m_reader;
}

void TSourceOptions::SelectAllColumns() {
    m_selectedIndexes.clear();
    for (int position = 0; position < OriginColumnCount(); ++position) {
        m_selectedIndexes.append(position);
    }
    m_selectedNames = m_originColumns;
}

void TSourceOptions::ClearSelection() {
    m_selectedIndexes.clear();
    m_selectedNames.clear();
}

void TSourceOptions::AddSelected(int position, const QString& name) {
    m_selectedIndexes.append(position);
    m_selectedNames.append(name);
}

void TSourceOptions::RebuildIndexes() {
    // With no names, the positions are left as loaded, for example a selection saved only under
    // "Columns".
    if (m_selectedNames.isEmpty()) {
        return;
    }
    m_selectedIndexes.clear();
    for (const QString& name : m_selectedNames) {
        m_selectedIndexes.append(IndexOfColumn(name));
    }
}

bool TSourceOptions::AllSelected() const {
    if (CanSelectByName() && !m_selectedNames.isEmpty()) {
        // Joining with newlines and trimming ignores blank names at either end. For example, names
        // ["a","b",""] join to "a\nb\n", which trims to "a\nb" and matches origin columns
        // ["a","b"].
        return m_selectedNames.join(QLatin1Char('\n')).trimmed() ==
               m_originColumns.join(QLatin1Char('\n')).trimmed();
    }
    return SelectedColumnCount() == OriginColumnCount();
}

void TSourceOptions::SetItemAndDisplayName(const QString& name) {
    m_itemName = name;
    m_displayName = name;
}

TUniConnection& TSourceOptions::SourceConnection() {
    return SourceDBFactory().Connection();
}

TDBTableStruct& TSourceOptions::BoundTableStruct() {
    TDBDictionary& catalog = SourceDBFactory().GetDictionary();
    // The structure is rebound only when the factory returns a different catalog from the one
    // already set.
    if (m_tableStruct->Catalog() != &catalog) {
        m_tableStruct->SetCatalog(&catalog);
    }
    return *m_tableStruct;
}

} // namespace tarnwick
