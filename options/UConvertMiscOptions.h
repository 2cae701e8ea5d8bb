#pragma once

#include "options/UDataConvertModel.h"

namespace tarnwick {

/// Settings of a whole session: the error limit per item and the conversion
/// log file of window runs.
class TConvertMiscOptions : public TDataConvertModel {
public:
    /// The limit a new object and a file without the key both have.
    static constexpr int kDefaultErrorsToAllow = 50;

    /// Rows that may fail before an item stops; 0 means no limit.
    int ErrorsToAllow() const { return m_errorsToAllow; }
    void SetErrorsToAllow(int value) { m_errorsToAllow = value; }
    /// The log file every output line of a window run is appended to; empty: none.
    QString LogFile() const { return m_logFile; }
    void SetLogFile(const QString& value) { m_logFile = value; }

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TConvertMiscOptions"); }

private:
    // A new session stops an item at the same limit as a file without the
    // key; 0 would mean "no limit" and let a broken item run to its end.
    int m_errorsToAllow = kDefaultErrorsToAllow;
    QString m_logFile;
};

} // namespace tarnwick
