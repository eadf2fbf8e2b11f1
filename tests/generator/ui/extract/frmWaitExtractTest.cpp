// The extraction progress window: a run over the fixture database and the repository work
// after it (schema errors, extraction time), cancelling by the box or the button, a failed
// run, running once when shown, what the screen shows of it during and after the run, and the
// parameter window installed for the run.
#include "generator/ui/extract/frmWaitExtract.h"
#include "generator/ui/generate/frmOverwritePrompt.h"
#include "generator/ui/extract/frmSPParameters.h"

#include "platform/ado/ProviderFactory.h"
#include "platform/forms/DialogLook.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"
#include "tests/generator/ui/extract/ExtractionWindowFixture.h"
#include "tests/generator/extract/ScriptedProvider.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

class frmWaitExtractTest : public ExtractionWindowTest
{
protected:
    void TearDown() override
    {
        setYieldHook(nullptr);
        ExtractionWindowTest::TearDown();
    }

    QString lastExtracted()
    {
        ado::Recordset details = data.GetProjectDetails();
        const Variant value = details.field(QStringLiteral("LastExtractedDateTime"));
        return value.isNull() ? QString() : value.toString();
    }

    const QDateTime now{QDate(2026, 3, 1), QTime(10, 20, 30)};
    FixedClock clock{now};
};

// What the screen holds of a shown window: the image its painting last put there.
QImage onScreen(const QWidget &window)
{
    const QRect frame = window.geometry();
    return window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
}

// The share of the progress bar's width drawn in the fill colour, read along a row above its
// centred percentage text.
double filledShare(const QImage &shot, const QProgressBar &bar)
{
    const QRect area(bar.mapTo(bar.window(), QPoint(0, 0)), bar.size());
    const QColor fill = bar.palette().color(QPalette::Highlight);
    const int y = area.top() + area.height() / 4;
    int filled = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (std::abs(pixel.hue() - fill.hue()) < 12 && pixel.saturation() > fill.saturation() / 2)
            ++filled;
    }
    return double(filled) / area.width();
}

// The number of pixels of a control's area that meet a test.
int pixelsOf(const QImage &shot, const QWidget &control, const std::function<bool(QColor)> &test)
{
    const QRect area(control.mapTo(control.window(), QPoint(0, 0)), control.size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(shot.pixelColor(x, y));
    return count;
}

} // namespace

TEST_F(frmWaitExtractTest, ExtractsTheProjectAndRecordsErrorsAndTheExtractionTime)
{
    addConnection("Local", fixtureDatabase());
    frmWaitExtract window;
    ASSERT_TRUE(window.Loaded());
    EXPECT_EQ(window.windowTitle(), "Database extraction in progress");
    QStringList statuses;
    QObject::connect(window.pbrExtract, &QProgressBar::valueChanged, [&](int) {
        statuses << window.lblStatus->text();
    });
    window.Form_Activate();

    EXPECT_EQ(rows("SELECT TableName FROM tblTable ORDER BY TableName"),
              (QStringList{"Customers", "OrderList", "Orders"}));
    EXPECT_EQ(rows("SELECT TableName, ErrorType FROM tblSchemaError"), QStringList{"Orders|Error"});
    // An extraction that found errors says so, and names each with its object, all of it in view.
    const QStringList described = rows("SELECT ErrorDescription FROM tblSchemaError");
    ASSERT_EQ(described.size(), 1);
    EXPECT_FALSE(described.first().isEmpty());
    EXPECT_EQ(window.lblStatus->text(), "Extraction Completed With Errors\r\n1 Error(s)\r\nOrders: " + described.first());
    EXPECT_GE(window.lblStatus->height(), window.lblStatus->heightForWidth(window.lblStatus->width()));
    EXPECT_GT(window.pbrExtract->y(), window.lblStatus->geometry().bottom());
    EXPECT_GT(window.height(), window.btnOK->geometry().bottom());
    screenshotIfAsked(window, QStringLiteral("extraction-completed-with-errors"));
    EXPECT_EQ(window.btnOK->text(), "Ok");
    EXPECT_TRUE(window.btnOK->isEnabled());
    EXPECT_FALSE(window.picStart->isVisibleTo(&window));
    EXPECT_TRUE(window.picEnd->isVisibleTo(&window));
    EXPECT_FALSE(window.picFail->isVisibleTo(&window));
    EXPECT_EQ(window.pbrExtract->value(), 100);
    EXPECT_FALSE(statuses.isEmpty());

    ado::Recordset details = data.GetProjectDetails();
    EXPECT_EQ(details.field("LastExtractedDateTime").toDateTime(), now);
    EXPECT_FALSE(lastExtracted().isEmpty());
    EXPECT_EQ(mainWindowState.extractDate, lastExtracted());
    EXPECT_EQ(messages.messages().size(), 0);

    // Coming back to the window runs nothing again; Ok closes it.
    run("DELETE FROM tblTable");
    window.Form_Activate();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 0);
    window.btnOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(frmWaitExtractTest, TheCancelBoxAndTheCancelButtonStopTheRun)
{
    struct Case { const char *name; std::function<void(frmWaitExtract &)> cancel; };
    const Case cases[] = {
        {"cancel box", [](frmWaitExtract &w) { w.chkCancel->setChecked(true); }},
        {"Cancel button", [](frmWaitExtract &w) { w.btnOK->click(); }},
        {"close box", [](frmWaitExtract &w) { w.reject(); }},
    };
    addConnection("Local", fixtureDatabase());
    run("INSERT INTO tblTable (ProjectName, Connection, TableName, TableType) VALUES ('Sales', 'Local', 'Old', 'TABLE')");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmWaitExtract window;
        QString buttonDuringRun;
        setYieldHook([&] {
            if (!window.Running() || window.chkCancel->isChecked())
                return;
            buttonDuringRun = window.btnOK->text();
            c.cancel(window);
        });
        window.Form_Activate();
        setYieldHook(nullptr);
        EXPECT_EQ(buttonDuringRun, "Cancel");
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(rows("SELECT TableName FROM tblTable"), QStringList{"Old"});
        EXPECT_EQ(lastExtracted(), "");
        EXPECT_EQ(mainWindowState.extractDate, "");
        EXPECT_EQ(messages.messages().size(), 0);
    }
}

