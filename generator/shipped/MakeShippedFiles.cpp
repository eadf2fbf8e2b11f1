// Build step: makes in the given program folder what an installation ships, leaving whatever is
// already there alone. Usage: kavo_make_shipped FOLDER
#include "generator/core/RepositorySchema.h"
#include "generator/shipped/SampleDatabase.h"
#include "platform/com/ComError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

// Prepares a program folder in order: the folder itself with Templates and Scripts, the
// repository, then the sample database. Failures arrive as exceptions and become exit code 1 with
// a message on stderr; a wrong argument count gives 2 and success 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The list includes the program name, so one folder argument makes two entries.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kavo_make_shipped FOLDER\n");
        return 2;
    }
    const QDir folder(args.at(1));
    try {
        if (!QDir().mkpath(folder.path()) || !folder.mkpath(QStringLiteral("Templates"))
            || !folder.mkpath(QStringLiteral("Scripts")))
            throw ComError(vbErr::Unspecified, QStringLiteral("Kavogen"),
                           QStringLiteral("Cannot make the Templates and Scripts folders in %1").arg(folder.path()));
        const QString repository = folder.filePath(QStringLiteral("KavoTool.dat"));
        // The repository is checked here, while createSampleDatabase makes the same check itself.
        if (!QFileInfo::exists(repository))
            RepositorySchema::createRepository(repository);
        createSampleDatabase(folder.filePath(SampleDatabaseFileName));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kavo_make_shipped: %s\n", e.what());
        return 1;
    }
    return 0;
}
