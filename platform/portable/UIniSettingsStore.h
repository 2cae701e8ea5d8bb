#pragma once

#include "platform/USettingsStore.h"

namespace tarnwick {

class TIniFile;

/// Settings kept in one INI file: a section per key path, a line per value.
/// Key paths, names and values are escaped ("%XX") wherever they hold a
/// character that would change the meaning of the line ("=", "[", "]", ";",
/// "%", line breaks, blanks at either end), so any name and value comes back
/// exactly as it was written. The file is readable by its owner only: it
/// holds stored passwords. The file is read again before every operation
/// and replaced atomically after every change, so several processes (the
/// window and a scheduled command-line run) can share it.
class TIniSettingsStore : public TSettingsStore {
public:
    explicit TIniSettingsStore(QString fileName);

    QString FileName() const { return m_fileName; }

    std::optional<QString> ReadString(const QString& key, const QString& name) const override;
    void WriteString(const QString& key, const QString& name, const QString& value) override;
    std::optional<int> ReadInteger(const QString& key, const QString& name) const override;
    void WriteInteger(const QString& key, const QString& name, int value) override;
    bool KeyExists(const QString& key) const override;
    void CreateKey(const QString& key) override;
    QStringList KeyNames(const QString& key) const override;
    bool ValueExists(const QString& key, const QString& name) const override;
    QStringList ValueNames(const QString& key) const override;
    void DeleteValue(const QString& key, const QString& name) override;
    void DeleteKey(const QString& key) override;

    static QString EncodeKey(const QString& key);
    static QString EncodeName(const QString& name);
    static QString EncodeValue(const QString& value);
    static QString Decode(const QString& text);

private:
    TIniFile Load() const;

    QString m_fileName;
};

} // namespace tarnwick
