// The expression builder: the vocabulary tree, placeholders listed from an entry's syntax,
// inserting with typed values or «named» placeholders, selecting a placeholder by clicking into
// it, and the ways the window closes.
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/frmExpressionBuilder.h"
#include "delvane/grid/qfGrid.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/TestSeams.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared, so designer already exists when window takes
// its address. The helpers below act on a window that is on screen, because real mouse events need
// laid-out positions.
struct BuilderHost
{
    dvDelvane designer;
    frmExpressionBuilder window{&designer};
    ScriptedMessages messages;

    BuilderHost()
    {
        window.show();
        // This is EXPECT rather than ASSERT because googletest's fatal assertions return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // An item under a collapsed root has no visible rectangle, so choose() could not find a
        // point to click without this.
        window.tvwFunctions->expandAll();
    }
    // Looks one level below the roots only, comparing the key stored under Qt::UserRole, such as
    // "functions::COUNT", not the text shown. Returns nullptr when no entry has the key.
    QTreeWidgetItem *entry(const QString &key)
    {
        for (int r = 0; r < window.tvwFunctions->topLevelItemCount(); ++r) {
            QTreeWidgetItem *root = window.tvwFunctions->topLevelItem(r);
            for (int i = 0; i < root->childCount(); ++i)
                if (root->child(i)->data(0, Qt::UserRole).toString() == key)
                    return root->child(i);
        }
        return nullptr;
    }
    void clickTree(const QPoint &pos)
    {
        // The click goes to the viewport because an item view receives its mouse events there, and
        // visualItemRect() gives viewport coordinates.
        QTest::mouseClick(window.tvwFunctions->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    }
    void choose(const QString &key)
    {
        QTreeWidgetItem *item = entry(key);
        // A failed ASSERT leaves only this helper; the calling test runs on with its earlier
        // choice.
        ASSERT_NE(item, nullptr) << key.toStdString();
        // Scrolling comes before measuring, since it changes the rectangle that visualItemRect()
        // returns.
        window.tvwFunctions->scrollToItem(item);
        clickTree(window.tvwFunctions->visualItemRect(item).center());
    }
    QStringList parameters()
    {
        QStringList names;
        // Grid rows count from 1 and column 1 holds the name, so a grid without rows gives an
        // empty list.
        for (int r = 1; r <= window.grdParam->Rows()->Count(); ++r)
            names << window.grdParam->Rows()->Item(r)->Value(Variant(1)).toString();
        return names;
    }
};

} // namespace

TEST(ExpressionBuilder, TheTreeListsTheVocabularyWithoutGroupingChoices)
{
    dvDelvane designer;
    // Added before the window is built, so its absence from the Functions branch below is not a
    // matter of timing.
    designer.DBFunctions()->Add("MYAGG", Variant("MYAGG(@x)"), Variant(), Variant("Mine"), Variant(2));
    frmExpressionBuilder window(&designer);
    QTreeWidget *tree = window.tvwFunctions;
    // Fatal, because the lines below dereference all three roots.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Functions");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 9);
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 29);
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 9);
    QStringList functions;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        functions << tree->topLevelItem(0)->child(i)->text(0);
    for (const char *hidden : {"GROUP BY", "EXPRESSION", "WHERE", "MYAGG"})
        EXPECT_FALSE(functions.contains(hidden)) << hidden;
    EXPECT_EQ(window.windowTitle(), "Expression Builder");
    EXPECT_EQ(window.cmdAccept->text(), "&Accept");
    EXPECT_EQ(window.btnInsert->toolTip(), "Insert Keyword/Function/Operator");
    EXPECT_EQ(window.grdParam->Columns()->Item(1)->Caption(), "Parameter Name");
    EXPECT_EQ(window.grdParam->Columns()->Item(1)->Style(), qfGridColumn::StyleReadOnly);
}

TEST(ExpressionBuilder, EntriesListTheirPlaceholdersAndInsertValuesOrNames)
{
    BuilderHost h;
    EXPECT_FALSE(h.window.btnInsert->isEnabled());
    h.choose("functions::?PARAM");
    EXPECT_EQ(h.parameters(), QStringList({"Prompt", "Default", "Name", "DataType"}));
    EXPECT_FALSE(h.window.templateText().contains("af=0"));
    // Choosing another entry replaces the list: two names are expected here, not six.
    h.choose("operators::BETWEEN");
    EXPECT_EQ(h.parameters(), QStringList({"Expression1", "Expression2"}));

    h.choose("functions::COUNT");
    EXPECT_EQ(h.parameters(), QStringList({"field"}));
    ASSERT_TRUE(h.window.btnInsert->isEnabled());
    h.window.btnInsert->trigger();
    QString text = h.window.expressionText();
    EXPECT_TRUE(text.startsWith(" COUNT")) << text.toStdString();
    // No value was typed in the grid, so the parameter's name goes in between the marks.
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u00ABfield\u00BB"))) << text.toStdString();
    EXPECT_FALSE(h.window.btnInsert->isEnabled()); // the choice is cleared after inserting

    // Empties the box so that the comparison below sees the SUM text alone.
    h.window.txtExpression->clear();
    h.choose("functions::SUM");
    // Column 2 takes the value that replaces the placeholder.
    h.window.grdParam->Rows()->Item(1)->setValue(Variant(2), Variant(" Amount "));
    h.window.cmdAdd->click(); // the default button inserts while an entry is chosen
    // All spaces are dropped before comparing, so "SUM( Amount )" would also match; spacing is not
    // part of this check.
    text = h.window.expressionText().simplified().remove(' ');
    EXPECT_EQ(text, "SUM(Amount)");

    // Clicking empty space in the tree clears the list and disables inserting.
    h.choose("functions::MAX");
    // With only the root rows left, a point 3 pixels above the viewport's bottom edge lies below
    // every item.
    h.window.tvwFunctions->collapseAll();
    h.clickTree(QPoint(5, h.window.tvwFunctions->viewport()->height() - 3));
    EXPECT_TRUE(h.parameters().isEmpty());
    EXPECT_FALSE(h.window.btnInsert->isEnabled());
}

