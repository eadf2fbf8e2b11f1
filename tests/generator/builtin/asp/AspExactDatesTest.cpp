// The generated ASP site keeps date-times and date keys exactly: on SQLite, PostgreSQL and MariaDB
// a fixture holds date-times with fractions of a second (and, on SQLite, text with a "T" and with
// ".000"), a table keyed by a number and a day and one keyed by a date-time with a fraction. The
// pages run in the test page host for every data access method that runs here; what they write
// is read back through the database's own client.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The statements that make the fixture; "%1" stands for the owner prefix.
QStringList exactDateStatements(FixtureDatabase database)
{
    const QString dayRates = QStringLiteral("CREATE TABLE %1day_rates (rate_id INTEGER NOT NULL, rate_day DATE NOT NULL,"
                                            " amount INTEGER, PRIMARY KEY (rate_id, rate_day))");
    const QString dayRateRows
        = QStringLiteral("INSERT INTO %1day_rates VALUES (1, '1989-01-26', 10), (1, '1989-01-27', 11), (2, '1989-01-26', 20)");
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE moments (moment_id INTEGER PRIMARY KEY, note VARCHAR(10), taken DATETIME, t_form DATETIME,"
            " zeros TIMESTAMP, at_time TIME, day DATE)",
            "INSERT INTO moments VALUES (1, 'a', '2024-01-02 03:04:05.678', '2020-01-02T03:04:05', '2024-01-02 03:04:05.000',"
            " '03:04:05.678', '2024-01-02'), (2, 'b', '2024-06-30 23:59:59.999', NULL, NULL, NULL, NULL)",
            dayRates, dayRateRows,
            "CREATE TABLE readings (read_at TIMESTAMP PRIMARY KEY, reading VARCHAR(10))",
            "INSERT INTO readings VALUES ('2024-03-01 10:00:00.250', 'x'), ('2024-03-01 10:00:00.750', 'y'),"
            " ('2024-03-01 10:00:01', 'z')",
            // Pairs of rows holding one moment in two text forms, keyed by it; and the moment of b1
            // kept as Unix seconds, a Julian day, with a "Z", with a blank after it, and as Unix
            // seconds with a fraction.
            "CREATE TABLE twins (read_at DATETIME PRIMARY KEY, reading VARCHAR(10))",
            "INSERT INTO twins VALUES ('2024-03-01T10:00:00', 'a1'), ('2024-03-01 10:00:00', 'b1'),"
            " ('2024-03-02 10:00:00.2500001', 'a2'), ('2024-03-02 10:00:00.250', 'b2'), ('2024-03-03 10:00:00.25', 'a3'),"
            " ('2024-03-03 10:00:00.250', 'b3'), ('2024-03-04 00:00:00', 'a4'), ('2024-03-04', 'b4'),"
            " (1709287200, 'c1'), (2460370.91666667, 'd1'), ('2024-03-01 10:00:00Z', 'e1'), ('2024-03-01 10:00:00 ', 'f1'),"
            " (1709287200.25, 'g1')",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE TABLE shop.moments (moment_id INTEGER PRIMARY KEY, note VARCHAR(10), taken TIMESTAMP(6),"
            " zoned TIMESTAMPTZ, at_time TIME(3), day DATE)",
            "INSERT INTO shop.moments VALUES (1, 'a', '2024-01-02 03:04:05.678901', '2024-01-02 03:04:05.678901+00',"
            " '03:04:05.678', '2024-01-02'), (2, 'b', '2024-06-30 23:59:59.999999', NULL, '23:59:59.999', NULL)",
            dayRates, dayRateRows,
            "CREATE TABLE shop.readings (read_at TIMESTAMP(6) PRIMARY KEY, reading VARCHAR(10))",
            "INSERT INTO shop.readings VALUES ('2024-03-01 10:00:00.123456', 'x'), ('2024-03-01 10:00:00.123457', 'y'),"
            " ('2024-03-01 10:00:01', 'z')",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE moments (moment_id INT PRIMARY KEY, note VARCHAR(10), taken DATETIME(6), at_time TIME(3),"
            " day DATE)",
            // MariaDB's TIME holds durations beyond a day too.
            "INSERT INTO moments VALUES (1, 'a', '2024-01-02 03:04:05.678901', '03:04:05.678', '2024-01-02'),"
            " (2, 'b', '2024-06-30 23:59:59.999999', '23:59:59.999', NULL), (3, 'c', NULL, '100:00:00.5', NULL)",
            dayRates, dayRateRows,
            "CREATE TABLE readings (read_at DATETIME(6) PRIMARY KEY, reading VARCHAR(10))",
            "INSERT INTO readings VALUES ('2024-03-01 10:00:00.123456', 'x'), ('2024-03-01 10:00:00.123457', 'y'),"
            " ('2024-03-01 10:00:01', 'z')",
            // The procedures the edit page of the moments table calls when it saves through them.
            "CREATE PROCEDURE up_moments_Get(IN p_id INT) SELECT * FROM moments WHERE moment_id = p_id",
            "CREATE PROCEDURE up_moments_Update(IN p_id INT, IN p_note VARCHAR(10), IN p_taken DATETIME(6),"
            " IN p_at_time TIME(3), IN p_day DATE) UPDATE moments SET note = p_note, taken = p_taken,"
            " at_time = p_at_time, day = p_day WHERE moment_id = p_id",
        };
    }
    return {};
}

// The date and time columns of the moments table.
QStringList momentColumns(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite: return {"note", "taken", "t_form", "zeros", "at_time", "day"};
    case FixtureDatabase::Postgres: return {"note", "taken", "zoned", "at_time", "day"};
    case FixtureDatabase::Mariadb: return {"note", "taken", "at_time", "day"};
    }
    return {};
}

