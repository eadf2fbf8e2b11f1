// The relationship editor, driven through its widgets: the OK checks with their messages, the
// link and output rows written, a stored relationship opened again, and deleting.
#include "generator/ui/frmNewRelationship.h"

#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/EditorFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Tests open the editor on the table Orders of the connection Shop. In the dialog spdColumn[0] is
// the link grid with from column, join type and to column, and spdColumn[1] is the output grid
// with from column and to column.
class RelationshipEditor : public EditorFixture
{
protected:
    static void open(frmNewRelationship &dialog, const QString &relationship)
    {
        // These three have to be set before Form_Load reads them. An empty relationship name means
        // a new one.
        dialog.mstrConnection = "Shop";
        dialog.mstrTableName = "Orders";
        dialog.mstrRelationship = relationship;
        dialog.Form_Load();
    }

    static void choose(QComboBox &box, const QString &text)
    {
        const int index = box.findText(text);
        // findText gives -1 for a missing entry, and setting that index would clear the box. The
        // assertion leaves this helper only: the failure is recorded and the calling test goes on.
        ASSERT_GE(index, 0) << text.toStdString();
        box.setCurrentIndex(index);
    }

    static QStringList details(const QString &name)
    {
        // Sorted by type and then sequence, so LINK rows come before OUTPUT rows and the expected
        // lists do not depend on the order of writing.
        return rows("SELECT RelationshipType, Sequence, ParentObjectColumn, LinkOperator, ChildObjectColumn FROM "
                    "tblRelationshipColumn WHERE RelationshipName = '" + name + "' ORDER BY RelationshipType, Sequence");
    }
};

} // namespace

TEST_F(RelationshipEditor, ANewRelationshipStartsOnTheParentsConnectionWithNothingToLinkTo)
{
    frmNewRelationship dialog;
    open(dialog, "");
    EXPECT_EQ(dialog.lblSelectedTable->text(), "Orders");
    EXPECT_TRUE(dialog.txtRelationship->isEnabled());
    EXPECT_TRUE(dialog.btnDelete->isHidden());
    EXPECT_EQ(dialog.cboRelatedConnection->currentText(), "Shop");
    EXPECT_EQ(dialog.cboRelatedTable->count(), 2) << "tables only, no views";
    // No related table is chosen beforehand, which is also why the list of the To Column further
    // down is empty.
    EXPECT_EQ(dialog.cboRelatedTable->currentIndex(), -1);
    EXPECT_EQ(dialog.cboRelationshipType->currentText(), "Parent-Child");
    EXPECT_EQ(dialog.cboRelationshipCardinality->currentText(), "[1..1]");
    const SpreadGrid &links = *dialog.spdColumn[0];
    EXPECT_EQ(links.text(1, 0), "From column");
    EXPECT_EQ(links.text(2, 0), "Join Type");
    EXPECT_EQ(links.text(3, 0), "To Column");
    EXPECT_EQ(links.comboItems(1, 1), (QStringList{"Id", "CustomerId", "Qty", "Price", "Status"}));
    EXPECT_TRUE(links.comboItems(3, 1).isEmpty());
    // Row 100 is looked at to show that the default join type is set far down the grid and not
    // just in the first row.
    EXPECT_EQ(links.text(2, 100), "=");
    EXPECT_EQ(dialog.spdColumn[1]->text(2, 0), "To Column");
}

TEST_F(RelationshipEditor, OkRefusesWithTheFirstFailingChecksMessageAndWritesNothing)
{
    // Stored ahead for the duplicate name case. It is also the single row that may be left in the
    // table at the end.
    gUIDataLayer->SetRelationship("Shop", "Orders", "Taken", "Shop", "Customers", "Sibling", "[1..1]", false,
                                  {{"CustomerId", "=", "Id"}}, {});
    const QList<QStringList> good{{"CustomerId", "=", "Id"}};
    struct Case { const char *name, *table; QList<QStringList> grid; const char *message; };
    // The entry with CustomerId but no To column counts as no link at all. Such a half row is
    // refused when it stands alone, yet the next test saves one beside a complete link.
    const Case cases[] = {
        {" ", "Customers", good, "You must enter a Relationship name"},
        {"My Rel", "Customers", good, "Please remove any spaces from your Relationship name"},
        {"Rel", "", good, "Please select a related table in the 'Relationship Properties' section"},
        {"Rel&", "Customers", good, "Please remove any symbol characters from your Relationship name"},
        {"Rel", "Customers", {{"CustomerId", "=", ""}}, "You must define at least one column to column link for this relationships"},
        {"Taken", "Customers", good, "That Relationship name already exists, please choose another"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        frmNewRelationship dialog;
        open(dialog, "");
        QTest::keyClicks(dialog.txtRelationship, c.name);
        // Looks at the first character: an empty table name skips the choice, so the related table
        // stays unselected for that case.
        if (*c.table)
            choose(*dialog.cboRelatedTable, c.table);
        fillGrid(*dialog.spdColumn[0], c.grid);
        messages.clear();
        dialog.btnOK->click();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), c.message);
        EXPECT_EQ(messages.messages().first().style, vb::Information);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(rows("SELECT RelationshipName, RelationshipType FROM tblRelationship"), QStringList{"Taken|Sibling"});
}

