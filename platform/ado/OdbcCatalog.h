// Running an ODBC catalog function and reading its rows.
#pragma once

#include "platform/ado/OdbcHandle.h"
#include "platform/ado/OdbcText.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ado {

class OdbcSession;

struct CatalogResult
{
    QStringList columns;              // the result's column names
    QList<QList<Variant>> rows;       // one list of values per row, in column order
    // The index of a column by name without regard to case, or -1.
    int column(const char *name) const
    {
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
};

// Calls `call` on a new statement and returns its result. A function the driver lacks
// raises 3251.
CatalogResult catalogRows(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call);
// The same, handing each row to `onRow` as it is read instead of holding them all (a catalog of
// thousands of tables is read without a copy of every row); `header` carries the column names.
void forEachCatalogRow(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call,
                       const std::function<void(const CatalogResult &header, const QList<Variant> &row)> &onRow);

// Runs a query of the database's own catalog with `arguments` bound as texts to its markers
// (names from the database never enter the query's text).
CatalogResult catalogQuery(const OdbcSession &session, const QString &sql, const QStringList &arguments);
// A catalog query without arguments read once while a transaction runs (OdbcSession::keepCatalogReads).
CatalogResult keptCatalogQuery(const OdbcSession &session, const QString &sql);
// Runs `sql` on `statement` with `arguments` bound to its markers in order as texts in the form
// the session's driver takes them whole (odbcTextForm) (for forEachCatalogRow: the rows are then
// taken as they are read).
SQLRETURN catalogQueryCall(SQLHSTMT statement, const QString &sql, const QStringList &arguments, OdbcTextForm form);

} // namespace ado
