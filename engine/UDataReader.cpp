#include "engine/UDataReader.h"

#include "platform/UKnownFolders.h"

namespace tarnwick {

QString TDataReader::PositionText() const {
    return QStringLiteral(" Row ") + QString::number(CurrentIndex());
}

QString TDataReader::DebugInfo() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           Describe();
}

QString BadFileNameFor(const QString& tableName) {
    QString name = tableName.toLower();
    for (QChar& ch : name) {
        if (ch.category() == QChar::Other_Control || ch == QLatin1Char('/') ||
            ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch == QLatin1Char('*') ||
            ch == QLatin1Char('?') || ch == QLatin1Char('"') || ch == QLatin1Char('<') ||
            ch == QLatin1Char('>') || ch == QLatin1Char('|')) {
            ch = QLatin1Char('_');
        }
    }
    return GetDocumentsFolder(QStringLiteral("Tarnwick")) + name + QStringLiteral("_bad.csv");
}

} // namespace tarnwick
