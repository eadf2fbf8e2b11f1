// The main job from the main window, driving its widgets: create a project, add a SQLite
// connection, extract, select two tables and three ASP templates, set a deployment folder and
// generate; the files written are those the generation run writes for the same repository.
#include "generator/ui/frmNew.h"

#include "generator/core/frmNewProject.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/Generator.h"
#include "generator/engine/frmWaitGenerate.h"
#include "generator/extract/frmNewConnection.h"
#include "generator/extract/frmSelectTable.h"
#include "generator/extract/frmWaitExtract.h"
#include "platform/ado/Connection.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/core/StartupFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class MainJob : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        QDir(programFolder.path()).mkpath("Templates");
    }

    // Lets a progress window run once shown, until pred holds.
    template <class Pred>
    static void runUntil(Pred &&pred)
    {
        for (int i = 0; i < 400 && !pred(); ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }

    // Answers every modal window the way a user does on this road.
    int answer(QDialog &dialog)
    {
        shown << dialog.metaObject()->className();
        if (auto *project = qobject_cast<frmNewProject *>(&dialog)) {
            project->txtProjectName->setText("Web");
            project->btnOK->click();
        } else if (auto *editor = qobject_cast<frmNewConnection *>(&dialog)) {
            editor->txtConnection->setText(connectionName);
            editor->txtConStr->setPlainText(connectionString);
            messages.answer(vb::Yes); // extract from it at once
            editor->btnOK->click();
        } else if (auto *select = qobject_cast<frmSelectTable *>(&dialog)) {
            select->show();
            runUntil([&] { return select->btnExtract->isEnabled(); });
            // Only the road's tables: a shared server holds other objects too.
            select->btnTableNone->click();
            for (const QString &table : tables) {
                QTreeWidgetItem *node = select->tvwTables->node("tbl-" + table + "-" + connectionName);
                if (node)
                    node->setCheckState(0, Qt::Checked);
                else
                    ADD_FAILURE() << "not listed: " << table.toStdString();
            }
            select->btnExtract->click();
        } else if (auto *extract = qobject_cast<frmWaitExtract *>(&dialog)) {
            extract->show();
            runUntil([&] { return extract->btnOK->text() == QStringLiteral("Ok"); });
            extract->btnOK->click();
        } else if (auto *generate = qobject_cast<frmWaitGenerate *>(&dialog)) {
            generate->show();
            runUntil([&] { return generate->btnOK->text() == QStringLiteral("Ok"); });
            generate->btnOK->click();
        }
        return dialog.result();
    }

    static void click(KeyedTree &tree, const QString &key)
    {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }

    static QMap<QString, QByteArray> filesBelow(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
        }
        return files;
    }

    void runTheMainJob()
    {
        ScriptedModal modal([this](QDialog &dialog) { return answer(dialog); });
        frmNew window;
        window.Show();
        window.btnNewProject->click();
        ASSERT_EQ(window.gstrProjectName, "Web");

        click(*window.tvwMain, "KConnections");
        window.btnNewConnection->click();
        EXPECT_EQ(shown, (QStringList{"frmNewProject", "frmNewConnection", "frmSelectTable", "frmWaitExtract"}));
        ASSERT_TRUE(window.tvwMain->contains("con-" + connectionName)) << messages.lastPrompt().toStdString();

        click(*window.tvwMain, "con-" + connectionName);
        ASSERT_EQ(window.visibleFrame(), "frmTables");
        for (const QString &table : tables) {
            QTreeWidgetItem *node = window.tvwTables->node("tbl-" + table);
            ASSERT_NE(node, nullptr) << table.toStdString();
            node->setCheckState(0, Qt::Checked); // the view's answer to a click on the box
        }
        click(*window.tvwMain, "KTemplates");
        for (const char *file : {"Asp_Globalasa.kvt", "Asp_View.kvt", "Asp_Edit.kvt"})
            window.tvwTemplates->node(QStringLiteral("FILET-") + file)->setCheckState(0, Qt::Checked);
        screenshotIfAsked(window, "main-templates-selected");

        click(*window.tvwMain, "KDeployment");
        QTest::mouseClick(window.optDeploy[0], Qt::LeftButton);
        window.txtDeploymentDir[0]->clear(); // a new project proposes a folder of its own
        QTest::keyClicks(window.txtDeploymentDir[0], uiFolder);
        QDir().mkpath(uiFolder);
        // Required global properties get values as the user types them on their page.
        for (auto rows = KavoGenGetRecordSet("SELECT DISTINCT Name FROM tblProperty WHERE [Required] = True");
             !rows.eof(); rows.moveNext())
            if (gUIDataLayer->GetPropertyValue(rows.field(0).toString(), 0).trimmed().isEmpty())
                gUIDataLayer->SetPropertyValue(rows.field(0).toString(), 0, "Kavo");

        messages.clear();
        window.btnGo->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(shown.contains("frmWaitGenerate"));

        click(*window.tvwMain, "KDatabase");
        EXPECT_NE(window.lblExtractDate->text(), "< No schema has been extracted >");
        EXPECT_NE(window.lblGenDate->text(), "< No code has been generated >");
        screenshotIfAsked(window, "main-project-after-generation");
    }

    void expectTheRunsFiles()
    {
        const QMap<QString, QByteArray> fromWindow = filesBelow(uiFolder);
        ASSERT_FALSE(fromWindow.isEmpty());
        // The generation run itself, on the same repository, into another folder.
        KavoGenExecuteSQL("UPDATE tblProject SET DeploymentDir1 = '" + runFolder + "'");
        gGenOverwriteAsk = QStringLiteral("0");
        Generator generator;
        generator.Generate(programFolder.path(), programFolder.path() + "/Build", "Web");
        const QMap<QString, QByteArray> fromRun = filesBelow(runFolder);
        EXPECT_EQ(fromWindow.keys(), fromRun.keys());
        EXPECT_TRUE(fromWindow == fromRun);
    }

    ScriptedMessages messages;
    QStringList shown;
    QString connectionName;
    QString connectionString;
    QStringList tables; // the two tables the road selects
    QString uiFolder = QDir(programFolder.path()).filePath("site");
    QString runFolder = QDir(programFolder.path()).filePath("again");
};

} // namespace

TEST_F(MainJob, FromAnEmptyRepositoryToGeneratedFilesOnSQLite)
{
    const QString database = QDir(programFolder.path()).filePath("shop.db");
    ado::Connection db;
    db.open("Provider=SQLite;Data Source=" + database);
    db.execute("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    db.execute("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER REFERENCES Customers(Id), Total REAL)");
    db.execute("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)");
    db.close();
    connectionName = "Shop";
    connectionString = "Provider=SQLite;Data Source=" + database;

    tables = {"Customers", "Orders"};
    runTheMainJob();
    expectTheRunsFiles();
}

TEST_F(MainJob, FromAnEmptyRepositoryToGeneratedFilesOnPostgres)
{
    const QString odbc = postgresOdbcConnectionString();
    if (odbc.isEmpty())
        GTEST_SKIP() << "no test PostgreSQL";
    ado::Connection db;
    db.open(odbc);
    db.execute("DROP TABLE IF EXISTS mainjob_orders");
    db.execute("DROP TABLE IF EXISTS mainjob_customers");
    db.execute("CREATE TABLE mainjob_customers (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)");
    db.execute("CREATE TABLE mainjob_orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES mainjob_customers(id))");
    db.close();
    connectionName = "Server";
    connectionString = odbc;

    tables = {"public.mainjob_customers", "public.mainjob_orders"};
    runTheMainJob();
    expectTheRunsFiles();
}
