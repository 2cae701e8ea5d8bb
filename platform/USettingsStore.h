#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarnwick {

/// Per-user settings in keys and named values, the way the program keeps its
/// application values, recent logons and recent files. Key paths use "\" as
/// separator ("Software\Korvanta\Tarnwick"); key paths and value names are
/// compared without regard to case, and a value name may hold anything,
/// backslashes and paths included. The empty name is the key's default value.
/// Reading never creates a key or a value.
class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;

    virtual std::optional<QString> ReadString(const QString& key, const QString& name) const = 0;
    virtual void WriteString(const QString& key, const QString& name, const QString& value) = 0;
    /// A value that is missing or not an integer gives no value.
    virtual std::optional<int> ReadInteger(const QString& key, const QString& name) const = 0;
    virtual void WriteInteger(const QString& key, const QString& name, int value) = 0;

    virtual bool KeyExists(const QString& key) const = 0;
    /// Creates the key when it does not exist.
    virtual void CreateKey(const QString& key) = 0;
    /// Names of the direct sub-keys of a key, in the order they were first written.
    virtual QStringList KeyNames(const QString& key) const = 0;
    virtual bool ValueExists(const QString& key, const QString& name) const = 0;
    /// Value names of a key, in the order they were first written.
    virtual QStringList ValueNames(const QString& key) const = 0;
    virtual void DeleteValue(const QString& key, const QString& name) = 0;
    /// Deletes the key with its values and sub-keys.
    virtual void DeleteKey(const QString& key) = 0;
};

/// The program's settings store (created on first use in the user's
/// configuration folder).
TSettingsStore& Settings();

/// Replaces the program's settings store (tests, other platforms).
void SetSettingsStore(std::unique_ptr<TSettingsStore> store);

} // namespace tarnwick
