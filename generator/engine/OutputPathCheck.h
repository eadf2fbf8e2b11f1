// Finds, before a generation run writes anything, the output files it could not write as
// planned: two objects (or templates) landing on one file, names the file system refuses, and
// two columns of one object that generated code would name alike.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct PlannedOutput
{
    QString object;       // the object shown to the user ("Main.Orders", or the run's global files)
    QString templateName; // the template that writes the file
    QString path;         // relative to the deployment folder
};

inline const QString SameOutputObjectsMessage =
    QStringLiteral("The following objects would write the same output file :");
inline const QString DeselectObjectMessage = QStringLiteral("Please deselect one of the objects.");
inline const QString OutputNameTooLongMessage =
    QStringLiteral("The output file name is too long for the file system :");

// A run's planned files: calls visit with each in order until it returns false. It may be
// called more than once, and gives the same files each time.
using PlannedOutputs = std::function<void(const std::function<bool(const PlannedOutput &)> &visit)>;

// The message for the first problem of the plan, or empty text when every file can be written.
// The longest name a folder entry can have and the longest path are those of the file systems
// Linux uses (255 bytes per name, 4096 per path). What it keeps of the plan meanwhile is a number
// for each file, whatever the length of the names.
QString outputPathProblem(const PlannedOutputs &plan, const QString &deploymentFolder);

inline const QString SameIdentifierColumnsMessage =
    QStringLiteral("The following columns would have the same name in the generated code :");
inline const QString RenameColumnMessage =
    QStringLiteral("Please rename one of the columns or deselect the object.");

// Why the object cannot be generated when two of its columns would have the same name in the
// generated code even after their code names (DistinctCodeNames) were made distinct, as
// "Name" and "NAME" (compared without regard to case, as the generated languages do), or
// empty text. The run leaves only that object out.
QString columnNameClash(const QString &connection, const QString &tableName, const QStringList &columns);
