// The private temporary file of the saved-query text.
#include "generator/ui/query/SavedQueryFile.h"

#include "platform/com/ComError.h"
#include "platform/forms/WholeFile.h"

#include <QDir>
#include <QFile>

namespace {
constexpr QFileDevice::Permissions savedQueryFileOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void savedQueryFileAccessError(const QString &path, const QString &reason)
{
    throw ComError(75, QStringLiteral("Kavogen"),
                   QStringLiteral("The folder '") + QDir::toNativeSeparators(path)
                       + QStringLiteral("' for the query's text could not be made: ") + reason);
}
} // namespace

SavedQueryFile::SavedQueryFile()
    : m_folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kavogen-query-XXXXXX")))
{
    // QTemporaryDir makes the folder with the owner's rights alone.
    if (!m_folder.isValid())
        savedQueryFileAccessError(QDir::tempPath(), m_folder.errorString());
    m_path = m_folder.filePath(FileName);
}

SavedQueryFile::~SavedQueryFile()
{
    remove();
}

void SavedQueryFile::write(const QString &text) const
{
    remove();
    // Every byte checked: a full disk is told as such, never handed on as a shorter query.
    writeWholeFile(m_path, (text + QStringLiteral("\r\n")).toUtf8(), QStringLiteral("Kavogen"),
                   savedQueryFileOwnerOnly);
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