TEST_F(RelationshipEditor, LinkAndOutputRowsAreWrittenInGridOrderWithTheirOwnSequences)
{
    frmNewRelationship dialog;
    open(dialog, "");
    // A dot and a hyphen pass the symbol check that refuses the ampersand in "Rel&".
    QTest::keyClicks(dialog.txtRelationship, "Orders.Customer-1");
    choose(*dialog.cboRelatedTable, "Customers");
    choose(*dialog.cboRelationshipCardinality, "[*..*]");
    SpreadGrid &links = *dialog.spdColumn[0];
    EXPECT_EQ(links.comboItems(3, 1), (QStringList{"Id", "Name", "Region"}));
    // Rows 1 and 3 are left empty and are passed over on saving, so grid rows 2 and 4 become
    // sequences 1 and 2. The half filled Status row is kept, with an empty child column.
    fillGrid(links, {{}, {"CustomerId", "=", "Id"}, {}, {"Status", "LIKE", ""}});
    // The first output row has no From column and is not written. Qty and Name from row 2
    // therefore get sequence 1, counted apart from the links.
    fillGrid(*dialog.spdColumn[1], {{"", "Region"}, {"Qty", "Name"}});
    dialog.btnOK->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT ChildConnection, ChildObject, RelationshipType, Cardinality, SystemGenerated FROM "
                   "tblRelationship"),
              QStringList{"Shop|Customers|Parent-Child|[*..*]|False"});
    EXPECT_EQ(details("Orders.Customer-1"),
              (QStringList{"LINK|1|CustomerId|=|Id", "LINK|2|Status|LIKE|", "OUTPUT|1|Qty|<null>|Name"}));
}

TEST_F(RelationshipEditor, AStoredRelationshipOpensWithItsRowsAndOnlyItsDetailsChange)
{
    // Stored as system generated, so that the save further down can be seen to turn the flag to
    // False. Gone is not a column of Orders, which tests a link whose column has disappeared.
    gUIDataLayer->SetRelationship("Shop", "Orders", "Customer", "Shop", "Customers", "Sibling", "[*..*]", true,
                                  {{"CustomerId", "<", "Id"}, {"Gone", "LIKE", "Name"}}, {{"Qty", "Region"}});
    frmNewRelationship dialog;
    open(dialog, "Customer");
    // Name, connection and table identify the stored relationship and are locked; type,
    // cardinality and the grid rows stay open to change.
    EXPECT_FALSE(dialog.txtRelationship->isEnabled());
    EXPECT_FALSE(dialog.cboRelatedConnection->isEnabled());
    EXPECT_FALSE(dialog.cboRelatedTable->isEnabled());
    EXPECT_FALSE(dialog.btnDelete->isHidden());
    EXPECT_EQ(dialog.cboRelatedTable->currentText(), "Customers");
    EXPECT_EQ(dialog.cboRelationshipType->currentText(), "Sibling");
    EXPECT_EQ(dialog.cboRelationshipCardinality->currentText(), "[*..*]");
    // A column that no longer exists shows as text and is saved back unchanged.
    EXPECT_EQ(gridTexts(*dialog.spdColumn[0], 1, 3), (QStringList{"CustomerId|<|Id", "Gone|LIKE|Name", "|=|"}));
    // LIKE in row 2 is matched to an entry of the join type list, whose index is 6, and is not
    // just shown as loose text.
    EXPECT_EQ(dialog.spdColumn[0]->comboIndex(2, 2), 6);
    EXPECT_EQ(gridTexts(*dialog.spdColumn[1], 1, 1), QStringList{"Qty|Region"});

    // Moving rows renumbers them on saving; saving marks the relationship the user's own.
    dialog.spdColumn[0]->setActiveCell(1, 2);
    // The active cell is in row 2, so the button swaps that row with the one above: Gone becomes
    // sequence 1 and CustomerId sequence 2.
    dialog.btnMoveUp[0]->click();
    choose(*dialog.cboRelationshipType, "Parent-Child");
    dialog.btnOK->click();
    EXPECT_EQ(rows("SELECT RelationshipType, SystemGenerated FROM tblRelationship"), QStringList{"Parent-Child|False"});
    EXPECT_EQ(details("Customer"),
              (QStringList{"LINK|1|Gone|LIKE|Name", "LINK|2|CustomerId|<|Id", "OUTPUT|1|Qty|<null>|Region"}));
}

