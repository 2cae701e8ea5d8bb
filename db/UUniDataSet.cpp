/*
 * Turns the provider's per-row storage into typed values and moves a forward-only cursor over
 * rows. Each TUniField keeps only a reference to its data set and a column index, and asks the
 * data set's virtual accessors (StorageAt, IntegerAt, FloatAt, TextAt, BlobAt) on every read, so a
 * field always reflects the current row. A subclass's Open calls SetFields and then SetOpened.
 * Next pulls further rows through FetchNext. Close and a connection switch drop the fields.
 * Conversions go through AsString when the stored kind does not match, and raise TDbError when the
 * text cannot be read.
 */
#include "db/UUniDataSet.h"

#include "core/UDelphiFormat.h"
#include "core/UError.h"
#include "db/UUniConnection.h"

#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace tarnwick {

namespace {

bool IsFixedText(TFieldType type) {
    return type == TFieldType::ftFixedChar || type == TFieldType::ftFixedWideChar;
}

/// A float widened to double prints with the digits of the double; the
/// shortest text of the float itself is what was stored.
QString SingleToStr(double value) {
    // For example, 0.1f widened to double is 0.100000001490116…; to_chars on the float gives
    // "0.1", which is read back as the double 0.1 and formatted. Infinities and NaN skip this
    // round trip.
    const auto single = static_cast<float>(value);
    if (!std::isfinite(single)) {
        return FloatToStr(value);
    }
    char buffer[64];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), single);
    double shortest = 0;
    std::from_chars(std::begin(buffer), result.ptr, shortest);
    return FloatToStr(shortest);
}

QString TrimRight(const QString& text) {
    qsizetype end = text.size();
    // Only blanks are removed, not tabs or other white space, so "ab  " becomes "ab" and "   "
    // becomes empty.
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

/// Days since 1899-12-30, the fraction being the time of day.
QDateTime DateTimeFromDays(double days) {
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // For non-negative input, 2.5 gives floor 2 and fraction 0.5, so 1900-01-01 12:00.
    const double whole = std::floor(days);
    // Negative day numbers count the date backwards and the time forwards.
    const double fraction = days < 0 ? std::fabs(days - std::trunc(days)) : days - whole;
    // For example, -1.25 gives trunc -1 and fraction 0.25, so 1899-12-29 06:00: one day back, then
    // six hours forward.
    const qint64 dayPart = static_cast<qint64>(days < 0 ? std::trunc(days) : whole);
    const auto msecs = static_cast<qint64>(std::llround(fraction * 86400000.0));
    return base.addDays(dayPart).addMSecs(msecs);
}

std::optional<QDateTime> ParseIsoDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(-?\d{4,})-(\d{1,2})-(\d{1,2}))?(?:[ T]?(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // At least one of the date group and the time group must be present, so blank text or text
    // with a trailing comma-only part is rejected.
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(4) == 0)) {
        return std::nullopt;
    }
    // A time with no date keeps this base date, and a date with no time keeps midnight.
    QDate date(1899, 12, 30);
    if (match.capturedLength(1) > 0) {
        date =
            QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        // Out-of-range parts such as month 13 or February 30 produce an invalid QDate and are
        // rejected rather than rolled over.
        if (!date.isValid()) {
            return std::nullopt;
        }
    }
    QTime time(0, 0);
    if (match.capturedLength(4) > 0) {
        // The fraction is cut or padded to milliseconds: ".5" gives "5000", which becomes 500 ms,
        // and ".123456" gives 123. An absent fraction becomes "000", and absent seconds read as 0.
        const QString fraction = (match.captured(7) + QStringLiteral("000")).left(3);
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt(), fraction.toInt());
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    return QDateTime(date, time);
}

} // namespace

TUniField::TUniField(TUniDataSet& dataSet, int index, QString name, TFieldType dataType,
                     QString declaredType)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_dataType(dataType),
      m_declaredType(std::move(declaredType)) {}

bool TUniField::IsNull() const {
    return Storage() == TUniStorage::Null;
}

TUniStorage TUniField::Storage() const {
    // Past the last row or when closed, every field reads as NULL without calling the subclass's
    // StorageAt, which may have no row to look at.
    if (m_dataSet.Eof()) {
        return TUniStorage::Null;
    }
    return m_dataSet.StorageAt(m_index);
}

