// Stored queries of the query window: saving under a new name and again under the same one,
// the name dialog's refusals, the checks before a save, the private temporary file, and opening
// a stored query again with the same diagram, grid and SQL text.
#include "tests/generator/ui/query/SavedQueryFixture.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/SavedQueryFile.h"
#include "generator/ui/query/SavedQueryRules.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/forms/Screenshot.h"
#include "generator/core/SavedQueryListing.h"
#include "generator/core/UILogicLayer.h"
#include "tests/support/QueryWindowDesign.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestSeams.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "tests/generator/ui/query/QueryChildFixture.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// Several tests lean on the shape of this statement: two tables, one join, and the output columns
// CompanyName and OrderDate, one from each table. Changing it means changing their expectations.
const QString savedQueryJoin = QStringLiteral(
    "SELECT Customers.CompanyName, Orders.OrderDate FROM Customers INNER JOIN Orders ON Customers.CustomerID = "
    "Orders.CustomerID");

// Pane 2 is taken as the SQL pane. The cast gives null if another kind of pane sits there, which
// the first test that saves a query checks before it goes on.
dvSQLPane *savedQuerySqlPane(frmDemo *child)
{
    return qobject_cast<dvSQLPane *>(child->pane(2));
}

} // namespace

TEST(SavedQueryRules, StatementKindsAndMultipleSelects)
{
    struct Case
    {
        const char *sql;
        bool select, multiple;
    };
    // Leading blanks are accepted before SELECT, a leading line break or tab is not. The search
    // for a second SELECT heeds case and looks at letters, not words: SELECT SELECTED counts as
    // two, while a subquery in small letters is not counted.
    const Case cases[] = {
        {"SELECT a FROM t", true, false},
        {"  select a from t", true, false},
        {"\nSELECT a FROM t", false, false},
        {"\tSELECT a FROM t", false, false},
        {"UPDATE t SET a = 1", false, false},
        {"SELECT a FROM t WHERE b IN (SELECT b FROM u)", true, true},
        {"select a from t where b in (select b from u)", true, false},
        {"SELECT SELECTED FROM t", true, true},
        {"SELECT a FROM t UNION SELECT a FROM u", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SavedQueryRules::isSelect(QString::fromLatin1(c.sql)), c.select);
        EXPECT_EQ(SavedQueryRules::hasMultipleSelects(QString::fromLatin1(c.sql)), c.multiple);
    }
}

