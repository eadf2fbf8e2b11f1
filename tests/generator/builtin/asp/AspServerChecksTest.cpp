// The generated ASP edit page checks on the server what is posted to it, whatever sent it: on
// SQLite, PostgreSQL and MariaDB a fixture holds events (a whole number, a decimal, a date-time
// and a day), stamps and marks keyed by a date-time with fractions of a second, and bookings
// (a required day and a double); on PostgreSQL the database reads texts with
// standard_conforming_strings off. The pages run in the test page host for RecordSets and
// Direct SQL; what the database then holds is read through its own client.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The statements that make the fixture; "%1" stands for the owner prefix.
QStringList serverCheckStatements(FixtureDatabase database)
{
    const QString rows = QStringLiteral(
        "INSERT INTO %1events VALUES (1, 'Opening', 100, 12.50, '2024-03-01 19:30:00', '2024-03-01'),"
        " (2, 'Close \\ ''down''', NULL, NULL, NULL, NULL)");
    const QString marks = QStringLiteral(
        "INSERT INTO %1marks VALUES ('2024-03-01 10:00:00.250', 'quarter'), ('2024-03-01 10:00:00', 'whole')");
    const QString bookings = QStringLiteral("INSERT INTO %1bookings VALUES (1, '2024-03-01', 1e-08, 'Ann')");
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE events (event_id INTEGER PRIMARY KEY, title VARCHAR(40) NOT NULL, seats INTEGER,"
            " price DECIMAL(10,2), starts DATETIME, held_on DATE)",
            rows,
            "CREATE TABLE stamps (at DATETIME PRIMARY KEY, note VARCHAR(50))",
            "INSERT INTO stamps VALUES ('2024-03-01 00:00:00', 'midnight')",
            "CREATE TABLE marks (at DATETIME PRIMARY KEY, note VARCHAR(50))",
            marks,
            "CREATE TABLE bookings (booking_id INTEGER PRIMARY KEY, arrives DATE NOT NULL, rate DOUBLE PRECISION,"
            " guest VARCHAR(20))",
            bookings,
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            // The pages' sessions read a backslash inside quotes as an escape character.
            "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET standard_conforming_strings = off',"
            " current_database()); END $$",
            "CREATE TABLE shop.events (event_id INTEGER PRIMARY KEY, title VARCHAR(40) NOT NULL, seats INTEGER,"
            " price NUMERIC(10,2), starts TIMESTAMP, held_on DATE)",
            "SET standard_conforming_strings = on",
            rows,
            "CREATE TABLE shop.stamps (at TIMESTAMP(6) PRIMARY KEY, note VARCHAR(50))",
            "INSERT INTO shop.stamps VALUES ('2024-03-01 00:00:00', 'midnight')",
            "CREATE TABLE shop.marks (at TIMESTAMP(6) PRIMARY KEY, note VARCHAR(50))",
            marks,
            "CREATE TABLE shop.bookings (booking_id INTEGER PRIMARY KEY, arrives DATE NOT NULL,"
            " rate DOUBLE PRECISION, guest VARCHAR(20))",
            bookings,
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE events (event_id INT PRIMARY KEY, title VARCHAR(40) NOT NULL, seats INT,"
            " price DECIMAL(10,2), starts DATETIME, held_on DATE)",
            QString(rows).replace(QLatin1String("\\"), QLatin1String("\\\\")),
            "CREATE TABLE stamps (at DATETIME(6) PRIMARY KEY, note VARCHAR(50))",
            "INSERT INTO stamps VALUES ('2024-03-01 00:00:00', 'midnight')",
            "CREATE TABLE marks (at DATETIME(6) PRIMARY KEY, note VARCHAR(50))",
            marks,
            "CREATE TABLE bookings (booking_id INT PRIMARY KEY, arrives DATE NOT NULL, rate DOUBLE, guest VARCHAR(20))",
            bookings,
        };
    }
    return {};
}

// Its own type, so the suite keeps its own fixtures.
struct ServerCheckSite : AspSitesFixture
{
};

