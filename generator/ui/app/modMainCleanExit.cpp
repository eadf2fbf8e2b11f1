// The mark of a clean exit: the file's path, size, modification time and SQLite's change counter,
// so that any write after the exit, by any program, no longer matches it.
#include "generator/ui/app/modMainCleanExit.h"

#include "platform/forms/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Empty when the file cannot be read or a journal beside it says a write was left unfinished.
QString fileMark(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || QFileInfo::exists(path + QStringLiteral("-journal"))
        || QFileInfo::exists(path + QStringLiteral("-wal")))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Bytes 24 to 27 of a SQLite file's header count the transactions that changed it.
    const QByteArray header = file.read(100);
    if (header.size() < 28)
        return QString();
    return QStringList{info.canonicalFilePath(), QString::number(info.size()),
                       QString::number(info.lastModified().toMSecsSinceEpoch()),
                       QString::fromLatin1(header.mid(24, 4).toHex())}
        .join(QLatin1Char('|'));
}

} // namespace

bool RepositoryLeftCleanly(const QString &path)
{
    const QString mark = fileMark(path);
    return !mark.isEmpty() && GetSetting(RepositoryLeftCleanlyKey) == mark;
}

void ForgetRepositoryLeftCleanly()
{
    if (HasSetting(RepositoryLeftCleanlyKey))
        DeleteSetting(RepositoryLeftCleanlyKey);
}

void RecordRepositoryLeftCleanly(const QString &path)
{
    const QString mark = fileMark(path);
    if (!mark.isEmpty())
        SaveSetting(RepositoryLeftCleanlyKey, mark);
}
