// The lookup editor, driven through its widgets: list and table lookups checked and written,
// a stored lookup opened again, Remove and Cancel.
#include "generator/ui/frmDropdown.h"

#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/EditorFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the lookup dialog against the fixture's Shop connection and checks what it shows, refuses
// and stores. open() puts the dialog in the state of a chosen column, the test then works its
// widgets and presses a button, and the outcome is read back from tblDropdown and tblDropdownList
// rather than from the dialog. header() and items() do that reading for the Status column, so a
// test on another column needs its own query. The message recorder belongs to the fixture and is
// shared by all dialogs of a test.
class LookupEditor : public EditorFixture
{
protected:
    // The three selection strings must be set before Form_Load, which works from them. The dialog
    // is loaded without being shown, so a test that needs it on screen calls show() itself.
    static void open(frmDropdown &dialog, const QString &column)
    {
        dialog.strSelectedConnection = "Shop";
        dialog.strSelectedTable = "Orders";
        dialog.strSelectedColumn = column;
        dialog.Form_Load();
    }

    // Gives one text per item in Sequence order with the fields joined by a bar, such as
    // "1|N|New". Gaps or repeats in the numbering therefore show up in the comparison.
    static QStringList items()
    {
        return rows("SELECT Sequence, ItemKeyValue, ItemDisplayValue FROM tblDropdownList WHERE ColumnName = "
                    "'Status' ORDER BY Sequence");
    }

    // Gives the seven fields of the lookup row in the order of the SELECT, a null field as
    // "<null>". The list is empty when the column has no lookup.
    static QStringList header()
    {
        return rows("SELECT RelatedConnection, RelatedTable, RelatedColumn, DisplayColumn, LookupDataSource, "
                    "RelatedParameterColumn, RelatedParameterValue FROM tblDropdown WHERE ColumnName = 'Status'");
    }

    static void choose(QComboBox &box, const QString &text)
    {
        // findText gives -1 for a text that is not listed, and setting that index would silently
        // clear the box. The assertion ends only this helper, so the calling test still runs on.
        const int index = box.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box.setCurrentIndex(index);
    }
};

} // namespace

TEST_F(LookupEditor, AColumnWithoutALookupOpensOnItsOwnConnectionsTables)
{
    frmDropdown dialog;
    open(dialog, "Status");
    EXPECT_EQ(dialog.lblSelectedColumn->text(), "Status");
    EXPECT_TRUE(dialog.optDatabase->isChecked());
    // isHidden tells whether the frame itself was hidden. isVisible would be false for both frames
    // here, because the dialog is not shown.
    EXPECT_FALSE(dialog.fraDatabaseLookup->isHidden());
    EXPECT_TRUE(dialog.fraListLookup->isHidden());
    EXPECT_TRUE(dialog.btnDelete->isHidden());
    EXPECT_EQ(dialog.cboRelatedConnection->currentText(), "Shop");
    QStringList tables;
    for (int i = 0; i < dialog.cboRelatedTable->count(); ++i)
        tables << dialog.cboRelatedTable->itemText(i);
    EXPECT_EQ(tables, (QStringList{"Customers", "Orders"})) << "tables only, no views";
    EXPECT_EQ(dialog.cboRelatedTable->currentIndex(), -1);
    EXPECT_FALSE(dialog.cboRelatedColumn->isEnabled());
    // The grid is addressed by column, then row, and row 0 holds the headings. Entries start at
    // row 1.
    EXPECT_EQ(dialog.spdList->text(1, 0), "Key");
    EXPECT_EQ(dialog.spdList->text(2, 0), "Display Value");
    EXPECT_EQ(dialog.spdList->maxRows(), 100);
}

