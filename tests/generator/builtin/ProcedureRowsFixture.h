// A MariaDB fixture of procedures whose rows the generated stored-procedure pages list, shared by
// the site tests of each page group: a procedure that returns rows (a NULL and markup among
// them), the same returning no rows, one that returns no result at all and one that returns two
// result sets; and the first result set of each call as the mariadb client reads it.
#pragma once

#include "platform/ado/ConnectionString.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

inline const QStringList procedureRowsStatements = {
    "CREATE TABLE passengers (id INTEGER PRIMARY KEY, name VARCHAR(40), class INTEGER, age INTEGER) "
    "DEFAULT CHARSET=utf8mb4",
    "INSERT INTO passengers VALUES (1, 'Allen <Miss> & Co', 1, 29), (2, 'Braund', 3, 22), (3, 'Cumings', 1, NULL), "
    "(4, 'Heikkinen', 3, 26)",
    "CREATE PROCEDURE survivors(IN p_class INT) SELECT name, age FROM passengers WHERE class = p_class ORDER BY id",
    "CREATE PROCEDURE touch_nothing(IN p_class INT) UPDATE passengers SET age = age WHERE class = p_class AND 1 = 0",
    "CREATE PROCEDURE two_lists(IN p_class INT) BEGIN SELECT id, name FROM passengers WHERE class = p_class "
    "ORDER BY id; SELECT COUNT(*) AS n FROM passengers; END",
};

// A call of a fixture procedure and the first result set it returns: its column names and its
// rows, "a|b" each, a NULL as the empty text; nothing for a procedure that returns no result.
struct ProcedureRowsCall
{
    const char *procedure, *argument;
    const char *columns;
    QStringList rows;
};

inline const QList<ProcedureRowsCall> procedureRowsCalls = {
    {"survivors", "1", "name|age", {"Allen <Miss> & Co|29", "Cumings|"}},
    {"survivors", "9", "name|age", {}},
    {"touch_nothing", "1", "", {}},
    {"two_lists", "3", "id|name", {"2|Braund", "4|Heikkinen"}},
};

// The rows of the first result set of `CALL procedure(argument)` as the mariadb client reads
// them, in the form of ProcedureRowsCall::rows; none where the client is not installed.
inline std::optional<QStringList> mariadbClientFirstRows(const QString &connectionString, const ProcedureRowsCall &call)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty())
        return std::nullopt;
    const ado::ConnectionString parts(connectionString);
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--xml"), QStringLiteral("-h"), parts.value(QStringLiteral("Server")),
                  QStringLiteral("-P"), parts.value(QStringLiteral("Port")), QStringLiteral("-u"), parts.value(QStringLiteral("Uid")),
                  parts.value(QStringLiteral("Database")), QStringLiteral("-e"),
                  QStringLiteral("CALL %1(%2)").arg(QLatin1String(call.procedure), QLatin1String(call.argument))});
    if (!client.waitForFinished(120000) || client.exitCode() != 0)
        return QStringList{QStringLiteral("<client failed>") + QString::fromUtf8(client.readAllStandardError())};
    // One <resultset> element a result set, one after another: the first is read alone.
    QXmlStreamReader xml(client.readAllStandardOutput());
    QStringList rows, cells;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("resultset"))
            break;
        if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            rows << cells.join(QLatin1Char('|'));
            cells.clear();
        }
        if (xml.isStartElement() && xml.name() == QLatin1String("field"))
            cells << xml.readElementText();
    }
    return rows;
}