// Its own type, so the suite keeps its own fixtures.
struct ExactDateSite : AspSitesFixture
{
};

} // namespace

class AspExactDates : public ExtractedFixtureTest<ExactDateSite>
{
protected:
    void make(ExactDateSite &site) override { makeAspSites(site, GetParam(), exactDateStatements(GetParam())); }

    // Opens the edit page for the query and posts its own form back with some values changed.
    static AspPageHost::Result postEdit(AspPageHost &host, const QString &page, const AspPageHost::Values &query,
                                        const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = runPage(host, page, query);
        return host.run(page, {}, fixtureWith(fixtureFormValues(shown.output), changes));
    }

    QStringList rawMoments() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("moments"), QStringLiteral("moment_id"),
                              momentColumns(GetParam()));
    }
    QStringList rawDayRates() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("day_rates"), QStringLiteral("rate_id, rate_day"),
                              {QStringLiteral("rate_day"), QStringLiteral("amount")});
    }
    QStringList rawReadings() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("readings"), QStringLiteral("read_at"),
                              {QStringLiteral("read_at"), QStringLiteral("reading")});
    }

    // The stored value of a moments column in row 1, as the database's client quotes it.
    QString storedMoment(const QString &column) const
    {
        return rawMoments().value(0).section(QLatin1Char('|'), int(momentColumns(GetParam()).indexOf(column)) + 1,
                                             int(momentColumns(GetParam()).indexOf(column)) + 1);
    }
};

