// The main job from the main window, driving its widgets: create a project, add a SQLite
// connection, extract, select two tables and three ASP templates, set a deployment folder and
// generate; the files written are those the generation run writes for the same repository.
#include "generator/ui/frmNew.h"

#include "generator/ui/app/frmNewProject.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/Generator.h"
#include "generator/ui/generate/frmWaitGenerate.h"
#include "generator/ui/extract/frmNewConnection.h"
#include "generator/ui/extract/frmSelectTable.h"
#include "generator/ui/extract/frmWaitExtract.h"
#include "generator/ui/frmDropdown.h"
#include "generator/ui/frmNewRelationship.h"
#include "generator/ui/frmNewValidator.h"
#include "platform/ado/Connection.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/SpreadGrid.h"
#include "tests/asphost/AspPageHost.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/generator/ui/GridDriving.h"
#include "tests/support/TestSeams.h"
#include "tests/support/SqliteFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the whole job through one frmNew. A test first fills connectionName, connectionString and
// tables, and optionally templateFiles, editors and beforeGenerate, then calls runTheMainJob.
// Modal windows that open on the way are handed to answer, which logs them in shown and works
// their widgets. expectTheRunsFiles compares what that job left in uiFolder, so it has to come
// after.
class MainJob : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the repository is opened and before anything is placed in
        // programFolder.
        StartupFixture::SetUp();
        startOn(makeRepository());
        QDir(programFolder.path()).mkpath("Templates");
    }

    // Lets a progress window run once shown, until pred holds.
    template <class Pred>
    static void runUntil(Pred &&pred)
    {
        // Gives up after 400 rounds of at least 5 ms, roughly two seconds, without reporting it.
        // The caller then carries on, and a later check has to notice that pred never held.
        for (int i = 0; i < 400 && !pred(); ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }

    // Answers every modal window the way a user does on this road.
    int answer(QDialog &dialog)
    {
        // The name is logged before the dialog is worked, so a window opened by a click inside
        // another one is listed after its opener.
        shown << dialog.metaObject()->className();
        if (auto *project = qobject_cast<frmNewProject *>(&dialog)) {
            project->txtProjectName->setText("Web");
            project->btnOK->click();
        } else if (auto *editor = qobject_cast<frmNewConnection *>(&dialog)) {
            editor->txtConnection->setText(connectionName);
            editor->txtConStr->setPlainText(connectionString);
            // The reply must be in place before btnOK is clicked, because the question comes up
            // while that click is still being handled.
            messages.answer(vb::Yes); // extract from it at once
            editor->btnOK->click();
        } else if (auto *select = qobject_cast<frmSelectTable *>(&dialog)) {
            select->show();
            // The extract button becoming enabled is taken as the sign that the table list is
            // ready to be ticked.
            runUntil([&] { return select->btnExtract->isEnabled(); });
            // Only the road's tables: a shared server holds other objects too.
            select->btnTableNone->click();
            for (const QString &table : tables) {
                // Keys in this tree end with the connection's name, for example
                // "tbl-Customers-Shop". The main window's table tree, used in runTheMainJob, has
                // the shorter "tbl-Customers".
                QTreeWidgetItem *node = select->tvwTables->node("tbl-" + table + "-" + connectionName);
                // ADD_FAILURE is used because this method returns int, and the ASSERT macros only
                // compile in functions returning void. The remaining tables are still ticked.
                if (node)
                    node->setCheckState(0, Qt::Checked);
                else
                    ADD_FAILURE() << "not listed: " << table.toStdString();
            }
            select->btnExtract->click();
        } else if (auto *extract = qobject_cast<frmWaitExtract *>(&dialog)) {
            extract->show();
            // The caption changing to "Ok" marks the end of the extraction; until then the same
            // button shows something else.
            runUntil([&] { return extract->btnOK->text() == QStringLiteral("Ok"); });
            extract->btnOK->click();
        } else if (auto *generate = qobject_cast<frmWaitGenerate *>(&dialog)) {
            generate->show();
            runUntil([&] { return generate->btnOK->text() == QStringLiteral("Ok"); });
            generate->btnOK->click();
        } else if (editors) {
            // Reached by dialogs that the branches above do not know. With no editors function
            // set, such a dialog is logged in shown but otherwise left alone.
            editors(dialog);
        }
        // The code the dialog set when its button closed it. If nothing accepted it, this is 0,
        // which is QDialog::Rejected.
        return dialog.result();
    }

    // Sends a real mouse click to the node with this key, so the window reacts as it does to a
    // user. A missing key fails the test but leaves only this helper; the caller goes on.
    static void click(KeyedTree &tree, const QString &key)
    {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // An item under a collapsed parent has no visible rectangle, so each ancestor is opened
        // before the position is asked for.
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.scrollToItem(node);
        // visualItemRect gives viewport coordinates, which is why the click goes to the viewport
        // and not to the tree itself.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }

    // Maps each file's path relative to folder to its bytes, so two folders with different roots
    // can be compared directly. A folder that does not exist gives an empty map.
    static QMap<QString, QByteArray> filesBelow(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            // Opened without the Text flag, so line endings are not translated and the later
            // comparison is byte for byte.
            file.open(QIODevice::ReadOnly);
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
        }
        return files;
    }

    // Fatal assertions here end only this method, and the calling test continues with its next
    // statement.
    void runTheMainJob()
    {
        // Has to exist before the first button that opens a dialog is clicked. Being declared
        // before window, it also outlives it.
        ScriptedModal modal([this](QDialog &dialog) { return answer(dialog); });
        frmNew window;
        window.Show();
        window.btnNewProject->click();
        ASSERT_EQ(window.gstrProjectName, "Web");

        click(*window.tvwMain, "KConnections");
        window.btnNewConnection->click();
        // Pins the exact order of the first four dialogs, which the positions used later in shown
        // depend on. The parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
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
        // Node keys are the file name behind a fixed prefix, such as "FILET-Asp_View.kvt", so
        // templateFiles may only hold names the tree lists.
        for (const QString &file : templateFiles)
            window.tvwTemplates->node(QStringLiteral("FILET-") + file)->setCheckState(0, Qt::Checked);
        screenshotIfAsked(window, "main-templates-selected");

        click(*window.tvwMain, "KDeployment");
        QTest::mouseClick(window.optDeploy[0], Qt::LeftButton);
        window.txtDeploymentDir[0]->clear(); // a new project proposes a folder of its own
        // keyClicks types into whatever text is already there, so the field has to be empty at
        // this point for the path to come out right.
        QTest::keyClicks(window.txtDeploymentDir[0], uiFolder);
        QDir().mkpath(uiFolder);
        if (beforeGenerate)
            beforeGenerate(window);
        // Required global properties get values as the user types them on their page.
        for (auto rows = KavoGenGetRecordSet("SELECT DISTINCT Name FROM tblProperty WHERE [Required] = True");
             !rows.eof(); rows.moveNext())
            if (gUIDataLayer->GetPropertyValue(rows.field(0).toString(), 0).trimmed().isEmpty())
                gUIDataLayer->SetPropertyValue(rows.field(0).toString(), 0, "Kavo");

        // Drops the prompts gathered so far, so the check after the click sees only messages
        // raised by generating.
        messages.clear();
        window.btnGo->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(shown.contains("frmWaitGenerate"));

        click(*window.tvwMain, "KDatabase");
        // Both labels start with a placeholder text; a different text shows that the extraction
        // and the generation were each recorded in the project.
        EXPECT_NE(window.lblExtractDate->text(), "< No schema has been extracted >");
        EXPECT_NE(window.lblGenDate->text(), "< No code has been generated >");
        screenshotIfAsked(window, "main-project-after-generation");
    }

    void expectTheRunsFiles()
    {
        const QMap<QString, QByteArray> fromWindow = filesBelow(uiFolder);
        // Two empty maps would be equal, so without this check a job that wrote nothing could
        // pass.
        ASSERT_FALSE(fromWindow.isEmpty());
        // The generation run itself, on the same repository, into another folder.
        KavoGenExecuteSQL("UPDATE tblProject SET DeploymentDir1 = '" + runFolder + "'");
        gGenOverwriteAsk = QStringLiteral("0");
        Generator generator;
        generator.Generate(programFolder.path(), programFolder.path() + "/Build", "Web");
        const QMap<QString, QByteArray> fromRun = filesBelow(runFolder);
        // Comparing the names first lets a failure list the missing or extra files; the next check
        // covers the contents and reports only true or false.
        EXPECT_EQ(fromWindow.keys(), fromRun.keys());
        EXPECT_TRUE(fromWindow == fromRun);
    }

    ScriptedMessages messages;
    // Class names of the dialogs in the order they opened, gathered over the whole test and not
    // reset between steps.
    QStringList shown;
    QStringList templateFiles{"Asp_Globalasa.kvt", "Asp_View.kvt", "Asp_Edit.kvt"};
    // What a test does in the main window before generating, and how it answers the editors.
    std::function<void(frmNew &)> beforeGenerate;
    std::function<void(QDialog &)> editors;
    // Typed into the connection dialog and also used to build node keys in both windows' trees.
    QString connectionName;
    QString connectionString;
    QStringList tables; // the two tables the road selects
    // programFolder belongs to the base class and is therefore already constructed when these
    // initialisers run.
    QString uiFolder = QDir(programFolder.path()).filePath("site");
    // Kept apart from uiFolder so the second run cannot overwrite the files it is compared with.
    QString runFolder = QDir(programFolder.path()).filePath("again");
};

} // namespace

