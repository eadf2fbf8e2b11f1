// What a generation run did, and the words its end shows: the files it wrote, each object or
// file it did not write with the reason, and what it could not check.
#pragma once

#include <QString>
#include <QStringList>

struct RunReport
{
    int filesWritten = 0;
    QStringList refusals;
    QStringList notes;

    // Lists what was not generated: a file or object by its name, and the reason.
    void addNotGenerated(const QString &name, const QString &reason);

    // "12 files written." (or that none was), then what was not generated and why, then what
    // was not checked, each in a paragraph of its own.
    QString summary() const;
    // The status of a run that wrote files but left some out: how many of each.
    QString partialStatus() const;
};
