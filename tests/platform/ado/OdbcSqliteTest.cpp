// The ODBC provider over the SQLite ODBC driver: reading a file the native provider wrote,
// and the two providers describing the same file with the same rowset columns and kinds
// of values.
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/OdbcDataSources.h"

#include <QSet>

using namespace ado;

namespace {

const char *const fixture =
    "CREATE TABLE orders (order_id integer primary key, customer varchar(40) not null, placed timestamp,"
    " total numeric(10,2));"
    "CREATE TABLE order_lines (order_id int not null references orders (order_id), line_no int not null,"
    " qty smallint, primary key (order_id, line_no));"
    "CREATE VIEW order_totals AS SELECT order_id, total FROM orders;"
    "CREATE UNIQUE INDEX orders_customer_placed ON orders (customer, placed);"
    "INSERT INTO orders VALUES (1, 'Ann', '2024-03-01 09:30:00', 12.5), (2, 'Bob', NULL, NULL);";

enum class Kind { Text, Number, YesNo, Date, Other };

Kind kindOf(const Variant &v)
{
    switch (v.type()) {
    case Variant::String: return Kind::Text;
    case Variant::Boolean: return Kind::YesNo;
    case Variant::Date: return Kind::Date;
    default: return v.isNumericType() ? Kind::Number : Kind::Other;
    }
}

// Per column of a rowset, the kinds of its values that are not Null.
QHash<QString, QSet<int>> kinds(Recordset rs)
{
    QHash<QString, QSet<int>> out;
    const QStringList names = rs.fields().names();
    for (const QString &n : names)
        out[n];
    for (; !rs.eof(); rs.moveNext())
        for (int i = 0; i < names.size(); ++i)
            if (!rs.field(i).isNull())
                out[names[i]].insert(int(kindOf(rs.field(i))));
    return out;
}

} // namespace

class OdbcSqliteTest : public SqliteFixture
{
protected:
    void SetUp() override
    {
        native = open(QString::fromLatin1(fixture));
        odbc.open(QStringLiteral("Driver={SQLite3};Database=") + path() + QLatin1Char(';'));
    }
    Connection native, odbc;
};