TEST_F(SavedQueryFixture, TheNameDialogRefusesEachBadNameWithItsMessage)
{
    // One name is stored under each connection. Existing must be refused for Sample, and OnlyThere
    // must pass, because a name is taken only within its own connection.
    gUIDataLayer->SetTableQuery("Sample", "Existing", "Begin SQLData\r\nSQLStatement=SELECT CustomerID FROM Customers\r\nEnd SQLData\r\n");
    gUIDataLayer->SetConnection("Other", sampleConnection, "SQLITE");
    gUIDataLayer->SetTableQuery("Other", "OnlyThere", "Begin SQLData\r\nSQLStatement=SELECT CustomerID FROM Customers\r\nEnd SQLData\r\n");
    struct Case
    {
        const char *name;
        QString refusal;
    };
    // A name of nothing but blanks counts as empty, so that check has to win over the one for
    // blanks. EXISTING collides with Existing, so names are compared without regard to case.
    const Case cases[] = {
        {"", QueryNameEmptyMessage},
        {"   ", QueryNameEmptyMessage},
        {" Leading", QueryNameBlankMessage},
        {"Trailing ", QueryNameBlankMessage},
        {"Two Words", QueryNameBlankMessage},
        {"O'Brien", QueryNameQuoteMessage},
        {"Existing", QueryNameTakenMessage},
        {"EXISTING", QueryNameTakenMessage},
        {"OnlyThere", QString()},
        {"Fresh_Name", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frmNewQuery::refusalOf("Sample", QString::fromLatin1(c.name)), c.refusal);
    }

    // In the dialog each refusal is an information box without a title and the dialog stays.
    frmNewQuery dialog;
    // The dialog looks for taken names under this connection; without it the refusal of Existing
    // below would have nothing to match.
    dialog.ConnectionName = "Sample";
    EXPECT_EQ(dialog.windowTitle(), "Add a new Query.....");
    EXPECT_EQ(dialog.txtQueryName->maxLength(), 75);
    dialog.show();
    screenshotIfAsked(dialog, QStringLiteral("query-name-dialog"));
    for (const char *name : {"Two Words", "Existing"}) {
        dialog.txtQueryName->setText(name);
        dialog.btnOK->click();
        EXPECT_EQ(messages.messages().last().style, vb::Information);
        EXPECT_TRUE(messages.messages().last().title.isEmpty());
        // The result stays empty after a refusal, so a caller cannot pick up a bad name from a
        // dialog that is still open.
        EXPECT_TRUE(dialog.QueryName().isEmpty());
    }
    // One message for each refused name, counted before the good name is entered.
    EXPECT_EQ(messages.messages().size(), 2);
    dialog.txtQueryName->setText("Fresh_Name");
    dialog.btnOK->click();
    EXPECT_EQ(dialog.QueryName(), "Fresh_Name");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SavedQueryFixture, SavingANewQueryAsksItsNameOnceAndStoresItsColumns)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(savedQuerySqlPane(child), nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement(savedQueryJoin);
    EXPECT_TRUE(child->changed());

    // Both names go into the same dialog: Two Words is refused, the dialog stays, and
    // CustomerOrders is accepted. That is why one dialog is counted below although two names were
    // typed.
    ScriptedModal dialogs(typeNames({"Two Words", "CustomerOrders"}));
    ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(nameDialogs, 1);
    EXPECT_EQ(messages.lastPrompt(), QueryNameBlankMessage);
    EXPECT_EQ(dialogConnection, "Sample");
    EXPECT_EQ(child->FileName(), "CustomerOrders");
    EXPECT_EQ(child->windowTitle(), "CustomerOrders");
    EXPECT_FALSE(child->changed());
    // This condition fits the table, column and attribute tables of the repository alike, since
    // each is asked here by TableName and Connection.
    const QString object = " WHERE TableName = 'CustomerOrders' AND [Connection] = 'Sample'";
    EXPECT_EQ(repositoryValue("SELECT TableType FROM tblTable" + object), "QUERY");
    EXPECT_TRUE(repositoryValue("SELECT QueryText FROM tblTable" + object).startsWith("Version="));
    // Sequence holds the order of the output columns; without sorting by it the comparison would
    // rest on the order the database happens to return.
    EXPECT_EQ(repositoryColumn("SELECT ColumnName FROM tblColumn" + object + " ORDER BY Sequence"),
              (QStringList{"CompanyName", "OrderDate"}));
    EXPECT_EQ(repositoryValue("SELECT Value FROM tblTableAttributeValue" + object + " AND AttributeName = 'Description'"),
              "CustomerOrders");

    // The second save keeps the name and asks nothing.
    savedQuerySqlPane(child)->ParseSQLStatement("SELECT Customers.CompanyName FROM Customers");
    // No further name is scripted, so this save must take the name from the window.
    ASSERT_TRUE(child->ProcessSave());
    EXPECT_EQ(nameDialogs, 1);
    // OrderDate is gone: a second save replaces the stored columns and does not add to them.
    EXPECT_EQ(repositoryColumn("SELECT ColumnName FROM tblColumn" + object), (QStringList{"CompanyName"}));
}

TEST_F(SavedQueryFixture, AReopenedQueryShowsTheSameDiagramGridAndSql)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement(savedQueryJoin);
    child->setSQLSyntax(SQLSyntaxStandard); // the dialect the reopened window picks for SQLite
    ScriptedModal dialogs(typeNames({"Reopened"}));
    // Saving reads the written statement back first: the design saved is the one read back.
    ASSERT_TRUE(child->ProcessSave());
    // Taken after the save and not before it, so that both sides of the comparison have been
    // through the same reading of the statement.
    const QueryWindowDesign saved = queryWindowDesignOf(child);
    ASSERT_EQ(saved.tables.size(), 2);
    ASSERT_EQ(saved.joins, 1);
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    // The old window must be gone, or the checks below could be met by a window that was never
    // reloaded.
    ASSERT_TRUE(frame->children().isEmpty());

    frmDemo *again = open("Reopened");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FileName(), "Reopened");
    EXPECT_FALSE(again->changed());
    // A successful load uses the window it was started in and leaves no spare one behind.
    EXPECT_EQ(frame->children().size(), 1);
    const QueryWindowDesign reopened = queryWindowDesignOf(again);
    // Table boxes, joins, grid cells and SQL text are compared one by one, so a failure tells
    // which part of the stored text was not restored.
    EXPECT_EQ(reopened.tables, saved.tables);
    EXPECT_EQ(reopened.joins, saved.joins);
    EXPECT_EQ(reopened.cells, saved.cells);
    EXPECT_EQ(reopened.sql, saved.sql);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

