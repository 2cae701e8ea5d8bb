/*
 * Option objects for the source side, each reading and writing its own keys in one INI section.
 * The schema object holds a schema, a views flag and the item names it fetches from the source
 * catalog. The table, query and items objects each keep one value. Saving goes through TIniFile
 * and ends with UpdateFile. Loading reads through TMyIniFile and accepts older key names in the
 * order listed, so a file written under the old names still loads.
 */
#include "options/USourceSchemaOptions.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UBoolText.h"
#include "db/UDBDictionary.h"
#include "options/UMyIniFile.h"

#include <QRegularExpression>

namespace tarnwick {

namespace {
// Line-break marker shared by the query's saving and loading, so both must use this same string.
const QString kBreak = QStringLiteral("{<br>}");

/// The first non-empty value of the keys.
QString ReadFirst(const TMyIniFile& ini, const QString& section, const QStringList& keys) {
    // Keys are tried in the given order and an empty value counts as missing; an empty string
    // comes back when no key has a value.
    for (const QString& key : keys) {
        QString value = ini.ReadString(section, key);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}
} // namespace

TSourceSchemaOptions::TSourceSchemaOptions() {
    // Without a logged-on source, the schema and the item list both stay empty.
    if (SourceDBReady()) {
        m_schema = SourceDBFactory().GetDictionary().GetDefaultSchema();
        RefreshItems();
    }
}

void TSourceSchemaOptions::RefreshItems() {
    TDBDictionary& catalog = SourceDBFactory().GetDictionary();
    // Tables come first and views are appended after them, so positions in Items keep that order.
    m_items = catalog.GetTables(m_schema);
    if (m_showViews) {
        m_items += catalog.GetViews(m_schema);
    }
}

void TSourceSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("SourceSchema"), m_schema);
    ini.WriteBool(section, QStringLiteral("ShowViews"), m_showViews);
    ini.UpdateFile();
}

void TSourceSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    m_schema = ReadFirst(ini, section, {QStringLiteral("SourceSchema"), QStringLiteral("Schema")});
    // A file without "ShowViews" turns views off.
    m_showViews = ini.ReadBool(section, QStringLiteral("ShowViews"), false);
    // When the source is not logged on, Items keep what they held before the load, even if the
    // loaded schema differs.
    if (SourceDBReady()) {
        RefreshItems();
    }
}

bool TSourceSchemaOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TSourceSchemaOptions>(*this, other);
    // Items are not compared: two objects with the same schema and flag are equal even when their
    // catalog lists differ.
    return m_schema == that.m_schema && m_showViews == that.m_showViews;
}

void TSourceTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    // Only the table is written; the schema and show-views copies are neither saved, loaded nor
    // compared.
    ini.WriteString(section, QStringLiteral("SourceTable"), m_table);
    ini.UpdateFile();
}

void TSourceTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    m_table = ReadFirst(ini, section, {QStringLiteral("SourceTable"), QStringLiteral("Table")});
}

bool TSourceTableOptions::Equals(const TDataConvertModel& other) const {
    return m_table == SameClass<TSourceTableOptions>(*this, other).m_table;
}

void TSourceQueryOptions::SaveToFile(const QString& fileName, const QString& section) {
    // A statement typed here has bare LF line ends as often as CR LF; any
    // line break left in the value would end the INI line and cut the
    // statement, so every kind of break is written as the marker.
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    TIniFile ini(fileName);
    // "\r\n" comes first in the alternation so a CR LF pair becomes one marker, not two; for
    // example "SELECT 1\r\nFROM t" is written "SELECT 1{<br>}FROM t".
    ini.WriteString(section, QStringLiteral("Sql"), QString(m_sql).replace(kLineBreak, kBreak));
    ini.UpdateFile();
}

void TSourceQueryOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    // Every marker becomes CR LF, so a statement saved with bare LF breaks comes back with CR LF
    // breaks.
    m_sql = ini.ReadString(section, QStringLiteral("Sql")).replace(kBreak, QStringLiteral("\r\n"));
}

bool TSourceQueryOptions::Equals(const TDataConvertModel& other) const {
    // Trimming keeps leading and trailing whitespace, including a final line break, from counting.
    return m_sql.trimmed() == SameClass<TSourceQueryOptions>(*this, other).m_sql.trimmed();
}

void TSourceItemsOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("SelectedItems"), ToCommaText(m_items));
    ini.UpdateFile();
}

void TSourceItemsOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    const QString listed = ReadFirst(
        ini, section,
        {QStringLiteral("SelectedItems"), QStringLiteral("Tables"), QStringLiteral("Collections")});
    // The older form is read only when all three comma-delimited keys are empty.
    if (!listed.isEmpty()) {
        m_items = FromCommaText(listed);
        return;
    }
    // A missing "TableMaps" value gives an empty list.
    m_items = SelectedNamesOfTableMaps(ini.ReadString(section, QStringLiteral("TableMaps")));
}

QStringList TSourceItemsOptions::SelectedNamesOfTableMaps(const QString& value) {
    QStringList names;
    if (value.isEmpty()) {
        return names;
    }
    // The separator is chosen once for the whole value: when any entry holds ";", every entry is
    // split on ";".
    const QString separator =
        value.contains(QLatin1Char(';')) ? QStringLiteral(";") : QStringLiteral("#");
    for (const QString& entry : SplitListValue(value, QStringLiteral("|"))) {
        const QStringList parts = SplitListValue(entry, separator);
        // An entry with fewer than two parts, or with a flag StrToBoolDef cannot read, is skipped;
        // for example "True;Orders|False;Items" yields only "Orders".
        if (parts.size() >= 2 && StrToBoolDef(parts.at(0), false)) {
            names.append(parts.at(1));
        }
    }
    return names;
}

bool TSourceItemsOptions::Equals(const TDataConvertModel& other) const {
    return m_items == SameClass<TSourceItemsOptions>(*this, other).m_items;
}

} // namespace tarnwick
