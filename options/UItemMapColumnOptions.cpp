/*
 * Maps source items to destination tables for a many-to-many run and keeps a field map as text for
 * each table. BeforeRun settles every destination name once. Then, for each item, PrepareDestTable
 * makes a missing table from its source table, ApplyFieldsMap either applies the stored field map
 * or builds one from the new table, and AfterItemWritten adds indexes and attachment tables to a
 * table made for that item. A field map holds one group per source column,
 * "selected;source;dest;date format;flag", with groups joined by "|". TFieldsMapStringTranslator
 * converts between that text and the current source and destination options.
 */
#include "options/UItemMapColumnOptions.h"

#include "sql/UDBImportSettings.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "options/UAttachmentTables.h"
#include "options/UDestSetOptions.h"
#include "options/UMyIniFile.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"
#include "sql/UCreateDestTableCommand.h"
#include "sql/UDBTableStruct.h"

#include <algorithm>

namespace tarnwick {

namespace {
const QString kBar = QStringLiteral("|");
const QString kSemicolon = QStringLiteral(";");

[[noreturn]] void ThrowIndexError(qsizetype index) {
    throw TError(QStringLiteral("List index out of bounds (") + QString::number(index) +
                 QLatin1Char(')'));
}

// Turns a missing link of the item map into a TSetupError that names it, instead of a null
// dereference.
template <typename PointerT> PointerT& Require(PointerT* pointer, const char* what) {
    if (pointer == nullptr) {
        throw TSetupError(QStringLiteral("The item map has no ") + QLatin1String(what));
    }
    return *pointer;
}

template <typename ClassT, typename BaseT> ClassT& As(BaseT& object, const char* className) {
    auto* typed = dynamic_cast<ClassT*>(&object);
    if (typed == nullptr) {
        throw TSetupError(QStringLiteral("Invalid class typecast: ") + object.ClassName() +
                          QStringLiteral(" is no ") + QLatin1String(className));
    }
    return *typed;
}
} // namespace

TItemMapItems& TItemMapColumnOptions::Items() const {
    return Require(m_items, "items");
}

TSourceSetOptions& TItemMapColumnOptions::SourceSet() const {
    return Require(m_sourceSet, "source set");
}

TDestSetOptions& TItemMapColumnOptions::DestSet() const {
    return Require(m_destSet, "destination set");
}

// Each name becomes a selected item whose destination name is its source name.
void TItemMapSourceColumnOptions::SetItemNames(const QStringList& names) {
    Items().clear();
    for (const QString& name : names) {
        Items().push_back({true, name, name});
    }
}

void TItemMapSourceColumnOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteBool(section, QStringLiteral("IncludeAllSourceItems"), m_includeAllSourceItems);
    ini.UpdateFile();
}

void TItemMapSourceColumnOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    // A missing key means every source item is included.
    m_includeAllSourceItems = ini.ReadBool(section, QStringLiteral("IncludeAllSourceItems"), true);
    QString names;
    // Keys are tried in this order and the first non-empty one wins. An empty result gives no
    // items, rather than a parse of an empty text.
    for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
        names = ini.ReadString(section, QLatin1String(key));
        if (!names.isEmpty()) {
            break;
        }
    }
    SetItemNames(names.isEmpty() ? QStringList() : FromCommaText(names));
}

// Only the include-all flag is compared; the item names are not.
bool TItemMapSourceColumnOptions::Equals(const TDataConvertModel& other) const {
    return m_includeAllSourceItems ==
           SameClass<TItemMapSourceColumnOptions>(*this, other).m_includeAllSourceItems;
}

// The base keeps each destination name as given, in the order of the pairs.
QStringList
TItemMapDestColumnOptions::BeforeRun(const QList<QPair<QString, QString>>& sourceToDest) {
    QStringList names;
    for (const auto& [source, dest] : sourceToDest) {
        names << dest;
    }
    return names;
}

void TItemMapDestColumnOptions::AddNote(const QString& note) {
    m_notes << note;
    TLog::Global().Info(note);
}

void TItemMapDestColumnOptions::ApplyFieldsMap(const QString& /*sourceName*/) {}

QString TItemMapDestColumnOptions::PrepareDestTable(const QString& destName) {
    return destName;
}

void TItemMapDestColumnOptions::AfterItemWritten() {}