TEST_F(SavedQueryFixture, AQueryWhoseStoredConnectionFailsGivesAFreshBlankChild)
{
    // The stored text names a database that cannot be opened: the loading child shows why and
    // closes, and a fresh one connects on the project connection.
    const QString unreachable = "Provider=SQLite;Data Source=" + dir.filePath("missing/dir/none.db");
    gUIDataLayer->SetTableQuery("Sample", "Broken",
                                "Version=1.0.0\r\nConnectionString=" + unreachable + "\r\nBegin SQLData\r\nEnd SQLData\r\n");
    frmDemo *child = open("Broken");
    ASSERT_NE(child, nullptr);
    // Lets the failed window finish closing; the count of windows below is meant to see the fresh
    // one alone.
    QApplication::processEvents();
    ASSERT_EQ(frame->children().size(), 1);
    // The pointer handed back is the fresh window and not the one that failed, so a caller may go
    // on using it.
    EXPECT_EQ(frame->children().first(), child);
    EXPECT_FALSE(child->unloaded());
    // The fresh window must not carry the name Broken, or a later save would overwrite the stored
    // query with a blank one.
    EXPECT_TRUE(child->FileName().isEmpty());
    EXPECT_TRUE(child->designer()->Connection().isOpen());
    // The failure is told once; connecting the fresh window adds no message.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith("An error occured while loading the query.\r\n"));
    EXPECT_EQ(messages.messages().first().style, vb::Critical);
    EXPECT_EQ(frame->statusText(), "Ready");
}

TEST_F(SavedQueryFixture, TheTemporaryFileIsPrivateAndAlwaysRemoved)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement(savedQueryJoin);
    // The paths and permissions are noted while the file is in use, because the file and its
    // folder are gone by the time the calls return.
    QStringList paths;
    QList<QFile::Permissions> filePermissions, folderPermissions;
    // The designer announces a load or a save with the path of the temporary file as parameter.
    // The handler fills the lists above by reference, so a watched designer must not emit once
    // this test has ended.
    auto watch = [&](dvDelvane *designer) {
        QObject::connect(designer, &dvDelvane::Info, designer, [&](int &info, Variant &parameters) {
            if (info != InfoLoadingQuery && info != InfoSavingQuery)
                return;
            const QString path = parameters.toString();
            paths << path;
            EXPECT_EQ(QFileInfo(path).fileName(), SavedQueryFile::FileName);
            folderPermissions << QFileInfo(QFileInfo(path).path()).permissions();
            // The folder is looked at on both occasions, the file itself on a load alone.
            if (info == InfoLoadingQuery)
                filePermissions << QFileInfo(path).permissions();
        });
    };
    watch(child->designer());
    ScriptedModal dialogs(typeNames({"Private"}));
    // Gives the first of the three paths counted below.
    ASSERT_TRUE(child->ProcessSave());
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();

    // A load that fails (the stored text cannot be read) removes the file as well.
    gUIDataLayer->SetTableQuery("Sample", "Unreadable", "Begin Entity\r\nTop=1\r\nEnd Entity\r\n");
    for (const char *name : {"Private", "Unreadable"}) {
        SCOPED_TRACE(name);
        frame->SelectedQuery = name;
        // A window of its own, so that its designer is watched before it loads.
        frmDemo probe(frame.get());
        probe.ConnectionName = "Sample";
        watch(probe.designer());
        probe.LoadQuery(name);
    }
    // One save and two loads. The failing load is counted too, since its path is announced before
    // the text is read.
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().last().style, vb::Critical);
    // Qt reports the owner's rights twice, as those of the owner and as those of the current user,
    // so both pairs belong to the expected value when the test runs as the file's owner.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    for (const QFile::Permissions p : filePermissions)
        EXPECT_EQ(p, ownerOnly);
    // The folder must give group and others nothing at all, not even the right to enter it; the
    // owner's rights are left out of the comparison.
    for (const QFile::Permissions p : folderPermissions)
        EXPECT_EQ(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                       | QFile::ExeOther),
                  QFile::Permissions());
    // Removing the file alone is not enough: the folder made for it has to go as well, after the
    // failed load as after the others.
    for (const QString &path : paths) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path())) << path.toStdString();
    }
}