// Saving a row unchanged leaves every date-time as the database stores it, byte for byte: the
// fractions of timestamps, zoned timestamps and times, on SQLite a date-time written with a "T"
// and one with ".000", on MariaDB a time beyond a day. The edit page posts the time of day with
// its fraction.
TEST_P(AspExactDates, SavingUnchangedKeepsEveryDateTimeByteForByte)
{
    const QString page = QStringLiteral("kv_moments_Edit.asp");
    const QStringList stored = rawMoments();
    const bool sqlite = GetParam() == FixtureDatabase::Sqlite;
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (int id = 1; id <= int(stored.size()); ++id) {
            SCOPED_TRACE(id);
            const AspPageHost::Result shown = runPage(host, page, {{"moment_id", QString::number(id)}});
            if (id == 1) {
                EXPECT_TRUE(shown.output.contains(sqlite ? QStringLiteral("name=\"takenTime\" value=\"03:04:05.678\"")
                                                         : QStringLiteral("name=\"takenTime\" value=\"03:04:05.678901\"")))
                    << shown.output.toStdString();
                EXPECT_TRUE(shown.output.contains(QStringLiteral("name=\"at_timeTime\" value=\"03:04:05.678\"")));
            }
            const AspPageHost::Result saved
                = host.run(page, {}, fixtureWith(fixtureFormValues(shown.output), {{"FormAction", "Update"}}));
            EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
            EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
            EXPECT_EQ(rawMoments(), stored);
        }
    }
}

// Editing one column writes that column alone; a typed time of day may carry a fraction of a
// second, which is stored with it.
TEST_P(AspExactDates, EditingOneColumnChangesOnlyIt)
{
    const QString page = QStringLiteral("kv_moments_Edit.asp");
    const QStringList stored = rawMoments();
    const QString storedTaken = storedMoment(QStringLiteral("taken"));
    const QString typedTaken = GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("'2024-01-02 04:05:06.125000'")
                                                                       : QStringLiteral("'2024-01-02 04:05:06.125'");
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result renamed = postEdit(host, page, {{"moment_id", "1"}}, {{"FormAction", "Update"}, {"note", "z"}});
        EXPECT_FALSE(renamed.output.contains(QStringLiteral("An error has been reported"))) << renamed.output.toStdString();
        QStringList expected = stored;
        expected[0].replace(QStringLiteral("1|'a'|"), QStringLiteral("1|'z'|"));
        EXPECT_EQ(rawMoments(), expected);

        const AspPageHost::Result retimed
            = postEdit(host, page, {{"moment_id", "1"}}, {{"FormAction", "Update"}, {"takenTime", "04:05:06.125"}});
        EXPECT_FALSE(retimed.output.contains(QStringLiteral("An error has been reported"))) << retimed.output.toStdString();
        expected[0].replace(storedTaken, typedTaken);
        EXPECT_EQ(rawMoments(), expected);

        executeOnFixture(*fixture, QStringLiteral("UPDATE %1moments SET note = 'a', taken = ") + storedTaken
                                    + QStringLiteral(" WHERE moment_id = 1"));
        ASSERT_EQ(rawMoments(), stored);
    }
}

