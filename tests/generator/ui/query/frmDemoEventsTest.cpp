// The child window's answers to the designer's events and its table, SQL and edit commands, on the
// sample database: tables dropped from the browser with their key marks and joins, the diagram's
// popup menu, the property list, clearing, removing, aliases, parsing and the expression commands;
// and tables added through the Tables dialog of an enlarged window, on a database of many tables.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/qfSimpleCombo.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/SqliteFile.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "tests/generator/ui/query/QueryChildFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Replaces the popup runner while alive; records what the Query menu showed.
struct EventsTestPopup
{
    EventsTestPopup()
    {
        previous = frmDemo::popupMenuRunner();
        frmDemo::popupMenuRunner() = [this](QMenu *menu, QAction *defaultItem) {
            ++opened;
            shownMenu = menu;
            QAction *parent = nullptr;
            for (QAction *a : menu->actions())
                if (a->objectName() == "mnuAddParentTable")
                    parent = a;
            parentVisible = parent && parent->isVisible();
            defaultWasParent = defaultItem && defaultItem == parent;
        };
    }
    ~EventsTestPopup() { frmDemo::popupMenuRunner() = previous; }
    std::function<void(QMenu *, QAction *)> previous;
    int opened = 0;
    QMenu *shownMenu = nullptr;
    bool parentVisible = false, defaultWasParent = false;
};

} // namespace

using QueryEvents = QueryChildFixture;

TEST_F(QueryEvents, ADoubleClickOnATableInTheBrowserAddsItToTheDiagram)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    QTreeWidget *tree = child->browserTree();
    // A double-click as the mouse makes it: a click, then the second press.
    auto doubleClick = [&](QTreeWidgetItem *node) {
        const QPoint at = tree->visualItemRect(node).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    };
    QTreeWidgetItem *orders = objectNode(child, "tables", "Orders");
    ASSERT_TRUE(orders);
    tree->scrollToItem(orders);
    doubleClick(orders);
    dvEntities *tables = child->designer()->Entities();
    EXPECT_TRUE(tables->Item(Variant(QStringLiteral("Orders"))));
    EXPECT_FALSE(orders->isExpanded()) << "the table is added, not opened";
    // Its box shows every column name whole.
    dvEntityList *box = diagram(child)->boxOf(tables->Item(Variant(QStringLiteral("Orders"))));
    ASSERT_TRUE(box);
    QListWidget *rows = box->ListView();
    for (int i = 0; i < rows->count(); ++i)
        EXPECT_LE(rows->visualItemRect(rows->item(i)).left() + rows->fontMetrics().horizontalAdvance(rows->item(i)->text()),
                  rows->viewport()->width())
            << rows->item(i)->text().toStdString();
    // A folder opens and closes; a column adds nothing.
    QTreeWidgetItem *views = folder(child, "views");
    const bool open = views->isExpanded();
    doubleClick(views);
    EXPECT_NE(views->isExpanded(), open);
    const int count = tables->Count();
    orders->setExpanded(true);
    doubleClick(orders->child(0));
    EXPECT_EQ(tables->Count(), count);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    frame->show();
    screenshotIfAsked(*frame, QStringLiteral("query-window-double-clicked-table"));
    frame->resize(1400, 900);
    QApplication::processEvents();
    screenshotIfAsked(*frame, QStringLiteral("query-window-double-clicked-table-larger"));
}

