#include "db/access/UAccessFileCommit.h"

#include "util/UError.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;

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

} // namespace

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