const QStringList checkedMethods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};

} // namespace

class AspServerChecks : public ExtractedFixtureTest<ServerCheckSite>
{
protected:
    void make(ServerCheckSite &site) override
    {
        extractFixture(site, GetParam(), serverCheckStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, checkedMethods);
    }

    QStringList rawEvents() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("events"), QStringLiteral("event_id"),
                              {"title", "seats", "price", "starts", "held_on"});
    }
    QStringList rawStamps() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("stamps"), QStringLiteral("note"), {"at"});
    }
    QStringList rawMarks() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("marks"), QStringLiteral("note"), {"at"});
    }
    QStringList rawBookings() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("bookings"), QStringLiteral("booking_id"),
                              {"arrives", "rate", "guest"});
    }

    // Opens the edit page (a new record without a query) and posts its own form back with
    // some values changed.
    static AspPageHost::Result postEdit(AspPageHost &host, const QString &page, const AspPageHost::Values &query,
                                        const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = host.run(page, query);
        EXPECT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
        return host.run(page, {}, fixtureWith(fixtureFormValues(shown.output), changes));
    }

    // Whether the post was saved: no script error and no error message.
    static bool saved(const AspPageHost::Result &result)
    {
        return result.error.isEmpty() && !result.output.contains(QStringLiteral("An error has been reported"))
               && !result.output.contains(QStringLiteral("This field must"));
    }
};

// A value its column cannot hold is refused with a message naming the field, on a new record and
// on a stored one, and the database holds what it held: text or a fraction for a whole number,
// text for a decimal, a time of day that is none.
TEST_P(AspServerChecks, RefusesWhatAColumnCannotHoldAndWritesNothing)
{
    struct Case
    {
        const char *key; // empty: a new record
        AspPageHost::Values changes;
        const char *message;
    };
    const Case cases[] = {
        {"", {{"event_id", "3"}, {"seats", "abc"}}, "seats: This field must be an integer"},
        {"", {{"event_id", "3"}, {"seats", "1.5"}}, "seats: This field must be an integer"},
        {"", {{"event_id", "3"}, {"price", "12x"}}, "price: This field must be numeric"},
        {"", {{"event_id", "3"}, {"startsDay", "2"}, {"startsMonth", "3"}, {"startsYear", "2024"}, {"startsTime", "25:00"}},
         "starts: This field must be a time of day (hh:mm:ss)"},
        {"1", {{"seats", "ten"}}, "seats: This field must be an integer"},
        {"1", {{"price", "1,5"}, {"title", "Changed"}}, "price: This field must be numeric"},
        {"1", {{"seats", "0x10"}, {"price", "abc"}}, "seats: This field must be an integer"},
    };
    const QStringList before = rawEvents();
    ASSERT_EQ(before.size(), 2);
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.message);
            const QString key = QString::fromUtf8(c.key);
            AspPageHost::Values changes = c.changes;
            changes.append(qMakePair(QStringLiteral("FormAction"), QStringLiteral("Update")));
            if (key.isEmpty())
                changes.append(qMakePair(QStringLiteral("title"), QStringLiteral("New")));
            const AspPageHost::Result posted = postEdit(host, QStringLiteral("kv_events_Edit.asp"),
                                                        key.isEmpty() ? AspPageHost::Values{} : AspPageHost::Values{{"event_id", key}},
                                                        changes);
            EXPECT_TRUE(posted.error.isEmpty()) << posted.error.toStdString();
            EXPECT_TRUE(posted.output.contains(QString::fromUtf8(c.message))) << posted.output.right(3000).toStdString();
            EXPECT_EQ(rawEvents(), before);
        }
        // Both fields of the last case are named.
        const AspPageHost::Result two = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}},
                                                 {{"FormAction", "Update"}, {"seats", "x"}, {"price", "y"}});
        EXPECT_TRUE(two.output.contains(QStringLiteral("price: This field must be numeric")));
        // Numbers as the page shows them are saved.
        const AspPageHost::Result good = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}},
                                                  {{"FormAction", "Update"}, {"seats", " -7 "}, {"price", "+.5"}});
        EXPECT_TRUE(saved(good)) << good.output.right(3000).toStdString();
        EXPECT_EQ(rawEvents().value(0).section(QLatin1Char('|'), 2, 3).remove(QLatin1Char('\'')),
                  GetParam() == FixtureDatabase::Sqlite ? QStringLiteral("-7|0.5") : QStringLiteral("-7|0.50"));
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1events SET seats = 100, price = 12.50 WHERE event_id = 1"));
        ASSERT_EQ(rawEvents(), before);
    }
}