TEST_F(OdbcSqliteTest, ReadsWhatTheNativeProviderWrote)
{
    EXPECT_EQ(odbc.property(QStringLiteral("DBMS Name")).toString(), QStringLiteral("SQLite"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT order_id, customer, placed, total FROM orders ORDER BY order_id"), odbc);
    EXPECT_EQ(rs.field("customer").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(rs.field("placed").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_DOUBLE_EQ(rs.field("total").toDouble(), 12.5);
    rs.moveNext();
    EXPECT_TRUE(rs.field("placed").isNull());
    EXPECT_TRUE(rs.field("total").isNull());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // A statement the driver refuses keeps the driver's state and message.
    QString message;
    try {
        odbc.execute(QStringLiteral("SELECT * FROM no_such_table"));
    } catch (const ComError &e) {
        message = e.description();
    }
    EXPECT_TRUE(message.startsWith(QLatin1Char('['))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("no_such_table"))) << message.toStdString();
}

TEST_F(OdbcSqliteTest, BothProvidersDescribeTheFileAlike)
{
    const Variant none;
    struct Case
    {
        const char *name;
        SchemaEnum kind;
        QList<Variant> restrictions;
    };
    const Case cases[] = {
        {"tables", adSchemaTables, {}},
        {"columns", adSchemaColumns, {none, none, "orders"}},
        {"indexes", adSchemaIndexes, {none, none, none, none, "orders"}},
        {"primary keys", adSchemaPrimaryKeys, {none, none, "order_lines"}},
        {"foreign keys", adSchemaForeignKeys, {none, none, "orders"}},
        {"literals", adSchemaDBInfoLiterals, {}},
        {"types", adSchemaProviderTypes, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Recordset mine = native.openSchema(c.kind, c.restrictions);
        const Recordset theirs = odbc.openSchema(c.kind, c.restrictions);
        EXPECT_EQ(mine.fields().names(), theirs.fields().names());
        EXPECT_EQ(mine.recordCount() > 0, theirs.recordCount() > 0);
        const auto a = kinds(mine), b = kinds(theirs);
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            const QSet<int> other = b.value(it.key());
            if (!it->isEmpty() && !other.isEmpty()) {
                EXPECT_EQ(*it, other) << it.key().toStdString();
            }
        }
    }
    // The objects they name are the same.
    auto names = [](Recordset rs, const char *column) {
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(column).toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(names(native.openSchema(adSchemaTables, {none, none, none, "TABLE"}), "TABLE_NAME"),
              names(odbc.openSchema(adSchemaTables, {none, none, none, "TABLE"}), "TABLE_NAME"));
    EXPECT_EQ(names(native.openSchema(adSchemaColumns, {none, none, "orders"}), "COLUMN_NAME"),
              names(odbc.openSchema(adSchemaColumns, {none, none, "orders"}), "COLUMN_NAME"));
}

// A SQLite file name that names no file, reached through SQLite's ODBC driver by any road, is
// refused in the native provider's words and leaves no file behind; a file that is there, even
// an empty one the user made, opens as before.
TEST(OdbcSqliteMissingFile, IsRefusedAndLeavesNoFile)
{
    const QString driverFile = odbcDriverFile(QStringLiteral("SQLite3"));
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("shpo.db"));
    addOwnDataSource({QStringLiteral("kavo_sqlite_missing"),
                      {{QStringLiteral("Driver"), QStringLiteral("SQLite3")}, {QStringLiteral("Database"), missing}}});
    struct Road { const char *name; QString connection; };
    QList<Road> roads{{"named driver", QStringLiteral("Driver={SQLite3};Database=") + missing + QLatin1Char(';')},
                      {"data source", QStringLiteral("DSN=kavo_sqlite_missing;")}};
    if (!driverFile.isEmpty())
        roads.append({"driver file", QStringLiteral("Driver=") + driverFile + QStringLiteral(";Database=") + missing + QLatin1Char(';')});
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        Connection cn;
        try {
            cn.open(road.connection);
            ADD_FAILURE() << "the missing file was opened";
        } catch (const ComError &e) {
            EXPECT_EQ(e.description(), QStringLiteral("Cannot open the database \"%1\": the file does not exist").arg(missing));
        }
        EXPECT_FALSE(cn.isOpen());
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
    // The same words as the native provider's.
    try {
        Connection native;
        native.open(QStringLiteral("Provider=SQLite;Data Source=") + missing);
        ADD_FAILURE() << "the native provider opened the missing file";
    } catch (const ComError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Cannot open the database \"%1\": the file does not exist").arg(missing));
    }

    QFile empty(missing);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        Connection cn;
        cn.open(road.connection);
        cn.execute(QStringLiteral("CREATE TABLE t (x INT)"));
        cn.close();
        EXPECT_TRUE(QFileInfo::exists(missing));
        QFile::remove(missing);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
    }
}

// The session says whether the user's own BEGIN left a transaction open, which the driver does not
// tell; asking leaves the session as it was: no transaction begun, nothing locked, the user's open
// transaction with its change, and the rows the user's last change counted.
TEST_F(OdbcSqliteTest, TheSessionSaysWhetherTheUsersTransactionIsOpen)
{
    ProviderConnection &session = odbc.provider();
    EXPECT_EQ(session.transactionState(), TransactionState::None);
    // Asked with no transaction open, another session still writes.
    native.execute(QStringLiteral("UPDATE orders SET customer = 'Cy' WHERE order_id = 2"));

    odbc.execute(QStringLiteral("BEGIN"));
    EXPECT_EQ(odbc.execute(QStringLiteral("UPDATE orders SET total = 1 WHERE order_id IN (1, 2)")), 2);
    EXPECT_EQ(session.transactionState(), TransactionState::Open);
    EXPECT_EQ(session.transactionState(), TransactionState::Open);
    Recordset changes;
    changes.open(QStringLiteral("SELECT changes(), total FROM orders WHERE order_id = 1"), odbc);
    EXPECT_EQ(changes.field(0).toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(changes.field(1).toDouble(), 1.0);
    changes.close();

    odbc.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(session.transactionState(), TransactionState::None);
    Recordset total;
    total.open(QStringLiteral("SELECT total FROM orders WHERE order_id = 1"), native);
    EXPECT_DOUBLE_EQ(total.field(0).toDouble(), 12.5);
}
