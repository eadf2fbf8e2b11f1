// The validator editor, driven through its widgets: the OK checks with their messages, the
// condition rows written, a stored validator opened again, and deleting.
#include "generator/ui/frmNewValidator.h"

#include "generator/ui/EditorGrids.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/EditorFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// All tests but the last bypass edit() and load the form directly through open(), so no modal loop
// runs: a click returns to the test, which can then read result(), the widgets and the tables.
class ValidatorEditor : public EditorFixture
{
protected:
    static void open(frmNewValidator &dialog, const QString &validator)
    {
        // These three members are the form's input and must be set before Form_Load(). An empty
        // validator name starts a new, editable entry; a stored name loads that validator and
        // locks the name field.
        dialog.mstrConnection = "Shop";
        dialog.mstrTableName = "Orders";
        dialog.mstrValidator = validator;
        dialog.Form_Load();
    }

    // The name is fixed in the query, so a test that uses this must save its validator as QtyRule.
    // Fields are joined with "|" and a database null reads as <null>, which tells a missing value
    // from an empty one.
    static QStringList conditions()
    {
        return rows("SELECT Sequence, AndOr, [Column], LinkOperator, RelatedColumn, ValidationValue FROM "
                    "tblValidatorColumn WHERE ValidatorName = 'QtyRule' ORDER BY Sequence");
    }
};

} // namespace

TEST_F(ValidatorEditor, OkRefusesWithTheFirstFailingChecksMessageAndWritesNothing)
{
    // This row makes the last case collide on its name, and it is the only validator that may be
    // left once every case has been refused.
    gUIDataLayer->SetValidator("Shop", "Orders", "Taken", "x", false, {{"", "Qty", ">", "0"}}, "");
    struct Case { const char *name, *errorText; QList<QStringList> grid; const char *message; };
    const QList<QStringList> good{{"", "Qty", ">", "0"}};
    // Where the grid is at fault, two outcomes differ. A row lacking its column or its operator is
    // no condition at all, so two such rows still count as none. A row with both but no right-hand
    // side is an incomplete condition and is reported by its row number. A name of blanks only is
    // treated as missing, while "Qty " is refused for its space rather than trimmed.
    const Case cases[] = {
        {"", "x", good, "You must enter a Validator name"},
        {"   ", "x", good, "You must enter a Validator name"},
        {"Qty ", "x", good, "Please remove any spaces from your Validator name"},
        {"Qty'", "x", good, "Please remove any symbol characters from your Validator name"},
        {"Qty", "  ", good, "You must enter the Validator Error Text"},
        {"Qty", "x", {}, "You must define at least one validation field"},
        {"Qty", "x", {{"", "", ">", "0"}, {"Or", "Qty", "", "0"}}, "You must define at least one validation field"},
        {"Qty", "x", {{"", "Qty", ">", "0"}, {"And", "Price", "<", ""}}, "You have not entered a Related Column/Value in row 2"},
        {"Taken", "x", good, "That Validator name already exists, please choose another"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.message);
        frmNewValidator dialog;
        open(dialog, "");
        QTest::keyClicks(dialog.txtValidator, c.name);
        dialog.txtValidatorErrorText->setPlainText(c.errorText);
        fillGrid(*dialog.spdColumn, c.grid);
        // Clearing here makes the count of one below belong to this click alone, and the ASSERT
        // stops the test before first() could be called on an empty list.
        messages.clear();
        dialog.btnOK->click();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), c.message);
        EXPECT_EQ(messages.messages().first().style, vb::Information);
        // Rejected is also the result of a QDialog that was never closed, so this shows that the
        // click did not accept the dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.txtValidator->text(), c.name) << "input stays as typed";
    }
    EXPECT_EQ(rows("SELECT ValidatorName FROM tblValidator"), QStringList{"Taken"});
}

TEST_F(ValidatorEditor, ConditionsAreWrittenInGridOrderWithConsecutiveSequences)
{
    frmNewValidator dialog;
    open(dialog, "");
    EXPECT_FALSE(dialog.btnDelete->isVisible());
    EXPECT_EQ(dialog.mstrToColumnList, "Id\tCustomerId\tQty\tPrice\tStatus");
    QTest::keyClicks(dialog.txtValidator, "QtyRule");
    dialog.txtValidatorErrorText->setPlainText("Quantity must be\npositive");
    // Grid calls take the column first and then the row, both counted from 1, with the headings in
    // row 0. The filled rows 3, 7 and 10 must come out as sequences 1, 2 and 3.
    SpreadGrid &grid = *dialog.spdColumn;
    // Conditions in rows 3 and 7 only; row 3's connective is ignored as the first one written.
    fillGrid(grid, {{}, {}, {"Or", "Qty", ">", "0"}, {}, {}, {}, {"Or", "Price", "<=", "Qty"}});
    grid.setText(4, 9, "qty"); // a value alone is not a condition
    grid.setText(4, 8, "");
    // Column 1 of row 10 is never set here, so the "And" stored for this condition is the default
    // that empty rows carry.
    grid.setText(2, 10, "Status");
    grid.setText(3, 10, "LIKE");
    grid.setText(4, 10, "A%");
    dialog.btnOK->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT ValidatorErrorText, SystemGenerated FROM tblValidator WHERE ValidatorName = 'QtyRule'"),
              QStringList{"Quantity must be\npositive|False"});
    // A right-hand side equal to a column name (case counts) is a related column, else a value.
    EXPECT_EQ(conditions(), (QStringList{"1|<null>|Qty|>|<null>|0", "2|Or|Price|<=|Qty|<null>",
                                         "3|And|Status|LIKE|<null>|A%"}));
}

