/*
 * Brings DBMSName in tblConnection into line with what each server answers, and reports the
 * connections that leave the run without a database name. serverNameProblem reads the project's
 * rows, folds those sharing a connection string into one question, passes the strings to
 * askServers and finds each row's answer again by its string's position. A name that came back is
 * stored where it differs; otherwise the recorded one stands. A row with neither is reported only
 * if generatesSqlFor finds a use for it. A cancelled question changes neither the table nor the
 * caller's map.
 */
#include "generator/engine/ServerNameCheck.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/ServerQuestion.h"
#include "platform/ado/Recordset.h"

#include <QList>
#include <QStringList>

namespace {

struct ConnectionRow
{
    QString name;
    QString connectionString;
    QString recorded;
};

// Whether the run writes SQL for the connection: it holds a selected object, or a drop-down of
// the project looks its values up there.
bool generatesSqlFor(const QString &project, const QString &connection)
{
    ado::Recordset rs = KavoGenGetRecordSet(
        {QStringLiteral("SELECT (SELECT COUNT(*) FROM tblSelectedTable WHERE ProjectName = ? AND [Connection] = ?)"
                        " + (SELECT COUNT(*) FROM tblDropdown WHERE ProjectName = ? AND RelatedConnection = ?)"),
         {project, connection, project, connection}});
    // The two counts are added, so either use is enough: no selected table and two drop-downs give
    // 2, which counts as used.
    const bool used = !rs.eof() && rs.field(0).toLong() > 0;
    rs.close();
    return used;
}

// The status while the question waits for the named connections: who is asked (first, where the
// window's line shows it), and how long the question may still take.
QString questionStatus(const QStringList &connections, int secondsLeft)
{
    return QStringLiteral("Asking %1 which database %2 (at most %3 s)")
        .arg(connections.join(QStringLiteral(", ")),
             connections.size() == 1 ? QStringLiteral("it reaches") : QStringLiteral("each reaches"))
        .arg(secondsLeft);
}

} // namespace

QString serverNameProblem(const QString &projectName, const ServerNameWatch &watch, QMap<QString, QString> *unanswered)
{
    QList<ConnectionRow> rows;
    {
        ado::Recordset rs = KavoGenGetRecordSet(
            {QStringLiteral("SELECT [Connection], ConnectionString, DBMSName FROM tblConnection WHERE ProjectName = ?"
                            " ORDER BY [Connection]"),
             {projectName}});
        // The rows are copied out and the recordset closed before the servers are asked, so it is
        // not held open during the wait or the updates of the same table.
        for (; !rs.eof(); rs.moveNext())
            rows.append({rs.field(QStringLiteral("Connection")).toString(), rs.field(QStringLiteral("ConnectionString")).toString(),
                         rs.field(QStringLiteral("DBMSName")).toString().trimmed()});
        rs.close();
    }

    // Each string is asked once, however many connections share it.
    QStringList strings;
    QList<QStringList> namesOfString;
    for (const ConnectionRow &row : rows) {
        // Strings match only when identical, case included. Connections A, B and C with strings
        // s1, s2 and s1 give strings {s1, s2} and namesOfString {{A, C}, {B}}, the same index
        // serving both lists.
        const qsizetype at = strings.indexOf(row.connectionString);
        if (at >= 0) {
            namesOfString[at] << row.name;
            continue;
        }
        strings << row.connectionString;
        namesOfString << QStringList{row.name};
    }
    ServerQuestionWatch questionWatch;
    // The lambda may hold locals by reference because askServers calls it on this thread, before
    // it returns.
    if (watch.showStatus)
        questionWatch.waiting = [&](const QList<int> &waiting, int secondsLeft) {
            QStringList names;
            for (int index : waiting)
                names << namesOfString.at(index);
            watch.showStatus(questionStatus(names, secondsLeft));
        };
    questionWatch.cancelled = watch.cancelled;
    bool cancelled = false;
    const QList<ServerAnswer> answers = askServers(strings, questionWatch, &cancelled);
    if (cancelled)
        return QString();

    QStringList unreached;
    for (const ConnectionRow &row : rows) {
        const ServerAnswer &answer = answers.at(strings.indexOf(row.connectionString));
        // Filled even when an earlier recorded name lets the run go on, so that the saved query
        // review does not open this string again.
        if (unanswered && answer.name.isEmpty())
            unanswered->insert(row.connectionString, answer.reason);
        if (!answer.name.isEmpty()) {
            if (answer.name != row.recorded)
                KavoGenExecuteSQL({QStringLiteral("UPDATE tblConnection SET DBMSName = ? WHERE ProjectName = ?"
                                                  " AND [Connection] = ?"),
                                   {answer.name, projectName, row.name}});
            continue;
        }
        if (row.recorded.isEmpty() && generatesSqlFor(projectName, row.name))
            unreached << row.name + QStringLiteral(" (") + answer.reason + QLatin1Char(')');
    }
    if (unreached.isEmpty())
        return QString();
    return ServerNotReachedMessage + QStringLiteral("\n\n") + unreached.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
           + ServerNotReachedAdvice;
}
