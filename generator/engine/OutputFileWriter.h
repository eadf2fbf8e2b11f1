// Writes generated files so that an old one is never lost: each new text goes to a temporary
// file beside its target, the temporary files of a batch are synced to disk together, and only
// then does each take its target's place (the old file moved to the trash first when asked).
#pragma once

#include <QList>
#include <QString>

#include <memory>

// Writes text followed by CR LF to path (its folder must exist). Failures raise error 75 with
// the path and the reason; the old file then stays as it was.
void writeOutputFile(const QString &path, const QString &text, bool recycleOld);

// Removes the temporary files that a run stopped mid-way (killed, or the machine lost power) left
// in folder: regular files named like the writer's own, a name followed by ".kavo-" and six
// letters or digits. Anything else, links and folders of that form included, stays.
void removeLeftTemporaryFiles(const QString &folder);

// Files written in batches: add() writes a temporary file and starts its way to the disk;
// commit() (or an add() that fills the batch) waits until every temporary file of the batch is
// on the disk and checked, then moves them into place. A failure raises error 75 with the path
// and the reason and leaves every old file of the uncommitted batch as it was; a batch destroyed
// uncommitted removes its temporary files and replaces nothing.
class OutputFileBatch
{
public:
    explicit OutputFileBatch(int maxFiles = 64);
    ~OutputFileBatch();
    OutputFileBatch(const OutputFileBatch &) = delete;
    OutputFileBatch &operator=(const OutputFileBatch &) = delete;

    void add(const QString &path, const QString &text, bool recycleOld);
    void commit();
    // The files moved into place so far.
    int placedCount() const { return m_placed; }

private:
    struct Pending;
    QList<std::shared_ptr<Pending>> m_pending;
    int m_maxFiles;
    int m_placed = 0;
};