TEST_F(SavedQueryFixture, CheckingAQueryNeverChangesTheData)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    // Counts through the window's own session, so an update that had run there without being
    // committed would be seen too.
    auto count = [&] {
        ado::Recordset rows;
        rows.open("SELECT COUNT(*) FROM Customers WHERE CompanyName = 'Changed'", child->userSession(),
                  ado::adOpenStatic, ado::adLockReadOnly);
        return rows.field(0).toLong();
    };
    // An action statement typed into the SQL pane is prepared, not run.
    savedQuerySqlPane(child)->textBox()->setPlainText("UPDATE Customers SET CompanyName = 'Changed'");
    // True means that the provider accepted the statement; the count of 0 that follows shows that
    // it was not carried out.
    EXPECT_TRUE(child->CheckQuery()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(count(), 0);

    // A statement the provider rejects is reported with the check's title; the result is false.
    savedQuerySqlPane(child)->textBox()->setPlainText("SELECT NoSuchColumn FROM Customers");
    EXPECT_FALSE(child->CheckQuery());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().title, "Error in query....");
    EXPECT_EQ(messages.messages().first().style, vb::Information);
    EXPECT_EQ(frame->statusText(), "Ready");
}

TEST_F(SavedQueryFixture, SavesAreRefusedForDuplicateColumnsAndMultipleSelects)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    ScriptedModal dialogs(typeNames({"Never"}));
    struct Case
    {
        QString sql, message;
    };
    // The first statement gives two output columns the name CustomerID, though they come from
    // different tables. The second has one SELECT, but its alias SELECTED contains the word again
    // and so trips the check for several.
    const Case cases[] = {
        {"SELECT Customers.CustomerID, Orders.CustomerID FROM Customers INNER JOIN Orders ON Customers.CustomerID = "
         "Orders.CustomerID",
         SavedQueryRules::DuplicateColumnsMessage},
        {"SELECT Customers.CompanyName AS SELECTED FROM Customers", SavedQueryRules::MultipleSelectsMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Cleared for each case, so the single message checked below is the one this save gave.
        messages.clear();
        savedQuerySqlPane(child)->ParseSQLStatement(c.sql);
        EXPECT_FALSE(child->ProcessSave());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().prompt, c.message);
        EXPECT_EQ(messages.messages().first().title, "Unable to save query");
        EXPECT_EQ(messages.messages().first().style, vb::Information);
    }
    // The refusal comes before the name is asked for, so the user does not type a name for a query
    // that cannot be saved.
    EXPECT_EQ(nameDialogs, 0);
    EXPECT_TRUE(child->FileName().isEmpty());
    EXPECT_EQ(repositoryValue("SELECT COUNT(*) FROM tblTable WHERE TableName = 'Never'"), "0");
}

TEST_F(SavedQueryFixture, YesAtTheClosePromptThenCancellingTheNameKeepsTheWindow)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement(savedQueryJoin);
    // An empty name stands for cancelling the dialog. It is used up at the first close.
    ScriptedModal dialogs(typeNames({""}));
    // The answer is laid ready beforehand, because the prompt appears while the windows are being
    // closed.
    messages.answer(vb::Yes);
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(nameDialogs, 1);
    ASSERT_EQ(frame->children().size(), 1);
    // Cancelling the name cancels the close too: the window still counts as changed, so the next
    // close asks again.
    EXPECT_TRUE(child->changed());
    EXPECT_FALSE(child->unloaded());
    EXPECT_EQ(savedQuerySqlPane(child)->SQLStatement().isEmpty(), false);
    EXPECT_EQ(repositoryValue("SELECT COUNT(*) FROM tblTable WHERE TableType = 'QUERY'"), "0");

    // A save that fails at Yes is reported and keeps the window.
    // (here the project connection's database has gone away since the window was opened).
    messages.clear();
    gUIDataLayer->SetConnection("Sample", "Provider=SQLite;Data Source=" + dir.filePath("gone/away.db"), "SQLITE");
    messages.answer(vb::Yes);
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    ASSERT_EQ(frame->children().size(), 1);
    // The first message is the close prompt and the second the failure, so the failure is the one
    // read with last.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().last().style, vb::Critical);
    EXPECT_TRUE(messages.lastPrompt().contains("gone/away.db")) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(child->changed());
    // The connection has to work again before the next close, which is expected to save.
    gUIDataLayer->SetConnection("Sample", sampleConnection, "SQLITE");

    // Yes and a name saves and closes.
    ScriptedModal named(typeNames({"Kept"}));
    messages.answer(vb::Yes);
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_TRUE(frame->children().isEmpty());
    // One query is stored in all, so neither the cancelled nor the failed attempt left a row
    // behind.
    EXPECT_EQ(repositoryValue("SELECT TableName FROM tblTable WHERE TableType = 'QUERY'"), "Kept");
}