TEST_F(MainJob, FromAnEmptyRepositoryToGeneratedFilesOnSQLite)
{
    const QString database = QDir(programFolder.path()).filePath("shop.db");
    ado::Connection db;
    ensureSqliteFile(database);
    db.open("Provider=SQLite;Data Source=" + database);
    db.execute("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    db.execute("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER REFERENCES Customers(Id), Total REAL)");
    // Notes is not in tables, so the job runs against a database holding a table that stays
    // unticked.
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
    // Clears what an earlier run left on the server. The orders table goes first because its
    // foreign key would block dropping the customers table.
    db.execute("DROP TABLE IF EXISTS mainjob_orders");
    db.execute("DROP TABLE IF EXISTS mainjob_customers");
    db.execute("CREATE TABLE mainjob_customers (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)");
    db.execute("CREATE TABLE mainjob_orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES mainjob_customers(id))");
    db.close();
    connectionName = "Server";
    connectionString = odbc;

    // Names carry the schema here, which makes the node key "tbl-public.mainjob_orders-Server" in
    // the selection dialog.
    tables = {"public.mainjob_customers", "public.mainjob_orders"};
    runTheMainJob();
    expectTheRunsFiles();
}

TEST_F(MainJob, ARelationshipAValidatorAndAListLookupAddedInTheEditorsReachTheGeneratedSite)
{
    const QString database = QDir(programFolder.path()).filePath("shop.db");
    ado::Connection db;
    ensureSqliteFile(database);
    db.open("Provider=SQLite;Data Source=" + database);
    db.execute("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    // CustomerId has no REFERENCES clause here, so the link between the two tables has to come
    // from the relationship editor and not from the extracted schema.
    db.execute("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER, Status TEXT, Total REAL)");
    db.execute("INSERT INTO Customers VALUES (1, 'Ann'), (2, 'Bob')");
    // Orders 10 and 11 belong to customer 1 and order 12 to customer 2, which gives the page check
    // below both rows to find and one to miss.
    db.execute("INSERT INTO Orders VALUES (10, 1, 'N', 5), (11, 1, 'S', 7), (12, 2, 'N', 9)");
    db.close();
    connectionName = "Shop";
    connectionString = "Provider=SQLite;Data Source=" + database;
    tables = {"Customers", "Orders"};
    templateFiles = {"Asp_Default_css.kvt", "Asp_Edit.kvt",           "Asp_Globalasa.kvt",       "Asp_Grid.kvt",
                     "Asp_Index.kvt",       "Asp_List.kvt",           "Asp_PageFooter.kvt",      "Asp_PageHeader.kvt",
                     "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt", "Asp_View.kvt"};

    // The editors, answered as the user fills them in.
    editors = [&](QDialog &dialog) {
        dialog.show();
        if (auto *relationship = qobject_cast<frmNewRelationship *>(&dialog)) {
            QTest::keyClicks(relationship->txtRelationship, "CustomerOrders");
            // findText returns -1 for a table that is not offered, which would leave the box with
            // no selection.
            relationship->cboRelatedTable->setCurrentIndex(relationship->cboRelatedTable->findText("Orders"));
            relationship->tabRelationship->setCurrentIndex(1);
            SpreadGrid &links = *relationship->spdColumn[0];
            // Grid arguments are column, then row, both counted from 1: row 1 pairs Id in column 1
            // with CustomerId in column 3.
            links.setText(1, 1, "Id");
            links.setText(3, 1, "CustomerId");
            screenshotIfAsked(dialog, "editors-relationship");
            relationship->btnOK->click();
        } else if (auto *validator = qobject_cast<frmNewValidator *>(&dialog)) {
            QTest::keyClicks(validator->txtValidator, "TotalPositive");
            QTest::keyClicks(validator->txtValidatorErrorText, "The total must be positive");
            validator->tabValidator->setCurrentIndex(1);
            SpreadGrid &conditions = *validator->spdColumn;
            // Row 1, columns 2 to 4, together spell the condition Total > 0.
            conditions.setText(2, 1, "Total");
            conditions.setText(3, 1, ">");
            conditions.setText(4, 1, "0");
            screenshotIfAsked(dialog, "editors-validator");
            validator->btnOK->click();
        } else if (auto *lookup = qobject_cast<frmDropdown *>(&dialog)) {
            lookup->optList->click();
            lookup->spdList->setText(1, 1, "N");
            lookup->spdList->setText(2, 1, "New");
            lookup->spdList->setText(1, 2, "S");
            // The ampersand is deliberate test data: the generated page has to show it as &amp;,
            // which is checked at the end.
            lookup->spdList->setText(2, 2, "Shipped & paid");
            screenshotIfAsked(dialog, "editors-lookup");
            lookup->btnOK->click();
        }
    };
    beforeGenerate = [&](frmNew &window) {
        // These keys contain CN0000001 where the connection's own node uses its name.
        click(*window.tvwMain, "KRelationship-CN0000001-Customers");
        window.btnNewRelationship->click();
        EXPECT_EQ(window.spdRelationships->text(1, 1), "CustomerOrders") << messages.lastPrompt().toStdString();
        click(*window.tvwMain, "KValidator-CN0000001-Orders");
        window.btnNewValidator->click();
        EXPECT_EQ(window.spdValidators->text(1, 1), "TotalPositive") << messages.lastPrompt().toStdString();
        click(*window.tvwMain, "dd-CN0000001-Orders");
        int statusRow = 0;
        for (int row = 1; row <= window.spdAttr->maxRows(); ++row)
            if (window.spdAttr->text(1, row) == "Status")
                statusRow = row;
        // statusRow stays 0 when no row matches. Status is the third column of Orders, so row 1
        // would be wrong as well.
        ASSERT_GT(statusRow, 1);
        // Clicking this cell opens frmDropdown, which the editors function fills in before the
        // click returns, so the cell can be read straight away.
        griddriving::clickCell(*window.spdAttr, 2, statusRow);
        EXPECT_EQ(window.spdAttr->text(2, statusRow), "Lookup List") << messages.lastPrompt().toStdString();
    };
    runTheMainJob();
    // Positions 0 to 3 hold the four dialogs of the project and extraction steps, so the three
    // editors sit at 4 to 6, ahead of frmWaitGenerate.
    EXPECT_EQ(shown.mid(4, 3), (QStringList{"frmNewRelationship", "frmNewValidator", "frmDropdown"}));

    // The customer's page lists the customer's orders through the relationship; the order's
    // edit page offers the list's items.
    AspPageHost host(uiFolder);
    const AspPageHost::Result customer = host.run("Customers_View.asp", {{"Id", "1"}});
    EXPECT_TRUE(customer.error.isEmpty()) << customer.error.toStdString();
    EXPECT_TRUE(customer.output.contains("Orders_View.asp?Id=10")) << customer.output.toStdString();
    EXPECT_TRUE(customer.output.contains("Orders_View.asp?Id=11"));
    // Order 12 is Bob's; finding it on Ann's page would mean the rows are not filtered by the
    // relationship.
    EXPECT_FALSE(customer.output.contains("Orders_View.asp?Id=12"));
    const AspPageHost::Result order = host.run("Orders_Edit.asp", {{"Id", "11"}});
    EXPECT_TRUE(order.error.isEmpty()) << order.error.toStdString();
    EXPECT_TRUE(order.output.contains(">New</option>")) << order.output.toStdString();
    EXPECT_TRUE(order.output.contains(">Shipped &amp; paid</option>"));

    // No built-in template writes validators: they reach the project document the templates read.
    KavoGenExecuteSQL("UPDATE tblProject SET DeploymentDir1 = '" + runFolder + "'");
    gGenOverwriteAsk = QStringLiteral("0");
    Generator generator;
    generator.Generate(programFolder.path(), programFolder.path() + "/Build", "Web");
    // Read after Generate, from a generator created here, because the one behind the window's
    // button is not within the test's reach.
    const QString document = generator.projectDocument();
    EXPECT_TRUE(document.contains("<ValidatorName>TotalPositive</ValidatorName>"));
    EXPECT_TRUE(document.contains("<ValidatorErrorText>The total must be positive</ValidatorErrorText>"));
}