TEST_F(frmWaitExtractTest, AFailedRunShowsItAndKeepsTheExtractionDate)
{
    addConnection("Local", "Provider=SQLite;Data Source=" + dir.filePath("missing/none.db"));
    frmWaitExtract window;
    window.Form_Activate();
    EXPECT_EQ(messages.messages().size(), 1); // the extractor's own failure message
    EXPECT_EQ(window.lblStatus->text(), "Extraction Failed.");
    EXPECT_TRUE(window.picFail->isVisibleTo(&window));
    EXPECT_FALSE(window.picStart->isVisibleTo(&window));
    EXPECT_FALSE(window.picEnd->isVisibleTo(&window));
    EXPECT_EQ(window.btnOK->text(), "Ok");
    EXPECT_EQ(lastExtracted(), "");
    EXPECT_EQ(mainWindowState.extractDate, "");
    window.btnOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(frmWaitExtractTest, AMistypedSqlitePathIsAnErrorNamingItAndNoFileIsMade)
{
    addConnection("Local", fixtureDatabase());
    {
        frmWaitExtract first;
        first.Form_Activate();
    }
    ASSERT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 3);
    const QString typo = dir.filePath("shpo.db"); // its folder exists: opening would have made it
    // The native provider and SQLite's ODBC driver, which would make the file, say the same.
    const QString roads[] = {"Provider=SQLite;Data Source=" + typo, "Driver={SQLite3};Database=" + typo + ";"};
    for (const QString &road : roads) {
        SCOPED_TRACE(road.toStdString());
        addConnection("Typo", road);
        messages.clear();
        frmWaitExtract window;
        window.Form_Activate();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().contains("\"" + typo + "\": the file does not exist"))
            << messages.lastPrompt().toStdString();
        EXPECT_EQ(window.lblStatus->text(), "Extraction Failed.");
        EXPECT_FALSE(QFileInfo::exists(typo));
        // The schema read before stays as it was.
        EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 3);
    }
}

TEST_F(frmWaitExtractTest, RunsOnceAfterItIsShown)
{
    addConnection("Local", fixtureDatabase());
    frmWaitExtract window;
    window.show();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 0);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 3);
    EXPECT_EQ(window.btnOK->text(), "Ok");
    run("DELETE FROM tblTable");
    window.hide();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 0);
}

