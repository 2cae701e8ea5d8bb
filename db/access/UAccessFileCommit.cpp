#include "db/access/UAccessFileCommit.h"

#include "core/UError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
// How long a writer waits for another to finish its statement.
constexpr int kLockWaitMs = 30000;

/// Closes a file descriptor.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    ~TDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

/// Removes the hidden copy unless it became the file.
class TRemoveCopy {
public:
    explicit TRemoveCopy(QString fileName) : m_fileName(std::move(fileName)) {}
    ~TRemoveCopy() {
        if (!m_kept) {
            QFile::remove(m_fileName);
        }
    }
    TRemoveCopy(const TRemoveCopy&) = delete;
    TRemoveCopy& operator=(const TRemoveCopy&) = delete;
    void Keep() { m_kept = true; }

private:
    QString m_fileName;
    bool m_kept = false;
};

/// The writers' own lock file: hidden, beside the file.
QString HiddenLockName(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

} // namespace

TAccessWriteLock::TAccessWriteLock(const QString& fileName) : m_lock(HiddenLockName(fileName)) {
    const QFileInfo info(fileName);
    const bool ace = info.suffix().compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
    const QString accessLock = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                               (ace ? QStringLiteral(".laccdb") : QStringLiteral(".ldb"));
    if (QFileInfo::exists(accessLock)) {
        throw TDbError(QStringLiteral("the file is open in Access (its lock file \"") +
                       QFileInfo(accessLock).fileName() +
                       QStringLiteral("\" is beside it); close it there first"));
    }
    // The copy would replace a read-only file as well: its mode is the
    // user's word that it stays as it is.
    if (!info.isWritable()) {
        throw TDbError(QStringLiteral("the file is read-only"));
    }
    if (!m_lock.tryLock(kLockWaitMs)) {
        throw TDbError(QStringLiteral("another writer is changing the file"));
    }
    // Copies left by writers that were stopped before their rename: with
    // the lock held no other writer has one under way.
    const QDir folder = info.absoluteDir();
    for (const QString& copy :
         folder.entryList({QStringLiteral(".") + info.fileName() + QStringLiteral(".*.tmp")},
                          QDir::Files | QDir::Hidden)) {
        QFile::remove(folder.filePath(copy));
    }
}

/// Writes the pages to a hidden copy beside the file, reads every page back
/// and compares it, checks the copy, flushes the copy to the disk and renames it over the
/// file, then flushes the folder so the rename lasts.
void CommitAccessPages(const QString& fileName, TAccessPageFile& pages,
                       const std::function<void(const QString&)>& check) {
    const QFileInfo info(fileName);
    const QString copyName =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
        QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
    TRemoveCopy removeCopy(copyName);
    {
        QFile copy(copyName);
        if (!copy.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            throw TIoError(QStringLiteral("cannot write in the folder \"") + info.absolutePath() +
                           QStringLiteral("\": ") + copy.errorString());
        }
        copy.setPermissions(QFile::permissions(fileName));
        for (std::uint32_t page = 0; page < pages.PageCount(); ++page) {
            if (copy.write(pages.Page(page)) != kPageSize) {
                throw TIoError(QStringLiteral("cannot write the file's copy: ") +
                               copy.errorString());
            }
        }
        if (!copy.flush() || ::fsync(copy.handle()) != 0) {
            throw TIoError(QStringLiteral("cannot flush the file's copy to the disk"));
        }
        copy.seek(0);
        for (std::uint32_t page = 0; page < pages.PageCount(); ++page) {
            if (copy.read(kPageSize) != pages.Page(page)) {
                throw TIoError(
                    QStringLiteral("page %1 of the file's copy does not read back as written")
                        .arg(page));
            }
        }
    }
    check(copyName);
    if (::rename(QFile::encodeName(copyName).constData(),
                 QFile::encodeName(fileName).constData()) != 0) {
        throw TIoError(QStringLiteral("cannot put the written copy in place of the file"));
    }
    removeCopy.Keep();
    const TDescriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY));
    if (folder.Get() < 0 || ::fsync(folder.Get()) != 0) {
        throw TIoError(QStringLiteral("cannot flush the folder of the file to the disk"));
    }
}

} // namespace tarnwick
