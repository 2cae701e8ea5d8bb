/*
 * Holds the four names that describe a conversion and derives the source and destination types by
 * splitting the convert type at its first "To". An object comes from a convert type
 * (CreateByName), from a session file (CreateFromFile, after finding its section) or from a copy
 * (CloneFilled). The Is… tests classify a conversion by whether each side contains "Set".
 */
#include "options/UConvertTypeOptions.h"

#include "options/UMyIniFile.h"

namespace tarnwick {

namespace {
const QString kTo = QStringLiteral("To");
} // namespace

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateByName(const QString& convertType) {
    auto options = std::make_unique<TConvertTypeOptions>();
    options->m_convertType = convertType;
    // "TableSetToTableSet" splits at index 8 into "TableSet" and "TableSet"; "QueryToTable" splits
    // into "Query" and "Table".
    options->m_sourceType = SourceTypeOf(convertType);
    options->m_destType = DestTypeOf(convertType);
    return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromFile(const QString& fileName) {
    const QString section = DetectSection(fileName);
    if (section.isEmpty()) {
        return nullptr;
    }
    auto options = std::make_unique<TConvertTypeOptions>();
    // The types are taken from the file as stored and are not derived from ConvertType, so a file
    // lacking SourceType or DestType gives null.
    options->LoadFromFile(fileName, section);
    if (options->m_sourceType.isEmpty() || options->m_destType.isEmpty()) {
        return nullptr;
    }
    return options;
}

std::unique_ptr<TConvertTypeOptions>
TConvertTypeOptions::CloneFilled(const TConvertTypeOptions& options) {
    // All four fields are copied. Only empty types are refilled, so stored ones stay even where
    // they disagree with ConvertType.
    auto copy = std::make_unique<TConvertTypeOptions>(options);
    if (copy->m_sourceType.isEmpty()) {
        copy->m_sourceType = SourceTypeOf(copy->m_convertType);
    }
    if (copy->m_destType.isEmpty()) {
        copy->m_destType = DestTypeOf(copy->m_convertType);
    }
    return copy;
}

QString TConvertTypeOptions::SourceTypeOf(const QString& convertType) {
    // Finds the first "To", case-sensitively; without one both parts come out empty.
    const qsizetype at = convertType.indexOf(kTo);
    return at < 0 ? QString() : convertType.left(at);
}

QString TConvertTypeOptions::DestTypeOf(const QString& convertType) {
    const qsizetype at = convertType.indexOf(kTo);
    return at < 0 ? QString() : convertType.mid(at + kTo.size());
}

bool TConvertTypeOptions::IsSetType(const QString& type) {
    // A case-sensitive substring test.
    return type.contains(QLatin1String("Set"));
}

bool TConvertTypeOptions::IsOneToOne() const {
    // A single source with a set destination passes none of the three tests.
    return !IsSetType(m_sourceType) && !IsSetType(m_destType);
}

bool TConvertTypeOptions::IsManyToOne() const {
    return IsSetType(m_sourceType) && !IsSetType(m_destType);
}

bool TConvertTypeOptions::IsManyToMany() const {
    return IsSetType(m_sourceType) && IsSetType(m_destType);
}

TConvertTypeNames TConvertTypeOptions::Names() const {
    return {m_convertType, m_sourceType, m_destType, m_sourceStoreType};
}

QString TConvertTypeOptions::Describe() const {
    return Names().Describe();
}

void TConvertTypeOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("ConvertType"), m_convertType);
    ini.WriteString(section, QStringLiteral("SourceType"), m_sourceType);
    ini.WriteString(section, QStringLiteral("DestType"), m_destType);
    ini.WriteString(section, QStringLiteral("SourceStoreType"), m_sourceStoreType);
    ini.UpdateFile();
}

void TConvertTypeOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    m_convertType = ini.ReadString(section, QStringLiteral("ConvertType"));
    m_sourceType = ini.ReadString(section, QStringLiteral("SourceType"));
    m_destType = ini.ReadString(section, QStringLiteral("DestType"));
    m_sourceStoreType = ini.ReadString(section, QStringLiteral("SourceStoreType"));
}

bool TConvertTypeOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TConvertTypeOptions>(*this, other);
    return m_convertType == that.m_convertType && m_sourceType == that.m_sourceType &&
           m_destType == that.m_destType && m_sourceStoreType == that.m_sourceStoreType;
}

QString TConvertTypeOptions::DebugInfo() const {
    // The base text, a CR LF pair, then the four names.
    return TDataConvertModel::DebugInfo() + QStringLiteral("\r\n") + Describe();
}

} // namespace tarnwick
