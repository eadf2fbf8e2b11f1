// The main window's detail pages on a repository filled by the test: what each page lists, how
// its cells are made, that every edit reaches the repository at once, and what a refused edit
// leaves on screen.
#include "generator/ui/frmNew.h"

#include "generator/ui/app/frmSelectFileTag.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/frmDropdown.h"
#include "generator/ui/frmNewProperty.h"
#include "generator/ui/frmNewRelationship.h"
#include "generator/ui/frmNewValidator.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/Seams.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/generator/ui/GridDriving.h"
#include "tests/support/RepositoryValue.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <QGroupBox>
#include <optional>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

using namespace griddriving;

namespace {

// Every test gets the same filled repository and an open frmNew, then drives pages through tree
// clicks and grid input. Three things can be checked for one edit: the cell on screen, the stored
// value read back by SQL, and the scripted messages and editors. Tests that need more rows insert
// them first and then open or redraw the page, because a page already shown keeps its old rows.
class DetailPages : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, then the repository is opened and
        // filled, and only then is the window constructed, so the navigation tree can hold nodes
        // for the objects that fill() inserts. Making the window active gives
        // QApplication::focusWidget() a widget to report, which the keyboard tests rely on.
        StartupFixture::SetUp();
        startOn(makeRepository());
        fill();
        window = std::make_unique<frmNew>();
        window->Show();
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override
    {
        // A message box that a test did not expect fails that test here, with its text as the
        // explanation. Tests that provoke messages must therefore read and clear them before they
        // end. The window is destroyed before the base fixture takes down what it set up.
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        window.reset();
        StartupFixture::TearDown();
    }

    static void sql(const QString &statement) { KavoGenExecuteSQL(statement); }

    // The result comes back as text whatever the column type, so counts and flags are compared
    // with strings such as "0" and "1". An edit that empties a cell is checked against the text
    // "<Null>".
    static QString value(const QString &select) { return repositoryValue(select); }

    // Grid rows count from 1 and row 0 holds the headings, while the returned list counts from 0.
    // That is why callers turn indexOf() into a row by adding 1; a name that is missing gives -1 +
    // 1 = 0, the heading row, which the ASSERT_GT(..., 0) checks catch.
    static QStringList column(const SpreadGrid &grid, int col)
    {
        QStringList texts;
        for (int row = 1; row <= grid.maxRows(); ++row)
            texts << grid.text(col, row);
        return texts;
    }

    // Project Web, connection Shop: table Orders (three columns, one of a type without a
    // definition), a view, a procedure with parameters; definitions of every kind.
    void fill()
    {
        // The project name and connection name set here are repeated as literals in the raw
        // inserts below and in the tests' queries. Changing "Web" or "Shop" in one place only
        // would leave the inserted objects outside the current project or connection.
        gUIDataLayer->SetNewProject("Web");
        gUIDataLayer->SetCurrentProject("Web");
        gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
        for (const char *object : {"'Orders', 'TABLE'", "'OrderView', 'VIEW'", "'GetOrders', 'PROCEDURE'"}) {
            // Each loop entry is already a pair of quoted SQL literals, so it drops straight into
            // the VALUES list as name and type.
            sql(QStringLiteral("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, "
                               "Selected) VALUES ('Web', 'Shop', %1, 0, 0)").arg(QLatin1String(object)));
            // section(',', 0, 0) keeps the part before the first comma with its quotes: "'Orders',
            // 'TABLE'" gives 'Orders', ready to be used as an SQL literal. The object is thereby
            // also marked as selected for the project.
            sql(QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('Web', "
                               "'Shop', %1)").arg(QString::fromLatin1(object).section(',', 0, 0)));
        }
        // Name is inserted before Id although its Sequence is 2, so a page listing Id, Name, Shape
        // proves that it sorts by Sequence and not by insertion. The sizes show up in the
        // definitions: nvarchar with 40 becomes nvarchar(40).
        sql("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type, DefinedSize, "
            "NumericScale, [Precision]) VALUES ('Web', 'Shop', 'Orders', 2, 'Name', 'nvarchar', 40, 0, 0), "
            "('Web', 'Shop', 'Orders', 1, 'Id', 'int', 4, 0, 10), ('Web', 'Shop', 'Orders', 3, 'Shape', 'geometry', "
            "0, 0, 0), ('Web', 'Shop', 'OrderView', 1, 'Id', 'int', 4, 0, 10)");
        // The parameters cover a type shown without a size (datetime), one shown with it (nvarchar
        // with 20 becomes nvarchar(20)) and one that has no definition (geometry, shown as an
        // empty text).
        sql("INSERT INTO tblProcedureParameter (ProjectName, [Connection], TableName, Sequence, ColumnName, "
            "ParameterType, Type, DefinedSize) VALUES ('Web', 'Shop', 'GetOrders', 1, '@From', 'INPUT', 'datetime', "
            "8), ('Web', 'Shop', 'GetOrders', 2, '@Region', 'INPUTOUTPUT', 'nvarchar', 20), ('Web', 'Shop', "
            "'GetOrders', 3, '@Area', 'INPUT', 'geometry', 0)");
        // A real primary key on Orders; none on the view.
        sql("INSERT INTO tblIndex (ProjectName, [Connection], TableName, IndexName, PrimaryKey) VALUES "
            "('Web', 'Shop', 'Orders', 'PK_Orders', True)");

        // Besides the user definitions, this removes any system definition bearing one of the
        // names inserted next, so the inserts cannot produce duplicates. Remaining system
        // definitions stay, which is why tests look up rows by name instead of assuming fixed row
        // numbers.
        sql("DELETE FROM tblTableAttribute WHERE SystemAttribute = False OR AttributeName IN ('Audited', 'Style', "
            "'ViewLinkTable', 'Hidden')");
        sql("DELETE FROM tblColumnAttribute WHERE SystemAttribute = False OR AttributeName IN ('Caption', 'Align')");
        // The options of Style contain markup and an ampersand because values are stored encoded:
        // '&' becomes %26, '<' becomes %3C and '>' becomes %3E. Hidden is a system definition and
        // must stay off the definitions page, while ViewLinkTable is used to tell objects with a
        // real key from those without one.
        sql("INSERT INTO tblTableAttribute (AttributeName, Description, [Check], List, [Required], SystemAttribute) "
            "VALUES ('Audited', 'Keep a history of changes', True, NULL, False, False), "
            "('Style', NULL, False, 'Plain|<b>Bold</b>|Fish & Chips', False, False), "
            "('ViewLinkTable', 'The table behind a view', False, NULL, False, False), "
            "('Hidden', 'system only', False, NULL, False, True)");
        sql("INSERT INTO tblColumnAttribute (AttributeName, Description, [Check], List, [Required], SystemAttribute) "
            "VALUES ('Caption', 'The label of the column', False, NULL, False, False), "
            "('Align', NULL, False, 'Left|Right', False, False)");
    }

