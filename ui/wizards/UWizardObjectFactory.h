#pragma once

#include "app/factory/UConvertSessionObjectFactory.h"
#include "core/UError.h"

#include <QString>

#include <functional>
#include <memory>

namespace tarnwick {

class TConvertTypeOptions;
class TDataConvertController;
class TDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPartUIPackage;
class TPreviewController;
class TSourceSetController;
class TWizardDlg;
class TWizardObjectFactory;

/// What a window part is created with: the factory (for its own parts), the
/// item type it serves ("Table", "Table_Origin", ...) and, for the parts of
/// a many-item source, "SetTypeNTo1" or "SetTypeNToN".
struct TWizardClassArgs {
    const TWizardObjectFactory& factory;
    QString type;
    QString setType;
};

/// The window classes of the wizards by name: pages, part packages and
/// controllers. Each family of pages registers its classes once, at start.
class TWizardClassRegistry {
public:
    using TPageCreator = std::function<std::unique_ptr<TWizardDlg>()>;
    using TPackageCreator = std::function<std::unique_ptr<TPartUIPackage>(const TWizardClassArgs&)>;
    using TControllerCreator =
        std::function<std::unique_ptr<TDataConvertController>(const TWizardClassArgs&)>;

    static void RegisterPage(const QString& className, TPageCreator creator);
    static void RegisterPackage(const QString& className, TPackageCreator creator);
    static void RegisterController(const QString& className, TControllerCreator creator);

    /// "Can not find class type: " + name for a class never registered.
    static std::unique_ptr<TWizardDlg> CreatePage(const QString& className);
    static std::unique_ptr<TPartUIPackage> CreatePackage(const QString& className,
                                                         const TWizardClassArgs& args);
    static std::unique_ptr<TDataConvertController> CreateController(const QString& className,
                                                                    const TWizardClassArgs& args);
};

/// Registers the wizard classes of every page family (once).
void RegisterWizardClasses();

/// Creates the pages, part packages and controllers of one convert type,
/// choosing each class as the session factory's tables say.
class TWizardObjectFactory {
public:
    /// Both are not owned and outlive the factory.
    TWizardObjectFactory(const TDBToDBSessionObjectFactory& sessions,
                         const TConvertTypeOptions& convertType);

    const TDBToDBSessionObjectFactory& Sessions() const { return m_sessions; }
    const TConvertTypeOptions& ConvertType() const { return m_convertType; }
    TConvertTypeNames Names() const;

    /// The page of an item type at a place ("Source", "Dest", "Summary", ...);
    /// "Error ItemType/DlgType: " + type + "/" + place when there is none.
    std::unique_ptr<TWizardDlg> CreateDialog(const QString& itemType, const QString& place) const;

    std::unique_ptr<TPartUIPackage> NewSourceAreaUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewDestAreaUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewItemMapUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewFieldMapUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewPreviewUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewRowsSelectUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewExecuteUIPackage() const;
    std::unique_ptr<TPartUIPackage> NewMiscUIPackage() const;

    std::unique_ptr<TSourceSetController> NewSourceSetController() const;
    std::unique_ptr<TDestSetController> NewDestSetController() const;
    std::unique_ptr<TItemMapController> NewItemMapController() const;
    std::unique_ptr<TFieldMapController> NewFieldMapController() const;
    std::unique_ptr<TPreviewController> NewPreviewController() const;
    std::unique_ptr<TDataConvertController> NewRowsSelectController() const;
    std::unique_ptr<TExecuteController> NewExecuteController() const;
    std::unique_ptr<TDataConvertController> NewMiscController() const;

    /// The package or controller of a source or destination type by role
    /// ("SourceUIPackage", "SourceController", "SourceSetChoiceUIPackage",
    /// "DestUIPackage", "DestSetContainController", ...).
    std::unique_ptr<TPartUIPackage> NewSourceTypePackage(const QString& sourceType,
                                                         const QString& role) const;
    std::unique_ptr<TDataConvertController> NewSourceTypeController(const QString& sourceType,
                                                                    const QString& role) const;
    std::unique_ptr<TPartUIPackage> NewDestTypePackage(const QString& destType,
                                                       const QString& role) const;
    std::unique_ptr<TDataConvertController> NewDestTypeController(const QString& destType,
                                                                  const QString& role) const;
    /// An item-map column controller ("NewItemMapSourceColumnController", ...)
    /// of the item map's type.
    std::unique_ptr<TDataConvertController> NewItemMapColumnController(const QString& operation,
                                                                       const QString& type) const;

    /// The type without "Set": "TableSet" gives "Table".
    static QString BaseWord(const QString& type);

private:
    std::unique_ptr<TDataConvertController> NewShapeController(const QString& creator) const;
    TWizardClassArgs Args(const QString& type, const QString& setType = QString()) const;
    /// "SetTypeNTo1" or "SetTypeNToN" for a many-item source; empty otherwise.
    QString SetTypeOfShape() const;

    const TDBToDBSessionObjectFactory& m_sessions;
    const TConvertTypeOptions& m_convertType;
};

/// The created object as the class a role needs; "Cast Error: " + general +
/// " to " + expected + ", Real type: " + actual otherwise.
template <typename TargetT, typename SourceT>
std::unique_ptr<TargetT> CastCreated(std::unique_ptr<SourceT> created, const QString& general,
                                     const QString& expected, const QString& actual) {
    if (auto* typed = dynamic_cast<TargetT*>(created.get())) {
        created.release();
        return std::unique_ptr<TargetT>(typed);
    }
    throw TSetupError(QStringLiteral("Cast Error: ") + general + QStringLiteral(" to ") + expected +
                      QStringLiteral(", Real type: ") + actual);
}

} // namespace tarnwick
