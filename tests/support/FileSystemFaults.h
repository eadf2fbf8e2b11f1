// Faults of the file system a test can make and undo: a file or folder that cannot be written
// (by its mode bits or the immutable flag) and a small file system that can be filled up. Each
// says whether it could be made here; a test skips in words where it could not.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>

// Makes a file or folder unwritable while alive and puts it back when it goes, also when a check
// fails half-way (a folder left immutable outlives the test's temporary folder).
class Unwritable
{
public:
    enum class How { ModeBits, ImmutableFlag };
    Unwritable(const QString &path, How how) : m_path(path), m_how(how)
    {
        if (how == How::ModeBits) {
            m_previous = QFile::permissions(path);
            const bool folder = QFileInfo(path).isDir();
            m_applied = QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                        | (folder ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                                                  : QFile::Permissions()));
        } else {
            m_applied = QProcess::execute("chattr", {"+i", path}) == 0;
        }
    }
    ~Unwritable()
    {
        if (!m_applied)
            return;
        if (m_how == How::ModeBits)
            QFile::setPermissions(m_path, m_previous);
        else
            QProcess::execute("chattr", {"-i", m_path});
    }
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;
    bool applied() const { return m_applied; }

private:
    QString m_path;
    How m_how;
    QFile::Permissions m_previous;
    bool m_applied = false;
};

// A small file system of its own over a folder, unmounted at the end. Mounting
// needs the right to mount; without it the test says so and is skipped.
class SmallFileSystem
{
public:
    // size as tmpfs takes it: "256k", "2m".
    explicit SmallFileSystem(const QString &folder, const QByteArray &size = "256k") : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, ("size=" + size).constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool mounted() const { return m_mounted; }

    // Writes a file until the file system refuses more.
    void fill() const
    {
        QFile filler(QString::fromLocal8Bit(m_folder) + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};
