// Points the system's temporary folder (TMPDIR) at another folder while alive, and a small file
// system of a given room mounted over a folder of the test's, for runs on a small or full one.
#pragma once

#include "tests/support/FileSystemFaults.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

class TemporaryFolderSwitch
{
public:
    explicit TemporaryFolderSwitch(const QString &folder)
        : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderSwitch()
    {
        if (m_had)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderSwitch(const TemporaryFolderSwitch &) = delete;
    TemporaryFolderSwitch &operator=(const TemporaryFolderSwitch &) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

// The rooms a test's temporary folder is given: "full" is a small file system filled to the last
// byte before the work starts.
struct FolderRoom
{
    const char *size; // as tmpfs takes it
    bool full;
};
inline constexpr FolderRoom kFolderRooms[] = {{"256k", true}, {"4k", false}, {"64k", false}, {"1m", false}, {"2m", false}};

// What a folder holds, hidden entries included, but the filler of a full file system.
inline QStringList entriesBesideFiller(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("filler"));
    return names;
}
