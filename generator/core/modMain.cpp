// Start-up of the program: the application object, the seams and the first window.
#include "generator/core/modMain.h"

#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int Main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VorozezAzod"));
    QApplication::setApplicationName(QStringLiteral("Kavogen"));
    setYieldHook([] { QCoreApplication::processEvents(); });

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kavogen"));
    window.setCentralWidget(new QLabel(QStringLiteral("Kavogen"), &window));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
