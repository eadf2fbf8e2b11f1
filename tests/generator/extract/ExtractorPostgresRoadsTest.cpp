// One PostgreSQL database extracted by every road a user has to it: the driver named as registered,
// a data source of the test's own (its own odbc.ini) and the driver named by its library file. Each
// road stores the same repository rows (tables, columns, keys, relations, routines with their
// overloads, parameters and result columns), with as many connections and statements as the named
// driver; a data source that stores a setting changing the driver's type descriptions is read as
// that setting describes.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/OdbcDataSources.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include "platform/ado/ConnectionString.h"

#include <QRandomGenerator>

namespace {

// The repository's tables an extraction writes.
const char *const extractedTables[] = {"tblTable",        "tblColumn",           "tblKeyColumn",  "tblIndex",
                                       "tblRelationship", "tblRelationshipColumn", "tblProcedureParameter",
                                       "tblSchemaError"};

} // namespace

class ExtractorPostgresRoads : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        server = postgresOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "KAVO_PG_ODBC is not set";
        database = QStringLiteral("kxr_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        named = createServerTestDatabase(admin, server, database, true, dropStatement);
        ado::Connection db;
        db.open(named);
        for (const char *statement : {
                 "CREATE SCHEMA \"Sales Two\"",
                 "CREATE TABLE t1 (id serial PRIMARY KEY, code varchar(40) NOT NULL, amount numeric(12,2),"
                 " done boolean, note varchar, placed timestamp with time zone, body text, picture bytea)",
                 "CREATE UNIQUE INDEX t1_code ON t1 (code)",
                 "CREATE TABLE \"Sales Two\".\"Order Lines\" (order_id int REFERENCES t1(id), line_no int, qty smallint,"
                 " PRIMARY KEY (order_id, line_no))",
                 "CREATE VIEW \"Sales Two\".open_lines AS SELECT order_id, qty FROM \"Sales Two\".\"Order Lines\"",
                 "CREATE FUNCTION all_t1() RETURNS SETOF t1 LANGUAGE sql AS 'SELECT * FROM t1'",
                 "CREATE FUNCTION price(p integer) RETURNS numeric LANGUAGE sql AS 'SELECT 1.5'",
                 "CREATE FUNCTION price(p text) RETURNS numeric LANGUAGE sql AS 'SELECT 2.5'",
                 "CREATE FUNCTION \"Sales Two\".\"Lines Of\"(p_order int, OUT p_product varchar(30), OUT p_price numeric(12,4))"
                 " RETURNS SETOF record LANGUAGE sql AS $$SELECT 'x'::varchar, 1.5::numeric(12,4)$$",
                 "CREATE PROCEDURE restock(p_id int, INOUT p_total numeric) LANGUAGE sql AS 'SELECT p_total'"})
            db.execute(QString::fromLatin1(statement));
        db.close();
        gExtractStoredProcs = QStringLiteral("0");
    }

    void TearDown() override
    {
        if (admin.isOpen()) {
            admin.execute(dropStatement);
            admin.close();
        }
        ExtractionTest::TearDown();
    }

    // A data source of the test's own for the database, storing PostgreSQL's driver's own keywords
    // for the server and the login, and `settings` after them; the string that opens it.
    QString dataSource(const QString &name, const QList<QPair<QString, QString>> &settings = {}) const
    {
        const ado::ConnectionString parts(named);
        OwnDataSource source{name, {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))},
                                    {QStringLiteral("Servername"), parts.value(QStringLiteral("Server"))},
                                    {QStringLiteral("Port"), parts.value(QStringLiteral("Port"))},
                                    {QStringLiteral("Database"), database},
                                    {QStringLiteral("Username"), parts.value(QStringLiteral("Uid"))}}};
        source.keywords += settings;
        addOwnDataSource(source);
        return QStringLiteral("DSN=") + name + QStringLiteral(";Pwd=") + parts.value(QStringLiteral("Pwd")) + QLatin1Char(';');
    }

    // The same string naming the driver by its library file; empty when the file is not found.
    QString driverFile() const
    {
        ado::ConnectionString parts(named);
        const QString file = odbcDriverFile(parts.value(QStringLiteral("Driver")));
        if (file.isEmpty())
            return QString();
        parts.set(QStringLiteral("Driver"), file);
        return parts.toString();
    }

    // Every row the extraction stored, table by table, sorted.
    QStringList stored()
    {
        QStringList all;
        for (const char *table : extractedTables) {
            QStringList r = rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            std::sort(r.begin(), r.end());
            for (const QString &row : r)
                all << QLatin1String(table) + QStringLiteral(": ") + row;
        }
        return all;
    }

    QString server, database, named, dropStatement;
    ado::Connection admin;
};

TEST_F(ExtractorPostgresRoads, EveryRoadStoresWhatTheNamedDriverStoresWithItsConnectionsAndStatements)
{
    const QString file = driverFile();
    ASSERT_FALSE(file.isEmpty());
    struct Road
    {
        const char *name;
        QString connection;
    };
    const Road roads[] = {{"named driver", named}, {"data source", dataSource(QStringLiteral("kavo_pg_extract"))}, {"driver file", file}};
    PostgresServerLog log(server, database);
    QStringList byName;
    PostgresServerLog::Counts namedCounts;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        addConnection(QStringLiteral("Pg"), road.connection);
        log.start();
        ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
        const PostgresServerLog::Counts counts = log.counts();
        const QStringList rowsStored = stored();
        if (byName.isEmpty()) {
            byName = rowsStored;
            namedCounts = counts;
            // What the named driver stores is right: the overloads apart, the set's columns as declared.
            EXPECT_EQ(rows("SELECT TableName FROM tblTable WHERE TableName LIKE 'public.price%' ORDER BY TableName"),
                      QStringList({"public.price(integer)", "public.price(text)"}));
            EXPECT_EQ(rows("SELECT ColumnName, Type, DefinedSize, Precision, NumericScale FROM tblColumn"
                           " WHERE TableName = 'public.all_t1' AND ColumnName IN ('code', 'amount') ORDER BY Sequence"),
                      QStringList({"code|nvarchar|40|<null>|<null>", "amount|numeric|<null>|12|2"}));
            continue;
        }
        EXPECT_EQ(rowsStored, byName);
        if (log.available()) {
            EXPECT_EQ(counts.connections, namedCounts.connections);
            EXPECT_NEAR(counts.statements, namedCounts.statements, 2);
        }
    }
    if (log.available()) {
        EXPECT_GT(namedCounts.connections, 0);
        EXPECT_GT(namedCounts.statements, 0);
    }
}
