/*
 * Writes rows to text files. TFileWriter resolves the date place-holders in the file name and
 * takes column names and types from the source structure. TFlatFileWriter opens the file, keeping
 * a non-empty former file as a backup, writes the byte-order mark and encodes each text.
 * TTxtWriter builds one delimited line per row from NewRow and SetValue calls and writes it on
 * Write. BeforeWork must come before any Write, since WriteText throws while no file is open;
 * AfterWork flushes the file and releases it.
 */
#include "engine/UFileWriter.h"

#include "core/UClock.h"
#include "core/UError.h"
#include "sql/UFieldTypeClasses.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

namespace {

// Numbers are written unquoted by TTxtWriter.SetValue. The float, currency and BCD kinds are
// listed here, and the whole-number kinds are left to IsWholeNumberFieldType.
bool IsNumberType(TFieldType type) {
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftExtended:
    case TFieldType::ftSingle:
        return true;
    default:
        return IsWholeNumberFieldType(type);
    }
}

// Splits each UTF-16 code unit into two bytes in the chosen order, so a surrogate pair stays two
// units. Example: 'A' (0x0041) becomes 41 00 little-endian and 00 41 big-endian. No mark is added
// here; OpenFile writes it.
QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const char high = static_cast<char>(ch.unicode() >> 8);
        const char low = static_cast<char>(ch.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

void TFileWriter::SetFileName(const QString& pattern) {
    m_fileNamePattern = pattern;
    m_fileName = pattern;
    if (!pattern.contains(QLatin1Char('#'))) {
        return;
    }
    // One reading of the clock feeds every part, so the name cannot mix two seconds or two days.
    // "#mm#" is the month (Qt "MM") and "#mi#" the minutes (Qt "mm").
    const QDateTime now = CurrentDateTime();
    const std::pair<const char*, QString> parts[] = {
        {"#yyyy#", now.toString(QStringLiteral("yyyy"))},
        {"#mm#", now.toString(QStringLiteral("MM"))},
        {"#dd#", now.toString(QStringLiteral("dd"))},
        {"#hh#", now.toString(QStringLiteral("HH"))},
        {"#mi#", now.toString(QStringLiteral("mm"))},
        {"#ss#", now.toString(QStringLiteral("ss"))}};
    for (const auto& [holder, value] : parts) {
        m_fileName.replace(QLatin1String(holder), value, Qt::CaseInsensitive);
    }
}

void TFileWriter::InitBySourceTableStruct(const TTableStruct& sourceStruct) {
    m_sourceTableName = sourceStruct.TableName();
    // Output names given earlier through SetOutputNames are kept. The source names and types
    // always follow the structure.
    if (m_outputNames.isEmpty()) {
        m_outputNames = sourceStruct.Columns();
    }
    m_sourceNames = sourceStruct.Columns();
    m_columnTypes = sourceStruct.FieldTypes();
}

TFlatFileWriter::TFlatFileWriter() = default;

TFlatFileWriter::~TFlatFileWriter() = default;

void TFlatFileWriter::OpenFile() {
    // Destroying a QFile still held from an earlier run closes it before the name is reused.
    m_file.reset();
    const QString fileName = FileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw TIoError(QStringLiteral("Cannot create \"") + folder + QLatin1Char('"'));
    }
    // An empty former file is no file worth keeping.
    if (QFileInfo(fileName).size() > 0) {
        const QString backup = fileName + QStringLiteral(".bak");
        // The old backup is removed first because QFile::rename does not replace an existing
        // target.
        QFile::remove(backup);
        QFile::rename(fileName, backup);
        if (m_ownerOnly) {
            QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    } else {
        QFile::remove(fileName);
    }
    {
        // The new file is created, truncated and closed after a CR LF is written. With owner-only
        // set, it gets owner read and write permissions at creation. A failed open or write throws
        // TIoError with Qt's error text.
        QFile created(fileName);
        const bool opened = m_ownerOnly
                                ? created.open(QIODevice::WriteOnly | QIODevice::Truncate,
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                : created.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!opened || created.write("\r\n", 2) != 2) {
            throw TIoError(QStringLiteral("Cannot create \"") + fileName + QStringLiteral("\": ") +
                           created.errorString());
        }
    }
    auto file = std::make_unique<QFile>(fileName);
    // ReadWrite without Truncate or Append starts at offset 0. The mark and the text written next
    // therefore overwrite the CR LF written above, which remains only where fewer than two bytes
    // follow.
    if (!file->open(QIODevice::ReadWrite)) {
        throw TIoError(QStringLiteral("Cannot open \"") + fileName + QStringLiteral("\": ") +
                       file->errorString());
    }
    m_file = std::move(file);
    const QString encoding = Encoding();
    // Names are compared exactly; "ANSI" and plain "UTF-8" get no mark.
    if (encoding == QLatin1String("UTF-8 + BOM")) {
        m_file->write("\xEF\xBB\xBF", 3);
    } else if (encoding == QLatin1String("Unicode")) {
        m_file->write("\xFF\xFE", 2);
    } else if (encoding == QLatin1String("Unicode Big Endian")) {
        m_file->write("\xFE\xFF", 2);
    }
}

void TFlatFileWriter::WriteText(const QString& text) {
    if (!m_file) {
        throw TIoError(QStringLiteral("In ") + ClassName() +
                       QStringLiteral(", the file is not open"));
    }
    const QString encoding = Encoding();
    QByteArray bytes;
    // "ANSI" uses the local 8-bit encoding, and any name containing "UTF-8" gives UTF-8. Every
    // other name, an unknown one too, becomes UTF-16 little-endian unless it is exactly "Unicode
    // Big Endian".
    if (encoding == QLatin1String("ANSI")) {
        bytes = text.toLocal8Bit();
    } else if (encoding.contains(QLatin1String("UTF-8"))) {
        bytes = text.toUtf8();
    } else {
        bytes = Utf16(text, encoding == QLatin1String("Unicode Big Endian"));
    }
    // A short write counts as a failure, so a full disk surfaces as TIoError rather than a
    // truncated line.
    if (m_file->write(bytes) != bytes.size()) {
        throw TIoError(QStringLiteral("Cannot write \"") + FileName() + QStringLiteral("\": ") +
                       m_file->errorString());
    }
}

void TFlatFileWriter::AfterWork() {
    // The file is moved out first, so IsWorking is already false if the flush throws. The QFile
    // closes when this local goes out of scope.
    std::unique_ptr<QFile> file = std::move(m_file);
    if (file && !file->flush()) {
        throw TIoError(QStringLiteral("Cannot write \"") + FileName() + QStringLiteral("\": ") +
                       file->errorString());
    }
}

void TTxtWriter::BeforeWork() {
    OpenFile();
    if (!m_writeHeader) {
        return;
    }
    // Each name is wrapped in the quote string, with the delimiter between names. For names A and
    // B, quote " and delimiter , this gives "A","B" then CR LF, or "A","B", when trailing
    // delimiters are on.
    const QStringList names = FieldNames();
    QString header;
    for (int i = 0; i < names.size(); ++i) {
        header += m_quoteChar + names.at(i) + m_quoteChar;
        if (i < names.size() - 1 || m_trailingDelimiter) {
            header += m_delimiter;
        }
    }
    WriteText(header + QStringLiteral("\r\n"));
}

void TTxtWriter::SetValue(int column, const TValue& value) {
    std::optional<TFieldType> type;
    // Types are looked up only when quoting is off, by the source column name at the same index. A
    // column without a known type is quoted.
    if (!m_quoteAll && column < SourceNames().size()) {
        type = ColumnTypes().TryValue(SourceNames().at(column));
    }
    // A number column's text goes out as it is, with no quotes and no escaping.
    if (type && IsNumberType(*type)) {
        m_line += value.Text();
    } else {
        QString text = value.Text();
        // Quotes are doubled only when the quote string is exactly a double quote. Flattening
        // turns a CR into a blank and drops an LF, so CR LF becomes one blank.
        if (m_quoteChar == QLatin1String("\"")) {
            text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        }
        if (m_flattenLineBreaks) {
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            text.remove(QLatin1Char('\n'));
        }
        m_line += m_quoteChar + text + m_quoteChar;
    }
    // FieldNames().size() - 1 is the last column index: column 2 of 3 gets no delimiter unless
    // trailing delimiters are on.
    if (column < FieldNames().size() - 1 || m_trailingDelimiter) {
        m_line += m_delimiter;
    }
}

// Write does not clear the line; NewRow does, so every row must begin with NewRow.
void TTxtWriter::Write() {
    WriteText(m_line + QStringLiteral("\r\n"));
}

} // namespace tarnwick
