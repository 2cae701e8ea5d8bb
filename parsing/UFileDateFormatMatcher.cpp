/*
 * Treats every column of a file as a possible date column and suggests a translated format only
 * when strict detection finds one that is not an Excel day number and not "yyyymm".
 */
#include "parsing/UFileDateFormatMatcher.h"

namespace tarnwick {

TFileDateFormatMatcher::TFileDateFormatMatcher(TDateFormatParser* parser)
    : TDateFormatMatcher(parser) {}

QString TFileDateFormatMatcher::DetectColumn(int column,
                                             const TDateFormatParser::TSampleRows& rows) {
    TDateFormatParser* parser = GetParser();
    const QString format = parser->StrictDetectColumnFormat(rows, column);
    const QString upper = format.toUpper();
    // The name is upper-cased for these checks, so the not-detected result and Excel names are
    // caught in any case; "yyyymm" is compared exactly. An empty result means no suggestion.
    if (upper == QLatin1StringView("CANNOT DETECT") || upper.contains(QLatin1StringView("EXCEL")) ||
        format == QLatin1StringView("yyyymm")) {
        return QString();
    }
    return parser->TranslateFormat(format);
}

bool TFileDateFormatMatcher::IsEnabled() const {
    return true;
}

bool TFileDateFormatMatcher::IsDateColumn(const QString&) const {
    return true;
}

} // namespace tarnwick
