// Date-times with fractions of a second through the data layer, on SQLite and on the test
// command's PostgreSQL and MariaDB: values are read to the microsecond, a row keyed by a
// date-time with a fraction is found again to be changed and deleted, a changed value is written
// with its fraction, and values nobody changed stay as the database's own client reads them.
#include "platform/ado/AdoError.h"
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QMap>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ado;

namespace {

// A date value as "yyyy-MM-dd hh:mm:ss.ffffff", the time of day alone on the zero date.
QString microsecondText(const Variant &value)
{
    if (value.type() != Variant::Date)
        return QStringLiteral("<not a date: %1>").arg(value.toString());
    QDate day;
    qint64 us = 0;
    value.toDateParts(day, us);
    const QString time = QTime::fromMSecsSinceStartOfDay(int(us / 1000)).toString(QStringLiteral("HH:mm:ss"))
                         + QStringLiteral(".%1").arg(us % 1000000, 6, 10, QLatin1Char('0'));
    return day == QDate(1899, 12, 30) ? time : day.toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

} // namespace

// Text forms of a date-time read as dates to the microsecond, from any number of digits of a
// second, with a blank or a "T" between day and time; and the forms that are no date.
TEST(DateFractionsTest, DateTextReadsToTheMicrosecond)
{
    struct Case
    {
        const char *text;
        const char *read; // empty: no date
    };
    for (const Case &c : {Case{"2024-01-02 03:04:05.678", "2024-01-02 03:04:05.678000"},
                          Case{"2024-01-02T03:04:05.678901", "2024-01-02 03:04:05.678901"},
                          Case{"2024-01-02 03:04:05.1234567", "2024-01-02 03:04:05.123456"},
                          Case{"2024-01-02T03:04:05", "2024-01-02 03:04:05.000000"},
                          // Far from 1899 the value is kept to the millisecond.
                          Case{"9999-12-31 23:59:59.999", "9999-12-31 23:59:59.999000"},
                          Case{"9000-01-01 00:00:00.123", "9000-01-01 00:00:00.123000"},
                          Case{"1850-06-01 12:00:00.5", "1850-06-01 12:00:00.500000"},
                          Case{"03:04:05.678", "03:04:05.678000"},
                          Case{"2024-01-02 03:04:05.", ""},
                          Case{"2024-02-30", ""},
                          Case{"2024-01-02 24:00:00", ""}}) {
        SCOPED_TRACE(c.text);
        const Variant text(c.text);
        if (!*c.read) {
            EXPECT_NE(errorNumber([&] { text.toOleDate(); }), 0);
            continue;
        }
        EXPECT_EQ(microsecondText(Variant::oleDate(text.toOleDate())), QString::fromUtf8(c.read));
    }
}

class SqliteDateFractionsTest : public SqliteFixture
{
};

// SQLite keeps the text it is given: a row keyed by a date-time with a fraction is found to be
// changed and deleted, a value nobody changed keeps its stored text (".000", a "T"), and a
// changed one is written with its fraction.
TEST_F(SqliteDateFractionsTest, KeysWithFractionsAreFoundAndUnchangedTextStays)
{
    Connection cn = open(QStringLiteral(
        "CREATE TABLE stamps (taken TIMESTAMP PRIMARY KEY, kept DATETIME, zeros TIMESTAMP, note VARCHAR(10));"
        "INSERT INTO stamps VALUES ('2024-03-01 10:00:00.250', '2020-01-02T03:04:05', '2024-01-02 03:04:05.000', 'a'),"
        " ('2024-03-01 10:00:00.750', '2024-01-02 03:04:05.678', NULL, 'b');"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM stamps ORDER BY taken"), cn, adOpenStatic, adLockOptimistic);
    EXPECT_EQ(microsecondText(rs.field(QStringLiteral("taken"))), QStringLiteral("2024-03-01 10:00:00.250000"));
    rs.setField(QStringLiteral("note"), Variant("c"));
    rs.update();
    rs.moveNext();
    rs.setField(QStringLiteral("kept"), Variant("2024-01-02 03:04:05.678901"));
    rs.update();
    const QString db = path();
    EXPECT_EQ(rawSqliteRows(db, QStringLiteral("SELECT taken, kept, zeros, note FROM stamps ORDER BY taken")),
              QStringList({"2024-03-01 10:00:00.250|2020-01-02T03:04:05|2024-01-02 03:04:05.000|c",
                           "2024-03-01 10:00:00.750|2024-01-02 03:04:05.678901|<null>|b"}));
    rs.moveFirst();
    rs.deleteRecord();
    EXPECT_EQ(rawSqliteRows(db, QStringLiteral("SELECT count(*) FROM stamps")), QStringList({"1"}));
}

// A row keyed by a date written in another text form than the layer writes ("T", a short
// fraction, no seconds, a day in a date-time column) is found to be changed and deleted, its key
// kept as stored; of two keys holding one moment in different forms, the one read is changed.
TEST_F(SqliteDateFractionsTest, KeysStoredInOtherTextFormsAreFoundAsStored)
{
    Connection cn = open(QStringLiteral(
        "CREATE TABLE marks (at DATETIME PRIMARY KEY, note VARCHAR(10));"
        "INSERT INTO marks VALUES ('2024-03-01T00:00:00', 'a'), ('2024-03-01 12:30:00.5', 'b'), ('2024-03-02 08:09', 'c'),"
        " ('2024-03-03', 'd'), ('2024-03-04T10:11:12.000', 'e'), ('2024-03-04T10:11:12', 'f');"
        "CREATE TABLE hours (at TIME PRIMARY KEY, note VARCHAR(10));"
        "INSERT INTO hours VALUES ('12:30:00.5', 'a');"));
    const QString db = path();
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM marks ORDER BY note"), cn, adOpenStatic, adLockOptimistic);
    for (int i = 0; i < 4; ++i, rs.moveNext()) {
        SCOPED_TRACE(i);
        rs.setField(QStringLiteral("note"), Variant(rs.field(QStringLiteral("note")).toString() + QStringLiteral("2")));
        rs.update();
    }
    EXPECT_EQ(rawSqliteRows(db, QStringLiteral("SELECT at, note FROM marks ORDER BY note")),
              QStringList({"2024-03-01T00:00:00|a2", "2024-03-01 12:30:00.5|b2", "2024-03-02 08:09|c2", "2024-03-03|d2",
                           "2024-03-04T10:11:12.000|e", "2024-03-04T10:11:12|f"}));
    // "e" and "f" hold the same moment in two forms, neither the layer's own: "e" alone changes.
    rs.setField(QStringLiteral("note"), Variant("e2"));
    rs.update();
    EXPECT_EQ(rawSqliteRows(db, QStringLiteral("SELECT at, note FROM marks WHERE note IN ('e', 'e2', 'f') ORDER BY note")),
              QStringList({"2024-03-04T10:11:12.000|e2", "2024-03-04T10:11:12|f"}));
    rs.moveFirst();
    rs.deleteRecord();
    EXPECT_EQ(rawSqliteRows(db, QStringLiteral("SELECT count(*) FROM marks WHERE at = '2024-03-01T00:00:00'")),
              QStringList({"0"}));

    Recordset hours;
    hours.open(QStringLiteral("SELECT * FROM hours"), cn, adOpenStatic, adLockOptimistic);
    hours.setField(QStringLiteral("note"), Variant("z"));
    hours.update();
    EXPECT_EQ(rawSqliteRows(db, QStringLiteral("SELECT at, note FROM hours")), QStringList({"12:30:00.5|z"}));
}

// Two rows hold one moment in two stored forms. A record set that reads one of them and changes or
// deletes it reaches that row, found by its key as stored; the other row stays byte for byte,
// whether the moment is the table's key or the table has none, natively and through the driver.
TEST_F(SqliteDateFractionsTest, ARowIsFoundByItsDateAsStoredNotByItsTwin)
{
    struct Case
    {
        const char *form, *x, *y;
    };
    const Case cases[] = {
        {"T or a space", "'2024-03-01T10:00:00'", "'2024-03-01 10:00:00'"},
        {"seven digits or three", "'2024-03-01 10:00:00.2500001'", "'2024-03-01 10:00:00.250'"},
        {"two digits or three", "'2024-03-01 10:00:00.25'", "'2024-03-01 10:00:00.250'"},
        {"midnight or the day alone", "'2024-03-01 00:00:00'", "'2024-03-01'"},
        {"the day alone or midnight", "'2024-03-01'", "'2024-03-01 00:00:00'"},
        {"Unix seconds or text", "1709287200", "'2024-03-01 10:00:00'"},
        {"a Julian day or text", "2460370.91666667", "'2024-03-01 10:00:00'"},
        {"Unix seconds with a fraction or text", "1709287200.25", "'2024-03-01 10:00:00.250'"},
    };
    const char *const tables[] = {"read_at DATETIME PRIMARY KEY, reading TEXT", "read_at DATETIME, reading TEXT"};
    // The native provider, and the SQLite ODBC driver.
    const QString roads[] = {connectionString(), QStringLiteral("Driver={SQLite3};Database=") + path() + QLatin1Char(';')};
    int n = 0;
    for (const QString &road : roads) {
        for (const Case &c : cases) {
            for (const char *columns : tables) {
                for (const char *meant : {"x", "y"}) {
                    SCOPED_TRACE(QStringLiteral("%1; %2; %3; row %4").arg(road.left(15), c.form, columns, meant).toStdString());
                    const QString table = QStringLiteral("readings%1").arg(++n);
                    open(QStringLiteral("CREATE TABLE %1 (%2); INSERT INTO %1 VALUES (%3, 'x'), (%4, 'y')")
                             .arg(table, columns, c.x, c.y))
                        .close();
                    Connection cn;
                    cn.open(road);
                    const auto stored = [&] {
                        return rawSqliteRows(path(), QStringLiteral("SELECT typeof(read_at) || ':' || read_at, reading FROM %1"
                                                                    " ORDER BY rowid")
                                                         .arg(table));
                    };
                    const QStringList before = stored();
                    ASSERT_EQ(before.size(), 2);
                    const QString other = before[QLatin1String(meant) == QLatin1String("x") ? 1 : 0];
                    const QString meantKey = before[QLatin1String(meant) == QLatin1String("x") ? 0 : 1].section(QLatin1Char('|'), 0, 0);

                    Recordset rs;
                    rs.open(QStringLiteral("SELECT read_at, reading FROM %1 WHERE reading = '%2'").arg(table, meant), cn,
                            adOpenStatic, adLockOptimistic);
                    EXPECT_EQ(rs.field(QStringLiteral("read_at")).type(), Variant::Date);
                    rs.setField(QStringLiteral("reading"), Variant("CHANGED"));
                    rs.update();
                    QStringList after = stored();
                    EXPECT_TRUE(after.contains(meantKey + QStringLiteral("|CHANGED"))) << after.join(QLatin1Char(' ')).toStdString();
                    EXPECT_TRUE(after.contains(other)) << after.join(QLatin1Char(' ')).toStdString();

                    rs.deleteRecord();
                    EXPECT_EQ(stored(), QStringList{other});
                }
            }
        }
    }
}

// A number in a date column reads as SQLite's date functions read it with 'auto': a real up to
// the Julian day of the year 9999 as a Julian day, an integer or a larger real as Unix seconds
// with their fraction; a number that gives no date from the year 100 to 9999 reads as itself,
// natively and through the driver.
TEST_F(SqliteDateFractionsTest, NumbersInADateColumnReadAsSqlitesDateFunctionsReadThem)
{
    struct Case
    {
        const char *stored, *read;
    };
    const Case cases[] = {
        {"1709287200", "2024-03-01 10:00:00.000000"},
        {"1709287200.25", "2024-03-01 10:00:00.250000"},
        {"-1.5", "1969-12-31 23:59:58.500000"},
        {"2460370.5", "2024-03-01 00:00:00.000000"},
        {"5373484.25", "9999-12-31 18:00:00.000000"},
        {"253402300800", "<not a date: 253402300800>"},
        {"1e300", "<not a date: 1E+300>"},
    };
    open(QStringLiteral("CREATE TABLE numbers (n INTEGER PRIMARY KEY, at DATETIME)")).close();
    for (int i = 0; i < int(std::size(cases)); ++i)
        open(QStringLiteral("INSERT INTO numbers VALUES (%1, %2)").arg(i).arg(QString::fromUtf8(cases[i].stored))).close();
    const QString roads[] = {connectionString(), QStringLiteral("Driver={SQLite3};Database=") + path() + QLatin1Char(';')};
    for (const QString &road : roads) {
        Connection cn;
        cn.open(road);
        Recordset rs;
        rs.open(QStringLiteral("SELECT at FROM numbers ORDER BY n"), cn, adOpenStatic, adLockReadOnly);
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1; %2").arg(road.left(15), QString::fromUtf8(c.stored)).toStdString());
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(microsecondText(rs.field(QStringLiteral("at"))), QString::fromUtf8(c.read));
            rs.moveNext();
        }
    }
}

// The servers: each row of a table keyed by a date-time with microseconds is read to the
// microsecond, changed through a record set (the fraction of the new value kept) and deleted,
// and the values not changed read back byte for byte through the driver.
class ServerDateFractionsTest : public ::testing::TestWithParam<bool> // true: PostgreSQL
{
protected:
    void SetUp() override
    {
        const bool postgres = GetParam();
        const QString server = postgres ? postgresOdbcConnectionString() : mariadbOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "the test command's database is not set";
        database = QStringLiteral("kavo_dates_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        admin.open(server);
        admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        connectionString = withDatabase(server, database);
        cn.open(connectionString);
        cn.execute(postgres ? QStringLiteral("CREATE TABLE stamps (taken timestamp(6) PRIMARY KEY, zoned timestamptz,"
                                             " at_time time(3), note varchar(10))")
                            : QStringLiteral("CREATE TABLE stamps (taken DATETIME(6) PRIMARY KEY, zoned DATETIME(6),"
                                             " at_time TIME(3), note VARCHAR(10))"));
        cn.execute(QStringLiteral("INSERT INTO stamps VALUES ('2024-03-01 10:00:00.123456', '2024-01-02 03:04:05.678901',"
                                  " '03:04:05.678', 'a'), ('2024-03-01 10:00:00', NULL, '23:59:59.999', 'b')"));
    }
    void TearDown() override
    {
        if (cn.isOpen())
            cn.close();
        if (admin.isOpen())
            admin.execute(QStringLiteral("DROP DATABASE ") + database
                          + (GetParam() ? QStringLiteral(" WITH (FORCE)") : QString()));
    }

    QStringList stored() const
    {
        return rawOdbcRows(connectionString, GetParam()
                               ? QStringLiteral("SELECT taken::text, zoned::text, at_time::text, note FROM stamps ORDER BY taken")
                               : QStringLiteral("SELECT CAST(taken AS CHAR), CAST(zoned AS CHAR), CAST(at_time AS CHAR),"
                                                " note FROM stamps ORDER BY taken"));
    }

    QString database, connectionString;
    Connection admin, cn;
};

TEST_P(ServerDateFractionsTest, KeysWithFractionsAreFoundAndValuesKeepTheirFractions)
{
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 2);
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM stamps ORDER BY taken"), cn, adOpenStatic, adLockOptimistic);
    rs.moveNext();
    EXPECT_EQ(microsecondText(rs.field(QStringLiteral("taken"))), QStringLiteral("2024-03-01 10:00:00.123456"));
    EXPECT_EQ(microsecondText(rs.field(QStringLiteral("zoned"))), QStringLiteral("2024-01-02 03:04:05.678901"));
    // PostgreSQL's time is a time of day; MariaDB's TIME a duration, read as the text the server writes.
    const auto timeRead = [&](const Variant &value) {
        return GetParam() ? microsecondText(value) : value.type() == Variant::String ? value.toString() : QStringLiteral("<not text>");
    };
    EXPECT_EQ(timeRead(rs.field(QStringLiteral("at_time"))),
              GetParam() ? QStringLiteral("03:04:05.678000") : QStringLiteral("03:04:05.678"));

    // An unrelated change finds the row by its key with microseconds and writes only that value.
    rs.setField(QStringLiteral("note"), Variant("c"));
    rs.update();
    QStringList expected = before;
    expected[1].replace(QStringLiteral("|a"), QStringLiteral("|c"));
    EXPECT_EQ(stored(), expected);

    // Values written with their fractions, as text and as dates.
    rs.setField(QStringLiteral("zoned"), Variant("2025-06-07 08:09:10.000001"));
    rs.setField(QStringLiteral("at_time"), Variant::oleDate(Variant("01:02:03.456").toOleDate()));
    rs.update();
    rs.close();
    rs.open(QStringLiteral("SELECT * FROM stamps ORDER BY taken"), cn, adOpenStatic, adLockOptimistic);
    rs.moveNext();
    EXPECT_EQ(microsecondText(rs.field(QStringLiteral("zoned"))), QStringLiteral("2025-06-07 08:09:10.000001"));
    EXPECT_EQ(timeRead(rs.field(QStringLiteral("at_time"))),
              GetParam() ? QStringLiteral("01:02:03.456000") : QStringLiteral("01:02:03.456"));
    rs.deleteRecord();
    rs.close();
    EXPECT_EQ(stored(), QStringList({before.first()}));

    // A parameter of a date type given text that is no date the platform reads goes as that text:
    // MariaDB's TIME holds durations beyond a day; PostgreSQL refuses it with its own message.
    Command command;
    command.setActiveConnection(cn);
    command.setCommandText(QStringLiteral("UPDATE stamps SET at_time = ? WHERE note = 'b'"));
    command.appendParameter(Parameter(QString(), adDBTimeStamp, adParamInput, 0, Variant("100:00:00.5")));
    QString message;
    const long number = errorNumber([&] { command.execute(); }, &message);
    if (GetParam()) {
        EXPECT_NE(number, 0);
        EXPECT_NE(number, 13) << message.toStdString();
    } else {
        EXPECT_EQ(number, 0) << message.toStdString();
        EXPECT_EQ(stored().value(0).section(QLatin1Char('|'), 2, 2), QStringLiteral("100:00:00.500"));
    }
}

// Moments a Date cannot hold (PostgreSQL's infinities, a day before the year 100, the last
// microsecond of 9999, which a Date's number would round past its last day) are read as the text
// the database writes for them, so that a list of them shows them; the moments beside them stay dates.
TEST_P(ServerDateFractionsTest, MomentsADateCannotHoldAreReadAsTheDatabaseWritesThem)
{
    const bool postgres = GetParam();
    cn.execute(postgres ? QStringLiteral("INSERT INTO stamps VALUES ('9999-12-31 23:59:59.999999', 'infinity', NULL, 'e1'),"
                                         " ('0099-06-01 12:00:00.25', '-infinity', NULL, 'e2'),"
                                         " ('9999-12-31 12:00:00', '9999-12-31 23:59:58', NULL, 'e3')")
                        : QStringLiteral("INSERT INTO stamps VALUES ('9999-12-31 23:59:59.999999', '0099-06-01 12:00:00.25',"
                                         " NULL, 'e1'), ('9999-12-31 12:00:00', '9999-12-31 23:59:58', NULL, 'e3')"));
    struct Case
    {
        const char *note, *column, *shown; // shown: the text, or the date as microsecondText writes it
        bool isDate;
    };
    const Case cases[] = {
        {"e1", "taken", postgres ? "9999-12-31 23:59:59.999999" : "9999-12-31 23:59:59.999999", false},
        {"e1", "zoned", postgres ? "infinity" : "0099-06-01 12:00:00.250000", false},
        {"e2", "taken", "0099-06-01 12:00:00.25", false},
        {"e2", "zoned", "-infinity", false},
        {"e3", "taken", "9999-12-31 12:00:00.000000", true},
        {"e3", "zoned", "9999-12-31 23:59:58.000000", true},
    };
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM stamps WHERE note LIKE 'e%' ORDER BY note"), cn);
    QMap<QString, QMap<QString, Variant>> read;
    for (; !rs.eof(); rs.moveNext())
        for (const char *column : {"taken", "zoned"})
            read[rs.field(QStringLiteral("note")).toString()][QLatin1String(column)] = rs.field(QLatin1String(column));
    for (const Case &c : cases) {
        if (!postgres && QLatin1String(c.note) == QLatin1String("e2"))
            continue;
        SCOPED_TRACE(std::string(c.note) + " " + c.column);
        const Variant value = read.value(QLatin1String(c.note)).value(QLatin1String(c.column));
        EXPECT_EQ(value.type() == Variant::Date, c.isDate);
        EXPECT_EQ(c.isDate ? microsecondText(value) : value.toString(), QString::fromUtf8(c.shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerDateFractionsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("PostgreSQL") : std::string("MariaDB");
                         });
