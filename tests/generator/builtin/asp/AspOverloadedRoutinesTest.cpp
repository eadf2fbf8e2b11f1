// The generated stored-procedure pages of PostgreSQL routines that share a name in a mixed-case
// schema (two set-returning functions, a scalar function and a procedure), extracted from a
// database of the test's own and run in the page host: each page calls its own routine, by the
// routine's own name with its arguments cast to their types, and shows that routine's rows or values.
#include "tests/generator/builtin/OverloadedRoutinesFixture.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QFile>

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

    // The stored-procedure page generated for the routine stored under `listed`.
    QString pageOf(const QString &listed) const
    {
        for (const QString &file : QDir(fixture->folder).entryList({QStringLiteral("*_StoredProcedureExecute.asp")})) {
            QFile page(fixture->folder + QLatin1Char('/') + file);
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

INSTANTIATE_TEST_SUITE_P(Databases, AspOverloadedRoutines, testing::Values(FixtureDatabase::Postgres), fixtureDatabaseName);
