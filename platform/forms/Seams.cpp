// Default (Qt) implementations of the seams, and their installation.
#include "platform/forms/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace {

class QtFilePicker : public FilePicker
{
public:
    QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString folder(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
};

class QtProgramStarter : public ProgramStarter
{
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    bool open(const QString &path) override
    {
        // A link ("mailto:", "https://") opens as it stands; anything else is a local path.
        const QUrl url(path);
        const bool link = url.scheme().size() > 1 && !url.isLocalFile();
        return QDesktopServices::openUrl(link ? url : QUrl::fromLocalFile(path));
    }
};

class SystemClock : public Clock
{
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

template <class Interface, class Default>
std::shared_ptr<Interface> &slot()
{
    static std::shared_ptr<Interface> instance = std::make_shared<Default>();
    return instance;
}

template <class Interface, class Default>
std::shared_ptr<Interface> swap(std::shared_ptr<Interface> replacement)
{
    auto previous = slot<Interface, Default>();
    slot<Interface, Default>() = replacement ? std::move(replacement) : std::make_shared<Default>();
    return previous;
}

ModalRunner &modalRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

namespace seams {

FilePicker &filePicker() { return *slot<FilePicker, QtFilePicker>(); }
ProgramStarter &programStarter() { return *slot<ProgramStarter, QtProgramStarter>(); }
Clock &clock() { return *slot<Clock, SystemClock>(); }

int runModal(QDialog &dialog)
{
    return modalRunner() ? modalRunner()(dialog) : dialog.exec();
}

std::shared_ptr<FilePicker> setFilePicker(std::shared_ptr<FilePicker> picker)
{
    return swap<FilePicker, QtFilePicker>(std::move(picker));
}

std::shared_ptr<ProgramStarter> setProgramStarter(std::shared_ptr<ProgramStarter> starter)
{
    return swap<ProgramStarter, QtProgramStarter>(std::move(starter));
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock)
{
    return swap<Clock, SystemClock>(std::move(clock));
}

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = modalRunner();
    modalRunner() = std::move(runner);
    return previous;
}

} // namespace seams
