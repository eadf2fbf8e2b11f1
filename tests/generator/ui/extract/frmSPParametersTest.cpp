// The stored-procedure parameter window: the input parameters with their stored values,
// storing each edit at once, the Ok/Skip/close results, the warning line and the layout.
#include "generator/ui/extract/frmSPParameters.h"

#include "tests/generator/ui/extract/ExtractionWindowFixture.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include "platform/forms/SpreadGrid.h"

#include <QTableWidget>

namespace {

// Seeds three parameters of dbo.GetOrders and one stored value, so that each test only has to open
// a window on them and compare the grid with the tables.
class frmSPParametersTest : public ExtractionWindowTest
{
protected:
    void SetUp() override
    {
        ExtractionWindowTest::SetUp();
        // Each entry is sequence, name and type. @To (2) is inserted before @From (1), so a grid
        // in insertion order would fail the tests. The OUTPUT entry has to be left out and the
        // INPUTOUTPUT one kept, which makes two rows.
        const char *parameters[][3] = {{"2", "@To", "INPUT"}, {"1", "@From", "INPUTOUTPUT"}, {"3", "@Count", "OUTPUT"}};
        for (const auto &p : parameters)
            run(QString("INSERT INTO tblWorkProcedureParameter (ProjectName, Connection, TableName, Sequence, "
                        "ColumnName, ParameterType) VALUES ('Sales', 'Sales', 'dbo.GetOrders', %1, '%2', '%3')")
                    .arg(p[0], p[1], p[2]));
        // Only @To gets a value, so @From can show the empty case. The first argument ends up in
        // the Connection column, as the last test reads back.
        gUIDataLayer->SetParameterUserValue("Sales", "dbo.GetOrders", "@To", "2020-12-31");
    }
    // Adds to every test the check that no message was shown. It is an EXPECT, so the base class
    // still tears down after a failure.
    void TearDown() override
    {
        EXPECT_EQ(messages.messages().size(), 0) << messages.lastPrompt().toStdString();
        ExtractionWindowTest::TearDown();
    }

    // The properties are set before show(), and the callers read the grid straight afterwards
    // without processing events, so it has to be filled by the time show() returns.
    void open(frmSPParameters &window, const QString &procedure, bool warning, const QString &connection = "Sales")
    {
        window.setConnection(connection);
        window.setStoredProcedureName(procedure);
        window.setShowWarning(warning);
        window.show();
    }
};

} // namespace

TEST_F(frmSPParametersTest, ListsInputParametersWithStoredValuesAndStoresEditsAtOnce)
{
    frmSPParameters window;
    open(window, "dbo.GetOrders", true);
    EXPECT_EQ(window.lblProcName->text(), "Stored Procedure: dbo.GetOrders");
    EXPECT_TRUE(window.lblWarning->isVisible());
    ASSERT_EQ(window.spdParam->rowCount(), 2);
    EXPECT_EQ(window.spdParam->item(0, 0)->text(), "@From");
    EXPECT_EQ(window.spdParam->item(0, 1)->text(), "");
    EXPECT_EQ(window.spdParam->item(1, 0)->text(), "@To");
    EXPECT_EQ(window.spdParam->item(1, 1)->text(), "2020-12-31");
    // Column 2 is hidden but still has items, which the flag check below relies on.
    EXPECT_TRUE(window.spdParam->isColumnHidden(2));
    EXPECT_FALSE(window.spdParam->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(window.spdParam->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(window.spdParam->item(0, 1)->flags() & Qt::ItemIsEditable);
    // The cursor starts on the first value cell, not on the read-only name beside it.
    EXPECT_EQ(window.spdParam->currentRow(), 0);
    EXPECT_EQ(window.spdParam->currentColumn(), 1);

    window.spdParam->item(0, 1)->setText("2020-01-01");
    QApplication::processEvents(); // the grid reports the edit once it has finished with it
    // The edit is in the table before any button is clicked, and @Count has no row.
    EXPECT_EQ(rows("SELECT ColumnName, UserValue FROM tblProcedureParameterValue ORDER BY ColumnName"),
              (QStringList{"@From|2020-01-01", "@To|2020-12-31"}));
    // Cancel only sets the result: both stored values remain, so nothing is rolled back.
    window.btnCancel->click();
    EXPECT_TRUE(window.Canceled());
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblProcedureParameterValue"), 2);
}

TEST_F(frmSPParametersTest, OkSkipAndTheCloseBoxGiveCanceled)
{
    struct Case { const char *name; int action; bool canceled; };
    // Action 0 clicks Ok, 1 clicks the Skip button and 2 calls reject(), as the close box would.
    const Case cases[] = {{"Ok", 0, false}, {"Skip", 1, true}, {"close box", 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmSPParameters window;
        // No parameter rows exist for this procedure, so the window opens with an empty grid.
        open(window, "dbo.NoParameters", false);
        EXPECT_EQ(window.spdParam->rowCount(), 0);
        EXPECT_FALSE(window.lblWarning->isVisible());
        if (c.action == 0)
            window.btnOK->click();
        else if (c.action == 1)
            window.btnCancel->click();
        else
            window.reject();
        EXPECT_EQ(window.Canceled(), c.canceled);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(frmSPParametersTest, GrowsWithTheWindowButNeverShrinksBelowItsLoadLayout)
{
    frmSPParameters window;
    open(window, "dbo.GetOrders", false);
    const QRect grid = window.spdParam->geometry();
    const QPoint ok = window.btnOK->pos();
    const int value = window.spdParam->columnWidth(1);
    window.resize(window.width() - 50, window.height() - 40);
    QApplication::processEvents();
    EXPECT_EQ(window.spdParam->geometry(), grid);
    EXPECT_EQ(window.btnOK->pos(), ok);
    // The width is now 50 below the start, so adding 150 ends 100 above it, while 40 less and 40
    // more leave the height as it was. The sums below hold only if the earlier shrink really took
    // effect.
    window.resize(window.width() + 150, window.height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(window.spdParam->width(), grid.width() + 100);
    EXPECT_EQ(window.spdParam->height(), grid.height());
    EXPECT_EQ(window.btnOK->pos(), ok + QPoint(100, 0));
    // The value column takes the whole gain of 100.
    EXPECT_EQ(window.spdParam->columnWidth(1), value + 100);
}

TEST_F(frmSPParametersTest, KeepsTheValuesOfEachConnectionApart)
{
    // Project, procedure and parameter name match the Sales row; only the connection differs.
    run("INSERT INTO tblWorkProcedureParameter (ProjectName, Connection, TableName, Sequence, ColumnName, "
        "ParameterType) VALUES ('Sales', 'Archive', 'dbo.GetOrders', 1, '@To', 'INPUT')");
    {
        frmSPParameters window;
        open(window, "dbo.GetOrders", false, "Archive");
        ASSERT_EQ(window.spdParam->rowCount(), 1);
        EXPECT_EQ(window.spdParam->item(0, 1)->text(), "");
        window.spdParam->item(0, 1)->setText("1999-12-31");
        window.btnOK->click();
    }
    EXPECT_EQ(rows("SELECT Connection, TableName, ColumnName, UserValue FROM tblProcedureParameterValue "
                   "ORDER BY Connection"),
              (QStringList{"Archive|dbo.GetOrders|@To|1999-12-31", "Sales|dbo.GetOrders|@To|2020-12-31"}));
    frmSPParameters window;
    open(window, "dbo.GetOrders", false);
    // @To is in row 1 here because Sales also has @From, while Archive has @To alone.
    EXPECT_EQ(window.spdParam->item(1, 1)->text(), "2020-12-31");
}
