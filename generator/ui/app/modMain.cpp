// Start-up: the single running copy, the settings, the repository file and the main window.
#include "generator/ui/app/modMain.h"

#include "generator/core/MainWindowServices.h"
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryWritable.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/MessageBoxQuestions.h"
#include "generator/ui/app/frmWait.h"
#include "generator/ui/app/modMainCleanExit.h"
#include "generator/ui/app/modMainProgramEnd.h"
#include "generator/ui/app/modMainStartFiles.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqliteSession.h"
#include "platform/com/ComError.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "platform/forms/FileLock.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/Settings.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

QString gHelpFile;

namespace {

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// A folder setting: an empty or missing value becomes program folder + leaf, written back.
QString folderSetting(const QString &key, const QString &leaf)
{
    QString folder = GetSetting(key);
    if (folder.isEmpty()) {
        folder = ProgramFolder() + QLatin1Char('/') + leaf;
        SaveSetting(key, folder);
    }
    return folder;
}

// A switch setting ("1" or "0"): an empty or missing value reads as the default, not written back.
QString switchSetting(const QString &key, const QString &defaultValue)
{
    const QString value = GetSetting(key);
    return value.isEmpty() ? defaultValue : value;
}

FileLock &repositoryLock()
{
    static FileLock lock;
    return lock;
}

// Why the file is no repository (empty when it is one). The full check reads every page and index
// of the file: it is shown in the wait window, whose message loop runs on through the check, and
// never stopped by a time limit however long it takes.
QString checkedRepository(const QString &path, RepositorySchema::IntegrityCheck check)
{
    if (check == RepositorySchema::IntegrityCheck::Quick)
        return RepositorySchema::whyNotRepository(path, check);
    WaitCursor busy;
    frmWait wait;
    wait.lblStatus->setText(CheckingRepositoryStatus);
    wait.show();
    QCoreApplication::processEvents();
    const ado::SqliteSession::ScopedProgressHook yielding([] { DoEvents(); });
    return RepositorySchema::whyNotRepository(path, check);
}

} // namespace

QString cannotAccessRepositoryMessage(const QString &path, const QString &reason)
{
    return CannotAccessRepositoryMessage + vbCrLf + vbCrLf + QStringLiteral("The file '")
           + QDir::toNativeSeparators(path) + QStringLiteral("' could not be opened as the repository:") + vbCrLf
           + reason;
}

QString repositoryNotWritableAtStartMessage(const QString &path)
{
    return repositoryNotWritableText(path) + vbCrLf + vbCrLf
           + QStringLiteral("Kavogen keeps every change in this file, so it cannot start on it. Make the file and "
                            "its folder writable for you, then start Kavogen again.");
}

bool takeRepositoryLock(const QString &repositoryPath)
{
    // No lock can be taken on a file system that offers none: that must not keep the user out.
    return repositoryLock().lock(repositoryPath) != FileLock::Result::HeldElsewhere;
}

QString alreadyRunningMessage(const QString &repositoryPath)
{
    QString file = QFileInfo(repositoryPath).canonicalFilePath();
    if (file.isEmpty())
        file = repositoryPath;
    QString out = AlreadyRunningMessage + vbCrLf + vbCrLf + QStringLiteral("The repository file '")
                  + QDir::toNativeSeparators(file) + QStringLiteral("' is locked by the other copy");
    if (QFileInfo(repositoryPath).absoluteFilePath() != file)
        out += QStringLiteral(" (reached through '") + QDir::toNativeSeparators(repositoryPath) + QStringLiteral("')");
    return out + QLatin1Char('.');
}

void releaseRepositoryLock()
{
    repositoryLock().unlock();
}

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

