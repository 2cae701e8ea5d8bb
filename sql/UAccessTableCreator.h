#pragma once

#include "sql/UTableCreator.h"

namespace tarnwick {

/// Table statements for Access, run by the file writer on a file the user
/// logged on to in the window.
class TAccessTableCreator : public TTableCreator {
public:
    TAccessTableCreator();

    std::unique_ptr<TDBHelper> CreateHelper() const override;
    /// "Date/Time" -> "DateTime", "AutoNumber" -> "Counter", "Yes/No" ->
    /// "YESNO", "OLE Object" -> "LONGBINARY"; others unchanged.
    QString TranslateType(const QString& type) const override;
    /// Empty: Access takes no default in a table statement.
    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override;
    void FillTypeChoices() override;
    void FillSizelessTypes() override;
    int MaxFieldNameLength() const override;
    bool CanDefaultValue() const override;
};

} // namespace tarnwick
