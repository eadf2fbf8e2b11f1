// The entry point of a libFuzzer program for one fuzz target, chosen when it is built. The
// targets build windows' models (the query designer is a widget), so the program holds an
// application object on the offscreen platform, as the test programs do.
#include "tests/fuzz/FuzzTargets.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application gets only the program's name: libFuzzer's own arguments are not Qt's.
    static int applicationArgc = 1;
    static char *applicationArgv[] = {*argc > 0 ? (*argv)[0] : const_cast<char *>("fuzz"), nullptr};
    static QApplication application(applicationArgc, applicationArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KAVO_FUZZ_TARGET(data, size);
    return 0;
}