TEST_F(QueryEvents, DroppedTablesGetTheirKeyMarksAndJoins)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "Orders"));
    drop(child, objectNode(child, "tables", "Order Details"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    dvEntities *tables = child->designer()->Entities();
    ASSERT_EQ(tables->Count(), 2);
    dvEntity *details = tables->Item(Variant(QStringLiteral("Order Details")));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->Items()->Item(Variant(1))->SmallIcon().toString(), "allfields");
    dvEntityItem *orderId = details->Items()->Item(Variant(QStringLiteral("OrderID")));
    ASSERT_TRUE(orderId);
    // A primary-key column that is also a foreign key: key icon, blue, tool tip and property.
    EXPECT_EQ(orderId->SmallIcon().toString(), "keyfield");
    EXPECT_EQ(orderId->ToolTipText(), "Orders.OrderID");
    EXPECT_EQ(orderId->Color(), 16711680);
    EXPECT_EQ(orderId->Properties()->valueOf("FK").toString(), "Orders.OrderID");
    dvEntityItem *quantity = details->Items()->Item(Variant(QStringLiteral("Quantity")));
    EXPECT_EQ(quantity->SmallIcon().toString(), "field");
    EXPECT_FALSE(quantity->Properties()->Exists("FK"));
    // The foreign-key join was drawn between the two boxes.
    dvEntity *orders = tables->Item(Variant(QStringLiteral("Orders")));
    EXPECT_TRUE(orders->Relationships()->Count() + details->Relationships()->Count() >= 1);
    EXPECT_EQ(frame->statusText(), "Ready");

    // A second copy under a numbered caption still finds its keys by the real name.
    drop(child, objectNode(child, "tables", "Order Details"));
    dvEntity *copy = tables->Item(Variant(QStringLiteral("Order Details1")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Items()->Item(Variant(QStringLiteral("ProductID")))->ToolTipText(), "Products.ProductID");

    // A view is added like a table; folders and columns are refused with the message.
    drop(child, objectNode(child, "views", "Order Totals"));
    EXPECT_TRUE(tables->Item(Variant(QStringLiteral("Order Totals"))));
    const int count = tables->Count();
    drop(child, folder(child, "tables"));
    drop(child, objectNode(child, "tables", "Orders")->child(0));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.lastPrompt(), "Only tables and views can be dragged onto the diagram pane.");
    EXPECT_EQ(messages.messages().last().style, vb::Information);
    EXPECT_EQ(tables->Count(), count);
    // Another drag source is not this window's business.
    child->dvDiagramPane1_DragDrop(child->propertyList(), 0, 0);
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST_F(QueryEvents, PopupMenuOffersTheParentTableOnlyForAForeignKeyColumn)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "Order Details"));
    dvEntity *details = child->designer()->Entities()->Item(Variant(1));
    EventsTestPopup popup;
    // Nothing selected.
    child->dvDiagramPane1_MouseUp(Qt::RightButton, 0, 10, 10);
    EXPECT_EQ(popup.opened, 1);
    EXPECT_EQ(popup.shownMenu, frame->menu("mnuPopup"));
    EXPECT_FALSE(popup.parentVisible);
    // The left button opens nothing.
    child->dvDiagramPane1_MouseUp(Qt::LeftButton, 0, 10, 10);
    EXPECT_EQ(popup.opened, 1);

    diagram(child)->setSelectedObject(details);
    details->setSelectedRow(details->Items()->Item(Variant(QStringLiteral("ProductID")))->Index());
    child->dvDiagramPane1_MouseUp(Qt::RightButton, 0, 10, 10);
    EXPECT_TRUE(popup.parentVisible);
    EXPECT_TRUE(popup.defaultWasParent);
    EXPECT_FALSE(frame->menuItem("mnuAddParentTable")->isVisible());
    details->setSelectedRow(details->Items()->Item(Variant(QStringLiteral("Quantity")))->Index());
    child->dvDiagramPane1_MouseUp(Qt::RightButton, 0, 10, 10);
    EXPECT_FALSE(popup.parentVisible);

    // The parent table of the selected column joins the diagram.
    details->setSelectedRow(details->Items()->Item(Variant(QStringLiteral("ProductID")))->Index());
    child->AddParentTable();
    dvEntity *products = child->designer()->Entities()->Item(Variant(QStringLiteral("Products")));
    ASSERT_TRUE(products);
    EXPECT_EQ(products->Relationships()->Count() + details->Relationships()->Count(), 1);
}