    // The editors the pages open: what each was opened on; each is cancelled.
    static QString editorCall(QDialog &dialog)
    {
        // qobject_cast gives null for a dialog of another class, so the editors are tried in turn.
        // The last part of the text is empty when a page opens an editor for something new, as in
        // "validator Shop|Orders|". A dialog of an unexpected class is recorded by its class name,
        // so it shows up in the comparison instead of passing unnoticed.
        if (auto *d = qobject_cast<frmNewProperty *>(&dialog))
            return "property " + d->mstrAttributeName + "|" + d->mstrAttributeType;
        if (auto *d = qobject_cast<frmNewRelationship *>(&dialog))
            return "relationship " + d->mstrConnection + "|" + d->mstrTableName + "|" + d->mstrRelationship;
        if (auto *d = qobject_cast<frmNewValidator *>(&dialog))
            return "validator " + d->mstrConnection + "|" + d->mstrTableName + "|" + d->mstrValidator;
        if (auto *d = qobject_cast<frmDropdown *>(&dialog))
            return "lookup " + d->strSelectedConnection + "|" + d->strSelectedTable + "|" + d->strSelectedColumn;
        return dialog.metaObject()->className();
    }

    ScriptedMessages messages;
    QStringList editors;
    // The callback answers modal dialogs without a user, recording each one before it is
    // cancelled. It appends to editors, so editors is declared before it and outlives it. The
    // window is declared last and would be destroyed first, before the scripts that answer for it.
    ScriptedModal modal{[this](QDialog &dialog) {
        editors << editorCall(dialog);
        return int(QDialog::Rejected);
    }};
    std::unique_ptr<frmNew> window;
};

} // namespace

TEST_F(DetailPages, ObjectPagesListRelationshipsValidatorsParametersColumnsAndLookups)
{
    // Zeta is inserted ahead of Alpha to make the sorting visible. OrdersOfCustomer has Orders as
    // its child and Customers as its parent, so it must be missing from the page for Orders.
    sql("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName, "
        "ChildConnection, ChildObject, RelationshipType, Cardinality, SystemGenerated) VALUES "
        "('Web', 'Shop', 'Orders', 'Zeta', 'Shop', 'Lines', 'Master/Detail', '1:n', False), "
        "('Web', 'Shop', 'Orders', 'Alpha', 'Shop', 'Notes', 'Lookup', '1:1', False), "
        "('Web', 'Shop', 'Customers', 'OrdersOfCustomer', 'Shop', 'Orders', 'Master/Detail', '1:n', False)");
    sql("INSERT INTO tblValidator (ProjectName, [Connection], TableName, ValidatorName, ValidatorErrorText, "
        "SystemGenerated) VALUES ('Web', 'Shop', 'Orders', 'NameGiven', 'A name is needed', False)");
    // The three columns of Orders give the three possible summaries: Id names a related table,
    // Name has a lookup without one, and Shape has no lookup row at all. The page must still list
    // Shape, with the invitation to add a lookup.
    sql("INSERT INTO tblDropdown (ProjectName, [Connection], TableName, ColumnName, LookupDataSource, RelatedTable) "
        "VALUES ('Web', 'Shop', 'Orders', 'Id', 'LIST', 'Customers'), ('Web', 'Shop', 'Orders', 'Name', 'LIST', NULL)");
    // The mapping puts two placeholders side by side. For Id, whose DefinedSize is 4, the columns
    // page must show "{$CappedDefinedSize}/4": {$DefinedSize} is replaced, while the longer name
    // that ends in the same word is left exactly as it stands.
    sql("UPDATE tblExtAttributeMapping SET Mapping = '{$CappedDefinedSize}/{$DefinedSize}' WHERE AttributeName = "
        "'SQLServerFieldDefinition' AND FieldType = 'int'");
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    // Tree keys are made of a page prefix and this object part, which holds the connection's key
    // and the table name. The same suffix therefore reaches the relationships, validators, columns
    // and lookups of Orders.
    const QString object = QStringLiteral("CN0000001-Orders");

    w.tvwMain_NodeClick(tree.node("KRelationship-" + object));
    EXPECT_EQ(w.visibleFrame(), "frmRelationships");
    EXPECT_EQ(w.frame("frmRelationships")->title(), "Relationships for table 'Orders':");
    EXPECT_EQ(w.lblRelationshipTable->text(), "Orders");
    SpreadGrid &relationships = *w.spdRelationships;
    EXPECT_EQ(column(relationships, 1), (QStringList{"Alpha", "Zeta"})) << "in name order, only as the parent";
    EXPECT_EQ(column(relationships, 2), (QStringList{"Lookup", "Master/Detail"}));
    // Cell functions take the column first and the row second, so this is column 3 of row 1, the
    // Edit button. Heading texts are read the same way with row 0.
    EXPECT_EQ(relationships.cellKind(3, 1), SpreadGrid::CellKind::Button);
    EXPECT_TRUE(relationships.isBold(1, 1));
    EXPECT_TRUE(relationships.isLocked(2, 2));
    EXPECT_EQ(relationships.text(3, 0), "Edit");
    screenshotIfAsked(w, "page-relationships");
    // The Edit cell and the add button come back to the page, redrawn from the repository.
    sql("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName, "
        "ChildConnection, ChildObject, RelationshipType, Cardinality, SystemGenerated) VALUES "
        "('Web', 'Shop', 'Orders', 'Middle', 'Shop', 'Lines', 'Lookup', '1:1', False)");
    // At the moment of the click the grid still shows the old two rows, so row 2 is Zeta and the
    // editor opens on Zeta. Middle was inserted behind the page's back and appears only because
    // the page is redrawn after the editor closes, although the editor was cancelled.
    clickCell(relationships, 3, 2);
    EXPECT_EQ(column(relationships, 1), (QStringList{"Alpha", "Middle", "Zeta"}));
    clickCell(relationships, 1, 1); // not the Edit column: nothing happens
    w.btnNewRelationship->click();
    settle();
    EXPECT_EQ(relationships.maxRows(), 3);
    // Two entries prove that the click on column 1 opened nothing. The second ends in an empty
    // relationship name, which is how the add button's call differs from an edit. The list is
    // cleared afterwards so that the validator part counts only its own calls.
    EXPECT_EQ(editors, (QStringList{"relationship Shop|Orders|Zeta", "relationship Shop|Orders|"}));
    editors.clear();

    w.tvwMain_NodeClick(tree.node("KValidator-" + object));
    EXPECT_EQ(w.frame("frmValidators")->title(), "Validators for table 'Orders':");
    EXPECT_EQ(column(*w.spdValidators, 1), QStringList{"NameGiven"});
    EXPECT_EQ(column(*w.spdValidators, 2), QStringList{"A name is needed"});
    EXPECT_EQ(w.spdValidators->text(1, 0), "Validator Name");
    clickCell(*w.spdValidators, 3, 1);
    w.btnNewValidator->click();
    settle();
    EXPECT_EQ(editors, (QStringList{"validator Shop|Orders|NameGiven", "validator Shop|Orders|"}));
    editors.clear();
    screenshotIfAsked(w, "page-validators");

    // Columns and parameters: every one listed; a type without a definition shows none.
    w.tvwMain_NodeClick(tree.node("tbl-" + object));
    EXPECT_EQ(w.frame("frmColumns")->title(), "Columns for Object 'Orders':");
    EXPECT_EQ(column(*w.spdColumns, 1), (QStringList{"Id", "Name", "Shape"}));
    EXPECT_EQ(column(*w.spdColumns, 2), (QStringList{"{$CappedDefinedSize}/4", "nvarchar(40)", ""}));
    screenshotIfAsked(w, "page-columns");
    w.tvwMain_NodeClick(tree.node("sproc-CN0000001-GetOrders"));
    EXPECT_EQ(w.frame("frmParameters")->title(), "Parameters for Stored Procedure 'GetOrders':");
    EXPECT_EQ(column(*w.spdParameters, 1), (QStringList{"@From", "@Region", "@Area"}));
    EXPECT_EQ(column(*w.spdParameters, 2), (QStringList{"datetime", "nvarchar(20)", ""}));
    EXPECT_EQ(column(*w.spdParameters, 3), (QStringList{"INPUT", "INPUTOUTPUT", "INPUT"}));
    screenshotIfAsked(w, "page-parameters");

    // Lookups: the summary of each column's lookup; typing into it stores nothing.
    w.tvwMain_NodeClick(tree.node("dd-" + object));
    EXPECT_EQ(w.frame("frmAttributes")->title(), "Lookups for object 'Orders':");
    EXPECT_EQ(w.txtAttrDesc->toPlainText(), "Click on any column you would like to use as a database lookup");
    SpreadGrid &lookups = *w.spdAttr;
    EXPECT_EQ(column(lookups, 2),
              (QStringList{"Lookup on 'Customers' table", "Lookup List", "<click to add lookup>"}));
    // Column 3 carries a tag for the kind of value in the row: dd- for lookups here, atbl- for
    // table attributes. It is checked because lookups and attribute values share the grid spdAttr.
    // Column 8 holds the connection of each row.
    EXPECT_EQ(column(lookups, 3), (QStringList{"dd-", "dd-", "dd-"}));
    EXPECT_EQ(column(lookups, 8), (QStringList{"Shop", "Shop", "Shop"}));
    screenshotIfAsked(w, "page-lookups");
    // Moving to a row opens the lookup editor for its column; the page is redrawn afterwards.
    clickCell(lookups, 2, 2);
    EXPECT_EQ(editors, QStringList{"lookup Shop|Orders|Name"});
    EXPECT_EQ(lookups.text(2, 2), "Lookup List");
    // The two counts are joined as text, not added: 2 and 0 would give "20". A row added to one
    // table and removed from the other would therefore not cancel out, and any change in either
    // count is noticed.
    const QString before = value("SELECT Count(*) FROM tblDropdown") + value("SELECT Count(*) FROM tblColumnAttributeValue");
    typeInto(lookups, 2, 3, "typed");
    EXPECT_EQ(value("SELECT Count(*) FROM tblDropdown") + value("SELECT Count(*) FROM tblColumnAttributeValue"), before);
    EXPECT_EQ(w.visibleFrame(), "frmAttributes");
}

