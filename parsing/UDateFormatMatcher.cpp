/*
 * Gives date format suggestions for destination columns through a parser it does not own. In this
 * class IsEnabled and IsDateColumn both return false, so SuggestFormat returns empty unless a
 * subclass overrides them. With both overridden to true and a parser present, it uses the parser's
 * column detection.
 */
#include "parsing/UDateFormatMatcher.h"

namespace tarnwick {

TDateFormatMatcher::TDateFormatMatcher(TDateFormatParser* parser) : m_parser(parser) {}

TDateFormatParser* TDateFormatMatcher::GetParser() {
    return m_parser;
}

QString TDateFormatMatcher::DetectColumn(int column, const TDateFormatParser::TSampleRows& rows) {
    return GetParser()->DetectColumnFormat(rows, column);
}

bool TDateFormatMatcher::IsEnabled() const {
    return false;
}

bool TDateFormatMatcher::IsDateColumn(const QString&) const {
    return false;
}

QString TDateFormatMatcher::SuggestFormat(const QString& name, int column,
                                          const TDateFormatParser::TSampleRows& rows) {
    if (!IsEnabled() || !IsDateColumn(name) || !GetParser()) {
        return QString();
    }
    return DetectColumn(column, rows);
}

QStringList TDateFormatMatcher::GetFormatChoices() {
    TDateFormatParser* parser = GetParser();
    return parser ? parser->FormatChoices() : QStringList();
}

} // namespace tarnwick