// A date posted for a new record is the one its lists give: a forged field of the value "as it
// was shown" is never used (it would be stored as text, or break the statement), so a record
// added without a date has none, and nothing else changes.
TEST_P(AspServerChecks, AForgedShownDateIsNeverUsedOnANewRecord)
{
    const QStringList before = rawEvents();
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result added = postEdit(
            host, QStringLiteral("kv_events_Edit.asp"), {},
            {{"FormAction", "Update"}, {"event_id", "5"}, {"title", "Forged"},
             {"startsWas", "not a date'); DELETE FROM events; --"}, {"held_onWas", "2024-13-45"}});
        EXPECT_TRUE(saved(added)) << added.error.toStdString() << added.output.right(3000).toStdString();
        // (SQLite numbers the key of its own.)
        QStringList expected = before;
        expected << QStringLiteral("'Forged'|NULL|NULL|NULL|NULL");
        QStringList events = rawEvents();
        if (events.size() == 3)
            events[2] = events[2].section(QLatin1Char('|'), 1);
        EXPECT_EQ(events, expected);
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1events WHERE title = 'Forged'"));
        ASSERT_EQ(rawEvents(), before);
    }
}

// A new record keyed by a date-time is given a time of day: its form has a time box (a day
// column's has none), which starts at the time of the visit as "hh:mm:ss" and takes what is
// typed, so two records on one day are two rows. A typed fraction of a second is written in one
// form by both data access methods (on SQLite, where the key is the text, three digits).
TEST_P(AspServerChecks, ANewRecordKeyedByADateTimeGetsATimeOfDay)
{
    const QStringList before = rawStamps();
    ASSERT_EQ(before.size(), 1);
    const bool sqlite = GetParam() == FixtureDatabase::Sqlite;
    const bool mariadb = GetParam() == FixtureDatabase::Mariadb;
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result form = host.run(QStringLiteral("kv_stamps_Edit.asp"));
        const QRegularExpression timeBox(QStringLiteral("<input type=\"text\"[^>]*name=\"atTime\" value=\"(\\d\\d:\\d\\d:\\d\\d)\">"));
        const QRegularExpressionMatch box = timeBox.match(form.output);
        ASSERT_TRUE(box.hasMatch()) << form.output.toStdString();
        // The day column of the events has no time box; their date-time has one.
        const AspPageHost::Result events = host.run(QStringLiteral("kv_events_Edit.asp"));
        EXPECT_FALSE(events.output.contains(QStringLiteral("name=\"held_onTime\""))) << events.output.toStdString();
        EXPECT_TRUE(events.output.contains(QStringLiteral("name=\"startsTime\"")));
        // An existing record keeps its stored time of day out of sight, as before.
        const AspPageHost::Result stored = host.run(QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}});
        EXPECT_TRUE(stored.output.contains(QStringLiteral("<INPUT type=\"hidden\" name=\"startsTime\" value=\"19:30:00\">")))
            << stored.output.toStdString();

        const AspPageHost::Values day = {{"FormAction", "Update"}, {"atDay", "2"}, {"atMonth", "3"}, {"atYear", "2024"}};
        const AspPageHost::Result first = host.run(QStringLiteral("kv_stamps_Edit.asp"), {},
                                                   fixtureWith(fixtureFormValues(form.output), day + AspPageHost::Values{{"note", "as shown"}}));
        EXPECT_TRUE(saved(first)) << first.output.right(3000).toStdString();
        const AspPageHost::Result second = postEdit(host, QStringLiteral("kv_stamps_Edit.asp"), {},
                                                    day + AspPageHost::Values{{"note", "typed"}, {"atTime", "23:59:59.5"}});
        EXPECT_TRUE(saved(second)) << second.output.right(3000).toStdString();
        const AspPageHost::Result third = postEdit(host, QStringLiteral("kv_stamps_Edit.asp"), {},
                                                   day + AspPageHost::Values{{"note", "short"}, {"atTime", "7:08"}});
        EXPECT_TRUE(saved(third)) << third.output.right(3000).toStdString();

        const QString micro = mariadb ? QStringLiteral(".000000") : QString();
        const QStringList expected = {
            QStringLiteral("as shown|'2024-03-02 ") + box.captured(1) + micro + QLatin1Char('\''),
            QStringLiteral("midnight|'2024-03-01 00:00:00") + micro + QLatin1Char('\''),
            QStringLiteral("short|'2024-03-02 07:08:00") + micro + QLatin1Char('\''),
            QStringLiteral("typed|'2024-03-02 23:59:59.5") + (sqlite ? "00" : mariadb ? "00000" : "") + QLatin1Char('\''),
        };
        EXPECT_EQ(rawStamps(), expected);
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1stamps WHERE note <> 'midnight'"));
        ASSERT_EQ(rawStamps(), before);
    }
}

