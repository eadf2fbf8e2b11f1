// What the rest of the program may ask of the main window: showing it, opening a project,
// redisplaying its tables page, and the few captions and images other windows read or set.
// Logic and dialogs reach the one main window of the run through this interface, so they
// never depend on the window class itself.
#pragma once

#include <QIcon>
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
    // The current project's name; empty when none is current.
    virtual QString currentProjectName() const { return QString(); }
    // Captions of the tables page's connection label and of the last-extraction label.
    virtual void setTableConnectionCaption(const QString &) {}
    virtual void setExtractDateCaption(const QString &) {}
    // The image of the window's image list with this key; a null icon when there is none.
    virtual QIcon listImage(const QString &) const { return QIcon(); }
};

// The main window of this run, or nullptr before start-up has created it (and in logic tests).
MainWindowServices *mainWindow();
// Registers (or, with nullptr, forgets) the main window; it does not take ownership.
void setMainWindow(MainWindowServices *window);
