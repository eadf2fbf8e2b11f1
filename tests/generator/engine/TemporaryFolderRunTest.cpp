// Generation runs whose temporary folder is full or small: every file is written as a run with
// ample room writes it, and nothing of the run's stays in the folder.
#include "generator/core/RepositoryTransaction.h"
#include "generator/engine/GenerationMonitor.h"
#include "platform/com/VbConstants.h"
#include "generator/engine/Generator.h"

#include "tests/generator/engine/GenerationFixture.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"
#include "tests/generator/engine/UnnamedFileBytes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class QuietRunMonitor : public GenerationMonitor
{
public:
    int cancelValue() const override { return 0; }
    void setCancelValue(int) override {}
    void showFileTypeIcon(const QString &name) override
    {
        if (onIcon)
            onIcon(name);
    }
    OverwriteAnswer askOverwrite(const QString &) override { return {vb::No, false}; }

    // Called as each file's icon is shown, before the file is written.
    std::function<void(const QString &)> onIcon;
};

class TemporaryFolderRun : public GenerationTest
{
protected:
    // Leaves the project with tables tables selected: Customers and as many more as needed, of
    // fifteen columns each.
    void useTables(int tables)
    {
        RepositoryTransaction transaction(gInternalConnectionString);
        run("DELETE FROM tblSelectedTable WHERE TableName <> 'Customers'");
        for (int t = 1; t < tables; ++t) {
            const QString table = QStringLiteral("Extra%1").arg(t, 3, 10, QLatin1Char('0'));
            addTable(table);
            for (int c = 1; c <= 15; ++c)
                addColumn(table, c,
                          {QStringLiteral("Column%1").arg(c, 2, 10, QLatin1Char('0')),
                           c == 1 ? QStringLiteral("int") : QStringLiteral("varchar"), c == 1 ? 4 : 40, c > 1, c == 1});
            addPrimaryKey(table, {QStringLiteral("Column01")});
            selectTable(table);
        }
        transaction.commit();
    }

    // Generates into an emptied deployment folder.
    void runAfresh()
    {
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
        QuietRunMonitor monitor;
        Generator generator(&monitor);
        generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
        EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
    }

    // Generates afresh and returns what the deployment folder then holds.
    QMap<QString, QByteArray> generateAfresh()
    {
        runAfresh();
        return deployedFiles();
    }

    // The same for a large project: every entry below the deployment folder (folders and hidden
    // ones too) with a hash of its bytes, so that thousands of files are compared without
    // holding their text.
    QMap<QString, QByteArray> generateAfreshHashed()
    {
        runAfresh();
        QMap<QString, QByteArray> out;
        const QDir root(deployment.path());
        QDirIterator it(deployment.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
                hash.addData(&file);
            out.insert(root.relativeFilePath(path), hash.result());
        }
        return out;
    }
    // Generates with ample room in the temporary folder, then with each of kFolderRooms, and
    // expects every room to write exactly the same entries (as `generate` returns them) and to
    // leave nothing in the temporary folder; false where no small file system could be mounted.
    bool expectEveryRoomWritesAsAmple(int tables, const std::function<QMap<QString, QByteArray>()> &generate)
    {
        QMap<QString, QByteArray> ample;
        {
            QTemporaryDir folder;
            const TemporaryFolderSwitch switched(folder.path());
            ample = generate();
            EXPECT_TRUE(entriesBesideFiller(folder.path()).isEmpty());
        }
        EXPECT_EQ(ample.size(), 4 * tables + 8);
        if (ample.size() != 4 * tables + 8)
            return true;
        int mounted = 0;
        for (const FolderRoom &room : kFolderRooms) {
            SCOPED_TRACE(std::string(room.size) + (room.full ? " full" : ""));
            QTemporaryDir folder;
            const SmallFileSystem disk(folder.path(), room.size);
            if (!disk.mounted())
                continue;
            ++mounted;
            if (room.full)
                disk.fill();
            const TemporaryFolderSwitch switched(folder.path());
            const QMap<QString, QByteArray> written = generate();
            EXPECT_EQ(written.size(), ample.size());
            int differing = 0;
            for (auto it = ample.cbegin(); it != ample.cend(); ++it) {
                if (written.value(it.key()) != it.value() && ++differing <= 5)
                    ADD_FAILURE() << it.key().toStdString() << " is missing or differs";
            }
            EXPECT_EQ(differing, 0);
            EXPECT_TRUE(entriesBesideFiller(folder.path()).isEmpty())
                << entriesBesideFiller(folder.path()).join(QLatin1Char(' ')).toStdString();
        }
        return mounted > 0;
    }
};