// A key or a value holding a backslash and a quote is written as a text of that very value,
// also where the database reads a backslash inside quotes as an escape character (MariaDB, and
// PostgreSQL here, whose sessions have standard_conforming_strings off): deleting by a forged key
// deletes nothing, and a saved title is stored as typed.
TEST_P(AspServerChecks, BackslashesAndQuotesStayTextWhateverTheSessionReads)
{
    const QStringList before = rawEvents();
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result deleted = host.run(
            QStringLiteral("kv_stamps_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keyat", "\\' OR 1=1 --"}});
        EXPECT_TRUE(deleted.error.isEmpty()) << deleted.error.toStdString();
        EXPECT_EQ(rawStamps().size(), 1);

        const QString title = QStringLiteral("C:\\dir\\ 'x' \\' OR 1=1 --");
        const AspPageHost::Result renamed
            = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "2"}}, {{"FormAction", "Update"}, {"title", title}});
        EXPECT_TRUE(saved(renamed)) << renamed.output.right(3000).toStdString();
        QStringList expected = before;
        // As each client quotes it.
        const QString quoted = GetParam() == FixtureDatabase::Mariadb    ? QStringLiteral("'C:\\\\dir\\\\ \\'x\\' \\\\\\' OR 1=1 --'")
                               : GetParam() == FixtureDatabase::Postgres ? QStringLiteral("E'C:\\\\dir\\\\ ''x'' \\\\'' OR 1=1 --'")
                                                                         : QStringLiteral("'C:\\dir\\ ''x'' \\'' OR 1=1 --'");
        expected[1] = QStringLiteral("2|") + quoted + QStringLiteral("|NULL|NULL|NULL|NULL");
        EXPECT_EQ(rawEvents(), expected);
        // Unchanged, the title is saved as it is.
        const AspPageHost::Result again = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "2"}}, {{"FormAction", "Update"}});
        EXPECT_TRUE(saved(again)) << again.output.right(3000).toStdString();
        EXPECT_EQ(rawEvents(), expected);
        const AspPageHost::Result back = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "2"}},
                                                  {{"FormAction", "Update"}, {"title", "Close \\ 'down'"}});
        EXPECT_TRUE(saved(back)) << back.output.right(3000).toStdString();
        ASSERT_EQ(rawEvents(), before);
    }
}

