// Commands: bound parameters, table commands and what SQLite cannot run.
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/SqliteFixture.h"

using namespace ado;

using CommandTest = SqliteFixture;

// Drives commands against a SQLite database opened through the fixture, judging them by the rows,
// counts and error numbers that come back. A command first gets its connection, text and
// parameters, then values looked up by parameter name, and only then is it executed. Expected
// failures run inside errorNumber, which hands back the raised number for comparison.
TEST_F(CommandTest, ParametersAreBoundNotPasted)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, born DATETIME, ok BOOLEAN)"));
    Command insert;
    insert.setActiveConnection(cn);
    insert.setCommandText(QStringLiteral("INSERT INTO t (name, born, ok) VALUES (?, ?, ?)"));
    insert.appendParameter(Parameter(QStringLiteral("name"), adVarWChar, adParamInput, 40));
    insert.appendParameter(Parameter(QStringLiteral("born"), adDate));
    insert.appendParameter(Parameter(QStringLiteral("ok"), adBoolean));
    // Pasted into the SQL, the quote would end the literal and the rest would drop the table.
    // Bound, it is plain text, which the SELECT below finds and returns whole.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    insert.parameter(QStringLiteral("NAME")).setValue(Variant(hostile));
    insert.parameter(QStringLiteral("born")).setValue(Variant::date(QDateTime(QDate(2020, 2, 29), QTime(8, 30))));
    insert.parameter(QStringLiteral("ok")).setValue(Variant(true));
    qint64 affected = 0;
    Recordset none = insert.execute(&affected);
    EXPECT_EQ(affected, 1);
    // An INSERT yields no rows, so the recordset comes back closed.
    EXPECT_EQ(none.state(), adStateClosed);
    EXPECT_EQ(errorNumber([&] { insert.parameter(QStringLiteral("missing")); }), 3265);

    Command select;
    select.setActiveConnection(cn);
    select.setCommandText(QStringLiteral("SELECT name, born, ok FROM t WHERE name = ?"));
    // The name "n" appears nowhere in the statement: the question mark takes its parameter by
    // position.
    select.appendParameter(Parameter(QStringLiteral("n"), adVarWChar, adParamInput, 40, Variant(hostile)));
    Recordset rs = select.execute();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("name").toString(), hostile);
    EXPECT_EQ(rs.field("born").toDateTime(), QDateTime(QDate(2020, 2, 29), QTime(8, 30)));
    EXPECT_TRUE(rs.field("ok").toBool());
    EXPECT_EQ(rs.recordCount(), 1);
}

TEST_F(CommandTest, TableCommandsAndProcedures)
{
    Connection cn = open(QStringLiteral("CREATE TABLE \"Order Details\" (id INTEGER); INSERT INTO \"Order Details\" VALUES (5)"));
    Command table;
    table.setActiveConnection(cn);
    // The text is a bracketed table name, not SQL; adCmdTable makes it a read of that table.
    table.setCommandText(QStringLiteral("[Order Details]"));
    table.setCommandType(adCmdTable);
    EXPECT_EQ(table.execute().field("id").toLong(), 5);

    Command procedure;
    procedure.setActiveConnection(cn);
    procedure.setCommandText(QStringLiteral("sp_helptext"));
    procedure.setCommandType(adCmdStoredProc);
    // 3251 is ADO's "not supported by the provider"; SQLite has no stored procedures.
    EXPECT_EQ(errorNumber([&] { procedure.execute(); }), 3251);

    Command closed;
    closed.setCommandText(QStringLiteral("SELECT 1"));
    EXPECT_EQ(errorNumber([&] { closed.execute(); }), 3709);
}
