// The servers a table of cases needs that the test command did not start. The cases of the servers
// that are there run; the test then says with GTEST_SKIP() which were left out, instead of passing
// as if every case had run.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class MissingServers
{
public:
    // Whether connection is empty (the test command started no such server); the server, by its
    // database's name, is then noted as missing.
    bool leftOut(const QString &database, const QString &connection)
    {
        if (!connection.isEmpty())
            return false;
        note(database + QStringLiteral(" server"));
        return true;
    }
    // Notes what else a case needs that is missing (a server's log, say).
    void note(const QString &what)
    {
        if (!m_names.contains(what))
            m_names << what;
    }
    bool any() const { return !m_names.isEmpty(); }
    // The skip's reason.
    std::string reason() const
    {
        return (QStringLiteral("cases not checked, missing: ") + m_names.join(QLatin1String(", "))).toStdString();
    }

private:
    QStringList m_names;
};