QString TItemMapDestColumnOptions::GetDestName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Items().size()) {
        ThrowIndexError(index);
    }
    return Items().at(static_cast<size_t>(index)).destName;
}

void TItemMapDestColumnOptions::SaveToFile(const QString& /*fileName*/,
                                           const QString& /*section*/) {}

void TItemMapDestColumnOptions::LoadFromFile(const QString& /*fileName*/,
                                             const QString& /*section*/) {}

// The base keeps nothing in the file, so any two objects of the same class are equal. SameClass is
// called only so that it raises on another class.
bool TItemMapDestColumnOptions::Equals(const TDataConvertModel& other) const {
    SameClass<TItemMapDestColumnOptions>(*this, other);
    return true;
}

// Writes one group per origin column. A selected column gives the destination name and date format
// at the same position; an unselected one leaves those two fields empty. Every group carries the
// destination flag of that position, and the NULLIF value is not written.
QString TFieldsMapStringTranslator::ToText() const {
    const TSourceOptions& source = Require(m_sourceOptions, "source options");
    const TDestOptions& dest = Require(m_destOptions, "destination options");
    QStringList groups;
    for (int position = 0; position < source.OriginColumnCount(); ++position) {
        const bool selected = source.IsColumnSelected(position);
        groups.append(QStringList{BoolToStr(selected), source.OriginColumns().at(position),
                                  selected ? dest.GetFieldName(position) : QString(),
                                  selected ? dest.GetDateFormat(position) : QString(),
                                  BoolToStr(dest.IsFlagged(position))}
                          .join(kSemicolon));
    }
    return groups.join(kBar);
}

void TFieldsMapStringTranslator::FromText(const QString& line) {
    TSourceOptions& source = Require(m_sourceOptions, "source options");
    TDestOptions& dest = Require(m_destOptions, "destination options");
    // Both sides are cleared first, so a column absent from the text ends up unselected and
    // without a destination column.
    source.ClearSelection();
    dest.ClearFields();
    const std::vector<QStringList> groups = TTableItemMapDestColumnOptions::SplitGroups(line);
    for (size_t position = 0; position < groups.size(); ++position) {
        const QStringList& fields = groups[position];
        // A group's position is the source column's position. Unselected groups are skipped, and
        // the fourth and fifth fields may be missing. AddField drops the date format of any column
        // that the destination's matcher does not report as a date.
        if (!StrToBoolDef(fields.at(0), false)) {
            continue;
        }
        source.AddSelected(static_cast<int>(position), fields.at(1));
        dest.AddField({fields.at(2), fields.value(3), QString(),
                       fields.size() >= 5 && StrToBoolDef(fields.at(4), false)});
    }
}

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions() = default;

TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

std::vector<QStringList> TTableItemMapDestColumnOptions::SplitGroups(const QString& text) {
    std::vector<QStringList> groups;
    if (text.trimmed().isEmpty()) {
        return groups;
    }
    QString value = text;
    // A text without any ";" has each "#" read as ";" instead.
    if (!value.contains(kSemicolon)) {
        value.replace(QLatin1Char('#'), QLatin1Char(';'));
    }
    for (const QString& group : SplitListValue(value, kBar)) {
        QStringList fields = SplitListValue(group, kSemicolon);
        // Each group needs at least the flag, the source name and the destination name; a shorter
        // group raises with its field count.
        if (fields.size() < 3) {
            ThrowIndexError(fields.size());
        }
        groups.push_back(std::move(fields));
    }
    return groups;
}

TCreateDestTableCommand& TTableItemMapDestColumnOptions::CreateCommand() {
    // Built once and kept for every later table. Its statements run through the target connection
    // taken here, each in a query of its own, while the source catalog supplies structure.
    if (!m_createCommand) {
        TUniConnection* target = &TargetDBFactory().Connection();
        m_createCommand = std::make_unique<TCreateDestTableCommand>(
            &SourceDBFactory().GetDictionary(), TargetDBFactory().GetKindName(),
            [target](const QString& sql) {
                TUniQuery query(target);
                query.SetSQL(sql);
                query.Execute();
                return true;
            });
        m_createCommand->SetTargetCatalog(&TargetDBFactory().GetDictionary());
    }
    return *m_createCommand;
}

