/*
 * Holds one session's six option objects and runs each whole-session operation over them in the
 * fixed order given by Model. Construction takes the convert type, asks the factory for set and
 * item-map objects that fit it, and links the item map to both sets. Loading reads every object
 * from one section and then fills an empty convert type from the file's extension. Saving backs up
 * an existing file first and restores it if any object throws.
 */
#include "options/USessionModels.h"

#include "app/factory/UConvertSessionObjectFactory.h"
#include "core/UError.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USourceSetOptions.h"

#include <QFile>
#include <QFileInfo>

namespace tarnwick {

namespace {
// Extension with its dot, taken from the file part only: "/a.b/c.txt" gives ".txt" and "/a.b/c"
// gives an empty string, so dots in folder names are ignored.
QString ExtensionOf(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// The target is removed first because QFile::copy does not overwrite an existing file; a failed
// copy raises TIoError.
void CopyReplacing(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        throw TIoError(QStringLiteral("Cannot copy file \"%1\" to \"%2\".").arg(from, to));
    }
}
} // namespace

// Members initialise in declaration order, so m_convertType is set before the factory calls below
// dereference it.
TSessionModels::TSessionModels(const TConvertSessionObjectFactory& factory,
                               std::unique_ptr<TConvertTypeOptions> convertType)
    : m_factory(factory), m_convertType(std::move(convertType)),
      m_sourceSet(factory.NewSourceSetOptions(*m_convertType)),
      m_destSet(factory.NewDestSetOptions(*m_convertType)),
      m_itemMap(factory.NewItemMapOptions(*m_convertType)),
      m_rowsSelect(std::make_unique<TConvertRowsSelectOptions>()),
      m_misc(std::make_unique<TConvertMiscOptions>()) {
    m_itemMap->SetSourceSetOptions(m_sourceSet.get());
    m_itemMap->SetDestSetOptions(m_destSet.get());
}

TSessionModels::~TSessionModels() = default;

std::unique_ptr<TSessionModels>
TSessionModels::CreateFromFile(const TConvertSessionObjectFactory& factory,
                               const QString& fileName) {
    // A null result means the file names no type; the factory then maps the extension to a type
    // name.
    auto convertType = TConvertTypeOptions::CreateFromFile(fileName);
    if (!convertType) {
        convertType = TConvertTypeOptions::CreateByName(
            factory.ConvertTypeOfExtension(ExtensionOf(fileName)));
    }
    // The section depends on the type's session kind, so the type must be settled before anything
    // loads.
    const QString section = factory.SessionKindOf(convertType->ConvertType()).sectionName;
    auto models = std::make_unique<TSessionModels>(factory, std::move(convertType));
    models->LoadFromFile(fileName, section);
    return models;
}

// Indices 0 to 5 follow the member order. Any other index raises, and kModelCount must match the
// number of cases.
TDataConvertModel& TSessionModels::Model(int index) const {
    switch (index) {
    case 0:
        return *m_convertType;
    case 1:
        return *m_sourceSet;
    case 2:
        return *m_destSet;
    case 3:
        return *m_itemMap;
    case 4:
        return *m_rowsSelect;
    case 5:
        return *m_misc;
    default:
        throw TError(QStringLiteral("List index out of bounds (") + QString::number(index) +
                     QLatin1Char(')'));
    }
}

QString TSessionModels::SectionOrDefault(const QString& section) {
    return section.isEmpty() ? QStringLiteral("Convert") : section;
}

void TSessionModels::SaveToFile(const QString& fileName, const QString& section) {
    // The backup sits beside the file ("s.ini" gives "s.ini.bak") and is kept after a successful
    // save.
    const QString backup = fileName + QStringLiteral(".bak");
    const bool existed = QFile::exists(fileName);
    if (existed) {
        CopyReplacing(fileName, backup);
    }
    try {
        SaveModels(fileName, section);
    } catch (...) {
        // The objects write one after the other: a refusal part-way would
        // leave a file that mixes two sessions.
        if (existed) {
            CopyReplacing(backup, fileName);
        } else {
            QFile::remove(fileName);
        }
        // The original error is rethrown after the restore, so callers still see the failure.
        throw;
    }
}

void TSessionModels::SaveModels(const QString& fileName, const QString& section) {
    for (int index = 0; index < kModelCount; ++index) {
        Model(index).SaveToFile(fileName, SectionOrDefault(section));
    }
}

void TSessionModels::LoadFromFile(const QString& fileName, const QString& section) {
    for (int index = 0; index < kModelCount; ++index) {
        // Each object's AfterLoad runs right after its own load and before later objects load, so
        // it can rely only on objects earlier in the order.
        Model(index).LoadFromFile(fileName, SectionOrDefault(section));
        Model(index).AfterLoad();
    }
    // This runs after every load, so a type read from the file wins and the extension is only a
    // fallback.
    if (m_convertType->ConvertType().isEmpty()) {
        m_convertType->SetConvertType(m_factory.ConvertTypeOfExtension(ExtensionOf(fileName)));
    }
}

bool TSessionModels::Equals(const TSessionModels& other) const {
    for (int index = 0; index < kModelCount; ++index) {
        // Stops at the first object that differs.
        if (!Model(index).Equals(other.Model(index))) {
            return false;
        }
    }
    return true;
}

QStringList TSessionModels::DebugInfo() const {
    QStringList lines;
    for (int index = 0; index < kModelCount; ++index) {
        lines.append(Model(index).DebugInfo());
    }
    return lines;
}

} // namespace tarnwick
