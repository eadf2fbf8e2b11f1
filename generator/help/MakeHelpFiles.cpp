// Build step: writes the help book and the built-in templates' help pages into the given program
// folder, replacing older copies. Usage: kavo_make_help FOLDER
#include "generator/help/HelpBook.h"
#include "generator/help/TemplateHelpPages.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kavo_make_help FOLDER\n");
        return 2;
    }
    try {
        writeHelpBook(args.at(1));
        writeTemplateHelpPages(args.at(1));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kavo_make_help: %s\n", e.what());
        return 1;
    }
    return 0;
}
