// A temporary file whose regions are mapped shared into memory.
#include "platform/xml/SpillFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace xml {

SpillFile::SpillFile(QString folder) : m_folder(std::move(folder)) {}

SpillFile::~SpillFile()
{
    for (const auto &[start, bytes] : m_regions)
        munmap(const_cast<void *>(start), bytes);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SpillFile::open()
{
    if (m_fd >= 0)
        return true;
    if (m_failed)
        return false;
    m_failed = true;
    const QString folder = m_folder.isEmpty() ? QDir::tempPath() : m_folder;
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/kavogen-tree-XXXXXX"));
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Unlinked at once: the file lives as long as the descriptor and its mappings.
    if (::unlink(pattern.constData()) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_failed = false;
    return true;
}

void *SpillFile::allocate(std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    if (bytes == 0 || bytes % page != 0 || !open())
        return nullptr;
    // The room is taken in the file now: a page first written through a mapping of a file
    // that has no room for it would end the process rather than fail here.
    int reserved;
    do
        reserved = posix_fallocate(m_fd, off_t(m_size), off_t(bytes));
    while (reserved == EINTR);
    void *start = reserved == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, off_t(m_size))
                                : MAP_FAILED;
    if (start == MAP_FAILED) {
        // No more regions: what is mapped stays, later data goes to the heap.
        ::close(m_fd);
        m_fd = -1;
        m_failed = true;
        return nullptr;
    }
    m_size += bytes;
    m_regions.emplace(start, bytes);
    return start;
}

bool SpillFile::usable() const
{
    const std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

void SpillFile::releaseResidentPages() const
{
    const std::lock_guard lock(m_mutex);
    // On a shared file mapping the pages' contents go to the file, not away.
    for (const auto &[start, bytes] : m_regions)
        madvise(const_cast<void *>(start), bytes, MADV_DONTNEED);
}

void SpillFile::releaseResidentPages(const void *region) const
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_regions.find(region); found != m_regions.end())
        madvise(const_cast<void *>(found->first), found->second, MADV_DONTNEED);
}

} // namespace xml
