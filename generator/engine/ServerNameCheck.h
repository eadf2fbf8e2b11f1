// Asks, before a generation run writes anything, the server of each connection of the project
// what database it is, so that the generated SQL and the site's settings are made for the
// database the connection reaches now rather than the one it reached when it was extracted.
#pragma once

#include <QMap>
#include <QString>

#include <functional>

inline const QString ServerNotReachedMessage =
    QStringLiteral("Each connection below could not be opened to ask which database it reaches, and no extraction "
                   "has recorded it:");
inline const QString ServerNotReachedAdvice =
    QStringLiteral("Please correct its connection string, or extract it again, before generating.");

// What the question shows while it waits, and where it reads the user's Cancel.
struct ServerNameWatch
{
    std::function<void(const QString &status)> showStatus;
    std::function<bool()> cancelled;
};

// Opens each connection of the project, all at once and each string once, and records what its
// server calls itself; a connection that cannot be opened, or does not answer within the
// question's bound, keeps the name its last extraction recorded. Gives the message naming every
// connection the run writes SQL for (a selected object's, or a drop-down's look-up connection)
// that can neither be asked nor has a recorded name, or empty text (also when cancelled).
// unanswered, when given, receives each connection string whose server gave no answer, with the
// reason.
QString serverNameProblem(const QString &projectName, const ServerNameWatch &watch = {},
                          QMap<QString, QString> *unanswered = nullptr);
