// Test entry point: a QApplication (offscreen in the test command) and a private settings
// store, so that no test touches the user's settings.
#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's runtime folder (where the program keeps its lock against a second copy) is a
    // private one too: without it Qt makes one in the temporary folder and leaves it there.
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    QApplication app(argc, argv);
    // Dates and numbers a test expects are written as the C locale writes them, whatever the
    // machine's language.
    QLocale::setDefault(QLocale::c());
    QApplication::setOrganizationName(QStringLiteral("VorozezAzod"));
    QApplication::setApplicationName(QStringLiteral("Kavogen"));
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
