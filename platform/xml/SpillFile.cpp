// A temporary file whose regions are mapped shared into memory.
#include "platform/xml/SpillFile.h"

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
}

bool SpillFile::open()
{
    if (m_file.isOpen())
        return true;
    if (m_failed)
        return false;
    // The file lives as long as its descriptor and its mappings.
    m_failed = !m_file.open(m_folder);
    return !m_failed;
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
        reserved = posix_fallocate(m_file.descriptor(), off_t(m_size), off_t(bytes));
    while (reserved == EINTR);
    void *start = reserved == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_file.descriptor(), off_t(m_size))
                                : MAP_FAILED;
    if (start == MAP_FAILED) {
        // No more regions: what is mapped stays, later data goes to the heap.
        m_file.close();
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
    return m_file.isOpen();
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