TEST_F(DetailPages, ClickingGlobalPropertiesLetsTheUserTypeTheFirstValueAtOnce)
{
    // With the project's own definitions gone, Author is the first row and takes free text, so the
    // first typed key has a known destination.
    sql("DELETE FROM tblProperty");
    sql("INSERT INTO tblProperty (Name, ArrayIndex, Description, [Check], List, [Required], SystemAttribute) VALUES "
        "('Author', 0, 'Who wrote it', False, NULL, True, False), ('Debug', 0, NULL, True, 'Yes|No', False, False)");
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    QTreeWidgetItem *node = tree.node("KProperties");
    // The click below uses viewport coordinates, so the node has to be scrolled into view first;
    // otherwise its rectangle could lie outside the visible part and the click would miss it.
    tree.scrollToItem(node);
    tree.setFocus();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    settle();
    ASSERT_EQ(w.visibleFrame(), "frmProperties");
    // Each key goes where the keyboard is, as the user's keys do.
    auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : w.focusWidget(); };
    // The click on the tree must already have moved the keyboard into the page. If focus had
    // stayed on the tree, the letters typed next would go to the tree instead of a value.
    ASSERT_TRUE(focused() && w.frame("frmProperties")->isAncestorOf(focused()));
    // The focus is looked up again for each key, because the first letter can open a cell editor
    // that takes the focus from the grid. Sending all three keys to one remembered widget could
    // lose the later ones.
    for (const char key : {'A', 'd', 'a'})
        QTest::keyClick(focused(), key);
    QTest::keyClick(focused(), Qt::Key_Return);
    settle();
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 0"), "Ada");
}

TEST_F(DetailPages, PropertiesPageShowsDisplayNamesAndWritesEachEditEncoded)
{
    sql("DELETE FROM tblProperty");
    // Author exists at index 0 and at index 2, which gives the names "Author*" and "Author*(2)":
    // the star marks a required property and the index is shown only when it is not 0. Debug has
    // both the check flag and a list, so it shows which of the two decides the kind of cell.
    sql("INSERT INTO tblProperty (Name, ArrayIndex, Description, [Check], List, [Required], SystemAttribute) VALUES "
        "('Author', 0, 'Who wrote it', False, NULL, True, False), ('Author', 2, NULL, False, NULL, True, False), "
        "('Debug', 0, NULL, True, 'Yes|No', False, False), ('Method', 0, NULL, False, 'Plain|Fish & Chips', False, "
        "False)");
    // The value is given in encoded form, as the page stores it. The page must decode %26 before
    // comparing it with the options; otherwise "Fish %26 Chips" would match neither of them and
    // the first option would appear.
    gUIDataLayer->SetPropertyValue("Method", 0, "Fish %26 Chips");
    // A check box accepts a stored "Yes" as ticked and shows it as "1". Once the user clicks it,
    // the stored form is a digit: the click below writes "0", not "No".
    gUIDataLayer->SetPropertyValue("Debug", 0, "Yes");
    frmNew &w = *window;
    w.tvwMain_NodeClick(w.tvwMain->node("KProperties"));
    EXPECT_EQ(w.visibleFrame(), "frmProperties");
    EXPECT_EQ(w.frame("frmProperties")->title(), "Project Global Properties:");
    EXPECT_FALSE(w.btnPropertyAdd->isVisible());
    SpreadGrid &grid = *w.spdProperties;
    EXPECT_EQ(column(grid, 1), (QStringList{"Author*", "Author*(2)", "Debug", "Method"}));
    EXPECT_EQ(grid.cellKind(2, 1), SpreadGrid::CellKind::Edit);
    EXPECT_EQ(grid.cellKind(2, 3), SpreadGrid::CellKind::CheckBox) << "the check flag wins over the list";
    EXPECT_EQ(grid.text(2, 3), "1");
    EXPECT_EQ(grid.cellKind(2, 4), SpreadGrid::CellKind::ComboBox);
    EXPECT_EQ(grid.comboIndex(2, 4), 1) << "an option holding '&' is found again";
    EXPECT_TRUE(grid.isLocked(1, 1));
    EXPECT_EQ(w.txtPropDesc->toPlainText(), "Who wrote it");
    screenshotIfAsked(w, "page-properties");

    typeInto(grid, 2, 1, "Tom <tom@example.com> & Co");
    // Only the characters '<', '>' and '&' of this text are changed; the '@', the dot and the
    // spaces are stored as typed. The name alone does not identify a property, so the query also
    // gives the ArrayIndex.
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 0"),
              "Tom %3Ctom@example.com%3E %26 Co");
    // The description follows the active row; a property at an index is described under its name.
    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    settle();
    EXPECT_EQ(grid.activeRow(), 2);
    EXPECT_EQ(w.txtPropDesc->toPlainText(), "Who wrote it");
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    settle();
    EXPECT_EQ(w.txtPropDesc->toPlainText(), "There is no further information available on this property");
    typeInto(grid, 2, 2, "Second");
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 2"), "Second");
    clickCell(grid, 2, 3);
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Debug'"), "0");
    chooseOption(grid, 2, 4, 0);
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Method'"), "Plain");
    // A text of nothing but blanks counts as no value, so it does not replace "Second" with three
    // spaces.
    typeInto(grid, 2, 2, "   ");
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 2"), "<Null>");

    // Redrawing rebuilds the cells from the repository, so the next checks see the stored values
    // after decoding and not what was left over from typing.
    w.PageDisplay_Properties();
    EXPECT_EQ(grid.text(2, 1), "Tom <tom@example.com> & Co") << "shown decoded";
    EXPECT_EQ(grid.text(2, 3), "0");
}

