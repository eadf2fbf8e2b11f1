// The generated stored-procedure pages of PostgreSQL routines that share a name in a mixed-case
// schema (two set-returning functions, a scalar function and a procedure), extracted from a
// database of the test's own and run in the page host: each page calls its own routine, by the
// routine's own name with its arguments cast to their types, and shows that routine's rows or values.
#include "tests/generator/builtin/OverloadedRoutinesFixture.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct OverloadSite : AspSitesFixture
{
    QString folder;
};

} // namespace

class AspOverloadedRoutines : public ExtractedFixtureTest<OverloadSite>
{
protected:
    void make(OverloadSite &site) override
    {
        extractFixture(site, GetParam(), overloadStatements);
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.folder = generateAspSites(site, {QStringLiteral("RecordSets")}).value(QStringLiteral("RecordSets"));
    }

    // The stored-procedure page generated for the routine stored under `listed` (into the
    // fixture's site, or into `site`).
    QString pageOf(const QString &listed, const QString &site = QString()) const
    {
        const QString folder = site.isEmpty() ? fixture->folder : site;
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*_StoredProcedureExecute.asp")})) {
            QFile page(folder + QLatin1Char('/') + file);
            if (page.open(QIODevice::ReadOnly)
                && QString::fromUtf8(page.readAll()).contains(QStringLiteral("'%1' stored procedure").arg(listed)))
                return file;
        }
        return {};
    }
};