std::unique_ptr<MainWindowServices> Main(const MainWindowFactory &createMainWindow)
{
    std::unique_ptr<MainWindowServices> shown;
    // What the work below the windows tells or asks the user is shown in message boxes.
    showUserQuestionsInMessageBoxes();
    try {
        guardHandler(QStringLiteral("Main"), QStringLiteral("Main"), [&] {
            gHelpFile = InstallHelpBook();
            LoadSettings();
            WriteMissingTemplateFiles(gTemplateDir);
            // A second copy on the same repository, the user's own or another's, is refused;
            // copies on other repositories run side by side.
            if (!takeRepositoryLock(gInternalDBPath)) {
                MsgBox(alreadyRunningMessage(gInternalDBPath), vb::Information);
                return;
            }
            gInternalConnectionString = BuildInternalConnectionString(gInternalDBPath);
            // A file as this user's last clean exit left it needs only the quick check.
            const auto check = RepositoryLeftCleanly(gInternalDBPath) ? RepositorySchema::IntegrityCheck::Quick
                                                                      : RepositorySchema::IntegrityCheck::Full;
            const QString reason = checkedRepository(gInternalDBPath, check);
            if (!reason.isEmpty()) {
                releaseRepositoryLock();
                MsgBox(cannotAccessRepositoryMessage(gInternalDBPath, reason), vb::Exclamation);
                return;
            }
            // Every command writes to the repository, the first choice of a project included:
            // a file that cannot take a change is refused before the window opens.
            if (!repositoryNotWritable(gInternalDBPath).isEmpty()) {
                releaseRepositoryLock();
                MsgBox(repositoryNotWritableAtStartMessage(gInternalDBPath), vb::Exclamation);
                return;
            }
            ForgetRepositoryLeftCleanly();
            // A file of an earlier version gets the columns added since: its rows then read as
            // they did (a connection without its server's name reads its string as before). The
            // program reads those columns, so a file that cannot take them is not opened.
            try {
                RepositorySchema::addMissingColumns(gInternalConnectionString);
            } catch (const ComError &error) {
                releaseRepositoryLock();
                MsgBox(cannotAccessRepositoryMessage(gInternalDBPath, error.description()), vb::Exclamation);
                return;
            }
            try {
                RepositorySchema::addMissingIndexes(gInternalConnectionString);
            } catch (const ComError &) {
                // The indexes only speed up reading; a repository that cannot take them
                // still works, and its first write reports why it cannot be changed.
            }
            gUIDataLayer = std::make_unique<UIDataLayer>();
            gUIDataLayer->setConnectionString(gInternalConnectionString);
            gUIDataLayer->setProgramFolder(ProgramFolder());
            std::unique_ptr<MainWindowServices> window = createMainWindow();
            window->Show();
            shown = std::move(window);
        });
    } catch (const ProgramEnded &) {
        shown.reset();
    }
    if (!shown)
        releaseRepositoryLock();
    return shown;
}

int runProgram(int argc, char *argv[], const MainWindowFactory &createMainWindow)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VorozezAzod"));
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationVersion(ProgramVersion);
    setYieldHook([] { QCoreApplication::processEvents(); });
    setProgramQuitter([] { QCoreApplication::exit(0); });

    std::unique_ptr<MainWindowServices> window = Main(createMainWindow);
    if (!window)
        return 0;
    const int code = QApplication::exec();
    window.reset();
    CloseRepositoryAtExit();
    return code;
}

void CloseRepositoryAtExit()
{
    gUIDataLayer.reset();
    RepositorySession::closeAll();
    if (!gInternalDBPath.isEmpty())
        RecordRepositoryLeftCleanly(gInternalDBPath);
    releaseRepositoryLock();
}

void LoadSettings()
{
    QString path = GetSetting(InternalDBPathKey);
    if (path.isEmpty()) {
        path = ProgramFolder() + QLatin1Char('/') + RepositoryFileName;
        SaveSetting(InternalDBPathKey, path);
    }
    // A folder or anything but a regular file at the stored path counts as missing.
    if (!QFileInfo(path).isFile())
        path = LocateInternalDatabase();
    gInternalDBPath = path;
    gTemplateDir = folderSetting(TemplateDirKey, QStringLiteral("Templates"));
    gScriptDir = folderSetting(ScriptDirKey, QStringLiteral("Scripts"));
    gExtractStoredProcs = switchSetting(ExtractStoredProcsKey, QStringLiteral("1"));
    gStoredProcNoUpdate = switchSetting(StoredProcNoUpdateKey, QStringLiteral("1"));
    gStoredProcNoAsk = switchSetting(StoredProcNoAskKey, QStringLiteral("0"));
    gGenRecycle = switchSetting(GenRecycleKey, QStringLiteral("0"));
    gGenOverwriteAsk = switchSetting(GenOverwriteAskKey, QStringLiteral("1"));
}

QString LocateInternalDatabase()
{
    MsgBox(RepositoryNotFoundMessage, vb::Information | vb::OKOnly);
    QString file;
    for (;;) {
        try {
            file = seams::filePicker().openFile(nullptr, SelectRepositoryCaption, QString(), QString());
        } catch (const std::exception &) {
            file.clear(); // a failing dialog leaves the choice not valid
        }
        const bool chosen = !file.trimmed().isEmpty();
        if (chosen && CanOpenDatabase(BuildInternalConnectionString(file)))
            break;
        // A cancelled picker chose no file: it is not called an invalid one.
        if (MsgBox(chosen ? ChooseAnotherRepositoryQuestion : ChooseRepositoryAgainQuestion,
                   vb::YesNo | vb::Information)
            == vb::No)
            EndProgram();
    }
    SaveSetting(InternalDBPathKey, file);
    return file;
}

QString BuildInternalConnectionString(const QString &path)
{
    return RepositorySchema::connectionString(path);
}

bool CanOpenDatabase(const QString &connectionString)
{
    try {
        const QString path = ado::ConnectionString(connectionString).value(QStringLiteral("Data Source"));
        return !path.isEmpty() && RepositorySchema::isRepository(path);
    } catch (...) {
        return false;
    }
}
