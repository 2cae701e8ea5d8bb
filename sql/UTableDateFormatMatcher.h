#pragma once

#include "parsing/UDateFormatMatcher.h"

namespace tarnwick {

class TTableStruct;

/// The matcher of a table destination: a format is suggested for the
/// destination's date and time columns, found with the table's own parser.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    /// The destination table structure, not owned; it must outlive the matcher.
    explicit TTableDateFormatMatcher(TTableStruct& table);

    TDateFormatParser* GetParser() override;
    bool IsEnabled() const override { return true; }
    bool IsDateColumn(const QString& name) const override;

private:
    TTableStruct& m_table; // not owned
};

} // namespace tarnwick
