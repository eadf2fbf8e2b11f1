// The build step's shipped files: a repository, the Templates and Scripts folders and the sample
// database are made in an empty program folder, and nothing that exists is ever replaced.
#include "generator/core/RepositorySchema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/SqliteFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the real tool, which must lie beside the test program, and returns its exit code. A tool
// that does not start, crashes or takes over 60 seconds gives -1, so 0 means a normal, successful
// end.
int makeShipped(const QString &folder)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/kavo_make_shipped", {folder});
    if (!tool.waitForFinished(60000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first field of the first row, so the query must yield a row, as SELECT COUNT(*) does
// even for an empty table.
qint64 count(const QString &database, const QString &sql)
{
    ado::Connection connection;
    ensureSqliteFile(database);
    connection.open("Provider=SQLite;Data Source=" + database);
    ado::Recordset rs;
    rs.open(sql, connection, ado::adOpenStatic, ado::adLockReadOnly);
    return rs.field(0).toLongLong();
}

} // namespace

TEST(ShippedFiles, AnEmptyProgramFolderGetsEverythingAnInstallationShips)
{
    QTemporaryDir folder;
    // The subfolder does not exist yet, so the tool has to make it too.
    const QString program = folder.filePath("bin");
    ASSERT_EQ(makeShipped(program), 0);
    EXPECT_TRUE(RepositorySchema::isRepository(program + "/KavoTool.dat"));
    EXPECT_TRUE(QFileInfo(program + "/Templates").isDir());
    EXPECT_TRUE(QFileInfo(program + "/Scripts").isDir());
    const QString sample = program + "/KavoSample.db";
    EXPECT_EQ(count(sample, "SELECT COUNT(*) FROM Customers"), 3);
    EXPECT_EQ(count(sample, "SELECT COUNT(*) FROM [Order Details]"), 5);
    EXPECT_EQ(count(sample, "SELECT COUNT(*) FROM [Order Totals]"), 3);
    EXPECT_FALSE(QFileInfo::exists(sample + ".part"));
}

TEST(ShippedFiles, ExistingFilesAreNeverReplaced)
{
    QTemporaryDir folder;
    ASSERT_EQ(makeShipped(folder.path()), 0);
    const QString repository = folder.filePath("KavoTool.dat");
    {
        // The inner block ends the connection's life before the file's bytes are read below. The
        // added row makes the repository differ from a newly made one, so a replacement would be
        // noticed.
        ado::Connection connection;
        connection.open(RepositorySchema::connectionString(repository));
        connection.execute("INSERT INTO tblProject (ProjectName) VALUES ('Kept')");
    }
    QFile sample(folder.filePath("KavoSample.db"));
    // The sample becomes plain text that is no database, which shows that the tool goes by the
    // file's existence and not by its content.
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sample.write("the user's own file");
    sample.close();
    const QByteArray repositoryBefore = contents(repository);

    ASSERT_EQ(makeShipped(folder.path()), 0);
    EXPECT_EQ(contents(repository), repositoryBefore);
    EXPECT_EQ(contents(folder.filePath("KavoSample.db")), "the user's own file");
}

TEST(ShippedFiles, AFolderThatCannotBeMadeFails)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file stands where the parent folder would have to be, so no folder can be made below
    // it.
    EXPECT_NE(makeShipped(folder.filePath("file/bin")), 0);
}
