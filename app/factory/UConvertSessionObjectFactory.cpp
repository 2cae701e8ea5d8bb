/*
 * Maps convert types and side types to the class names of session parts, and creates those parts
 * by name. A convert type's shape, decided by whether its source and dest type names contain
 * "Set", chooses between the one-to-one, many-to-one and many-to-many classes. Source and dest
 * class lookups use tables keyed first by role and then by type; the database-to-database factory
 * fills these in its constructor, together with its file extensions and session kinds. A lookup
 * that finds nothing throws TSetupError naming the operation and the types involved.
 */
#include "app/factory/UConvertSessionObjectFactory.h"

#include "core/UDelphiFormat.h"
#include "core/UError.h"
#include "core/UKindName.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/UOptionsClasses.h"
#include "options/USourceSetOptions.h"

#include <QFileInfo>

#include <array>

namespace tarnwick {

namespace {
// A type name that contains this word stands for a set of items, such as "TableSet"; its presence
// decides the shape and the base word.
const QString kSet = QStringLiteral("Set");

// The classes a shape creator makes: one-to-one, many-to-one, many-to-many.
struct TShapeRow {
    const char* creator;
    const char* oneToOne;
    const char* manyToOne;
    const char* manyToMany;
};
// Many-to-one shapes share the single-item dest classes, and the item map UI package and
// controller are only real classes for many-to-many; the other two shapes get the null ones.
constexpr std::array<TShapeRow, 9> kShapeClasses = {{
    {"NewSourceSetOptions", "T1ItemSourceSetOptions", "TNItemSourceSetOptions",
     "TNItemSourceSetOptions"},
    {"NewDestSetOptions", "T1ItemDestSetOptions", "T1ItemDestSetOptions", "TNItemDestSetOptions"},
    {"NewItemMapOptions", "T1To1ItemMapOptions", "TNTo1ItemMapOptions", "TNToNItemMapOptions"},
    {"NewSourceSetController", "T1ItemSourceSetController", "TNItemSourceSetController",
     "TNItemSourceSetController"},
    {"NewDestSetController", "T1ItemDestSetController", "T1ItemDestSetController",
     "TNItemDestSetController"},
    {"NewExecuteUIPackage", "TConvertExecuteUIPackage", "TNItemConvertExecuteUIPackage",
     "TNItemConvertExecuteUIPackage"},
    {"NewExcuteController", "TConvertSessionExecuteController",
     "TNItemConvertSessionExecuteController", "TNItemConvertSessionExecuteController"},
    {"NewItemMapUIPackage", "TNullItemMapUIPackage", "TNullItemMapUIPackage", "TItemMapUIPackage"},
    {"NewItemMapController", "TNullItemMapController", "TNullItemMapController",
     "TNToNItemMapController"},
}};
} // namespace

QString TConvertTypeNames::Describe() const {
    // The four names are filled into the placeholders in order, for use in error messages.
    return Format(
        QStringLiteral("ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s"),
        {convertType, sourceType, destType, sourceStoreType});
}

bool TConvertSessionObjectFactory::IsSessionFile(const QString& fileName) const {
    // The extension of the file name alone: a dot in a folder name does not count.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && m_extensions.contains(name.mid(dot));
}

QString TConvertSessionObjectFactory::ConvertTypeOfExtension(const QString& extension) const {
    return m_extensions.value(extension);
}

TSessionKind TConvertSessionObjectFactory::SessionKindOf(const QString& convertType) const {
    return m_sessionKinds.value(convertType);
}

QString TConvertSessionObjectFactory::LookUp(const QHash<QString, QHash<QString, QString>>& table,
                                             const QString& type, const QString& givenType,
                                             const QString& role, const QString& operation,
                                             const QString& typeWord) {
    // The table is keyed by role first: for example, role "SourceOptions" with type "Query" finds
    // "QuerySourceOptions".
    const auto byType = table.constFind(role);
    const QString place = QStringLiteral("TConvertSessionObjectFactory.") + operation;
    const QString names =
        typeWord + QStringLiteral("/ClassType: ") + givenType + QLatin1Char('/') + role;
    // A role the table does not hold throws the "TryGetValue False" error; a type missing under a
    // known role throws the "Result Empty" error below.
    if (byType == table.constEnd()) {
        throw TSetupError(place + QStringLiteral(" TryGetValue False Error ") + names);
    }
    const QString className = byType->value(type);
    // An unknown type reads as empty text, so it is treated the same as a row with an empty class
    // name.
    if (className.isEmpty()) {
        throw TSetupError(place + QStringLiteral(" Result Empty Error ") + names);
    }
    return className;
}

QString TConvertSessionObjectFactory::GetSourceTypeClass(const QString& sourceType,
                                                         const QString& role) const {
    // Csv and Tsv share the entries stored under "Txt", while the error message still names the
    // type that was asked for.
    const bool text = sourceType == QLatin1String("Csv") || sourceType == QLatin1String("Tsv");
    return LookUp(m_sourceClassNames, text ? QStringLiteral("Txt") : sourceType, sourceType, role,
                  QStringLiteral("GetSourceTypeClass"), QStringLiteral("SourceType"));
}

QString TConvertSessionObjectFactory::GetDestTypeClass(const QString& destType,
                                                       const QString& role) const {
    return LookUp(m_destClassNames, destType, destType, role, QStringLiteral("GetDestTypeClass"),
                  QStringLiteral("DestType"));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::CreateSourceTypeObject(const QString& sourceType,
                                                     const QString& role) const {
    // A failed lookup throws before any object is created; otherwise the registered class name is
    // created by name.
    return TRttiUtil::CreateObject(SessionPartClassName(GetSourceTypeClass(sourceType, role)));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::CreateDestTypeObject(const QString& destType,
                                                   const QString& role) const {
    return TRttiUtil::CreateObject(SessionPartClassName(GetDestTypeClass(destType, role)));
}

std::unique_ptr<TSourceOptions>
TConvertSessionObjectFactory::NewSourceOptions(const QString& sourceType) const {
    // The class found for the role is created by name and answered as a TSourceOptions.
    return TRttiUtil::CreateObjectAs<TSourceOptions>(
        SessionPartClassName(GetSourceTypeClass(sourceType, QStringLiteral("SourceOptions"))),
        QStringLiteral("TSourceOptions"));
}

std::unique_ptr<TSourceSetChoiceOptions>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& sourceType) const {
    // In the database-to-database factory only "Table" has this role, so asking with "Query"
    // throws the "Result Empty" error.
    return TRttiUtil::CreateObjectAs<TSourceSetChoiceOptions>(
        SessionPartClassName(
            GetSourceTypeClass(sourceType, QStringLiteral("SourceSetChoiceOptions"))),
        QStringLiteral("TSourceSetChoiceOptions"));
}

std::unique_ptr<TDestOptions>
TConvertSessionObjectFactory::NewDestOptions(const QString& destType) const {
    return TRttiUtil::CreateObjectAs<TDestOptions>(
        SessionPartClassName(GetDestTypeClass(destType, QStringLiteral("DestOptions"))),
        QStringLiteral("TDestOptions"));
}

std::unique_ptr<TDestSetContainOptions>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& destType) const {
    return TRttiUtil::CreateObjectAs<TDestSetContainOptions>(
        SessionPartClassName(GetDestTypeClass(destType, QStringLiteral("DestSetContainOptions"))),
        QStringLiteral("TDestSetContainOptions"));
}

namespace {
// The base word of a set type: "TableSet" gives "Table".
QString BaseWord(const QString& type) {
    // Cuts at the first "Set": "TableSet" gives "Table", and a type with no "Set" is answered
    // whole.
    const qsizetype at = type.indexOf(kSet);
    return at < 0 ? type : type.left(at);
}
} // namespace

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options) const {
    const QString type = options.SourceType();
    // ShapeOf throws for a single-item source with a set dest, so only the three listed shapes
    // reach the switch.
    switch (ShapeOf(QStringLiteral("NewSourceSetOptions"), options.Names())) {
    case TConvertShape::OneToOne:
        // The single-item source keeps its full type, while the set sources get the base word and
        // a set-type word.
        return std::make_unique<T1ItemSourceSetOptions>(*this, type);
    case TConvertShape::ManyToOne:
        return std::make_unique<TNItemSourceSetOptions>(*this, BaseWord(type),
                                                        QStringLiteral("SetTypeNTo1"));
    case TConvertShape::ManyToMany:
        break;
    }
    return std::make_unique<TNItemSourceSetOptions>(*this, BaseWord(type),
                                                    QStringLiteral("SetTypeNToN"));
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options) const {
    const QString type = options.DestType();
    // Both one-to-one and many-to-one keep a single-item destination; only many-to-many gets the
    // set classes.
    if (ShapeOf(QStringLiteral("NewDestSetOptions"), options.Names()) ==
        TConvertShape::ManyToMany) {
        return std::make_unique<TNItemDestSetOptions>(*this, BaseWord(type));
    }
    return std::make_unique<T1ItemDestSetOptions>(*this, type);
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options) const {
    switch (ShapeOf(QStringLiteral("NewItemMapOptions"), options.Names())) {
    case TConvertShape::OneToOne:
        return std::make_unique<T1To1ItemMapOptions>();
    case TConvertShape::ManyToOne:
        return std::make_unique<TNTo1ItemMapOptions>();
    case TConvertShape::ManyToMany:
        break;
    }
    // Only the many-to-many map needs the factory and the convert type options.
    return std::make_unique<TNToNItemMapOptions>(*this, options);
}

