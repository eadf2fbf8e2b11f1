// Catalog function results.
#include "platform/ado/OdbcCatalog.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcRowSource.h"
#include "platform/ado/OdbcSession.h"

namespace ado {

namespace {

// The result of `call` on a new statement.
std::unique_ptr<OdbcRowSource> catalogSource(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call)
{
    OdbcHandle statement = session.newStatement();
    const SQLRETURN rc = call(statement.get());
    if (rc == SQL_ERROR && (statement.state() == QLatin1String("IM001") || statement.state() == QLatin1String("HYC00")))
        raise(adoErr::NotCapable, QStringLiteral("ODBC"));
    statement.check(rc);
    return std::make_unique<OdbcRowSource>(nullptr, std::move(statement), nullptr, nullptr, false);
}

// Reads the rows one by one into `row`, calling `onRow` after each.
void readCatalogRows(OdbcRowSource &source, const std::function<void(QList<Variant> &row)> &onRow)
{
    ValueStore values;
    const size_t width = size_t(source.columns().size());
    QList<Variant> row;
    while (source.fetch(values)) {
        row.clear();
        row.reserve(qsizetype(width));
        for (size_t i = values.size() - width; i < values.size(); ++i)
            row.append(values.value(i));
        values.truncate();
        onRow(row);
    }
}

} // namespace

void forEachCatalogRow(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call,
                       const std::function<void(const CatalogResult &header, const QList<Variant> &row)> &onRow)
{
    const std::unique_ptr<OdbcRowSource> source = catalogSource(session, call);
    CatalogResult header;
    for (const ColumnInfo &c : source->columns())
        header.columns << c.name;
    readCatalogRows(*source, [&](QList<Variant> &row) { onRow(header, row); });
}

CatalogResult catalogRows(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call)
{
    const std::unique_ptr<OdbcRowSource> source = catalogSource(session, call);
    CatalogResult result;
    for (const ColumnInfo &c : source->columns())
        result.columns << c.name;
    readCatalogRows(*source, [&](QList<Variant> &row) { result.rows.append(std::move(row)); });
    return result;
}

} // namespace ado
