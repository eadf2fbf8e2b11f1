// The generated ASP edit page takes a time column's value as a time: on SQLite, PostgreSQL and
// MariaDB a fixture holds alarms with a required time, a time with a fraction of a second, a day
// and a date-time (on PostgreSQL also a time with a time zone). The add and edit pages run in the
// test page host for RecordSets and Direct SQL; what they write is read back through the
// database's own client.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The statements that make the fixture; "%1" stands for the owner prefix.
QStringList timeColumnStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE alarms (alarm_id INT PRIMARY KEY, label VARCHAR(10), rings TIME NOT NULL,"
            " snooze TIME, day DATE, taken DATETIME)",
            "INSERT INTO alarms VALUES (1, 'a', '06:30:00', '06:35:00.250', '2024-01-02', '2024-01-02 03:04:05')",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE TABLE shop.alarms (alarm_id INTEGER PRIMARY KEY, label VARCHAR(10), rings TIME NOT NULL,"
            " snooze TIME(3), zoned TIMETZ, day DATE, taken TIMESTAMP)",
            "INSERT INTO shop.alarms VALUES (1, 'a', '06:30:00', '06:35:00.25', '06:30:00+02', '2024-01-02',"
            " '2024-01-02 03:04:05')",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE alarms (alarm_id INT PRIMARY KEY, label VARCHAR(10), rings TIME NOT NULL, snooze TIME(3),"
            " day DATE, taken DATETIME)",
            "INSERT INTO alarms VALUES (1, 'a', '06:30:00', '06:35:00.25', '2024-01-02', '2024-01-02 03:04:05')",
        };
    }
    return {};
}

QStringList alarmColumns(FixtureDatabase database)
{
    if (database == FixtureDatabase::Postgres)
        return {"label", "rings", "snooze", "zoned", "day", "taken"};
    return {"label", "rings", "snooze", "day", "taken"};
}

// Its own type, so the suite keeps its own fixtures.
struct TimeColumnSite : AspSitesFixture
{
};

const QStringList timeMethods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};
const QString editPage = QStringLiteral("kv_alarms_Edit.asp");

} // namespace

class AspTimeColumns : public ExtractedFixtureTest<TimeColumnSite>
{
protected:
    void make(TimeColumnSite &site) override
    {
        extractFixture(site, GetParam(), timeColumnStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, timeMethods);
    }

    QStringList rawAlarms() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("alarms"), QStringLiteral("alarm_id"),
                              alarmColumns(GetParam()));
    }

    bool postgres() const { return GetParam() == FixtureDatabase::Postgres; }

    // Opens the edit page (a new record without a key) and posts its own form back with some
    // values changed.
    static AspPageHost::Result postEdit(AspPageHost &host, const AspPageHost::Values &query,
                                        const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = runPage(host, editPage, query);
        return host.run(editPage, {}, fixtureWith(fixtureFormValues(shown.output), changes));
    }

    static bool saved(const AspPageHost::Result &result)
    {
        return result.error.isEmpty() && !result.output.contains(QStringLiteral("An error has been reported"))
               && !result.output.contains(QStringLiteral("This field"));
    }
};