TConvertShape TConvertSessionObjectFactory::ShapeOf(const QString& creatorName,
                                                    const TConvertTypeNames& names) {
    // For example, source "TableSet" with dest "Table" gives ManyToOne; source "Table" with dest
    // "TableSet" matches no case and throws.
    const bool sourceSet = names.sourceType.contains(kSet);
    const bool destSet = names.destType.contains(kSet);
    if (!sourceSet && !destSet) {
        return TConvertShape::OneToOne;
    }
    if (sourceSet && !destSet) {
        return TConvertShape::ManyToOne;
    }
    if (sourceSet && destSet) {
        return TConvertShape::ManyToMany;
    }
    throw TSetupError(QStringLiteral("TConvertSessionObjectFactory.") + creatorName +
                      QStringLiteral(" Error ConvertTypeOptions: ") + names.Describe());
}

QString TConvertSessionObjectFactory::ShapeClassName(const QString& creatorName,
                                                     const TConvertTypeNames& names) {
    // The first row whose creator name matches decides the result; a creator name not in the table
    // throws the same message as a bad shape.
    for (const TShapeRow& row : kShapeClasses) {
        if (creatorName == QLatin1String(row.creator)) {
            switch (ShapeOf(creatorName, names)) {
            case TConvertShape::OneToOne:
                return QString::fromLatin1(row.oneToOne);
            case TConvertShape::ManyToOne:
                return QString::fromLatin1(row.manyToOne);
            case TConvertShape::ManyToMany:
                return QString::fromLatin1(row.manyToMany);
            }
        }
    }
    throw TSetupError(QStringLiteral("TConvertSessionObjectFactory.") + creatorName +
                      QStringLiteral(" Error ConvertTypeOptions: ") + names.Describe());
}