// A day, month and year that make no date are refused with a message naming the field, on a
// date-time and on a day column, on a stored record (with a date or without) and on a new one,
// also where the column requires a date: 31 February, 30 February, 29 February of a common
// year, 31 April, a forged month 13, a part left blank or not a number. Nothing is written. A
// date left wholly blank on a column that allows none is still saved as no date, and 29
// February of a leap year as that day.
TEST_P(AspServerChecks, ImpossibleAndMalformedDatesAreRefusedAndWriteNothing)
{
    struct Case
    {
        const char *page;
        const char *key; // the key's query field and value; empty: a new record
        const char *column;
        const char *year, *month, *day;
        const char *message;
    };
    const Case cases[] = {
        {"kv_events_Edit.asp", "event_id=1", "starts", "2024", "2", "31", "starts: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=1", "held_on", "2024", "2", "30", "held_on: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=1", "held_on", "2023", "2", "29", "held_on: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=1", "starts", "2024", "4", "31", "starts: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=1", "held_on", "2024", "13", "1", "held_on: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=1", "held_on", "2024", "3", "", "held_on: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=1", "starts", "20x4", "3", "1", "starts: This field must be a date"},
        {"kv_events_Edit.asp", "event_id=2", "starts", "2024", "2", "31", "starts: This field must be a date"},
        {"kv_events_Edit.asp", "", "held_on", "2024", "4", "31", "held_on: This field must be a date"},
        {"kv_bookings_Edit.asp", "booking_id=1", "arrives", "2024", "2", "31", "arrives: This field must be a date"},
        {"kv_bookings_Edit.asp", "", "arrives", "2023", "2", "29", "arrives: This field must be a date"},
    };
    const QStringList events = rawEvents();
    const QStringList bookings = rawBookings();
    ASSERT_EQ(bookings.size(), 1);
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Case &c : cases) {
            const QString column = QString::fromUtf8(c.column);
            SCOPED_TRACE(std::string(c.page) + " " + c.key + " " + c.column + " " + c.year + "-" + c.month + "-" + c.day);
            const QString key = QString::fromUtf8(c.key);
            AspPageHost::Values changes = {{"FormAction", "Update"}, {column + "Year", c.year}, {column + "Month", c.month},
                                           {column + "Day", c.day}};
            if (key.isEmpty())
                changes << AspPageHost::Values{{"event_id", "7"}, {"title", "New"}, {"booking_id", "7"}, {"guest", "Bo"}};
            const AspPageHost::Result posted
                = postEdit(host, QString::fromUtf8(c.page),
                           key.isEmpty() ? AspPageHost::Values{} : AspPageHost::Values{{key.section('=', 0, 0), key.section('=', 1)}},
                           changes);
            EXPECT_TRUE(posted.error.isEmpty()) << posted.error.toStdString();
            EXPECT_TRUE(posted.output.contains(QString::fromUtf8(c.message))) << posted.output.right(3000).toStdString();
            EXPECT_FALSE(posted.output.contains(QStringLiteral("An error has been reported")));
            EXPECT_EQ(rawEvents(), events);
            EXPECT_EQ(rawBookings(), bookings);
        }

        // A real 29 February is saved as that day; a date left wholly blank is saved as none.
        const AspPageHost::Result leap = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}},
                                                  {{"FormAction", "Update"}, {"held_onYear", "2024"}, {"held_onMonth", "2"},
                                                   {"held_onDay", "29"}});
        EXPECT_TRUE(saved(leap)) << leap.output.right(3000).toStdString();
        EXPECT_TRUE(rawEvents().value(0).section(QLatin1Char('|'), 5).startsWith(QStringLiteral("'2024-02-29")))
            << rawEvents().value(0).toStdString();
        const AspPageHost::Result blank = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}},
                                                   {{"FormAction", "Update"}, {"startsYear", ""}, {"startsMonth", ""},
                                                    {"startsDay", ""}, {"startsTime", ""}});
        EXPECT_TRUE(saved(blank)) << blank.output.right(3000).toStdString();
        EXPECT_EQ(rawEvents().value(0).section(QLatin1Char('|'), 4, 4), QStringLiteral("NULL"));
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1events SET starts = '2024-03-01 19:30:00', held_on = '2024-03-01' WHERE event_id = 1"));
        ASSERT_EQ(rawEvents(), events);
    }
}