TEST_F(QueryEvents, PropertyListShowsTheSelectedTableOrJoin)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "Orders"));
    drop(child, objectNode(child, "tables", "Order Details"));
    dvEntity *details = child->designer()->Entities()->Item(Variant(QStringLiteral("Order Details")));
    child->dvDiagramPane1_ObjectActivate(details);
    EXPECT_EQ(child->propertyLabel()->text(), "Object Properties (Entity)");
    EXPECT_FALSE(child->toolButton("join_prop")->isEnabled());
    QStringList rows;
    QTreeWidget *list = child->propertyList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
    EXPECT_EQ(rows, QStringList({"Caption=Order Details", "Table Name=Order Details", "=", "Fields:=", "OrderID=",
                                 "  Foreign Key=Orders.OrderID", "ProductID=", "  Foreign Key=Products.ProductID",
                                 "Quantity=", "UnitPrice="}));
    EXPECT_TRUE(list->topLevelItem(3)->font(0).bold());
    EXPECT_EQ(list->topLevelItem(5)->foreground(1).color(), QColor(0, 0, 255));

    child->dvDiagramPane1_ObjectDeactivate(details);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(child->propertyLabel()->text(), "Object Properties");

    dvRelationship *join = nullptr;
    for (dvEntity *e : *child->designer()->Entities())
        if (e->Relationships()->Count())
            join = e->Relationships()->Item(Variant(1));
    ASSERT_TRUE(join);
    child->dvDiagramPane1_ObjectActivate(join);
    EXPECT_TRUE(child->toolButton("join_prop")->isEnabled());
    EXPECT_EQ(child->propertyLabel()->text(), "Object Properties (Relationship)");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Source Table");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Orders");
    // OrderID is the first real column of both tables: position 2, after the "*" row.
    EXPECT_EQ(list->topLevelItem(1)->text(1), "2");
    EXPECT_EQ(list->topLevelItem(3)->text(0), "Target Field");
    EXPECT_EQ(list->topLevelItem(3)->text(1), "2");
}

TEST_F(QueryEvents, JoinsOnTheAllColumnsRowAreRemoved)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "Customers"));
    drop(child, objectNode(child, "tables", "Products"));
    dvEntity *customers = child->designer()->Entities()->Item(Variant(1));
    dvEntity *products = child->designer()->Entities()->Item(Variant(2));
    for (const auto &[source, target] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}}) {
        dvRelationship *join = customers->Relationships()->Add(products);
        join->setSourceItemIndex(Variant(source));
        join->setTargetItemIndex(Variant(target));
        child->dvDelvane1_Info(InfoRelationshipAdded, Variant(static_cast<QObject *>(join)));
    }
    ASSERT_EQ(customers->Relationships()->Count(), 1);
    EXPECT_EQ(customers->Relationships()->Item(Variant(1))->SourceItemIndex().toLong(), 2);
}

TEST_F(QueryEvents, TableCommandsClearRemoveAndRename)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    for (const char *name : {"Customers", "Orders", "Products"})
        drop(child, objectNode(child, "tables", name));
    dvEntities *tables = child->designer()->Entities();
    ASSERT_EQ(tables->Count(), 3);

    // The alias prompt names the real table; an empty answer changes nothing.
    QString prompt;
    QString answer = "Buyers";
    ScriptedModal modal([&](QDialog &dialog) {
        auto *box = qobject_cast<QInputDialog *>(&dialog);
        prompt = box->labelText();
        box->setTextValue(answer);
        return int(QDialog::Accepted);
    });
    diagram(child)->setSelectedObject(tables->Item(Variant(QStringLiteral("Customers"))));
    child->SetAlias();
    EXPECT_EQ(prompt, "Enter the alias for the selected table (Customers):");
    EXPECT_TRUE(tables->Item(Variant(QStringLiteral("Buyers"))));
    answer.clear();
    child->SetAlias();
    EXPECT_TRUE(tables->Item(Variant(QStringLiteral("Buyers"))));
    // An alias another table has is refused with the designer's error, through the Query menu too.
    answer = "Orders";
    frame->PreparePopupMenu();
    ASSERT_TRUE(frame->menuItem("mnuTableAlias")->isEnabled());
    ASSERT_EQ(frame->activeChild(), child);
    frame->menuItem("mnuTableAlias")->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().last().style, vb::Critical);
    EXPECT_TRUE(tables->Item(Variant(QStringLiteral("Buyers"))));
    messages.clear();

    // Removing the selected table never asks.
    child->RemoveCurrent();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(tables->Count(), 2);
    // Clearing asks, No the default; No keeps the tables, Yes removes them all.
    messages.answer(vb::No);
    child->ClearTable();
    EXPECT_EQ(messages.lastPrompt(), "Are you sure you want to remove all the tables?");
    EXPECT_EQ(messages.messages().last().style, vb::Question | vb::YesNo | vb::DefaultButton2);
    EXPECT_EQ(tables->Count(), 2);
    messages.answer(vb::Yes);
    child->ClearTable();
    EXPECT_EQ(tables->Count(), 0);
}