QString TConvertSessionObjectFactory::DialogClassName(const QString& itemType,
                                                      const QString& place) const {
    // The base factory knows no dialogs, so every request here ends in this error; derived
    // factories answer first and call this only as their fallback.
    throw TSetupError(QStringLiteral("Error ItemType/DlgType: ") + itemType + QLatin1Char('/') +
                      place);
}

void TConvertSessionObjectFactory::AddExtension(const QString& extension,
                                                const QString& convertType) {
    m_extensions.insert(extension, convertType);
}

void TConvertSessionObjectFactory::AddSessionKind(const QString& convertType,
                                                  const TSessionKind& kind) {
    m_sessionKinds.insert(convertType, kind);
}

void TConvertSessionObjectFactory::AddSourceClass(const QString& sourceType, const QString& role,
                                                  const QString& className) {
    m_sourceClassNames[role].insert(sourceType, className);
}

void TConvertSessionObjectFactory::AddDestClass(const QString& destType, const QString& role,
                                                const QString& className) {
    m_destClassNames[role].insert(destType, className);
}

TDBToDBSessionObjectFactory::TDBToDBSessionObjectFactory() {
    // The option classes this factory names are created by name.
    RegisterOptionsClasses();
    // Each extension, dot included, names the convert type of the session files that end with it.
    AddExtension(QStringLiteral(".uld"), QStringLiteral("TableToTable"));
    AddExtension(QStringLiteral(".ulq"), QStringLiteral("QueryToTable"));
    AddExtension(QStringLiteral(".uls"), QStringLiteral("TableSetToTable"));
    AddExtension(QStringLiteral(".ula"), QStringLiteral("TableSetToTableSet"));

    // Each convert type gets a group word, a filter of the form "description|pattern", its
    // extension without the dot, and the word "Load".
    AddSessionKind(QStringLiteral("TableToTable"),
                   {QStringLiteral("TableSessions"),
                    QStringLiteral("Import From Table Session(*.uld)|*.uld"), QStringLiteral("uld"),
                    QStringLiteral("Load")});
    AddSessionKind(QStringLiteral("QueryToTable"),
                   {QStringLiteral("QuerySessions"),
                    QStringLiteral("Import From Query Session(*.ulq)|*.ulq"), QStringLiteral("ulq"),
                    QStringLiteral("Load")});
    AddSessionKind(QStringLiteral("TableSetToTableSet"),
                   {QStringLiteral("AllSessions"),
                    QStringLiteral("Batch Table Import Session(*.ula)|*.ula"),
                    QStringLiteral("ula"), QStringLiteral("Load")});
    AddSessionKind(QStringLiteral("TableSetToTable"),
                   {QStringLiteral("SimilarTablesSessions"),
                    QStringLiteral("Similar Tables To 1 Table Import Session(*.uls)|*.uls"),
                    QStringLiteral("uls"), QStringLiteral("Load")});

    struct TClassRow {
        bool source;
        const char* type;
        const char* role;
        const char* className;
    };
    // Fifteen source rows and six dest rows. Table and Query share their SourceOptions class with
    // the _Origin types but have their own UI package and controller. Only Table has the set
    // choice and set contain roles.
    static constexpr std::array<TClassRow, 21> kClasses = {{
        {true, "Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {true, "Table_Origin", "SourceOptions", "TableSourceOptions"},
        {true, "Table_Origin", "SourceController", "TableSourceController"},
        {true, "Query_Origin", "SourceUIPackage", "QuerySourceUIPackage"},
        {true, "Query_Origin", "SourceOptions", "QuerySourceOptions"},
        {true, "Query_Origin", "SourceController", "QuerySourceController"},
        {true, "Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Table", "SourceOptions", "TableSourceOptions"},
        {true, "Table", "SourceController", "ShowDataSourceController"},
        {true, "Query", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Query", "SourceOptions", "QuerySourceOptions"},
        {true, "Query", "SourceController", "ShowDataSourceController"},
        {true, "Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage"},
        {true, "Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {true, "Table", "SourceSetChoiceController", "SchemaChoiceController"},
        {false, "Table", "DestUIPackage", "TableDestUIPackage"},
        {false, "Table", "DestOptions", "TableDestOptions"},
        {false, "Table", "DestController", "TableDestController"},
        {false, "Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
        {false, "Table", "DestSetContainOptions", "SchemaContainOptions"},
        {false, "Table", "DestSetContainController", "SchemaContainController"},
    }};
    // Each row goes into the source or the dest table, keyed by role and then by type.
    for (const TClassRow& row : kClasses) {
        if (row.source) {
            AddSourceClass(QString::fromLatin1(row.type), QString::fromLatin1(row.role),
                           QString::fromLatin1(row.className));
        } else {
            AddDestClass(QString::fromLatin1(row.type), QString::fromLatin1(row.role),
                         QString::fromLatin1(row.className));
        }
    }
}

QString TDBToDBSessionObjectFactory::DialogClassName(const QString& itemType,
                                                     const QString& place) const {
    struct TDialogRow {
        const char* place;
        const char* itemType; // nullptr: any item type
        const char* window;
    };
    static constexpr std::array<TDialogRow, 7> kExact = {{
        {"Source", "Table", "TOpenTableDlg"},
        {"Source", "Query", "TOpenQueryDlg"},
        {"SourceSet", "TableSet", "TSelectSourceDBSchemaDlg"},
        {"Dest", "Table", "TSetTableDlg"},
        {"DestSet", "TableSet", "TSelectDestDBSchemaDlg"},
        {"Summary", "Table", "TPreviewSummaryDlg"},
        {"Summary", nullptr, "TSimpleSummaryDlg"},
    }};
    // Rows are tried in order, so "Summary" with item type "Table" gets TPreviewSummaryDlg before
    // the catch-all row gives TSimpleSummaryDlg to every other item type.
    for (const TDialogRow& row : kExact) {
        if (place == QLatin1String(row.place) &&
            (row.itemType == nullptr || itemType == QLatin1String(row.itemType))) {
            return QString::fromLatin1(row.window);
        }
    }
    if (place == QLatin1String("Convert")) {
        // For example, "TableSet" gets TOutputAllDlg and "Table" gets TOutputDlg.
        return itemType.contains(kSet) ? QStringLiteral("TOutputAllDlg")
                                       : QStringLiteral("TOutputDlg");
    }
    // Any other place falls through to the base factory, which throws.
    return TConvertSessionObjectFactory::DialogClassName(itemType, place);
}

QString TDBToDBSessionObjectFactory::ItemMapColumnClassName(const QString& operation,
                                                            const QString& type) {
    struct TColumnRow {
        const char* operation;
        const char* className;
        bool sourceSide;
    };
    static constexpr std::array<TColumnRow, 5> kColumns = {{
        {"NewItemMapSourceColumnOptions", "TTableItemMapSourceColumnOptions", true},
        {"NewItemMapDestColumnOptions", "TTableItemMapDestColumnOptions", false},
        {"NewItemMapSourceColumnController", "TTableItemMapSourceColumnController", true},
        {"NewItemMapDestColumnController", "TTableItemMapDestColumnController", false},
        {"NewItemMapFiledsConfigColumnController", "TTableItemMapFiledsConfigColumnController",
         false},
    }};
    for (const TColumnRow& row : kColumns) {
        // Only the row of the operation asked for is used; the remaining rows are skipped.
        if (operation != QLatin1String(row.operation)) {
            continue;
        }
        // Only "TableSet" is accepted. Any other type throws an error naming SourceType or
        // DestType, depending on the side of the row.
        if (type == QLatin1String("TableSet")) {
            return QString::fromLatin1(row.className);
        }
        throw TSetupError(QStringLiteral("TDBToDBSessionObjectFactory.") + operation +
                          (row.sourceSide ? QStringLiteral(" Error SourceType: ")
                                          : QStringLiteral(" Error DestType: ")) +
                          type);
    }
    // An operation that is not in the table throws, always naming DestType.
    throw TSetupError(QStringLiteral("TDBToDBSessionObjectFactory.") + operation +
                      QStringLiteral(" Error DestType: ") + type);
}

std::unique_ptr<TItemMapSourceColumnOptions>
TDBToDBSessionObjectFactory::NewItemMapSourceColumnOptions(const QString& sourceType) const {
    const QString className =
        ItemMapColumnClassName(QStringLiteral("NewItemMapSourceColumnOptions"), sourceType);
    // The name without its first character, "TableItemMapSourceColumnOptions", matches the form of
    // the registered names in the class rows; the full name is the type the object is answered as.
    return TRttiUtil::CreateObjectAs<TItemMapSourceColumnOptions>(
        SessionPartClassName(className.mid(1)), className);
}

std::unique_ptr<TItemMapDestColumnOptions>
TDBToDBSessionObjectFactory::NewItemMapDestColumnOptions(const QString& destType) const {
    const QString className =
        ItemMapColumnClassName(QStringLiteral("NewItemMapDestColumnOptions"), destType);
    return TRttiUtil::CreateObjectAs<TItemMapDestColumnOptions>(
        SessionPartClassName(className.mid(1)), className);
}

QString TDBToDBSessionObjectFactory::FieldMapControllerClassName(const TConvertTypeNames& names) {
    // A single table dest uses the table field map controller, while a table set dest uses the
    // null one.
    if (names.destType == QLatin1String("Table")) {
        return QStringLiteral("TTableFieldMapController");
    }
    if (names.destType == QLatin1String("TableSet")) {
        return QStringLiteral("TNullFieldMapController");
    }
    // Any other dest type has no field map controller and throws.
    throw TSetupError(
        QStringLiteral(
            "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: ") +
        names.Describe());
}

} // namespace tarnwick