TSchemaContainOptions& TTableItemMapDestColumnOptions::SchemaContainer() const {
    // Raises a TSetupError unless the destination set is a many-table one whose container is a
    // schema container.
    return As<TSchemaContainOptions>(
        As<TNItemDestSetOptions>(DestSet(), "TNItemDestSetOptions").Container(),
        "TSchemaContainOptions");
}

QStringList
TTableItemMapDestColumnOptions::DestTableNames(const QList<QPair<QString, QString>>& sourceToDest) {
    TSchemaContainOptions& container = SchemaContainer();
    TDBDictionary& target = TargetDBFactory().GetDictionary();
    const TDBHelper& helper = target.Helper();
    // Gets the object names of the target schema as (name, kind) pairs. Only a kind other than
    // "table" blocks a name.
    const std::vector<std::pair<QString, QString>> objects =
        target.GetObjectNames(container.SchemaOptions().Schema());
    // An existing table of the name is the item's destination; any other
    // object of the name would make the table's creation fail.
    const auto heldByOther = [&](const QString& name) {
        return std::any_of(objects.begin(), objects.end(), [&](const auto& object) {
            return helper.SameName(object.first, name) &&
                   object.second.compare(QLatin1String("table"), Qt::CaseInsensitive) != 0;
        });
    };
    QStringList names;
    std::vector<bool> settled;
    for (const auto& [source, dest] : sourceToDest) {
        // First pass: a name that is not reserved and not held by a non-table object is kept as
        // wanted. Every other slot stays empty for now.
        const bool keep = !helper.IsReservedName(dest) && !heldByOther(dest);
        names << (keep ? dest : QString());
        settled.push_back(keep);
    }
    const auto takenByItem = [&](const QString& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& other) { return helper.SameName(other, name); });
    };
    // Second pass, in item order. A slot still empty is not matched by takenByItem, so a conflict
    // can only be with kept names and names already chosen.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (settled[static_cast<size_t>(i)]) {
            continue;
        }
        const QString& wanted = sourceToDest.at(i).second;
        const QString usable = helper.UsableName(wanted);
        QString name = usable;
        // Suffixes start at 2. For example, a wanted "Index1" that an index already holds, with
        // UsableName giving "Index1" back, becomes "Index1_2", or "Index1_3" when that name is
        // taken as well.
        for (int counter = 2; takenByItem(name) || heldByOther(name); ++counter) {
            name = usable + QLatin1Char('_') + QString::number(counter);
        }
        names[i] = name;
        // The note tells the user why the name changed. A name that is neither reserved nor held
        // by another object never reaches this point.
        AddNote(QStringLiteral("The table \"") + wanted + QStringLiteral("\" is written as \"") +
                name + QStringLiteral("\": ") +
                (helper.IsReservedName(wanted)
                     ? QStringLiteral("the target reserves names like \"") + wanted +
                           QStringLiteral("\" for its own tables.")
                     : QStringLiteral("an index, view or trigger of the target is named \"") +
                           wanted + QStringLiteral("\".")));
    }
    return names;
}

QStringList
TTableItemMapDestColumnOptions::BeforeRun(const QList<QPair<QString, QString>>& sourceToDest) {
    // Per-run state is reset so that keys from an earlier run cannot leak into this one.
    m_createdByRun.clear();
    m_relationships.clear();
    const QStringList names = DestTableNames(sourceToDest);
    TSchemaContainOptions& container = SchemaContainer();
    // Read again before IsNewTable below, so that tables made since the last read count as
    // existing.
    container.RefreshExistingTables();
    CreateCommand().SetReservedNames(names);
    if (!TDBImportSettings::ForeignKeys()) {
        return names;
    }
    for (qsizetype i = 0; i < sourceToDest.size(); ++i) {
        // Tables the run will create are recorded by lower-cased source name, mapped to their
        // destination name.
        if (container.IsNewTable(names.at(i))) {
            m_createdByRun.insert(sourceToDest.at(i).first.toLower(), names.at(i));
        }
    }
    // With fewer than two such tables, the relationships are not read and no table receives a
    // foreign key.
    if (m_createdByRun.size() < 2) {
        return names;
    }
    // Without the relationships the tables are still made, only without
    // their foreign keys: the failure is logged, the run goes on.
    try {
        m_relationships = SourceDBFactory().GetDictionary().GetRelationships();
    } catch (const std::exception& error) {
        TLog::Global().Error(QStringLiteral("TTableItemMapDestColumnOptions.BeforeRun, "
                                            "relationships not read: ") +
                             ExceptionMessage(error));
    }
    return names;
}