TEST_F(DetailPages, TemplateAttributePageLeavesOutTwoChoicesAndWritesPerTemplate)
{
    sql("INSERT INTO tblTemplate (TemplateFileName, TemplateGroup, TemplateName) VALUES ('Site.kvt', 'Web', 'Site')");
    sql("INSERT INTO tblSelectedTemplate (ProjectName, TemplateFileName) VALUES ('Web', 'Site.kvt')");
    // The list offers three choices, but the page leaves out COM+ and Stored Procedures, so
    // RecordSets is the single option shown.
    sql("INSERT INTO tblTemplateGlobalAttribute (TemplateFileName, AttributeName, Description, [Check], List, "
        "[Required]) VALUES ('Site.kvt', 'Access', 'How pages reach the data', False, 'RecordSets|COM+|Stored "
        "Procedures', False), ('Site.kvt', 'Title', NULL, False, NULL, False)");
    gUIDataLayer->SetTemplateGlobalAttributeValue("Site.kvt", "Access", "COM+");
    frmNew &w = *window;
    // The template was selected after the window had been opened, so the tree has no node for it
    // yet; without reloading the tree the lookup of "gbltemp-Site.kvt" would not find one.
    w.LoadNavTree();
    w.tvwMain_NodeClick(w.tvwMain->node("gbltemp-Site.kvt"));
    EXPECT_EQ(w.frame("frmProperties")->title(), "Global Template Attributes - Site.kvt:");
    SpreadGrid &grid = *w.spdProperties;
    EXPECT_EQ(grid.text(3, 0), "TemplateFileName");
    EXPECT_EQ(column(grid, 1), (QStringList{"Access", "Title"}));
    EXPECT_EQ(grid.comboItems(2, 1), QStringList{"RecordSets"});
    EXPECT_EQ(grid.text(2, 1), "RecordSets") << "a stored choice no longer offered shows the first option";
    // The cell shows RecordSets while COM+ is still stored: displaying a fallback option must not
    // write it. The repository changes only when the user edits the cell.
    EXPECT_EQ(value("SELECT Value FROM tblTemplateGlobalAttributeValue WHERE AttributeName = 'Access'"), "COM+");
    EXPECT_EQ(w.txtPropDesc->toPlainText(), "How pages reach the data");
    screenshotIfAsked(w, "page-template-attributes");

    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    settle();
    EXPECT_EQ(w.txtPropDesc->toPlainText(), "There is no further information available on this attribute");
    typeInto(grid, 2, 2, "Shop & more");
    EXPECT_EQ(value("SELECT Value FROM tblTemplateGlobalAttributeValue WHERE AttributeName = 'Title' AND "
                    "TemplateFileName = 'Site.kvt' AND ProjectName = 'Web'"),
              "Shop %26 more");
    // Template attributes appear in the same grid as the global properties. This makes sure that
    // an edit on the template page is routed to the template's table and does not also create a
    // project property called Title.
    EXPECT_EQ(value("SELECT Count(*) FROM tblPropertyValue WHERE Name = 'Title'"), "0");
}

TEST_F(DetailPages, AttributeValuePagesWriteAtOnceAndRebuildTheVirtualKey)
{
    // The view needs a second column so that the order of its virtual key can be tested; with Id
    // alone, tick order and column order would look the same.
    sql("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type) VALUES "
        "('Web', 'Shop', 'OrderView', 2, 'Region', 'nvarchar')");
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;

    // Table attributes: the view link only for an object without a real key.
    w.tvwMain_NodeClick(tree.node("atblG-CN0000001-Orders"));
    EXPECT_EQ(w.frame("frmAttributes")->title(), "Enter values for any table level attributes");
    SpreadGrid &grid = *w.spdAttr;
    QStringList names = column(grid, 1);
    EXPECT_FALSE(names.contains("ViewLinkTable"));
    // System definitions are still listed on this page, so the row of Style is searched for by
    // name. The assertion stops the test before a missing name would address the heading row.
    const int style = names.indexOf("Style") + 1;
    ASSERT_GT(style, 0);
    EXPECT_EQ(grid.text(3, style), "atbl-");
    EXPECT_EQ(grid.comboItems(2, style), (QStringList{"Plain", "<b>Bold</b>", "Fish & Chips"}));
    // Options count from 0, so 2 is the third one, "Fish & Chips". It is stored encoded, and the
    // redraw that follows must decode it again to select index 2.
    chooseOption(grid, 2, style, 2);
    EXPECT_EQ(value("SELECT Value FROM tblTableAttributeValue WHERE TableName = 'Orders' AND AttributeName = 'Style'"),
              "Fish %26 Chips");
    w.PageDisplay_AttributesTableGlobal("Shop", "Orders");
    EXPECT_EQ(grid.comboIndex(2, style), 2) << "an encoded stored option is found again";
    // The list of names was read before the page was redrawn, so this row number holds because
    // redrawing keeps the rows in the same order.
    const int audited = names.indexOf("Audited") + 1;
    clickCell(grid, 2, audited);
    EXPECT_EQ(value("SELECT Value FROM tblTableAttributeValue WHERE TableName = 'Orders' AND AttributeName = "
                    "'Audited'"),
              "1");
    EXPECT_EQ(w.txtAttrDesc->toPlainText(), "Keep a history of changes");
    screenshotIfAsked(w, "page-table-attributes");
    w.tvwMain_NodeClick(tree.node("atblG-CN0000001-OrderView"));
    // OrderView has no index marked as primary key, unlike Orders with PK_Orders, so here the
    // attribute that names the table behind a view is offered.
    EXPECT_TRUE(column(grid, 1).contains("ViewLinkTable"));

    // Column attributes: one row per column, in sequence order.
    w.tvwMain_NodeClick(tree.node("attrG-CN0000001-Orders-a$-Caption"));
    EXPECT_EQ(w.frame("frmAttributes")->title(), "'Caption' Attribute:");
    EXPECT_EQ(w.txtAttrDesc->toPlainText(), "The label of the column");
    EXPECT_EQ(column(grid, 1), (QStringList{"Id", "Name", "Shape"}));
    EXPECT_EQ(grid.text(2, 0), "Caption");
    screenshotIfAsked(w, "page-column-attribute");
    typeInto(grid, 2, 2, "Customer <name>");
    EXPECT_EQ(value("SELECT Value FROM tblColumnAttributeValue WHERE ColumnName = 'Name' AND AttributeName = "
                    "'Caption'"),
              "Customer %3Cname%3E");
    EXPECT_EQ(w.txtAttrDesc->toPlainText(), "The label of the column") << "kept on the column page";

    // The virtual key follows the ticks, in column order.
    w.tvwMain_NodeClick(tree.node("attrG-CN0000001-OrderView-a$-VirtualPrimaryKey"));
    ASSERT_EQ(column(grid, 1), (QStringList{"Id", "Region"}));
    // Reads the virtual key back from the repository in its stored Sequence, so the result shows
    // both which columns belong to the key and in what order.
    auto keyColumns = [] {
        QStringList columns;
        for (auto rows = KavoGenGetRecordSet(
                 "SELECT ColumnName FROM tblIndexColumn WHERE TableName = 'OrderView' AND IndexName = "
                 "'_KAVO_VIRTUAL_PK' ORDER BY Sequence");
             !rows.eof(); rows.moveNext())
            columns << rows.field(0).toString();
        return columns;
    };
    // Each click toggles one tick. Region is ticked first and gives a key of Region alone; ticking
    // Id then gives Id, Region and not Region, Id, so the key is put back into column order.
    // Clearing both ticks must leave no key columns behind.
    clickCell(grid, 2, 2);
    EXPECT_EQ(keyColumns(), QStringList{"Region"});
    clickCell(grid, 2, 1);
    EXPECT_EQ(keyColumns(), (QStringList{"Id", "Region"}));
    clickCell(grid, 2, 1);
    clickCell(grid, 2, 2);
    EXPECT_TRUE(keyColumns().isEmpty());

    // A sequence name makes its column the only auto-increment one; clearing it takes that back.
    sql("UPDATE tblColumn SET [AutoIncrement] = True WHERE TableName = 'Orders' AND ColumnName = 'Id'");
    // Id starts as the auto-increment column. Typing a sequence name in row 2 moves the flag to
    // Name and removes it from Id. Emptying the cell leaves no auto-increment column at all: the
    // flag does not return to Id.
    w.PageDisplay_AttributesGlobal("Shop", "Orders", "OracleSequence");
    auto autoIncrement = [] {
        QStringList columns;
        for (auto rows = KavoGenGetRecordSet("SELECT ColumnName FROM tblColumn WHERE TableName = 'Orders' AND "
                                             "[AutoIncrement] = True ORDER BY Sequence");
             !rows.eof(); rows.moveNext())
            columns << rows.field(0).toString();
        return columns;
    };
    typeInto(grid, 2, 2, "ORDERS_SEQ");
    EXPECT_EQ(autoIncrement(), QStringList{"Name"});
    typeInto(grid, 2, 2, "");
    EXPECT_TRUE(autoIncrement().isEmpty());
}

