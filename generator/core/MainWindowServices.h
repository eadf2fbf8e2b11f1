// What the rest of the program may ask of the main window: showing it, opening a project and
// redisplaying its tables page. Logic and dialogs reach the one main window of the run through
// this interface, so they never depend on the window class itself.
#pragma once

#include <QString>

class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;

    // Shows the window modelessly, without an owner; the program then lives in its events.
    virtual void Show() = 0;
    // The write-only CurrentProject property: opens the named project in the window.
    // Shows its own error box on failure and never raises.
    virtual void setCurrentProject(const QString &projectName) = 0;
    // Rebuilds the tables page for the connection it shows. Never raises.
    virtual void PageDisplay_Tables() = 0;
};

// The main window of this run, or nullptr before start-up has created it (and in logic tests).
MainWindowServices *mainWindow();
// Registers (or, with nullptr, forgets) the main window; it does not take ownership.
void setMainWindow(MainWindowServices *window);
