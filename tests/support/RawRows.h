// Rows read straight through a database's own client library (sqlite3, or the ODBC driver with
// no data layer between), so that a test sees the values as the database stores them.
#pragma once

#include <QStringList>

#include <sqlite3.h>
#include <sql.h>
#include <sqlext.h>

#include <memory>

// The rows of `sql` on the SQLite file at `path`, "a|b|c" per row, NULL as "<null>".
inline QStringList rawSqliteRows(const QString &path, const QString &sql)
{
    sqlite3 *opened = nullptr;
    QStringList out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(opened);
        return {QStringLiteral("<cannot open>")};
    }
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(opened, sqlite3_close);
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db.get()))};
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepared, sqlite3_finalize);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), i));
            cells << (text ? QString::fromUtf8(text, sqlite3_column_bytes(statement.get(), i)) : QStringLiteral("<null>"));
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The rows of `sql` through the ODBC driver the connection string names, every value asked as
// the driver's text, "a|b|c" per row, NULL as "<null>".
inline QStringList rawOdbcRows(const QString &connectionString, const QString &sql)
{
    struct Handle
    {
        SQLSMALLINT type;
        SQLHANDLE handle = SQL_NULL_HANDLE;
        ~Handle()
        {
            if (handle != SQL_NULL_HANDLE)
                SQLFreeHandle(type, handle);
        }
    };
    Handle env{SQL_HANDLE_ENV}, dbc{SQL_HANDLE_DBC}, stmt{SQL_HANDLE_STMT};
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env.handle);
    SQLSetEnvAttr(env.handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env.handle, &dbc.handle);
    QByteArray connect = connectionString.toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc.handle, nullptr, reinterpret_cast<SQLCHAR *>(connect.data()), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        return {QStringLiteral("<cannot connect>")};
    SQLAllocHandle(SQL_HANDLE_STMT, dbc.handle, &stmt.handle);
    QByteArray text = sql.toUtf8();
    QStringList out;
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt.handle, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS)))
        out << QStringLiteral("<cannot run>");
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt.handle, &columns);
    while (columns > 0 && SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
        QStringList cells;
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
            char buffer[512];
            SQLLEN length = 0;
            SQLGetData(stmt.handle, i, SQL_C_CHAR, buffer, sizeof buffer, &length);
            cells << (length == SQL_NULL_DATA ? QStringLiteral("<null>")
                                              : QString::fromUtf8(buffer, int(qMin<SQLLEN>(length, sizeof buffer - 1))));
        }
        out << cells.join(QLatin1Char('|'));
    }
    // The statement goes before the disconnect, which would free it behind the handle's back.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt.handle);
    stmt.handle = SQL_NULL_HANDLE;
    SQLDisconnect(dbc.handle);
    return out;
}
