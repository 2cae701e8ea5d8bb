/*
 * Keeps two name-to-creator maps, one for plain TObject classes and one for QObject window
 * components, and builds instances from a qualified name. The Register templates wrap a class in a
 * creator and store it here. CreateObject and CreateComponent look the name up and either call the
 * creator or log and raise a TSetupError. CreateObjectAs and CreateComponentAs add a dynamic_cast
 * on top and raise the cast error built here when the cast fails.
 */
#include "core/URttiUtil.h"

#include "core/UError.h"
#include "core/ULog.h"

#include <QHash>

namespace tarnwick {

namespace {
// A function-local static is built on first use, so a registration made from any start-up code
// finds the map already constructed.
QHash<QString, TRttiUtil::TObjectCreator>& ObjectCreators() {
    static QHash<QString, TRttiUtil::TObjectCreator> creators;
    return creators;
}

QHash<QString, TRttiUtil::TComponentCreator>& ComponentCreators() {
    static QHash<QString, TRttiUtil::TComponentCreator> creators;
    return creators;
}

[[noreturn]] void ThrowNotFound(const QString& qualifiedName) {
    const QString message = QStringLiteral("Can not find class type: ") + qualifiedName;
    TLog::Global().Error(message);
    throw TSetupError(message);
}
} // namespace

// QHash::insert replaces an earlier creator under the same name, so the last registration wins.
void TRttiUtil::RegisterCreator(const QString& qualifiedName, TObjectCreator creator) {
    ObjectCreators().insert(qualifiedName, std::move(creator));
}

void TRttiUtil::RegisterComponentCreator(const QString& qualifiedName, TComponentCreator creator) {
    ComponentCreators().insert(qualifiedName, std::move(creator));
}

bool TRttiUtil::IsRegistered(const QString& qualifiedName) {
    return ObjectCreators().contains(qualifiedName) || ComponentCreators().contains(qualifiedName);
}

std::unique_ptr<TObject> TRttiUtil::CreateObject(const QString& qualifiedName) {
    const auto found = ObjectCreators().constFind(qualifiedName);
    if (found == ObjectCreators().constEnd()) {
        ThrowNotFound(qualifiedName);
    }
    return found.value()();
}

std::unique_ptr<QObject> TRttiUtil::CreateComponent(const QString& qualifiedName, QObject* owner) {
    const auto found = ComponentCreators().constFind(qualifiedName);
    if (found == ComponentCreators().constEnd()) {
        ThrowNotFound(qualifiedName);
    }
    return found.value()(owner);
}

// Example: "USqliteWriter.TSqliteWriter" gives "TSqliteWriter", "a.b.c" gives "b.c", and a name
// without a dot comes back whole.
QString TRttiUtil::ClassNameOf(const QString& qualifiedName) {
    const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
    return dot < 0 ? qualifiedName : qualifiedName.mid(dot + 1);
}

void TRttiUtil::ThrowCastError(const QString& generalType, const QString& expectedClassName,
                               const QString& qualifiedName) {
    throw TSetupError(QStringLiteral("Cast Error: ") + generalType + QStringLiteral(" to ") +
                      expectedClassName + QStringLiteral(", Real type: ") +
                      ClassNameOf(qualifiedName));
}

} // namespace tarnwick