TEST_F(ValidatorEditor, AStoredValidatorOpensWithItsConditionsAndItsNameLocked)
{
    // "Price" is in the tab-separated column list and "qty" is not, because case counts, so one
    // right-hand side is a related column and the other a plain value. "Gone" is in no list and
    // plays the dropped column.
    gUIDataLayer->SetValidator("Shop", "Orders", "QtyRule", "Bad quantity", false,
                               {{"", "Qty", ">", "0"}, {"Or", "Gone", "LIKE", "Price"}, {"And", "Qty", "<>", "qty"}},
                               "Id\tCustomerId\tQty\tPrice\tStatus");
    frmNewValidator dialog;
    open(dialog, "QtyRule");
    EXPECT_FALSE(dialog.txtValidator->isEnabled());
    EXPECT_EQ(dialog.txtValidatorErrorText->toPlainText(), "Bad quantity");
    // The dialog is not shown in this test, and isVisible() is false for children of an unshown
    // window. isHidden() looks at the button's own state instead.
    EXPECT_FALSE(dialog.btnDelete->isHidden());
    const SpreadGrid &grid = *dialog.spdColumn;
    EXPECT_EQ(grid.maxRows(), 100);
    EXPECT_EQ(grid.text(1, 0), "And/Or");
    EXPECT_EQ(grid.text(4, 0), "Related Column/Value");
    EXPECT_EQ(grid.cellKind(1, 1), SpreadGrid::CellKind::Button);
    EXPECT_TRUE(grid.isLocked(1, 1));
    // A column that no longer exists shows as text; every empty row offers "And".
    EXPECT_EQ(gridTexts(grid, 1, 4),
              (QStringList{"|Qty|>|0", "Or|Gone|LIKE|Price", "And|Qty|<>|qty", "And|||"}));
    // The index counts from 0: Id, CustomerId, Qty, Price puts Price at 3.
    EXPECT_EQ(grid.comboIndex(4, 2), 3) << "a related column is chosen from the list";
    EXPECT_EQ(grid.comboItems(3, 5), (QStringList{"=", "<", "<=", ">", ">=", "<>", "LIKE"}));

    // Saving again keeps what it showed.
    dialog.btnOK->click();
    // The condition on "Gone" survives the save, so opening and saving a validator does not lose
    // conditions whose column has disappeared.
    EXPECT_EQ(conditions(), (QStringList{"1|<null>|Qty|>|<null>|0", "2|Or|Gone|LIKE|Price|<null>",
                                         "3|And|Qty|<>|<null>|qty"}));
}

TEST_F(ValidatorEditor, MoreConditionsThanTheGridsUsualRowsAreKept)
{
    GridRows stored;
    // Each value equals its row number, so the text in row 130 proves both the order and that
    // nothing was cut off at the usual 100 rows.
    for (int i = 1; i <= 130; ++i)
        stored << QStringList{"And", "Qty", "<>", QString::number(i)};
    gUIDataLayer->SetValidator("Shop", "Orders", "QtyRule", "Many", false, stored, "");
    frmNewValidator dialog;
    open(dialog, "QtyRule");
    EXPECT_EQ(dialog.spdColumn->maxRows(), 130);
    EXPECT_EQ(dialog.spdColumn->text(4, 130), "130");
    dialog.btnOK->click();
    // Adding 0 makes the comparison numeric; compared as text, the largest value would be 99.
    EXPECT_EQ(rows("SELECT Count(*), Max(ValidationValue + 0) FROM tblValidatorColumn"), QStringList{"130|130"});
}

