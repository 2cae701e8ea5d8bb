#pragma once

#include "core/UNameValueList.h"
#include "options/UDataConvertModel.h"

#include <memory>

namespace tarnwick {

class TDataWriter;
class TDateFormatMatcher;

/// One destination column as a field map gives it.
struct TDestItemInfo {
    QString name;
    QString dateFormat;
    QString nullIf;
    bool flag = false;
};

/// One destination of a conversion: the columns that receive data, with per
/// column a date format, a value written as NULL and the field map's flag.
class TDestOptions : public TDataConvertModel {
public:
    TDestOptions();
    ~TDestOptions() override;

    const QStringList& DestFields() const { return m_destFields; }
    /// column -> date format, kept for date columns when added with AddField.
    const TNameValueList& DateFormats() const { return m_dateFormats; }
    /// column -> the value written as NULL.
    const TNameValueList& NullIfs() const { return m_nullIfs; }
    const QStringList& FlaggedFields() const { return m_flaggedFields; }
    /// Tells the date columns of the destination; a plain matcher tells none.
    TDateFormatMatcher& DateMatcher() const { return *m_dateMatcher; }

    /// Set by the many-to-one item map for each item.
    bool InManyToOne() const { return m_inManyToOne; }
    void SetInManyToOne(bool value) { m_inManyToOne = value; }
    bool IsFirstItem() const { return m_isFirstItem; }
    void SetIsFirstItem(bool value) { m_isFirstItem = value; }
    bool IsLastItem() const { return m_isLastItem; }
    void SetIsLastItem(bool value) { m_isLastItem = value; }

    /// Prepares the destination.
    void AfterLoad() override;

    /// Makes the destination ready for an item (its structure).
    virtual void Prepare() = 0;
    /// Picks the writer of the item: a file of statements or the database.
    virtual void ChooseWriter() = 0;
    /// Whether the later items of a many-to-one run must rebuild the
    /// destination's columns from their own source. Base: false.
    virtual bool NeedRefreshAfterNTo1First() const;
    /// Rebuilds the destination's columns from the source's column names.
    virtual void RefreshAfterNTo1First(const QStringList& sourceColumns) = 0;
    /// Whether rows are copied at all. Base: true.
    virtual bool NeedConvert() const;
    virtual QString GetDescription() const = 0;
    virtual QString GetItemName() const = 0;
    /// Gives every date column of the destination the format "auto detect".
    virtual void AutoDetectDates() = 0;

    /// Before an item's rows are written: Prepare, then ChooseWriter.
    void PrepareConvert();
    /// The writer ChooseWriter picked; TSetupError before that.
    TDataWriter& DataWriter() const;

    /// Empties the column list with its formats, NULLIF values and flags.
    void ClearFields();
    /// Appends a column; its date format is kept only for a date column.
    void AddField(const TDestItemInfo& info);
    /// Appends a column with any non-empty date format.
    void AddFieldRaw(const TDestItemInfo& info);
    QString GetFieldName(int index) const { return m_destFields.value(index); }
    QString GetDateFormat(int index) const;
    QString GetNullIf(int index) const;
    bool IsFlagged(int index) const;
    int FieldCount() const { return static_cast<int>(m_destFields.size()); }

protected:
    /// The destination's own matcher, in place of the plain one.
    void SetDateMatcher(std::unique_ptr<TDateFormatMatcher> matcher);
    /// The chosen writer (not owned: the subclass owns its writers).
    void SetDataWriter(TDataWriter* writer) { m_dataWriter = writer; }

private:
    void Add(const TDestItemInfo& info, bool keepDateFormat);

    QStringList m_destFields;
    TNameValueList m_dateFormats;
    TNameValueList m_nullIfs;
    QStringList m_flaggedFields;
    std::unique_ptr<TDateFormatMatcher> m_dateMatcher;
    TDataWriter* m_dataWriter = nullptr; // not owned
    bool m_inManyToOne = false;
    bool m_isFirstItem = false;
    bool m_isLastItem = false;
};

} // namespace tarnwick
