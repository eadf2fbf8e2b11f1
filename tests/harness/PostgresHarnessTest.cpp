// The test command's private PostgreSQL server answers through its ODBC driver.
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

// Talks to the ODBC API directly, without the ado layer, so a failure here points at the server,
// driver or connection string. RequiredServersTest runs this test by name in a child process, so a
// rename has to be made there too.
TEST(PostgresHarness, PrivateServerAnswers)
{
    const QString connect = postgresOdbcConnectionString();
    if (connect.isEmpty())
        GTEST_SKIP() << "KAVO_PG_ODBC is not set: run the tests through the test command";
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    // The driver manager needs the version declared before it allocates a connection handle.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
    QByteArray text = connect.toUtf8();
    // With SQL_DRIVER_NOPROMPT an incomplete connection string fails at once instead of opening a
    // dialog.
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0,
                                          nullptr, SQL_DRIVER_NOPROMPT);
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << "cannot connect with " << text.constData();
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR *)"SELECT 40 + 2", SQL_NTS)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(stmt)));
    SQLINTEGER value = 0;
    SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, nullptr);
    EXPECT_EQ(value, 42);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // A connection must be disconnected before its handle can be freed, and the environment goes
    // last.
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}
