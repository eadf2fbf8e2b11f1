// The generated ASP edit page keeps values that a double or a text box length would change: long
// decimals, a bigint beyond a double's exact range and, on PostgreSQL, long values of types whose
// length the database does not limit (json, jsonb, arrays, varchar without a length). The test
// makes a table of them on each database, extracts it, generates the site once per data access
// method and saves rows through the page, reading back what the database itself stores.
#include "tests/asphost/AspPageHost.h"
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include "generator/engine/Generator.h"

#include <QDir>

namespace {

const QString exactEditPage = QStringLiteral("kv_exact_values_Edit.asp");

// A value longer than 255 characters of each kind PostgreSQL stores without a length limit.
QString longJson()
{
    return QStringLiteral("{\"note\": \"say \\\"hi\\\" ") + QString(300, QLatin1Char('j')) + QStringLiteral("\"}");
}

QString longArray()
{
    QStringList items;
    for (int i = 0; i < 30; ++i)
        items << QStringLiteral("\"item %1\"").arg(i);
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The table's columns, after its key, on each database.
QStringList exactColumns(FixtureDatabase database)
{
    const QStringList numbers = {"label", "fixed", "wide", "big", "plain"};
    switch (database) {
    case FixtureDatabase::Sqlite: return numbers + QStringList({"cash"});
    case FixtureDatabase::Postgres: return numbers + QStringList({"huge", "doc", "docb", "tags", "moods", "free", "cash"});
    case FixtureDatabase::Mariadb: return numbers + QStringList({"huge"});
    }
    return {};
}

// The statements that make and fill the table: numeric(18,6) and 28-digit decimals, a bigint
// beyond 2^53, a decimal without scale holding 0.1 (which a double does not hold exactly), a
// money column (PostgreSQL's holds 19 digits) and a decimal longer than a Decimal holds; on
// PostgreSQL also long json, jsonb, array and varchar values (an enum label holds at most 63
// bytes: an array of enums stands for the long one). Row 2 holds the smallest and negative values.
QStringList exactStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE exact_values (value_id INTEGER PRIMARY KEY, label VARCHAR(20), fixed NUMERIC(18,6),"
            " wide DECIMAL(28,10), big BIGINT, plain NUMERIC, cash MONEY)",
            "INSERT INTO exact_values VALUES (1, 'one', 123456789012.123456, 123456789012345678.9012345678,"
            " 9007199254740993, 0.1, 12345678901234.5678),"
            " (2, 'two', -0.000001, -0.0000000001, -9223372036854775808, 0.30000000000000004, -0.5)",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE TYPE shop.mood AS ENUM ('calm', 'cross', 'a mood whose label is as long as PostgreSQL lets a label be')",
            "CREATE TABLE shop.exact_values (value_id INTEGER PRIMARY KEY, label VARCHAR(20), fixed NUMERIC(18,6),"
            " wide NUMERIC(28,10), big BIGINT, plain NUMERIC, huge NUMERIC, doc JSON, docb JSONB, tags TEXT[],"
            " moods shop.mood[], free VARCHAR, cash MONEY)",
            "INSERT INTO shop.exact_values VALUES (1, 'one', 123456789012.123456, 123456789012345678.9012345678,"
            " 9007199254740993, 0.1, 12345678901234567890123456789012345.5, '" + longJson() + "', '" + longJson()
                + "', '" + longArray() + "', '{" + QStringLiteral("\"a mood whose label is as long as PostgreSQL lets a label be\",").repeated(6)
                + "calm}', '" + QString(400, QLatin1Char('v')) + "', 92233720368547758.07),"
            " (2, 'two', -0.000001, -0.0000000001, -9223372036854775808, 0, NULL, NULL, NULL, NULL, NULL, NULL, -0.5)",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE exact_values (value_id INT PRIMARY KEY, label VARCHAR(20), fixed DECIMAL(18,6),"
            " wide DECIMAL(28,10), big BIGINT, plain DECIMAL(30,20), huge DECIMAL(45,5))",
            "INSERT INTO exact_values VALUES (1, 'one', 123456789012.123456, 123456789012345678.9012345678,"
            " 9007199254740993, 0.1, 1234567890123456789012345678901234567890.12345),"
            " (2, 'two', -0.000001, -0.0000000001, -9223372036854775808, NULL, NULL)",
            // The procedures the edit page calls when it saves through stored procedures.
            "CREATE PROCEDURE up_exact_values_Get(IN p_id INT) SELECT * FROM exact_values WHERE value_id = p_id",
            "CREATE PROCEDURE up_exact_values_Update(IN p_id INT, IN p_label VARCHAR(20), IN p_fixed DECIMAL(18,6),"
            " IN p_wide DECIMAL(28,10), IN p_big BIGINT, IN p_plain DECIMAL(30,20), IN p_huge DECIMAL(45,5))"
            " UPDATE exact_values SET label = p_label, fixed = p_fixed, wide = p_wide, big = p_big, plain = p_plain,"
            " huge = p_huge WHERE value_id = p_id",
        };
    }
    return {};
}

// Its own type, so the suite keeps its own fixtures.
struct ExactSite : AspSitesFixture
{
};

} // namespace