// Both data access methods read a number the same way: a plain decimal number, with an
// exponent too, is written as that number; a script form (&H10), a number too large for a
// double, a currency sign, grouped digits or words are refused naming the field, and nothing is
// written. A double stored in exponent form survives an unchanged save.
TEST_P(AspServerChecks, NumberFormsAreReadAlikeByBothDataAccessMethods)
{
    struct Refused
    {
        const char *column, *value;
    };
    const Refused refused[] = {
        {"price", "&H10"}, {"price", "1e400"}, {"price", "-1E+400"}, {"price", "1d2"}, {"price", "$5"},
        {"price", "Inf"},  {"price", "NaN"},   {"price", "0x10"},    {"price", "1e"},  {"price", "e5"},
        {"seats", "&H10"}, {"seats", "1e2"},   {"seats", "1e400"},
    };
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    const QStringList events = rawEvents();
    const QStringList bookings = rawBookings();
    const bool sqlite = GetParam() == FixtureDatabase::Sqlite;
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        QList<std::pair<QString, QString>> all;
        for (const Refused &r : refused)
            all.append({QString::fromUtf8(r.column), QString::fromUtf8(r.value)});
        all.append({QStringLiteral("seats"), huge});
        all.append({QStringLiteral("price"), huge});
        for (const auto &[column, value] : all) {
            SCOPED_TRACE((column + QLatin1Char('=') + value.left(20)).toStdString());
            const AspPageHost::Result posted = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}},
                                                        {{"FormAction", "Update"}, {column, value}});
            EXPECT_TRUE(posted.error.isEmpty()) << posted.error.toStdString();
            EXPECT_TRUE(posted.output.contains(column + QStringLiteral(": This field must be")))
                << posted.output.right(3000).toStdString();
            EXPECT_EQ(rawEvents(), events);
        }

        struct Accepted
        {
            const char *value, *stored;
        };
        const Accepted accepted[] = {{"1.5E1", "15"}, {" 2e-2 ", "0.02"}, {"+.5e+1", "5"}};
        for (const Accepted &a : accepted) {
            SCOPED_TRACE(a.value);
            const AspPageHost::Result posted = postEdit(host, QStringLiteral("kv_events_Edit.asp"), {{"event_id", "1"}},
                                                        {{"FormAction", "Update"}, {"price", a.value}});
            EXPECT_TRUE(saved(posted)) << posted.output.right(3000).toStdString();
            QString stored = QString::fromUtf8(a.stored);
            if (!sqlite)
                stored = QString::number(stored.toDouble(), 'f', 2);
            EXPECT_EQ(rawEvents().value(0).section(QLatin1Char('|'), 3, 3).remove(QLatin1Char('\'')), stored);
        }
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1events SET price = 12.50 WHERE event_id = 1"));
        ASSERT_EQ(rawEvents(), events);

        const AspPageHost::Result unchanged
            = postEdit(host, QStringLiteral("kv_bookings_Edit.asp"), {{"booking_id", "1"}}, {{"FormAction", "Update"}});
        EXPECT_TRUE(saved(unchanged)) << unchanged.output.right(3000).toStdString();
        EXPECT_EQ(rawBookings(), bookings);
    }
}