QVariant TUniField::Value() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return {};
    case TUniStorage::Integer:
        // An integer is reported as a bool only for fields typed ftBoolean; other integer-typed
        // values such as 0/1 flags stay qint64.
        if (m_dataType == TFieldType::ftBoolean) {
            return m_dataSet.IntegerAt(m_index) != 0;
        }
        return m_dataSet.IntegerAt(m_index);
    case TUniStorage::Float:
        return m_dataSet.FloatAt(m_index);
    case TUniStorage::Text:
        return AsString();
    case TUniStorage::Blob:
        return m_dataSet.BlobAt(m_index);
    }
    return {};
}

QString TUniField::AsString() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return {};
    case TUniStorage::Integer: {
        const qint64 value = m_dataSet.IntegerAt(m_index);
        if (m_dataType == TFieldType::ftBoolean) {
            return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
        }
        return QString::number(value);
    }
    case TUniStorage::Float: {
        const double value = m_dataSet.FloatAt(m_index);
        return m_dataType == TFieldType::ftSingle ? SingleToStr(value) : FloatToStr(value);
    }
    case TUniStorage::Text: {
        const QString text = m_dataSet.TextAt(m_index);
        // Trimming needs both the data set's switch and a fixed-width text type, so ordinary
        // strings keep their trailing blanks.
        return m_dataSet.TrimFixedChar() && IsFixedText(m_dataType) ? TrimRight(text) : text;
    }
    case TUniStorage::Blob:
        // Latin-1 maps each byte to one character, so any byte sequence converts without loss or
        // replacement.
        return QString::fromLatin1(m_dataSet.BlobAt(m_index));
    }
    return {};
}

void TUniField::ReadString(QString& text) const {
    // The buffer is filled directly from the subclass only when no trimming applies; otherwise
    // AsString's result is assigned to it.
    if (Storage() == TUniStorage::Text && !(m_dataSet.TrimFixedChar() && IsFixedText(m_dataType))) {
        m_dataSet.TextInto(m_index, text);
    } else {
        text = AsString();
    }
}

// The short-circuit order matters: Utf8At is asked only for untrimmed text, so the caller never
// receives bytes that differ from AsString's result.
bool TUniField::Utf8View(QByteArrayView& bytes) const {
    return Storage() == TUniStorage::Text &&
           !(m_dataSet.TrimFixedChar() && IsFixedText(m_dataType)) &&
           m_dataSet.Utf8At(m_index, bytes);
}

qint64 TUniField::AsLargeInt() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return 0;
    case TUniStorage::Integer:
        return m_dataSet.IntegerAt(m_index);
    case TUniStorage::Float:
        // The cast truncates toward zero, so -2.7 gives -2.
        return static_cast<qint64>(m_dataSet.FloatAt(m_index));
    case TUniStorage::Text:
    case TUniStorage::Blob:
        break;
    }
    // Text is trimmed and must be a whole decimal number: " 42 " gives 42, while "4.0" or ""
    // raises TDbError.
    const QString text = AsString().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) {
        throw TDbError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, m_name));
    }
    return value;
}

int TUniField::AsInteger() const {
    const qint64 value = AsLargeInt();
    // The value goes through AsLargeInt first, so text is parsed as 64-bit; 3000000000 then fails
    // here rather than wrapping.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw TDbError(QStringLiteral("Value %1 of field '%2' is out of the integer range")
                           .arg(value)
                           .arg(m_name));
    }
    return static_cast<int>(value);
}

double TUniField::AsFloat() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return 0;
    case TUniStorage::Integer:
        return static_cast<double>(m_dataSet.IntegerAt(m_index));
    case TUniStorage::Float:
        return m_dataSet.FloatAt(m_index);
    case TUniStorage::Text:
    case TUniStorage::Blob:
        break;
    }
    const QString text = AsString().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) {
        throw TDbError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                           .arg(text, m_name));
    }
    return value;
}

QDateTime TUniField::AsDateTime() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return {};
    case TUniStorage::Integer:
    case TUniStorage::Float:
        // Integers are widened to double first, so 45000 becomes a date at midnight.
        return DateTimeFromDays(AsFloat());
    case TUniStorage::Text:
    case TUniStorage::Blob:
        break;
    }
    // Blob values are read through their Latin-1 text form as well.
    const QString text = AsString();
    if (const std::optional<QDateTime> parsed = ParseIsoDateTime(text)) {
        return *parsed;
    }
    throw TDbError(
        QStringLiteral("'%1' is not a valid date and time for field '%2'").arg(text, m_name));
}

