// Judging from a stored procedure's text whether running it is safe to learn its columns.
#include "generator/extract/ProcedureText.h"

#include "tests/generator/extract/ScriptedProvider.h"

#include <gtest/gtest.h>

// Each case passes a procedure's lines to classify and expects one of three answers: an empty
// string, WARNING, or the procedure's own text without its CREATE PROCEDURE header.
TEST(ProcedureText, SelectsRunDataChangesWarnAndTextWithoutSelectIsUnknown)
{
    struct Case
    {
        QStringList lines;
        const char *expected; // "" unknown, "WARNING", or "*" for the text after AS
    };
    // Touch changes data yet expects the empty string, not WARNING: with no SELECT in the text the
    // answer is unknown, whatever else it does.
    const Case cases[] = {
        {{"CREATE PROCEDURE GetOrders AS", "SELECT * FROM Orders"}, "*"},
        {{"CREATE PROCEDURE Clean AS", "DELETE FROM Orders", "SELECT * FROM Orders"}, "WARNING"},
        {{"CREATE PROCEDURE AddOne AS", "INSERT INTO Log VALUES (1)", "SELECT * FROM Log"}, "WARNING"},
        {{"CREATE PROCEDURE Chain AS", "EXEC Other", "SELECT a FROM b"}, "WARNING"},
        {{"CREATE PROCEDURE Touch AS", "UPDATE Orders SET x = 1"}, ""},
        {{"create procedure lower as", "select x from y"}, "*"},
        {{}, ""},
        // FROM must follow SELECT.
        {{"CREATE PROCEDURE P AS", "FROM x SELECT 1"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('/')).toStdString());
        const QString result = ProcedureText::classify(c.lines);
        if (QLatin1String(c.expected) == QLatin1String("*")) {
            // An empty result would pass this check too; the SELECT check after it is what rules
            // out unknown. Upper-casing lets the lower-case procedure share these checks.
            EXPECT_NE(result, "WARNING");
            EXPECT_TRUE(result.toUpper().contains(QLatin1String("SELECT")));
            EXPECT_FALSE(result.toUpper().contains(QLatin1String("CREATE PROCEDURE")));
        } else {
            EXPECT_EQ(result, QLatin1String(c.expected));
        }
    }
}

TEST(ProcedureText, IsReadWithTheServersHelpTextAndUnreadableTextIsUnknown)
{
    auto db = std::make_shared<ScriptedDatabase>();
    QString askedFor;
    db->onRun = [&](const QString &, ado::CommandTypeEnum type, const QList<ado::Parameter> &parameters) {
        EXPECT_EQ(type, ado::adCmdStoredProc);
        // value(0) gives a default parameter when the list is empty, so a call sent without the
        // name fails the comparison below instead of reading out of range.
        askedFor = parameters.value(0).value().toString();
        ScriptedRows rows;
        rows.columns << resultColumn(QStringLiteral("Text"), ado::adVarWChar, 255);
        // The SELECT sits in the second row, so reading only the first row of the help text would
        // fail the test.
        rows.rows << QList<Variant>{Variant("CREATE PROCEDURE x AS\r\n")} << QList<Variant>{Variant("SELECT 1 FROM t\r\n")};
        return rows;
    };
    ado::Connection connection = scriptedConnection(QStringLiteral("Provider=SQLOLEDB"), db);
    EXPECT_TRUE(ProcedureText::CheckProcedureText(connection, QStringLiteral("GetOrders;1")).contains(QLatin1String("SELECT")));
    // The name went in as "GetOrders;1" and must reach the server without its number.
    EXPECT_EQ(askedFor, "GetOrders");

    db->onRun = nullptr; // the server has no such procedure
    EXPECT_EQ(ProcedureText::CheckProcedureText(connection, QStringLiteral("GetOrders")), QString());
}

TEST(ProcedureText, OnlySqlServerIsAskedForTheText)
{
    // Another database has no sp_helptext: nothing is sent, and the text is unknown.
    auto db = std::make_shared<ScriptedDatabase>();
    int calls = 0;
    db->onRun = [&](const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &) {
        ++calls;
        return ScriptedRows();
    };
    // The provider in the connection string is what differs from the SQLOLEDB connection of the
    // test above.
    ado::Connection connection = scriptedConnection(QStringLiteral("Provider=Other;Data Source=x"), db);
    EXPECT_EQ(ProcedureText::CheckProcedureText(connection, QStringLiteral("orders_of")), QString());
    // The handler returns no rows, so the text would be empty even if the server were asked; only
    // the count shows that nothing was sent.
    EXPECT_EQ(calls, 0);
}
