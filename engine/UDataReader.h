#pragma once

#include "core/URttiUtil.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tarnwick {

/// One value on its way from a reader to a writer: its text and whether it is
/// NULL. A NULL never travels as a sentinel text, so an empty text and the
/// text "null" stay what they are. Typed values (numbers, dates, Yes/No,
/// binary) are marked, because the text rules that turn words such as "null"
/// or "1900-01-01" into NULL are meant for values read from text columns only.
/// Rows reuse their values, so a value's buffers keep their capacity between rows.
///
/// A reader that holds a value as a stored integer or double says so beside
/// the text (which it still fills): a writer binding a number then takes it
/// as it is instead of parsing the text back. A reader that holds a text as
/// UTF-8 may hand over those bytes instead: a writer storing UTF-8 takes them
/// as they are, and the text is decoded only when something asks for it.
struct TValue {
    enum class TNumber : unsigned char { None, Integer, Real };

    bool isNull = true;
    bool typed = false;
    TNumber number = TNumber::None;
    qint64 integer = 0;
    double real = 0;

    /// The value as text; a NULL is empty.
    const QString& Text() const {
        if (!m_textValid) {
            DecodeUtf8();
        }
        return m_text;
    }
    /// The text as UTF-8 when it was given so (SetUtf8); nullptr otherwise.
    const QByteArray* Utf8() const { return m_hasUtf8 ? &m_utf8 : nullptr; }

    void SetNull(bool isTyped) {
        SetState(false, isTyped);
        m_text.clear();
        isNull = true;
    }
    void SetText(const QString& value, bool isTyped) {
        SetState(false, isTyped);
        m_text = value;
    }
    /// A text given as well-formed UTF-8, copied into the reused buffer.
    void SetUtf8(QByteArrayView bytes, bool isTyped);
    /// The text buffer, for a reader that writes the text in place; the value
    /// is that text afterwards.
    QString& TextBuffer(bool isTyped) {
        SetState(false, isTyped);
        return m_text;
    }
    /// A stored integer; its decimal form is written into the reused text buffer.
    void SetInteger(qint64 value);
    /// A stored double and its text form.
    void SetReal(double value, const QString& valueText) {
        SetText(valueText, true);
        number = TNumber::Real;
        real = value;
    }

private:
    void DecodeUtf8() const;
    void SetState(bool utf8, bool isTyped) {
        isNull = false;
        typed = isTyped;
        number = TNumber::None;
        m_hasUtf8 = utf8;
        m_textValid = !utf8;
    }

    mutable QString m_text;
    mutable bool m_textValid = true;
    bool m_hasUtf8 = false;
    QByteArray m_utf8;
};

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no encoded
/// surrogates, nothing above U+10FFFF): exactly the texts that decode to
/// the same bytes again.
bool IsWellFormedUtf8(QByteArrayView bytes);

/// Delivers the rows of one source as texts, column by column, moving forward
/// only: Open, TotalRows, GotoIndex(1), then HasNext / FilteredValue / Next
/// until HasNext is false, then Close. Positions are 1-based.
class TDataReader : public TObject {
public:
    TDataReader() = default;
    TDataReader(const TDataReader&) = delete;
    TDataReader& operator=(const TDataReader&) = delete;

    virtual int CurrentIndex() const { return m_index; }
    /// " Row " + the current position, for messages.
    virtual QString PositionText() const;
    /// A reader-specific number: non-zero asks the bad-record file for a header line.
    virtual int ReaderTag() const { return m_readerTag; }
    /// "DataReader class " + class name + CR LF + " Desc: " + Describe.
    virtual QString DebugInfo() const;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void OpenForCount() { Open(); }
    virtual void OpenFirst(int /*count*/) { Open(); }
    /// Moves forward to the 1-based row; never backwards.
    virtual void GotoIndex(int index) = 0;
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual QString ColumnName(int index) const = 0;
    /// The value of the current row as text (NULL as empty), for messages and
    /// the bad-record file.
    virtual QString Value(int index) const = 0;
    /// The value of the current row, with its NULL flag, into the caller's
    /// reused buffer.
    virtual void FilteredValue(int index, TValue& value) const = 0;
    /// The rows the reader expects to deliver; -1 when the count is unknown.
    virtual int TotalRows() const = 0;
    virtual int ColumnCount() const = 0;
    /// True when TotalRows cannot be trusted: the reader is then read until it ends.
    virtual bool TotalUnknown() const { return TotalRows() < 0; }
    virtual QString Describe() const = 0;
    /// The path of the item's bad-record file.
    virtual QString BadFileName() const = 0;
    virtual QString ClassName() const = 0;

    void SetReaderTag(int tag) { m_readerTag = tag; }

protected:
    int m_index = 0;

private:
    int m_readerTag = 0;
};

/// The path of a source's bad-record file: the documents folder's "Tarnwick"
/// folder (created when missing) and the table name in lower case + "_bad.csv".
/// The name is a table name, not a path: separators, control characters and
/// the characters file systems refuse become "_", so the file always lands in
/// that folder (with "_bad.csv" behind it, even ".." is only a file name).
QString BadFileNameFor(const QString& tableName);

} // namespace tarnwick
