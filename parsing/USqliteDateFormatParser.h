#pragma once

#include "parsing/UDateFormatParser.h"

#include <vector>

namespace tarnwick {

/// Dates for SQLite: every table format except the Excel ones and "yyyymm"
/// is rewritten as year-month-day, then hour:minute:second.fraction, each
/// part zero-padded to two digits ("1/5/2020" as "mm/dd/yyyy" becomes
/// "2020-01-05"); two-digit years 00-29 are 20xx, 30-99 19xx.
class TSqliteDateFormatParser : public TDateFormatParser {
public:
    TSqliteDateFormatParser();

protected:
    void InitKind() override;
    void ConvertKnown() override;
    void PostProcess() override;

private:
    std::vector<bool> m_hasDesignator; // by table index: the format names "AM"
    std::vector<bool> m_hasMonthName;  // by table index: the format names "mon"
    int m_isoDateIndex = -1;
};

} // namespace tarnwick
