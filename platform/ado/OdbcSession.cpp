// The shared ODBC connection and the driver's information.
#include "platform/ado/OdbcSession.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcCatalog.h"
#include "platform/ado/OdbcText.h"
#include "platform/ado/OdbcTimeLimit.h"
#include "platform/com/ComError.h"

#include <algorithm>

namespace ado {

// The body already queries through this session, so it depends on the member initialisers having
// run: info() reads m_connection, and the version query runs under m_timeout, 30 by then.
OdbcSession::OdbcSession(OdbcHandle connection) : m_connection(std::move(connection))
{
    m_identity = ConnectionIdentity::of(info(SQL_DBMS_NAME), info(SQL_DBMS_VER), info(SQL_DRIVER_NAME), info(SQL_DRIVER_VER));
    // firstValue turns a failed query into empty text, so takeServerVersion can be handed an empty
    // version.
    if (const QString query = m_identity.serverVersionQuery(); !query.isEmpty())
        m_identity.takeServerVersion(firstValue(query));
}

const ConnectionIdentity &OdbcSession::identity() const
{
    // The flag stays up until sessionSettingsMayChange lowers it, so repeated calls between the
    // user's statements cost one query at most.
    if (!m_sessionSettingRead) {
        const QString query = m_identity.sessionSettingQuery();
        // A setting that cannot be read now (the session is busy or broken) is asked again next
        // time; meanwhile the reading last taken stands.
        const std::optional<QString> value = query.isEmpty() ? std::optional<QString>(QString()) : firstRowValue(query);
        // Empty text counts as an answer: a database with no setting query yields it without
        // running anything, and the flag goes up. Only nullopt leaves the flag down, so that the
        // next call asks again.
        if (value) {
            m_identity.takeSessionSetting(*value);
            m_sessionSettingRead = true;
        }
    }
    return m_identity;
}

OdbcHandle OdbcSession::newStatement() const
{
    return OdbcHandle(SQL_HANDLE_STMT, m_connection.get());
}

SQLRETURN OdbcSession::execute(const OdbcHandle &statement, const std::function<SQLRETURN()> &call) const
{
    // The limit must exist before call runs, since it watches the statement meanwhile. An rc that
    // reports an error within the limit is returned, not raised, so callers have to check it.
    OdbcTimeLimit limit(statement.get(), m_timeout);
    const SQLRETURN rc = call();
    // A statement the cancel reached may still end without an error (MariaDB's SLEEP() then
    // answers 1): once the limit has passed, the statement was the program's to stop, and it says so.
    if (limit.finish())
        raiseDriverError(adoErr::TimeoutExpired, QStringLiteral("ODBC"), stoppedByLimitMessage(m_timeout), statement.state(), 0);
    return rc;
}

SQLRETURN OdbcSession::executeText(const OdbcHandle &statement, const QString &sql) const
{
    return execute(statement, [&] { return SQLExecDirectW(statement.get(), const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS); });
}

QString OdbcSession::info(SQLUSMALLINT type) const
{
    // Failures are cached too: a type the driver refuses is stored as empty text and not asked
    // again. Only types answered with text belong here; ownerCatalog reads its numeric ones
    // itself.
    const auto found = m_info.constFind(type);
    if (found != m_info.cend())
        return *found;
    OdbcShortText buffer;
    SQLSMALLINT length = 0;
    QString value;
    // The driver gives the length in bytes, while text() takes characters: with a two-byte
    // SQLWCHAR, 20 bytes are 10 characters.
    if (SQL_SUCCEEDED(SQLGetInfoW(m_connection.get(), type, buffer.data(), OdbcShortText::bytes, &length)))
        value = buffer.text(length / qsizetype(sizeof(SQLWCHAR)));
    m_info.insert(type, value);
    return value;
}

bool OdbcSession::supports(SQLUSMALLINT function) const
{
    // function must name a single function: the ODBC identifiers that ask for all functions at
    // once fill an array, which would overrun this one variable. A failed call counts as
    // unsupported.
    SQLUSMALLINT supported = SQL_FALSE;
    return SQL_SUCCEEDED(SQLGetFunctions(m_connection.get(), function, &supported)) && supported == SQL_TRUE;
}

QString OdbcSession::ownerCatalog() const
{
    // The optional tells "not asked yet" from "asked, and empty", so a database with schemas is
    // also asked only once.
    if (m_ownerCatalog)
        return *m_ownerCatalog;
    SQLUINTEGER schemaUsage = 0, catalogUsage = 0;
    QString catalog;
    // Both usages are bit masks of the statements that accept such a qualifier, so 0 for schemas
    // means they are accepted nowhere. If either call fails, catalog stays empty and nothing is
    // restricted.
    if (SQL_SUCCEEDED(SQLGetInfoW(m_connection.get(), SQL_SCHEMA_USAGE, &schemaUsage, sizeof schemaUsage, nullptr))
        && SQL_SUCCEEDED(SQLGetInfoW(m_connection.get(), SQL_CATALOG_USAGE, &catalogUsage, sizeof catalogUsage, nullptr))
        && schemaUsage == 0 && catalogUsage != 0) {
        OdbcShortText buffer;
        SQLINTEGER length = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttrW(m_connection.get(), SQL_ATTR_CURRENT_CATALOG, buffer.data(),
                                             OdbcShortText::bytes, &length)))
            catalog = buffer.text(length / qsizetype(sizeof(SQLWCHAR)));
    }
    m_ownerCatalog = catalog;
    return catalog;
}

