// The property and attribute editor, driven through its widgets: the OK checks with their
// messages, the definitions written for each kind, renaming, the Description attribute and
// deleting.
#include "generator/ui/frmNewProperty.h"

#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/EditorFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Tests here set up one dialog object on the stack, press its widgets and then read the tables
// back with rows(). As the expected strings show, rows() gives one string per record with the
// fields joined by a bar and a null written as <null>.
class PropertyEditor : public EditorFixture
{
protected:
    static void open(frmNewProperty &dialog, const QString &name, const QString &kind)
    {
        // Name and kind go in before Form_Load, which fills the widgets from them. An empty name
        // opens the editor for a new attribute, a stored name opens that attribute for change.
        dialog.mstrAttributeName = name;
        dialog.mstrAttributeType = kind;
        dialog.Form_Load();
    }

    static void typeName(frmNewProperty &dialog, const QString &name)
    {
        // keyClicks inserts at the cursor and does not replace, so without the clear a rename of
        // Colour to Shade would type ColourShade.
        dialog.txtName->clear();
        QTest::keyClicks(dialog.txtName, name);
    }

    static void setOptions(frmNewProperty &dialog, const QStringList &options)
    {
        // Index 2 is the dropdown response. It is chosen before the options go in, so that OK
        // checks and stores the list.
        dialog.optResponse[2]->click();
        // Grid rows count from 1 because row 0 holds the heading, while the list counts from 0:
        // the first option lands in row 1. setText takes the column before the row.
        for (int row = 1; row <= options.size(); ++row)
            dialog.spdList->setText(1, row, options.at(row - 1));
    }
};

} // namespace

