// Start-up of the program and the keeper of its settings: the single running copy, the eight
// settings, the repository file, the repository data-access object and the main window.
#pragma once

#include "platform/com/VbConstants.h"

#include <QString>

#include <functional>
#include <memory>

class MainWindowServices;

inline const QString ProgramTitle = QStringLiteral("Kavogen");
inline const QString ProgramProductLine = QStringLiteral("Kavogen database code generator");
inline const QString ProgramVersion = QStringLiteral("1.0.0");

// Settings keys, in the order they are read.
inline const QString InternalDBPathKey = QStringLiteral("InternalDBPath");
inline const QString TemplateDirKey = QStringLiteral("TemplateDir");
inline const QString ScriptDirKey = QStringLiteral("ScriptDir");
inline const QString ExtractStoredProcsKey = QStringLiteral("ExtractStoredProcs");
inline const QString StoredProcNoUpdateKey = QStringLiteral("StoredProcNoUpdate");
inline const QString StoredProcNoAskKey = QStringLiteral("StoredProcNoAsk");
inline const QString GenRecycleKey = QStringLiteral("GenRecycle");
inline const QString GenOverwriteAskKey = QStringLiteral("GenOverwriteAsk");
// The program that opens a template for editing, read when the command runs; empty: the
// desktop's program for the file.
inline const QString TemplateEditorSetting = QStringLiteral("TemplateEditor");

inline const QString RepositoryFileName = QStringLiteral("KavoTool.dat");

inline const QString AlreadyRunningMessage =
    QStringLiteral("You already have a copy of Kavogen running: please close it before loading a new one");
inline const QString CannotAccessRepositoryMessage =
    QStringLiteral("Kavogen is unable to access its repository file.");
// The message for a repository file that cannot be used: which file, and the database's reason.
QString cannotAccessRepositoryMessage(const QString &path, const QString &reason);
// The message for a start refused because the repository file at path cannot be written: every
// change is kept in it, so the program does not open on it.
QString repositoryNotWritableAtStartMessage(const QString &path);
// The wait window's text while start-up checks every page of a repository file that was not left
// cleanly; on a large file or a busy machine that takes a while.
inline const QString CheckingRepositoryStatus = QStringLiteral("Checking the repository file.......");
inline const QString RepositoryNotFoundMessage = QStringLiteral(
    "Kavogen can't find its repository file (KavoTool.dat). Please browse to your repository file.");
inline const QString SelectRepositoryCaption = QStringLiteral("Select your Kavo Internal Database File:");
inline const QString NotARepositoryMessage =
    QStringLiteral("The file you have selected is not a valid Kavo Internal Database.");
inline const QString ChooseAnotherRepositoryQuestion =
    NotARepositoryMessage + vbCrLf + vbCrLf + QStringLiteral("Do you wish to choose another?");
inline const QString NoRepositoryChosenMessage = QStringLiteral("No file was selected.");
inline const QString ChooseRepositoryAgainQuestion =
    NoRepositoryChosenMessage + vbCrLf + vbCrLf + QStringLiteral("Do you wish to choose another?");

// The program's help file, set at start-up; the help commands open it.
extern QString gHelpFile;

// The folder of the running program. Tests may point it elsewhere (empty text restores it).
QString ProgramFolder();
void setProgramFolder(const QString &folder);

// Takes the lock of the repository file for this copy: the lock is on the file itself, whatever
// path reaches it, so a second copy started through a link to the same file is refused too.
// False when another copy holds it. Where the file cannot be locked at all, the copy runs
// without a lock.
bool takeRepositoryLock(const QString &repositoryPath);
// The message for a start refused because another copy holds the repository at path: the
// system's message, then which file holds the lock (and the path that reached it, when other).
QString alreadyRunningMessage(const QString &repositoryPath);
// Lets go of the repository lock start-up took (the program does so when it ends).
void releaseRepositoryLock();

using MainWindowFactory = std::function<std::unique_ptr<MainWindowServices>()>;

// The start-up sequence: reads the settings, takes the repository lock (refusing a second copy
// on the same repository file), checks the repository, creates gUIDataLayer, then creates and
// shows the main window. Returns the shown window, or nullptr when the program is to end (its
// message has been shown).
std::unique_ptr<MainWindowServices> Main(const MainWindowFactory &createMainWindow);

// The end of a run that did not crash: releases the data-access object and every repository
// connection, marks the file as left cleanly (the next start then needs only the quick check)
// and lets go of the repository lock.
void CloseRepositoryAtExit();

// The program: the application object, Main and the message loop. Returns the exit code.
int runProgram(int argc, char *argv[], const MainWindowFactory &createMainWindow);

// Reads the eight settings into the module state, writing the folder defaults back and asking
// for the repository file when none is found at the stored path.
void LoadSettings();
// Asks the user to browse until a file opens as the repository; stores and returns its path.
// Ends the program (EndProgram) when the user gives up.
QString LocateInternalDatabase();
QString BuildInternalConnectionString(const QString &path);
// True when connectionString opens a repository; nothing is reported on failure.
bool CanOpenDatabase(const QString &connectionString);
