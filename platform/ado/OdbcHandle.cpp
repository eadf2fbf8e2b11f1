// ODBC handles, the shared environment and driver diagnostics.
#include "platform/ado/OdbcHandle.h"

#include "platform/ado/AdoError.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace ado {

namespace {

const QString odbcHandleSource = QStringLiteral("ODBC");
constexpr long AuthenticationFailed = -2147217843;
constexpr long IntegrityViolation = -2147217873;

// Whether a diagnostic says the statement, or its wait for a lock, ran out of time: the ODBC
// timeouts, a cancelled statement, PostgreSQL's lock_not_available (its lock_timeout) and the
// MySQL family's lock wait timeout (error 1205, which it reports under the general SQLSTATE).
bool timeoutDiagnostic(const QString &state, SQLINTEGER native)
{
    return state == QLatin1String("HYT00") || state == QLatin1String("HYT01") || state == QLatin1String("57014")
           || state == QLatin1String("55P03") || (state == QLatin1String("HY000") && native == 1205);
}

// The error number by the kind of SQLSTATE, as the OLE DB provider for ODBC reports them.
long numberOf(const QString &state, SQLINTEGER native)
{
    if (state == QLatin1String("28000"))
        return AuthenticationFailed;
    if (timeoutDiagnostic(state, native))
        return adoErr::TimeoutExpired;
    if (state == QLatin1String("IM001"))
        return adoErr::NotCapable;
    if (state.startsWith(QLatin1String("23")))
        return IntegrityViolation;
    if (state.startsWith(QLatin1String("42")) || state.startsWith(QLatin1String("22")))
        return adoErr::ErrorsInCommand;
    return adoErr::ProviderFailed;
}

// Raises the diagnostics of a handle, joined. The error's number, SQLSTATE and native code come
// from the first record that is not a warning (class 01).
[[noreturn]] void raiseDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QStringList parts;
    QString firstState;
    QString decisiveState;
    long decisiveNative = 0;
    for (SQLSMALLINT record = 1; record <= 4; ++record) {
        SQLWCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048];
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message,
                                          SQLSMALLINT(std::size(message)), &length)))
            break;
        const QString s = fromOdbc(state, 5);
        if (firstState.isEmpty()) {
            firstState = s;
            decisiveState = s;
            decisiveNative = long(native);
        } else if (decisiveState.startsWith(QLatin1String("01")) && !s.startsWith(QLatin1String("01"))) {
            decisiveState = s;
            decisiveNative = long(native);
        }
        const QString text = fromOdbc(message, qMin<qsizetype>(length, qsizetype(std::size(message)) - 1)).trimmed();
        parts << QStringLiteral("[%1] %2").arg(s, text);
    }
    if (parts.isEmpty())
        raise(adoErr::ProviderFailed, odbcHandleSource,
              QStringLiteral("The ODBC driver reported an error without a description."));
    raiseDriverError(numberOf(decisiveState, SQLINTEGER(decisiveNative)), odbcHandleSource,
                     parts.join(QLatin1Char('\n')), decisiveState, decisiveNative);
}

} // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle))) {
        m_handle = SQL_NULL_HANDLE;
        if (parent != SQL_NULL_HANDLE)
            raiseDiagnostics(type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV, parent);
        raise(adoErr::ProviderFailed, odbcHandleSource,
              QStringLiteral("The ODBC driver manager could not allocate a handle."));
    }
}

OdbcHandle::~OdbcHandle()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_type, m_handle);
}

OdbcHandle::OdbcHandle(OdbcHandle &&other) noexcept
    : m_handle(std::exchange(other.m_handle, SQLHANDLE(nullptr))), m_type(other.m_type)
{
}

OdbcHandle &OdbcHandle::operator=(OdbcHandle &&other) noexcept
{
    if (this != &other) {
        if (m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(m_type, m_handle);
        m_handle = std::exchange(other.m_handle, SQLHANDLE(nullptr));
        m_type = other.m_type;
    }
    return *this;
}

SQLRETURN OdbcHandle::check(SQLRETURN rc) const
{
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        fail();
    return rc;
}

// The SQLSTATE and native code of the handle's first diagnostic record, if it has one.
std::optional<std::pair<QString, SQLINTEGER>> OdbcHandle::firstDiagnostic() const
{
    SQLWCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLWCHAR message[2];
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(m_type, m_handle, 1, state, &native, message, 1, &length)))
        return std::nullopt;
    return std::pair{fromOdbc(state, 5), native};
}

QString OdbcHandle::state() const
{
    const auto first = firstDiagnostic();
    return first ? first->first : QString();
}

bool OdbcHandle::timedOut() const
{
    const auto first = firstDiagnostic();
    return first && timeoutDiagnostic(first->first, first->second);
}

void OdbcHandle::fail() const
{
    raiseDiagnostics(m_type, m_handle);
}

SQLHENV odbcEnvironment()
{
    struct Environment
    {
        OdbcHandle handle{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
        Environment()
        {
            handle.check(SQLSetEnvAttr(handle.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        }
    };
    static Environment environment;
    return environment.handle.get();
}

} // namespace ado
