// The generated ASP list and view pages show a time column's values as the database's own client
// shows them (midnight, a fraction of a second, an evening time in 24-hour form), and the list
// page's search takes a time for a time column and finds the rows that hold it. On SQLite,
// PostgreSQL and MariaDB a table of shifts holds a time without a fraction and one with a fraction
// (SQLite: times stored as text; PostgreSQL: time and time(3); MariaDB: TIME and TIME(6)).
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

QStringList shiftStatements(FixtureDatabase database)
{
    const QString rows = QStringLiteral("INSERT INTO %1shifts VALUES (1, '00:00:00', '22:00:00.125'),"
                                        " (2, '14:00:00', '23:59:59.5'), (3, '22:00:00', NULL)");
    switch (database) {
    case FixtureDatabase::Sqlite:
        // SQLite keeps the text written, trailing zeros of a fraction too.
        return {"CREATE TABLE shifts (shift_id INT PRIMARY KEY, starts TIME, ends TIME)",
                QString(rows).replace(QLatin1String("'23:59:59.5'"), QLatin1String("'23:59:59.500'"))};
    case FixtureDatabase::Postgres:
        return {"CREATE SCHEMA shop", "CREATE TABLE shop.shifts (shift_id INTEGER PRIMARY KEY, starts TIME, ends TIME(3))",
                rows};
    case FixtureDatabase::Mariadb:
        return {"CREATE TABLE shifts (shift_id INT PRIMARY KEY, starts TIME, ends TIME(6))", rows};
    }
    return {};
}

struct ShiftSite : AspSitesFixture
{
};

const QStringList shiftMethods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};
const QString shiftList = QStringLiteral("kv_shifts_List.asp");

} // namespace

class AspTimeLists : public ExtractedFixtureTest<ShiftSite>
{
protected:
    void make(ShiftSite &site) override
    {
        extractFixture(site, GetParam(), shiftStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, shiftMethods);
    }

    // The times of each row as the database's client writes them ("" for none), by row.
    QList<QStringList> clientTimes() const
    {
        QList<QStringList> out;
        for (const QString &row : rawFixtureRows(GetParam(), *fixture, QStringLiteral("shifts"), QStringLiteral("shift_id"),
                                                 {"starts", "ends"})) {
            QStringList times = row.split(QLatin1Char('|')).mid(1);
            for (QString &time : times)
                time = time == QLatin1String("NULL") ? QString() : time.mid(1, time.size() - 2);
            out << times;
        }
        return out;
    }

    // The keys of the rows a search lists, in the order shown.
    static QStringList listedKeys(const AspPageHost::Result &page)
    {
        QStringList keys;
        for (const QString &link : linksTo(page.output, QStringLiteral("kv_shifts_View.asp")))
            keys << linkQuery(link).value(0).second;
        return keys;
    }
};

// The list page shows every time as the client shows it, in its own cell; the view page too.
TEST_P(AspTimeLists, ListAndViewShowTimesAsTheClientShowsThem)
{
    const QList<QStringList> times = clientTimes();
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times.value(0).value(0), QStringLiteral("00:00:00"));
    EXPECT_TRUE(times.value(1).value(1).startsWith(QStringLiteral("23:59:59.5"))) << times.value(1).value(1).toStdString();
    for (const QString &method : shiftMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result list = runPage(host, shiftList);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row + 1);
            const QString view = runPage(host, QStringLiteral("kv_shifts_View.asp"), {{"shift_id", QString::number(row + 1)}}).output;
            for (const QString &time : times.value(row)) {
                if (time.isEmpty())
                    continue;
                EXPECT_TRUE(list.output.contains(QStringLiteral("<td valign=\"top\">") + time + QStringLiteral("</td>")))
                    << time.toStdString() << "\n" << list.output.toStdString();
                EXPECT_TRUE(view.contains(QStringLiteral("\t") + time + QStringLiteral("\r\n"))
                            || view.contains(QStringLiteral("\t") + time + QStringLiteral("\n")))
                    << time.toStdString() << "\n" << view.toStdString();
            }
            for (const char *wrong : {"1899", " PM", " AM"})
                EXPECT_FALSE(view.contains(QString::fromUtf8(wrong))) << wrong << "\n" << view.toStdString();
        }
        for (const char *wrong : {"1899", " PM", " AM"})
            EXPECT_FALSE(list.output.contains(QString::fromUtf8(wrong))) << wrong;
    }
}

// A time column is searched by a time typed in its own box: a whole second finds every moment of
// that second, a time with a fraction that very time, midnight too; a text that is no time finds
// no row; a date column keeps no time box of its own.
TEST_P(AspTimeLists, ATimeSearchFindsTheRowsWithThatTime)
{
    struct Case
    {
        const char *box;
        const char *typed;
        QStringList keys;
    };
    const Case cases[] = {
        {"startsTime", "22:00", {"3"}},
        {"startsTime", "00:00:00", {"1"}},
        {"startsTime", "14:00:00", {"2"}},
        {"endsTime", "22:00:00.125", {"1"}},
        {"endsTime", "23:59:59.5", {"2"}},
        {"endsTime", "23:59:59", {"2"}},
        {"endsTime", "22:00:00", {"1"}},
        {"startsTime", "noon", {}},
        {"startsTime", "", {"1", "2", "3"}},
    };
    AspPageHost host(fixture->siteFolders.value(QStringLiteral("RecordSets")));
    const AspPageHost::Result blank = runPage(host, shiftList);
    for (const char *box : {"startsTime", "endsTime"})
        EXPECT_TRUE(blank.output.contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(box)))) << box << blank.output.toStdString();
    for (const char *list : {"startsDay", "endsYear"})
        EXPECT_FALSE(blank.output.contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(list)))) << list;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const AspPageHost::Result found
            = runPage(host, shiftList, {}, {{QString::fromUtf8(c.box), QString::fromUtf8(c.typed)}, {"Search", "Search"}});
        EXPECT_EQ(listedKeys(found), c.keys) << found.output.right(3000).toStdString();
        // The time searched stays in its box for the next page.
        EXPECT_TRUE(found.output.contains(QStringLiteral("name=\"%1\" size=\"18\" maxlength=\"20\" value=\"%2\"")
                                              .arg(QString::fromUtf8(c.box), QString::fromUtf8(c.typed))));
    }
}

// Where the database keeps a time as the text it was written in, a time typed on the edit page is
// stored as it was typed, its fraction of a second too, by every data access method.
TEST_P(AspTimeLists, ATypedTimeIsStoredAsTypedWhereTheDatabaseKeepsText)
{
    if (GetParam() != FixtureDatabase::Sqlite)
        GTEST_SKIP() << "PostgreSQL and MariaDB store a time in their own form";
    const QString edit = QStringLiteral("kv_shifts_Edit.asp");
    for (const QString &method : shiftMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result shown = runPage(host, edit, {{"shift_id", "3"}});
        const AspPageHost::Result saved
            = host.run(edit, {}, fixtureWith(fixtureFormValues(shown.output), {{"FormAction", "Update"}, {"endsTime", "23:59:58.5"}}));
        EXPECT_TRUE(saved.error.isEmpty() && !saved.output.contains(QStringLiteral("An error has been reported")))
            << saved.error.toStdString() << saved.output.right(3000).toStdString();
        EXPECT_EQ(clientTimes().value(2), QStringList({"22:00:00", "23:59:58.5"}));
        executeOnFixture(*fixture, QStringLiteral("UPDATE shifts SET ends = NULL WHERE shift_id = 3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspTimeLists,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
