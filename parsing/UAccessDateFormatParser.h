#pragma once

#include "parsing/UDateFormatParser.h"

namespace tarnwick {

/// Dates for Access: the formats Access reads by itself pass unchanged; the
/// others are rearranged by position and separator into a shape it reads
/// ("31.12.2020" becomes "2020-12-31"), and zones, fractions of a second and
/// weekdays, which it cannot store or read, are removed.
class TAccessDateFormatParser : public TDateFormatParser {
public:
    TAccessDateFormatParser();

    /// "hh24" becomes "hh", then every "f" becomes "n".
    QString TranslateFormat(const QString& format) const override;

protected:
    void InitKind() override;
    void ConvertKnown() override;
    void PostProcess() override;

private:
    QString Rewrite(const QString& format, const QString& value, const TReadValue& read) const;
    bool InputFitsFormat() const;
};

} // namespace tarnwick
