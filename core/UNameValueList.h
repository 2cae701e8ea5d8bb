#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tarnwick {

/// An ordered list of name=value pairs whose names are compared without
/// regard to case. Per-column settings (date formats, NULLIF values, declared
/// types, field maps) and command-line arguments travel in it. The first
/// entry of a name wins on lookup; order of entries is kept.
class TNameValueList {
public:
    using TEntry = std::pair<QString, QString>;

    TNameValueList() = default;

    /// Builds a list from "name=value" texts; a text without "=" is a name
    /// with an empty value.
    static TNameValueList FromLines(const QStringList& lines);

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<TEntry>& Entries() const { return m_entries; }
    const TEntry& At(int index) const { return m_entries.at(static_cast<size_t>(index)); }

    /// Index of the first entry with that name, or -1.
    int IndexOfName(const QString& name) const;
    bool Contains(const QString& name) const { return IndexOfName(name) >= 0; }

    /// The value of the first entry with that name; empty when there is none.
    QString Value(const QString& name) const;
    std::optional<QString> TryValue(const QString& name) const;

    /// Sets the value of the first entry with that name, or appends one.
    /// An empty value removes the entry, as the runtime's list does.
    void SetValue(const QString& name, const QString& value);

    /// Appends an entry even when the name is present already.
    void Add(const QString& name, const QString& value);

    /// Parses "name=value" (split at the first "=") and appends it.
    void AddLine(const QString& line);

    void Remove(const QString& name);
    void Clear() { m_entries.clear(); }

    QStringList Names() const;

    /// The entries as "name=value" lines.
    QStringList Lines() const;

    bool operator==(const TNameValueList& other) const = default;

private:
    std::vector<TEntry> m_entries;
};

} // namespace tarnwick
