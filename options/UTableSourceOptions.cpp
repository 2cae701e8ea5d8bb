/*
 * Holds the settings of a table used as a data source: a schema object and a table object, on top
 * of the common source settings of TSourceOptions. SetSchema writes both objects, and LoadFromFile
 * copies the schema and the views flag from the schema object into the table object, so after
 * either path the two agree. The table name also sets the item and display names. The chosen
 * column names feed UpdateTableStruct, GetSelectSql and ConfigureReader, which builds the reader's
 * SQL, so a loaded configuration takes effect only when LoadFromFile runs before them.
 */
#include "options/UTableSourceOptions.h"

#include "app/factory/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "engine/UUniDBReader.h"
#include "options/UMyIniFile.h"
#include "sql/UDBTableStruct.h"

namespace tarnwick {

TTableSourceOptions::TTableSourceOptions() {
    // The table object starts with the schema object's initial schema, so the two agree from
    // construction.
    m_tableOptions.SetSchema(m_schemaOptions.Schema());
}

void TTableSourceOptions::SetSchema(const QString& schema) {
    m_schemaOptions.SetSchema(schema);
    m_tableOptions.SetSchema(schema);
}

void TTableSourceOptions::SetTableName(const QString& table) {
    m_tableOptions.SetTable(table);
    // Keeps the item and display names equal to the table name.
    SetItemAndDisplayName(table);
}

void TTableSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    m_schemaOptions.SaveToFile(fileName, section);
    m_tableOptions.SaveToFile(fileName, section);
}

void TTableSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    m_schemaOptions.LoadFromFile(fileName, section);
    m_tableOptions.LoadFromFile(fileName, section);
    // Overwritten only after both objects have loaded, so the table object follows the schema
    // object whatever it read itself.
    m_tableOptions.SetSchema(m_schemaOptions.Schema());
    m_tableOptions.SetShowViews(m_schemaOptions.ShowViews());
    SetItemAndDisplayName(m_tableOptions.Table());
    // Reset on each load; it becomes true only when the names come from the UnloadFields key
    // below.
    m_useListedNames = false;
    // Names are read here only for a section named unload, in any case, and only when no names are
    // chosen yet; otherwise the names already present are kept.
    if (section.compare(QLatin1String("unload"), Qt::CaseInsensitive) != 0 ||
        !m_selectedNames.isEmpty()) {
        return;
    }
    const TMyIniFile ini(fileName);
    QString listed = ini.ReadString(section, QStringLiteral("SelectedFields"));
    // SelectedFields is tried first. The UnloadFields fallback is the only path that sets
    // m_useListedNames, which makes GetSelectedNames return these names instead of the base's.
    if (listed.isEmpty()) {
        listed = ini.ReadString(section, QStringLiteral("UnloadFields"));
        m_useListedNames = !listed.isEmpty();
    }
    if (listed.isEmpty()) {
        return;
    }
    // Every double quote is removed from each item, so the list "ID","Name" yields ID and Name.
    for (const QString& name : SplitListValue(listed, QStringLiteral(","))) {
        m_selectedNames.append(QString(name).remove(QLatin1Char('"')));
    }
}

bool TTableSourceOptions::Equals(const TDataConvertModel& other) const {
    // The base comparison runs first and stops the others when it fails.
    const auto& that = SameClass<TTableSourceOptions>(*this, other);
    return TSourceOptions::Equals(other) && m_schemaOptions.Equals(that.m_schemaOptions) &&
           m_tableOptions.Equals(that.m_tableOptions);
}

QString TTableSourceOptions::DebugInfo() const {
    // The column type names go on one line, then the field database types one per line, all
    // separated by CRLF.
    return TSourceOptions::DebugInfo() + QStringLiteral("\r\n") +
           TableStruct().GetColumnTypeNames().join(QLatin1Char(',')) +
           QStringLiteral("\r\nSource Field DB Type:\r\n") +
           TableStruct().FieldDBTypes().Lines().join(QStringLiteral("\r\n"));
}

void TTableSourceOptions::UpdateTableStruct() {
    TDBTableStruct& table = BoundTableStruct();
    // Resetting before FillStruct keeps columns of a previously bound table from surviving; the
    // structure is then filled from the catalog for the current schema and table.
    table.Reset();
    table.SetSchema(GetSchema());
    table.SetTableName(GetTableName());
    table.FillStruct();
    // Narrowing to the chosen names happens only when OriginColumns is non-empty; with no columns
    // known, the full filled structure is left as it is.
    if (!OriginColumns().isEmpty()) {
        table.SetColumns(GetSelectedNames());
    }
}

QStringList TTableSourceOptions::GetSelectedNames() const {
    // Only names loaded from UnloadFields override the base selection.
    return m_useListedNames ? m_selectedNames : TSourceOptions::GetSelectedNames();
}

QString TTableSourceOptions::GetDescription() const {
    // With schema "hr" and table " emp " the table part is "hr.emp"; an empty or blank schema
    // drops the prefix and its dot.
    const QString schema = GetSchema().trimmed();
    return QStringLiteral("DB: ") + LogonKeyOf(SourceDBFactory().Connection()) +
           QStringLiteral(", Table: ") +
           (schema.isEmpty() ? QString() : schema + QLatin1Char('.')) + GetTableName().trimmed();
}

QString TTableSourceOptions::GetItemName() const {
    return GetTableName().trimmed();
}

void TTableSourceOptions::SetItemName(const QString& name) {
    SetTableName(name);
}

QString TTableSourceOptions::GetReadAllSql() const {
    return SourceDBFactory().GetDictionary().GetSelectAllSql(GetSchema(), GetTableName());
}

TDataReader& TTableSourceOptions::DataReader() {
    return Reader();
}

void TTableSourceOptions::ConfigureReader() {
    TUniDBReader& reader = Reader();
    reader.SetSourceType(QStringLiteral("Table"));
    reader.SetSchema(GetSchema());
    reader.SetTableName(GetTableName());
    // The SQL is built from the chosen names at this moment, so the names and the table must be
    // set before this call.
    reader.SetSql(GetSelectSql());
    SetItemAndDisplayName(GetTableName());
}

QString TTableSourceOptions::GetSelectSql() const {
    // Quoting and qualification come from the source dictionary's helper, so they follow the
    // source database's rules.
    const TDBHelper& helper = SourceDBFactory().GetDictionary().Helper();
    return QStringLiteral("select ") + helper.JoinQuotedNames(GetSelectedNames()) +
           QStringLiteral(" from ") + helper.GetQualifiedName(GetSchema(), GetTableName());
}

} // namespace tarnwick