TEST_F(QueryEvents, SqlAndExpressionCommandsExplainWhatIsMissing)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    typeSql(child, "this is no statement");
    child->ParseSQL();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), "Could not parse the specified SQL statement.");
    EXPECT_EQ(messages.messages().last().style, vb::Exclamation);
    EXPECT_EQ(sqlPane(child)->SQLStatement(), "this is no statement");

    typeSql(child, "SELECT CompanyName FROM Customers");
    child->ParseSQL();
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(child->designer()->Entities()->Count(), 1);

    // Text still being typed is refused by name; the text and the design stay.
    const QString designed = sqlPane(child)->SQLStatement();
    typeSql(child, "SELECT ContactName FROM Customers WHERE");
    child->ParseSQL();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.lastPrompt(), "The designer cannot show an empty WHERE clause: SELECT ContactName FROM Customers WHERE");
    EXPECT_EQ(sqlPane(child)->SQLStatement(), "SELECT ContactName FROM Customers WHERE");
    // Refresh keeps the typed text, which the designer cannot show, and says why; the design stays.
    messages.clear();
    sqlPane(child)->Refresh();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
    EXPECT_EQ(sqlPane(child)->SQLStatement(), "SELECT ContactName FROM Customers WHERE");
    EXPECT_EQ(sqlPane(child)->AddWhereClause(), designed);
    EXPECT_EQ(child->designer()->Entities()->Count(), 1);

    auto *grid = qobject_cast<dvGridPane *>(child->pane(1));
    ASSERT_TRUE(grid->Column() <= 0 || grid->Row() <= 0);
    child->ZoomExpression();
    EXPECT_EQ(messages.lastPrompt(), "You have to select a cell in the grid before you can zoom an expression.");
    child->BuildExpression();
    EXPECT_EQ(messages.lastPrompt(), "You have to select a cell in the grid before you can use the expression builder.");
    EXPECT_EQ(messages.messages().last().style, vb::Information);

    // Select all acts on the SQL pane only; copy and delete reach the focused pane as keys.
    child->activateWindow();
    child->pane(1)->setFocus();
    QApplication::processEvents();
    child->EditSelectAll();
    EXPECT_TRUE(sqlPane(child)->SelText().isEmpty());
    sqlPane(child)->textBox()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), sqlPane(child)->textBox());
    child->EditSelectAll();
    EXPECT_EQ(sqlPane(child)->SelText(), sqlPane(child)->SQLStatement());
    QApplication::clipboard()->clear();
    child->EditCopy();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), sqlPane(child)->textBox()->toPlainText().trimmed());
    child->EditDelete();
    QApplication::processEvents();
    EXPECT_TRUE(sqlPane(child)->textBox()->toPlainText().isEmpty());
}

