#pragma once

#include <QFile>
#include <QString>

#include <atomic>

namespace tarnwick {

/// A read-only mapping of an Access file for libmdb to read from: a page read
/// is then a copy in memory instead of a seek and a read system call. Every
/// page touched stays counted in the process's memory until it is released,
/// so scans report the data pages they load, and every so many pages the
/// mapping's pages are handed back to the system's file cache (a later touch
/// maps the page in again without reading the disk). A file read end to end
/// thus costs a bounded amount of memory, whatever its size.
class TMappedAccessFile {
public:
    /// Maps the file; Data() is null when it cannot be opened or mapped.
    explicit TMappedAccessFile(const QString& fileName);

    const uchar* Data() const { return m_data; }
    qint64 Size() const { return m_size; }

    /// Called by scans after each page they load; safe from any thread.
    void PageLoaded();

    /// Pages loaded between two releases: 8 MB of 4 KB pages.
    static constexpr unsigned kPagesPerRelease = 2048;

private:
    QFile m_file;
    uchar* m_data = nullptr;
    qint64 m_size = 0;
    std::atomic<unsigned> m_pagesLoaded{0};
};

} // namespace tarnwick