TEST(ExpressionBuilder, ClickingIntoAPlaceholderSelectsItWhole)
{
    BuilderHost h;
    const QString text = QString::fromUtf8("COUNT(\u00ABfield\u00BB) + 1");
    h.window.txtExpression->setPlainText(text);
    QPlainTextEdit *box = h.window.txtExpression;
    // The caret is placed first and only the release is sent, so the selection is worked out from
    // exactly this position.
    auto clickAt = [&](int position) {
        QTextCursor c = box->textCursor();
        c.setPosition(position);
        box->setTextCursor(c);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->cursorRect(c).center());
    };
    // The opening mark is at index 6 and the closing one at 12, so position 9 lies inside the
    // name, between "i" and "e".
    clickAt(9);
    EXPECT_EQ(box->textCursor().selectedText(), QString::fromUtf8("\u00ABfield\u00BB"));
    clickAt(text.indexOf(QChar(0x00BB)) + 1); // just after the closing mark
    EXPECT_TRUE(box->textCursor().selectedText().isEmpty());
}

TEST(ExpressionBuilder, AcceptAsksAboutAChosenEntryAndCancelMarksTheTag)
{
    BuilderHost h;
    h.choose("functions::COUNT");
    // The answer is set up before the click, because the question is asked while click() is still
    // running.
    h.messages.answer(vb::No);
    h.window.cmdAccept->click();
    EXPECT_EQ(h.messages.lastPrompt(), frmExpressionBuilder::kNotAddedQuestion);
    EXPECT_TRUE(h.window.isVisible());
    // Inserting clears the choice, so the second Accept has nothing to ask and closes the window.
    h.window.btnInsert->trigger();
    h.messages.clear();
    h.window.cmdAccept->click();
    EXPECT_TRUE(h.messages.messages().isEmpty());
    EXPECT_FALSE(h.window.isVisible());
    EXPECT_TRUE(h.window.Tag.isEmpty());

    BuilderHost closed;
    closed.window.close();
    EXPECT_EQ(closed.window.Tag, "CANCEL");
}

TEST(ExpressionBuilder, TheGridPaneWritesTheAcceptedExpressionIntoItsCell)
{
    dvDelvane designer;
    dvSQLPane sql;
    designer.setSQLPane(&sql);
    dvGridPane pane;
    designer.setGridPane(&pane);
    pane.show();
    pane.Grid()->GotoRowCol(Variant(1), Variant("column"));
    // The runner is called with the dialog while ShowExpressionBuilder() is still running, so it
    // plays the user's part from inside that call.
    seams::setModalRunner([](QDialog &d) {
        auto *builder = qobject_cast<frmExpressionBuilder *>(&d);
        builder->txtExpression->setPlainText("SUM(Amount) > 10 AND ");
        builder->tvwFunctions->expandAll();
        builder->tvwFunctions->setCurrentItem(builder->tvwFunctions->topLevelItem(0)->child(1));
        // Called directly because the entry was made current in code, without a click.
        builder->ShowParameters();
        screenshotIfAsked(*builder, "expression_builder");
        // Accept asks about an entry that is still chosen, and no answer is scripted in this test.
        builder->tvwFunctions->clearSelection();
        builder->txtExpression->setPlainText("COUNT(*)");
        builder->cmdAccept->click();
        return 1;
    });
    pane.ShowExpressionBuilder();
    EXPECT_EQ(pane.Value(Variant(1), Variant(1)).toString(), "COUNT(*)");
    EXPECT_TRUE(pane.Value(Variant(1), Variant(4)).toBool()); // a new column is output
    // The second round edits the text but closes without Accept, so "changed" must not reach the
    // cell.
    seams::setModalRunner([](QDialog &d) {
        qobject_cast<frmExpressionBuilder *>(&d)->txtExpression->setPlainText("changed");
        d.close();
        return 0;
    });
    pane.ShowExpressionBuilder();
    EXPECT_EQ(pane.Value(Variant(1), Variant(1)).toString(), "COUNT(*)");
    // The runner is set through a free function and would otherwise stay in place after this test.
    seams::setModalRunner(nullptr);
}
