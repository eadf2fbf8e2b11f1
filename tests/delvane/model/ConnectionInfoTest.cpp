// Connecting the designer to a SQLite file: the provider's literals, the column cache and the
// data types are read, a table added by name gets its columns, and a statement typed against
// that database reads back into the model and runs.
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "platform/ado/Recordset.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is created inside the caller's temporary directory, so that object must outlive each
// connection to it. Ann has orders of 3 and 5, Bob a single order of 1.
QString orderDatabase(const QTemporaryDir &dir)
{
    return sqliteFile(dir.filePath("orders.db"),
                      {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Notes TEXT)",
                       "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CustomerID INTEGER, Qty INTEGER)",
                       "INSERT INTO Customers VALUES (1, 'Ann', NULL), (2, 'Bob', NULL)",
                       "INSERT INTO Orders VALUES (10, 1, 3), (11, 2, 1), (12, 1, 5)"});
}

} // namespace

TEST(ConnectionInfo, ConnectReadsLiteralsColumnsAndTypes)
{
    QTemporaryDir dir;
    dvDelvane d;
    const QString connection = orderDatabase(dir);
    // A property from before the connect; Connect must empty the collection, not add to it.
    d.Properties()->Add(Variant("x"), Variant("LEFT_OVER"));
    QList<int> infos;
    QObject::connect(&d, &dvDelvane::Info, &d, [&](int &info, Variant &) { infos << info; });
    d.Connect(connection);
    EXPECT_EQ(infos, (QList<int>{InfoRetrieveConnectionInfo, InfoDone}));
    EXPECT_FALSE(d.Properties()->Exists("LEFT_OVER"));
    EXPECT_EQ(d.Properties()->valueOf("_DVDSFLAGS").toLong(), 0);
    EXPECT_EQ(d.Properties()->valueOf("QUOTE_PREFIX").toString(), "\"");
    EXPECT_EQ(d.Properties()->valueOf("QUOTE_SUFFIX").toString(), "\"");
    EXPECT_EQ(d.Properties()->valueOf("LIKE_PERCENT").toString(), "%");
    // Table and column names are looked up without regard to case.
    EXPECT_EQ(d.TableColumnsCache().columns("customers"), (QStringList{"ID", "Name", "Notes"}));
    EXPECT_TRUE(d.TableColumnsCache().hasColumn("ORDERS", "qty"));
    ASSERT_GT(d.DataTypes()->Count(), 0);
    EXPECT_NE(d.DataTypes()->FindByIndicator(ado::adInteger), nullptr);

    // Cleared so that the next list holds only what AddTable raises.
    infos.clear();
    dvEntity *customers = d.AddTable("Customers");
    EXPECT_EQ(infos, (QList<int>{InfoRetrieveTableInfo, InfoDone, InfoTableAdded}));
    QStringList rows;
    // Each row is folded into one string: "!" marks a bold row, here the primary key, and "L" a
    // long column. The "*" row carries no data type, which leaves "*:".
    for (dvEntityItem *row : *customers->Items())
        rows << row->Text() + (row->Bold() ? "!" : "") + ":" + row->Properties()->valueOf("data_type").toString()
                    + (row->Properties()->valueOf("is_long").toBool() ? "L" : "");
    EXPECT_EQ(rows, (QStringList{"*:", "ID!:" + QString::number(ado::adInteger), "Name:" + QString::number(ado::adVarWChar),
                                 "Notes:" + QString::number(ado::adLongVarWChar) + "L"}));

    // Disconnect has to come first, because Connect refuses a connection that is already open.
    // With the property off, reconnecting also drops the columns cached earlier.
    d.setProperty("GetTablesOnConnect", false);
    d.Disconnect();
    d.Connect(connection);
    EXPECT_EQ(d.TableColumnsCache().count(), 0);
}

TEST(ConnectionInfo, AStatementTypedAgainstTheDatabaseReadsBackAndRuns)
{
    QTemporaryDir dir;
    const QString connection = orderDatabase(dir);
    dvDelvane d;
    d.Connect(connection);
    d.Sql()->SQLSyntax = SQLSyntaxMSSQL;
    dvCriteriaParser(&d).ParseSelectStatement(
        "select c.Name, sum(o.Qty) as Total from Customers c left join Orders o on c.ID = o.CustomerID "
        "where o.Qty > 1 group by c.Name order by 2 desc");
    // The writer's own output is parsed and written again, so the comparison does not depend on
    // how the typed statement was laid out.
    const QString sql = SqlWriter(&d).BuildSQLStatement();
    dvCriteriaParser(&d).ParseSelectStatement(sql);
    EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), sql);
    ado::Recordset rs;
    rs.open(sql, d.Connection());
    QStringList got;
    for (; !rs.eof(); rs.moveNext())
        got << rs.field(0).toString() + "|" + rs.field(1).toString();
    // The filter Qty > 1 removes Bob's only order and, despite the left join, Bob with it; Ann
    // gets 3 + 5 = 8.
    EXPECT_EQ(got, (QStringList{"Ann|8"})) << sql.toStdString();
}
