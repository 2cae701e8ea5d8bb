#pragma once

#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>

namespace tarnwick {

/// Base of every class created by name through the class registry.
class TObject {
public:
    virtual ~TObject() = default;
};

/// The process-wide class registry: creates objects from their qualified
/// names ("USqliteWriter.TSqliteWriter"). General code builds the name from a
/// database kind or a session type and a role word, so it never names a
/// kind's class. Classes are registered by explicit Register...Classes() calls
/// at start: static self-registration in static libraries is dropped by the
/// linker. Window components (logon forms) are QObjects created with an owner.
class TRttiUtil {
public:
    using TObjectCreator = std::function<std::unique_ptr<TObject>()>;
    using TComponentCreator = std::function<std::unique_ptr<QObject>(QObject* owner)>;

    /// Makes ClassT findable under the qualified name.
    template <std::derived_from<TObject> ClassT>
    requires std::default_initializable<ClassT>
    static void Register(const QString& qualifiedName) {
        RegisterCreator(qualifiedName,
                        [] { return std::unique_ptr<TObject>(std::make_unique<ClassT>()); });
    }
    static void RegisterCreator(const QString& qualifiedName, TObjectCreator creator);

    /// Makes a window component findable under the qualified name.
    template <std::derived_from<QObject> ClassT>
    static void RegisterComponent(const QString& qualifiedName) {
        RegisterComponentCreator(qualifiedName, [](QObject* owner) {
            return std::unique_ptr<QObject>(std::make_unique<ClassT>(owner));
        });
    }
    static void RegisterComponentCreator(const QString& qualifiedName, TComponentCreator creator);

    static bool IsRegistered(const QString& qualifiedName);

    /// Creates the class registered under the name. An unknown name is logged
    /// at Error and raises "Can not find class type: " + name.
    static std::unique_ptr<TObject> CreateObject(const QString& qualifiedName);
    static std::unique_ptr<QObject> CreateComponent(const QString& qualifiedName, QObject* owner);

    /// CreateObject, checked to be a BaseT (whose class name is given for the
    /// message "Cast Error: TObject to <expected>, Real type: <created>").
    template <typename BaseT>
    static std::unique_ptr<BaseT> CreateObjectAs(const QString& qualifiedName,
                                                 const QString& expectedClassName) {
        std::unique_ptr<TObject> created = CreateObject(qualifiedName);
        if (auto* typed = dynamic_cast<BaseT*>(created.get())) {
            created.release();
            return std::unique_ptr<BaseT>(typed);
        }
        ThrowCastError(QStringLiteral("TObject"), expectedClassName, qualifiedName);
    }

    template <typename BaseT>
    static std::unique_ptr<BaseT> CreateComponentAs(const QString& qualifiedName, QObject* owner,
                                                    const QString& expectedClassName) {
        std::unique_ptr<QObject> created = CreateComponent(qualifiedName, owner);
        if (auto* typed = dynamic_cast<BaseT*>(created.get())) {
            created.release();
            return std::unique_ptr<BaseT>(typed);
        }
        ThrowCastError(QStringLiteral("TComponent"), expectedClassName, qualifiedName);
    }

    /// The class name of a qualified name: the part after the first ".".
    static QString ClassNameOf(const QString& qualifiedName);

private:
    [[noreturn]] static void ThrowCastError(const QString& generalType,
                                            const QString& expectedClassName,
                                            const QString& qualifiedName);
};

} // namespace tarnwick