TEST_F(QueryEvents, TheWindowAddsItsFunctionVocabulary)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    dvDBFunctions *functions = child->designer()->DBFunctions();
    const dvDBFunction *substring = functions->FindByName("SUBSTRING");
    ASSERT_TRUE(substring);
    EXPECT_EQ(substring->Syntax, "SUBSTRING(@exp:af=0r, @start:af=0,@length:af=0)");
    ASSERT_TRUE(functions->FindByName("USER_NAME"));
    EXPECT_EQ(functions->FindByName("GETDATE")->Description, "");
    EXPECT_EQ(functions->FindByName("DATEDIFF")->Description,
              "Returns the number of date and time boundaries crossed between two specified dates. ");
    // The designer's own list and the window's 38 entries.
    dvDelvane plain;
    EXPECT_EQ(functions->Count(), plain.DBFunctions()->Count() + 38);
}

// The grid of the query window: a quick click on the sort cell's arrow opens its list and keeps
// it open (a picture is taken then), a click on an item sorts by it; typing in the cell picks
// the first item it starts. The results follow the sort.
TEST_F(QueryEvents, TheSortListOpensByAClickAndTypingPicksItsItems)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    frame->resize(1000, 700);
    frame->area()->subWindowList().first()->showMaximized();
    QApplication::processEvents();
    drop(child, objectNode(child, "tables", "Products"));
    dvEntity *products = child->designer()->Entities()->Item(Variant("Products"));
    ASSERT_TRUE(products);
    clickTick(child, products, "ProductName");
    auto *grid = qobject_cast<dvGridPane *>(child->pane(1));
    ASSERT_TRUE(grid);
    qfGrid *cells = grid->Grid();
    const int sortType = cells->Columns()->Item(Variant("sort_type"))->Index();
    float x = 0, y = 0;
    cells->GetRowColumnXY(1, sortType, &x, &y);
    const int right = static_cast<int>((x + cells->Columns()->Item(sortType)->Width()) / 15);
    const QPoint arrow(right - 8, static_cast<int>(y / 15) + 8);
    QWindow *window = frame->windowHandle();
    ASSERT_TRUE(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(cells->mapToGlobal(arrow)));
    QApplication::processEvents();
    ASSERT_TRUE(cells->cboList->isListOpen()) << cells->cboList->isVisible() << " " << x << "," << y << " arrow "
        << arrow.x() << "," << arrow.y() << " combo " << cells->cboList->geometry().x() << "," << cells->cboList->geometry().y()
        << " " << cells->cboList->width() << " row " << cells->Row() << " col " << cells->Column() << " grid "
        << cells->isVisible() << " at " << QApplication::widgetAt(cells->mapToGlobal(arrow))->metaObject()->className();
    QAbstractItemView *list = cells->cboList->cboList->view();
    EXPECT_EQ(list->model()->rowCount(), 3);
    // The picture shows the open list over the query window.
    if (!qEnvironmentVariableIsEmpty("KAVO_SCREENSHOTS")) {
        QImage shot = frame->grab().toImage();
        QPainter painter(&shot);
        painter.drawImage(frame->mapFromGlobal(list->window()->mapToGlobal(QPoint())), list->window()->grab().toImage());
        painter.end();
        screenshotIfAsked(shot, QStringLiteral("query-window-sort-list"));
    }
    const QPoint descending = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(list->viewport()->mapToGlobal(descending)));
    EXPECT_FALSE(cells->cboList->isListOpen());
    EXPECT_EQ(grid->Value(Variant(1), Variant(sortType)).toString(), "Descending");
    screenshotIfAsked(*frame, QStringLiteral("query-window-sort-descending"));
    EXPECT_TRUE(sqlPane(child)->SQLStatement().contains("ProductName DESC"))
        << sqlPane(child)->SQLStatement().toStdString();

    // Typing "A" in the cell picks Ascending.
    QTest::keyClicks(QApplication::focusWidget(), "A");
    EXPECT_EQ(grid->Value(Variant(1), Variant(sortType)).toString(), "Ascending");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(sqlPane(child)->SQLStatement().contains("DESC")) << sqlPane(child)->SQLStatement().toStdString();
    child->ExecuteQuery();
    ASSERT_TRUE(child->resultsGrid()->model());
    QStringList names;
    for (int r = 0; r < child->resultsGrid()->model()->rowCount(); ++r)
        names << child->resultsGrid()->model()->index(r, 0).data().toString();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
}

