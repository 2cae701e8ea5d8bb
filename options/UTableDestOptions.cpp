/*
 * Ties the destination options for one table to a table structure read from the target catalog.
 * Loading and saving go through the schema and table objects plus a "DestFields" column text.
 * Prepare resets the structure, fills it from the catalog, then overlays the chosen columns, date
 * formats and NULLIF values. ChooseWriter then hands the base a writer over that same structure:
 * either a statement-file writer or the target kind's database writer, both owned here. Prepare is
 * meant to run before the writer uses the structure.
 */
#include "options/UTableDestOptions.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "engine/USqlWriter.h"
#include "engine/UUniDBWriter.h"
#include "options/UMyIniFile.h"
#include "sql/UDBTableStruct.h"
#include "sql/UTableDateFormatMatcher.h"

namespace tarnwick {

namespace {
const QString kBar = QStringLiteral("|");
const QString kSemicolon = QStringLiteral(";");

/// The separator inside the entries of a column text: ";" when the text
/// holds one, else the first of ",", "#" and "*" that it holds (older files).
QString EntrySeparator(const QString& text) {
    // Candidates are checked in this order, so a text holding both "," and "#" splits on ","; for
    // example "ID,INTEGER,,|NAME,TEXT,," gives ",".
    for (const QString& candidate :
         {kSemicolon, QStringLiteral(","), QStringLiteral("#"), QStringLiteral("*")}) {
        if (text.contains(candidate)) {
            return candidate;
        }
    }
    // A text holding none of them, such as a single column name, falls back to ";".
    return kSemicolon;
}
} // namespace

TTableDestOptions::TTableDestOptions() : m_tableStruct(std::make_unique<TDBTableStruct>()) {
    // The table object keeps its own copy of the schema, started from the schema object; SetSchema
    // and LoadFromFile keep the two copies equal.
    m_tableOptions.SetSchema(m_schemaOptions.Schema());
    // The date matcher is built over this object's structure, which is why the structure is
    // created in the initializer first.
    SetDateMatcher(std::make_unique<TTableDateFormatMatcher>(*m_tableStruct));
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SetSchema(const QString& schema) {
    m_schemaOptions.SetSchema(schema);
    m_tableOptions.SetSchema(schema);
}

TNameValueList TTableDestOptions::GetFieldDBTypes() const {
    return m_tableStruct->FieldDBTypes();
}

QStringList TTableDestOptions::GetAllFieldNames() const {
    return m_tableStruct->AllFieldNames();
}

void TTableDestOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The column text has no escapes: a separator inside a value would
    // write a file whose columns cannot be read back.
    QStringList entries;
    for (int index = 0; index < FieldCount(); ++index) {
        const QString name = GetFieldName(index);
        // Each entry is name, declared type, date format and NULLIF, with the type looked up by
        // column name in the structure.
        const QStringList parts{name, m_tableStruct->FieldDBTypes().Value(name),
                                GetDateFormat(index), GetNullIf(index)};
        for (const QString& part : parts) {
            // Every column is checked before anything is written, so a refused value leaves the
            // file unchanged.
            if (part.contains(kBar) || part.contains(kSemicolon)) {
                throw TError(QStringLiteral("TTableDestOptions.SaveToFile, the value \"") + part +
                             QStringLiteral("\" of the column \"") + name +
                             QStringLiteral("\" holds \"|\" or \";\" and cannot be saved."));
            }
        }
        entries.append(parts.join(kSemicolon));
    }
    m_schemaOptions.SaveToFile(fileName, section);
    m_tableOptions.SaveToFile(fileName, section);
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("DestFields"), entries.join(kBar));
    ini.UpdateFile();
}

void TTableDestOptions::LoadFromFile(const QString& fileName, const QString& section) {
    m_schemaOptions.LoadFromFile(fileName, section);
    m_tableOptions.LoadFromFile(fileName, section);
    // Copies the loaded schema into the table object, as the constructor does.
    m_tableOptions.SetSchema(m_schemaOptions.Schema());
    const TMyIniFile ini(fileName);
    QString text = ini.ReadString(section, QStringLiteral("DestFields"));
    if (text.isEmpty()) {
        text = ini.ReadString(section, QStringLiteral("Fields"));
    }
    // When both keys are empty, this returns before ClearFields, so the current columns stay.
    if (text.isEmpty()) {
        return;
    }
    // One separator is picked for the whole text and used for every entry.
    const QString separator = EntrySeparator(text);
    ClearFields();
    for (const QString& entry : SplitListValue(text, kBar)) {
        const QStringList parts = SplitListValue(entry, separator);
        if (parts.size() < 3) {
            throw TError(QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
        }
        // The second field, the declared type, is written for people reading the file.
        TDestItemInfo info;
        info.name = parts.at(0);
        // Three parts mean name, type and NULLIF with no date format. Four or more put the date
        // format third and NULLIF fourth, ignoring any extra parts. For example,
        // "D;DATE;yyyy-mm-dd;0" gives date format "yyyy-mm-dd" and NULLIF "0".
        if (parts.size() == 3) {
            info.nullIf = parts.at(2);
        } else {
            info.dateFormat = parts.at(2);
            info.nullIf = parts.at(3);
        }
        AddFieldRaw(info);
    }
}

bool TTableDestOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TTableDestOptions>(*this, other);
    // Equality covers the schema, the table, the chosen columns and the date-format and NULLIF
    // lines; the filled structure is not compared.
    return m_schemaOptions.Equals(that.m_schemaOptions) &&
           m_tableOptions.Equals(that.m_tableOptions) && DestFields() == that.DestFields() &&
           DateFormats().Lines() == that.DateFormats().Lines() &&
           NullIfs().Lines() == that.NullIfs().Lines();
}

