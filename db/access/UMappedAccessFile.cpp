#include "db/access/UMappedAccessFile.h"

#include <sys/mman.h>

namespace tarnwick {

TMappedAccessFile::TMappedAccessFile(const QString& fileName) : m_file(fileName) {
    if (m_file.open(QIODevice::ReadOnly)) {
        m_size = m_file.size();
        m_data = m_size > 0 ? m_file.map(0, m_size) : nullptr;
    }
}

void TMappedAccessFile::PageLoaded() {
    if (m_data != nullptr && ++m_pagesLoaded % kPagesPerRelease == 0) {
        // The mapping is shared and read-only: dropping its pages loses
        // nothing, readers on other threads map them in again as they read.
        madvise(m_data, std::size_t(m_size), MADV_DONTNEED);
    }
}

} // namespace tarnwick
