// Writes generated files so that an old one is never lost: each new text goes to a temporary
// file in a sub-folder of the run's own beside its target, the temporary files of a batch are
// synced to disk together, and only then does each take its target's place (the old file moved
// to the trash first when asked).
#pragma once

#include "generator/core/TextSink.h"
#include "generator/engine/OutputRoot.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace outputfile {
class Folder;
}

// Writes text followed by CR LF to path (its folder must exist). Failures raise error 75 with
// the path and the reason; the old file then stays as it was. A read-only file is kept as it is:
// its mode says it is not to be changed, whoever runs the program.
void writeOutputFile(const QString &path, const QString &text, bool recycleOld);
// The same for a text that produce writes to the sink it is given piece by piece, and then
// finishes. Should produce raise an error, no file is written and the error comes through.
void writeOutputFile(const QString &path, bool recycleOld, const std::function<void(TextSink &)> &produce);

// A file of a batch that was not written, and the system's reason.
struct OutputFileFailure
{
    QString path;
    QString reason;
};

// Removes what a run stopped mid-way (killed, or the machine lost power) left in folder: the
// sub-folders a writer makes its temporary files in (".kavogen-run-" and six letters or digits,
// this user's, that no writer holds: a running one keeps its own locked) with the temporary files
// in them. Nothing else in folder is touched, whatever its name; a sub-folder that holds anything
// but a writer's temporary files keeps that and stays.
void removeLeftTemporaryFiles(const QString &folder);

// Files written in batches: add() writes a temporary file and starts its way to the disk;
// commit() (or an add() that fills the batch) waits until every temporary file of the batch is
// on the disk and checked, then moves them into place. A file that fails at any step is left out
// (its old file stays as it was) and noted with the reason, and the other files go on; a batch
// destroyed uncommitted removes its temporary files and replaces nothing. A batch given the run's
// deployment folder makes its files and folders through it: once that folder is moved away or
// removed, no file is placed below it (each is noted with that reason) and none of the batch's
// temporary files stays behind, in the moved folder either.
class OutputFileStream;

class OutputFileBatch
{
public:
    explicit OutputFileBatch(int maxFiles = 64, std::shared_ptr<OutputRoot> root = nullptr);
    ~OutputFileBatch();
    OutputFileBatch(const OutputFileBatch &) = delete;
    OutputFileBatch &operator=(const OutputFileBatch &) = delete;

    void add(const QString &path, const QString &text, bool recycleOld);
    // The same for a text written piece by piece to the stream returned, whose finish() adds the
    // file to the batch; a stream destroyed unfinished writes nothing and notes nothing.
    std::unique_ptr<OutputFileStream> open(const QString &path, bool recycleOld);
    void commit();
    // Makes the folder of a file of the batch (see OutputRoot::makeFolder); raises error 75.
    void makeFolder(const QString &folder);
    // Notes a file of the batch's run that was not written, for a reason found before writing.
    void noteFailure(const QString &path, const QString &reason);
    // The files moved into place so far.
    int placedCount() const { return m_placed; }
    // The files that were not written since the last call, in the order they failed.
    QList<OutputFileFailure> takeFailures();

private:
    friend class OutputFileStream;
    struct Pending;
    // Adds a file written whole.
    void written(std::shared_ptr<Pending> pending);
    // The open folder of that path, shared by the batch's files in it; none, with the reason.
    std::shared_ptr<outputfile::Folder> folderOf(const QString &folder, QString *reason);

    QList<std::shared_ptr<Pending>> m_pending;
    QList<OutputFileFailure> m_failures;
    int m_maxFiles;
    std::shared_ptr<OutputRoot> m_root;
    std::map<QString, std::shared_ptr<outputfile::Folder>> m_folders;
    int m_placed = 0;
};

// A file of a batch as its text comes: each piece goes to the temporary file at once as UTF-8.
class OutputFileStream final : public TextSink
{
public:
    ~OutputFileStream() override;
    OutputFileStream(const OutputFileStream &) = delete;
    OutputFileStream &operator=(const OutputFileStream &) = delete;

    void write(QStringView piece) override;
    // Adds the final CR LF and hands the file to its batch.
    void finish() override;

private:
    friend class OutputFileBatch;
    OutputFileStream(OutputFileBatch &batch, std::shared_ptr<OutputFileBatch::Pending> pending, const QString &path,
                     const QString &failure);
    void writeBytes(QStringView text, bool last = false);

    OutputFileBatch &m_batch;
    std::shared_ptr<OutputFileBatch::Pending> m_pending;
    QString m_path;
    QString m_failure; // why the file is not written; what comes then is dropped
    QByteArray m_bytes; // not yet written
    QChar m_highSurrogate; // the first half of a character cut by the end of a piece
    bool m_finished = false;
};
