// What the data layer's one-statement runs on PostgreSQL rely on: a text prepared through the
// driver (server-side prepare) is parsed by the server as exactly one statement, so a second
// statement hidden from the driver's own reading is refused by the server and changes nothing.
#include "platform/ado/Connection.h"
#include "platform/ado/SourceText.h"
#include "platform/com/ComError.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Prepares and runs `sql` straight through the driver; the server's message when it refuses.
QString preparedRun(const QString &connectionString, const QString &sql)
{
    SQLHANDLE env = SQL_NULL_HANDLE, dbc = SQL_NULL_HANDLE, stmt = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray connect = connectionString.toUtf8();
    QString out;
    if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(connect.data()), SQL_NTS, nullptr, 0,
                                       nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        QByteArray text = sql.toUtf8();
        SQLRETURN rc = SQLPrepare(stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS);
        if (SQL_SUCCEEDED(rc))
            rc = SQLExecute(stmt);
        SQLCHAR state[6], message[512];
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(rc)
            && SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, message, sizeof message, &length)))
            out = QString::fromUtf8(reinterpret_cast<const char *>(message));
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
    } else {
        out = QStringLiteral("<cannot connect>");
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

} // namespace

TEST(OdbcPostgresPrepared, TheServerRefusesASecondStatementTheDriverDidNotSee)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    const QString prepared = server + QStringLiteral("UseServerSidePrepare=1;");
    rawOdbcRows(server, "DROP TABLE IF EXISTS op_victim");
    rawOdbcRows(server, "CREATE TABLE op_victim (id INTEGER)");
    rawOdbcRows(server, "INSERT INTO op_victim VALUES (1)");
    // The driver ends a "--" comment at LF only; the server ends it at the lone CR too.
    EXPECT_TRUE(preparedRun(prepared, "SELECT 1 -- note\r; DELETE FROM op_victim")
                    .contains("cannot insert multiple commands into a prepared statement"));
    EXPECT_EQ(rawOdbcRows(server, "SELECT COUNT(*) FROM op_victim"), QStringList{"1"});

    // Through the data layer, a text that must be one statement goes the same way: refused as
    // several statements, nothing of it run.
    ado::Connection cn;
    cn.open(server);
    for (const char *sql : {"SELECT 1 -- note\r; DELETE FROM op_victim", "SELECT 1; DELETE FROM op_victim"}) {
        SCOPED_TRACE(sql);
        try {
            cn.execute(QString::fromUtf8(sql), ado::StatementsEnum::adStatementsOne);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.description(), ado::severalStatementsText());
        }
        EXPECT_EQ(rawOdbcRows(server, "SELECT COUNT(*) FROM op_victim"), QStringList{"1"});
    }
    // One statement runs, prepared or not.
    cn.execute(QStringLiteral("DELETE FROM op_victim WHERE id = 2 -- none\r"), ado::StatementsEnum::adStatementsOne);
    EXPECT_EQ(rawOdbcRows(server, "SELECT COUNT(*) FROM op_victim"), QStringList{"1"});
    rawOdbcRows(server, "DROP TABLE op_victim");
}