bool TUniField::AsBoolean() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return false;
    case TUniStorage::Integer:
        return m_dataSet.IntegerAt(m_index) != 0;
    case TUniStorage::Float:
        return m_dataSet.FloatAt(m_index) != 0;
    case TUniStorage::Text:
    case TUniStorage::Blob:
        break;
    }
    // The words are tried first, then any number: "TRUE" gives true, "0.0" gives false, "2" gives
    // true, and "yes" raises TDbError.
    const QString text = AsString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok) {
        throw TDbError(
            QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, m_name));
    }
    return number != 0;
}

QByteArray TUniField::AsBytes() const {
    switch (Storage()) {
    case TUniStorage::Null:
        return {};
    case TUniStorage::Blob:
        return m_dataSet.BlobAt(m_index);
    case TUniStorage::Text:
        // Text goes straight from TextAt, so fixed-width text keeps its trailing blanks here even
        // when AsString trims them.
        return m_dataSet.TextAt(m_index).toUtf8();
    case TUniStorage::Integer:
    case TUniStorage::Float:
        break;
    }
    return AsString().toUtf8();
}

void TUniField::SaveToFile(const QString& fileName) const {
    QFile file(fileName);
    // Truncate empties an existing file, so a failed write can leave it shorter than before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw TIoError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, file.errorString()));
    }
    const QByteArray bytes = AsBytes();
    if (file.write(bytes) != bytes.size()) {
        throw TIoError(
            QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
    }
}

TUniDataSet::TUniDataSet() = default;

TUniDataSet::~TUniDataSet() {
    if (m_connection != nullptr) {
        // Detaching stops the connection from calling back into a destroyed data set.
        m_connection->Detach(this);
    }
}

void TUniDataSet::SetConnection(TUniConnection* connection) {
    // Setting the same connection again leaves an open data set open.
    if (connection == m_connection) {
        return;
    }
    // The virtual Close and ConnectionClosing run while the old connection is still attached, so
    // subclasses can release what they hold on it. A null connection only detaches.
    Close();
    ConnectionClosing();
    if (m_connection != nullptr) {
        m_connection->Detach(this);
    }
    m_connection = connection;
    if (m_connection != nullptr) {
        m_connection->Attach(this);
    }
}

void TUniDataSet::Close() {
    m_active = false;
    m_eof = true;
    m_recNo = 0;
    // Destroying the fields invalidates every reference obtained from Field or FieldByName.
    m_fields.clear();
}

void TUniDataSet::Next() {
    if (Eof()) {
        return;
    }
    // RecNo counts only rows actually reached: with two rows, Open gives 1, Next gives 2, and a
    // further Next sets Eof while RecNo stays 2.
    if (FetchNext()) {
        ++m_recNo;
    } else {
        m_eof = true;
    }
}

TUniField& TUniDataSet::Field(int index) const {
    // When closed there are no fields, so every index throws.
    if (index < 0 || index >= FieldCount()) {
        throw TDbError(QStringLiteral("Field index out of range: %1").arg(index));
    }
    return *m_fields[static_cast<size_t>(index)];
}

TUniField& TUniDataSet::FieldByName(const QString& name) const {
    if (TUniField* field = FindField(name)) {
        return *field;
    }
    throw TDbError(QStringLiteral("Field '%1' not found").arg(name));
}

TUniField* TUniDataSet::FindField(const QString& name) const {
    for (const auto& field : m_fields) {
        // The search is linear and case-insensitive; with duplicate names, the first column wins.
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field.get();
        }
    }
    return nullptr;
}

QStringList TUniDataSet::FieldNames() const {
    QStringList names;
    for (const auto& field : m_fields) {
        names.append(field->FieldName());
    }
    return names;
}

void TUniDataSet::ConnectionClosing() {
    Close();
}

TUniConnection& TUniDataSet::RequireConnection() const {
    if (m_connection == nullptr) {
        throw TDbError(QStringLiteral("No connection is set"));
    }
    return *m_connection;
}

void TUniDataSet::SetFields(std::vector<std::unique_ptr<TUniField>> fields) {
    m_fields = std::move(fields);
}

void TUniDataSet::SetOpened(bool hasRow) {
    m_active = true;
    m_eof = !hasRow;
    // An empty result is still Active but at Eof with RecNo 0.
    m_recNo = hasRow ? 1 : 0;
}

} // namespace tarnwick
