// The attribute wizard on a repository filled by the test: two templates with attributes and one
// with only global ones, one table of three columns.
#include "generator/ui/frmWizard.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/generator/ui/GridDriving.h"
#include "tests/support/RepositoryValue.h"
#include "tests/support/TestSeams.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace griddriving;

namespace {

// The wizard is a member, so it is constructed together with the fixture, before SetUp opens the
// repository. SetUp can therefore only hand it its connection and table. Each test shows the
// wizard itself, once the repository rows and the template selection are as it wants them.
class AttributeWizard : public StartupFixture
{
protected:
    // The base set-up and startOn come first because every later line writes to the repository
    // they open. The rows below all repeat the project 'Web', and the table rows repeat 'Shop' and
    // 'Orders'. The wizard is given the same two names at the end, so changing a name in one place
    // empties its pages.
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        gUIDataLayer->SetNewProject("Web");
        gUIDataLayer->SetCurrentProject("Web");
        gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
        // The table is entered twice: tblTable describes it, and tblSelectedTable makes it a
        // selected object of the project. The last test needs the second row to find the table's
        // wizard node.
        KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                          "VALUES ('Web', 'Shop', 'Orders', 'TABLE', 0, 0)");
        KavoGenExecuteSQL("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('Web', 'Shop', "
                          "'Orders')");
        // The sequence 1, 2, 3 is also the alphabetical order of Id, Name and Total. The grid rows
        // and the ORDER BY in columnValues therefore run alike, and row 2 of the grid is Name in
        // both.
        KavoGenExecuteSQL("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type) "
                          "VALUES ('Web', 'Shop', 'Orders', 1, 'Id', 'int'), ('Web', 'Shop', 'Orders', 2, 'Name', "
                          "'nvarchar'), ('Web', 'Shop', 'Orders', 3, 'Total', 'money')");
        const QDateTime now = QDateTime::currentDateTime();
        gUIDataLayer->SetTemplate("ListPage.kvt", "Pages", "List Page", "Lists the rows of a table", "list.asp", "TABLE",
                                  "", "", "", now);
        gUIDataLayer->SetTemplate("EditPage.kvt", "Pages", "Edit Page", "", "edit.asp", "TABLE", "", "", "", now);
        gUIDataLayer->SetTemplate("Site.kvt", "Site", "Site", "", "global.asa", "GLOBAL", "", "", "", now);
        // After the description come the check box flag, the list of options and the required
        // flag. PageTitle is a required text, so its value is stored as soon as its page opens,
        // without typing.
        gUIDataLayer->SetTemplateTableAttribute("ListPage.kvt", "PageTitle", "The page's heading", false, "", true);
        // Options separated by bars turn the value cell into a combo box. They count from 0, so
        // option 2 is "50 rows".
        gUIDataLayer->SetTemplateTableAttribute("ListPage.kvt", "Paging", "", false, "None|10 rows|50 rows", false);
        // ShowInList is stored before Heading on purpose for the test: the wizard has to offer
        // them by name, Heading first.
        gUIDataLayer->SetTemplateColumnAttribute("ListPage.kvt", "ShowInList", "Show the column in the list", true, "",
                                                 false);
        gUIDataLayer->SetTemplateColumnAttribute("ListPage.kvt", "Heading", "", false, "", false);
        gUIDataLayer->SetTemplateColumnAttribute("EditPage.kvt", "Editable", "Let the user change it", true, "", true);
        // The trailing Variant(true) sets this attribute apart from the table attributes above.
        // Site.kvt has no other attribute, so the wizard must not list the template.
        gUIDataLayer->SetTemplateTableAttribute("Site.kvt", "SiteName", "", false, "", true, Variant(true));
        // All three templates are selected, so the absence of Site.kvt from the tree can only come
        // from its attributes.
        for (const char *file : {"ListPage.kvt", "EditPage.kvt", "Site.kvt"})
            gUIDataLayer->SetSelectedTemplate(file, true);
        wizard.m_strConnection = "Shop";
        wizard.m_strSelectedTable = "Orders";
    }

    static QString value(const QString &select) { return repositoryValue(select); }

    // Gives the stored values as one line such as "Id=1 Name=1 Total=1". A column without a stored
    // row is left out, so "Total=Sum" also says that Id and Name have none. The query does not
    // name the template, so attribute names must stay unique across the templates of SetUp.
    static QString columnValues(const QString &attribute)
    {
        QStringList values;
        for (auto rows = KavoGenGetRecordSet("SELECT ColumnName, Value FROM tblTemplateColumnAttributeValue WHERE "
                                             "AttributeName = '" + attribute + "' AND ProjectName = 'Web' AND "
                                             "[Connection] = 'Shop' AND TableName = 'Orders' ORDER BY ColumnName");
             !rows.eof(); rows.moveNext())
            values << rows.field(0).toString() + "=" + rows.field(1).toString();
        return values.join(' ');
    }

    // Clicks the node as a user would, so the wizard must be shown before. The rectangle is in
    // viewport coordinates, which is why the viewport gets the click. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void clickNode(const QString &key)
    {
        KeyedTree &tree = *wizard.tvwTemplates;
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        settle();
    }

    // Tells whether the node carries the "LightOn" icon, the sign of a template that is set up.
    // The icons are compared as images of 16 pixels because QIcon has no comparison. A missing
    // node also gives false, so check that it exists before expecting false.
    bool lit(const QString &key)
    {
        const QTreeWidgetItem *node = wizard.tvwTemplates->node(key);
        return node && node->icon(0).pixmap(16).toImage() == ImageList::icon("LightOn").pixmap(16).toImage();
    }

    // Reads a grid column from top to bottom. Row 0 holds the headings and is skipped, and text()
    // takes the column before the row.
    QStringList gridColumn(int col)
    {
        QStringList texts;
        for (int row = 1; row <= wizard.spdWiz->maxRows(); ++row)
            texts << wizard.spdWiz->text(col, row);
        return texts;
    }

    frmWizard wizard;
};

} // namespace

