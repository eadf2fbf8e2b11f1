#include "generator/engine/ServerNameCheck.h"

#include "generator/core/SessionReadings.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QList>

namespace {

struct ConnectionRow
{
    QString name;
    QString connectionString;
    QString recorded;
};

// What the server reached by the string calls itself: empty, with the reason, when it cannot be
// opened or does not tell.
QString askServer(const QString &connectionString, QString &reason)
{
    try {
        ado::Connection connection;
        connection.setConnectionString(connectionString);
        connection.setConnectionTimeout(10);
        connection.open();
        // The saved queries generated next are split as this session reads them.
        SessionReadings::remember(connectionString, connection);
        const QString name = connection.property(QStringLiteral("DBMS Name")).toString().trimmed();
        connection.close();
        if (name.isEmpty())
            reason = QStringLiteral("the connection does not tell which database it reaches");
        return name;
    } catch (const ComError &e) {
        SessionReadings::forget(connectionString);
        reason = e.description();
        return QString();
    }
}

// Whether the run writes SQL for the connection: it holds a selected object, or a drop-down of
// the project looks its values up there.
bool generatesSqlFor(const QString &project, const QString &connection)
{
    const QString where = QStringLiteral(" WHERE ProjectName = '") + project + QStringLiteral("' AND ");
    const QString name = SQLQuote(connection);
    ado::Recordset rs = KavoGenGetRecordSet(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM tblSelectedTable") + where + QStringLiteral("[Connection] = '") + name
        + QStringLiteral("') + (SELECT COUNT(*) FROM tblDropdown") + where + QStringLiteral("RelatedConnection = '") + name
        + QStringLiteral("')"));
    const bool used = !rs.eof() && rs.field(0).toLong() > 0;
    rs.close();
    return used;
}

} // namespace

QString serverNameProblem(const QString &projectName)
{
    const QString project = SQLQuote(projectName);
    QList<ConnectionRow> rows;
    {
        ado::Recordset rs = KavoGenGetRecordSet(
            QStringLiteral("SELECT [Connection], ConnectionString, DBMSName FROM tblConnection WHERE ProjectName = '") + project
            + QStringLiteral("' ORDER BY [Connection]"));
        for (; !rs.eof(); rs.moveNext())
            rows.append({rs.field(QStringLiteral("Connection")).toString(), rs.field(QStringLiteral("ConnectionString")).toString(),
                         rs.field(QStringLiteral("DBMSName")).toString().trimmed()});
        rs.close();
    }
    for (const ConnectionRow &row : rows) {
        QString reason;
        const QString live = askServer(row.connectionString, reason);
        if (!live.isEmpty()) {
            if (live != row.recorded)
                KavoGenExecuteSQL(QStringLiteral("UPDATE tblConnection SET DBMSName = '") + SQLQuote(live)
                                  + QStringLiteral("' WHERE ProjectName = '") + project + QStringLiteral("' AND [Connection] = '")
                                  + SQLQuote(row.name) + QLatin1Char('\''));
            continue;
        }
        if (row.recorded.isEmpty() && generatesSqlFor(project, row.name))
            return ServerNotReachedMessage + QStringLiteral("\n\n") + row.name + QStringLiteral(" (") + reason
                   + QStringLiteral(")\n\n") + ServerNotReachedAdvice;
    }
    return QString();
}