TEST_F(ValidatorEditor, RowCommandsMoveAndDeleteRowsOfTheGridOnly)
{
    frmNewValidator dialog;
    open(dialog, "");
    SpreadGrid &grid = *dialog.spdColumn;
    fillGrid(grid, {{"", "Id", "=", "1"}, {"Or", "Qty", ">", "2"}, {"And", "Price", "<", "3"}, {"Or", "Status", "=", "4"}});
    grid.setActiveCell(3, 1);
    dialog.btnMoveUp->click();
    EXPECT_EQ(grid.activeRow(), 1) << "moving row 1 up does nothing";
    dialog.btnMoveDown->click();
    EXPECT_EQ(grid.activeRow(), 2);
    EXPECT_EQ(grid.activeCol(), 3);
    // Whole rows change places, connectives included, so row 1 may hold an "Or" while editing. The
    // first connective is dropped only when the conditions are written.
    EXPECT_EQ(gridTexts(grid, 1, 2), (QStringList{"Or|Qty|>|2", "|Id|=|1"}));
    EXPECT_EQ(grid.cellKind(1, 1), SpreadGrid::CellKind::Button);

    // Without whole rows selected the user is told how; with them, asked.
    grid.setCurrentCell(2, 1);
    dialog.btnDeleteRow->click();
    EXPECT_EQ(messages.lastPrompt(), SelectRowsMessage);
    EXPECT_EQ(messages.messages().last().title, "Update Validators");
    // Selection uses the model's rows, which count from 0: model rows 1 and 2 are grid rows 2 and
    // 3, the Id and Price conditions. The Select flag adds the second row without clearing the
    // first.
    grid.selectRow(1);
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The answer has to be queued before the click, because the question is asked and answered
    // inside click().
    messages.answer(vb::No);
    dialog.btnDeleteRow->click();
    EXPECT_EQ(messages.lastPrompt(), DeleteRowsQuestion);
    EXPECT_EQ(grid.text(2, 2), "Id");
    grid.selectRow(1);
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    messages.answer(vb::Yes);
    dialog.btnDeleteRow->click();
    EXPECT_EQ(gridTexts(grid, 1, 2), (QStringList{"Or|Qty|>|2", "Or|Status|=|4"}));
    // Deleting rows does not shrink the grid.
    EXPECT_EQ(grid.maxRows(), 100);
    EXPECT_TRUE(rows("SELECT * FROM tblValidator").isEmpty());
}

TEST_F(ValidatorEditor, DeleteAsksAndRemovesTheValidatorWithItsConditions)
{
    gUIDataLayer->SetValidator("Shop", "Orders", "QtyRule", "Bad", false, {{"", "Qty", ">", "0"}}, "");
    // A second validator with the same condition shows that deletion goes by validator name and
    // not by content.
    gUIDataLayer->SetValidator("Shop", "Orders", "Other", "Bad", false, {{"", "Qty", ">", "0"}}, "");
    frmNewValidator dialog;
    open(dialog, "QtyRule");
    messages.answer(vb::No);
    dialog.btnDelete->click();
    EXPECT_EQ(messages.lastPrompt(), "Are you sure you wish to delete this Validator?");
    EXPECT_EQ(messages.messages().last().title, "Update Validators");
    EXPECT_EQ(rows("SELECT Count(*) FROM tblValidatorColumn"), QStringList{"2"});
    messages.answer(vb::Yes);
    dialog.btnDelete->click();
    // Deleting closes the dialog with the same result as a save.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT ValidatorName FROM tblValidatorColumn"), QStringList{"Other"});
    EXPECT_EQ(rows("SELECT ValidatorName FROM tblValidator"), QStringList{"Other"});
}

TEST_F(ValidatorEditor, EditOpensTheDialogModallyAndTellsWhetherItSaved)
{
    QStringList seen;
    // The callback plays the user each time edit() runs the dialog, and the result it returns
    // decides what edit() reports: the first run cancels, the second saves.
    ScriptedModal modal([&](QDialog &shown) {
        // A cast to a reference throws if some other dialog turns up, so the test cannot go on
        // with the wrong one.
        auto &dialog = dynamic_cast<frmNewValidator &>(shown);
        seen << dialog.lblSelectedConnection->text() + "." + dialog.lblSelectedTable->text();
        dialog.show();
        dialog.tabValidator->setCurrentIndex(1);
        screenshotIfAsked(dialog, "validator-editor");
        dialog.tabValidator->setCurrentIndex(0);
        // The entry for this run is already appended, so a size of 1 means the first run.
        if (seen.size() == 1) {
            dialog.btnCancel->click();
        } else {
            dialog.txtValidator->setText("QtyRule");
            dialog.txtValidatorErrorText->setPlainText("Bad");
            fillGrid(*dialog.spdColumn, {{"", "Qty", ">", "0"}});
            screenshotIfAsked(dialog, "validator-editor-properties");
            dialog.btnOK->click();
        }
        return dialog.result();
    });
    EXPECT_FALSE(frmNewValidator::edit(nullptr, "Shop", "Orders", ""));
    EXPECT_TRUE(rows("SELECT * FROM tblValidator").isEmpty());
    EXPECT_TRUE(frmNewValidator::edit(nullptr, "Shop", "Orders", ""));
    EXPECT_EQ(seen, (QStringList{"Shop.Orders", "Shop.Orders"}));
    EXPECT_EQ(conditions(), QStringList{"1|<null>|Qty|>|<null>|0"});
}