TEST_F(LookupEditor, OkRefusesWithTheFirstFailingChecksMessage)
{
    // The list flag decides which member is used: grid holds key and display pairs, table holds
    // connection, table, related column and display column in that order.
    struct Case { const char *name; bool list; QList<QStringList> grid; QStringList table; const char *message; };
    // The row in the message is the grid row, blank rows counted: the entry after "New" and an
    // empty row is reported as row 3.
    const Case cases[] = {
        {"display without key", true, {{"N", "New"}, {}, {"", "Closed"}}, {}, "You have not entered a Key Value in row 3"},
        {"key without display", true, {{"N", "New"}, {"C", " "}}, {}, "You have not entered a Display Value in row 2"},
        {"key of blanks only", true, {{"N", "New"}, {"   ", ""}}, {}, "You have not entered a Key Value in row 2"},
        {"no connection", false, {}, {"", "", "", ""}, "You have not selected a related connection"},
        {"no table", false, {}, {"Shop", "", "", ""}, "You have not selected a related table"},
        {"no related column", false, {}, {"Shop", "Customers", "", "Name"}, "You have not selected a related column"},
        {"no display column", false, {}, {"Shop", "Customers", "Id", ""}, "You have not selected a display column"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmDropdown dialog;
        open(dialog, "Status");
        if (c.list) {
            dialog.optList->click();
            fillGrid(*dialog.spdList, c.grid);
        } else {
            // The index is set directly instead of through choose(), because some cases name a
            // text that is not in the box; -1 then leaves it without a choice.
            dialog.cboRelatedConnection->setCurrentIndex(dialog.cboRelatedConnection->findText(c.table.at(0)));
            if (!c.table.at(1).isEmpty())
                choose(*dialog.cboRelatedTable, c.table.at(1));
            dialog.cboRelatedColumn->setCurrentIndex(dialog.cboRelatedColumn->findText(c.table.at(2)));
            dialog.cboDisplayColumn->setCurrentIndex(dialog.cboDisplayColumn->findText(c.table.at(3)));
        }
        // The recorder lives through all cases, so it is emptied just before OK to count this
        // case's message alone.
        messages.clear();
        dialog.btnOK->click();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), c.message);
        EXPECT_EQ(messages.messages().first().style, vb::Information);
        // result() is Rejected before any button is pressed as well, so the dialog's column is
        // checked too.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.strSelectedColumn, "Status") << "the dialog stays as it was";
    }
    EXPECT_TRUE(header().isEmpty());
}

TEST_F(LookupEditor, AListLookupWritesItsItemsWithoutGapsAndOpensAgainInListMode)
{
    frmDropdown dialog;
    open(dialog, "Status");
    dialog.optList->click();
    EXPECT_TRUE(dialog.fraDatabaseLookup->isHidden());
    // Rows 2 and 4 are left blank between the items. The three filled rows must come out numbered
    // 1, 2 and 3, with the blanks inside " C" and "Closed " kept.
    fillGrid(*dialog.spdList, {{"N", "New"}, {}, {" C", "Closed "}, {}, {"X", "Cancelled"}});
    dialog.btnOK->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The database frame's contents go along: the related connection the dialog started with.
    EXPECT_EQ(header(), QStringList{"Shop|<null>|<null>|<null>|LIST|<null>|<null>"});
    EXPECT_EQ(items(), (QStringList{"1|N|New", "2| C|Closed ", "3|X|Cancelled"}));

    frmDropdown again;
    open(again, "Status");
    EXPECT_TRUE(again.optList->isChecked());
    EXPECT_FALSE(again.btnDelete->isHidden());
    // Rows 1 to 4 are read: the items now stand together at the top, and the fourth row is empty.
    EXPECT_EQ(gridTexts(*again.spdList, 1, 4), (QStringList{"N|New", " C|Closed ", "X|Cancelled", "|"}));
}