class AspExactValues : public ExtractedFixtureTest<ExactSite>
{
protected:
    void make(ExactSite &site) override { makeAspSites(site, GetParam(), exactStatements(GetParam())); }

    // The rows as the database itself gives them, the key first and then each column's value
    // quoted as a SQL literal (NULL unquoted), read through its own client library.
    QStringList rawRows() const
    {
        QStringList quoted{QStringLiteral("value_id")};
        for (const QString &column : exactColumns(GetParam())) {
            switch (GetParam()) {
            case FixtureDatabase::Sqlite: quoted << QStringLiteral("quote(%1)").arg(column); break;
            case FixtureDatabase::Postgres: quoted << QStringLiteral("quote_nullable(%1::text)").arg(column); break;
            case FixtureDatabase::Mariadb: quoted << QStringLiteral("QUOTE(%1)").arg(column); break;
            }
        }
        const QString sql = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                            + fixture->owner + QStringLiteral("exact_values ORDER BY value_id");
        return GetParam() == FixtureDatabase::Sqlite ? rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")), sql)
                                                     : rawOdbcRows(fixture->connectionString, sql);
    }

    // Shows the edit page of a row and posts its form with some values changed, failing the test
    // where the page reports an error.
    static void saveRow(AspPageHost &host, int id, const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = host.run(exactEditPage, {{"value_id", QString::number(id)}});
        ASSERT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
        const AspPageHost::Result saved
            = host.run(exactEditPage, {}, fixtureWith(fixtureFormValues(shown.output), changes));
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
    }

    static std::string text(const QStringList &rows) { return rows.join(QLatin1Char('\n')).toStdString(); }
};

// The edit page shows every digit of a decimal and of a bigint, and the whole of a long value.
TEST_P(AspExactValues, TheEditPageShowsEveryDigitAndTheWholeValue)
{
    AspPageHost host(fixture->siteFolders.value(QStringLiteral("RecordSets")));
    const AspPageHost::Result shown = host.run(exactEditPage, {{"value_id", "1"}});
    ASSERT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
    const AspPageHost::Values form = fixtureFormValues(shown.output);
    auto posted = [&](const char *name) {
        for (const auto &value : form)
            if (value.first == QLatin1String(name))
                return value.second;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(posted("wide"), GetParam() == FixtureDatabase::Sqlite ? QStringLiteral("123456789012345680")
                                                                    : QStringLiteral("123456789012345678.9012345678"));
    EXPECT_EQ(posted("fixed"), GetParam() == FixtureDatabase::Sqlite ? QStringLiteral("123456789012.12346")
                                                                     : QStringLiteral("123456789012.123456"));
    EXPECT_EQ(posted("big"), QStringLiteral("9007199254740993"));
    EXPECT_EQ(posted("plain"), QStringLiteral("0.1"));
    if (GetParam() != FixtureDatabase::Mariadb) {
        EXPECT_EQ(posted("cash"), GetParam() == FixtureDatabase::Sqlite ? QStringLiteral("12345678901234.568")
                                                                         : QStringLiteral("92233720368547758.07"));
    }
    if (GetParam() == FixtureDatabase::Postgres) {
        EXPECT_EQ(posted("doc"), longJson());
        EXPECT_EQ(posted("tags"), longArray());
        EXPECT_EQ(posted("free"), QString(400, QLatin1Char('v')));
    }
}

// Saving a row unchanged stores every value byte for byte as it was, by every data access method;
// changing one column writes that column alone, and a typed long decimal or bigint is stored with
// every digit.
TEST_P(AspExactValues, SavingUnchangedKeepsEveryValueAndAnEditChangesOnlyItsColumn)
{
    const QStringList stored = rawRows();
    ASSERT_EQ(stored.size(), 2) << text(stored);
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (int id : {1, 2}) {
            SCOPED_TRACE(id);
            saveRow(host, id, {{"FormAction", "Update"}});
            EXPECT_EQ(text(rawRows()), text(stored));
        }

        saveRow(host, 1, {{"FormAction", "Update"}, {"label", "first"}});
        QStringList changed = stored;
        changed.first().replace(QStringLiteral("1|'one'|"), QStringLiteral("1|'first'|"));
        EXPECT_EQ(text(rawRows()), text(changed));

        saveRow(host, 2, {{"FormAction", "Update"}, {"fixed", "987654321098.654321"}, {"big", "9007199254740995"}});
        const QStringList typed = rawRows();
        const bool sqlite = GetParam() == FixtureDatabase::Sqlite;
        EXPECT_EQ(typed.value(1).section(QLatin1Char('|'), 2, 2),
                  sqlite ? QStringLiteral("9.87654321098654296856e+11") : QStringLiteral("'987654321098.654321'"));
        EXPECT_EQ(typed.value(1).section(QLatin1Char('|'), 4, 4),
                  sqlite ? QStringLiteral("9007199254740995") : QStringLiteral("'9007199254740995'"));
        EXPECT_EQ(typed.value(0), changed.value(0));
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1exact_values SET label = 'one' WHERE value_id = 1"));
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1exact_values SET fixed = -0.000001, big = -9223372036854775808 WHERE value_id = 2"));
        ASSERT_EQ(text(rawRows()), text(stored));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspExactValues,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