// Every Edit and View link of the list of a table keyed by a number and a day, and of one keyed
// by a date-time with a fraction (rows a microsecond apart on the servers), opens its own row;
// the edit page saves a change to that row alone and deletes it.
TEST_P(AspExactDates, EveryListLinkOpensViewsUpdatesAndDeletesItsOwnRow)
{
    struct Table
    {
        const char *name;
        const char *valueColumn; // a column whose values tell the rows apart
        QStringList values;
        bool quoted; // whether the column is text
    };
    // Whether a raw row ends with the value (quoted by the client as the database has it).
    auto holds = [](const QString &row, const QString &value) {
        const QString last = row.section(QLatin1Char('|'), -1);
        return last == value || last == QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        if (method == QLatin1String("Stored Procedures"))
            continue; // the fixture has procedures for the moments table alone
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Table &table : {Table{"day_rates", "amount", {"10", "11", "20"}, false},
                                   Table{"readings", "reading", {"x", "y", "z"}, true}}) {
            const QString name = QString::fromUtf8(table.name);
            const QString column = QString::fromUtf8(table.valueColumn);
            SCOPED_TRACE(table.name);
            auto raw = [&] { return table.quoted ? rawReadings() : rawDayRates(); };
            const QStringList stored = raw();
            ASSERT_EQ(stored.size(), 3);
            const AspPageHost::Result list = runPage(host, QStringLiteral("kv_") + name + QStringLiteral("_List.asp"), {});
            const QString editPage = QStringLiteral("kv_") + name + QStringLiteral("_Edit.asp");
            const QString viewPage = QStringLiteral("kv_") + name + QStringLiteral("_View.asp");
            const QStringList edits = linksTo(list.output, editPage);
            const QStringList views = linksTo(list.output, viewPage);
            ASSERT_EQ(edits.size(), 3) << list.output.toStdString();
            ASSERT_EQ(views.size(), 3);
            QStringList opened;
            for (int i = 0; i < 3; ++i) {
                const AspPageHost::Values query = linkQuery(edits[i]);
                SCOPED_TRACE(edits[i].toStdString());
                EXPECT_EQ(linkQuery(views[i]), query);
                // The view shows the row of the link, and no other.
                const AspPageHost::Result view = runPage(host, viewPage, query);
                QStringList shown;
                for (const QString &value : table.values)
                    if (view.output.contains(QRegularExpression(QStringLiteral(">\\s*") + value + QStringLiteral("\\s*<"))))
                        shown << value;
                ASSERT_EQ(shown.size(), 1) << view.output.toStdString();
                const QString value = shown.first();
                opened << value;

                // The edit page opens the row to change it, and saves the change to that row alone.
                const AspPageHost::Result edit = runPage(host, editPage, query);
                EXPECT_TRUE(edit.output.contains(QStringLiteral("name=\"FormMode\" value=\"UPDATE\""))) << edit.output.toStdString();
                const AspPageHost::Result saved = host.run(
                    editPage, {}, fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Update"}, {column, value + "9"}}));
                EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
                QStringList expected = stored;
                for (QString &row : expected)
                    if (holds(row, value))
                        row.replace(row.lastIndexOf(value), value.size(), value + QStringLiteral("9"));
                EXPECT_EQ(raw(), expected);
                const QString literal = table.quoted ? QStringLiteral("'%1'") : QStringLiteral("%1");
                executeOnFixture(*fixture, QStringLiteral("UPDATE %1") + name + QStringLiteral(" SET ") + column + QStringLiteral(" = ")
                                            + literal.arg(value) + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ")
                                            + literal.arg(value + QStringLiteral("9")));
                ASSERT_EQ(raw(), stored);

                // Deleting from the edit page removes that row alone; it then goes back as it was.
                const AspPageHost::Result deleted
                    = host.run(editPage, {}, fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Delete"}}));
                EXPECT_FALSE(deleted.output.contains(QStringLiteral("An error has been reported"))) << deleted.output.toStdString();
                QStringList remaining = stored;
                remaining.removeIf([&](const QString &row) { return holds(row, value); });
                EXPECT_EQ(raw(), remaining);
                const QString cells = *std::find_if(stored.begin(), stored.end(),
                                                        [&](const QString &row) { return holds(row, value); });
                executeOnFixture(*fixture, table.quoted ? QStringLiteral("INSERT INTO %1readings (read_at, reading) VALUES (%2, %3)")
                                                               .arg(fixture->owner, cells.section(QLatin1Char('|'), 1, 1), cells.section(QLatin1Char('|'), 2, 2))
                                                         : QStringLiteral("INSERT INTO %1day_rates (rate_id, rate_day, amount) VALUES (%2, %3, %4)")
                                                               .arg(fixture->owner, cells.section(QLatin1Char('|'), 0, 0),
                                                                    cells.section(QLatin1Char('|'), 2, 2), value));
                ASSERT_EQ(raw(), stored);
            }
            std::sort(opened.begin(), opened.end());
            EXPECT_EQ(opened, table.values);
        }
    }
}

// A new row of a table keyed by a number and a day is added through the edit page; adding it
// again fails with the database's own message (not a message about a closed record set), and a
// new date-time key may carry a fraction of a second.
TEST_P(AspExactDates, AddingRowsKeyedByDatesShowsTheDatabasesOwnMessage)
{
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        if (method == QLatin1String("Stored Procedures"))
            continue;
        AspPageHost host(fixture->siteFolders.value(method));
        const QString page = QStringLiteral("kv_day_rates_Edit.asp");
        const AspPageHost::Values row = {{"FormAction", "Update"}, {"rate_id", "3"}, {"rate_dayDay", "29"},
                                         {"rate_dayMonth", "2"}, {"rate_dayYear", "2024"}, {"amount", "30"}};
        const AspPageHost::Result added = postEdit(host, page, {}, row);
        EXPECT_FALSE(added.output.contains(QStringLiteral("An error has been reported"))) << added.output.toStdString();
        EXPECT_EQ(rawDayRates().value(3).section(QLatin1Char('|'), 2).remove(QLatin1Char('\'')),
                  QStringLiteral("2024-02-29|30"));
        const AspPageHost::Result again = postEdit(host, page, {}, row);
        EXPECT_TRUE(again.output.contains(QStringLiteral("An error has been reported"))) << again.output.toStdString();
        EXPECT_FALSE(again.output.contains(QStringLiteral("3704")) || again.output.contains(QStringLiteral("closed")))
            << again.output.toStdString();
        EXPECT_EQ(rawDayRates().size(), 4);
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1day_rates WHERE rate_id = 3"));

        const AspPageHost::Result reading = postEdit(host, QStringLiteral("kv_readings_Edit.asp"), {},
                                                     {{"FormAction", "Update"}, {"read_atDay", "1"}, {"read_atMonth", "3"},
                                                      {"read_atYear", "2024"}, {"read_atTime", "10:00:02.125"},
                                                      {"reading", "w"}});
        EXPECT_FALSE(reading.output.contains(QStringLiteral("An error has been reported"))) << reading.output.toStdString();
        EXPECT_EQ(rawReadings().value(3).section(QLatin1Char('|'), 1),
                  GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("'2024-03-01 10:00:02.125000'|'w'")
                                                         : QStringLiteral("'2024-03-01 10:00:02.125'|'w'"));
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1readings WHERE reading = 'w'"));
    }
}

