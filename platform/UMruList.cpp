/*
 * Keeps the recent-file list as numbered string values under one settings key. Items reads the
 * values in order, Add and Remove edit that list in memory, and Write replaces the key's values
 * with it. Every change rereads the store first, so the store holds the only state.
 */
#include "platform/UMruList.h"

#include "platform/USettingsStore.h"

#include <QFileInfo>

namespace tarnwick {

namespace {
// Positions count from zero and names from one, so position 0 is "File1".
QString ValueName(int position) {
    return QStringLiteral("File") + QString::number(position + 1);
}
} // namespace

TMruList::TMruList(QString key, int maxCount) : m_key(std::move(key)), m_maxCount(maxCount) {}

QStringList TMruList::Items() const {
    QStringList items;
    const TSettingsStore& store = Settings();
    for (int position = 0; position < m_maxCount; ++position) {
        const auto value = store.ReadString(m_key, ValueName(position));
        // A missing or empty value ends the list, so values after a gap are never read.
        if (!value || value->isEmpty()) {
            break;
        }
        items.append(*value);
    }
    return items;
}

void TMruList::Add(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList items = Items();
    items.removeAll(path);
    items.prepend(path);
    Write(items);
}

void TMruList::Remove(const QString& fileName) {
    QStringList items = Items();
    items.removeAll(QFileInfo(fileName).absoluteFilePath());
    items.removeAll(fileName);
    Write(items);
}

void TMruList::Write(const QStringList& items) {
    TSettingsStore& store = Settings();
    // Every value of the key is deleted, not only the "File" ones, before the list is written back
    // cut to MaxCount.
    for (const QString& name : store.ValueNames(m_key)) {
        store.DeleteValue(m_key, name);
    }
    for (int position = 0; position < items.size() && position < m_maxCount; ++position) {
        store.WriteString(m_key, ValueName(position), items.at(position));
    }
}

} // namespace tarnwick
