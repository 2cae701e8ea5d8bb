/*
 * Reads, edits and writes INI text while keeping every untouched line as it was. Parse splits the
 * bytes into TLine entries, each holding its raw text, its own line ending and a parsed kind, name
 * and value. Lookups scan these section by section, case-insensitively. Writes replace or insert
 * lines, and ToBytes joins them back with their endings, prefix and encoding, which UpdateFile
 * writes through QSaveFile.
 */
#include "core/UIniFile.h"

#include "core/UError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace tarnwick {

namespace {
const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kNewLine("\r\n");

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {
    QFile file(m_fileName);
    // A missing file gives an empty INI that UpdateFile later creates; a file that exists but
    // cannot be opened throws TIoError.
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw TIoError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(m_fileName, file.errorString()));
    }
    Parse(file.readAll());
}

TIniFile TIniFile::FromBytes(const QByteArray& bytes) {
    TIniFile ini;
    ini.Parse(bytes);
    return ini;
}

void TIniFile::Parse(const QByteArray& raw) {
    QByteArray bytes = raw;
    // The kBom prefix is stripped before decoding and remembered, so ToBytes writes it back.
    m_hasBom = bytes.startsWith(kBom);
    if (m_hasBom) {
        bytes.remove(0, kBom.size());
    }
    // Any invalid UTF-8 makes the whole file Latin-1, which decodes every byte; m_latin1 then
    // steers ToBytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    m_latin1 = utf8.hasError();
    if (m_latin1) {
        text = QString::fromLatin1(bytes);
    }
    m_lines.clear();
    qsizetype start = 0;
    // Splits on CRLF, CR or LF, and each line keeps its own ending: "a\r\nb" gives "a" with CRLF
    // and "b" with an empty ending. An empty text gives no lines.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') &&
               text.at(end) != QLatin1Char('\n')) {
            ++end;
        }
        QByteArray ending;
        qsizetype next = end;
        if (end < text.size()) {
            if (text.at(end) == QLatin1Char('\r') && end + 1 < text.size() &&
                text.at(end + 1) == QLatin1Char('\n')) {
                ending = kNewLine;
                next = end + 2;
            } else {
                ending = text.at(end) == QLatin1Char('\r') ? QByteArray("\r") : QByteArray("\n");
                next = end + 1;
            }
        }
        m_lines.push_back(ParseLine(text.mid(start, end - start), ending));
        start = next;
    }
}

TIniFile::TLine TIniFile::ParseLine(const QString& text, const QByteArray& ending) {
    TLine line{text, ending, TLineKind::Other, {}, {}};
    const QString trimmed = text.trimmed();
    // A line starting with "[" is a section even without "]": "[Main" names Main, and text after
    // "]" is not part of the name.
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        line.kind = TLineKind::Section;
        line.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
    } else if (!trimmed.startsWith(QLatin1Char(';'))) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals > 0 && !text.left(equals).trimmed().isEmpty()) {
            line.kind = TLineKind::Key;
            line.name = text.left(equals).trimmed();
            // The value is everything after the first "=", trimmed: "a = b=c " gives name "a" and
            // value "b=c".
            line.value = text.mid(equals + 1).trimmed();
        }
    }
    return line;
}

// Only the first header with the name is found, so reads and writes never reach a later duplicate
// section.
qsizetype TIniFile::FindSection(const QString& section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == TLineKind::Section && Same(m_lines[i].name, section)) {
            return static_cast<qsizetype>(i);
        }
    }
    return -1;
}

// Returns the index one past the section's last line, which is the next header or the end of the
// list.
qsizetype TIniFile::SectionEnd(qsizetype header) const {
    auto end = static_cast<size_t>(header) + 1;
    while (end < m_lines.size() && m_lines[end].kind != TLineKind::Section) {
        ++end;
    }
    return static_cast<qsizetype>(end);
}

qsizetype TIniFile::FindKey(const QString& section, const QString& key) const {
    const qsizetype header = FindSection(section);
    if (header < 0) {
        return -1;
    }
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const TLine& line = m_lines[static_cast<size_t>(i)];
        if (line.kind == TLineKind::Key && Same(line.name, key)) {
            return i;
        }
    }
    return -1;
}