// SQLite: two rows hold one moment in two text forms ("T" or a space, seven digits of a second or
// three, two or three, midnight or the day alone), the table's key; and one moment is kept as Unix
// seconds, a Julian day, with a "Z", with a blank after it and as Unix seconds with a fraction.
// Every View and Edit link of the list opens its own row; the edit page changes that row alone and
// deletes it, its twins left byte for byte, with every data access method.
TEST_P(AspExactDates, ADateStoredInTwoFormsChangesTheRowOfTheLink)
{
    if (GetParam() != FixtureDatabase::Sqlite)
        GTEST_SKIP() << "only SQLite keeps a date in more than one form";
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        {
            const QString name = QStringLiteral("twins");
            auto raw = [&] {
                return rawFixtureRows(GetParam(), *fixture, name, QStringLiteral("reading"),
                                      {QStringLiteral("read_at"), QStringLiteral("reading")});
            };
            const QStringList stored = raw();
            const QStringList readings = {"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4", "c1", "d1", "e1", "f1", "g1"};
            ASSERT_EQ(stored.size(), readings.size());
            const QString editPage = QStringLiteral("kv_") + name + QStringLiteral("_Edit.asp");
            const QString viewPage = QStringLiteral("kv_") + name + QStringLiteral("_View.asp");
            // The list shows ten rows a page: the links of both pages.
            QStringList edits, views;
            for (const AspPageHost::Values &move :
                 {AspPageHost::Values{}, AspPageHost::Values{{"list_PagingMove", "    >   "}, {"ListAbsolutePage", "1"}}}) {
                const QString list = runPage(host, QStringLiteral("kv_") + name + QStringLiteral("_List.asp"), move).output;
                edits << linksTo(list, editPage);
                views << linksTo(list, viewPage);
            }
            ASSERT_EQ(edits.size(), readings.size());
            ASSERT_EQ(views.size(), readings.size());
            QStringList opened;
            for (const QString &link : edits) {
                SCOPED_TRACE(link.toStdString());
                const AspPageHost::Result edit = runPage(host, editPage, linkQuery(link));
                EXPECT_TRUE(edit.output.contains(QStringLiteral("name=\"FormMode\" value=\"UPDATE\""))) << edit.output.toStdString();
                QString reading;
                for (const auto &[field, value] : fixtureFormValues(edit.output))
                    if (field == QLatin1String("reading"))
                        reading = value;
                ASSERT_FALSE(reading.isEmpty()) << edit.output.toStdString();
                opened << reading;
                // The View link of the row shows that row too.
                const AspPageHost::Result view = runPage(host, viewPage, linkQuery(views[edits.indexOf(link)]));
                EXPECT_TRUE(view.output.contains(QRegularExpression(QStringLiteral(">\\s*") + reading + QStringLiteral("\\s*<"))))
                    << view.output.toStdString();
                const qsizetype at = std::find_if(stored.begin(), stored.end(),
                                                  [&](const QString &row) { return row.startsWith(reading + QLatin1Char('|')); })
                                     - stored.begin();
                ASSERT_LT(at, stored.size());
                const QString storedAt = stored[at].section(QLatin1Char('|'), 1, 1);

                const AspPageHost::Result saved = host.run(
                    editPage, {}, fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Update"}, {"reading", reading + "9"}}));
                EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
                QStringList expected = stored;
                expected[at] = reading + QStringLiteral("9|") + storedAt + QStringLiteral("|'") + reading + QStringLiteral("9'");
                expected.sort();
                EXPECT_EQ(raw(), expected);
                executeOnFixture(*fixture, QStringLiteral("UPDATE %1") + name + QStringLiteral(" SET reading = '") + reading
                                            + QStringLiteral("' WHERE reading = '") + reading + QStringLiteral("9'"));
                ASSERT_EQ(raw(), stored);

                const AspPageHost::Result deleted
                    = host.run(editPage, {}, fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Delete"}}));
                EXPECT_FALSE(deleted.output.contains(QStringLiteral("An error has been reported"))) << deleted.output.toStdString();
                QStringList remaining = stored;
                remaining.removeAt(at);
                EXPECT_EQ(raw(), remaining);
                executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1") + name + QStringLiteral(" WHERE reading = '") + reading
                                            + QStringLiteral("'"));
                executeOnFixture(*fixture, QStringLiteral("INSERT INTO %1") + name + QStringLiteral(" VALUES (") + storedAt + QStringLiteral(", '")
                                            + reading + QStringLiteral("')"));
                ASSERT_EQ(raw(), stored);
            }
            opened.sort();
            EXPECT_EQ(opened, readings);
        }
    }
}