// A time typed on the add page is stored as typed, shown again in the edit page's time box and
// changed there; the day and the date-time beside it keep their lists. A time column has no
// day, month or year lists.
TEST_P(AspTimeColumns, TypedTimeIsStoredAndShownAgain)
{
    int id = 10;
    for (const QString &method : timeMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result blank = runPage(host, editPage);
        for (const char *box : {"ringsTime", "snoozeTime"})
            EXPECT_TRUE(blank.output.contains(QStringLiteral("<input type=\"text\" size=\"18\" maxlength=\"20\" name=\"%1\" value=\"\">")
                                                  .arg(QString::fromUtf8(box))))
                << box << blank.output.toStdString();
        for (const char *list : {"ringsDay", "ringsYear", "snoozeMonth"})
            EXPECT_FALSE(blank.output.contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(list)))) << list;
        for (const char *list : {"dayDay", "dayYear", "takenMonth"})
            EXPECT_TRUE(blank.output.contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(list)))) << list;

        AspPageHost::Values typed = {{"FormAction", "Update"},
                                     {"alarm_id", QString::number(id)},
                                     {"label", "new"},
                                     {"ringsTime", "11:22:33"},
                                     {"snoozeTime", "7:08:09.125"},
                                     {"dayDay", "2"},
                                     {"dayMonth", "1"},
                                     {"dayYear", "2024"},
                                     {"takenDay", "3"},
                                     {"takenMonth", "2"},
                                     {"takenYear", "2024"},
                                     {"takenTime", "04:05:06"}};
        if (postgres())
            typed.append({QStringLiteral("zoned"), QStringLiteral("11:22:33+02")});
        const AspPageHost::Result added = host.run(editPage, {}, fixtureWith(fixtureFormValues(blank.output), typed));
        EXPECT_TRUE(saved(added)) << added.output.right(3000).toStdString();
        const QString row = rawAlarms().value(1);
        const QString expected = postgres()
                                     ? QStringLiteral("%1|'new'|'11:22:33'|'07:08:09.125'|'11:22:33+02'|'2024-01-02'|'2024-02-03 04:05:06'")
                                     : QStringLiteral("%1|'new'|'11:22:33'|'07:08:09.125'|'2024-01-02'|'2024-02-03 04:05:06'");
        EXPECT_EQ(row, expected.arg(id));

        const AspPageHost::Result shown = runPage(host, editPage, {{"alarm_id", QString::number(id)}});
        EXPECT_TRUE(shown.output.contains(QStringLiteral("name=\"ringsTime\" value=\"11:22:33\""))) << shown.output.toStdString();
        EXPECT_TRUE(shown.output.contains(QStringLiteral("name=\"snoozeTime\" value=\"07:08:09.125\"")));
        if (postgres()) {
            EXPECT_TRUE(shown.output.contains(QStringLiteral("name=\"zoned\" value=\"11:22:33+02\"")));
        }

        // Saved unchanged, nothing changes; a changed time is stored; a nullable time emptied
        // holds none.
        const AspPageHost::Result same = postEdit(host, {{"alarm_id", QString::number(id)}}, {{"FormAction", "Update"}});
        EXPECT_TRUE(saved(same)) << same.output.right(3000).toStdString();
        EXPECT_EQ(rawAlarms().value(1), expected.arg(id));
        const AspPageHost::Result changed = postEdit(host, {{"alarm_id", QString::number(id)}},
                                                     {{"FormAction", "Update"}, {"ringsTime", "23:59"}, {"snoozeTime", ""}});
        EXPECT_TRUE(saved(changed)) << changed.output.right(3000).toStdString();
        QString after = expected.arg(id);
        after.replace(QStringLiteral("'11:22:33'|'07:08:09.125'"), QStringLiteral("'23:59:00'|NULL"));
        EXPECT_EQ(rawAlarms().value(1), after);

        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1alarms WHERE alarm_id = ") + QString::number(id));
        ++id;
    }
}

// An empty time in a required column and a text that is no time of day are refused by the
// field's name, on a new record and on a stored one; the database holds what it held.
TEST_P(AspTimeColumns, EmptyOrUnreadableTimeIsRefusedByName)
{
    struct Case
    {
        const char *key; // empty: a new record
        AspPageHost::Values changes;
        const char *message;
    };
    const Case cases[] = {
        {"", {{"alarm_id", "20"}, {"ringsTime", ""}}, "rings: This field is required"},
        {"", {{"alarm_id", "20"}, {"ringsTime", "  "}}, "rings: This field is required"},
        {"", {{"alarm_id", "20"}, {"ringsTime", "25:00"}}, "rings: This field must be a time of day (hh:mm:ss)"},
        {"", {{"alarm_id", "20"}, {"ringsTime", "10:00"}, {"snoozeTime", "noon"}},
         "snooze: This field must be a time of day (hh:mm:ss)"},
        {"1", {{"ringsTime", ""}}, "rings: This field is required"},
        {"1", {{"ringsTime", "6.30"}}, "rings: This field must be a time of day (hh:mm:ss)"},
        {"1", {{"snoozeTime", "2024-01-02"}}, "snooze: This field must be a time of day (hh:mm:ss)"},
    };
    const QStringList before = rawAlarms();
    ASSERT_EQ(before.size(), 1);
    for (const QString &method : timeMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.message);
            const QString key = QString::fromUtf8(c.key);
            AspPageHost::Values changes = c.changes;
            changes.append(qMakePair(QStringLiteral("FormAction"), QStringLiteral("Update")));
            const AspPageHost::Result posted
                = postEdit(host, key.isEmpty() ? AspPageHost::Values{} : AspPageHost::Values{{"alarm_id", key}}, changes);
            EXPECT_TRUE(posted.error.isEmpty()) << posted.error.toStdString();
            EXPECT_TRUE(posted.output.contains(QString::fromUtf8(c.message))) << posted.output.right(3000).toStdString();
            EXPECT_EQ(rawAlarms(), before);
        }
        // A time with a time zone reads as text through PostgreSQL's driver: a text that is none is
        // refused in the database's words, and nothing is written.
        if (postgres()) {
            const AspPageHost::Result zoned = postEdit(host, {{"alarm_id", "1"}}, {{"FormAction", "Update"}, {"zoned", "noon"}});
            EXPECT_TRUE(zoned.output.contains(QStringLiteral("time with time zone"))) << zoned.output.right(3000).toStdString();
            EXPECT_EQ(rawAlarms(), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspTimeColumns,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