TEST_F(DetailPages, ValueGridsKeepTheCursorInTheValueColumn)
{
    frmNew &w = *window;
    w.PageDisplay_AttributesGlobal("Shop", "Orders", "Caption");
    SpreadGrid &grid = *w.spdAttr;
    struct Case { int fromRow, toCol, toRow, expectRow; };
    // The target is always moved to column 2. Going to column 1 of the same row means stepping
    // back, so row 3 becomes row 2, and row 1 stays at 1 because nothing lies above it. A target
    // in another row keeps that row: from 1 to column 1 of row 3 gives row 3. A target already in
    // column 2 is unchanged.
    for (const Case c : {Case{3, 1, 3, 2}, Case{1, 1, 1, 1}, Case{1, 1, 3, 3}, Case{2, 2, 3, 3}}) {
        grid.setActiveCell(2, c.fromRow);
        // The handler is called directly and answers by changing the target in args. Cancel must
        // stay false, since the move is redirected and not refused.
        SpreadGrid::LeaveCellArgs args{2, c.fromRow, c.toCol, c.toRow, false};
        w.spdAttr_LeaveCell(&args);
        EXPECT_EQ(args.newCol, 2);
        EXPECT_EQ(args.newRow, c.expectRow) << c.fromRow << "->" << c.toCol << "," << c.toRow;
        EXPECT_FALSE(args.cancel);
    }
    // By the user: the left arrow out of row 3's value goes to row 2's value cell.
    grid.setActiveCell(2, 3);
    QTest::keyClick(grid.viewport(), Qt::Key_Left);
    settle();
    EXPECT_EQ(grid.activeCol(), 2);
    EXPECT_EQ(grid.activeRow(), 2);

    w.PageDisplay_CodeMap("SQLServerFieldDefinition");
    w.spdCodeMap->setActiveCell(2, 1);
    // The code map grid follows the same rule; from row 1 there is no earlier value, so the cursor
    // stays where it is.
    QTest::keyClick(w.spdCodeMap->viewport(), Qt::Key_Left);
    settle();
    EXPECT_EQ(w.spdCodeMap->activeCol(), 2);
    EXPECT_EQ(w.spdCodeMap->activeRow(), 1);
}