// The same at the size of a large project, where the temporary folder's room runs out part-way
// through the document, the run's records of its objects, its list of planned files and its
// loops over every object (each a run of its own: a few minutes together).
class TemporaryFolderLargeRun : public TemporaryFolderRun
{
};

} // namespace

TEST_F(TemporaryFolderRun, EveryFileIsWrittenAsWithAmpleRoomWhateverRoomTheTemporaryFolderHas)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    for (const int tables : {1, 40}) {
        SCOPED_TRACE(tables);
        useTables(tables);
        if (!expectEveryRoomWritesAsAmple(tables, [this] { return generateAfresh(); }))
            GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
    }
}

TEST_F(TemporaryFolderLargeRun, ThreeThousandTablesAreWrittenAsWithAmpleRoomWhateverRoomTheTemporaryFolderHas)
{
    constexpr int tables = 3000;
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    useTables(tables);
    if (!expectEveryRoomWritesAsAmple(tables, [this] { return generateAfreshHashed(); }))
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
}

// A byte of the run's temporary data changed while the run writes (by another process, or a
// failing disk): the files made from the changed part are not written, their old files stay, and
// the run's end names each with the reason; the files made before are written as ever.
TEST_F(TemporaryFolderRun, AByteChangedInTheRunsTemporaryDataLeavesOutTheFilesMadeFromItAndNamesThem)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    const QMap<QString, QByteArray> whole = generateAfresh();
    ASSERT_EQ(whole.size(), 4 * 3 + 8);

    QTemporaryDir folder;
    const TemporaryFolderSwitch switched(folder.path());
    QDir(deployment.path()).removeRecursively();
    QDir().mkpath(deployment.path());
    const QString old = QDir(deployment.path()).filePath(QStringLiteral("kvOrders_List.asp"));
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the old page");
    }
    QuietRunMonitor monitor;
    int changed = 0;
    QStringList globalFiles;
    const OpenFilesBefore before;
    monitor.onIcon = [&](const QString &name) {
        // The global files come first; at the first object's file every unnamed file of the run
        // in the temporary folder gets one byte changed in its middle.
        if (changed == 0 && name.startsWith(QLatin1String("kv")) && name.endsWith(QLatin1String(".asp")))
            changed = changeUnnamedFiles(folder.path(), before,
                                         [](int fd, qint64 size) { EXPECT_TRUE(flipByte(fd, size / 2)); });
        if (changed == 0)
            globalFiles << name;
    };
    Generator generator(&monitor);
    generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
    ASSERT_GT(changed, 0);

    const RunReport &report = generator.report();
    const QMap<QString, QByteArray> written = deployedFiles();
    EXPECT_EQ(report.filesWritten, globalFiles.size());
    // What was written is right; the old page stays as it was.
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (it.key() == QLatin1String("kvOrders_List.asp"))
            EXPECT_EQ(it.value(), QByteArray("the old page"));
        else
            EXPECT_EQ(it.value(), whole.value(it.key())) << it.key().toStdString();
    }
    EXPECT_EQ(written.size(), globalFiles.size() + 1);
    // Every object's file is named with the reason.
    EXPECT_EQ(report.refusals.size(), 4 * 3) << report.summary().toStdString();
    for (const QString &line : report.refusals)
        EXPECT_TRUE(line.contains(QLatin1String("was changed after it was written there"))) << line.toStdString();
    for (const char *name : {"kvOrders_List.asp", "kvCustomers_Edit.asp", "kvOrderLines_View.asp"}) {
        const QString head = QLatin1String(name) + QStringLiteral(": ");
        EXPECT_EQ(report.refusals.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(head))).size(), 1)
            << name;
    }
    EXPECT_TRUE(entriesBesideFiller(folder.path()).isEmpty());
}
