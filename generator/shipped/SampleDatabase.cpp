// The sample shop database, written to a temporary file first and moved into place when whole.
#include "generator/shipped/SampleDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Builds a small shop database by running a fixed list of SQL statements in one transaction on a
// temporary file, which is then renamed to its final path. The list order matters: tables come
// before the index, view and rows that use them. Rows refer to each other by the numbers
// AUTOINCREMENT hands out from 1 in a new database, so moving or inserting a customer, product or
// order row shifts the ids that later statements rely on. For example, order 1 has 2 x 18.00 and
// 10 x 6.50, which Order Totals shows as 101.00.
const QStringList statements = {
    QStringLiteral("CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "CompanyName VARCHAR(40) NOT NULL, ContactName VARCHAR(30), City VARCHAR(15), "
                   "Country VARCHAR(15))"),
    QStringLiteral("CREATE TABLE Products (ProductID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "ProductName VARCHAR(40) NOT NULL, UnitPrice DECIMAL(10,2) DEFAULT 0, "
                   "UnitsInStock SMALLINT DEFAULT 0, Discontinued BOOLEAN NOT NULL DEFAULT 0)"),
    QStringLiteral("CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "CustomerID INTEGER NOT NULL REFERENCES Customers(CustomerID), OrderDate DATETIME, "
                   "ShippedDate DATETIME)"),
    QStringLiteral("CREATE TABLE [Order Details] (OrderID INTEGER NOT NULL REFERENCES Orders(OrderID), "
                   "ProductID INTEGER NOT NULL REFERENCES Products(ProductID), Quantity SMALLINT NOT NULL DEFAULT 1, "
                   "UnitPrice DECIMAL(10,2) NOT NULL, PRIMARY KEY (OrderID, ProductID))"),
    QStringLiteral("CREATE INDEX IX_Orders_Customer ON Orders(CustomerID)"),
    QStringLiteral("CREATE VIEW [Order Totals] AS SELECT o.OrderID, c.CompanyName, o.OrderDate, "
                   "SUM(d.Quantity * d.UnitPrice) AS Total FROM Orders o JOIN Customers c ON c.CustomerID = o.CustomerID "
                   "JOIN [Order Details] d ON d.OrderID = o.OrderID GROUP BY o.OrderID, c.CompanyName, o.OrderDate"),
    QStringLiteral("INSERT INTO Customers (CompanyName, ContactName, City, Country) VALUES "
                   "('Harbour Provisions', 'Ines Calloway', 'Fremantle', 'Australia'), "
                   "('Northgate Traders', 'Piet Hanssen', 'Groningen', 'Netherlands'), "
                   "('Lakeside Deli', 'Mara Quint', 'Annecy', 'France')"),
    QStringLiteral("INSERT INTO Products (ProductName, UnitPrice, UnitsInStock, Discontinued) VALUES "
                   "('Rooibos Tea', 18.00, 39, 0), ('Smoked Paprika', 6.50, 120, 0), "
                   "('Wattleseed Biscuits', 9.75, 0, 1), ('Olive Oil 1l', 21.40, 15, 0)"),
    QStringLiteral("INSERT INTO Orders (CustomerID, OrderDate, ShippedDate) VALUES "
                   "(1, '2024-03-04 10:15:00', '2024-03-06 09:00:00'), (2, '2024-03-11 14:40:00', NULL), "
                   "(1, '2024-04-02 08:05:00', NULL)"),
    QStringLiteral("INSERT INTO [Order Details] (OrderID, ProductID, Quantity, UnitPrice) VALUES "
                   "(1, 1, 2, 18.00), (1, 2, 10, 6.50), (2, 4, 3, 21.40), (3, 3, 12, 9.75), (3, 1, 1, 18.00)"),
};

} // namespace

void createSampleDatabase(const QString &path)
{
    // An existing file is kept as it is, with no look at its content.
    if (QFileInfo::exists(path))
        return;
    const QString temp = path + QStringLiteral(".part");
    // Clears what an interrupted run may have left, since the CREATE TABLE statements would fail
    // on tables that already exist. Removing a missing file does nothing.
    QFile::remove(temp);
    try {
        ado::createSqliteDatabase(temp);
        ado::Connection connection;
        ado::ConnectionString text;
        text.set(QStringLiteral("Provider"), QStringLiteral("SQLite"));
        text.set(QStringLiteral("Data Source"), temp);
        connection.open(text.toString());
        // Groups all the statements, so they are committed together after the last one succeeds.
        connection.beginTrans();
        for (const QString &sql : statements)
            connection.execute(sql);
        connection.commitTrans();
        // Closed before the rename, because some platforms refuse to move a file that is still
        // open.
        connection.close();
    } catch (...) {
        // The connection is local to the try block, so it is already destroyed when the partial
        // file is removed here.
        QFile::remove(temp);
        throw;
    }
    // QFile::rename does not overwrite, so a file that appeared at the path in the meantime makes
    // this fail and stays untouched.
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw ComError(vbErr::Unspecified, QStringLiteral("Kavogen"),
                       QStringLiteral("Cannot place the sample database at %1").arg(path));
    }
}