TEST_F(QueryEvents, TheGroupByButtonFollowsTheGroupingOfAParsedStatement)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    QAction *groupBy = child->toolButton("group_by");
    auto buttonOf = [child](QAction *action) -> QWidget * {
        for (QToolButton *button : child->findChildren<QToolButton *>())
            if (button->defaultAction() == action)
                return button;
        return nullptr;
    };
    QWidget *parse = buttonOf(child->toolButton("parse_sql"));
    QWidget *sigma = buttonOf(groupBy);
    ASSERT_TRUE(parse && sigma);
    auto parseTyped = [&](const QString &sql) {
        typeSql(child, sql);
        QTest::mouseClick(parse, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    EXPECT_FALSE(groupBy->isChecked());
    // Pictures of both statements parsed, at the window's first size and enlarged.
    for (const char *size : {"first-size", "enlarged"}) {
        SCOPED_TRACE(size);
        if (size == std::string("enlarged")) {
            frame->resize(1280, 860);
            QCoreApplication::processEvents();
        }
        parseTyped("SELECT Country, COUNT(*) AS n FROM Customers GROUP BY Country");
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_TRUE(child->designer()->Grid()->ShowGroupBy());
        EXPECT_TRUE(groupBy->isChecked());
        screenshotIfAsked(*frame, QStringLiteral("query-window-parsed-group-by-") + size);
        parseTyped("SELECT CompanyName FROM Customers");
        EXPECT_FALSE(child->designer()->Grid()->ShowGroupBy());
        EXPECT_FALSE(groupBy->isChecked());
        screenshotIfAsked(*frame, QStringLiteral("query-window-parsed-no-group-by-") + size);
    }

    // Pressed by hand, then a statement without grouping: the button lets go again.
    QTest::mouseClick(sigma, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(groupBy->isChecked());
    EXPECT_TRUE(child->designer()->Grid()->ShowGroupBy());
    parseTyped("SELECT ContactName FROM Customers");
    EXPECT_FALSE(groupBy->isChecked());
}

namespace {

// A shop with more tables than the diagram shows at once: dotted, quoted and schema-like
// names, a composite key, binary, money, json and date-times with fractions.
QString manyTablesDatabase(const QString &path)
{
    QStringList statements = {
        "CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, CompanyName VARCHAR(40), Photo BLOB)",
        "CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID INTEGER REFERENCES Customers(CustomerID), "
        "OrderedAt DATETIME, Freight DECIMAL(19,4))",
        "CREATE TABLE \"Order Details\" (OrderID INTEGER REFERENCES Orders(OrderID), ProductID INTEGER, "
        "UnitPrice DECIMAL(19,4), PRIMARY KEY (OrderID, ProductID))",
        "CREATE TABLE \"sales.invoice lines\" (InvoiceID INTEGER, LineNo INTEGER, Amount DECIMAL(19,4), "
        "PRIMARY KEY (InvoiceID, LineNo))",
        "CREATE TABLE \"it's\" (ID INTEGER PRIMARY KEY, Settings JSON)",
        "INSERT INTO Orders VALUES (1, NULL, '2024-02-29 23:59:59.125', 12.3456)",
    };
    for (int i = 1; i <= 24; ++i)
        statements << QStringLiteral("CREATE TABLE Archive%1 (ID INTEGER PRIMARY KEY, Stamp DATETIME, Data BLOB)").arg(i);
    return sqliteFile(path, statements);
}

// The part of the diagram in view: the pane less its scroll bars, in the canvas's pixels.
QRect visibleDiagram(dvDiagramPane *pane)
{
    QRect view = pane->canvas()->rect();
    for (QScrollBar *bar : pane->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) {
            if (bar->orientation() == Qt::Vertical)
                view.setRight(bar->x() - 1);
            else
                view.setBottom(bar->y() - 1);
        }
    return view;
}

// What is wrong with where a table's box lies now: out of view or over another box; empty when
// it lies whole in view and apart.
QString misplacement(frmDemo *child, dvEntity *table)
{
    dvDiagramPane *pane = qobject_cast<dvDiagramPane *>(child->pane(0));
    const QRect view = visibleDiagram(pane);
    const QRect box = pane->boxOf(table)->geometry();
    QString wrong;
    if (!view.contains(box))
        wrong += QStringLiteral(" out of view: box at %1,%2 %3x%4, view %5x%6")
                     .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(view.width()).arg(view.height());
    for (dvEntity *other : *child->designer()->Entities())
        if (other != table && box.intersects(pane->boxOf(other)->geometry()))
            wrong += QStringLiteral(" over ") + other->Caption();
    return wrong.isEmpty() ? wrong : table->Caption() + wrong;
}

// Opens the Tables dialog with the toolbar button, picks the named entries of its first list
// with Ctrl+clicks and clicks Add; each table must land whole in view and apart from the others,
// seen the moment it was added, when its box has its width for its rows.
void addTablesThroughTheDialog(frmDemo *child, const QStringList &names)
{
    QStringList missing = names, wrong;
    QObject landing;
    QObject::connect(child->designer(), &dvDelvane::Info, &landing, [&](int &info, Variant &parameters) {
        if (info == InfoTableAdded)
            if (auto *table = qobject_cast<dvEntity *>(parameters.toObject()); table)
                if (const QString problem = misplacement(child, table); !problem.isEmpty())
                    wrong << problem;
    });
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        QListWidget *list = form.lstTables[0];
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            if (!missing.removeOne(item->text()))
                continue;
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(item).center());
        }
        QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
        return form.result();
    });
    pressToolButton(child, "add_tables");
    QCoreApplication::processEvents();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
}

