// Objects whose staged rows the repository cannot hold as read: the repository compares names
// without regard to case, so a table with the columns "A" and "a" (or indexes, keys or parameters
// so named) would break its unique keys and stop the whole run at the merge. Such an object is
// left out of the run and named in the schema errors instead; every other object goes in.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Takes every such object of the project out of the staging tables and returns one entry per
// object: its connection, its name and why it was left out.
QList<QStringList> leaveOutObjectsWithClashingMembers(const QString &projectName);