QString OdbcSession::currentCatalog() const
{
    if (!isMysqlFamily())
        return info(SQL_DATABASE_NAME);
    // The attribute is read on each call and not cached, because info() would keep repeating the
    // database name it first saw.
    OdbcShortText buffer;
    SQLINTEGER length = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(m_connection.get(), SQL_ATTR_CURRENT_CATALOG, buffer.data(), OdbcShortText::bytes, &length)))
        return info(SQL_DATABASE_NAME);
    const QString catalog = buffer.text(length / qsizetype(sizeof(SQLWCHAR)));
    // The driver's word for a session without a database.
    return catalog == QLatin1String("null") ? QString() : catalog;
}

QString OdbcSession::identifierQuote() const
{
    const QString quote = info(SQL_IDENTIFIER_QUOTE_CHAR);
    // ODBC drivers report a blank when they quote no identifiers, hence the trimmed test.
    return quote.trimmed().isEmpty() ? QString() : quote;
}

bool OdbcSession::writesNarrowOutputs() const
{
    return m_identity.driver == DriverKind::MariaDB;
}

bool OdbcSession::isPostgres() const
{
    return m_identity.isPostgres();
}

bool OdbcSession::isMysqlFamily() const
{
    return m_identity.isMysqlFamily();
}

bool OdbcSession::isSqlite() const
{
    return m_identity.isSqlite();
}

QString OdbcSession::firstValue(const QString &sql) const
{
    return firstRowValue(sql).value_or(QString());
}

std::optional<QString> OdbcSession::firstRowValue(const QString &sql) const
{
    try {
        OdbcHandle statement = newStatement();
        // A result without rows makes SQLFetch return SQL_NO_DATA, which SQL_SUCCEEDED does not
        // accept, so it ends as nullopt just as an error does.
        if (!SQL_SUCCEEDED(executeText(statement, sql)) || !SQL_SUCCEEDED(SQLFetch(statement.get())))
            return std::nullopt;
        return OdbcTextReader(odbcTextForm(*this)).read(statement, 1).value_or(QString());
    } catch (const ComError &) {
        return std::nullopt;
    }
}

bool OdbcSession::runsSeveralStatements() const
{
    OdbcHandle statement = newStatement();
    try {
        if (!SQL_SUCCEEDED(executeText(statement, QStringLiteral("SELECT 1; SELECT 2"))))
            return false;
    } catch (const ComError &) {
        return false;
    }
    // The remaining results are consumed before the statement goes, so that none is left pending
    // on the connection. The loop also ends on an error, which does not change the answer.
    while (SQL_SUCCEEDED(SQLMoreResults(statement.get()))) {
    }
    return true;
}

std::optional<QStringList> OdbcSession::primaryKey(const QString &catalog, const QString &schema,
                                                   const QString &table) const
{
    QStringList columns;
    if (!supports(SQL_API_SQLPRIMARYKEYS))
        return columns;
    try {
        const auto result = catalogRows(*this, [&](SQLHSTMT statement) {
            // A null pointer leaves the catalog or schema unrestricted, whereas an empty string
            // would ask ODBC for tables that have none.
            return SQLPrimaryKeysW(statement, catalog.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(odbcText(catalog)),
                                   catalog.isEmpty() ? 0 : SQL_NTS,
                                   schema.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(odbcText(schema)),
                                   schema.isEmpty() ? 0 : SQL_NTS, const_cast<SQLWCHAR *>(odbcText(table)), SQL_NTS);
        });
        QList<std::pair<int, QString>> ordered;
        // Counted from 0, column 2 is the table name, 3 the column name and 4 its place in the
        // key. Rows of a table whose name differs, even in case only, are dropped. Sorting by
        // place turns (2, b), (1, a) into a, b.
        for (const auto &row : result.rows)
            if (row.size() > 4 && row[2].toString() == table)
                ordered.append({int(row[4].toLong()), row[3].toString()});
        std::sort(ordered.begin(), ordered.end());
        for (const auto &c : ordered)
            columns << c.second;
    } catch (const ComError &) {
        // A driver that cannot say leaves the key unknown.
        return std::nullopt;
    }
    return columns;
}

bool OdbcSession::keptCatalogRead(const QString &sql, CatalogResult &out) const
{
    // The lookup is by the exact query text, so any difference in it is a miss, and a miss leaves
    // out untouched.
    const auto found = m_catalogReads.constFind(sql);
    if (found == m_catalogReads.cend())
        return false;
    out.columns = found->columns;
    out.rows.clear();
    out.rows.reserve(found->rows);
    const size_t width = size_t(found->columns.size());
    for (qsizetype r = 0; r < found->rows; ++r) {
        QList<Variant> row;
        row.reserve(qsizetype(width));
        for (size_t i = 0; i < width; ++i)
            row.append(found->values->value(size_t(r) * width + i));
        out.rows.append(std::move(row));
    }
    return true;
}

void OdbcSession::keepCatalogRead(const QString &sql, const CatalogResult &result) const
{
    if (!m_keepCatalogReads)
        return;
    KeptRead kept{result.columns, std::make_shared<ValueStore>(), result.rows.size()};
    for (const QList<Variant> &row : result.rows)
        for (qsizetype i = 0; i < result.columns.size(); ++i)
            kept.values->append(i < row.size() ? row[i] : Variant::null());
    m_catalogReads.insert(sql, std::move(kept));
}

} // namespace ado
