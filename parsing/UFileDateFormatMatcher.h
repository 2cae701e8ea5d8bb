#pragma once

#include "parsing/UDateFormatMatcher.h"

namespace tarnwick {

/// The matcher of a file destination: every column may hold dates, and a
/// format is suggested only when the samples show a real date shape, never
/// for Excel day numbers or "yyyymm", which are as likely plain numbers.
class TFileDateFormatMatcher : public TDateFormatMatcher {
public:
    /// The parser is the file options' parser, not owned.
    explicit TFileDateFormatMatcher(TDateFormatParser* parser);

    QString DetectColumn(int column, const TDateFormatParser::TSampleRows& rows) override;
    bool IsEnabled() const override;
    bool IsDateColumn(const QString& name) const override;
};

} // namespace tarnwick