TEST_F(PropertyEditor, OkRefusesWithTheFirstFailingChecksMessageAndWritesNothing)
{
    struct Case { const char *name, *description; QStringList options; const char *message; };
    // Each entry is built to fail at the check whose message it names. The last two differ: {Red}
    // is too short, while {"", Red, Green} holds two options but starts with a blank row, and the
    // list ends at the first blank. The entry "author" collides with the stored Author although
    // the case differs.
    const Case cases[] = {
        {"   ", "", {}, "You must enter an Attribute Name"},
        {"Trail ", "", {}, "Please remove any spaces from your attribute name"},
        {"a.b", "", {}, "Please dont use any symbol or quote characters in your attribute name or description"},
        {"Name", "it's", {}, "Please dont use any symbol or quote characters in your attribute name or description"},
        {"123", "", {}, "Please insert at least one alphabetic character in your attribute name or description"},
        {"author", "", {}, "That attribute name already exists, please choose another"},
        {"Colour", "", {"Red", "R&D"}, "Please remove any quote or symbol characters from you dropdown list option"},
        {"Colour", "", {"Red"}, "You must enter at least 2 into the list to use the dropdown feature"},
        {"Colour", "", {"", "Red", "Green"}, "You must enter at least 2 into the list to use the dropdown feature"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // A new dialog for each case keeps the text and options of one case out of the next.
        frmNewProperty dialog;
        open(dialog, "", "PROPERTY");
        typeName(dialog, c.name);
        dialog.txtDescription->setPlainText(c.description);
        // Without options the response kind stays as Form_Load set it, so cases about the name or
        // description do not meet the list checks.
        if (!c.options.isEmpty())
            setOptions(dialog, c.options);
        // Cleared just before the click, so the count below covers the messages of this OK alone.
        messages.clear();
        dialog.btnOK->click();
        // An assertion and not an expectation, because the lines after it read the first and last
        // message and need one to be there.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), c.message);
        EXPECT_EQ(messages.messages().first().style, vb::Information);
        // A QDialog starts with the result Rejected, so this holds as long as OK has not accepted
        // the dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(rows("SELECT * FROM tblProperty WHERE Name IN ('Colour', '123', 'Trail')").isEmpty());
}

TEST_F(PropertyEditor, EachKindWritesItsDefinitionWithItsResponseKind)
{
    struct Case { const char *kind, *caption, *label, *table; int option; QStringList options; const char *stored; };
    // The stored string reads name, description, check, list, required. For PROPERTY the rows Red,
    // " Green", "", Blue give "Red| Green": the leading blank is kept on saving, and Blue is
    // dropped because it follows the empty row. Option 1 stores True in the check field, options 0
    // and 2 store False.
    const Case cases[] = {
        {"PROPERTY", "Update Global Properties", "Global Property Name", "tblProperty", 2, {"Red", " Green", "", "Blue"},
         "New_Thing|Several\nlines|False|Red| Green|True"},
        {"TABLE", "Update Table Attribute", "Table Attribute Name", "tblTableAttribute", 1, {}, "New_Thing|Several\nlines|True|<null>|True"},
        {"COLUMN", "Update Column Attribute", "Column Attribute Name", "tblColumnAttribute", 0, {}, "New_Thing|Several\nlines|False|<null>|True"},
        {"CODEMAP", "Update Code Mapping Attribute", "Code Mapping Attribute Name", "tblExtColumnAttribute", 0, {}, "New_Thing|Several\nlines|False|<null>|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        frmNewProperty dialog;
        open(dialog, "", c.kind);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.lblAttributeType->text(), c.label);
        EXPECT_TRUE(dialog.optResponse[0]->isChecked());
        // isHidden tells whether the widget itself was hidden. isVisible would be false for all
        // children here, since the dialog is not shown.
        EXPECT_TRUE(dialog.btnDelete->isHidden());
        EXPECT_EQ(dialog.chkRequired->isEnabled(), QString(c.kind) != "CODEMAP");
        typeName(dialog, "New_Thing");
        dialog.txtDescription->setPlainText("Several\nlines");
        // click() does nothing on a disabled button, so the same line serves CODEMAP, whose box is
        // disabled. For the other kinds it sets the box that ends up as the last True.
        dialog.chkRequired->click();
        if (c.option == 2)
            setOptions(dialog, c.options);
        else
            dialog.optResponse[c.option]->click();
        dialog.btnOK->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QString nameColumn = QString(c.kind) == "PROPERTY" ? "Name" : "AttributeName";
        // The code map query selects an empty literal in place of [Required]. That keeps five
        // fields in the row, which is why its expected string ends with a bare bar.
        const QString required = QString(c.kind) == "CODEMAP" ? "''" : "[Required]";
        EXPECT_EQ(rows("SELECT " + nameColumn + ", Description, [Check], List, " + required + " FROM " + c.table
                       + " WHERE " + nameColumn + " = 'New_Thing'"),
                  QStringList{c.stored});
    }
    // The same name under another kind was accepted each time.
}

TEST_F(PropertyEditor, AStoredDropdownOpensTrimmedAndTurnsIntoACheckbox)
{
    // The blanks around the bars are deliberate: "Small " and "Huge " must appear in the grid as
    // Small and Huge.
    KavoGenExecuteSQL("INSERT INTO tblColumnAttribute (AttributeName, Description, [Check], List, [Required]) "
                      "VALUES ('Size', 'How big', False, 'Small | Large|Huge ', True)");
    frmNewProperty dialog;
    open(dialog, "Size", "COLUMN");
    EXPECT_TRUE(dialog.optResponse[2]->isChecked());
    EXPECT_FALSE(dialog.spdList->isHidden());
    EXPECT_EQ(dialog.spdList->text(1, 0), "Dropdown Options");
    EXPECT_EQ(dialog.spdList->maxRows(), 2000);
    EXPECT_EQ(dialog.spdList->text(1, 1), "Small");
    EXPECT_EQ(dialog.spdList->text(1, 3), "Huge");
    EXPECT_TRUE(dialog.chkRequired->isChecked());
    EXPECT_EQ(dialog.txtDescription->toPlainText(), "How big");
    EXPECT_FALSE(dialog.btnDelete->isHidden());
    // Going over to the checkbox hides the grid but the options were loaded into it, so the null
    // List read back below shows that OK stores the list by the chosen response and not by what
    // the grid holds.
    dialog.optResponse[1]->click();
    EXPECT_TRUE(dialog.spdList->isHidden());
    dialog.btnOK->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << "an unchanged name asks nothing";
    EXPECT_EQ(rows("SELECT [Check], List FROM tblColumnAttribute WHERE AttributeName = 'Size'"),
              QStringList{"True|<null>"});

    // A second dialog reads the row afresh, which shows that the saved check flag alone selects
    // option 1 on loading.
    frmNewProperty again;
    open(again, "Size", "COLUMN");
    EXPECT_TRUE(again.optResponse[1]->isChecked());
}

TEST_F(PropertyEditor, RenamingAsksAndCarriesTheValuesOver)
{
    // The definition and its value are tied by the attribute name, so a rename has to change both
    // tables or the value Red would be left under a name that no longer exists.
    KavoGenExecuteSQL("INSERT INTO tblTableAttribute (AttributeName, Description, [Check], [Required]) "
                      "VALUES ('Colour', 'c', False, False)");
    KavoGenExecuteSQL("INSERT INTO tblTableAttributeValue (ProjectName, [Connection], TableName, AttributeName, Value) "
                      "VALUES ('Web', 'Shop', 'Orders', 'Colour', 'Red')");
    frmNewProperty dialog;
    open(dialog, "Colour", "TABLE");
    typeName(dialog, "Shade");
    // The answer is set before the click, because the question is asked and answered while click()
    // is still running.
    messages.answer(vb::No);
    dialog.btnOK->click();
    EXPECT_TRUE(messages.lastPrompt().startsWith("Are you sure you wish to rename this item?\r\n\r\nWARNING: Renaming"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.txtName->text(), "Shade");
    typeName(dialog, "colour");
    messages.clear();
    dialog.btnOK->click();
    EXPECT_EQ(messages.lastPrompt(), "That attribute name already exists, please choose another")
        << "names compare without regard to case";
    typeName(dialog, "Shade");
    messages.answer(vb::Yes);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Both names are asked for, so a copy left under Colour would show as a second row.
    EXPECT_EQ(rows("SELECT AttributeName FROM tblTableAttribute WHERE AttributeName IN ('Colour', 'Shade')"),
              QStringList{"Shade"});
    EXPECT_EQ(rows("SELECT AttributeName, Value FROM tblTableAttributeValue"), QStringList{"Shade|Red"});
}

TEST_F(PropertyEditor, TheDescriptionAttributeCanNeitherChangeNorGo)
{
    frmNewProperty dialog;
    open(dialog, "Description", "COLUMN");
    // A dialog that has not been shown already counts as hidden. Without this call the later check
    // that it closed would hold whatever OK did.
    dialog.show();
    EXPECT_TRUE(dialog.btnDelete->isHidden());
    EXPECT_FALSE(dialog.txtName->isEnabled());
    dialog.txtDescription->setPlainText("Changed");
    dialog.btnOK->click();
    EXPECT_EQ(messages.lastPrompt(), "The 'Description' attribute cannot be modifyied");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().style, vb::OKOnly) << "a plain message";
    EXPECT_TRUE(dialog.isHidden()) << "the dialog closes";
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "nothing was saved";
    EXPECT_EQ(rows("SELECT Description FROM tblColumnAttribute WHERE AttributeName = 'Description'"),
              QStringList{"The column's description, used for labels and messages"});
}

TEST_F(PropertyEditor, APropertyNameMarkedRequiredOpensWithoutItsMarkAndDeletesUnderItsOwnName)
{
    // Gives Author a stored value, so that the delete has a row to take away in the value table as
    // well.
    KavoGenExecuteSQL("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Web', 'Author', 0, 'Me')");
    frmNewProperty dialog;
    // The asterisk at the end is the required mark: it is taken off the name and shows as the
    // ticked box.
    open(dialog, "Author*", "PROPERTY");
    EXPECT_EQ(dialog.txtName->text(), "Author");
    EXPECT_TRUE(dialog.chkRequired->isChecked());
    // The name box now differs from the name the dialog was opened with. The delete has to go by
    // the opened one, otherwise Author would still be counted at the end.
    typeName(dialog, "Writer");
    messages.answer(vb::No);
    dialog.btnDelete->click();
    EXPECT_TRUE(messages.lastPrompt().startsWith("Are you sure you wish to delete this item?\r\n\r\nWARNING: Deleting"));
    EXPECT_EQ(rows("SELECT Count(*) FROM tblProperty WHERE Name = 'Author'"), QStringList{"1"});
    messages.answer(vb::Yes);
    dialog.btnDelete->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT Count(*) FROM tblProperty WHERE Name IN ('Author', 'Writer')"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT Count(*) FROM tblPropertyValue WHERE Name = 'Author'"), QStringList{"0"});
}

TEST_F(PropertyEditor, EditOpensTheDialogModallyAndTellsWhetherItSaved)
{
    // edit() makes and runs the dialog itself, so the steps are handed over as a callback
    // beforehand, and modal has to stay alive until edit() returns.
    ScriptedModal modal([&](QDialog &shown) {
        // A cast to a reference throws when another kind of dialog is opened, so the steps cannot
        // run on the wrong window.
        auto &dialog = dynamic_cast<frmNewProperty &>(shown);
        dialog.show();
        typeName(dialog, "Theme");
        dialog.txtDescription->setPlainText("The colour scheme of the pages");
        setOptions(dialog, {"Light", "Dark"});
        screenshotIfAsked(dialog, "property-editor");
        dialog.btnOK->click();
        return dialog.result();
    });
    EXPECT_TRUE(frmNewProperty::edit(nullptr, "", "PROPERTY"));
    EXPECT_EQ(rows("SELECT List FROM tblProperty WHERE Name = 'Theme'"), QStringList{"Light|Dark"});
}
