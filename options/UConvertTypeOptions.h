#pragma once

#include "app/factory/UConvertSessionObjectFactory.h"
#include "options/UDataConvertModel.h"

#include <memory>

namespace tarnwick {

/// Names the conversion: "TableToTable", "QueryToTable", "TableSetToTable" or
/// "TableSetToTableSet", with its source and destination types (the parts
/// before and after "To").
class TConvertTypeOptions : public TDataConvertModel {
public:
    QString ConvertType() const { return m_convertType; }
    void SetConvertType(const QString& value) { m_convertType = value; }
    QString SourceType() const { return m_sourceType; }
    void SetSourceType(const QString& value) { m_sourceType = value; }
    QString DestType() const { return m_destType; }
    void SetDestType(const QString& value) { m_destType = value; }
    QString SourceStoreType() const { return m_sourceStoreType; }
    void SetSourceStoreType(const QString& value) { m_sourceStoreType = value; }

    /// A new object with the types derived from the convert type.
    static std::unique_ptr<TConvertTypeOptions> CreateByName(const QString& convertType);
    /// A new object loaded from the section DetectSection finds; null when
    /// there is none or the source or destination type stays empty.
    static std::unique_ptr<TConvertTypeOptions> CreateFromFile(const QString& fileName);
    /// A copy whose empty source and destination types are derived.
    static std::unique_ptr<TConvertTypeOptions> CloneFilled(const TConvertTypeOptions& options);

    /// The part of a convert type before "To", and the part after it.
    static QString SourceTypeOf(const QString& convertType);
    static QString DestTypeOf(const QString& convertType);
    /// A type is a set when it contains "Set".
    static bool IsSetType(const QString& type);
    bool IsOneToOne() const;
    bool IsManyToOne() const;
    bool IsManyToMany() const;

    /// "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s"
    QString Describe() const;
    TConvertTypeNames Names() const;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString DebugInfo() const override;
    QString ClassName() const override { return QStringLiteral("TConvertTypeOptions"); }

private:
    QString m_convertType;
    QString m_sourceType;
    QString m_destType;
    QString m_sourceStoreType;
};

} // namespace tarnwick
