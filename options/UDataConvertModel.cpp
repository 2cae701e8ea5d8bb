/*
 * Shared services for the session option classes: finding which section a session file uses, the
 * class-mismatch error, list encodings for ini values, and checked access to the source and target
 * factories kept in TGlobalStore.
 */
#include "options/UDataConvertModel.h"

#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "db/UUniConnection.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace tarnwick {

// An empty hook; a subclass that needs work after loading overrides it.
void TDataConvertModel::AfterLoad() {}

QString TDataConvertModel::DebugInfo() const {
    return QStringLiteral("DataConvertModel class ") + ClassName();
}

QString TDataConvertModel::DetectSection(const QString& fileName) {
    QFile file(fileName);
    // A missing or unreadable file gives an empty section, as does a file with none of the
    // headers.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The whole file is lowercased, so headers match in any case, and a header counts wherever it
    // appears.
    const QString text = QString::fromUtf8(file.readAll()).toLower();
    static const std::array<std::pair<const char*, const char*>, 5> kSections = {{
        {"[load]", "Load"},
        {"[unload]", "Unload"},
        {"[import]", "Import"},
        {"[export]", "Export"},
        {"[convert]", "Convert"},
    }};
    // Headers are checked in table order, not file order: a file holding both [export] and [load]
    // gives "Load".
    for (const auto& [header, section] : kSections) {
        if (text.contains(QLatin1String(header))) {
            return QString::fromLatin1(section);
        }
    }
    return {};
}

void TDataConvertModel::ThrowNotSameClass(const TDataConvertModel& self,
                                          const TDataConvertModel& other) {
    // The message names the class that was passed in, then the class that was expected.
    throw TSetupError(QStringLiteral("Invalid class typecast: ") + other.ClassName() +
                      QStringLiteral(" is no ") + self.ClassName());
}

QStringList SplitListValue(const QString& value, const QString& separator) {
    QString rest = value.trimmed();
    QStringList items;
    // Only the whole value is trimmed, not each item. "a; b;" split at ";" gives "a", " b" and an
    // empty last item, and an empty value gives one empty item.
    for (qsizetype at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
        items.append(rest.left(at));
        rest.remove(0, at + separator.size());
    }
    items.append(rest);
    return items;
}

QString ToCommaText(const QStringList& items) {
    QStringList parts;
    for (const QString& item : items) {
        // Empty items, and items holding a blank or control character, a comma or a quote, are
        // quoted with inner quotes doubled: a b, c and an empty item become "a b",c,"".
        const bool quote =
            item.isEmpty() || std::any_of(item.begin(), item.end(), [](QChar c) {
                return c.unicode() <= u' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
            });
        parts.append(quote ? QLatin1Char('"') +
                                 QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                                 QLatin1Char('"')
                           : item);
    }
    return parts.join(QLatin1Char(','));
}

QStringList FromCommaText(const QString& text) {
    QStringList items;
    const qsizetype size = text.size();
    qsizetype at = 0;
    // Any character up to U+0020 counts as blank.
    const auto isBlank = [&text](qsizetype i) { return text.at(i).unicode() <= u' '; };
    while (at < size && isBlank(at)) {
        ++at;
    }
    // Empty or all-blank text gives an empty list.
    while (at < size) {
        QString item;
        if (text.at(at) == QLatin1Char('"')) {
            ++at;
            while (at < size) {
                if (text.at(at) == QLatin1Char('"')) {
                    if (at + 1 < size && text.at(at + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text.at(at++);
            }
        } else {
            // An unquoted item also ends at a blank, so unquoted a b gives two items.
            while (at < size && text.at(at) != QLatin1Char(',') && !isBlank(at)) {
                item += text.at(at++);
            }
        }
        items.append(item);
        while (at < size && isBlank(at)) {
            ++at;
        }
        // The comma is optional: "x" "y" also gives two items, and ",a" gives an empty item and
        // then "a".
        if (at < size && text.at(at) == QLatin1Char(',')) {
            ++at;
            if (at == size) {
                items.append(QString()); // a trailing comma ends in an empty item
            }
            while (at < size && isBlank(at)) {
                ++at;
            }
        }
    }
    return items;
}

namespace {
// Turns a missing factory into a TSetupError that names the side, instead of dereferencing null.
template <typename FactoryT> FactoryT& Require(FactoryT* factory, const char* side) {
    if (factory == nullptr) {
        throw TSetupError(QStringLiteral("The ") + QLatin1String(side) +
                          QStringLiteral(" database is not set up"));
    }
    return *factory;
}
} // namespace

TDBObjectFactory& SourceDBFactory() {
    return Require(TGlobalStore::SourceDBFactory(), "source");
}

TDBObjectFactory& TargetDBFactory() {
    return Require(TGlobalStore::TargetDBFactory(), "target");
}

TDBConvertObjectFactory& SourceConvertFactory() {
    return Require(TGlobalStore::SourceConvertFactory(), "source");
}

TDBConvertObjectFactory& TargetConvertFactory() {
    return Require(TGlobalStore::TargetConvertFactory(), "target");
}

// Never throws, unlike the accessors above: false when the factory is absent or its connection is
// not connected.
bool SourceDBReady() {
    return TGlobalStore::SourceDBFactory() != nullptr &&
           TGlobalStore::SourceDBFactory()->Connection().Connected();
}

bool TargetDBReady() {
    return TGlobalStore::TargetDBFactory() != nullptr &&
           TGlobalStore::TargetDBFactory()->Connection().Connected();
}

} // namespace tarnwick
