#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

/// A list of recently used files kept in the settings store under one key:
/// the newest first, each file once (paths compared exactly), at most
/// MaxCount entries. The values are named "File1", "File2", ... in order.
class TMruList {
public:
    static constexpr int kDefaultMaxCount = 10;

    /// The store key ("Software\Korvanta\Tarnwick\TableSessions").
    explicit TMruList(QString key, int maxCount = kDefaultMaxCount);

    QString Key() const { return m_key; }
    /// The files, newest first.
    QStringList Items() const;
    /// Puts the file (made absolute) first, dropping an older entry of it and
    /// whatever falls beyond MaxCount.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);

private:
    void Write(const QStringList& items);

    QString m_key;
    int m_maxCount;
};

} // namespace tarnwick