QString TTableDestOptions::DebugInfo() const {
    return TDestOptions::DebugInfo() + QStringLiteral("\r\n") +
           m_tableStruct->GetColumnTypeNames().join(QLatin1Char(',')) +
           QStringLiteral("\r\nDest All Field DB Type:\r\n") +
           m_tableStruct->FieldDBTypes().Lines().join(QStringLiteral("\r\n"));
}

TDBTableStruct& TTableDestOptions::BoundTableStruct() {
    TDBDictionary& catalog = TargetDBFactory().GetDictionary();
    // Rebinds only when the target catalog object differs, so a structure already bound to it is
    // left alone.
    if (m_tableStruct->Catalog() != &catalog) {
        m_tableStruct->SetCatalog(&catalog);
    }
    return *m_tableStruct;
}

void TTableDestOptions::Prepare() {
    // Reset comes first, so a blank table name leaves an empty structure rather than the previous
    // table's.
    m_tableStruct->Reset();
    if (GetTableName().trimmed().isEmpty()) {
        return;
    }
    TDBTableStruct& table = BoundTableStruct();
    table.SetSchema(GetSchema());
    table.SetTableName(GetTableName());
    table.SetLoadType(GetLoadType());
    table.SetUpdateKey(GetUpdateKey());
    table.FillStruct();
    // With no chosen columns, the structure keeps every column FillStruct read from the catalog.
    if (!DestFields().isEmpty()) {
        table.SetColumns(DestFields());
        table.DateFormats() = DateFormats();
        table.NullIfs() = NullIfs();
    }
}

void TTableDestOptions::ChooseWriter() {
    // The statement-file writer is chosen only when "SaveToSql" is on and a file is named;
    // otherwise the database writer is used.
    if (GetSaveToSql() && !GetSaveToSqlFile().isEmpty()) {
        if (!m_sqlWriter) {
            m_sqlWriter = std::make_unique<TSqlWriter>();
        }
        // The file name and encoding are set on every call, so changed options reach a reused
        // writer; an empty encoding leaves the writer's current one.
        m_sqlWriter->SetFileName(GetSaveToSqlFile());
        if (!GetSqlToSqlEncoding().isEmpty()) {
            m_sqlWriter->SetEncoding(GetSqlToSqlEncoding());
        }
        m_sqlWriter->SetTableStruct(m_tableStruct.get());
        SetDataWriter(m_sqlWriter.get());
        return;
    }
    if (!m_dbWriter) {
        // Created once per object from the target kind's name, then reused.
        m_dbWriter = TargetConvertFactory().CreateDataWriter(TargetDBFactory().GetKindName());
    }
    m_dbWriter->SetTableStruct(m_tableStruct.get());
    SetDataWriter(m_dbWriter.get());
}

void TTableDestOptions::RefreshAfterNTo1First(const QStringList& sourceColumns) {
    // The old columns are dropped first, so only the source's names remain before preparing again.
    ClearFields();
    for (const QString& name : sourceColumns) {
        AddField({name, QString(), QString(), false});
    }
    Prepare();
}

bool TTableDestOptions::NeedConvert() const {
    // Every other load type, including an empty one, needs rows copied.
    return GetLoadType() != QLatin1String("Struct Only");
}

QString TTableDestOptions::GetDescription() const {
    const QString schema = GetSchema().trimmed();
    // Schema "dbo" and table "Orders" give "DB: <logon key>, Table: dbo.Orders"; an empty schema
    // drops the "dbo." part.
    return QStringLiteral("DB: ") + LogonKeyOf(TargetDBFactory().Connection()) +
           QStringLiteral(", Table: ") +
           (schema.isEmpty() ? QString() : schema + QLatin1Char('.')) + GetTableName().trimmed();
}

QString TTableDestOptions::GetItemName() const {
    return GetTableName().trimmed();
}

void TTableDestOptions::AutoDetectDates() {
    // Adds one entry for each name the structure lists, without clearing the columns already
    // chosen.
    for (const QString& name : m_tableStruct->AllFieldNames()) {
        AddField({name, QStringLiteral("auto detect"), QString(), false});
    }
}

} // namespace tarnwick
