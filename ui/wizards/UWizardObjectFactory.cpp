/*
 * Keeps process-wide tables that map class names to creators of wizard pages, part packages and
 * controllers, and builds the parts of one convert type from them. TWizardObjectFactory reads the
 * source and destination types from the convert-type options and asks the session factory's tables
 * for a class name. It then calls the registered creator with itself, the item type and, for
 * many-item sources, a set type, so a created part can build its own parts. Every Register call
 * for a name must come before any Create call for it, because a name not in the table throws
 * TSetupError. Controllers that fill a particular role are downcast, and a class that is not that
 * role also throws.
 */
#include "ui/wizards/UWizardObjectFactory.h"

#include "core/UError.h"
#include "options/UConvertTypeOptions.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UUIPackage.h"
#include "ui/wizards/UWizardDlg.h"

#include <QHash>

namespace tarnwick {

namespace {
// Three separate tables, so the same name can be registered as a page, a package and a controller
// without the entries replacing each other.
struct TRegistry {
    QHash<QString, TWizardClassRegistry::TPageCreator> pages;
    QHash<QString, TWizardClassRegistry::TPackageCreator> packages;
    QHash<QString, TWizardClassRegistry::TControllerCreator> controllers;
};

// A function-local static is built on its first use, so registration works from any point, even
// during static initialization, without depending on the order in which globals are initialized.
TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

// Throws instead of returning an empty creator, so callers can invoke the result directly. The
// returned reference points into the table and is valid only until the table changes.
template <typename CreatorT>
const CreatorT& Find(const QHash<QString, CreatorT>& table, const QString& className) {
    const auto found = table.constFind(className);
    if (found == table.constEnd()) {
        throw TSetupError(QStringLiteral("Can not find class type: ") + className);
    }
    return *found;
}

// The class of a role in the session factory's tables carries no "T".
QString RoleClass(const QString& tableName) {
    // For example, a table entry "Foo" becomes the registered class "TFoo".
    return QLatin1Char('T') + tableName;
}

// The class name is read into a local before the call. This is needed because argument evaluation
// order is unspecified, and moving `created` into the parameter could otherwise empty it before
// `ClassName()` runs.
template <typename RoleT>
std::unique_ptr<RoleT> ControllerAs(std::unique_ptr<TDataConvertController> created,
                                    const QString& expected) {
    const QString actual = created->ClassName();
    return CastCreated<RoleT>(std::move(created), QStringLiteral("TDataConvertController"),
                              expected, actual);
}
} // namespace

// `QHash::insert` replaces any creator already under the name, so the last registration wins.
void TWizardClassRegistry::RegisterPage(const QString& className, TPageCreator creator) {
    Registry().pages.insert(className, std::move(creator));
}

void TWizardClassRegistry::RegisterPackage(const QString& className, TPackageCreator creator) {
    Registry().packages.insert(className, std::move(creator));
}

void TWizardClassRegistry::RegisterController(const QString& className,
                                              TControllerCreator creator) {
    Registry().controllers.insert(className, std::move(creator));
}

std::unique_ptr<TWizardDlg> TWizardClassRegistry::CreatePage(const QString& className) {
    return Find(Registry().pages, className)();
}

std::unique_ptr<TPartUIPackage> TWizardClassRegistry::CreatePackage(const QString& className,
                                                                    const TWizardClassArgs& args) {
    return Find(Registry().packages, className)(args);
}

std::unique_ptr<TDataConvertController>
TWizardClassRegistry::CreateController(const QString& className, const TWizardClassArgs& args) {
    return Find(Registry().controllers, className)(args);
}

TWizardObjectFactory::TWizardObjectFactory(const TDBToDBSessionObjectFactory& sessions,
                                           const TConvertTypeOptions& convertType)
    : m_sessions(sessions), m_convertType(convertType) {}

TConvertTypeNames TWizardObjectFactory::Names() const {
    return m_convertType.Names();
}

// Cuts at the first "Set" anywhere in the text. "TableSet" gives "Table", "Table" comes back
// unchanged, and a type that starts with "Set" gives an empty string.
QString TWizardObjectFactory::BaseWord(const QString& type) {
    const qsizetype at = type.indexOf(QLatin1String("Set"));
    return at < 0 ? type : type.left(at);
}

TWizardClassArgs TWizardObjectFactory::Args(const QString& type, const QString& setType) const {
    return TWizardClassArgs{*this, type, setType};
}

// The shape comes from the shape table's "NewSourceSetOptions" entry. The final return covers a
// value that matches none of the three enumerators.
QString TWizardObjectFactory::SetTypeOfShape() const {
    switch (TConvertSessionObjectFactory::ShapeOf(QStringLiteral("NewSourceSetOptions"), Names())) {
    case TConvertShape::OneToOne:
        return QString();
    case TConvertShape::ManyToOne:
        return QStringLiteral("SetTypeNTo1");
    case TConvertShape::ManyToMany:
        return QStringLiteral("SetTypeNToN");
    }
    return QString();
}

std::unique_ptr<TWizardDlg> TWizardObjectFactory::CreateDialog(const QString& itemType,
                                                               const QString& place) const {
    return TWizardClassRegistry::CreatePage(m_sessions.DialogClassName(itemType, place));
}

// A one-to-one source uses its type's "SourceUIPackage" role class. For a many-item source, the
// set package gets the base word and the set type. For example, "TableSet" with SetTypeNTo1 gives
// ("Table", "SetTypeNTo1").
std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewSourceAreaUIPackage() const {
    const QString setType = SetTypeOfShape();
    const QString sourceType = m_convertType.SourceType();
    if (setType.isEmpty()) {
        return NewSourceTypePackage(sourceType, QStringLiteral("SourceUIPackage"));
    }
    return TWizardClassRegistry::CreatePackage(QStringLiteral("TNItemSourceSetUIPackage"),
                                               Args(BaseWord(sourceType), setType));
}

// Unlike the source side, this branches on `IsSetType` of the destination type rather than on the
// shape. The set package is never given a set type.
std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewDestAreaUIPackage() const {
    const QString destType = m_convertType.DestType();
    if (TConvertTypeOptions::IsSetType(destType)) {
        return TWizardClassRegistry::CreatePackage(QStringLiteral("TNItemDestSetUIPackage"),
                                                   Args(BaseWord(destType)));
    }
    return NewDestTypePackage(destType, QStringLiteral("DestUIPackage"));
}

std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewItemMapUIPackage() const {
    return TWizardClassRegistry::CreatePackage(TConvertSessionObjectFactory::ShapeClassName(
                                                   QStringLiteral("NewItemMapUIPackage"), Names()),
                                               Args(m_convertType.DestType()));
}

// A "TableSet" destination gets a null package built here without the registry, so nothing need be
// registered under "TNullFieldMapUIPackage".
std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewFieldMapUIPackage() const {
    const QString destType = m_convertType.DestType();
    if (destType == QLatin1String("TableSet")) {
        return std::make_unique<TNullUIPackage>(QStringLiteral("TNullFieldMapUIPackage"));
    }
    return TWizardClassRegistry::CreatePackage(QStringLiteral("TFieldMapUIPackage"),
                                               Args(destType));
}

// Only a "Table" destination has a preview. Every other type, "TableSet" included, gets a null
// package.
std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewPreviewUIPackage() const {
    if (m_convertType.DestType() != QLatin1String("Table")) {
        return std::make_unique<TNullUIPackage>(QStringLiteral("TNullPreviewUIPackage"));
    }
    return TWizardClassRegistry::CreatePackage(QStringLiteral("TGridPreviewUIPackage"),
                                               Args(m_convertType.DestType()));
}

std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewRowsSelectUIPackage() const {
    return TWizardClassRegistry::CreatePackage(QStringLiteral("TConvertRowsSelectUIPackage"),
                                               Args(m_convertType.DestType()));
}

// Unlike most packages here, this one is built with the source type.
std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewExecuteUIPackage() const {
    return TWizardClassRegistry::CreatePackage(TConvertSessionObjectFactory::ShapeClassName(
                                                   QStringLiteral("NewExecuteUIPackage"), Names()),
                                               Args(m_convertType.SourceType()));
}

std::unique_ptr<TPartUIPackage> TWizardObjectFactory::NewMiscUIPackage() const {
    return TWizardClassRegistry::CreatePackage(QStringLiteral("TConvertMiscUIPackage"),
                                               Args(m_convertType.DestType()));
}

// The class comes from the shape table under the creator name. The type is the source type only
// for "NewSourceSetController" and the destination type for every other creator. It is reduced to
// its base word when the shape is many-item, and only the source-set controller receives the set
// type. For example, with SetTypeNTo1, "NewDestSetController" on a "TableSet" destination gets
// ("Table", empty).
std::unique_ptr<TDataConvertController>
TWizardObjectFactory::NewShapeController(const QString& creator) const {
    const QString setType = SetTypeOfShape();
    const bool source = creator == QLatin1String("NewSourceSetController");
    const QString type = source ? m_convertType.SourceType() : m_convertType.DestType();
    return TWizardClassRegistry::CreateController(
        TConvertSessionObjectFactory::ShapeClassName(creator, Names()),
        Args(setType.isEmpty() ? type : BaseWord(type), source ? setType : QString()));
}

std::unique_ptr<TSourceSetController> TWizardObjectFactory::NewSourceSetController() const {
    return ControllerAs<TSourceSetController>(
        NewShapeController(QStringLiteral("NewSourceSetController")),
        QStringLiteral("TSourceSetController"));
}

std::unique_ptr<TDestSetController> TWizardObjectFactory::NewDestSetController() const {
    return ControllerAs<TDestSetController>(
        NewShapeController(QStringLiteral("NewDestSetController")),
        QStringLiteral("TDestSetController"));
}

std::unique_ptr<TItemMapController> TWizardObjectFactory::NewItemMapController() const {
    return ControllerAs<TItemMapController>(
        NewShapeController(QStringLiteral("NewItemMapController")),
        QStringLiteral("TItemMapController"));
}

// The class name comes from the field-map table rather than the shape table, and the destination
// type is passed whole, without a base word.
std::unique_ptr<TFieldMapController> TWizardObjectFactory::NewFieldMapController() const {
    return ControllerAs<TFieldMapController>(
        TWizardClassRegistry::CreateController(
            TDBToDBSessionObjectFactory::FieldMapControllerClassName(Names()),
            Args(m_convertType.DestType())),
        QStringLiteral("TFieldMapController"));
}

// A non-"Table" destination gets a null controller created directly; it is neither looked up nor
// cast.
std::unique_ptr<TPreviewController> TWizardObjectFactory::NewPreviewController() const {
    if (m_convertType.DestType() != QLatin1String("Table")) {
        return std::make_unique<TNullPreviewController>();
    }
    return ControllerAs<TPreviewController>(
        TWizardClassRegistry::CreateController(QStringLiteral("TGridPreviewController"),
                                               Args(m_convertType.DestType())),
        QStringLiteral("TPreviewController"));
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewRowsSelectController() const {
    return TWizardClassRegistry::CreateController(QStringLiteral("TConvertRowsSelectController"),
                                                  Args(m_convertType.DestType()));
}

// The key is not "NewSourceSetController", so this controller is built with the destination type
// and no set type, while its UI package gets the source type.
std::unique_ptr<TExecuteController> TWizardObjectFactory::NewExecuteController() const {
    return ControllerAs<TExecuteController>(
        NewShapeController(QStringLiteral("NewExcuteController")),
        QStringLiteral("TExecuteController"));
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewMiscController() const {
    return TWizardClassRegistry::CreateController(QStringLiteral("TConvertMiscController"),
                                                  Args(m_convertType.DestType()));
}

// The class is the session factory's role entry for the source type, prefixed with "T". The item
// type is passed as given.
std::unique_ptr<TPartUIPackage>
TWizardObjectFactory::NewSourceTypePackage(const QString& sourceType, const QString& role) const {
    return TWizardClassRegistry::CreatePackage(
        RoleClass(m_sessions.GetSourceTypeClass(sourceType, role)), Args(sourceType));
}

std::unique_ptr<TDataConvertController>
TWizardObjectFactory::NewSourceTypeController(const QString& sourceType,
                                              const QString& role) const {
    return TWizardClassRegistry::CreateController(
        RoleClass(m_sessions.GetSourceTypeClass(sourceType, role)), Args(sourceType));
}

// Works the same way as the source-type package, using the destination role table.
std::unique_ptr<TPartUIPackage>
TWizardObjectFactory::NewDestTypePackage(const QString& destType, const QString& role) const {
    return TWizardClassRegistry::CreatePackage(
        RoleClass(m_sessions.GetDestTypeClass(destType, role)), Args(destType));
}

std::unique_ptr<TDataConvertController>
TWizardObjectFactory::NewDestTypeController(const QString& destType, const QString& role) const {
    return TWizardClassRegistry::CreateController(
        RoleClass(m_sessions.GetDestTypeClass(destType, role)), Args(destType));
}

// The class name from the item-map column table is used as is, without `RoleClass`.
std::unique_ptr<TDataConvertController>
TWizardObjectFactory::NewItemMapColumnController(const QString& operation,
                                                 const QString& type) const {
    return TWizardClassRegistry::CreateController(
        TDBToDBSessionObjectFactory::ItemMapColumnClassName(operation, type), Args(type));
}

} // namespace tarnwick