std::vector<TRelationship>
TTableItemMapDestColumnOptions::ForeignKeysOf(const QString& sourceTable) const {
    std::vector<TRelationship> keys;
    // Only a table this run creates gets keys, and only toward another table this run creates; the
    // referenced table is renamed to its destination name. For example, Orders referencing
    // Customers, where Customers is written as "Customers_2", gives a key toward "Customers_2".
    if (!m_createdByRun.contains(sourceTable.toLower())) {
        return keys;
    }
    // Only what Access enforces: a relationship it merely draws may hold
    // rows that a foreign key would refuse once a user turns checking on.
    for (const TRelationship& relationship : m_relationships) {
        const auto referenced = m_createdByRun.constFind(relationship.referencedTable.toLower());
        if (relationship.enforced &&
            relationship.table.compare(sourceTable, Qt::CaseInsensitive) == 0 &&
            referenced != m_createdByRun.constEnd()) {
            TRelationship key = relationship;
            key.referencedTable = *referenced;
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

QString TTableItemMapDestColumnOptions::PrepareDestTable(const QString& destName) {
    // Reset for every item so that AfterItemWritten and ApplyFieldsMap act only on a table made
    // for this item.
    m_tableCreated = false;
    TSchemaContainOptions& container = SchemaContainer();
    // Read again so that a table made for an earlier item of this run counts as existing.
    container.RefreshExistingTables();
    if (!container.IsNewTable(destName)) {
        return destName;
    }
    // Sets of many items read tables only, so a missing table is always made
    // from a source table.
    auto& source = As<TTableSourceOptions>(SourceSet().SourceOptions(), "TTableSourceOptions");
    m_tableCreated = true;
    m_createdFrom = source.GetTableName();
    // The foreign keys are set before CreateFromSource builds the table.
    CreateCommand().SetForeignKeys(ForeignKeysOf(source.GetTableName()));
    const QString created = CreateCommand().CreateFromSource(
        SourceDBFactory().GetKindName(), source.GetSchema(), source.GetTableName(),
        TargetDBFactory().GetKindName(), container.SchemaOptions().Schema(), destName);
    // The create command's notes are moved into this object's notes and into the log.
    for (const QString& note : CreateCommand().TakeNotes()) {
        AddNote(note);
    }
    return created;
}

void TTableItemMapDestColumnOptions::AfterItemWritten() {
    if (m_tableCreated) {
        // Indexes and attachment tables come only after the item's rows are written, and only for
        // a table made for this item. They are copied from the source table that the new table was
        // made from.
        CreateCommand().CreateIndexes();
        CopyAttachmentTables(SourceDBFactory().Connection(), m_createdFrom,
                             TargetDBFactory().Connection(), CreateCommand());
    }
}

void TTableItemMapDestColumnOptions::ApplyFieldsMap(const QString& sourceName) {
    TSourceOptions& source = SourceSet().SourceOptions();
    TDestOptions& dest = DestSet().DestOptions();
    m_translator.SetSourceOptions(&source);
    m_translator.SetDestOptions(&dest);
    // For a table that already existed, a stored field map is applied if there is one; otherwise
    // the options are left as they stand.
    if (!m_tableCreated) {
        if (const auto line = m_fieldsMaps.TryValue(sourceName)) {
            m_translator.FromText(*line);
        }
        return;
    }
    // The table was just made from the source: its column i is source column i.
    source.SelectAllColumns();
    // The destination columns become the new table's fields in order, with no format or flag. The
    // resulting map is stored under the source item's name so that a save keeps it.
    dest.ClearFields();
    for (const QString& name :
         As<TTableDestOptions>(dest, "TTableDestOptions").TableStruct().AllFieldNames()) {
        dest.AddField({name, QString(), QString(), false});
    }
    m_fieldsMaps.SetValue(sourceName, m_translator.ToText());
}

void TTableItemMapDestColumnOptions::CheckCanSave() const {
    // Neither the table map nor the field maps have escapes: a separator
    // inside a name would write a file that reads back as other names.
    for (const TItemMapItem& item : Items()) {
        for (const QString& name : {item.sourceName, item.destName}) {
            // Items are written as "selected;source;dest" joined by "|", so these separators
            // inside a name would split wrongly on load.
            if (name.contains(kBar) || name.contains(kSemicolon)) {
                throw TError(QStringLiteral("TTableItemMapDestColumnOptions.SaveToFile, the "
                                            "table name \"") +
                             name +
                             QStringLiteral("\" holds \"|\" or \";\" and cannot be saved in "
                                            "the table map."));
            }
        }
    }
    const auto refuse = [](const QString& table, const QString& what) {
        throw TError(QStringLiteral("TTableItemMapDestColumnOptions.SaveToFile, the field map "
                                    "of the table \"") +
                     table + QStringLiteral("\" ") + what +
                     QStringLiteral(" and cannot be saved."));
    };
    for (const auto& [table, line] : m_fieldsMaps.Entries()) {
        // The whole map is written as one comma text, which the load strips of quotes and splits
        // on commas. Commas and quotes in a table name or a line would therefore not read back,
        // and "=" is refused in table names as well.
        if (table.contains(QLatin1Char(',')) || table.contains(QLatin1Char('"')) ||
            table.contains(QLatin1Char('='))) {
            refuse(table, QStringLiteral("is named with \",\", \"\"\" or \"=\""));
        }
        if (line.contains(QLatin1Char(',')) || line.contains(QLatin1Char('"'))) {
            refuse(table, QStringLiteral("names a column with \",\" or \"\"\""));
        }
        // Every group is written with five fields and a flag first; a "|" or
        // ";" inside a name breaks that shape.
        for (const QString& group : SplitListValue(line, kBar)) {
            const QStringList fields = SplitListValue(group, kSemicolon);
            // A "|" or ";" inside a name is caught only when it leaves a group with fewer than
            // three or more than five fields, or a first field that is no boolean.
            if (fields.size() < 3 || fields.size() > 5 || !TryStrToBool(fields.at(0))) {
                refuse(table, QStringLiteral("names a column with \"|\" or \";\""));
            }
        }
    }
}

void TTableItemMapDestColumnOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The check runs before anything is written, so a refused map leaves the file untouched.
    CheckCanSave();
    QStringList groups;
    // Every item is written with its selected flag, though loading keeps only the selected ones.
    for (const TItemMapItem& item : Items()) {
        groups.append(BoolToStr(item.selected) + kSemicolon + item.sourceName + kSemicolon +
                      item.destName);
    }
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("TableMaps"), groups.join(kBar));
    ini.WriteString(section, QStringLiteral("FieldsMaps"), ToCommaText(m_fieldsMaps.Lines()));
    ini.UpdateFile();
}

void TTableItemMapDestColumnOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    const QString tableMaps = ini.ReadString(section, QStringLiteral("TableMaps"));
    // An empty or missing TableMaps key leaves the current items as they are.
    if (!tableMaps.isEmpty()) {
        Items().clear();
        for (const QStringList& fields : SplitGroups(tableMaps)) {
            if (StrToBoolDef(fields.at(0), false)) {
                Items().push_back({true, fields.at(1), fields.at(2)});
            }
        }
    }
    m_fieldsMaps.Clear();
    QString fieldsMaps = ini.ReadString(section, QStringLiteral("FieldsMaps"));
    if (fieldsMaps.isEmpty()) {
        return;
    }
    if (!fieldsMaps.contains(kSemicolon)) {
        fieldsMaps.replace(QLatin1Char('#'), QLatin1Char(';'));
    }
    // Quotes are dropped and the text is split on commas; CheckCanSave keeps both characters out
    // of names when saving.
    fieldsMaps.remove(QLatin1Char('"'));
    for (const QString& entry : SplitListValue(fieldsMaps, QStringLiteral(","))) {
        m_fieldsMaps.AddLine(entry);
    }
}

// Only the field maps are compared, line by line and in order; the table map is not.
bool TTableItemMapDestColumnOptions::Equals(const TDataConvertModel& other) const {
    return m_fieldsMaps.Lines() ==
           SameClass<TTableItemMapDestColumnOptions>(*this, other).m_fieldsMaps.Lines();
}

} // namespace tarnwick
