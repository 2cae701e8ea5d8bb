#pragma once

#include "db/UFieldType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace tarnwick {

class TUniConnection;
class TUniDataSet;

/// How a value is stored in the current row.
enum class TUniStorage { Null, Integer, Float, Text, Blob };

/// One column of a data set's current row.
///
/// Text forms (AsString): NULL is empty; Boolean "True"/"False"; integers in
/// decimal; Double the shortest text that reads back as the same double and
/// Single the shortest that reads back as the same float ("." separator);
/// Currency and Decimal as the exact decimal text the database holds; dates
/// "yyyy-MM-dd HH:mm:ss" with ".zzz" when there are milliseconds; binary
/// values one character per byte (Latin-1), so the bytes survive a trip
/// through text. Fixed-width text loses its trailing blanks when the data set
/// trims fixed characters.
class TUniField {
public:
    TUniField(TUniDataSet& dataSet, int index, QString name, TFieldType dataType,
              QString declaredType);

    int Index() const { return m_index; }
    QString FieldName() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    /// The column's declared type as the database states it; empty for expressions.
    QString DeclaredType() const { return m_declaredType; }

    bool IsNull() const;
    TUniStorage Storage() const;
    QVariant Value() const;
    QString AsString() const;
    /// AsString into the caller's buffer, which keeps its capacity: for a
    /// value read again on every row.
    void ReadString(QString& text) const;
    /// The UTF-8 bytes of a value stored as text, as the database holds them
    /// (valid until the data set moves on); false when the value is not such
    /// a text, or is one that AsString trims.
    bool Utf8View(QByteArrayView& bytes) const;
    qint64 AsLargeInt() const;
    /// The value as a 32-bit integer; TDbError when it does not fit.
    int AsInteger() const;
    double AsFloat() const;
    /// Texts read in ISO form ("yyyy-MM-dd", "HH:mm:ss", both, with a fraction);
    /// numbers as days since 1899-12-30. TDbError for anything else.
    QDateTime AsDateTime() const;
    /// Numbers: non-zero is true; texts "True"/"False" in any case or numbers.
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    /// Writes the value's bytes (text as UTF-8) to the file; TIoError on failure.
    void SaveToFile(const QString& fileName) const;

private:
    TUniDataSet& m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_dataType;
    QString m_declaredType;
};

/// What queries and metadata reads share: a forward-only row position and the
/// fields of the current row.
class TUniDataSet {
public:
    TUniDataSet();
    virtual ~TUniDataSet();
    TUniDataSet(const TUniDataSet&) = delete;
    TUniDataSet& operator=(const TUniDataSet&) = delete;

    TUniConnection* Connection() const { return m_connection; }
    /// The connection to work on (not owned); closes the data set first.
    void SetConnection(TUniConnection* connection);

    bool Active() const { return m_active; }
    virtual void Open() = 0;
    virtual void Close();

    /// True when there is no current row.
    bool Eof() const { return !m_active || m_eof; }
    void Next();
    /// 1-based number of the current row; 0 when closed.
    int RecNo() const { return m_recNo; }
    /// The number of rows of the result.
    virtual qint64 RecordCount() = 0;

    /// When on, trailing blanks of fixed-width text fields are removed.
    bool TrimFixedChar() const { return m_trimFixedChar; }
    void SetTrimFixedChar(bool value) { m_trimFixedChar = value; }

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TUniField& Field(int index) const;
    TUniField& FieldByName(const QString& name) const;
    TUniField* FindField(const QString& name) const;
    QStringList FieldNames() const;

protected:
    friend class TUniField;
    friend class TUniConnection;

    /// Moves to the next row; false at the end.
    virtual bool FetchNext() = 0;
    virtual TUniStorage StorageAt(int index) const = 0;
    virtual qint64 IntegerAt(int index) const = 0;
    virtual double FloatAt(int index) const = 0;
    virtual QString TextAt(int index) const = 0;
    /// TextAt into a buffer of the caller's.
    virtual void TextInto(int index, QString& text) const { text = TextAt(index); }
    /// The UTF-8 bytes of a text value in place; false when the data set has none to lend.
    virtual bool Utf8At(int /*index*/, QByteArrayView& /*bytes*/) const { return false; }
    virtual QByteArray BlobAt(int index) const = 0;
    /// The connection is closing: drop everything that refers to it.
    virtual void ConnectionClosing();

    TUniConnection& RequireConnection() const;
    void SetFields(std::vector<std::unique_ptr<TUniField>> fields);
    /// Marks the data set open, positioned on the first row or at the end.
    void SetOpened(bool hasRow);

private:
    TUniConnection* m_connection = nullptr; // not owned
    std::vector<std::unique_ptr<TUniField>> m_fields;
    bool m_active = false;
    bool m_eof = true;
    int m_recNo = 0;
    bool m_trimFixedChar = false;
};

} // namespace tarnwick
