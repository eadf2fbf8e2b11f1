// One ODBC handle (environment, connection or statement), freed with its owner, and the
// driver's diagnostics raised as errors that keep its message, and its SQLSTATE and native code as fields.
#pragma once

#include <QString>

#include <optional>
#include <utility>

#include <sql.h>
#include <sqlext.h>

namespace ado {

class OdbcHandle
{
public:
    OdbcHandle() = default;
    // Allocates a handle of `type` under `parent`; raises when the driver manager cannot.
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    ~OdbcHandle();
    OdbcHandle(OdbcHandle &&other) noexcept;
    OdbcHandle &operator=(OdbcHandle &&other) noexcept;
    OdbcHandle(const OdbcHandle &) = delete;
    OdbcHandle &operator=(const OdbcHandle &) = delete;

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }

    // Returns rc, or raises the handle's diagnostics when rc reports an error.
    SQLRETURN check(SQLRETURN rc) const;
    [[noreturn]] void fail() const;
    // The first diagnostic's SQLSTATE (empty when there is none).
    QString state() const;
    // Whether the first diagnostic says the statement, or its wait for a lock, ran out of time.
    bool timedOut() const;

private:
    std::optional<std::pair<QString, SQLINTEGER>> firstDiagnostic() const;

    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    SQLSMALLINT m_type = 0;
};

// The process's ODBC environment (ODBC 3 behaviour), made on first use.
SQLHENV odbcEnvironment();

// ODBC text <-> QString (SQLWCHAR is UTF-16 under unixODBC).
inline const SQLWCHAR *odbcText(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}
inline QString fromOdbc(const SQLWCHAR *text, qsizetype length = -1)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

} // namespace ado
