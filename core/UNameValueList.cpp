/*
 * Implements the ordered name/value list over a vector of pairs. Lookups scan linearly, compare
 * names without regard to case and take the first match. Add and AddLine append without checking
 * for duplicates. SetValue changes or removes only the first match, while Remove drops them all.
 */
#include "core/UNameValueList.h"

#include <algorithm>

namespace tarnwick {

TNameValueList TNameValueList::FromLines(const QStringList& lines) {
    TNameValueList list;
    for (const QString& line : lines) {
        list.AddLine(line);
    }
    return list;
}

int TNameValueList::IndexOfName(const QString& name) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const TEntry& entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

QString TNameValueList::Value(const QString& name) const {
    return TryValue(name).value_or(QString());
}

std::optional<QString> TNameValueList::TryValue(const QString& name) const {
    const int index = IndexOfName(name);
    if (index < 0) {
        return std::nullopt;
    }
    return At(index).second;
}

void TNameValueList::SetValue(const QString& name, const QString& value) {
    const int index = IndexOfName(name);
    // An empty value deletes only the first match; a later duplicate then becomes the lookup
    // result.
    if (value.isEmpty()) {
        if (index >= 0) {
            m_entries.erase(m_entries.begin() + index);
        }
        return;
    }
    if (index >= 0) {
        m_entries[static_cast<size_t>(index)].second = value;
    } else {
        // The name is stored as spelled here, and later lookups find it in any case.
        m_entries.emplace_back(name, value);
    }
}

void TNameValueList::Add(const QString& name, const QString& value) {
    m_entries.emplace_back(name, value);
}

void TNameValueList::AddLine(const QString& line) {
    // The text is split at the first "=" and not trimmed: "a=b=c" gives name "a" and value "b=c",
    // and "=x" gives an empty name.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) {
        Add(line, QString());
    } else {
        Add(line.left(equals), line.mid(equals + 1));
    }
}

void TNameValueList::Remove(const QString& name) {
    // Unlike SetValue with an empty value, this removes every entry of the name.
    std::erase_if(m_entries, [&](const TEntry& entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QStringList TNameValueList::Names() const {
    QStringList names;
    names.reserve(Count());
    for (const auto& entry : m_entries) {
        names << entry.first;
    }
    return names;
}

QStringList TNameValueList::Lines() const {
    QStringList lines;
    lines.reserve(Count());
    for (const auto& entry : m_entries) {
        // An empty value is written as "name=", which FromLines reads back as the same name with
        // an empty value.
        lines << entry.first + QLatin1Char('=') + entry.second;
    }
    return lines;
}

} // namespace tarnwick