// One walk through the wizard, in which each part starts from the page and the stored values the
// part before left. A step inserted in the middle changes what the later expectations find.
TEST_F(AttributeWizard, AWholeRunSetsTheValuesAndMarksTheTemplate)
{
    ScriptedMessages messages;
    wizard.show();
    // A widget gets the keyboard focus only in the active window, and the grid is given the focus
    // further down.
    QApplication::setActiveWindow(&wizard);
    EXPECT_EQ(wizard.windowTitle(), "Set Template Attributes For Table - Orders");
    // Step 2 is the template choice, 3 the table attributes and 4 the column attributes, of which
    // intCurrentAttribute names the current one.
    EXPECT_EQ(wizard.intCurrentStep, 2);
    EXPECT_EQ(wizard.frmWiz->title(), "Select a template:");
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    EXPECT_TRUE(wizard.tvwTemplates->isVisible());
    EXPECT_FALSE(wizard.spdWiz->isVisible());
    // Only the selected templates with table or column attributes, under their group.
    EXPECT_TRUE(wizard.tvwTemplates->contains("FILEG-Pages"));
    EXPECT_TRUE(wizard.tvwTemplates->contains("FILET-ListPage.kvt"));
    EXPECT_TRUE(wizard.tvwTemplates->contains("FILET-EditPage.kvt"));
    EXPECT_FALSE(wizard.tvwTemplates->contains("FILET-Site.kvt"));
    EXPECT_FALSE(lit("FILET-ListPage.kvt"));
    screenshotIfAsked(wizard, "wizard-templates");

    wizard.btnNext->click();
    EXPECT_EQ(messages.lastPrompt(), "You must select a template before you can continue");
    EXPECT_EQ(wizard.intCurrentStep, 2);

    clickNode("FILET-ListPage.kvt");
    EXPECT_EQ(wizard.m_strSelectedTemplateFileName, "ListPage.kvt");
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), "Lists the rows of a table");
    // A group node changes the description but not the chosen template, so the Next that follows
    // goes on with ListPage.kvt although the group was clicked last.
    clickNode("FILEG-Pages");
    EXPECT_EQ(wizard.m_strSelectedTemplateFileName, "ListPage.kvt") << "a group node leaves the choice";
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), "There is no further information available on this template");

    // Table attributes, with the required one's default already stored.
    wizard.btnNext->click();
    EXPECT_EQ(wizard.intCurrentStep, 3);
    EXPECT_EQ(wizard.frmWiz->title(), "Set table attributes:");
    EXPECT_TRUE(wizard.btnBack->isEnabled());
    EXPECT_TRUE(wizard.spdWiz->isVisible());
    EXPECT_TRUE(wizard.btnSelectAll->isVisible());
    EXPECT_EQ(gridColumn(1), (QStringList{"PageTitle", "Paging"}));
    // The third grid column differs by page: "atbl-" in each row here, the name of the current
    // attribute on the column pages.
    EXPECT_EQ(gridColumn(3), (QStringList{"atbl-", "atbl-"}));
    EXPECT_EQ(wizard.spdWiz->text(1, 0), "Name");
    EXPECT_EQ(value("SELECT Count(*) FROM tblTemplateTableAttributeValue WHERE AttributeName = 'PageTitle'"), "1");
    EXPECT_EQ(wizard.spdWiz->cellKind(2, 2), SpreadGrid::CellKind::ComboBox);
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), "The page's heading");
    screenshotIfAsked(wizard, "wizard-table-attributes");
    typeInto(*wizard.spdWiz, 2, 1, "Orders & <more>");
    // The value is stored escaped: & becomes %26, < becomes %3C and > becomes %3E, while the
    // blanks stay. A query that looks for the typed text would not find it.
    EXPECT_EQ(value("SELECT Value FROM tblTemplateTableAttributeValue WHERE AttributeName = 'PageTitle' AND "
                    "TemplateFileName = 'ListPage.kvt' AND [Connection] = 'Shop' AND TableName = 'Orders'"),
              "Orders %26 %3Cmore%3E");
    wizard.spdWiz->setFocus();
    // Moves the active row from PageTitle to Paging, and the description has to change without a
    // mouse click.
    QTest::keyClick(wizard.spdWiz->viewport(), Qt::Key_Down);
    settle();
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), "There is no further information available on this property")
        << "follows the active row";
    chooseOption(*wizard.spdWiz, 2, 2, 2);
    EXPECT_EQ(value("SELECT Value FROM tblTemplateTableAttributeValue WHERE AttributeName = 'Paging'"), "50 rows");

    // The column attributes one at a time, in name order.
    wizard.btnNext->click();
    EXPECT_EQ(wizard.intCurrentStep, 4);
    EXPECT_EQ(wizard.frmWiz->title(), "Set column attribute:");
    EXPECT_EQ(wizard.columnAttributes(), (QStringList{"Heading", "ShowInList"}));
    EXPECT_EQ(wizard.spdWiz->text(1, 0), "Template Attribute");
    EXPECT_EQ(wizard.spdWiz->text(2, 0), "Heading");
    EXPECT_EQ(gridColumn(1), (QStringList{"Id", "Name", "Total"}));
    // A column page shows a single attribute, with one row for each table column, so its name
    // repeats in every row.
    EXPECT_EQ(gridColumn(3), (QStringList{"Heading", "Heading", "Heading"}));
    EXPECT_EQ(wizard.btnNext->text(), "&Next >");
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), "") << "the attribute's own description, also when empty";
    typeInto(*wizard.spdWiz, 2, 3, "Sum");
    // Typing in one row stores that row alone. Heading is not required, so opening the page stored
    // nothing for Id and Name.
    EXPECT_EQ(columnValues("Heading"), "Total=Sum");
    wizard.btnSelectAll->click(); // not a check box: nothing changes
    settle();
    EXPECT_EQ(columnValues("Heading"), "Total=Sum");
    screenshotIfAsked(wizard, "wizard-column-attribute");

    // The last attribute is the template's last page: Finish, and the template is marked.
    wizard.btnNext->click();
    // The attributes count from 1, so 2 is ShowInList, the last of the two.
    EXPECT_EQ(wizard.intCurrentAttribute, 2);
    EXPECT_EQ(wizard.spdWiz->text(2, 0), "ShowInList");
    EXPECT_EQ(wizard.btnNext->text(), "&Finish");
    // Reaching the last page is enough to mark the template; Finish has not been clicked yet.
    EXPECT_TRUE(gUIDataLayer->CheckSelectedTemplateWizard("ListPage.kvt", "Shop", "Orders"));
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), "Show the column in the list");
    // Select All writes one value per column.
    wizard.btnSelectAll->click();
    settle();
    EXPECT_EQ(columnValues("ShowInList"), "Id=1 Name=1 Total=1");
    EXPECT_EQ(gridColumn(2), (QStringList{"1", "1", "1"}));
    screenshotIfAsked(wizard, "wizard-last-column-attribute");
    wizard.btnSelectNone->click();
    settle();
    // Select None stores 0 for each column and does not delete the rows.
    EXPECT_EQ(columnValues("ShowInList"), "Id=0 Name=0 Total=0");
    // The cell in column 2, row 2 is the check box of Name. One click turns its 0 into 1 and
    // stores it at once, leaving the neighbours as they were.
    clickCell(*wizard.spdWiz, 2, 2);
    EXPECT_EQ(columnValues("ShowInList"), "Id=0 Name=1 Total=0");

    // Back: the attribute before, the table page, the template choice with the template chosen.
    wizard.btnBack->click();
    EXPECT_EQ(wizard.btnNext->text(), "&Next >");
    EXPECT_EQ(wizard.intCurrentAttribute, 1);
    wizard.btnBack->click();
    EXPECT_EQ(wizard.intCurrentStep, 3);
    wizard.btnBack->click();
    EXPECT_EQ(wizard.intCurrentStep, 2);
    EXPECT_EQ(KeyedTree::keyOf(wizard.tvwTemplates->selectedNode()), "FILET-ListPage.kvt");
    EXPECT_TRUE(lit("FILET-ListPage.kvt")) << "set up, and Back does not take that back";

    // Finish starts over with nothing chosen.
    for (int i = 0; i < 3; ++i)
        wizard.btnNext->click();
    // Three clicks lead here: from the choice to the table page, to Heading, and to ShowInList.
    ASSERT_EQ(wizard.btnNext->text(), "&Finish");
    wizard.btnNext->click();
    EXPECT_EQ(wizard.intCurrentStep, 2);
    EXPECT_TRUE(wizard.m_strSelectedTemplateFileName.isEmpty());
    // The same prompt was already shown at the start of the test. Without clearing, the old
    // message would satisfy the check below.
    messages.clear();
    wizard.btnNext->click();
    EXPECT_EQ(messages.lastPrompt(), "You must select a template before you can continue");

    // A template with one column attribute and no table attributes: its first page is its last.
    clickNode("FILET-EditPage.kvt");
    // Step 3 is passed over because EditPage.kvt has no table attributes, and Back below skips it
    // in the same way.
    wizard.btnNext->click();
    EXPECT_EQ(wizard.intCurrentStep, 4);
    EXPECT_EQ(wizard.btnNext->text(), "&Finish");
    EXPECT_TRUE(gUIDataLayer->CheckSelectedTemplateWizard("EditPage.kvt", "Shop", "Orders"));
    EXPECT_EQ(columnValues("Editable"), "Id=1 Name=1 Total=1") << "defaults of a required check box";
    wizard.btnBack->click();
    EXPECT_EQ(wizard.intCurrentStep, 2);
    EXPECT_TRUE(lit("FILET-EditPage.kvt"));

    wizard.btnCancel->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(value("SELECT Count(*) FROM tblTemplateColumnAttributeValue WHERE TemplateFileName = 'Site.kvt'"), "0");
}

