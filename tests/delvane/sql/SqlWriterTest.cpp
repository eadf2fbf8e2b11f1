// The SQL writer: the exact text of each model in each dialect, and the text run on SQLite and
// on the test command's PostgreSQL, returning the expected rows.
#include "SqlWriterCases.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/SqliteFile.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using writercases::Case;
// A case kept only for its text still enters the loops that run statements; its runs and
// runsOnPostgres flags decide whether it is executed there.
QList<Case> cases() { return writercases::cases() + writercases::writtenOnlyCases(); }
using writercases::written;

// Drops and rebuilds every table on each call, so a server database kept between runs starts from
// the same rows. The database behind the connection loses any tables of its own with these names.
void createFixture(ado::Connection &cn, bool postgres)
{
    const QString real = postgres ? "NUMERIC(6,2)" : "REAL";
    for (const QString &t : {QStringLiteral("Customers"), QStringLiteral("Orders"), QStringLiteral("OrderLines"),
                             QStringLiteral("Products"), QStringLiteral("\"Order Details\"")})
        cn.execute("DROP TABLE IF EXISTS " + t);
    cn.execute("CREATE TABLE Customers (ID INTEGER, Name VARCHAR(20), Region VARCHAR(20))");
    cn.execute("CREATE TABLE Orders (ID INTEGER, CustomerID INTEGER, Total INTEGER)");
    cn.execute("CREATE TABLE OrderLines (OrderID INTEGER, Qty INTEGER, ProductID INTEGER)");
    cn.execute("CREATE TABLE Products (ID INTEGER, Name VARCHAR(20))");
    // The space in Unit Price and the reserved word Order make the quotes necessary. PostgreSQL
    // also keeps the case of quoted names, so a statement has to spell them exactly as here.
    cn.execute("CREATE TABLE \"Order Details\" (OrderID INTEGER, \"Unit Price\" " + real + ", \"Order\" INTEGER)");
    cn.execute("INSERT INTO Customers VALUES (1, 'Ann', 'North'), (2, 'Bob', 'South'), (3, 'Cy', 'East')");
    // Order 13 names customer 99, who does not exist, and customer 3 has no order. An inner join
    // of the two tables on the customer therefore gives three rows, while a left join from either
    // side gives four, so a wrong join type shows in the rows.
    cn.execute("INSERT INTO Orders VALUES (10, 1, 50), (11, 1, 20), (12, 2, 70), (13, 99, 5)");
    cn.execute("INSERT INTO OrderLines VALUES (10, 2, 100), (12, 1, 101)");
    cn.execute("INSERT INTO Products VALUES (100, 'Pen'), (101, 'Ink')");
    cn.execute("INSERT INTO \"Order Details\" VALUES (10, 2.5, 1)");
}

// Turns each row into one string, its cells joined by a bar, as in 1|Ann|North, so that a whole
// result compares as a list of strings.
QStringList rowsOf(const ado::Connection &cn, const QString &sql, bool sorted)
{
    ado::Recordset rs;
    rs.open(sql, cn);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fields().count(); ++i)
            cells << rs.field(i).toString();
        rows << cells.join('|');
    }
    // Without ORDER BY a database may return rows in any order. Sorting is by text, so the
    // expected rows of such a case must be listed that way too: 10|x comes before 2|x.
    if (sorted)
        rows.sort();
    return rows;
}

} // namespace

TEST(SqlWriter, WritesEachModelExactlyInEachDialect)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(std::string(c.name) + " / dialect " + std::to_string(c.syntax));
        EXPECT_EQ(written(c), c.expected);
    }
}

TEST(SqlWriter, TheTextRunsOnSQLite)
{
    // Declared before the connection and so destroyed after it: the directory goes only once the
    // connection object is gone.
    QTemporaryDir dir;
    ado::Connection cn;
    ensureSqliteFile(dir.filePath("fixture.db"));
    cn.open("Provider=SQLite;Data Source=" + dir.filePath("fixture.db"));
    createFixture(cn, false);
    for (const Case &c : cases()) {
        if (!c.runs)
            continue;
        SCOPED_TRACE(std::string(c.name) + " / dialect " + std::to_string(c.syntax));
        const QString sql = written(c);
        // A statement containing ORDER BY is compared unsorted, so its row order is tested as
        // well.
        EXPECT_EQ(rowsOf(cn, sql, !sql.contains("ORDER BY")), c.rows) << sql.toStdString();
    }
}

TEST(SqlWriter, TheTextRunsOnPostgreSQL)
{
    const QString odbc = postgresOdbcConnectionString();
    if (odbc.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    ado::Connection cn;
    cn.open(odbc);
    createFixture(cn, true);
    for (const Case &c : cases()) {
        if (!c.runsOnPostgres)
            continue;
        SCOPED_TRACE(std::string(c.name) + " / dialect " + std::to_string(c.syntax));
        const QString sql = written(c);
        EXPECT_EQ(rowsOf(cn, sql, !sql.contains("ORDER BY")), c.rows) << sql.toStdString();
    }
}

TEST(SqlWriter, JoinOrderPutsAJoinedTableAfterTheOneItJoins)
{
    dvDelvane d;
    dvEntity *a = table(d, "A", {"x", "y"});
    dvEntity *b = table(d, "B", {"x", "y"});
    link(a, "x", b, "x");
    link(b, "y", a, "y"); // a cycle ends with one chain per table
    link(a, "y", b, "x", 1);
    SqlWriter writer(&d);
    writer.BuildSQLStatement();
    const dvJoins *joins = writer.Joins();
    // Fatal on a mismatch, because the loop below reads items 1 and 2.
    ASSERT_EQ(joins->Count(), 2);
    // Three links between two tables must leave three conditions over the two chains; how they are
    // divided is left open.
    int conditions = 0;
    for (int i = 1; i <= 2; ++i)
        conditions += joins->Item(Variant(i))->JoinTables.Count();
    EXPECT_EQ(conditions, 3);
    writer.setParsing(true);
    EXPECT_EQ(writer.BuildSQLStatement(), QString());
}

TEST(SqlWriter, AChainOfAsManyJoinsAsAQueryHoldsIsWritten)
{
    // Each table joined to the next: the order is found by following the chain from its first
    // table through every other before the first join is placed.
    dvDelvane d;
    d.Sql()->SQLSyntax = SQLSyntaxStandard;
    const int n = dvDelvane::MaxLoadedTables;
    std::vector<dvEntity *> tables;
    for (int i = 0; i < n; ++i) {
        dvEntity *e = d.AddTable(QStringLiteral("T%1").arg(i));
        e->Items()->Add(Variant("id"), Variant("id"));
        tables.push_back(e);
    }
    for (std::size_t i = 0; i + 1 < tables.size(); ++i)
        link(tables[i], "id", tables[i + 1], "id");
    setRows(d, {GridRow{"id", "T0"}});
    const QString sql = SqlWriter(&d).BuildSQLStatement();
    EXPECT_EQ(sql.count(QStringLiteral(" JOIN ")), n - 1);
    EXPECT_TRUE(sql.contains(QStringLiteral("FROM \r\n\tT0\r\n\tINNER JOIN T1 ON T1.id = T0.id\r\n"))) << sql.left(300).toStdString();
    // The first arg fills both %1 places and the second fills %2: with n = 5 the text ends in
    // INNER JOIN T4 ON T4.id = T3.id.
    EXPECT_TRUE(sql.endsWith(QStringLiteral("\r\n\tINNER JOIN T%1 ON T%1.id = T%2.id").arg(n - 1).arg(n - 2)))
        << sql.right(300).toStdString();
}
