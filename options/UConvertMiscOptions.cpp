/*
 * Saves, loads and compares the session-wide error limit and log file under one ini section.
 */
#include "options/UConvertMiscOptions.h"

#include "options/UMyIniFile.h"

namespace tarnwick {

void TConvertMiscOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    // Stored as decimal text and read back with ReadInteger.
    ini.WriteString(section, QStringLiteral("ErrorsToAllow"), QString::number(m_errorsToAllow));
    ini.WriteString(section, QStringLiteral("LogFile"), m_logFile);
    ini.UpdateFile();
}

void TConvertMiscOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    // A missing key gives kDefaultErrorsToAllow, the same limit a new object starts with.
    m_errorsToAllow =
        ini.ReadInteger(section, QStringLiteral("ErrorsToAllow"), kDefaultErrorsToAllow);
    m_logFile = ini.ReadString(section, QStringLiteral("LogFile"));
}

bool TConvertMiscOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TConvertMiscOptions>(*this, other);
    // Both saved fields take part, so two objects are equal when their ini sections would be.
    return m_errorsToAllow == that.m_errorsToAllow && m_logFile == that.m_logFile;
}

} // namespace tarnwick