TEST_F(DetailPages, CodeMapPageWritesMappingsAndTheTagPickersMacro)
{
    sql("INSERT INTO tblExtColumnAttribute (AttributeName, Description, [Check], List, SystemAttribute) VALUES "
        "('WebType', 'What a form shows for a type', False, NULL, False), "
        "('Widget', NULL, False, 'Box|<input>|A&B', False)");
    // Mappings are inserted encoded, as the page would store them. 'Gone' is not among the options
    // of Widget, which sets up the case of a stored text that the list cannot show.
    sql("INSERT INTO tblExtAttributeMapping (AttributeName, FieldType, Mapping) VALUES ('WebType', 'int', "
        "'number %26 more'), ('Widget', 'int', '%3Cinput%3E'), ('Widget', 'money', 'Gone')");
    frmNew &w = *window;
    // Both attributes were added after the window was opened, so the tree must be reloaded before
    // it has their nodes.
    w.LoadNavTree();
    w.tvwMain_NodeClick(w.tvwMain->node("cdm-WebType"));
    EXPECT_EQ(w.visibleFrame(), "frmCodeMap");
    EXPECT_EQ(w.frame("frmCodeMap")->title(), "WebType:");
    EXPECT_EQ(w.txtCodeMapDesc->toPlainText(), "What a form shows for a type");
    EXPECT_TRUE(w.btnCodeMapEdit->isVisible());
    SpreadGrid &grid = *w.spdCodeMap;
    const QStringList types = column(grid, 1);
    // The page has one row for each field type, including those without a mapping, so the number
    // of rows is compared with the type table and not with the mappings.
    EXPECT_EQ(types.size(), int(value("SELECT Count(*) FROM tblFieldType").toInt()));
    const int intRow = types.indexOf("int") + 1, moneyRow = types.indexOf("money") + 1;
    ASSERT_GT(intRow, 0);
    EXPECT_EQ(grid.text(2, intRow), "number & more");
    EXPECT_EQ(grid.text(3, intRow), "cmd-");
    EXPECT_EQ(grid.text(4, intRow), "WebType");
    EXPECT_TRUE(grid.isBold(1, intRow));
    screenshotIfAsked(w, "page-code-map");

    typeInto(grid, 2, moneyRow, "decimal(<p>)");
    EXPECT_EQ(value("SELECT Mapping FROM tblExtAttributeMapping WHERE AttributeName = 'WebType' AND FieldType = "
                    "'money'"),
              "decimal(%3Cp%3E)");
    // The tag picker's macro is added to the active cell and stored at once.
    QString chosen = "{$Precision}";
    // While it exists, this local script answers the dialogs in place of the fixture's. It puts
    // the chosen macro into the tag picker and returns 1 for accepted, or 0 when chosen is empty,
    // which stands for a cancelled picker. Because chosen is captured by reference, the test can
    // change the answer between clicks.
    std::optional<ScriptedModal> modal(std::in_place, [&](QDialog &dialog) {
        if (auto *picker = qobject_cast<frmSelectFileTag *>(&dialog))
            picker->SelectedTag = chosen;
        return chosen.isEmpty() ? 0 : 1;
    });
    // The picker works on the active cell, so the row has to be made active first. The macro is
    // appended to the text already there, giving "decimal(<p>){$Precision}", and the macro's
    // braces and dollar sign are stored unencoded.
    grid.setActiveCell(2, moneyRow);
    w.btnCodeMapAttribute->click();
    settle();
    EXPECT_EQ(grid.text(2, moneyRow), "decimal(<p>){$Precision}");
    EXPECT_EQ(value("SELECT Mapping FROM tblExtAttributeMapping WHERE AttributeName = 'WebType' AND FieldType = "
                    "'money'"),
              "decimal(%3Cp%3E){$Precision}");
    chosen.clear();
    w.btnCodeMapAttribute->click();
    settle();
    EXPECT_EQ(grid.text(2, moneyRow), "decimal(<p>){$Precision}") << "cancelled: unchanged";
    // Removing the local script lets the fixture's script answer again. The editors opened further
    // down must be recorded by it, or the comparison of editors would find nothing.
    modal.reset();
    typeInto(grid, 2, moneyRow, "");
    EXPECT_EQ(value("SELECT Mapping FROM tblExtAttributeMapping WHERE AttributeName = 'WebType' AND FieldType = "
                    "'money'"),
              "<Null>");

    // Options are matched after decoding; a stored text that is no option shows the first one.
    w.tvwMain_NodeClick(w.tvwMain->node("cdm-Widget"));
    EXPECT_EQ(grid.text(2, intRow), "<input>");
    EXPECT_EQ(grid.comboIndex(2, moneyRow), 0);
    // The cell shows the first option, yet "Gone" is still stored, because opening the page does
    // not write. Choosing option 2, "A&B", then replaces it with the encoded "A%26B".
    EXPECT_EQ(value("SELECT Mapping FROM tblExtAttributeMapping WHERE AttributeName = 'Widget' AND FieldType = "
                    "'money'"),
              "Gone");
    chooseOption(grid, 2, moneyRow, 2);
    EXPECT_EQ(value("SELECT Mapping FROM tblExtAttributeMapping WHERE AttributeName = 'Widget' AND FieldType = "
                    "'money'"),
              "A%26B");

    // Edit Attribute opens the editor on the attribute and comes back to its page; the tree's
    // last node opens it for a new code map.
    editors.clear();
    w.btnCodeMapEdit->click();
    settle();
    EXPECT_EQ(w.visibleFrame(), "frmCodeMap");
    EXPECT_EQ(w.mstrCurrentCodeMap, "Widget");
    w.tvwMain_NodeClick(w.tvwMain->node("cdmadd-"));
    // The first call carries the name of the code map on screen; the second has an empty name,
    // meaning a new one. Both carry the type CODEMAP, which tells the shared property editor what
    // kind of definition it is working on.
    EXPECT_EQ(editors, (QStringList{"property Widget|CODEMAP", "property |CODEMAP"}));

    // A system code map offers no Edit Attribute.
    w.tvwMain_NodeClick(w.tvwMain->node("cdm-SQLServerFieldDefinition"));
    EXPECT_FALSE(w.btnCodeMapEdit->isVisible());
}

TEST_F(DetailPages, AttributeDefinitionsPageListsTheUsersDefinitions)
{
    frmNew &w = *window;
    w.tvwMain_NodeClick(w.tvwMain->node("KTableAttr"));
    EXPECT_EQ(w.visibleFrame(), "frmEditAttr");
    EXPECT_EQ(w.frame("frmEditAttr")->title(), "Edit Global TABLE Attributes:");
    EXPECT_EQ(w.btnAddAttr->text(), "Add New Table A&ttribute");
    SpreadGrid &grid = *w.spdEditAttr;
    EXPECT_TRUE(grid.isReadOnlyMode());
    QStringList names = column(grid, 1);
    // The names are sorted for the comparison only, so this check does not depend on the page's
    // order. The rows below are therefore looked up in a fresh reading of the grid, not in the
    // sorted list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Audited", "Style", "ViewLinkTable"})) << "system definitions are not listed";
    EXPECT_EQ(grid.text(1, 0), "Table Attributes");
    EXPECT_EQ(grid.text(2, 1), "TABLE");
    EXPECT_EQ(grid.cellKind(3, 1), SpreadGrid::CellKind::Button);
    EXPECT_EQ(w.txtEditAttrDesc->toPlainText(), "< Click on an attribute to view a description >");
    screenshotIfAsked(w, "page-attribute-definitions");
    const int audited = column(grid, 1).indexOf("Audited") + 1;
    clickCell(grid, 1, audited);
    EXPECT_EQ(w.txtEditAttrDesc->toPlainText(), "Keep a history of changes");
    const int style = column(grid, 1).indexOf("Style") + 1;
    clickCell(grid, 1, style);
    // A definition without a description empties the box, so the text of the attribute clicked
    // before does not stay behind. Here no substitute text is shown, unlike on the value pages.
    EXPECT_EQ(w.txtEditAttrDesc->toPlainText(), "");

    w.tvwMain_NodeClick(w.tvwMain->node("KColAttr"));
    EXPECT_EQ(w.frame("frmEditAttr")->title(), "Edit Global COLUMN Attributes:");
    EXPECT_EQ(w.btnAddAttr->text(), "Add New Column A&ttribute");
    EXPECT_EQ(grid.text(1, 0), "Column Attributes");
    const int caption = column(grid, 1).indexOf("Caption") + 1;
    ASSERT_GT(caption, 0);
    clickCell(grid, 1, caption);
    EXPECT_EQ(w.txtEditAttrDesc->toPlainText(), "The label of the column");
    // Table and column definitions share one page and one button. After the cancelled editor the
    // page must still be the one for columns, which the button text and the type COLUMN in the
    // recorded calls confirm.
    w.btnAddAttr->click();
    settle();
    EXPECT_EQ(w.visibleFrame(), "frmEditAttr");
    EXPECT_EQ(w.btnAddAttr->text(), "Add New Column A&ttribute");
    clickCell(grid, 3, caption); // the Edit cell opens the definition
    EXPECT_EQ(editors, (QStringList{"property |COLUMN", "property Caption|COLUMN"}));
}