TEST_P(AspOverloadedRoutines, EachOverloadsPageCallsItAsItselfAndShowsItsRows)
{
    for (const char *name : {"Items(integer)", "Items(text)", "Items(integer, numeric)", "Items(character varying, integer)"})
        ASSERT_TRUE(fixture->objects.contains(QStringLiteral("PROCEDURE Shop Floor.") + QLatin1String(name)))
            << name << " in " << fixture->objects.join(", ").toStdString();
    AspPageHost host(fixture->folder);

    const QString byQuantity = pageOf(QStringLiteral("Items(integer)"));
    ASSERT_FALSE(byQuantity.isEmpty());
    const AspPageHost::Result quantity = runPage(host, byQuantity, {}, {{"p_min", "3"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(quantity.output.contains(QStringLiteral(">Kettle<")) && quantity.output.contains(QStringLiteral(">Cup<")))
        << quantity.output.toStdString();
    EXPECT_FALSE(quantity.output.contains(QStringLiteral(">Teapot<")));

    const QString byName = pageOf(QStringLiteral("Items(text)"));
    ASSERT_FALSE(byName.isEmpty());
    const AspPageHost::Result name = runPage(host, byName, {}, {{"p_like", "K%"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(name.output.contains(QStringLiteral(">2<"))) << name.output.toStdString();
    EXPECT_FALSE(name.output.contains(QStringLiteral(">Kettle<")));

    // A value with a quote stays a value of its argument.
    const AspPageHost::Result quoted = runPage(host, byName, {}, {{"p_like", "K'%"}, {"btnExecute", "Execute"}});
    EXPECT_FALSE(quoted.output.contains(QStringLiteral(">2<"))) << quoted.output.toStdString();

    const QString scalar = pageOf(QStringLiteral("Items(integer, numeric)"));
    ASSERT_FALSE(scalar.isEmpty());
    const AspPageHost::Result value = runPage(host, scalar, {}, {{"p_no", "2"}, {"p_factor", "1.5"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(value.output.contains(QStringLiteral("RETURN_VALUE:</b> 3"))) << value.output.toStdString();

    const QString procedure = pageOf(QStringLiteral("Items(character varying, integer)"));
    ASSERT_FALSE(procedure.isEmpty());
    const AspPageHost::Result count = runPage(host, procedure, {}, {{"p_name", "Cup"}, {"p_count", "0"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(count.output.contains(QStringLiteral("p_count:</b> 1<"))) << count.output.toStdString();
}

TEST_P(AspOverloadedRoutines, AListedNameLongerThanTheServersNamesIsStoredWholeAndItsPageRuns)
{
    const QString listed = QStringLiteral("Items Weighed From(character varying, timestamp with time zone, numeric, double precision)");
    ASSERT_EQ(listed.size(), 90);
    ASSERT_TRUE(fixture->objects.contains(QStringLiteral("PROCEDURE Shop Floor.") + listed))
        << fixture->objects.join(", ").toStdString();
    AspPageHost host(fixture->folder);
    const QString weighed = pageOf(listed);
    ASSERT_FALSE(weighed.isEmpty());
    const AspPageHost::Result shown =
        runPage(host, weighed, {},
                {{"p_name", "Kettle"}, {"p_since", "2024-03-01 10:00:00+00"}, {"p_rate", "1.5"}, {"p_weight", "2"},
                 {"btnExecute", "Execute"}});
    EXPECT_TRUE(shown.output.contains(QStringLiteral(">Kettle<")) && shown.output.contains(QStringLiteral(">15")))
        << shown.output.toStdString();
    EXPECT_FALSE(shown.output.contains(QStringLiteral(">Cup<")));
}

TEST_P(AspOverloadedRoutines, ACharacterArgumentReachesItsRoutineWhole)
{
    AspPageHost host(fixture->folder);
    const QString total = pageOf(QStringLiteral("booking_total(character)"));
    ASSERT_FALSE(total.isEmpty()) << fixture->objects.join(", ").toStdString();
    // The database's own answer for booking_total('000399') is 2000.75; a value cut to "0" gives 7.00.
    const AspPageHost::Result sum = runPage(host, total, {}, {{"p_ref", "000399"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(sum.output.contains(QStringLiteral("RETURN_VALUE:</b> 2000.75"))) << sum.output.toStdString();

    const QString between = pageOf(QStringLiteral("flights_between(character, character)"));
    ASSERT_FALSE(between.isEmpty());
    const AspPageHost::Result flights =
        runPage(host, between, {}, {{"p_from", "DME"}, {"p_to", "LED"}, {"btnExecute", "Execute"}});
    // Bookings 1 (DME to LED) and 2 (LED to SVO) depart between DME and LED; "D" to "L" finds 1 alone.
    EXPECT_TRUE(flights.output.contains(QStringLiteral(">DME<")) && flights.output.contains(QStringLiteral(">SVO<")))
        << flights.output.toStdString();
    EXPECT_FALSE(flights.output.contains(QStringLiteral(">AER<")));
}

// An enum argument of a schema outside the search path is cast to the type named with its schema:
// the page calls its own overload, which finds the rows of the status given.
TEST_P(AspOverloadedRoutines, AnEnumArgumentOfAnotherSchemaReachesItsRoutine)
{
    const QString listed = QStringLiteral(R"x(stock_status("Town ""Halls""".town_status))x");
    ASSERT_TRUE(fixture->objects.contains(QStringLiteral(R"x(PROCEDURE Shop Floor."stock_status(""Town """"Halls"""""".town_status)")x")))
        << fixture->objects.join(", ").toStdString();
    AspPageHost host(fixture->folder);
    // The page names the routine in HTML.
    const QString page = pageOf(listed.toHtmlEscaped());
    ASSERT_FALSE(page.isEmpty());
    const AspPageHost::Result open = runPage(host, page, {}, {{"p_status", "open"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(open.output.contains(QStringLiteral(">Kettle<")) && open.output.contains(QStringLiteral(">Cup<")))
        << open.output.toStdString();
    EXPECT_FALSE(open.output.contains(QStringLiteral(">Teapot<")) || open.output.contains(QStringLiteral(">none<")));
    const AspPageHost::Result closed = runPage(host, page, {}, {{"p_status", "closed"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(closed.output.contains(QStringLiteral(">Teapot<"))) << closed.output.toStdString();
    EXPECT_FALSE(closed.output.contains(QStringLiteral(">Kettle<")));
    // A value that is no status is the database's refusal, shown as the page shows an error.
    const AspPageHost::Result wrong = host.run(page, {}, {{"p_status", "shut'"}, {"btnExecute", "Execute"}});
    EXPECT_FALSE(wrong.output.contains(QStringLiteral(">Teapot<")) || wrong.output.contains(QStringLiteral(">none<")))
        << wrong.output.toStdString();
}

// A repository made when the overload taking an enum of another schema was stored without that
// schema: read again, the overload keeps its description and selection under the name it has now,
// and the run writes its working page; the earlier name gets no page. A selection naming no stored
// object is named under "Not generated", and no file is written for it.
TEST_P(AspOverloadedRoutines, ARepositoryOfTheEarlierNamingKeepsItsAnnotationsAndGetsWorkingPages)
{
    // The fixture's repository, open for this test alone.
    gInternalConnectionString = RepositorySchema::connectionString(fixture->repository);
    gUIDataLayer = std::make_unique<UIDataLayer>();
    gUIDataLayer->setConnectionString(gInternalConnectionString);
    gUIDataLayer->setProjectName(QStringLiteral("Sales"));
    struct Closing
    {
        ~Closing() { closeFixtureRepository(); }
    } closing;
    const QString now = QStringLiteral(R"x(Shop Floor."stock_status(""Town """"Halls"""""".town_status)")x");
    const QString earlier = QStringLiteral("Shop Floor.stock_status(town_status)");
    const QString gone = QStringLiteral("Shop Floor.stock_status(date)");
    const auto sqlText = [](const QString &text) { return QLatin1Char('\'') + QString(text).replace("'", "''") + QLatin1Char('\''); };
    const auto execute = [](const QString &sql) { RepositorySession::execute(gInternalConnectionString, sql); };
    for (const char *table : {"tblTable", "tblColumn", "tblProcedureParameter", "tblSelectedTable", "tblTableAttributeValue"})
        execute(QStringLiteral("UPDATE %1 SET TableName = %2 WHERE TableName = %3").arg(QLatin1String(table), sqlText(earlier), sqlText(now)));
    execute(QStringLiteral("UPDATE tblTableAttributeValue SET Value = 'Stock by status' WHERE AttributeName = 'Description'"
                           " AND TableName = %1").arg(sqlText(earlier)));
    const auto stored = [&](const QString &sql) {
        QStringList out;
        ado::Recordset rows = RepositorySession::open(gInternalConnectionString, sql, ado::adOpenStatic, ado::adLockReadOnly);
        for (; !rows.eof(); rows.moveNext())
            out << rows.field(0).toString();
        return out;
    };
    const QString previousExtractProcs = gExtractStoredProcs;
    gExtractStoredProcs = QStringLiteral("0");
    const bool extracted = Extractor().ExtractSchema(fixture->repository, QStringLiteral("Sales"), QString());
    gExtractStoredProcs = previousExtractProcs;
    ASSERT_TRUE(extracted);
    for (const QString &name : {now, earlier}) {
        SCOPED_TRACE(name.toStdString());
        const QString where = QStringLiteral(" WHERE TableName = %1").arg(sqlText(name));
        EXPECT_EQ(stored(QStringLiteral("SELECT Value FROM tblTableAttributeValue") + where + QStringLiteral(" AND AttributeName = 'Description'")),
                  name == now ? QStringList({"Stock by status"}) : QStringList());
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tblSelectedTable") + where), QStringList({name == now ? "1" : "0"}));
    }

    gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), gone, true);
    QTemporaryDir site;
    RepositorySession::execute(gInternalConnectionString, QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = %1")
                                                              .arg(sqlText(site.path())));
    const QString previousOverwriteAsk = gGenOverwriteAsk;
    gGenOverwriteAsk = QStringLiteral("0");
    Generator generator;
    generator.Generate(QFileInfo(fixture->repository).absolutePath(), site.path(), QStringLiteral("Sales"));
    gGenOverwriteAsk = previousOverwriteAsk;
    gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), gone, false);

    EXPECT_EQ(generator.report().refusals,
              QStringList({QStringLiteral("'") + gone + QStringLiteral("' of the connection 'Main' is not generated: it is selected, "
                                                                     "but the repository holds no object of that name. Extract "
                                                                     "the connection again, or clear its selection.")}));
    EXPECT_EQ(generator.report().filesWritten, int(QDir(site.path()).entryList(QDir::Files).size()));
    EXPECT_TRUE(pageOf(QStringLiteral("stock_status(town_status)"), site.path()).isEmpty());
    const QString page = pageOf(QStringLiteral(R"x(stock_status("Town ""Halls""".town_status))x").toHtmlEscaped(), site.path());
    ASSERT_FALSE(page.isEmpty());
    AspPageHost host(site.path());
    const AspPageHost::Result open = runPage(host, page, {}, {{"p_status", "open"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(open.output.contains(QStringLiteral(">Kettle<")) && open.output.contains(QStringLiteral(">Cup<")))
        << open.output.toStdString();
    for (const QString &file : QDir(site.path()).entryList(QDir::Files)) {
        QFile written(site.path() + QLatin1Char('/') + file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains("(date)")) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspOverloadedRoutines, testing::Values(FixtureDatabase::Postgres), fixtureDatabaseName);