// EditPage.kvt suits this test because its required check box already has a stored row for each
// column, so Select None updates rows and fires the trigger on UPDATE.
TEST_F(AttributeWizard, SelectAllIsOneTransaction)
{
    ScriptedMessages messages;
    wizard.show();
    clickNode("FILET-EditPage.kvt");
    wizard.btnNext->click();
    ASSERT_EQ(wizard.intCurrentStep, 4);
    ASSERT_EQ(columnValues("Editable"), "Id=1 Name=1 Total=1");
    // The last column's write fails.
    KavoGenExecuteSQL("CREATE TRIGGER refuse_total BEFORE UPDATE ON tblTemplateColumnAttributeValue WHEN "
                      "NEW.ColumnName = 'Total' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // In SQLite, RAISE(ABORT) undoes just the failing statement. The zeros already written for Id
    // and Name vanish only if the whole run is rolled back, which the values below show.
    wizard.btnSelectNone->click();
    settle();
    EXPECT_FALSE(messages.messages().isEmpty()) << "the failure is shown";
    EXPECT_EQ(columnValues("Editable"), "Id=1 Name=1 Total=1") << "no value of the run stays";
    EXPECT_EQ(gridColumn(2), (QStringList{"1", "1", "1"})) << "the page shows what is stored";
}

TEST_F(AttributeWizard, ATemplateListWithoutAttributesOffersNothing)
{
    // Leaves Site.kvt as the only selected template, and its sole attribute is a global one. The
    // tree then holds a message node in place of templates, and Next is disabled so that nobody
    // can go on from it.
    gUIDataLayer->SetDeselectAllTemplates();
    gUIDataLayer->SetSelectedTemplate("Site.kvt", true);
    wizard.show();
    EXPECT_TRUE(wizard.tvwTemplates->contains("KMessage"));
    EXPECT_EQ(wizard.tvwTemplates->node("KMessage")->text(0),
              "You have not selected any templates that need attributes to be set");
    EXPECT_FALSE(wizard.btnNext->isEnabled());
    // The message is shown whole where it has room.
    EXPECT_EQ(wizard.txtAttrDesc->toPlainText(), wizard.tvwTemplates->node("KMessage")->text(0));
    screenshotIfAsked(wizard, "wizard-nothing-to-set");
}

// Here the wizard is the one the main window opens, not the fixture's member. The two strings stay
// empty if no wizard opens, so the checks at the end also prove that the node opened one.
TEST_F(AttributeWizard, OpensFromTheObjectsWizardNodeAndNeverShrinksBelowItsSize)
{
    QString connection, table;
    QSize loadSize;
    // The modal must be in place before the node is clicked, since the dialog opens and is
    // answered inside that click. What the test needs later is copied out, because the dialog does
    // not belong to the test.
    ScriptedModal modal([&](QDialog &dialog) {
        auto *opened = qobject_cast<frmWizard *>(&dialog);
        if (!opened)
            return 0;
        connection = opened->m_strConnection;
        table = opened->m_strSelectedTable;
        opened->show();
        loadSize = opened->size();
        const QRect close = opened->btnCancel->geometry();
        const int gridWidth = opened->spdWiz->width(), treeHeight = opened->tvwTemplates->height();
        const int bevelWidth = opened->lnBevel->width();
        const QRect next = opened->btnNext->geometry();
        // The added 150 by 90 pixels are split by role: the grid and the bevel take the width, the
        // tree takes the height, and the buttons move down by 90. Cancel also keeps to the right
        // end of the bevel, while Next keeps its horizontal place.
        opened->resize(loadSize + QSize(150, 90));
        settle();
        EXPECT_EQ(opened->btnCancel->y(), close.y() + 90);
        EXPECT_EQ(opened->btnCancel->geometry().right(), opened->lnBevel->geometry().right());
        EXPECT_EQ(opened->lnBevel->width(), bevelWidth + 150);
        EXPECT_EQ(opened->btnNext->geometry(), next.translated(0, 90));
        EXPECT_EQ(opened->spdWiz->width(), gridWidth + 150);
        EXPECT_EQ(opened->tvwTemplates->height(), treeHeight + 90);
        screenshotIfAsked(*opened, "wizard-enlarged");
        // The request is 100 pixels smaller each way than the load size, yet every measure must
        // return to its value from before the enlargement.
        opened->resize(loadSize - QSize(100, 100));
        settle();
        EXPECT_EQ(opened->btnNext->geometry(), next) << "laid out at no less than the load size";
        EXPECT_EQ(opened->spdWiz->width(), gridWidth);
        EXPECT_EQ(opened->btnCancel->y(), close.y());
        opened->close();
        return 0;
    });
    frmNew window;
    window.Show();
    window.tvwMain_NodeClick(window.tvwMain->node("KAttrWiz-CN0000001-Orders"));
    EXPECT_EQ(connection, "Shop");
    EXPECT_EQ(table, "Orders");
}
