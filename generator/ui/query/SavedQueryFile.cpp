// The private temporary file of the saved-query text.
#include "generator/ui/query/SavedQueryFile.h"

#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>

namespace {
constexpr QFileDevice::Permissions savedQueryFileOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void savedQueryFileAccessError(const QString &path)
{
    throw ComError(75, QStringLiteral("Kavogen"), QStringLiteral("Path/File access error: ") + path);
}
} // namespace

SavedQueryFile::SavedQueryFile()
    : m_folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kavogen-query-XXXXXX")))
{
    // QTemporaryDir makes the folder with the owner's rights alone.
    if (!m_folder.isValid())
        savedQueryFileAccessError(QDir::tempPath());
    m_path = m_folder.filePath(FileName);
}

SavedQueryFile::~SavedQueryFile()
{
    remove();
}

void SavedQueryFile::write(const QString &text) const
{
    remove();
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, savedQueryFileOwnerOnly))
        savedQueryFileAccessError(m_path);
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        savedQueryFileAccessError(m_path);
}

void SavedQueryFile::makePrivate() const
{
    if (QFile::exists(m_path))
        QFile::setPermissions(m_path, savedQueryFileOwnerOnly);
}

void SavedQueryFile::remove() const
{
    if (!m_path.isEmpty() && QFile::exists(m_path))
        QFile::remove(m_path);
}
