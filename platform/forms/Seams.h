// The other seams of the user interface: file and folder pickers, modal dialogs, started
// programs and the clock. The program installs the Qt implementations (the defaults);
// tests install recorders with scripted answers so that nothing blocks.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

class FilePicker
{
public:
    virtual ~FilePicker() = default;
    // Each returns an empty text when the user cancels.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &caption, const QString &dir) = 0;
};

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Starts program with arguments, without a shell; false when it cannot be started.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
    // Opens a file, a folder or a link ("mailto:", "https:") with the desktop's default handler;
    // false when that fails.
    virtual bool open(const QString &path) = 0;
    // The same for a caller that tells the user when nothing was shown: false when the desktop
    // refuses at once; failedLater runs when it reports only afterwards that no program took
    // the file (a desktop without a program for its type).
    virtual bool openReporting(const QString &path, std::function<void()> failedLater)
    {
        (void)failedLater;
        return open(path);
    }
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
};

// Runs a modal dialog and returns its result code (QDialog::exec in the program).
using ModalRunner = std::function<int(QDialog &)>;

namespace seams {
FilePicker &filePicker();
ProgramStarter &programStarter();
Clock &clock();
int runModal(QDialog &dialog);

// Install replacements; nullptr restores the default. Each returns the previous one.
std::shared_ptr<FilePicker> setFilePicker(std::shared_ptr<FilePicker> picker);
std::shared_ptr<ProgramStarter> setProgramStarter(std::shared_ptr<ProgramStarter> starter);
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);
ModalRunner setModalRunner(ModalRunner runner);
} // namespace seams
