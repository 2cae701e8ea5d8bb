#pragma once

#include "parsing/UDateFormatParser.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

/// Decides for which destination columns the field map suggests a date
/// format, and how the format is found. This base suggests nothing; each
/// kind of destination has its own matcher.
class TDateFormatMatcher {
public:
    /// The parser is not owned and may be null (no suggestions then).
    explicit TDateFormatMatcher(TDateFormatParser* parser);
    virtual ~TDateFormatMatcher() = default;

    TDateFormatMatcher(const TDateFormatMatcher&) = delete;
    TDateFormatMatcher& operator=(const TDateFormatMatcher&) = delete;

    /// The parser the suggestions come from; null when there is none.
    virtual TDateFormatParser* GetParser();
    /// The format of a source column's sample values (the parser's column detection).
    virtual QString DetectColumn(int column, const TDateFormatParser::TSampleRows& rows);
    virtual bool IsEnabled() const;
    /// Is the destination column a date column?
    virtual bool IsDateColumn(const QString& name) const;

    /// The format to suggest when a source column is mapped to the
    /// destination column name; empty when none is suggested.
    QString SuggestFormat(const QString& name, int column,
                          const TDateFormatParser::TSampleRows& rows);

    /// The formats a user may choose from; empty without a parser.
    QStringList GetFormatChoices();

private:
    TDateFormatParser* m_parser; // not owned
};

} // namespace tarnwick