TEST_F(DetailPages, CtrlTabLeavesEveryPageGridAndKeepsWhatWasTyped)
{
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    const QString object = QStringLiteral("CN0000001-Orders");
    const QStringList pages = {"KProperties", "KConnections", "KTableAttr", "KColAttr", "tbl-" + object,
                               "sproc-CN0000001-GetOrders", "KRelationship-" + object, "KValidator-" + object,
                               "atblG-" + object, "cdm-SQLServerFieldDefinition"};
    // Focus may be on the grid itself or on a widget inside it, such as a cell editor, and both
    // count as being in the grid. No focus at all counts as having left it.
    auto insideGrid = [](const SpreadGrid &grid) {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (focus == &grid || grid.isAncestorOf(focus));
    };
    int grids = 0;
    for (const QString &key : pages) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_NE(tree.node(key), nullptr);
        w.tvwMain_NodeClick(tree.node(key));
        settle();
        // The window holds the grids of all pages at once, so the hidden ones are skipped and only
        // those of the page just opened are tried, forwards with Ctrl+Tab and backwards with
        // Ctrl+Shift+Tab.
        for (SpreadGrid *grid : w.findChildren<SpreadGrid *>()) {
            if (!grid->isVisible())
                continue;
            ++grids;
            const Qt::KeyboardModifiers ways[] = {Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier};
            for (const Qt::KeyboardModifiers modifiers : ways) {
                grid->setFocus();
                ASSERT_TRUE(insideGrid(*grid));
                QTest::keyClick(grid, Qt::Key_Tab, modifiers);
                EXPECT_FALSE(insideGrid(*grid)) << grid->objectName().toStdString();
            }
        }
    }
    // Without this the test would pass even if no page showed a grid. On average at least one
    // visible grid must have been tried for each page visited.
    EXPECT_GE(grids, pages.size());
    editors.clear();

    // A value being typed in Global Properties is stored when Ctrl+Tab leaves the grid.
    w.tvwMain_NodeClick(tree.node("KProperties"));
    SpreadGrid &grid = *w.spdProperties;
    int row = 1;
    // Finds the first property with a plain text cell, whatever definitions the repository holds.
    // The star of a required property is then removed, since it belongs to the displayed name and
    // not to the stored one.
    while (row <= grid.maxRows() && grid.cellKind(2, row) != SpreadGrid::CellKind::Edit)
        ++row;
    ASSERT_LE(row, grid.maxRows());
    const QString name = grid.text(1, row).remove('*');
    grid.setFocus();
    grid.setActiveCell(2, row);
    // item() counts rows and columns from 0 with the row first, so row - 1 and 1 address the same
    // cell as setActiveCell(2, row) above.
    grid.editItem(grid.item(row - 1, 1));
    auto *editor = grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Kavo & Co");
    // The key goes to the open line editor, not to the grid, so the half-finished text has to be
    // saved on the way out. Selecting everything beforehand makes the typed text replace the old
    // value instead of being added to it.
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(insideGrid(grid));
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = '" + name + "' AND ArrayIndex = 0"), "Kavo %26 Co");
}

TEST_F(DetailPages, AChangeTheRepositoryRefusesIsTakenBackOnScreenAndTheMessageSaysSo)
{
    sql("DELETE FROM tblProperty");
    sql("INSERT INTO tblProperty (Name, ArrayIndex, Description, [Check], List, [Required], SystemAttribute) VALUES "
        "('Author', 0, 'Who wrote it', False, NULL, True, False), ('Debug', 0, NULL, True, NULL, False, False), "
        "('Method', 0, NULL, False, 'Plain|Fish & Chips', False, False)");
    gUIDataLayer->SetPropertyValue("Author", 0, "Ann");
    gUIDataLayer->SetPropertyValue("Method", 0, "Plain");
    gUIDataLayer->SetTableAttributeValue("Shop", "Orders", "Style", "<b>Bold</b>");
    gUIDataLayer->SetColumnAttributeValue("Shop", "Orders", "Name", "Caption", "Client");
    // The stored form is remembered as it is, because it need not look like the text passed in;
    // the final check then only asks that the refused edit left it unchanged.
    const QString styleStored =
        value("SELECT Value FROM tblTableAttributeValue WHERE TableName = 'Orders' AND AttributeName = 'Style'");
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    auto rowOf = [](const SpreadGrid &grid, const QString &name) { return column(grid, 1).indexOf(name) + 1; };
    auto expectRefusal = [&](const char *what) {
        SCOPED_TRACE(what);
        // One refused edit must give exactly one message. The size comparison further down shows
        // that something follows the fixed text, without depending on the database's wording. The
        // messages are cleared at the end so that the next refusal is counted from zero and
        // TearDown finds none left.
        ASSERT_EQ(messages.messages().size(), 1) << messages.lastPrompt().toStdString();
        const QString shown = messages.lastPrompt();
        EXPECT_TRUE(shown.startsWith(ChangeNotSavedMessage + "\r\n\r\n" + RepositoryNotWrittenMessage + "\r\n"))
            << shown.toStdString();
        EXPECT_GT(shown.size(), changeNotSavedText(QString()).size()) << "the database's reason follows";
        EXPECT_FALSE(shown.contains("Error Description")) << "not the technical box";
        messages.clear();
    };

    // A repository that takes no writes (the database refuses them itself).
    sql("PRAGMA query_only = ON");
    // query_only makes SQLite refuse changes on this connection while reads go on working, so
    // pages can still be opened and the old values read back to restore the cells.
    w.tvwMain_NodeClick(tree.node("KProperties"));
    SpreadGrid &properties = *w.spdProperties;
    typeInto(properties, 2, rowOf(properties, "Author*"), "Bob");
    expectRefusal("text");
    EXPECT_EQ(properties.text(2, rowOf(properties, "Author*")), "Ann");
    // Debug was never given a value by this test, so what it shows and what is stored are read
    // first and used as the expected result. The click must leave both as they were.
    const QString debugShown = properties.text(2, rowOf(properties, "Debug"));
    const QString debugStored = value("SELECT Value FROM tblPropertyValue WHERE Name = 'Debug'");
    clickCell(properties, 2, rowOf(properties, "Debug"));
    expectRefusal("check box");
    EXPECT_EQ(properties.text(2, rowOf(properties, "Debug")), debugShown);
    chooseOption(properties, 2, rowOf(properties, "Method"), 1);
    expectRefusal("list");
    EXPECT_EQ(properties.text(2, rowOf(properties, "Method")), "Plain");
    // For a list, both the text and the selected index must return to the old option: "Fish &
    // Chips" at index 1 goes back to "Plain" at index 0.
    EXPECT_EQ(properties.comboIndex(2, rowOf(properties, "Method")), 0);

    w.tvwMain_NodeClick(tree.node("atblG-CN0000001-Orders"));
    SpreadGrid &attributes = *w.spdAttr;
    chooseOption(attributes, 2, rowOf(attributes, "Style"), 2);
    expectRefusal("table attribute");
    EXPECT_EQ(attributes.text(2, rowOf(attributes, "Style")), "<b>Bold</b>");
    w.tvwMain_NodeClick(tree.node("attrG-CN0000001-Orders-a$-Caption"));
    typeInto(attributes, 2, rowOf(attributes, "Name"), "Customer");
    expectRefusal("column attribute");
    EXPECT_EQ(attributes.text(2, rowOf(attributes, "Name")), "Client");
    sql("PRAGMA query_only = OFF");

    // Once the repository takes writes again the same cell saves, and a later refusal takes the
    // cell back to that newly stored value.
    typeInto(attributes, 2, rowOf(attributes, "Name"), "Customer");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    sql("PRAGMA query_only = ON");
    // The cell has now held Client, Customer and Buyer. It must fall back to Customer, the last
    // value that was saved, and not to Client, which it held when the page was opened.
    typeInto(attributes, 2, rowOf(attributes, "Name"), "Buyer");
    expectRefusal("after a save");
    EXPECT_EQ(attributes.text(2, rowOf(attributes, "Name")), "Customer");
    sql("PRAGMA query_only = OFF");

    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 0"), "Ann");
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Debug'"), debugStored);
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Method'"), "Plain");
    EXPECT_EQ(value("SELECT Value FROM tblTableAttributeValue WHERE TableName = 'Orders' AND AttributeName = 'Style'"),
              styleStored);
    EXPECT_EQ(value("SELECT Value FROM tblColumnAttributeValue WHERE ColumnName = 'Name' AND AttributeName = "
                    "'Caption'"),
              "Customer");
}

