/*
 * Keeps a tree of keyed values in one INI file, with a section per key path and a line per value.
 * Every public method loads the file afresh through Load, and every change writes the whole file
 * back with owner-only access. The Encode functions escape paths, names and values before they
 * reach the file, and Decode reverses all three. Each key section also holds a marker value, which
 * lets a key exist with no values in it; the value listings hide that marker.
 */
#include "platform/portable/UIniSettingsStore.h"

#include "core/UIniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tarnwick {

namespace {
// The marker of a key section (a key may exist with no values in it).
const QString kKeyMarker = QStringLiteral("@key");

// Escapes control characters, "%" and the given specials, and also blanks at either end unless
// keepEnds is set. For example, " a" becomes "%20a" and a trailing U+3000 becomes "%U3000".
QString Escape(const QString& text, const QString& specials, bool keepEnds) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A one-character text is at both ends at once, so a single space is always escaped.
        const bool atEnd = i == 0 || i == text.size() - 1;
        if (c.unicode() < 0x20 || c == QLatin1Char('%') || specials.contains(c) ||
            (!keepEnds && atEnd && c.isSpace())) {
            // Blanks at the ends may be any Unicode space: those take four digits.
            out += c.unicode() > 0xFF
                       ? QStringLiteral("%u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                       : QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

// Registry paths ignore surrounding and doubled separators.
QString NormalKey(const QString& key) {
    // For example, "\\Software\\\\Foo\\" becomes "Software\\Foo".
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}
} // namespace

TIniSettingsStore::TIniSettingsStore(QString fileName) : m_fileName(std::move(fileName)) {}

QString TIniSettingsStore::EncodeKey(const QString& key) {
    // Brackets are escaped because a key path becomes a section header.
    return Escape(NormalKey(key), QStringLiteral("[]"), false);
}

QString TIniSettingsStore::EncodeName(const QString& name) {
    // "@" alone is the default value; the marker of a key starts with "@" too.
    return name.isEmpty() ? QStringLiteral("@") : Escape(name, QStringLiteral("=[];#@"), false);
}

QString TIniSettingsStore::EncodeValue(const QString& value) {
    return Escape(value, QString(), false);
}

// Reverses Escape, which writes "%XX" or, after its toUpper, "%UXXXX". That is why the "u" is
// compared without regard to case.
QString TIniSettingsStore::Decode(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%')) {
            const bool wide =
                text.mid(i + 1, 1).compare(QLatin1String("u"), Qt::CaseInsensitive) == 0;
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype start = i + (wide ? 2 : 1);
            bool ok = false;
            const ushort code = text.mid(start, digits).toUShort(&ok, 16);
            // A "%" without enough hex digits after it is copied as it stands, so stray percent
            // signs survive decoding.
            if (ok && start + digits <= text.size()) {
                out += QChar(code);
                i = start + digits - 1;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

TIniFile TIniSettingsStore::Load() const {
    return TIniFile(m_fileName);
}

std::optional<QString> TIniSettingsStore::ReadString(const QString& key,
                                                     const QString& name) const {
    const auto raw = Load().TryReadString(EncodeKey(key), EncodeName(name));
    if (!raw) {
        return std::nullopt;
    }
    return Decode(*raw);
}

void TIniSettingsStore::WriteString(const QString& key, const QString& name, const QString& value) {
    // Creates the folder first so that writing a new file into a missing folder can succeed.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    TIniFile ini = Load();
    // Writing the marker with every value lets KeyExists and KeyNames find the key however it was
    // made.
    ini.WriteString(EncodeKey(key), kKeyMarker, QStringLiteral("1"));
    ini.WriteString(EncodeKey(key), EncodeName(name), EncodeValue(value));
    ini.UpdateFile(TFileAccess::OwnerOnly);
}

std::optional<int> TIniSettingsStore::ReadInteger(const QString& key, const QString& name) const {
    const auto text = ReadString(key, name);
    bool ok = false;
    // A missing value or text that is not an integer both give nullopt.
    const int value = text ? text->toInt(&ok) : 0;
    return ok ? std::optional<int>(value) : std::nullopt;
}

void TIniSettingsStore::WriteInteger(const QString& key, const QString& name, int value) {
    WriteString(key, name, QString::number(value));
}

bool TIniSettingsStore::KeyExists(const QString& key) const {
    return Load().SectionExists(EncodeKey(key));
}

void TIniSettingsStore::CreateKey(const QString& key) {
    if (KeyExists(key)) {
        return;
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    TIniFile ini = Load();
    ini.WriteString(EncodeKey(key), kKeyMarker, QStringLiteral("1"));
    ini.UpdateFile(TFileAccess::OwnerOnly);
}

// Returns each direct sub-key once, compared without regard to case, and keeps the spelling of the
// first section met. With sections "A\\B\\C" and "A\\b", asking for "A" gives just "B" when
// "A\\B\\C" comes first.
QStringList TIniSettingsStore::KeyNames(const QString& key) const {
    // A sub-key shows as a section of its own, or only through a deeper one.
    const QString prefix = EncodeKey(key) + QLatin1Char('\\');
    QStringList names;
    for (const QString& section : Load().ReadSections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive)) {
            continue;
        }
        const QString name = Decode(section.mid(prefix.size()).section(QLatin1Char('\\'), 0, 0));
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString& other) {
            return other.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known) {
            names << name;
        }
    }
    return names;
}

bool TIniSettingsStore::ValueExists(const QString& key, const QString& name) const {
    return Load().ValueExists(EncodeKey(key), EncodeName(name));
}

QStringList TIniSettingsStore::ValueNames(const QString& key) const {
    QStringList names;
    for (const QString& encoded : Load().ReadSection(EncodeKey(key))) {
        if (encoded.compare(kKeyMarker, Qt::CaseInsensitive) == 0) {
            continue;
        }
        // The encoded "@" is the default value, which is reported as the empty name.
        names << (encoded == QLatin1String("@") ? QString() : Decode(encoded));
    }
    return names;
}

void TIniSettingsStore::DeleteValue(const QString& key, const QString& name) {
    TIniFile ini = Load();
    // Rewrites the file only when the value was there, so deleting a missing value leaves the file
    // untouched.
    if (ini.ValueExists(EncodeKey(key), EncodeName(name))) {
        ini.DeleteKey(EncodeKey(key), EncodeName(name));
        ini.UpdateFile(TFileAccess::OwnerOnly);
    }
}

void TIniSettingsStore::DeleteKey(const QString& key) {
    TIniFile ini = Load();
    const QString encoded = EncodeKey(key);
    bool changed = false;
    for (const QString& section : ini.ReadSections()) {
        // Matches the key itself and every section below it. For key "A", "A\\B" is erased, but a
        // sibling key "AB" is not.
        if (section.compare(encoded, Qt::CaseInsensitive) == 0 ||
            section.startsWith(encoded + QLatin1Char('\\'), Qt::CaseInsensitive)) {
            ini.EraseSection(section);
            changed = true;
        }
    }
    if (changed) {
        ini.UpdateFile(TFileAccess::OwnerOnly);
    }
}

} // namespace tarnwick
