// Judging a stored procedure's text.
#include "generator/extract/ProcedureText.h"

#include "generator/extract/ProcedureNumber.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/modADOTables.h"
#include "platform/ado/Command.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

namespace ProcedureText {

// Judges by searching for words, without parsing, so a word inside a comment or a string literal
// counts like any other.
QString classify(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + vbCrLf;
    // A line that already ends in a break has two after the join; each pair becomes one.
    text.replace(vbCrLf + vbCrLf, vbCrLf);
    // The spaces let a word at the edge of a line match: "AS" alone on its line becomes " AS ",
    // and "DELETE" at a line's end becomes "DELETE ".
    text.replace(vbCrLf, QStringLiteral(" ") + vbCrLf + QStringLiteral(" "));

    const qsizetype as = text.toUpper().indexOf(QLatin1String(" AS "));
    if (as >= 0)
        text = text.mid(as + 4);
    const QString upper = text.toUpper();
    // This test comes before the one for changing statements, so a body that only inserts gives
    // empty text, not "WARNING".
    const qsizetype select = upper.indexOf(QLatin1String("SELECT"));
    if (select < 0 || upper.indexOf(QLatin1String("FROM"), select) < 0)
        return QString();
    for (const char *statement : {"DELETE ", "INSERT ", "UPDATE ", "EXEC ", "EXECUTE "})
        if (upper.contains(QLatin1String(statement)))
            return QStringLiteral("WARNING");
    return text;
}

namespace {

// sp_helptext is SQL Server's own procedure: another database has none (PostgreSQL logs every
// call as an error) and its procedure's text stays unknown, as a failed call leaves it.
bool hasHelpText(const ado::Connection &connection)
{
    if (modADO::isSqlServer(connection))
        return true;
    // The identity is asked for only when the first test says no, and a ComError while reading it
    // counts as another database.
    try {
        return connection.identity().database == ado::DatabaseKind::SqlServer;
    } catch (const ComError &) {
        return false;
    }
}

} // namespace

QString CheckProcedureText(ado::Connection &connection, const QString &procedureName)
{
    if (!hasHelpText(connection))
        return QString();
    try {
        const QString name = withoutProcedureNumber(procedureName);
        ado::Command command;
        command.setActiveConnection(connection);
        command.setCommandText(QStringLiteral(" sp_helptext "));
        command.setCommandType(ado::adCmdStoredProc);
        command.appendParameter(ado::Parameter(QStringLiteral("@objname"), ado::adVarChar, ado::adParamInput, 776,
                                               Variant(name)));
        ado::Recordset rows = command.execute();
        QStringList lines;
        // The command may leave no open recordset; then no lines are gathered and classify returns
        // empty text.
        for (; rows.isOpen() && !rows.eof(); rows.moveNext())
            lines << rowset::text(rows, QStringLiteral("Text"));
        if (rows.isOpen())
            rows.close();
        return classify(lines);
    } catch (const ComError &) {
        return QString();
    }
}

} // namespace ProcedureText
