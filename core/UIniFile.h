#pragma once

#include "core/UNameValueList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarnwick {

/// Who may read a file the program writes.
enum class TFileAccess {
    /// The system's default for a new file; an existing file keeps its mode.
    Default,
    /// Only the owner (mode 0600): files that hold stored passwords.
    OwnerOnly
};

/// Reads and writes INI files (session files, "config.ini") the way Windows
/// programs do: sections and keys are found without regard to case, the first
/// of duplicates wins, names and values are trimmed but otherwise taken raw
/// (no quoting, no list splitting, no backslash escapes), the order of lines
/// is kept and lines that are not changed are written back byte for byte.
/// New lines end in CR LF. Changes stay in memory until UpdateFile().
class TIniFile {
public:
    /// Loads the file when it exists; a missing file is an empty one.
    explicit TIniFile(QString fileName);

    /// An INI document held in memory only, from the bytes of a file.
    static TIniFile FromBytes(const QByteArray& bytes);

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    std::optional<QString> TryReadString(const QString& section, const QString& key) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    /// A value that is not an integer gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);

    /// Integer rule of INI booleans: zero is false, any other integer true;
    /// a missing or non-integer value gives the default. Written as "1"/"0".
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    /// Section names in file order (first spelling of duplicates).
    QStringList ReadSections() const;
    /// Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    TNameValueList ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    /// The whole document as it would be written.
    QByteArray ToBytes() const;

    /// Writes the document to FileName, replacing the file atomically. The
    /// file keeps its mode, so one made private stays private.
    void UpdateFile() const { UpdateFile(TFileAccess::Default); }
    /// UpdateFile, the file made readable by its owner only when asked.
    void UpdateFile(TFileAccess access) const;

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine {
        QString text;      // the line as it stands, without its line end
        QByteArray ending; // "\r\n", "\n", "\r" or empty for the last line
        TLineKind kind = TLineKind::Other;
        QString name;  // section name or key name, trimmed
        QString value; // key value, trimmed
    };

    TIniFile() = default;
    void Parse(const QByteArray& bytes);
    static TLine ParseLine(const QString& text, const QByteArray& ending);
    // Index of the header of the first section with that name, or -1.
    qsizetype FindSection(const QString& section) const;
    // End (exclusive) of the section whose header is at index.
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(const QString& section, const QString& key) const;

    QString m_fileName;
    std::vector<TLine> m_lines;
    bool m_hasBom = false;
    bool m_latin1 = false; // the file was not valid UTF-8
};

} // namespace tarnwick
