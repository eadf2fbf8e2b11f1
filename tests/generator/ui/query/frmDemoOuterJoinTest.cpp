// An outer join designed on the query window's diagram runs on SQLite, PostgreSQL and MariaDB:
// the window picks the dialect each of them runs, and the results tab shows every row of the
// table whose rows the join keeps.
#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/model/dvRelationship.h"
#include "generator/ui/query/modDVDemo.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/SqliteFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// The two DROPs come first because a failed ASSERT leaves the test before its closing DROPs, so
// tables of an earlier run may still be on a server. Ann has two orders, Bob one and Cy none, so
// Cy is the row that tells an outer join from an inner one.
const char *const outerJoinFixture[] = {
    "DROP TABLE IF EXISTS ojorders",
    "DROP TABLE IF EXISTS ojcustomers",
    "CREATE TABLE ojcustomers (id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "CREATE TABLE ojorders (id INTEGER PRIMARY KEY, customer INTEGER, total INTEGER)",
    "INSERT INTO ojcustomers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy')",
    "INSERT INTO ojorders VALUES (10, 1, 50), (11, 1, 20), (12, 2, 70)",
};

// Ticks a column by setting the check state on the list item itself, not through the mouse. The
// column's Index() counts from 1 and the list's rows from 0, hence the subtraction; the box must
// list the columns in the order of Items().
void tick(dvDiagramPane *pane, dvEntity *table, const QString &column)
{
    QListWidget *list = pane->boxOf(table)->ListView();
    list->item(table->Items()->Item(Variant(column))->Index() - 1)->setCheckState(Qt::Checked);
}

// Finds the branch by the "tables" key in its user data, not by its visible caption. Returns
// nullptr where the branch or the table is not there.
QTreeWidgetItem *tableNode(frmDemo *child, const QString &name)
{
    QTreeWidgetItem *tables = nullptr;
    QTreeWidget *tree = child->browserTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == QLatin1String("tables"))
            tables = tree->topLevelItem(i);
    if (!tables)
        return nullptr;
    // Expanded before its children are counted, so that a branch filled on expansion is searched
    // too.
    tables->setExpanded(true);
    // The name may carry a prefix, as in "public.ojorders". The dot is part of the compared
    // ending, so a table called "oldojorders" does not match.
    for (int i = 0; i < tables->childCount(); ++i)
        if (tables->child(i)->text(0) == name || tables->child(i)->text(0).endsWith(QLatin1Char('.') + name))
            return tables->child(i);
    return nullptr;
}

// Gives each row as its cells joined by "|". Without a model the list is empty, so the caller's
// comparison fails instead of the test crashing.
QStringList resultRows(frmDemo *child)
{
    QStringList rows;
    const QAbstractItemModel *model = child->resultsGrid()->model();
    if (!model)
        return rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorted as text, because the comparison must not depend on the order in which a database
    // returns the rows.
    rows.sort();
    return rows;
}

} // namespace

using QueryOuterJoin = QueryChildFixture;

// Needs no window or server. SQLOLEDB gives the MSSQL dialect in either letter case, with or
// without a version suffix; MSDAORA and Jet give the generic one; the other strings here,
// including one with no Provider at all, give the standard one.
TEST(QueryDialect, TheProviderPicksTheDialectItsDatabaseRuns)
{
    struct Case { const char *connection; int dialect; };
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=s", SQLSyntaxMSSQL}, {"provider=sqloledb;Data Source=s", SQLSyntaxMSSQL},
        {"Provider=MSDAORA.1;Data Source=o", SQLSyntaxGeneric}, {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", SQLSyntaxGeneric},
        {"Provider=SQLite;Data Source=a.db", SQLSyntaxStandard}, {"Provider=MSDASQL;DSN=x", SQLSyntaxStandard},
        {"Driver={SQLite3};Database=x", SQLSyntaxStandard},
        // Only the provider's own value counts, not the same word elsewhere in the string.
        {"Provider=MSDASQL;DSN=SQLOLEDB_copy", SQLSyntaxStandard},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modDVDemo::dialectForConnection(QString::fromLatin1(c.connection)), c.dialect) << c.connection;
}