// A key that does not read whole as a date-time opens no record (the page says so) and changes none, whatever the
// database would make of it: a date followed by a quoted condition, by a NUL character or by
// other text, a fraction of a second finer than the database keeps, a day its month does not
// have. The key as a link carries it opens and saves its record.
TEST_P(AspServerChecks, AForgedDateKeyOpensAndChangesNothing)
{
    const QString nul(QChar(0));
    const QStringList forged = {
        QStringLiteral("2024-03-01T10:00:00.250' OR '1'='1"),
        QStringLiteral("2024-03-01 10:00:00.250' OR '1'='1"),
        QStringLiteral("2024-03-01T10:00:00.250") + nul,
        QStringLiteral("2024-03-01 10:00:00.250") + nul,
        QStringLiteral("2024-03-01 10:00:00.25000000000000000000000000000001"),
        QStringLiteral("2024-03-01 10:00:00.250 and more"),
        QStringLiteral("2024-03-01 10:00:00.250;"),
        QStringLiteral("2024-02-30 10:00:00"),
        QStringLiteral("2024-03-01T"),
    };
    const QStringList before = rawMarks();
    ASSERT_EQ(before.size(), 2);
    for (const QString &method : checkedMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const QString &key : forged) {
            SCOPED_TRACE(QString(key).replace(nul, QStringLiteral("%00")).toStdString());
            const AspPageHost::Result opened = host.run(QStringLiteral("kv_marks_Edit.asp"), {{"at", key}});
            EXPECT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
            EXPECT_FALSE(opened.output.contains(QStringLiteral("value=\"quarter\""))) << opened.output.toStdString();
            // The page says the record cannot be found; it offers no form to add one in its place.
            EXPECT_TRUE(opened.output.contains(QStringLiteral("This record cannot be found"))) << opened.output.toStdString();
            EXPECT_FALSE(opened.output.contains(QStringLiteral("name=\"FormMode\" value=\"ADD\"")));
            const AspPageHost::Result viewed = host.run(QStringLiteral("kv_marks_View.asp"), {{"at", key}});
            EXPECT_FALSE(viewed.output.contains(QStringLiteral("quarter"))) << viewed.output.toStdString();

            const AspPageHost::Values post = {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"Keyat", key}};
            const AspPageHost::Result deleted = host.run(QStringLiteral("kv_marks_Edit.asp"), {},
                                                         post + AspPageHost::Values{{"FormAction", "Delete"}});
            EXPECT_TRUE(deleted.error.isEmpty()) << deleted.error.toStdString();
            const AspPageHost::Result updated = host.run(
                QStringLiteral("kv_marks_Edit.asp"), {},
                post + AspPageHost::Values{{"FormAction", "Update"}, {"note", "changed"}, {"atWas", "2024-03-01 10:00:00.250"},
                                           {"atYear", "2024"}, {"atMonth", "3"}, {"atDay", "1"}, {"atTime", "10:00:00.250"}});
            EXPECT_TRUE(updated.error.isEmpty()) << updated.error.toStdString();
            EXPECT_EQ(rawMarks(), before);
        }

        // The key of the record's link, and the same time with a "T", open and show it and save it.
        QStringList keys = {QStringLiteral("2024-03-01 10:00:00.250")};
        if (GetParam() != FixtureDatabase::Sqlite)
            keys << QStringLiteral("2024-03-01T10:00:00.25");
        for (const QString &key : keys) {
            SCOPED_TRACE(key.toStdString());
            const AspPageHost::Result opened = host.run(QStringLiteral("kv_marks_Edit.asp"), {{"at", key}});
            EXPECT_TRUE(opened.output.contains(QStringLiteral("value=\"quarter\""))) << opened.output.toStdString();
            const AspPageHost::Result viewed = host.run(QStringLiteral("kv_marks_View.asp"), {{"at", key}});
            EXPECT_TRUE(viewed.output.contains(QStringLiteral("quarter"))) << viewed.output.toStdString();
            const AspPageHost::Result renamed = postEdit(host, QStringLiteral("kv_marks_Edit.asp"), {{"at", key}},
                                                         {{"FormAction", "Update"}, {"note", "renamed"}});
            EXPECT_TRUE(saved(renamed)) << renamed.output.right(3000).toStdString();
            QStringList expected = before;
            expected[0] = QString(before[0]).replace(QStringLiteral("quarter"), QStringLiteral("renamed"));
            EXPECT_EQ(rawMarks(), expected);
            executeOnFixture(*fixture, QStringLiteral("UPDATE %1marks SET note = 'quarter' WHERE note = 'renamed'"));
            ASSERT_EQ(rawMarks(), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspServerChecks,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