std::optional<QString> TIniFile::TryReadString(const QString& section, const QString& key) const {
    const qsizetype index = FindKey(section, key);
    if (index < 0) {
        return std::nullopt;
    }
    return m_lines[static_cast<size_t>(index)].value;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return TryReadString(section, key).value_or(defaultValue);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Values are stored trimmed, as ParseLine reads them, so a written value reads back equal; an
    // unchanged value leaves the line and its spacing untouched.
    const QString trimmedValue = value.trimmed();
    const qsizetype index = FindKey(section, key);
    if (index >= 0) {
        TLine& line = m_lines[static_cast<size_t>(index)];
        if (line.value != trimmedValue) {
            // Rebuilt as "name=value" with its old ending, so any spacing around "=" is lost.
            line = ParseLine(line.name + QLatin1Char('=') + trimmedValue, line.ending);
        }
        return;
    }
    // A file whose last line has no line end gets one before anything is added.
    if (!m_lines.empty() && m_lines.back().ending.isEmpty()) {
        m_lines.back().ending = kNewLine;
    }
    const TLine keyLine = ParseLine(key.trimmed() + QLatin1Char('=') + trimmedValue, kNewLine);
    const qsizetype header = FindSection(section);
    if (header < 0) {
        // A missing section is appended at the end: its header, then the key.
        m_lines.push_back(
            ParseLine(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), kNewLine));
        m_lines.push_back(keyLine);
        return;
    }
    // New keys go after the last non-blank line of the section, so the blank
    // line that separates it from the next section stays where it is.
    qsizetype insertAt = SectionEnd(header);
    // With lines "[A]", "x=1", "" and "[B]", SectionEnd is 3, and the blank line moves insertAt to
    // 2, just after "x=1".
    while (insertAt > header + 1 &&
           m_lines[static_cast<size_t>(insertAt - 1)].text.trimmed().isEmpty()) {
        --insertAt;
    }
    m_lines.insert(m_lines.begin() + insertAt, keyLine);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto text = TryReadString(section, key);
    if (!text) {
        return defaultValue;
    }
    bool ok = false;
    // "$1F" fails decimal parsing and reads as 31; any other text, or a value beyond int, gives
    // the default.
    const int value = text->toInt(&ok);
    if (ok) {
        return value;
    }
    // Hexadecimal in the runtime's notation.
    if (text->startsWith(QLatin1Char('$'))) {
        const int hex = text->mid(1).toInt(&ok, 16);
        if (ok) {
            return hex;
        }
    }
    return defaultValue;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // Any non-zero integer is true; text such as "true" is no integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return FindKey(section, key) >= 0;
}

QStringList TIniFile::ReadSections() const {
    QStringList sections;
    for (const TLine& line : m_lines) {
        // Duplicate headers are listed once, spelled as the first one is.
        if (line.kind == TLineKind::Section && !sections.contains(line.name, Qt::CaseInsensitive)) {
            sections << line.name;
        }
    }
    return sections;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    return ReadSectionValues(section).Names();
}

TNameValueList TIniFile::ReadSectionValues(const QString& section) const {
    TNameValueList values;
    const qsizetype header = FindSection(section);
    if (header < 0) {
        return values;
    }
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const TLine& line = m_lines[static_cast<size_t>(i)];
        // Only the first of duplicate keys is kept, as FindKey reads them.
        if (line.kind == TLineKind::Key && !values.Contains(line.name)) {
            values.Add(line.name, line.value);
        }
    }
    return values;
}

void TIniFile::EraseSection(const QString& section) {
    // Repeats until no header matches, so every duplicate section goes, each with its lines up to
    // the next header.
    for (qsizetype header = FindSection(section); header >= 0; header = FindSection(section)) {
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    const qsizetype index = FindKey(section, key);
    if (index >= 0) {
        m_lines.erase(m_lines.begin() + index);
    }
}

QByteArray TIniFile::ToBytes() const {
    QString text;
    for (const TLine& line : m_lines) {
        text += line.text;
        // Endings are written back as read; CR and LF convert unchanged through Latin-1.
        text += QString::fromLatin1(line.ending);
    }
    // A file read as Latin-1 stays Latin-1 unless a new value needs more.
    bool latin1 = m_latin1;
    // A Latin-1 file given a value with a character above 0xFF is written entirely as UTF-8.
    if (latin1) {
        for (const QChar c : text) {
            if (c.unicode() > 0xFF) {
                latin1 = false;
                break;
            }
        }
    }
    QByteArray bytes = m_hasBom ? kBom : QByteArray();
    bytes += latin1 ? text.toLatin1() : text.toUtf8();
    return bytes;
}

void TIniFile::UpdateFile(TFileAccess access) const {
    QSaveFile file(m_fileName);
    // The mode goes on the temporary file before anything is written to it,
    // so the contents are never readable by others, not even for a moment.
    const bool opened = file.open(QIODevice::WriteOnly) &&
                        (access != TFileAccess::OwnerOnly ||
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // QSaveFile replaces the target only on a successful commit; any failed step throws TIoError,
    // and the temporary file is discarded.
    if (!opened || file.write(ToBytes()) < 0 || !file.commit()) {
        throw TIoError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, file.errorString()));
    }
}

} // namespace tarnwick
