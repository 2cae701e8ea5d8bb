/*
 * Keeps the row range a session reads from each source and stores it as three ini keys. The counts
 * pass through the clamping setters both when set in code and when loaded, so neither is ever
 * negative.
 */
#include "options/UConvertRowsSelectOptions.h"

#include "core/UIniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace tarnwick {

// A negative count has no meaning as a row range; taken as it stood, a
// negative skip would move the range before the first row.
void TConvertRowsSelectOptions::SetLoadRows(int value) {
    m_loadRows = std::max(value, 0);
}

void TConvertRowsSelectOptions::SetSkipRows(int value) {
    m_skipRows = std::max(value, 0);
}

bool TConvertRowsSelectOptions::IsPart() const {
    // "Part", "PART" and "part" all select a range; any other text, the empty one included, means
    // all rows.
    return m_loadRowsType.compare(QLatin1String("part"), Qt::CaseInsensitive) == 0;
}

void TConvertRowsSelectOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("LoadRowsType"), m_loadRowsType);
    ini.WriteString(section, QStringLiteral("LoadRows"), QString::number(m_loadRows));
    ini.WriteString(section, QStringLiteral("SkipRows"), QString::number(m_skipRows));
    ini.UpdateFile();
}

void TConvertRowsSelectOptions::LoadFromFile(const QString& fileName, const QString& section) {
    // The name is made absolute against the current directory before the ini file is opened.
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    m_loadRowsType = ini.ReadString(section, QStringLiteral("LoadRowsType"));
    // Loading goes through the setters, so a stored -5 becomes 0; a missing key also gives 0.
    SetLoadRows(ini.ReadInteger(section, QStringLiteral("LoadRows"), 0));
    SetSkipRows(ini.ReadInteger(section, QStringLiteral("SkipRows"), 0));
}

bool TConvertRowsSelectOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TConvertRowsSelectOptions>(*this, other);
    // The type is compared case-sensitively, so "Part" and "part" differ here though IsPart treats
    // them alike.
    return m_loadRowsType == that.m_loadRowsType && m_loadRows == that.m_loadRows &&
           m_skipRows == that.m_skipRows;
}

} // namespace tarnwick