// A record the edit page cannot find (no record has the key of the link, or it was deleted after
// the page was shown) is reported in words and the page shows no form; posting the page anyway,
// to update or to delete, says nothing was saved and writes nothing: an update never adds a
// record in place of the one it cannot find. A new record without its required date key is
// refused. The View page of a key no record has says so too.
TEST_P(AspExactDates, ARecordThatCannotBeFoundIsReportedAndNothingIsAdded)
{
    const QString missing = QStringLiteral("This record cannot be found");
    const QString nothingSaved = QStringLiteral("Nothing has been saved.");
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        if (method == QLatin1String("Stored Procedures")) {
            // The fixture's procedures serve the moments table: an update of a key no row has.
            const QStringList stored = rawMoments();
            const AspPageHost::Result none = runPage(host, QStringLiteral("kv_moments_Edit.asp"), {{"moment_id", "99"}});
            EXPECT_TRUE(none.output.contains(missing)) << none.output.toStdString();
            const AspPageHost::Result posted = runPage(host, QStringLiteral("kv_moments_Edit.asp"), {},
                                                       fixtureWith(fixtureFormValues(none.output),
                                                                   {{"FormAction", "Update"}, {"note", "z"}}));
            EXPECT_TRUE(posted.output.contains(nothingSaved)) << posted.output.toStdString();
            EXPECT_EQ(rawMoments(), stored);
            continue;
        }
        const QString editPage = QStringLiteral("kv_readings_Edit.asp");
        const QStringList stored = rawReadings();
        ASSERT_EQ(stored.size(), 3);

        // A key no record has: the page says so, in update mode, with no fields and no Update button.
        const AspPageHost::Result none = runPage(host, editPage, {{"read_at", "2024-03-09 10:00:00"}});
        EXPECT_TRUE(none.output.contains(missing)) << none.output.toStdString();
        EXPECT_TRUE(none.output.contains(QStringLiteral("name=\"FormMode\" value=\"UPDATE\""))) << none.output.toStdString();
        EXPECT_FALSE(none.output.contains(QStringLiteral("value=\"Update\""))) << none.output.toStdString();
        EXPECT_FALSE(none.output.contains(QStringLiteral("name=\"reading\""))) << none.output.toStdString();
        const AspPageHost::Result view = runPage(host, QStringLiteral("kv_readings_View.asp"), {{"read_at", "2024-03-09 10:00:00"}});
        EXPECT_TRUE(view.output.contains(missing)) << view.output.toStdString();
        // Posted as shown, or with a reading added, to update or to delete: nothing is written.
        const auto postingWritesNothing = [&](const QString &form, const QStringList &rows) {
            for (const char *action : {"Update", "Delete"}) {
                SCOPED_TRACE(action);
                const AspPageHost::Result posted =
                    runPage(host, editPage, {}, fixtureWith(fixtureFormValues(form), {{"FormAction", action}, {"reading", "CHANGED"}}));
                EXPECT_TRUE(posted.output.contains(nothingSaved)) << posted.output.toStdString();
                EXPECT_EQ(rawReadings(), rows);
            }
        };
        postingWritesNothing(none.output, stored);

        // A record deleted after its page was shown: the page's update and delete find nothing.
        const QStringList edits = linksTo(runPage(host, QStringLiteral("kv_readings_List.asp")).output, editPage);
        ASSERT_EQ(edits.size(), 3);
        const AspPageHost::Result edit = runPage(host, editPage, linkQuery(edits[0]));
        QString reading;
        for (const auto &[field, value] : fixtureFormValues(edit.output))
            if (field == QLatin1String("reading"))
                reading = value;
        const qsizetype at = std::find_if(stored.begin(), stored.end(),
                                          [&](const QString &row) { return row.endsWith(QLatin1Char('\'') + reading + QLatin1Char('\'')); })
                             - stored.begin();
        ASSERT_LT(at, stored.size()) << reading.toStdString();
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1readings WHERE reading = '") + reading + QLatin1Char('\''));
        QStringList remaining = stored;
        remaining.removeAt(at);
        postingWritesNothing(edit.output, remaining);
        executeOnFixture(*fixture, QStringLiteral("INSERT INTO %1readings (read_at, reading) VALUES (%2, %3)")
                                        .arg(fixture->owner, stored[at].section(QLatin1Char('|'), 1, 1), stored[at].section(QLatin1Char('|'), 2, 2)));
        ASSERT_EQ(rawReadings(), stored);

        // A new record without its date key is refused; nothing is added.
        const AspPageHost::Result added
            = host.run(editPage, {}, fixtureWith(fixtureFormValues(runPage(host, editPage).output), {{"FormAction", "Update"}, {"reading", "w"}}));
        EXPECT_TRUE(added.output.contains(QStringLiteral("This field is required"))) << added.output.toStdString();
        EXPECT_EQ(rawReadings(), stored);
    }
}

