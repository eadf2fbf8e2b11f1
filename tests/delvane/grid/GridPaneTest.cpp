// The grid pane: rows kept in step with ticked columns, tables and the designer's query grid,
// sort orders renumbered once per edit, criteria formatted by the column's type, completion of
// typed references, growth of rows and criteria columns, and its members' errors.
#include "tests/delvane/grid/PaneHost.h"

#include "platform/com/ComError.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/ComErrorOf.h"
#include "delvane/grid/frmExpressionBuilder.h"
#include "delvane/sql/SqlWriter.h"

#include <QScreen>

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

TEST(GridPane, StartsWithElevenColumnsSevenRowsAndHiddenGrouping)
{
    dvGridPane pane;
    EXPECT_EQ(pane.ColumnCount(), 11);
    EXPECT_EQ(pane.RowCount(), 7);
    EXPECT_EQ(pane.Grid()->Columns()->Item(Variant("column"))->Caption(), "#0#"); // before Resize or Show
    EXPECT_EQ(pane.Grid()->Columns()->Item(Variant("group_by"))->Width(), 0);
    EXPECT_EQ(pane.Grid()->Columns()->Item(Variant("output"))->Alignment(), 37);
    PaneHost h;
    EXPECT_EQ(h.grid()->Columns()->Item(Variant("or2"))->Caption(), "Or...");
    EXPECT_EQ(h.grid()->Columns()->Item(Variant("output"))->Caption(), "Output");
}