TEST_F(LookupEditor, ATableLookupStoresItsChoicesAndOpensWithThemSelected)
{
    frmDropdown dialog;
    open(dialog, "CustomerId");
    // The table comes first, because the column boxes are disabled until one is chosen and take
    // their entries from it.
    choose(*dialog.cboRelatedTable, "Customers");
    EXPECT_TRUE(dialog.cboRelatedColumn->isEnabled());
    EXPECT_EQ(dialog.cboRelatedParameterColumn->itemText(0), "") << "no parameter column";
    EXPECT_EQ(dialog.cboRelatedColumn->count(), 3);
    choose(*dialog.cboRelatedColumn, "Id");
    choose(*dialog.cboDisplayColumn, "Name");
    choose(*dialog.cboRelatedParameterColumn, "Region");
    // The quotes are part of the value and must come back unchanged from the repository.
    QTest::keyClicks(dialog.txtRelatedParameterValue, "='North'");
    dialog.btnOK->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT RelatedConnection, RelatedTable, RelatedColumn, DisplayColumn, LookupDataSource, "
                   "RelatedParameterColumn, RelatedParameterValue FROM tblDropdown WHERE ColumnName = 'CustomerId'"),
              QStringList{"Shop|Customers|Id|Name|TABLE|Region|='North'"});

    frmDropdown again;
    open(again, "CustomerId");
    EXPECT_TRUE(again.optDatabase->isChecked());
    EXPECT_EQ(again.cboRelatedConnection->currentText(), "Shop");
    EXPECT_EQ(again.cboRelatedTable->currentText(), "Customers");
    EXPECT_EQ(again.cboRelatedColumn->currentText(), "Id");
    EXPECT_EQ(again.cboDisplayColumn->currentText(), "Name");
    EXPECT_EQ(again.cboRelatedParameterColumn->currentText(), "Region");
    EXPECT_EQ(again.txtRelatedParameterValue->text(), "='North'");
}

TEST_F(LookupEditor, MoreItemsThanTheGridsUsualRowsAreKept)
{
    GridRows stored;
    for (int i = 1; i <= 120; ++i)
        stored << QStringList{QString::number(i), "Item " + QString::number(i)};
    // The items are stored through the data layer, since the grid of a column without a lookup has
    // just 100 rows to type in.
    gUIDataLayer->SetDropDown("Shop", "Orders", "Status", "", "", "", "", "LIST", "", "", stored);
    frmDropdown dialog;
    open(dialog, "Status");
    EXPECT_EQ(dialog.spdList->maxRows(), 120);
    // OK writes back what the grid holds. With a grid of 100 rows, items 101 to 120 would be lost
    // by opening and confirming.
    dialog.btnOK->click();
    EXPECT_EQ(items().size(), 120);
    EXPECT_EQ(items().last(), "120|120|Item 120");
}

TEST_F(LookupEditor, RemoveDeletesAtOnceAndCancelWritesNothing)
{
    gUIDataLayer->SetDropDown("Shop", "Orders", "Status", "", "", "", "", "LIST", "", "", {{"N", "New"}});
    {
        frmDropdown dialog;
        open(dialog, "Status");
        // Column 2 of row 1 is the display value of the stored item; the change must not reach the
        // table.
        dialog.spdList->setText(2, 1, "Changed");
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.strSelectedColumn, "");
    }
    EXPECT_EQ(items(), QStringList{"1|N|New"});
    frmDropdown dialog;
    open(dialog, "Status");
    // The removal is written without a question and without OK, and it takes the item rows along
    // with the lookup row.
    dialog.btnDelete->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(header().isEmpty());
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(LookupEditor, EditOpensTheDialogModallyAndTellsWhetherItSaved)
{
    // The handler plays the user while edit() waits for the dialog. It must be in place before the
    // call, and the result it returns decides what edit() reports.
    ScriptedModal modal([&](QDialog &shown) {
        auto &dialog = dynamic_cast<frmDropdown &>(shown);
        dialog.show();
        // The table choices are made before switching to the list. The stored row keeps them,
        // although its source is LIST.
        choose(*dialog.cboRelatedTable, "Customers");
        choose(*dialog.cboRelatedColumn, "Id");
        choose(*dialog.cboDisplayColumn, "Name");
        screenshotIfAsked(dialog, "lookup-editor-database");
        dialog.optList->click();
        fillGrid(*dialog.spdList, {{"N", "New"}, {"C", "Closed"}});
        screenshotIfAsked(dialog, "lookup-editor-list");
        dialog.btnOK->click();
        return dialog.result();
    });
    EXPECT_TRUE(frmDropdown::edit(nullptr, "Shop", "Orders", "Status"));
    EXPECT_EQ(header(), QStringList{"Shop|Customers|Id|Name|LIST|<null>|<null>"});
    EXPECT_EQ(items(), (QStringList{"1|N|New", "2|C|Closed"}));
}