TEST_F(SavedQueryFixture, AQueryOfThreeJoinedTablesShowsDiagramGridAndSql)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    QWidget *window = frame->area()->subWindowList().first();
    frame->resize(1100, 760);
    window->showMaximized();
    // The join is nested in parentheses and one table name contains a blank and needs brackets, so
    // the parser has to handle both to reach three tables and two joins.
    savedQuerySqlPane(child)->ParseSQLStatement(
        "SELECT Customers.CompanyName, Orders.OrderDate, [Order Details].Quantity FROM (Customers INNER JOIN Orders "
        "ON Customers.CustomerID = Orders.CustomerID) INNER JOIN [Order Details] ON Orders.OrderID = [Order "
        "Details].OrderID");
    QApplication::processEvents();
    const QueryWindowDesign design = queryWindowDesignOf(child);
    EXPECT_EQ(design.tables.size(), 3);
    EXPECT_EQ(design.joins, 2);
    EXPECT_TRUE(design.sql.contains("Customers.CustomerID = Orders.CustomerID")) << design.sql.toStdString();
    screenshotIfAsked(*frame, QStringLiteral("query-window-three-tables"));
}

namespace {

// The columns a table's box shows ticked.
QStringList tickedIn(frmDemo *child, const QString &table)
{
    // Pane 0 is the diagram. The entity comes from the designer by table name, and the box is the
    // diagram's widget for that entity.
    auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
    dvEntity *entity = child->designer()->Entities()->Item(Variant(table));
    QStringList ticked;
    // A table without a box gives a marker and not an empty list; otherwise the check that Orders
    // has no ticks left would also pass if its box had vanished.
    if (!diagram || !entity || !diagram->boxOf(entity))
        return {"<no box>"};
    QListWidget *list = diagram->boxOf(entity)->ListView();
    // The names come in the order of the list in the box, not in the order they were ticked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    return ticked;
}

} // namespace

// A stored query opened again shows its output columns ticked in the boxes; unticking one takes
// it out of the query, ticking another puts it in, and the next save stores those columns.
TEST_F(SavedQueryFixture, AReopenedQueryShowsItsTicksAndTheyWork)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement(savedQueryJoin);
    // The parsed statement must tick the box before anything is saved, so that a failure after
    // reopening points at the load.
    EXPECT_EQ(tickedIn(child, "Customers"), QStringList{"CompanyName"});
    ScriptedModal dialogs(typeNames({"Ticks"}));
    ASSERT_TRUE(child->ProcessSave());
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();

    frmDemo *again = open("Ticks");
    ASSERT_NE(again, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(tickedIn(again, "Customers"), QStringList{"CompanyName"});
    EXPECT_EQ(tickedIn(again, "Orders"), QStringList{"OrderDate"});

    dvEntity *customers = again->designer()->Entities()->Item(Variant("Customers"));
    dvEntity *orders = again->designer()->Entities()->Item(Variant("Orders"));
    // A click turns the tick over: OrderDate was ticked and leaves the query, City was not and
    // enters it.
    clickTick(again, orders, "OrderDate");
    clickTick(again, customers, "City");
    QApplication::processEvents();
    EXPECT_EQ(tickedIn(again, "Orders"), QStringList());
    EXPECT_EQ(tickedIn(again, "Customers"), (QStringList{"CompanyName", "City"}));
    // The SQL text is read after the clicks, because the boxes and the statement have to agree
    // before the save stores anything.
    const QString sql = savedQuerySqlPane(again)->SQLStatement();
    EXPECT_TRUE(sql.contains("Customers.City")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("OrderDate")) << sql.toStdString();
    ASSERT_TRUE(again->ProcessSave()) << messages.lastPrompt().toStdString();
    // City comes last by Sequence since it was added last, and the row for OrderDate is gone.
    EXPECT_EQ(repositoryColumn("SELECT ColumnName FROM tblColumn WHERE TableName = 'Ticks' ORDER BY Sequence"),
              (QStringList{"CompanyName", "City"}));
}