TEST_F(frmWaitExtractTest, TheScreenShowsTheProgressDuringTheRunAndTheOutcomeAfterIt)
{
    addConnection("Local", fixtureDatabase());
    frmWaitExtract window;
    QImage during;
    int valueDuring = 0;
    QString buttonDuring;
    setYieldHook([&] {
        QCoreApplication::processEvents(); // as the program's own yield does
        const int value = window.pbrExtract->value();
        if (during.isNull() && window.Running() && value > 0 && value < 100) {
            during = onScreen(window);
            valueDuring = value;
            buttonDuring = window.btnOK->text();
        }
    });
    window.show();
    QApplication::processEvents(); // the run starts from the event loop once the window is shown
    setYieldHook(nullptr);
    ASSERT_EQ(window.btnOK->text(), "Ok");
    QApplication::processEvents();

    // During the run the bar shows how far it got, and the button offers to cancel.
    ASSERT_FALSE(during.isNull()) << "no progress between 0 and 100 was reported";
    EXPECT_EQ(buttonDuring, "Cancel");
    EXPECT_NEAR(filledShare(during, *window.pbrExtract), valueDuring / 100.0, 0.1);

    // After it: a full bar, the outcome in white on the window's own colour, the Ok button.
    const QImage after = onScreen(window);
    EXPECT_GT(filledShare(after, *window.pbrExtract), 0.9);
    const auto background = [](QColor c) { return c == dialogBackground; };
    const auto light = [](QColor c) { return c.lightness() > 220; };
    EXPECT_GT(pixelsOf(after, window, background), window.width() * window.height() / 2);
    EXPECT_GT(pixelsOf(after, *window.lblStatus, light), 100); // the white caption
    EXPECT_GT(pixelsOf(after, *window.btnOK, light), window.btnOK->width() * window.btnOK->height() / 2);
    window.btnOK->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(frmWaitExtractTest, TheRunAsksWhetherToRunAProcedureAndForItsValuesInWindows)
{
    auto server = std::make_shared<ScriptedDatabase>();
    ado::registerProvider(QStringLiteral("SQLOLEDB"),
                          [server](const QString &) { return std::make_unique<ScriptedProvider>(server); });
    server->supports(ado::adSchemaTables);
    server->add(ado::adSchemaProcedures, {{"PROCEDURE_SCHEMA", "dbo"}, {"PROCEDURE_NAME", "GetOrders"},
                                          {"PROCEDURE_DEFINITION", "CREATE PROCEDURE GetOrders @Id int AS SELECT 1"}});
    server->add(ado::adSchemaProcedureParameters,
                {{"PROCEDURE_SCHEMA", "dbo"}, {"PROCEDURE_NAME", "GetOrders"}, {"PARAMETER_NAME", "@Id"},
                 {"PARAMETER_TYPE", 1}, {"DATA_TYPE", 3}, {"IS_NULLABLE", true}});
    int runs = 0;
    server->onRun = [&](const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &) {
        ++runs;
        ScriptedRows rows;
        rows.columns << resultColumn("Total", ado::adInteger, 4);
        return rows;
    };
    addConnection("Sql", "Provider=SQLOLEDB;Data Source=server");

    // The question is answered by keys: Shift+Tab so many times from where the window puts the
    // keyboard ("No to All"), then Return, which presses the button that has the keyboard.
    struct Case { const char *name; int shiftTabs; QStringList shown; int runs; QStringList values; };
    const QStringList asked{"question:dbo.GetOrders"};
    const QStringList askedAndRun{"question:dbo.GetOrders", "parameters:Stored Procedure: dbo.GetOrders"};
    const Case cases[] = {
        {"Return at once", 0, asked, 0, {}},
        {"No", 1, asked, 0, {}},
        {"Yes to All", 2, askedAndRun, 1, {"Sql|dbo.GetOrders|@Id|42"}},
        {"Yes", 3, askedAndRun, 1, {"Sql|dbo.GetOrders|@Id|42"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runs = 0;
        QStringList shown;
        ScriptedModal modal([&](QDialog &dialog) {
            if (auto *question = dynamic_cast<frmOverwritePrompt *>(&dialog)) {
                question->show();
                QApplication::setActiveWindow(question);
                EXPECT_TRUE(QTest::qWaitForWindowActive(question));
                shown << "question:" + question->lblMessage->text().section('\'', 1, 1);
                for (int i = 0; i < c.shiftTabs; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_FALSE(question->isVisible());
                return question->result();
            }
            auto &parameters = dynamic_cast<frmSPParameters &>(dialog);
            parameters.show();
            shown << "parameters:" + parameters.lblProcName->text();
            parameters.spdParam->item(0, 1)->setText("42");
            parameters.btnOK->click();
            return parameters.result();
        });
        frmWaitExtract window;
        window.Form_Activate();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(rows("SELECT Connection, TableName, ColumnName, UserValue FROM tblProcedureParameterValue"),
                  c.values);
        // The windows answer only during the run.
        EXPECT_EQ(&procedurePrompts(), prompts.get());
        EXPECT_TRUE(prompts->asked.isEmpty());
    }
    ado::registerProvider(QStringLiteral("SQLOLEDB"), nullptr);
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'dbo.GetOrders'"), QStringList{"Total"});
}

// What the user wrote about an object the database no longer has is named at the run's end, in
// the window, as having no object any more.
TEST_F(frmWaitExtractTest, TheEndNamesWhatWasWrittenAboutAnObjectTheDatabaseNoLongerHas)
{
    addConnection("Local", fixtureDatabase());
    data.SetTableAttributeValue(QStringLiteral("Local"), QStringLiteral("Invoices"), QStringLiteral("Description"),
                                QStringLiteral("Gone since"));
    frmWaitExtract window;
    ASSERT_TRUE(window.Loaded());
    window.Form_Activate();
    EXPECT_EQ(rows("SELECT TableName, ErrorType FROM tblSchemaError ORDER BY ErrorType"),
              (QStringList{"Orders|Error", "Invoices|Warning"}));
    EXPECT_TRUE(window.lblStatus->text().contains(
        "Invoices: What was written about this object (its description, selection, attribute or parameter values) "
        "has no object any more: the database no longer has it."))
        << window.lblStatus->text().toStdString();
    EXPECT_TRUE(window.lblStatus->text().contains("1 Warning(s)")) << window.lblStatus->text().toStdString();
}
