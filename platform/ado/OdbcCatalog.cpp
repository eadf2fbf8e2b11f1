// Catalog function results.
#include "platform/ado/OdbcCatalog.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcRowSource.h"
#include "platform/ado/OdbcSession.h"

#include <vector>

namespace ado {

namespace {

// The result of `call` on a new statement.
std::unique_ptr<OdbcRowSource> catalogSource(const OdbcSession &session, const std::function<SQLRETURN(SQLHSTMT)> &call)
{
    OdbcHandle statement = session.newStatement();
    const SQLRETURN rc = session.execute(statement, [&] { return call(statement.get()); });
    // ODBC's states for a function the driver does not support and for an optional feature it does
    // not implement. They are told apart before check, which gets every other outcome.
    if (rc == SQL_ERROR && (statement.state() == QLatin1String("IM001") || statement.state() == QLatin1String("HYC00")))
        raise(adoErr::NotCapable, QStringLiteral("ODBC"));
    statement.check(rc);
    // The row source takes the statement over here, so `statement` is not to be used below.
    auto source = std::make_unique<OdbcRowSource>(nullptr, std::move(statement), nullptr, nullptr, false);
    source->readTextAs(odbcTextForm(session));
    return source;
}

// Reads the rows one by one into `row`, calling `onRow` after each.
void readCatalogRows(OdbcRowSource &source, const std::function<void(QList<Variant> &row)> &onRow)
{
    ValueStore values;
    const size_t width = size_t(source.columns().size());
    QList<Variant> row;
    while (source.fetch(values)) {
        // The callback may have moved the last row away, as catalogRows does; clearing makes the
        // list usable again.
        row.clear();
        row.reserve(qsizetype(width));
        // The row is the last `width` values of the store: with 5 columns and 7 values held,
        // indexes 2 to 6.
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
    // The statement is still open while `onRow` runs. The header holds names and no rows, and a
    // result without rows never calls `onRow`, so its names are not seen.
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

SQLRETURN catalogQueryCall(SQLHSTMT statement, const QString &sql, const QStringList &arguments, OdbcTextForm form)
{
    // The texts in the form the markers are bound in, held until the statement has run.
    std::vector<QByteArray> texts;
    texts.reserve(size_t(arguments.size()));
    // Sized once and never grown: ODBC keeps the address of each length and reads it when the
    // statement runs.
    std::vector<SQLLEN> lengths(size_t(arguments.size()));
    const bool wide = form == OdbcTextForm::Wide;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        texts.push_back(wide ? QByteArray(reinterpret_cast<const char *>(arguments[i].utf16()),
                                          arguments[i].size() * qsizetype(sizeof(SQLWCHAR)))
                             : arguments[i].toUtf8());
        const QByteArray &text = texts.back();
        // The length counts bytes, the size below counts characters if wide: "größe" with two-byte
        // units has length 10 and size 5, and as UTF-8 both are 7.
        lengths[size_t(i)] = SQLLEN(text.size());
        // An empty text keeps length 0 but gets size 1, as a driver may reject a size of 0.
        const SQLULEN size = SQLULEN(qMax<qsizetype>(wide ? arguments[i].size() : text.size(), 1));
        const SQLRETURN rc = SQLBindParameter(statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT,
                                              wide ? SQL_C_WCHAR : SQL_C_CHAR, wide ? SQL_WVARCHAR : SQL_VARCHAR, size, 0,
                                              const_cast<char *>(text.constData()), lengths[size_t(i)], &lengths[size_t(i)]);
        // The failed code goes back as the result of the call, and the query is not sent.
        if (!SQL_SUCCEEDED(rc))
            return rc;
    }
    // The bound buffers end with this function, so the bindings serve this one run only.
    return SQLExecDirectW(statement, const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS);
}

CatalogResult catalogQuery(const OdbcSession &session, const QString &sql, const QStringList &arguments)
{
    return catalogRows(session, [&](SQLHSTMT statement) {
        return catalogQueryCall(statement, sql, arguments, odbcTextForm(session));
    });
}

CatalogResult keptCatalogQuery(const OdbcSession &session, const QString &sql)
{
    CatalogResult result;
    // Kept results are found by the query's text alone, which is why such a query takes no
    // arguments: two calls with different values would share one result.
    if (session.keptCatalogRead(sql, result))
        return result;
    result = catalogQuery(session, sql, {});
    // A query that raises never gets here, so no failed read is kept.
    session.keepCatalogRead(sql, result);
    return result;
}

} // namespace ado
