// The registration of the run's one main window.
#include "generator/core/MainWindowServices.h"

namespace {
MainWindowServices *&slot()
{
    static MainWindowServices *window = nullptr;
    return window;
}
} // namespace

MainWindowServices *mainWindow()
{
    return slot();
}

void setMainWindow(MainWindowServices *window)
{
    slot() = window;
}
