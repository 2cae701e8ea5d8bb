/*
 * Options for a source defined by a SQL statement rather than a table. The statement sits in a
 * query-options object, which is saved, loaded and compared after the base's column selection. The
 * item name is fixed at "Data". Both the structure and the reader run the statement as
 * GetReadAllSql returns it, and the description is a shortened copy of the raw statement.
 */
#include "options/UQuerySourceOptions.h"

#include "engine/UUniDBReader.h"
#include "sql/UDBTableStruct.h"

namespace tarnwick {

namespace {
// Item and display name shared by every query source.
const QString kData = QStringLiteral("Data");
} // namespace

TQuerySourceOptions::TQuerySourceOptions() {
    SetItemAndDisplayName(kData);
}

void TQuerySourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    m_queryOptions.SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    m_queryOptions.LoadFromFile(fileName, section);
}

bool TQuerySourceOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TQuerySourceOptions>(*this, other);
    return TSourceOptions::Equals(other) && m_queryOptions.Equals(that.m_queryOptions);
}

QString TQuerySourceOptions::DebugInfo() const {
    return TSourceOptions::DebugInfo() + QStringLiteral("\r\n") +
           TableStruct().GetColumnTypeNames().join(QLatin1Char(','));
}

// Field names and types come from running the statement against the catalog-bound structure, not
// from the selected names as in the base.
void TQuerySourceOptions::UpdateTableStruct() {
    BoundTableStruct().FetchFieldNamesAndTypes(GetReadAllSql());
}

QString TQuerySourceOptions::GetDescription() const {
    const QString sql = m_queryOptions.Sql();
    // An 84-character statement is shown whole. An 85-character one shows its first 80 characters
    // plus " ...", which is 84 characters in all.
    return sql.size() < kDescriptionLength ? sql : sql.left(80) + QStringLiteral(" ...");
}

QString TQuerySourceOptions::GetItemName() const {
    return kData;
}

// Left empty so the item name stays "Data" whatever a caller passes.
void TQuerySourceOptions::SetItemName(const QString& /*name*/) {}

void TQuerySourceOptions::ConfigureReader() {
    TUniDBReader& reader = Reader();
    reader.SetSourceType(QStringLiteral("Query"));
    reader.SetSql(GetReadAllSql());
}

// Only one trailing ';' is dropped, and only after trimming: "select 1; " becomes "select 1",
// while "select 1;;" becomes "select 1;".
QString TQuerySourceOptions::GetReadAllSql() const {
    QString sql = m_queryOptions.Sql().trimmed();
    if (sql.endsWith(QLatin1Char(';'))) {
        sql.chop(1);
    }
    return sql;
}

} // namespace tarnwick
