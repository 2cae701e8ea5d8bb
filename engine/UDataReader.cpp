#include "engine/UDataReader.h"

#include "platform/UKnownFolders.h"

#include <charconv>

namespace tarnwick {

void TValue::SetInteger(qint64 value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    const auto size = static_cast<qsizetype>(result.ptr - digits);
    // Written in place: the text keeps its buffer instead of taking a new one per row.
    text.resize(size);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = QLatin1Char(digits[i]);
    }
    isNull = false;
    typed = true;
    number = TNumber::Integer;
    integer = value;
}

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
