// Catalog function results.
#include "platform/ado/OdbcCatalog.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcRowSource.h"
#include "platform/ado/OdbcSession.h"

namespace ado {

CatalogResult catalogRows(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call)
{
    OdbcHandle statement = session.newStatement();
    const SQLRETURN rc = call(statement.get());
    if (rc == SQL_ERROR && (statement.state() == QLatin1String("IM001") || statement.state() == QLatin1String("HYC00")))
        raise(adoErr::NotCapable, QStringLiteral("ODBC"));
    statement.check(rc);
    OdbcRowSource source(nullptr, std::move(statement), nullptr, nullptr, false);
    CatalogResult result;
    for (const ColumnInfo &c : source.columns())
        result.columns << c.name;
    ValueStore values;
    const size_t width = size_t(source.columns().size());
    while (source.fetch(values)) {
        QList<Variant> row;
        row.reserve(qsizetype(width));
        for (size_t i = values.size() - width; i < values.size(); ++i)
            row.append(values.value(i));
        result.rows.append(row);
    }
    return result;
}

} // namespace ado
