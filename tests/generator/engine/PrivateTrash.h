// Points the desktop trash at a temporary folder for the lifetime of the object, so tests can
// see what was recycled without touching the user's trash.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class PrivateTrash
{
public:
    PrivateTrash() : m_previous(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_home.path().toUtf8()); }
    ~PrivateTrash() { qputenv("XDG_DATA_HOME", m_previous); }
    PrivateTrash(const PrivateTrash &) = delete;
    PrivateTrash &operator=(const PrivateTrash &) = delete;

    // Full paths of the files in the trash.
    QStringList trashedFiles() const
    {
        QStringList out;
        QDirIterator it(m_home.path() + QStringLiteral("/Trash/files"), QDir::Files);
        while (it.hasNext())
            out << QFile(it.next()).fileName();
        return out;
    }

private:
    QTemporaryDir m_home;
    QByteArray m_previous;
};
