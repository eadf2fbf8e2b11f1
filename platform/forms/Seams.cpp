// Default (Qt) implementations of the seams, and their installation.
#include "platform/forms/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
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
        return QDesktopServices::openUrl(urlOf(path));
    }
    bool openReporting(const QString &path, std::function<void()> failedLater) override
    {
        // The desktop's opener hands the file on and ends; only its exit code tells that no
        // program took it. Without that opener, Qt's own way has to do.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return open(path);
        const QUrl url = urlOf(path);
        // Nothing owns the process: a viewer it runs in the foreground may outlive this program,
        // which must not end it on the way out. It deletes itself once it has ended.
        auto *process = new QProcess;
        QObject::connect(process, &QProcess::finished, process,
                         [process, failedLater](int code, QProcess::ExitStatus status) {
                             if (status == QProcess::NormalExit && code != 0 && failedLater)
                                 failedLater();
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, failedLater](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            if (failedLater)
                failedLater();
            process->deleteLater();
        });
        process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
        return true;
    }

private:
    // A link ("mailto:", "https://") opens as it stands; anything else is a local path.
    static QUrl urlOf(const QString &path)
    {
        const QUrl url(path);
        const bool link = url.scheme().size() > 1 && !url.isLocalFile();
        return link ? url : QUrl::fromLocalFile(path);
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
