// Asks, before a generation run writes anything, the server of each connection of the project
// what database it is, so that the generated SQL and the site's settings are made for the
// database the connection reaches now rather than the one it reached when it was extracted.
#pragma once

#include <QString>

inline const QString ServerNotReachedMessage =
    QStringLiteral("The following connection could not be opened to ask which database it reaches, and no extraction "
                   "has recorded it :");
inline const QString ServerNotReachedAdvice =
    QStringLiteral("Please correct its connection string, or extract it again, before generating.");

// Opens each connection of the project and records what its server calls itself; a connection
// that cannot be opened keeps the name its last extraction recorded. Gives the message for the
// first connection the run writes SQL for (a selected object's, or a drop-down's look-up
// connection) that can neither be opened nor has a recorded name, or empty text.
QString serverNameProblem(const QString &projectName);
