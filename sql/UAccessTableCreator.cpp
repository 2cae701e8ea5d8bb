/*
 * Gives the base table creator its Access answers: the Access helper, translation of display type
 * names into Access type words, the type choices with "Text(255)" as default, the sizeless types,
 * a field-name limit of 64 characters, and no default-value or auto-increment clause.
 */
#include "sql/UAccessTableCreator.h"

#include "db/UAccessDBHelper.h"

namespace tarnwick {

TAccessTableCreator::TAccessTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TAccessTableCreator::CreateHelper() const {
    return std::make_unique<TAccessDBHelper>();
}

QString TAccessTableCreator::TranslateType(const QString& type) const {
    if (type == QLatin1String("Date/Time")) {
        return QStringLiteral("DateTime");
    }
    if (type == QLatin1String("AutoNumber")) {
        return QStringLiteral("Counter");
    }
    if (type == QLatin1String("Yes/No")) {
        return QStringLiteral("YESNO");
    }
    if (type == QLatin1String("OLE Object")) {
        return QStringLiteral("LONGBINARY");
    }
    // Anything else passes unchanged: the choices "DateTime", "YesNo" and "Text(255)" reach the
    // statement as written, since only the slashed forms "Date/Time" and "Yes/No" are translated
    // here.
    return type;
}

QString TAccessTableCreator::GetDefaultClause() const {
    return {};
}

QString TAccessTableCreator::GetAutoIncrementClause() const {
    return {};
}

void TAccessTableCreator::FillTypeChoices() {
    TypeChoicesList() = {
        QStringLiteral("Text(255)"),  QStringLiteral("Memo"),      QStringLiteral("Number"),
        QStringLiteral("Integer"),    QStringLiteral("DateTime"),  QStringLiteral("Date"),
        QStringLiteral("Time"),       QStringLiteral("TimeStamp"), QStringLiteral("Currency"),
        QStringLiteral("AutoNumber"), QStringLiteral("YesNo"),     QStringLiteral("OLE Object")};
    // The first choice in the list is also the default type.
    SetDefaultType(QStringLiteral("Text(255)"));
}

void TAccessTableCreator::FillSizelessTypes() {
    // These texts match the choice entries exactly, so "OLE Object" and "Memo" take no size
    // suffix.
    SizelessTypesList() = {QStringLiteral("OLE Object"), QStringLiteral("Memo")};
}

int TAccessTableCreator::MaxFieldNameLength() const {
    return 64;
}

bool TAccessTableCreator::CanDefaultValue() const {
    return false;
}

} // namespace tarnwick
