#include "sql/UTableDateFormatMatcher.h"

#include "sql/UTableStruct.h"

namespace tarnwick {

// The table's parser changes with its database kind, so it is asked for each
// time rather than kept.
TTableDateFormatMatcher::TTableDateFormatMatcher(TTableStruct& table)
    : TDateFormatMatcher(nullptr), m_table(table) {}

TDateFormatParser* TTableDateFormatMatcher::GetParser() {
    return &m_table.DateParser();
}

bool TTableDateFormatMatcher::IsDateColumn(const QString& name) const {
    return m_table.IsDateColumn(name);
}

} // namespace tarnwick