TEST_F(RelationshipEditor, ChoosingAnotherRelatedTableEmptiesBothGrids)
{
    frmNewRelationship dialog;
    open(dialog, "");
    choose(*dialog.cboRelatedTable, "Customers");
    fillGrid(*dialog.spdColumn[0], {{"CustomerId", "=", "Id"}});
    fillGrid(*dialog.spdColumn[1], {{"Qty", "Name"}});
    // Rows survive a change of connection. They are emptied when a table is chosen, because their
    // columns belong to the earlier table.
    choose(*dialog.cboRelatedConnection, "Archive");
    EXPECT_EQ(dialog.spdColumn[0]->text(1, 1), "CustomerId") << "another connection keeps the rows";
    choose(*dialog.cboRelatedTable, "OldOrders");
    // An emptied link row reads "|=|" and not "||", as the default join type is put back with it.
    EXPECT_EQ(gridTexts(*dialog.spdColumn[0], 1, 1), QStringList{"|=|"});
    EXPECT_EQ(gridTexts(*dialog.spdColumn[1], 1, 1), QStringList{"|"});
    EXPECT_EQ(dialog.spdColumn[0]->comboItems(3, 1), (QStringList{"Id", "Total"}));
}

TEST_F(RelationshipEditor, MoreOutputRowsThanTheGridsUsualRowsAreKept)
{
    // 150 rows are more than the grid usually has. Since OK writes back what the grid holds, a row
    // lost on loading would be lost from the repository too.
    GridRows outputs;
    for (int i = 1; i <= 150; ++i)
        outputs << QStringList{"Qty", "Col" + QString::number(i)};
    gUIDataLayer->SetRelationship("Shop", "Orders", "Wide", "Shop", "Customers", "Sibling", "[1..1]", false,
                                  {{"CustomerId", "=", "Id"}}, outputs);
    frmNewRelationship dialog;
    open(dialog, "Wide");
    // The grid has been sized to the stored rows, one row for each output.
    EXPECT_EQ(dialog.spdColumn[1]->maxRows(), 150);
    dialog.btnOK->click();
    EXPECT_EQ(rows("SELECT Count(*) FROM tblRelationshipColumn WHERE RelationshipType = 'OUTPUT'"), QStringList{"150"});
}

TEST_F(RelationshipEditor, DeleteAsksAndRemovesTheRelationshipWithItsRows)
{
    // One link and one output make the two detail rows that are counted after the answer No.
    gUIDataLayer->SetRelationship("Shop", "Orders", "Customer", "Shop", "Customers", "Sibling", "[1..1]", false,
                                  {{"CustomerId", "=", "Id"}}, {{"Qty", "Name"}});
    frmNewRelationship dialog;
    open(dialog, "Customer");
    messages.answer(vb::No);
    dialog.btnDelete->click();
    EXPECT_EQ(messages.lastPrompt(), "Are you sure you wish to delete this Relationship?");
    EXPECT_EQ(messages.messages().last().title, "Update Relationships");
    EXPECT_EQ(rows("SELECT Count(*) FROM tblRelationshipColumn"), QStringList{"2"});
    messages.answer(vb::Yes);
    dialog.btnDelete->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The relationship and its detail rows are in separate tables, so both are looked at for
    // leftovers.
    EXPECT_TRUE(rows("SELECT * FROM tblRelationship").isEmpty());
    EXPECT_TRUE(rows("SELECT * FROM tblRelationshipColumn").isEmpty());
}

TEST_F(RelationshipEditor, EditOpensTheDialogModallyAndTellsWhetherItSaved)
{
    // The dialog is made inside edit(), so these steps are set up first and run when it opens.
    // Their return value passes on the result that OK left in the dialog.
    ScriptedModal modal([&](QDialog &shown) {
        auto &dialog = dynamic_cast<frmNewRelationship &>(shown);
        dialog.show();
        dialog.txtRelationship->setText("Customer");
        choose(*dialog.cboRelatedTable, "Customers");
        screenshotIfAsked(dialog, "relationship-editor");
        // Turns to the second tab before the links are filled in, so the next picture shows the
        // grid.
        dialog.tabRelationship->setCurrentIndex(1);
        fillGrid(*dialog.spdColumn[0], {{"CustomerId", "=", "Id"}});
        screenshotIfAsked(dialog, "relationship-editor-links");
        dialog.btnOK->click();
        return dialog.result();
    });
    EXPECT_TRUE(frmNewRelationship::edit(nullptr, "Shop", "Orders", ""));
    EXPECT_EQ(details("Customer"), QStringList{"LINK|1|CustomerId|=|Id"});
}
