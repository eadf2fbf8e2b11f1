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
    // Spans: each database's own forms of a time beside the time of day.
    switch (database) {
    case FixtureDatabase::Sqlite:
        // SQLite keeps the text written, trailing zeros of a fraction too, and any text another
        // client wrote.
        return {"CREATE TABLE shifts (shift_id INT PRIMARY KEY, starts TIME, ends TIME)",
                QString(rows).replace(QLatin1String("'23:59:59.5'"), QLatin1String("'23:59:59.500'")),
                "CREATE TABLE spans (span_id INT PRIMARY KEY, span TIME, fine TIME)",
                "INSERT INTO spans VALUES (1, '7:05', '07:05:00.250'), (2, '07:05', NULL),"
                " (3, '2024-03-01 07:05:00', '7:05:00.5'), (4, 'noon', '23:59:59.999')"};
    case FixtureDatabase::Postgres:
        return {"CREATE SCHEMA shop", "CREATE TABLE shop.shifts (shift_id INTEGER PRIMARY KEY, starts TIME, ends TIME(3))",
                rows, "CREATE TABLE shop.spans (span_id INTEGER PRIMARY KEY, span TIME, fine TIME(6))",
                "INSERT INTO shop.spans VALUES (1, '24:00:00', '00:00:00.000001'), (2, '07:05:00', '10:02:14.002'),"
                " (3, '23:59:59', '23:59:59.999999')"};
    case FixtureDatabase::Mariadb:
        // MariaDB's TIME is a duration: negative, beyond a day, to its very ends.
        return {"CREATE TABLE shifts (shift_id INT PRIMARY KEY, starts TIME, ends TIME(6))", rows,
                "CREATE TABLE spans (span_id INT PRIMARY KEY, span TIME, fine TIME(6))",
                "INSERT INTO spans VALUES (1, '-12:30:00', '-00:00:00.000001'), (2, '100:00:00', '100:00:00.5'),"
                " (3, '838:59:59', '-12:30:00.5'), (4, '-838:59:59', NULL), (5, '07:05:00', '00:00:00')"};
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
    static QStringList listedKeys(const AspPageHost::Result &page, const QString &view = QStringLiteral("kv_shifts_View.asp"))
    {
        QStringList keys;
        for (const QString &link : linksTo(page.output, view))
            keys << linkQuery(link).value(0).second;
        return keys;
    }

    // Searches the spans by a text typed in one time box.
    AspPageHost::Result searchSpans(AspPageHost &host, const QString &box, const QString &typed) const
    {
        return runPage(host, QStringLiteral("kv_spans_List.asp"), {}, {{box, typed}, {"Search", "Search"}});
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

// Every time the list page shows (a duration beyond a day or below zero, a fraction of a second,
// a text another client stored) is found again by typing it into its time box, by both data
// access methods.
TEST_P(AspTimeLists, EveryTimeTheListShowsIsFoundBySearchingForIt)
{
    const QString view = QStringLiteral("kv_spans_View.asp");
    for (const QString &method : shiftMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result list = runPage(host, QStringLiteral("kv_spans_List.asp"));
        const QMap<QString, QStringList> shown = listedCellsByKey(list.output, view);
        ASSERT_EQ(shown.size(), GetParam() == FixtureDatabase::Mariadb ? 5 : GetParam() == FixtureDatabase::Sqlite ? 4 : 3)
            << list.output.toStdString();
        int searched = 0;
        for (auto row = shown.begin(); row != shown.end(); ++row) {
            // The cells: the key, the span and the fine time.
            ASSERT_EQ(row.value().size(), 3) << row.value().join(QLatin1Char('|')).toStdString();
            for (int column : {1, 2}) {
                const QString time = row.value().value(column);
                if (time.isEmpty())
                    continue;
                SCOPED_TRACE(time.toStdString());
                const AspPageHost::Result found
                    = searchSpans(host, column == 1 ? QStringLiteral("spanTime") : QStringLiteral("fineTime"), time);
                EXPECT_TRUE(listedKeys(found, view).contains(row.key())) << found.output.right(3000).toStdString();
                ++searched;
            }
        }
        EXPECT_GE(searched, shown.size());
    }
}

// The times each database shows, searched: a whole second finds every moment of that second as
// the client shows it (below zero too), a fraction that very time, a text as SQLite stores it;
// a text that is no time on that database is refused in words naming the field.
TEST_P(AspTimeLists, ASpanSearchFindsWhatTheDatabaseHolds)
{
    struct Case
    {
        const char *box;
        const char *typed;
        QStringList keys;
    };
    QList<Case> cases;
    switch (GetParam()) {
    case FixtureDatabase::Mariadb:
        cases = {{"spanTime", "-12:30:00", {"1"}},           {"spanTime", "100:00:00", {"2"}},
                 {"spanTime", "838:59:59", {"3"}},           {"spanTime", "-838:59:59", {"4"}},
                 {"spanTime", "7:05", {"5"}},                {"spanTime", "-00:00:00", {}},
                 {"fineTime", "-00:00:00.000001", {"1"}},    {"fineTime", "-00:00:00", {"1"}},
                 {"fineTime", "00:00:00", {"5"}},            {"fineTime", "100:00:00", {"2"}},
                 {"fineTime", "100:00:00.500000", {"2"}},    {"fineTime", "-12:30:00", {"3"}},
                 {"fineTime", "-12:30:00.5", {"3"}},         {"fineTime", "-12:30:01", {}}};
        break;
    case FixtureDatabase::Postgres:
        cases = {{"spanTime", "24:00:00", {"1"}},          {"spanTime", "24:00", {"1"}},
                 {"spanTime", "7:05", {"2"}},              {"spanTime", "23:59:59", {"3"}},
                 {"fineTime", "00:00:00.000001", {"1"}},   {"fineTime", "00:00:00", {"1"}},
                 {"fineTime", "10:02:14.002", {"2"}},      {"fineTime", "23:59:59.999999", {"3"}}};
        break;
    case FixtureDatabase::Sqlite:
        cases = {{"spanTime", "7:05", {"1", "2", "3"}},   {"spanTime", "07:05:00", {"2", "3"}},
                 {"spanTime", "noon", {"4"}},             {"spanTime", "7:06", {}},
                 {"fineTime", "07:05:00.25", {"1"}},      {"fineTime", "07:05:00", {"1"}},
                 {"fineTime", "7:05:00.5", {"3"}},        {"fineTime", "23:59:59.999", {"4"}}};
        break;
    }
    AspPageHost host(fixture->siteFolders.value(QStringLiteral("Direct SQL")));
    const QString view = QStringLiteral("kv_spans_View.asp");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const AspPageHost::Result found = searchSpans(host, QString::fromUtf8(c.box), QString::fromUtf8(c.typed));
        QStringList keys = listedKeys(found, view);
        keys.sort();
        EXPECT_EQ(keys, c.keys) << found.output.right(3000).toStdString();
        EXPECT_FALSE(found.output.contains(QStringLiteral("must be a time"))) << found.output.right(3000).toStdString();
    }

    // Refused in words: a text that is no time on this database, or one past the range of its type.
    QStringList refused = {"noon", "1000:00:00", "839:00:00", "12:60"};
    if (GetParam() == FixtureDatabase::Sqlite)
        refused.clear(); // any text may be stored as it is
    else if (GetParam() == FixtureDatabase::Postgres)
        refused << "-12:30:00" << "100:00:00";
    for (const QString &typed : refused) {
        SCOPED_TRACE(typed.toStdString());
        const AspPageHost::Result found = searchSpans(host, QStringLiteral("spanTime"), typed);
        EXPECT_TRUE(listedKeys(found, view).isEmpty());
        EXPECT_TRUE(found.output.contains(QStringLiteral("span: This field must be a time (hh:mm:ss)")))
            << found.output.right(3000).toStdString();
        EXPECT_TRUE(found.output.contains(QStringLiteral("No Records found"))) << found.output.right(3000).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspTimeLists,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
