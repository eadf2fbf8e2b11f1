/*
 * Turns a registered driver name into the path of its library, and keeps a data-source file for
 * the running process. The lookup scans the driver list for the matching section and hands a value
 * that is not an absolute path to the dynamic loader. The data-source half is separate: its list
 * grows over the calls, and each call writes the whole file anew from it.
 */
#include "tests/support/OdbcDataSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <dlfcn.h>
#include <link.h>

namespace {

// The driver list unixODBC reads for the test command: the one in ODBCSYSINI, else the system's.
QString driverListPath()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI");
    return folder.isEmpty() ? QStringLiteral("/etc/odbcinst.ini") : QDir(folder).filePath(QStringLiteral("odbcinst.ini"));
}

// The file the dynamic loader opens for a library name; the driver manager also looks for a bare
// name in the folder "odbc" beside its own library, where Debian installs the drivers.
QString loadedLibraryPath(const QString &name)
{
    void *handle = dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_LOCAL);
    Dl_info manager{};
    // The address of a driver manager function already loaded in this process tells which library
    // file holds it, and so which folder to try.
    if (!handle && dladdr(dlsym(RTLD_DEFAULT, "SQLAllocHandle"), &manager) && manager.dli_fname) {
        const QString beside = QFileInfo(QFile::decodeName(manager.dli_fname)).absoluteDir().filePath(QStringLiteral("odbc/") + name);
        handle = dlopen(QFile::encodeName(beside).constData(), RTLD_LAZY | RTLD_LOCAL);
    }
    if (!handle)
        return QString();
    // The link map belongs to the loader, so its name is copied into path before dlclose.
    link_map *map = nullptr;
    QString path;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        path = QFile::decodeName(map->l_name);
    dlclose(handle);
    return path;
}

} // namespace

QString odbcDriverFile(const QString &driverName)
{
    QString wanted = driverName.trimmed();
    if (wanted.startsWith(QLatin1Char('{')) && wanted.endsWith(QLatin1Char('}')))
        wanted = wanted.mid(1, wanted.size() - 2);
    QFile list(driverListPath());
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&list);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // For "[Maria]" the bracket is at 6, so mid(1, 5) gives "Maria".
            inSection = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).compare(wanted, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("Driver"), Qt::CaseInsensitive) != 0)
            continue;
        // Only the first "=" separates, so a path that contains one stays whole.
        const QString file = line.section(QLatin1Char('='), 1).trimmed();
        return QFileInfo(file).isAbsolute() ? file : loadedLibraryPath(file);
    }
    return QString();
}

void addOwnDataSource(const OwnDataSource &source)
{
    // Static, so that the folder outlives the call and earlier sources are written again.
    static QTemporaryDir folder;
    static QList<OwnDataSource> sources;
    // A replaced source moves to the end: A, B, then A again leaves B, A.
    sources.removeIf([&](const OwnDataSource &s) { return s.name == source.name; });
    sources << source;
    const QString path = folder.filePath(QStringLiteral("odbc.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        for (const OwnDataSource &s : sources) {
            out << '[' << s.name << "]\n";
            for (const auto &keyword : s.keywords)
                out << keyword.first << '=' << keyword.second << '\n';
            out << '\n';
        }
    }
    qputenv("ODBCINI", QFile::encodeName(path));
}