// A box saved while the diagram is scrolled comes back where it lay on the diagram, not where it
// lay in the scrolled view.
TEST_F(SavedQueryFixture, ASavedQueryKeepsItsBoxesWhereTheyLieOnTheDiagram)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement("SELECT Customers.CompanyName FROM Customers");
    auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
    ASSERT_TRUE(diagram);
    // The arithmetic below starts from a box at the left edge of an unscrolled diagram.
    ASSERT_EQ(child->designer()->Entities()->Item(Variant("Customers"))->ControlLeft(), 0);
    QScrollBar *horizontal = nullptr;
    // Direct children only, because the list inside a table's box may have scroll bars of its own.
    for (QScrollBar *bar : diagram->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (bar->orientation() == Qt::Horizontal)
            horizontal = bar;
    ASSERT_TRUE(horizontal);
    // One click on the bar's right arrow scrolls 50 pixels.
    QTest::mouseClick(horizontal, Qt::LeftButton, {}, QPoint(horizontal->width() - 4, horizontal->height() / 2));
    ASSERT_EQ(horizontal->value(), 50);
    // Positions are kept in twips, 15 to a pixel, and relative to the view: scrolling right by 50
    // pixels moves the box to 0 - 50 * 15 = -750.
    EXPECT_EQ(child->designer()->Entities()->Item(Variant("Customers"))->ControlLeft(), -750);
    ScriptedModal dialogs(typeNames({"Scrolled"}));
    ASSERT_TRUE(child->ProcessSave());
    // Saving reads the statement back, which places the table anew in the visible part.
    const dvEntity *saved = child->designer()->Entities()->Item(Variant("Customers"));
    // Adding the scrolled 750 twips back turns the place in the view into the place on the
    // diagram. A box at 0 in the scrolled view would lie at 750.
    const float onDiagram = saved->ControlLeft() + 750;
    EXPECT_GE(onDiagram, 0);
    // The stored text must hold the place on the diagram; the place in the view would be 750 less.
    EXPECT_TRUE(repositoryValue("SELECT QueryText FROM tblTable WHERE TableName = 'Scrolled'")
                    .contains(QString("Left=%1\r\n").arg(onDiagram)));
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();

    frmDemo *again = open("Scrolled");
    ASSERT_NE(again, nullptr);
    dvEntity *reopened = again->designer()->Entities()->Item(Variant("Customers"));
    ASSERT_TRUE(reopened);
    // The reopened window is not scrolled, so here the view and the diagram have the same origin
    // and the two values can be compared directly.
    EXPECT_EQ(reopened->ControlLeft(), onDiagram);
    auto *box = qobject_cast<dvDiagramPane *>(again->pane(0))->boxOf(reopened);
    // The widget itself is placed in pixels, so the twips are divided by 15: 750 would give 50.
    EXPECT_EQ(box->x(), static_cast<int>(onDiagram / 15));
}

// The close prompt of a stored query names the query, not the connection.
TEST_F(SavedQueryFixture, TheClosePromptNamesTheStoredQuery)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    savedQuerySqlPane(child)->ParseSQLStatement(savedQueryJoin);
    ScriptedModal dialogs(typeNames({"Named"}));
    ASSERT_TRUE(child->ProcessSave());
    // Changes the text after the save, since a window without changes would have nothing to ask
    // about.
    savedQuerySqlPane(child)->textBox()->setPlainText("SELECT Customers.City FROM Customers");
    // No closes the window without saving, so the prompt is the only message.
    messages.answer(vb::No);
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().prompt, "Named has changed.\r\nDo you want to save the changes to the query?");
}

// A statement typed with a line comment, a tab and two blanks inside a literal and a form feed is
// saved as typed: the statement the generator reads from the stored query is the pane's text (its
// line breaks CR LF), and the database returns for it what it returns for the typed text.
TEST_F(SavedQueryFixture, ATypedStatementIsStoredAsTypedCommentsBlanksAndAll)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    // The line break after the comment is what ends it: were it turned into a blank, the WHERE and
    // ORDER BY would become part of the comment. The two blanks and the tab sit inside a literal,
    // where squeezing them would change the value compared.
    const QString typed = "SELECT CompanyName FROM Customers -- the far ones\nWHERE City <> 'a  \tb'\f\nORDER BY CompanyName DESC";
    savedQuerySqlPane(child)->textBox()->setPlainText(typed);
    ScriptedModal dialogs(typeNames({"Noted"}));
    ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(savedQuerySqlPane(child)->textBox()->toPlainText(), typed) << "the window goes on showing the text typed";

    const QString object = " WHERE TableName = 'Noted' AND [Connection] = 'Sample'";
    const QString statement = SavedQueryStatement(repositoryValue("SELECT QueryText FROM tblTable" + object));
    // Line breaks are the one difference allowed between the typed and the stored statement.
    EXPECT_EQ(statement, QString(typed).replace("\n", "\r\n"));
    const QStringList rows = rawSqliteRows(dir.filePath("sample.db"), typed);
    // With fewer than two rows a lost ORDER BY could not be told from a kept one.
    ASSERT_GT(rows.size(), 1);
    // Both texts are run outside the window on the same database file, so equal rows in equal
    // order show that the stored text means the same.
    EXPECT_EQ(rawSqliteRows(dir.filePath("sample.db"), statement), rows);
    EXPECT_EQ(repositoryColumn("SELECT ColumnName FROM tblColumn" + object), (QStringList{"CompanyName"}));
}

