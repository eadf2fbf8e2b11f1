// Start-up: the single running copy, the settings, the repository file and the main window.
#include "generator/core/modMain.h"

#include "generator/core/MainWindowServices.h"
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modMainCleanExit.h"
#include "generator/core/modMainProgramEnd.h"
#include "generator/core/modMainStartFiles.h"
#include "platform/ado/ConnectionString.h"
#include "platform/com/ComError.h"
#include "generator/core/modMainHandlerGuard.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/Settings.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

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

std::unique_ptr<QLockFile> &repositoryLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Only a lock that another process holds refuses the start; a folder that cannot take a lock
// file (a read-only installation) must not keep the user out.
bool heldElsewhere(QLockFile &lock)
{
    return !lock.tryLock(0) && lock.error() == QLockFile::LockFailedError;
}

} // namespace

QString cannotAccessRepositoryMessage(const QString &path, const QString &reason)
{
    return CannotAccessRepositoryMessage + vbCrLf + vbCrLf + QStringLiteral("The file '")
           + QDir::toNativeSeparators(path) + QStringLiteral("' could not be opened as the repository:") + vbCrLf
           + reason;
}

QString repositoryLockPath(const QString &repositoryPath)
{
    return repositoryPath + QStringLiteral(".lock");
}

void releaseRepositoryLock()
{
    repositoryLock().reset();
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

QString instanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Kavogen.lock");
}

std::unique_ptr<MainWindowServices> Main(QLockFile &instanceLock, const MainWindowFactory &createMainWindow)
{
    std::unique_ptr<MainWindowServices> shown;
    try {
        guardHandler(QStringLiteral("Main"), QStringLiteral("Main"), [&] {
            if (heldElsewhere(instanceLock)) {
                MsgBox(AlreadyRunningMessage, vb::Information);
                return;
            }
            gHelpFile = InstallHelpBook();
            LoadSettings();
            WriteMissingTemplateFiles(gTemplateDir);
            // Another user's copy (another runtime folder) on the same repository: refused too.
            releaseRepositoryLock();
            auto lock = std::make_unique<QLockFile>(repositoryLockPath(gInternalDBPath));
            if (heldElsewhere(*lock)) {
                MsgBox(AlreadyRunningMessage, vb::Information);
                return;
            }
            repositoryLock() = std::move(lock);
            gInternalConnectionString = BuildInternalConnectionString(gInternalDBPath);
            // A file as this user's last clean exit left it needs only the quick check.
            const auto check = RepositoryLeftCleanly(gInternalDBPath) ? RepositorySchema::IntegrityCheck::Quick
                                                                      : RepositorySchema::IntegrityCheck::Full;
            const QString reason = RepositorySchema::whyNotRepository(gInternalDBPath, check);
            if (!reason.isEmpty()) {
                releaseRepositoryLock();
                MsgBox(cannotAccessRepositoryMessage(gInternalDBPath, reason), vb::Exclamation);
                return;
            }
            ForgetRepositoryLeftCleanly();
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

    QLockFile instanceLock(instanceLockPath());
    std::unique_ptr<MainWindowServices> window = Main(instanceLock, createMainWindow);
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
        if (!file.trimmed().isEmpty() && CanOpenDatabase(BuildInternalConnectionString(file)))
            break;
        if (MsgBox(ChooseAnotherRepositoryQuestion, vb::YesNo | vb::Information) == vb::No)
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