QScrollBar *diagramBar(frmDemo *child, Qt::Orientation orientation)
{
    for (QScrollBar *bar : child->pane(0)->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (bar->orientation() == orientation)
            return bar;
    return nullptr;
}

} // namespace

TEST_F(QueryEvents, TablesAddedAfterTheWindowWasEnlargedLandInViewInFreePlaces)
{
    frmDemo *child = openChild(manyTablesDatabase(dir.filePath("many.db")));
    ASSERT_TRUE(child);
    frame->resize(1280, 860);
    QCoreApplication::processEvents();
    const QStringList first = {"Customers", "Orders", "Order Details", "\"sales.invoice lines\"", "it's",
                               "Archive1", "Archive2", "Archive3", "Archive4"};
    addTablesThroughTheDialog(child, first);
    ASSERT_EQ(child->designer()->Entities()->Count(), first.size());
    screenshotIfAsked(*frame, QStringLiteral("query-window-enlarged-tables-added"));

    // Scrolled a few steps to the right and down, the next tables still land in view.
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar *bar = diagramBar(child, orientation);
        ASSERT_TRUE(bar);
        const QPoint lastArrow = orientation == Qt::Horizontal ? QPoint(bar->width() - 4, bar->height() / 2)
                                                                : QPoint(bar->width() / 2, bar->height() - 4);
        for (int step = 0; step < 2; ++step)
            QTest::mouseClick(bar, Qt::LeftButton, {}, lastArrow);
        EXPECT_EQ(bar->value(), 100);
    }
    // These fill the rows in view and need one below them.
    QStringList second;
    for (int i = 5; i <= 22; ++i)
        second << QStringLiteral("Archive%1").arg(i);
    addTablesThroughTheDialog(child, second);
    ASSERT_EQ(child->designer()->Entities()->Count(), first.size() + second.size());
    screenshotIfAsked(*frame, QStringLiteral("query-window-enlarged-more-tables-added"));

    // Back at the first size the view has no free place left: the diagram scrolls to the next table.
    frame->resize(800, 600);
    QCoreApplication::processEvents();
    addTablesThroughTheDialog(child, {"Archive23"});
    ASSERT_EQ(child->designer()->Entities()->Count(), first.size() + second.size() + 1);
    screenshotIfAsked(*frame, QStringLiteral("query-window-first-size-table-added"));
}