// A statement typed with a line comment before its ORDER BY (the item listed or not) or its LIMIT,
// saved by the window, reaches its list page's statement whole: the page's statement, run on the
// database, returns the typed statement's rows in its order.
TEST_F(SavedQueryFixture, ATypedLineCommentBeforeTheOrderKeepsTheListStatementWhole)
{
    // The first sorts by a column it lists, the second by one it does not list, and the third has
    // its comment between ORDER BY and LIMIT. In each, losing the line break would drop a clause
    // without a syntax error.
    const char *const typed[] = {
        "SELECT CompanyName FROM Customers WHERE City <> 'x' -- note\nORDER BY CompanyName DESC",
        "SELECT CompanyName FROM Customers -- note\nORDER BY CustomerID DESC",
        "SELECT CompanyName, CustomerID FROM Customers ORDER BY CustomerID DESC -- note\nLIMIT 3",
    };
    int saved = 0;
    for (const char *text : typed) {
        SCOPED_TRACE(text);
        frmDemo *child = open();
        ASSERT_NE(child, nullptr);
        savedQuerySqlPane(child)->textBox()->setPlainText(QString::fromUtf8(text));
        // Gives Noted1, Noted2 and Noted3; a name used twice under this connection would be
        // refused.
        const QString name = QStringLiteral("Noted%1").arg(++saved);
        ScriptedModal dialogs(typeNames({name}));
        ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();

        const QString object = " WHERE TableName = '" + name + "' AND [Connection] = 'Sample'";
        const QString statement = SavedQueryStatement(repositoryValue("SELECT QueryText FROM tblTable" + object));
        QList<SavedQueryListing::Column> columns;
        const QStringList names = repositoryColumn("SELECT ColumnName FROM tblColumn" + object + " ORDER BY Sequence");
        const QStringList sources = repositoryColumn("SELECT SQLColumnFullName FROM tblColumn" + object + " ORDER BY Sequence");
        // Names and sources are two readings of the same rows in the same order, so equal
        // positions belong together. value gives an empty text where the second list is shorter,
        // instead of reading past its end.
        for (qsizetype i = 0; i < names.size(); ++i)
            columns.append({names[i], sources.value(i)});
        // The listing is built from what the repository holds, not from the typed text, so a
        // comment damaged by the save would show up in the page's statement.
        const SavedQueryListing listing(name, SelectClauses(statement, ado::SqlReader(ado::SqlDialect::SQLite)), columns,
                                        GeneratedSql::of(QStringLiteral("SQLite"), QString()));
        // A problem means that no usable list statement can be built, so the page is composed only
        // after this check.
        ASSERT_EQ(listing.problem(), QString());
        const QString page = "SELECT * FROM " + listing.source() + " ORDER BY " + listing.orderBy();
        const QStringList rows = rawSqliteRows(dir.filePath("sample.db"), QString::fromUtf8(text));
        ASSERT_GT(rows.size(), 1);
        QStringList listed;
        // The page may return more columns than the query lists, such as one needed for the order.
        // Only the leading ones are compared: with one listed column, a row A|B is cut to A.
        for (const QString &row : rawSqliteRows(dir.filePath("sample.db"), page))
            listed << row.section(QLatin1Char('|'), 0, int(names.size()) - 1);
        EXPECT_EQ(listed, rows) << page.toStdString();
    }
}

