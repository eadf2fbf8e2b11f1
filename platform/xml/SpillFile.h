// Memory for large, long-lived data kept in a temporary file mapped shared, not in the heap: the
// data's pages may be dropped from memory at any time (the file keeps them) and come back when
// next read, so what a process holds resident stays small however large the data grows. The file
// has no name in its folder: nothing is left behind, even after a crash.
#pragma once

#include "platform/xml/UnnamedFile.h"

#include <QString>

#include <cstddef>
#include <map>
#include <mutex>

namespace xml {

class SpillFile
{
public:
    // The file is made in folder when the first region is asked for (the system's temporary
    // folder when folder is empty).
    explicit SpillFile(QString folder = QString());
    ~SpillFile();
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;

    // A region of bytes (a multiple of the page size), zero-filled, valid until the file goes;
    // null when no file can be made or it has no room, and then for every later call too.
    void *allocate(std::size_t bytes);
    // Drops the resident pages of every region, or of the one region starting at region (nothing
    // for a pointer that starts none). Their contents stay in the file.
    void releaseResidentPages() const;
    void releaseResidentPages(const void *region) const;
    // Whether a file was made and still takes regions.
    bool usable() const;

private:
    bool open();

    QString m_folder;
    mutable std::mutex m_mutex;
    UnnamedFile m_file;
    bool m_failed = false;
    std::size_t m_size = 0; // of the file
    std::map<const void *, std::size_t> m_regions;
};

} // namespace xml