// A day, month or year is taken as plain digits alone: a number form the page's number check
// refuses ("1e1", "&H7E8", " 1.0") is refused as no date, and nothing is written.
TEST_P(AspExactDates, DatePartsTakePlainDigitsOnly)
{
    const QString page = QStringLiteral("kv_moments_Edit.asp");
    const QStringList stored = rawMoments();
    struct Case
    {
        const char *part, *typed;
    };
    const Case cases[] = {{"takenDay", "1e1"}, {"takenYear", "&H7E8"}, {"takenMonth", "1.0"}, {"takenDay", "+9"},
                          {"takenYear", "2,024"}};
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            const AspPageHost::Result posted = postEdit(host, page, {{"moment_id", "1"}},
                                                        {{"FormAction", "Update"}, {c.part, c.typed}});
            EXPECT_TRUE(posted.output.contains(QStringLiteral("This field must be a date"))) << posted.output.toStdString();
            EXPECT_EQ(rawMoments(), stored);
        }
        // The same parts in plain digits are a date, and saved.
        const AspPageHost::Result saved = postEdit(host, page, {{"moment_id", "1"}},
                                                   {{"FormAction", "Update"}, {"takenDay", "10"}, {"takenYear", "2024"}});
        EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
        EXPECT_TRUE(storedMoment(QStringLiteral("taken")).startsWith(QStringLiteral("'2024-01-10 ")))
            << storedMoment(QStringLiteral("taken")).toStdString();
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1moments SET taken = ") + stored[0].section(QLatin1Char('|'), 2, 2)
                                    + QStringLiteral(" WHERE moment_id = 1"));
        ASSERT_EQ(rawMoments(), stored);
    }
}