TEST_F(DetailPages, AChangeToAnImmutableRepositoryFileIsTakenBackOnScreen)
{
    // The file made unchangeable while the program has it open: the database then fails to
    // write (and to read) it. Only where this test may set the file's immutable flag.
    gUIDataLayer->SetPropertyValue("Author", 0, "Ann");
    frmNew &w = *window;
    w.tvwMain_NodeClick(w.tvwMain->node("KProperties"));
    SpreadGrid &properties = *w.spdProperties;
    ASSERT_EQ(properties.text(2, 1), "Ann");
    // The helper reports success only when the command ran and ended with 0. If it cannot be
    // started or the file system does not allow the flag, the result is false and the test is
    // skipped.
    auto chattr = [](const char *flag) {
        return QProcess::execute("chattr", {QString::fromLatin1(flag), gInternalDBPath}) == 0;
    };
    if (!chattr("+i"))
        GTEST_SKIP() << "the repository file's immutable flag cannot be set here";
    typeInto(properties, 2, 1, "Bob");
    // From here until the flag is cleared, results are copied into local variables and only
    // non-fatal checks are used. A fatal check would return at once and leave the file immutable,
    // so that it could not be written or deleted afterwards.
    const QStringList shown = messages.prompts();
    messages.clear();
    EXPECT_EQ(properties.text(2, 1), "Ann");
    // The refusal started nothing in the file, so the next page still reads it: the tree and
    // the page stay in step.
    QTreeWidgetItem *next = w.tvwMain->node("attrG-CN0000001-Orders-a$-Caption");
    w.tvwMain->setCurrentItem(next);
    w.tvwMain_NodeClick(next);
    const QStringList afterwards = messages.prompts();
    messages.clear();
    const QString pageShown = w.visibleFrame(), caption = w.frame("frmAttributes")->title();
    // The flag has to be taken off before anything that may end the test. The checks on the copied
    // results follow, and the last query confirms that Ann is still stored.
    ASSERT_TRUE(chattr("-i"));
    ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
    EXPECT_EQ(shown.first(), changeNotSavedText("The repository file '" + QDir::toNativeSeparators(gInternalDBPath)
                                                + "' cannot be written."));
    EXPECT_TRUE(afterwards.isEmpty()) << afterwards.join("\n---\n").toStdString();
    EXPECT_EQ(pageShown, "frmAttributes");
    EXPECT_EQ(caption, "'Caption' Attribute:");
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 0"), "Ann");
}

TEST_F(DetailPages, GlobalPropertiesAreReachedAndTypedByKeyboardFromTheTree)
{
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    SpreadGrid &properties = *w.spdProperties;
    // Keys go where the user's keyboard sends them: to the control that has the focus.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The focused widget is asked for at the time of each key, because keys such as Enter and
        // Tab move the focus. Settling afterwards lets pending events run before the next check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settle();
    };
    auto type = [](const QString &text) {
        // Characters are sent one by one with a fresh look at the focus, since the first can move
        // it from the tree to a cell editor, where the rest must arrive.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        settle();
    };
    tree.setCurrentItem(tree.node("KProject"));
    tree.setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &tree);

    // Down past Project Settings to Global Properties: the page shows, the tree keeps the keyboard.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Two steps down from the project node must land on Global Properties; the assertions stop the
    // test if the tree's order differs, because the typing below would then go to another page.
    ASSERT_EQ(KeyedTree::keyOf(tree.currentItem()), "KProperties");
    ASSERT_EQ(w.visibleFrame(), "frmProperties");
    EXPECT_EQ(QApplication::focusWidget(), &tree);
    ASSERT_EQ(properties.text(1, 1), "Author*");

    // Typing goes to the first value that takes it, and Enter stores it.
    type("Jane O'Neil & Co");
    press(Qt::Key_Return);
    EXPECT_EQ(properties.text(2, 1), "Jane O'Neil & Co");
    // The apostrophe is stored unchanged and only the ampersand is encoded, so the value also
    // shows that a quote in typed text does not upset the saving.
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Web' AND Name = 'Author' "
                    "AND ArrayIndex = 0"),
              "Jane O'Neil %26 Co"); // property values are stored encoded
    // After Enter the cell editor is closed and the grid itself has the focus, so the Tab presses
    // that follow move between cells.
    EXPECT_EQ(QApplication::focusWidget(), &properties);

    // Tab moves between the values only, never onto a name; Shift+Tab goes back.
    EXPECT_EQ(properties.activeCol(), 2);
    EXPECT_EQ(properties.activeRow(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(properties.activeCol(), 2);
    EXPECT_EQ(properties.activeRow(), 2);
    EXPECT_EQ(properties.text(1, 2), "Company");
    type("Kavo Ltd");
    press(Qt::Key_Tab); // typed, then Tab: kept, and on to the next value
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Web' AND Name = 'Company'"), "Kavo Ltd");
    EXPECT_EQ(properties.activeRow(), 3);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that key and
    // not Key_Tab.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(properties.activeRow(), 2);
    EXPECT_EQ(properties.activeCol(), 2);

    // From the last value Tab leaves the grid; from the first, Shift+Tab does.
    properties.setActiveCell(2, properties.maxRows());
    // On the last row there is no next value, so Tab must go on to the next control instead of
    // wrapping around. Both the grid and its children are ruled out as the new focus.
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &properties);
    EXPECT_FALSE(properties.isAncestorOf(QApplication::focusWidget()));
    properties.setFocus(Qt::OtherFocusReason);
    properties.setActiveCell(2, 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), &properties);
    EXPECT_FALSE(properties.isAncestorOf(QApplication::focusWidget()));
    // Moving through the cells and out of the grid without typing must not write anything, so the
    // value stored near the start is still there.
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Web' AND Name = 'Author' "
                    "AND ArrayIndex = 0"),
              "Jane O'Neil %26 Co"); // property values are stored encoded
}
