/*
 * Keeps a destination's columns as an ordered name list, with date formats and NULLIF values in
 * name-keyed lists and flags in a name list, so every per-index getter first turns the index into
 * a name. Subclasses build the structure and pick the writer; PrepareConvert runs those two in
 * that order, and DataWriter returns whatever ChooseWriter set.
 */
#include "options/UDestOptions.h"

#include "core/UError.h"
#include "parsing/UDateFormatMatcher.h"

namespace tarnwick {

// Starts with a matcher built on null. AddField keeps a date format only for a column that this
// matcher reports as a date column.
TDestOptions::TDestOptions() : m_dateMatcher(std::make_unique<TDateFormatMatcher>(nullptr)) {}

TDestOptions::~TDestOptions() = default;

void TDestOptions::AfterLoad() {
    Prepare();
}

bool TDestOptions::NeedConvert() const {
    return true;
}

bool TDestOptions::NeedRefreshAfterNTo1First() const {
    return false;
}

void TDestOptions::PrepareConvert() {
    Prepare();
    ChooseWriter();
}

TDataWriter& TDestOptions::DataWriter() const {
    if (m_dataWriter == nullptr) {
        throw TSetupError(ClassName() + QStringLiteral(" has no writer chosen"));
    }
    return *m_dataWriter;
}

void TDestOptions::ClearFields() {
    m_destFields.clear();
    m_dateFormats.Clear();
    m_nullIfs.Clear();
    m_flaggedFields.clear();
}

void TDestOptions::AddField(const TDestItemInfo& info) {
    Add(info, m_dateMatcher->IsDateColumn(info.name));
}

void TDestOptions::AddFieldRaw(const TDestItemInfo& info) {
    Add(info, true);
}

void TDestOptions::Add(const TDestItemInfo& info, bool keepDateFormat) {
    m_destFields.append(info.name);
    if (keepDateFormat && !info.dateFormat.isEmpty()) {
        m_dateFormats.SetValue(info.name, info.dateFormat);
    }
    if (!info.nullIf.isEmpty()) {
        m_nullIfs.SetValue(info.name, info.nullIf);
    }
    if (info.flag) {
        m_flaggedFields.append(info.name);
    }
}

// An index past the end gives an empty name through QStringList::value, and the lookup then runs
// on that empty name.
QString TDestOptions::GetDateFormat(int index) const {
    return m_dateFormats.Value(GetFieldName(index));
}

QString TDestOptions::GetNullIf(int index) const {
    return m_nullIfs.Value(GetFieldName(index));
}

bool TDestOptions::IsFlagged(int index) const {
    return m_flaggedFields.contains(GetFieldName(index), Qt::CaseInsensitive);
}

void TDestOptions::SetDateMatcher(std::unique_ptr<TDateFormatMatcher> matcher) {
    m_dateMatcher = std::move(matcher);
}

} // namespace tarnwick
