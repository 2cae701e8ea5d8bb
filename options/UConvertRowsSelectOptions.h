#pragma once

#include "options/UDataConvertModel.h"

namespace tarnwick {

/// Which rows of each source a session takes: all of them, or with the type
/// "Part" (any case) LoadRows rows after skipping SkipRows.
class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    QString LoadRowsType() const { return m_loadRowsType; }
    void SetLoadRowsType(const QString& value) { m_loadRowsType = value; }
    int LoadRows() const { return m_loadRows; }
    /// A negative count is taken as 0.
    void SetLoadRows(int value);
    int SkipRows() const { return m_skipRows; }
    /// A negative count is taken as 0.
    void SetSkipRows(int value);
    /// The type reads "part" without regard to case.
    bool IsPart() const;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectOptions"); }

private:
    QString m_loadRowsType;
    int m_loadRows = 0;
    int m_skipRows = 0;
};

} // namespace tarnwick
