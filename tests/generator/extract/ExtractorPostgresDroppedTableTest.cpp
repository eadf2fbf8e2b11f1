// A whole PostgreSQL database extracted while another session drops a table: the tables that are
// gone are passed over, and the run completes with the indexes of those that remain.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include "platform/ado/StatementHooks.h"

#include <QRandomGenerator>

class ExtractorPostgresDroppedTable : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        const QString server = postgresOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "KAVO_PG_ODBC is not set";
        const QString database = QStringLiteral("kxd_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        odbc = createServerTestDatabase(admin, server, database, true, dropStatement);
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 "CREATE SCHEMA \"Sales\"", "CREATE SCHEMA archive",
                 "CREATE TABLE \"Sales\".\"Order Lines\" (order_id int, line_no int, sku text, price money,"
                 " placed timestamp(3), PRIMARY KEY (order_id, line_no))",
                 "CREATE INDEX \"sku.lower\" ON \"Sales\".\"Order Lines\" (lower(sku))",
                 "CREATE TABLE archive.old_lines (id int PRIMARY KEY, body jsonb, blob bytea)",
                 "CREATE INDEX old_lines_body ON archive.old_lines ((body->>'sku'))"})
            db.execute(QString::fromLatin1(statement));
        db.close();
        addConnection(QStringLiteral("Pg"), odbc);
        gExtractStoredProcs = QStringLiteral("0");
    }

    void TearDown() override
    {
        ado::setStatementHook(ado::StatementHook::CatalogBatch, {});
        if (admin.isOpen()) {
            admin.execute(dropStatement);
            admin.close();
        }
        ExtractionTest::TearDown();
    }

    QString odbc;
    ado::Connection admin;
    QString dropStatement;
};

TEST_F(ExtractorPostgresDroppedTable, ATableDroppedWhileTheIndexesAreReadIsPassedOver)
{
    // Just before the first statement that reads indexes, a second session drops the other
    // schema's table, which the run has already listed.
    int indexReads = 0;
    ado::Connection second;
    second.open(odbc);
    ado::setStatementHook(ado::StatementHook::CatalogBatch, [&](const QString &statement) {
        if (!statement.contains(QLatin1String("pg_index")) || indexReads++ > 0)
            return;
        second.execute(QStringLiteral("DROP TABLE archive.old_lines"));
    });
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    ado::setStatementHook(ado::StatementHook::CatalogBatch, {});
    EXPECT_GT(indexReads, 0);
    EXPECT_EQ(rawOdbcRows(odbc, QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'old_lines'")),
              QStringList({"0"}));
    EXPECT_EQ(rows("SELECT TableName, IndexName, PrimaryKey FROM tblIndex WHERE TableName LIKE 'Sales.%'"
                   " ORDER BY TableName, IndexName"),
              QStringList({"Sales.Order Lines|Order Lines_pkey|True", "Sales.Order Lines|sku.lower|False"}));
    // Of the dropped table, only what was read before it went (its primary key) is stored.
    EXPECT_EQ(rows("SELECT IndexName FROM tblIndex WHERE TableName = 'archive.old_lines'"), QStringList({"old_lines_pkey"}));
}