TEST_F(SavedQueryFixture, ASaveOrOpenWithATemporaryFolderWithoutRoomKeepsTheStoredQueryAndSaysWhy)
{
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    const QString shortStatement = QStringLiteral("SELECT Customers.CompanyName FROM Customers");
    // A short statement is stored first, so that there is an earlier text a failed save could
    // damage.
    savedQuerySqlPane(child)->ParseSQLStatement(shortStatement);
    ScriptedModal dialogs(typeNames({"Kept"}));
    ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();
    const QString repository = dir.filePath(QStringLiteral("KavoTool.dat"));
    // Read by the database's own client, as the repository holds it.
    const auto storedText = [&] {
        return rawSqliteRows(repository, QStringLiteral("SELECT QueryText FROM tblTable WHERE TableName = 'Kept'"));
    };
    const QStringList before = storedText();
    ASSERT_EQ(before.size(), 1);

    // A statement of 7,154 characters: its saved text needs more than 4 KB.
    const QString prefix = QStringLiteral("SELECT Customers.CompanyName FROM Customers WHERE Customers.CompanyName <> '");
    // The prefix has 76 characters, then come 7154 - 76 - 1 = 7077 times x and the closing quote,
    // 7154 in all. A long literal makes a cut anywhere in it easy to detect.
    const QString longStatement = prefix + QString(7154 - prefix.size() - 1, QLatin1Char('x')) + QLatin1Char('\'');
    ASSERT_EQ(longStatement.size(), 7154);
    // The system's own wording for a full disk, looked up at run time because it depends on the
    // platform and its language.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Case
    {
        const char *size;
        bool full;
    };
    int mounted = 0;
    // The text cannot fit in 4k, and the full disk has no room whatever its size; both must fail.
    // For 8k either outcome is accepted, as long as the stored text is whole.
    for (const Case &c : {Case{"4k", false}, Case{"8k", false}, Case{"256k", true}}) {
        SCOPED_TRACE(std::string(c.size) + (c.full ? " full" : ""));
        // Declared before the file system that is mounted on it, so it is destroyed after it.
        QTemporaryDir folder;
        const SmallFileSystem disk(folder.path(), c.size);
        if (!disk.mounted())
            continue;
        ++mounted;
        if (c.full)
            disk.fill();
        messages.clear();
        {
            // The switch lasts for this block alone, so the repository is read below with the
            // usual temporary folder back in place.
            const TemporaryFolderSwitch switched(folder.path());
            savedQuerySqlPane(child)->ParseSQLStatement(longStatement);
            // Saves through the toolbar button, as the user does, so the failure has to be
            // reported by the window and not by a returned value.
            child->toolButton("save")->trigger();
        }
        const QStringList after = storedText();
        ASSERT_EQ(after.size(), 1);
        // No message counts as a claim that the save went well, and the stored text is then held
        // to that claim.
        if (messages.messages().isEmpty()) {
            // The new text whole.
            const QString stored = SavedQueryStatement(after.first());
            EXPECT_EQ(stored, savedQuerySqlPane(child)->SQLStatement());
            // Looks for the full run of 7077 x, which a shortened text would not contain.
            EXPECT_TRUE(stored.contains(QString(7154 - prefix.size() - 1, QLatin1Char('x'))));
        } else {
            // The old text whole, and the disk's own words.
            EXPECT_EQ(after, before);
            EXPECT_EQ(messages.messages().last().style & vb::Critical, vb::Critical);
            EXPECT_TRUE(messages.lastPrompt().contains(noSpace)) << messages.lastPrompt().toStdString();
            // A failed save must leave the window marked as changed, or it could be closed without
            // a question and the new text lost.
            EXPECT_TRUE(child->changed());
        }
        if (std::string(c.size) == "4k" || c.full) {
            EXPECT_FALSE(messages.messages().isEmpty()) << "the text cannot fit in the temporary folder";
        }

        // Opening the stored query there: the designer is never handed a shorter text.
        if (c.full) {
            messages.clear();
            const TemporaryFolderSwitch switched(folder.path());
            frmDemo probe(frame.get());
            // A window made directly, not through open, so a failed load leaves just its message
            // and no fresh window takes its place.
            probe.ConnectionName = "Sample";
            probe.LoadQuery(QStringLiteral("Kept"));
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.lastPrompt().contains(noSpace)) << messages.lastPrompt().toStdString();
        }
    }
    // Checked after the loop, since a size that cannot be mounted is passed over there; the test
    // is skipped only if none could be.
    if (mounted == 0)
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";

    // With room again the query opens as it was last stored, in the designer and the database.
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    frmDemo *again = open(QStringLiteral("Kept"));
    ASSERT_NE(again, nullptr);
    // The stored text is read anew here, because it may be the short or the long statement
    // depending on which saves went through.
    EXPECT_EQ(savedQuerySqlPane(again)->SQLStatement(), SavedQueryStatement(storedText().first()));
}
