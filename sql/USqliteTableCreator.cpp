/*
 * Supplies the SQLite spelling of table creation to the shared creator: the SQLite helper, the
 * offered column types with NVARCHAR(255) as the default, the types written without a size, and
 * the forms of defaults and auto-increment. The constructor runs Initialize; the other methods are
 * overrides.
 */
#include "sql/USqliteTableCreator.h"

#include "db/USqliteDBHelper.h"
#include "sql/UTableInfoMapper.h"

namespace tarnwick {

TSqliteTableCreator::TSqliteTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateHelper() const {
    return std::make_unique<TSqliteDBHelper>();
}

// The name before "(" is lower-cased, and "now" becomes SQLite's datetime. A value "Now()" that
// passes IsLocalTimeDefault gives " DEFAULT (datetime('now','localtime')) ".
QString TSqliteTableCreator::GetDefaultClause() const {
    const QString value = FieldInfo().defaultValue;
    if (IsLocalTimeDefault(value)) {
        const QString function = value.left(value.indexOf(QLatin1Char('('))).toLower();
        const QString sqliteFunction =
            function == QLatin1String("now") ? QStringLiteral("datetime") : function;
        return QStringLiteral(" DEFAULT (") + sqliteFunction +
               QStringLiteral("('now','localtime')) ");
    }
    if (IsCurrentTimeDefault(value)) {
        return QStringLiteral(" DEFAULT ") + value.toUpper() + QLatin1Char(' ');
    }
    // Any other default becomes a quoted text escaped by the helper, numbers included.
    return QStringLiteral(" DEFAULT '") + Helper().EscapeText(value) + QStringLiteral("' ");
}

QString TSqliteTableCreator::GetAutoIncrementClause() const {
    return QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
}

bool TSqliteTableCreator::IndexNameHasTableName() const {
    return false;
}

void TSqliteTableCreator::FillTypeChoices() {
    TypeChoicesList() = {QStringLiteral("NVARCHAR(255)"), QStringLiteral("VARCHAR(255)"),
                         QStringLiteral("NCHAR(255)"),    QStringLiteral("CHAR(255)"),
                         QStringLiteral("DATE"),          QStringLiteral("DATETIME"),
                         QStringLiteral("NUMERIC"),       QStringLiteral("INTEGER"),
                         QStringLiteral("BOOLEAN"),       QStringLiteral("REAL"),
                         QStringLiteral("TEXT"),          QStringLiteral("NTEXT"),
                         QStringLiteral("BLOB"),          QStringLiteral("CLOB")};
    SetDefaultType(QStringLiteral("NVARCHAR(255)"));
}

void TSqliteTableCreator::FillSizelessTypes() {
    SizelessTypesList() = {QStringLiteral("BLOB"), QStringLiteral("CLOB"), QStringLiteral("TEXT"),
                           QStringLiteral("NTEXT")};
}

bool TSqliteTableCreator::CanAutoIncrement() const {
    return true;
}

// Only a single-column primary key marked auto-increment whose type is exactly "integer", in any
// case, qualifies, matching SQLite's rule that AUTOINCREMENT needs an INTEGER PRIMARY KEY. "INT"
// is refused.
bool TSqliteTableCreator::AcceptsAutoIncrement(int keyColumnCount) const {
    const TFieldInfo& field = FieldInfo();
    return field.autoIncrement && field.primaryKey && keyColumnCount == 1 &&
           field.type.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0;
}

} // namespace tarnwick
