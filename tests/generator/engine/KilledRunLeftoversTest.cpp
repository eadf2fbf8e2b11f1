// A run killed while its temporary files are open: the system's temporary folder keeps nothing
// of it, the deployment folder only the run's own sub-folder, which the next run removes while
// the user's files stay whatever their names.
#include "generator/engine/DocumentSpool.h"
#include "generator/engine/LoopFrameText.h"
#include "generator/engine/OutputFileWriter.h"
#include "platform/xml/SpillFile.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(KilledRun, NothingOfAKilledRunOutlivesTheNextAndTheUsersFilesStay)
{
    QTemporaryDir temporary, deployment;
    const QDir site(deployment.path());
    const QString users = QStringLiteral("page.asp.kavogen-partial-AbCdEf");
    {
        QFile file(site.filePath(users));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every kind of temporary file a run makes, open and written, then the kill.
        const TemporaryFolderSwitch switched(temporary.path());
        DocumentSpool document;
        document.append(QByteArray(3 * DocumentSpool::blockSize, 'd'));
        LoopFrameText loop;
        loop.append(QString(LoopFrameText::heldLength + 10, QLatin1Char('l')));
        xml::SpillFile tree;
        void *region = tree.allocate(std::size_t(::sysconf(_SC_PAGESIZE)));
        OutputFileBatch batch;
        batch.add(site.filePath(QStringLiteral("page.asp")), QStringLiteral("new"), false);
        const bool made = document.inFile() && region != nullptr;
        if (!made)
            ::_exit(2);
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;

    EXPECT_TRUE(entriesBesideFiller(temporary.path()).isEmpty())
        << entriesBesideFiller(temporary.path()).join(QLatin1Char(' ')).toStdString();
    const QStringList left = site.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.contains(users));

    removeLeftTemporaryFiles(deployment.path());
    EXPECT_EQ(site.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{users});
    QFile kept(site.filePath(users));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's"));
}