// SQLite: a date picked without a time of day for a date-time column that held none is written
// in one form, midnight as a date-time, by every data access method.
TEST_P(AspExactDates, APickedDayIsWrittenInOneFormByEveryMethod)
{
    if (GetParam() != FixtureDatabase::Sqlite)
        GTEST_SKIP() << "the servers keep a date-time in one form";
    const QString page = QStringLiteral("kv_moments_Edit.asp");
    const QStringList stored = rawMoments();
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result saved
            = postEdit(host, page, {{"moment_id", "2"}},
                       {{"FormAction", "Update"}, {"t_formDay", "31"}, {"t_formMonth", "12"}, {"t_formYear", "2023"}});
        EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
        QStringList expected = stored;
        expected[1].replace(QStringLiteral("'b'|'2024-06-30 23:59:59.999'|NULL|"),
                            QStringLiteral("'b'|'2024-06-30 23:59:59.999'|'2023-12-31 00:00:00'|"));
        EXPECT_EQ(rawMoments(), expected);
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1moments SET t_form = NULL WHERE moment_id = 2"));
        ASSERT_EQ(rawMoments(), stored);
    }
}

// MariaDB's TIME is a duration: the list and View pages show every value as the database's client
// writes it, hours, minutes and seconds alike under a day and beyond one (never as a clock time
// "3:04:05 AM" nor on the zero day).
TEST_P(AspExactDates, ADurationIsShownAlikeWhateverItsLength)
{
    if (GetParam() != FixtureDatabase::Mariadb)
        GTEST_SKIP() << "MariaDB's TIME is a duration";
    const QStringList written = rawOdbcRows(fixture->connectionString,
                                            QStringLiteral("SELECT moment_id, CAST(at_time AS CHAR) FROM moments ORDER BY moment_id"));
    ASSERT_EQ(written, QStringList({"1|03:04:05.678", "2|23:59:59.999", "3|100:00:00.500"}));
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result list = runPage(host, QStringLiteral("kv_moments_List.asp"));
        for (const QString &row : written) {
            const QString duration = row.section(QLatin1Char('|'), 1);
            SCOPED_TRACE(duration.toStdString());
            EXPECT_TRUE(list.output.contains(QStringLiteral("<td valign=\"top\">") + duration + QStringLiteral("</td>")))
                << list.output.toStdString();
            const AspPageHost::Result view
                = runPage(host, QStringLiteral("kv_moments_View.asp"), {{"moment_id", row.section(QLatin1Char('|'), 0, 0)}});
            EXPECT_TRUE(view.output.contains(QRegularExpression(QStringLiteral(">\\s*") + QRegularExpression::escape(duration)
                                                                + QStringLiteral("\\s*<"))))
                << view.output.toStdString();
        }
        EXPECT_FALSE(list.output.contains(QStringLiteral("1899"))) << list.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspExactDates,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