TEST(GridPane, TickingAddsFillsAndRemovesRows)
{
    PaneHost h;
    int index = 0;
    h.pane->ColumnChecked("ID", true, "Orders", false, Variant(), &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(h.text(1, "table"), "Orders");
    EXPECT_EQ(h.text(1, "column"), "ID");
    EXPECT_TRUE(h.value(1, "output").toBool());
    EXPECT_TRUE(h.item("Orders", "ID")->Checked());
    EXPECT_GT(h.sqlRefreshes, 0);
    EXPECT_EQ(h.designer.Grid()->text(1, "column"), "ID"); // the writer's grid follows

    // Ticking again only sets output; with AlwaysAdd the column is listed twice.
    h.pane->ColumnChecked("ID", true, "Orders", false);
    EXPECT_EQ(h.text(2, "column"), "");
    h.pane->ColumnChecked("ID", true, "Orders", true);
    EXPECT_EQ(h.text(2, "column"), "ID");

    // The first blank row is reused even when it holds a criteria; its cells stay.
    h.pane->setValue(Variant(3), Variant("criteria"), Variant("> 5"));
    h.pane->ColumnChecked("Amount", true, "Orders", false);
    EXPECT_EQ(h.text(3, "column"), "Amount");
    EXPECT_EQ(h.text(3, "criteria"), "> 5");

    // Unticking: an alias alone does not hold the row; a criteria does.
    h.pane->setValue(Variant(1), Variant("alias"), Variant("Key"));
    h.pane->ColumnChecked("ID", false, "Orders", false);
    EXPECT_EQ(h.text(1, "column"), "ID"); // the second ID row moved up
    EXPECT_FALSE(h.item("Orders", "ID")->Checked());
    index = 0;
    h.pane->ColumnChecked("Amount", false, "Orders", false, Variant(), &index);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(h.value(2, "output").toBool());
    EXPECT_EQ(h.text(2, "column"), "Amount");

    // Unticking a column that has no row unticks it in its table box all the same.
    h.item("Customers", "Region")->setChecked(true);
    const int rows = h.pane->RowCount(), refreshes = h.sqlRefreshes;
    h.pane->ColumnChecked("Region", false, "Customers", false);
    EXPECT_EQ(h.pane->RowCount(), rows);
    EXPECT_FALSE(h.item("Customers", "Region")->Checked());
    EXPECT_GT(h.sqlRefreshes, refreshes);

    // Before 3 inserts a new row 3 even though blank rows exist.
    h.pane->ColumnChecked("Region", true, "Customers", true, Variant(3));
    EXPECT_EQ(h.text(3, "column"), "Region");
    EXPECT_EQ(h.text(2, "criteria"), "> 5");
}

TEST(GridPane, FillingTheLastRowAppendsAnEmptyOne)
{
    PaneHost h;
    for (int i = 0; i < 7; ++i)
        h.pane->ColumnChecked(QString("c%1").arg(i), true, "Orders", true);
    EXPECT_EQ(h.pane->RowCount(), 8);
    EXPECT_EQ(h.text(7, "column"), "c6");
    EXPECT_EQ(h.text(8, "column"), "");
    h.pane->ColumnChecked("x", true, "Orders", false); // no blank row but the new last one
    EXPECT_EQ(h.text(8, "column"), "x");
    EXPECT_EQ(h.pane->RowCount(), 9);
}

TEST(GridPane, GroupingShownAndHidden)
{
    PaneHost h;
    h.pane->ColumnChecked("ID", true, "Orders", false);
    h.pane->ColumnChecked("*", true, "Orders", false);
    auto groupBy = h.grid()->Columns()->Item(Variant("group_by"));
    h.pane->setShowGroupBy(true);
    EXPECT_EQ(groupBy->Width(), 1200);
    EXPECT_EQ(h.text(1, "group_by"), "Group By");
    EXPECT_EQ(h.grid()->Rows()->Item(1)->TagVariant(Variant("group_by")).toString(), "GROUP BY");
    EXPECT_EQ(h.text(2, "group_by"), "Count");
    EXPECT_EQ(h.grid()->Rows()->Item(2)->TagVariant(Variant("group_by")).toString(), "COUNT");
    EXPECT_TRUE(h.designer.Grid()->ShowGroupBy());
    groupBy->setWidth(1500);
    h.pane->setShowGroupBy(false);
    EXPECT_EQ(groupBy->Width(), 0);
    EXPECT_EQ(h.text(1, "group_by"), "");
    EXPECT_TRUE(h.grid()->Rows()->Item(1)->TagVariant(Variant("group_by")).isEmpty());
    h.pane->setShowGroupBy(true);
    EXPECT_EQ(groupBy->Width(), 1500);

    // Lists: grouping functions for a column, Count alone for "*"; a pick stores the name.
    EXPECT_EQ(h.list(2, "group_by"), QStringList({"Count"}));
    EXPECT_EQ(h.list(1, "group_by"),
              QStringList({"Group By", "Expression", "Where", "Count", "Sum", "Min", "Max", "Average", "Min Distinct",
                           "Max Distinct", "Count Distinct"}));
    h.pick(1, "group_by", 4);
    EXPECT_EQ(h.text(1, "group_by"), "Sum");
    EXPECT_EQ(h.grid()->Rows()->Item(1)->TagVariant(Variant("group_by")).toString(), "SUM");

    // A pane read from a bag without "ShowGroupBy" shows the grouping.
    dvGridPane stored;
    PropertyBag bag;
    stored.ReadProperties(bag);
    EXPECT_TRUE(stored.ShowGroupBy());
    EXPECT_EQ(stored.Grid()->Columns()->Item(Variant("group_by"))->Width(), 1200);
    stored.WriteProperties(bag);
    EXPECT_FALSE(bag.contains("DateFormat")); // the default is not written
    EXPECT_TRUE(bag.contains("ShowGroupBy"));
}

TEST(GridPane, SortOrdersAreRenumberedOncePerEdit)
{
    PaneHost h;
    for (const char *c : {"ID", "Name", "Amount", "Region"})
        h.pane->ColumnChecked(c, true, QString(c) == "Region" ? "Customers" : "Orders", false);
    for (int r = 1; r <= 3; ++r) {
        h.pane->setValue(Variant(r), Variant("sort_order"), Variant(r));
        h.pane->setValue(Variant(r), Variant("sort_type"), Variant("Ascending"));
    }
    auto orders = [&] {
        QStringList n;
        for (int r = 1; r <= 4; ++r)
            n << h.text(r, "sort_order");
        return n.join(',');
    };
    EXPECT_EQ(h.list(2, "sort_order"), QStringList({"1", "2", "3", "Unsorted"}));
    EXPECT_EQ(h.list(4, "sort_order"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(h.list(5, "sort_order"), QStringList());

    h.pick(2, "sort_order", 3); // "Unsorted"
    EXPECT_EQ(orders(), "1,,2,");
    EXPECT_EQ(h.text(2, "sort_type"), "");
    // The grid ends the edit again when it loses the focus: nothing is renumbered twice.
    h.outside->setFocus();
    QApplication::processEvents();
    h.pane->FinishEdit();
    EXPECT_EQ(orders(), "1,,2,");

    h.pick(3, "sort_order", 0); // the third row takes 1: the first gets its old 2
    EXPECT_EQ(orders(), "2,,1,");
    h.pick(4, "sort_order", 1); // a row without a sort order takes 2
    EXPECT_EQ(orders(), "3,,1,2");
    EXPECT_EQ(h.text(4, "sort_type"), "Ascending");

    // Sort types: Unsorted clears the row alone; Descending on an unsorted row appends it.
    h.pick(1, "sort_type", 2);
    EXPECT_EQ(orders(), ",,1,2");
    h.pick(2, "sort_type", 1);
    EXPECT_EQ(orders(), ",3,1,2");
    EXPECT_EQ(h.text(2, "sort_type"), "Descending");
}

TEST(GridPane, TypedReferencesCompleteWhenTheEditEnds)
{
    PaneHost h;
    h.click(h.cell(1, h.col("column")));
    QTest::keyClicks(QApplication::focusWidget(), "Orders.Na");
    EXPECT_EQ(h.text(1, "table"), ""); // nothing completed while typing
    QTest::keyClicks(QApplication::focusWidget(), "me");
    EXPECT_TRUE(h.value(1, "output").toBool());
    h.click(h.cell(2, h.col("alias")));
    EXPECT_EQ(h.text(1, "table"), "Orders");
    EXPECT_EQ(h.text(1, "column"), "Name");
    EXPECT_TRUE(h.item("Orders", "Name")->Checked());
    EXPECT_EQ(h.designer.Grid()->text(1, "table"), "Orders");

    // A column name alone takes the one table that has it; a caption not on the diagram is refused.
    h.typeInto(3, "column", "Region");
    EXPECT_EQ(h.text(3, "table"), "Customers");
    h.typeInto(4, "table", "Nowhere");
    EXPECT_EQ(h.text(4, "table"), "");
    EXPECT_EQ(h.messages.lastPrompt(), dvGridPane::kSelectListItem);
    EXPECT_EQ(h.grid()->Row(), 4);
    EXPECT_EQ(h.grid()->Column(), h.col("table"));
}

// A quote after a backslash: inside the literal where the database reads backslash escapes (a
// MariaDB connection, whose names take back quotes), its end elsewhere, leaving the rest open.
TEST(GridPane, TypedCriteriaKeepTheDatabasesReadingOfBackslashes)
{
    struct Case { bool backslashEscapes; const char *typed, *cell, *message; };
    const Case cases[] = {
        {true, "= 'O\\'Brien'", "= 'O\\'Brien'", ""},
        {true, "'it\\'s' -- it's", "= 'it\\'s'", ""},
        {false, "= 'O\\'Brien'", "= 'O\\'Brien'", "Could not parse expression: = 'O\\'Brien'"},
        {false, "= 'O\\'", "= 'O\\'", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        PaneHost h;
        if (c.backslashEscapes) {
            h.designer.Properties()->Add(Variant("`"), Variant("QUOTE_PREFIX"));
            h.designer.Properties()->Add(Variant("`"), Variant("QUOTE_SUFFIX"));
        }
        h.pane->ColumnChecked("Name", true, "Orders", false);
        h.typeInto(1, "criteria", c.typed);
        EXPECT_EQ(h.text(1, "criteria"), c.cell);
        EXPECT_EQ(h.messages.lastPrompt(), c.message);
    }
}

TEST(GridPane, CriteriaAreFormattedByTheColumnsType)
{
    PaneHost h;
    h.pane->ColumnChecked("Name", true, "Orders", false);
    h.pane->ColumnChecked("*", true, "Orders", false);
    h.pane->ColumnChecked("ID", true, "Orders", false);
    QStringList raised;
    bool cancel = false;
    QString replace;
    QObject::connect(h.pane, &dvGridPane::AfterEditExpressionFormat, h.pane,
                     [&](int &r, int &c, QString &t, QString &f, int &type, bool &, QString &pre, QString &suf,
                         QString &expression, bool &cancelIt) {
                         raised << QString("%1,%2 %3.%4 %5 %6%7 %8").arg(r).arg(c).arg(t, f).arg(type).arg(pre, suf, expression);
                         cancelIt = cancel;
                         if (!replace.isEmpty())
                             expression = replace;
                     });
    h.typeInto(1, "criteria", "smith");
    EXPECT_EQ(raised, QStringList({"1,8 Orders.Name 200 '' smith"}));
    EXPECT_EQ(h.text(1, "criteria"), "= 'smith'");

    cancel = true;
    h.typeInto(1, "or1", "jones");
    EXPECT_EQ(h.text(1, "or1"), "jones");
    cancel = false;
    replace = "brown";
    h.typeInto(1, "or2", "x");
    EXPECT_EQ(h.text(1, "or2"), "= 'brown'");
    replace.clear();

    // A "*" row is formatted untyped and raises nothing.
    raised.clear();
    h.typeInto(2, "criteria", "5");
    EXPECT_TRUE(raised.isEmpty());
    EXPECT_EQ(h.text(2, "criteria"), "= 5");

    // Text the parser cannot read: the message, the text kept for mending, and the cell current
    // again.
    h.typeInto(3, "criteria", "'open");
    EXPECT_EQ(h.messages.lastPrompt(), "Could not parse expression: 'open");
    EXPECT_EQ(h.text(3, "criteria"), "'open");
    EXPECT_EQ(h.grid()->Row(), 3);

    // With no SQL pane bound the cell keeps the user's text.
    h.designer.setSQLPane(nullptr);
    h.messages.clear();
    h.typeInto(3, "criteria", "'open");
    EXPECT_EQ(h.text(3, "criteria"), "'open");
    EXPECT_TRUE(h.messages.messages().isEmpty());
}

// A refused criteria text stays in its cell for the user to mend, with one message per refusal,
// typed or accepted in the expression builder; the query keeps the condition accepted before
// until a new one is accepted.
TEST(GridPane, ARefusedCriteriaKeepsItsTextAndTheConditionAcceptedBefore)
{
    PaneHost h;
    h.pane->ColumnChecked("Amount", true, "Orders", false);
    auto sql = [&] { return SqlWriter(&h.designer).BuildSQLStatement(); };
    h.typeInto(1, "criteria", "= 100");
    ASSERT_EQ(h.designer.Grid()->text(1, "criteria"), "= 100");
    const QString accepted = sql();
    ASSERT_TRUE(accepted.contains("WHERE")) << accepted.toStdString();
    h.messages.clear();

    struct Step { const char *how, *text; bool refused; };
    const Step steps[] = {
        {"typed", "= 5 /* x", true},
        {"built", "= 7 /* y", true},
        {"typed", "= 5 /* x", true},
        {"built", "= 7", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.how) + " " + step.text);
        h.messages.clear();
        if (QLatin1String(step.how) == QLatin1String("typed")) {
            h.click(h.cell(1, h.col("criteria")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), step.text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            h.grid()->GotoRowCol(Variant(1), Variant("criteria"));
            const QString text = step.text;
            seams::setModalRunner([text](QDialog &d) {
                auto *builder = qobject_cast<frmExpressionBuilder *>(&d);
                builder->txtExpression->setPlainText(text);
                builder->cmdAccept->click();
                return 1;
            });
            h.pane->ShowExpressionBuilder();
            seams::setModalRunner(nullptr);
        }
        // Running the query ends the edit again: the same text raises nothing more.
        h.pane->FinishEdit();
        h.click(h.cell(2, h.col("alias")));
        EXPECT_EQ(h.text(1, "criteria"), step.refused ? step.text : "= 7");
        if (step.refused) {
            EXPECT_EQ(h.messages.prompts(), QStringList{QStringLiteral("Could not parse expression: ") + step.text});
            EXPECT_EQ(h.designer.Grid()->text(1, "criteria"), "= 100");
            EXPECT_EQ(sql(), accepted);
            EXPECT_EQ(h.sqlPane.SQLStatement(), accepted);
        } else {
            EXPECT_TRUE(h.messages.messages().isEmpty()) << h.messages.lastPrompt().toStdString();
            EXPECT_EQ(h.designer.Grid()->text(1, "criteria"), "= 7");
            EXPECT_EQ(sql(), QString(accepted).replace("= 100", "= 7"));
        }
    }
}

TEST(GridPane, EditingTheRightmostColumnAddsAnotherCriteriaColumn)
{
    PaneHost h;
    h.grid()->GotoRowCol(Variant(1), Variant("or3"));
    h.typeInto(1, "or3", "1");
    ASSERT_EQ(h.pane->ColumnCount(), 12);
    auto added = h.grid()->Columns()->Item(12);
    EXPECT_EQ(added->Caption(), "Or...");
    EXPECT_EQ(added->Width(), 1500);
    EXPECT_EQ(added->Style(), 0);
    EXPECT_TRUE(added->Key().isEmpty());
    EXPECT_EQ(h.designer.Grid()->ColumnCount(), 12);
    h.grid()->GotoRowCol(Variant(1), Variant(12));
    h.pane->FinishEdit();
    EXPECT_EQ(h.pane->ColumnCount(), 13);
}

TEST(GridPane, ValueAndItsErrors)
{
    PaneHost h;
    h.pane->setValue(Variant(1), Variant("criteria"), Variant("= 1"));
    EXPECT_EQ(comErrorOf([&] { h.pane->Value(); }), ErrorInvalidCellReference);
    EXPECT_EQ(h.pane->Value(Variant(1), Variant(8)).toString(), "= 1");
    EXPECT_EQ(h.pane->Value(Variant("1"), Variant("8")).toString(), "= 1");
    EXPECT_EQ(comErrorOf([&] { h.pane->Value(Variant(1), Variant("criteria")); }), vbErr::TypeMismatch);
    EXPECT_EQ(comErrorOf([&] { h.pane->Value(Variant(0), Variant(1)); }), ErrorInvalidCellReference);
    EXPECT_EQ(comErrorOf([&] { h.pane->Value(Variant(99), Variant(1)); }), vbErr::SubscriptOutOfRange);
    EXPECT_EQ(comErrorOf([&] { h.pane->ShowExpressionZoom(); }), vbErr::SubscriptOutOfRange);
}

TEST(GridPane, RowsFollowTheDiagramAndTheDesignersGrid)
{
    PaneHost h;
    h.pane->ColumnChecked("ID", true, "Orders", false);
    h.pane->ColumnChecked("ID", true, "Customers", false);
    h.pane->ColumnChecked("Name", true, "Orders", false);
    h.pane->setValue(Variant(4), Variant("column"), Variant("1 + 1"));
    EXPECT_EQ(h.list(1, "table"), QStringList({"Orders", "Customers"}));
    h.designer.Entities()->Remove(Variant("orders"));
    EXPECT_EQ(h.text(1, "table"), "Customers");
    EXPECT_EQ(h.text(2, "column"), "1 + 1"); // expressions stay
    EXPECT_EQ(h.list(1, "table"), QStringList({"Customers"}));

    // Rows written into the designer's grid (a parsed or loaded query) reach the pane.
    h.designer.Grid()->setValue(3, Variant("alias"), Variant("from model"));
    EXPECT_EQ(h.pane->Value(Variant(3), Variant(2)).toString(), "from model");
}

TEST(GridPane, DeletedRowsUntickTheirColumns)
{
    PaneHost h;
    for (const char *c : {"ID", "Name", "Amount"})
        h.pane->ColumnChecked(c, true, "Orders", false);
    h.grid()->SetFocus();
    QPoint first(7, 17 + 8), last(7, 17 + 2 * 17 + 8);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(first), QPointF(h.grid()->mapToGlobal(first)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.grid(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(last), QPointF(h.grid()->mapToGlobal(last)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.grid(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(last), QPointF(h.grid()->mapToGlobal(last)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h.grid(), &release);
    h.pane->setValue(Variant(2), Variant("output"), Variant(false));
    QTest::keyClick(h.grid(), Qt::Key_Delete);
    EXPECT_FALSE(h.item("Orders", "ID")->Checked());
    EXPECT_FALSE(h.item("Orders", "Amount")->Checked());
    EXPECT_EQ(h.text(1, "column"), "");
    EXPECT_EQ(h.designer.Grid()->text(1, "column"), "");
}

TEST(GridPane, ATableBoxColumnDroppedOnTheFirstColumnBecomesARow)
{
    PaneHost h;
    h.pane->ColumnChecked("ID", true, "Orders", false);
    auto dropAt = [&](QPoint pos, const QString &data, bool drop) {
        QMimeData mime;
        mime.setText(data);
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.grid(), &enter);
        QDragMoveEvent over(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.grid(), &over);
        if (drop && over.isAccepted()) {
            QDropEvent dropped(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(h.grid(), &dropped);
        }
        return over.isAccepted();
    };
    EXPECT_FALSE(dropAt(h.cell(1, h.col("alias")), "Orders.3", false));
    EXPECT_FALSE(dropAt(QPoint(50, 8), "Orders.3", false)); // the caption row
    EXPECT_TRUE(dropAt(h.cell(1, 1), "Orders.3", true));
    EXPECT_EQ(h.text(1, "column"), "Name");
    EXPECT_TRUE(h.item("Orders", "Name")->Checked());
    EXPECT_EQ(h.text(2, "column"), "ID");
    dropAt(h.cell(1, 1), "text from elsewhere", true); // names no column: ignored
    EXPECT_EQ(h.text(1, "column"), "Name");
}

TEST(GridPane, ZoomAndBuilderWriteTheAcceptedTextBack)
{
    PaneHost h;
    h.pane->ColumnChecked("Amount", true, "Orders", false);
    h.grid()->GotoRowCol(Variant(1), Variant("criteria"));
    seams::setModalRunner([](QDialog &d) {
        auto *zoom = qobject_cast<frmExpressionZoom *>(&d);
        zoom->txtExpression->setPlainText("> 10 AND Orders.Amount < 1000\nOR Orders.Amount IS NULL");
        screenshotIfAsked(*zoom, "expression_zoom");
        zoom->txtExpression->setPlainText("> 10");
        zoom->cmdAccept->click();
        return 1;
    });
    h.pane->ShowExpressionZoom();
    EXPECT_EQ(h.text(1, "criteria"), "> 10");
    seams::setModalRunner([](QDialog &d) {
        auto *zoom = qobject_cast<frmExpressionZoom *>(&d);
        zoom->txtExpression->setPlainText("< 3");
        zoom->close();
        return 0;
    });
    h.pane->ShowExpressionZoom();
    EXPECT_EQ(h.text(1, "criteria"), "> 10");
    seams::setModalRunner(nullptr);
}

// Pictures of the pane to look at (written only when KAVO_SCREENSHOTS names a folder): rows with
// check cells and grouping, a criteria being edited, and a combo list open.
TEST(GridPane, Screenshots)
{
    if (qEnvironmentVariableIsEmpty("KAVO_SCREENSHOTS"))
        GTEST_SKIP() << "KAVO_SCREENSHOTS not set";
    PaneHost h;
    h.pane->setShowGroupBy(true);
    for (const char *c : {"ID", "Name", "Amount"})
        h.pane->ColumnChecked(c, true, "Orders", false);
    h.pane->ColumnChecked("Region", true, "Customers", false);
    h.pane->setValue(Variant(2), Variant("alias"), Variant("CustomerName"));
    h.pane->setValue(Variant(3), Variant("output"), Variant(false));
    h.pick(1, "sort_type", 0);
    h.typeInto(3, "criteria", "> 100");
    EXPECT_EQ(h.text(3, "criteria"), "> 100") << h.messages.lastPrompt().toStdString();
    h.click(h.cell(2, h.col("criteria")));
    QTest::keyClicks(QApplication::focusWidget(), "smi*");
    EXPECT_EQ(h.text(3, "criteria"), "> 100");
    screenshotIfAsked(h.window, "grid_pane_editing");
    h.click(h.cell(4, h.col("group_by")));
    h.grid()->cboList->pressButton();
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("KAVO_SCREENSHOTS");
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/grid_pane_combo.png");
}