TEST_F(QueryOuterJoin, AnOuterJoinDesignedOnTheDiagramRunsOnEachDatabase)
{
    struct Database { const char *name; QString connection; };
    // SQLite needs no server, so the list is never empty and the test has no need to skip.
    QList<Database> databases{{"SQLite", sqliteFile(dir.filePath("outer.db"), {})}};
    if (!postgresOdbcConnectionString().isEmpty())
        databases.append({"PostgreSQL", postgresOdbcConnectionString()});
    if (!mariadbOdbcConnectionString().isEmpty())
        databases.append({"MariaDB", mariadbOdbcConnectionString()});

    for (const Database &db : databases) {
        SCOPED_TRACE(db.name);
        ado::Connection server;
        server.open(db.connection);
        for (const char *sql : outerJoinFixture)
            server.execute(QString::fromLatin1(sql));

        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        frame->area()->activeSubWindow()->showMaximized();
        EXPECT_EQ(child->SQLSyntax(), SQLSyntaxStandard);
        EXPECT_EQ(frame->syntaxPanelText(), "SQL Syntax: Standard");
        drop(child, tableNode(child, "ojcustomers"));
        drop(child, tableNode(child, "ojorders"));
        dvDelvane *designer = child->designer();
        ASSERT_EQ(designer->Entities()->Count(), 2) << messages.lastPrompt().toStdString();
        // Entities are counted from 1 in the order they were dropped, so the customers' table must
        // be dropped first.
        dvEntity *customers = designer->Entities()->Item(Variant(1));
        dvEntity *orders = designer->Entities()->Item(Variant(2));
        dvDiagramPane *pane = diagram(child);
        dropColumnOnColumn(pane, customers, "id", orders, "customer");
        tick(pane, customers, "name");
        tick(pane, orders, "total");
        // Lets pending events run before the join line's route is read below.
        QApplication::processEvents();

        // A double click on the join line opens its properties; the user ticks the box that
        // keeps every customer and accepts, all with the mouse.
        dvRelationship *join = nullptr;
        // Looks through both tables, so it does not matter which one holds the relationship. The
        // last one found is kept, which is enough with a single join drawn.
        for (dvEntity *e : *designer->Entities())
            for (dvRelationship *r : *e->Relationships())
                join = r;
        ASSERT_NE(join, nullptr);
        const auto *line = pane->lineSetOf(join);
        // The route's coordinates are used only once the line is known to be routed.
        ASSERT_TRUE(line && line->routed);
        const QPoint middle(diagram::toPixels((line->route.link.x1 + line->route.link.x2) / 2),
                            diagram::toPixels((line->route.link.y1 + line->route.link.y2) / 2));
        int shown = 0;
        // Set up before the double click, since the dialog opens and is answered within that
        // click. The count proves that exactly one dialog appeared; the cast relies on it being
        // the join's properties.
        ScriptedModal dialogs([&](QDialog &dialog) {
            ++shown;
            auto &form = static_cast<frmJoinProp &>(dialog);
            // Which table is on the left is not assumed: the box whose caption ends with the
            // customers' table is the one to tick. The click lands 5 pixels from the left edge, on
            // the box itself, because the middle of a wide check box can lie beyond its text,
            // where a click does nothing.
            QCheckBox *keepCustomers = form.chkLeft->text().endsWith("ojcustomers") ? form.chkLeft : form.chkRight;
            QTest::mouseClick(keepCustomers, Qt::LeftButton, {}, QPoint(5, keepCustomers->height() / 2));
            EXPECT_TRUE(keepCustomers->isChecked());
            QTest::mouseClick(form.cmdAccept, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        QTest::mouseDClick(pane->canvas(), Qt::LeftButton, {}, middle);
        ASSERT_EQ(shown, 1);

        const QString sql = sqlPane(child)->textBox()->toPlainText();
        screenshotIfAsked(*frame, QStringLiteral("query-outer-join-design-") + QLatin1String(db.name));
        frame->openMenu(QStringLiteral("mnuSyntaxMain"));
        EXPECT_TRUE(frame->menuItem("mnuSyntax(4)")->isChecked());
        if (auto *menu = qobject_cast<QMenu *>(frame->menuItem("mnuSyntax(4)")->parent())) {
            menu->adjustSize();
            screenshotIfAsked(*menu, QStringLiteral("query-syntax-menu"));
        }
        EXPECT_TRUE(sql.contains("JOIN")) << sql.toStdString();
        // These are the old Transact-SQL outer join operators, which none of the three databases
        // accepts as a join.
        EXPECT_FALSE(sql.contains("*=") || sql.contains("=*")) << sql.toStdString();
        // Cleared so that only messages raised by the run itself are counted.
        messages.clear();
        child->toolButton("execute_query")->trigger();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString() << "\n" << sql.toStdString();
        EXPECT_EQ(child->tabs()->currentIndex(), 1);
        // Ann's orders of 50 and 20 give two rows and Bob's 70 one. Cy has no order and stays with
        // an empty total, shown as NULL; an inner join, or keeping the orders' side instead, would
        // give only the first three rows.
        EXPECT_EQ(resultRows(child), (QStringList{"Ann|20", "Ann|50", "Bob|70", "Cy|NULL"})) << sql.toStdString();
        screenshotIfAsked(*frame, QStringLiteral("query-outer-join-results-") + QLatin1String(db.name));

        // On the servers the tables would otherwise outlive the test.
        for (const char *table : {"ojorders", "ojcustomers"})
            server.execute(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    }
}
