// Routines and computed columns through both providers: which routines the procedures rowset
// lists (only those that can be called) and of which kind, functions called through a command
// on every database, a procedure's output parameters on MariaDB, and the generated columns the
// columns rowset marks as computed and not updatable.
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/SqliteConnection.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ado;

namespace {

// Eight zero-padded hexadecimal digits make names such as kavo_routines_00ab12cd. Lower-case
// letters and digits need no quoting, and PostgreSQL's folding of unquoted names leaves them
// unchanged, so the same text also serves as a schema restriction. The random part keeps runs on
// one server apart.
QString routinesTestName(const char *prefix)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// "name|IS_COMPUTED|updatable" for each column of a columns rowset.
QStringList computedFlags(Recordset columns)
{
    QStringList out;
    for (; !columns.eof(); columns.moveNext())
        out << columns.field(QStringLiteral("COLUMN_NAME")).toString() + QLatin1Char('|')
                   + columns.field(QStringLiteral("IS_COMPUTED")).toString() + QLatin1Char('|')
                   + ((columns.field(QStringLiteral("COLUMN_FLAGS")).toLong() & adFldUpdatable) ? "updatable" : "read-only");
    return out;
}

// The type of each routine of a procedures rowset by name (an overloaded name is listed per routine).
QMap<QString, QString> routineTypes(Recordset procedures)
{
    // Inserting replaces an earlier entry, so overloads of one name leave a single type, that of
    // the last row. The map sorts by name, which makes comparisons independent of the rowset's
    // order.
    QMap<QString, QString> out;
    for (const QStringList &row : rowsAsText(std::move(procedures), {"PROCEDURE_NAME", "PROCEDURE_TYPE"}))
        out.insert(row[0], row[1]);
    return out;
}

// Runs the function `name` through a stored-procedure command with its return value bound first.
Variant callFunction(Connection &cn, const QString &name, const Variant &argument)
{
    Command call;
    call.setActiveConnection(cn);
    call.setCommandText(name);
    call.setCommandType(adCmdStoredProc);
    call.appendParameter(Parameter(QStringLiteral("RETURN_VALUE"), adInteger, adParamReturnValue));
    call.appendParameter(Parameter(QStringLiteral("p"), adInteger, adParamInput, 0, argument));
    Recordset rows = call.execute();
    EXPECT_FALSE(rows.isOpen()) << "a function's value is no record set";
    // The value comes back in the command's own parameter, so it is read from the call after
    // execute.
    return call.parameter(QStringLiteral("RETURN_VALUE")).value();
}

} // namespace

TEST(FunctionCallAsSelect, TheCallEscapeOfAFunctionBecomesTheSelectOfItsValue)
{
    // The text is read with SQL's quoting in mind: the brace inside 'a}b' does not end the escape,
    // and blanks and the case of CALL do not matter. A name without parentheses gets an empty
    // pair. Without "? =" the escape is a procedure's, and anything after the closing brace, such
    // as OR 1=1, makes the whole text no escape at all.
    const struct
    {
        const char *call;
        const char *select; // nullptr: not the call escape of a function
    } cases[] = {
        {"{? = call twice(?)}", "SELECT twice(?)"},
        {"  { ?=CALL `db`.`twice`('a}b', ?) }  ", "SELECT `db`.`twice`('a}b', ?)"},
        {"{? = call now}", "SELECT now()"},
        {"{call order_count(?, ?)}", nullptr},
        {"SELECT twice(2)", nullptr},
        {"{? = call twice(?)} OR 1=1", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        const std::optional<QString> select = functionCallAsSelect(QString::fromUtf8(c.call));
        // value_or turns a missing result into a readable mismatch instead of reading an empty
        // optional. In the other branch the message is built only when the expectation fails,
        // which is when there is a value to print.
        if (c.select)
            EXPECT_EQ(select.value_or(QStringLiteral("(none)")).toStdString(), c.select);
        else
            EXPECT_FALSE(select.has_value()) << select->toStdString();
    }
}

TEST(ProcedureCallAsCall, TheCallEscapeOfAProcedureBecomesACallStatement)
{
    // The name is expected exactly as written, quotes included. The parenthesis in "a(b" belongs
    // to the quoted name and does not open the arguments, and the one in 'x)' does not close them.
    // A call without arguments gets "()", while a function's escape and a plain CALL are turned
    // down.
    const struct
    {
        const char *call;
        const char *name; // nullptr: not the call escape of a procedure
        const char *statement;
    } cases[] = {
        {"{call \"shop\".\"scale\"(?, ?)}", "\"shop\".\"scale\"", "CALL \"shop\".\"scale\"(?, ?)"},
        {" { CALL \"a(b\".tidy } ", "\"a(b\".tidy", "CALL \"a(b\".tidy()"},
        {"{call reset('x)', 2)}", "reset", "CALL reset('x)', 2)"},
        {"{? = call twice(?)}", nullptr, nullptr},
        {"CALL reset(1)", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        const std::optional<ProcedureCall> call = procedureCallAsCall(QString::fromUtf8(c.call));
        ASSERT_EQ(call.has_value(), c.name != nullptr);
        if (call) {
            EXPECT_EQ(call->name.toStdString(), c.name);
            EXPECT_EQ(call->statement.toStdString(), c.statement);
        }
    }
}

TEST(SqliteComputedColumns, GeneratedColumnsAreComputedAndNotUpdatable)
{
    QTemporaryDir dir;
    createSqliteDatabase(dir.filePath(QStringLiteral("computed.db")));
    Connection cn;
    cn.open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("computed.db")));
    // total spells out GENERATED ALWAYS and is VIRTUAL, label uses the short AS form and is
    // STORED, so both spellings and both kinds are covered.
    cn.execute(QStringLiteral("CREATE TABLE order_lines (id INTEGER PRIMARY KEY, qty INT, price REAL,"
                              " total REAL GENERATED ALWAYS AS (qty * price) VIRTUAL,"
                              " label TEXT AS ('#' || id) STORED)"));
    // Restrictions go by position, with the table's name third; an empty Variant leaves its
    // position open. id shows that the two flags are independent: it is not computed, yet not
    // updatable.
    EXPECT_EQ(computedFlags(cn.openSchema(adSchemaColumns, {Variant(), Variant(), Variant("order_lines")})),
              QStringList({"id|False|read-only", "qty|False|updatable", "price|False|updatable",
                           "total|True|read-only", "label|True|read-only"}));
}

// Gives each test a schema of its own, filled in SetUp. A skip in SetUp keeps the test body from
// running but not TearDown, which therefore looks whether the connection was opened before it
// drops anything.
class PostgresRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = postgresOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
        schema = routinesTestName("kavo_routines");
        cn.open(server);
        for (const QString &statement : {
                 // twice, thrice, reset_lines and scale can be called; thrice has no RETURNS and
                 // gives its value through an OUT parameter. stamp, on_ddl, total_of and row_no
                 // are the kinds that cannot: a trigger, an event trigger, an aggregate and a
                 // window function. row_no is bound to the server's built-in window_row_number
                 // through LANGUAGE internal, which PostgreSQL allows only to a superuser.
                 QStringLiteral("CREATE SCHEMA %1"),
                 QStringLiteral("CREATE TABLE %1.order_lines (id serial PRIMARY KEY, qty int, price numeric(8,2),"
                                " total numeric(10,2) GENERATED ALWAYS AS (qty * price) STORED)"),
                 QStringLiteral("CREATE FUNCTION %1.twice(p int) RETURNS int AS 'SELECT p * 2' LANGUAGE sql"),
                 QStringLiteral("CREATE FUNCTION %1.thrice(p int, OUT q int) AS 'SELECT p * 3' LANGUAGE sql"),
                 QStringLiteral("CREATE PROCEDURE %1.reset_lines(IN p int) LANGUAGE sql AS 'SELECT 1'"),
                 QStringLiteral("CREATE PROCEDURE %1.scale(IN p int, INOUT q int) LANGUAGE plpgsql AS 'BEGIN q := p * 5; END'"),
                 QStringLiteral("CREATE FUNCTION %1.stamp() RETURNS trigger AS 'BEGIN RETURN NEW; END' LANGUAGE plpgsql"),
                 QStringLiteral("CREATE FUNCTION %1.on_ddl() RETURNS event_trigger AS 'BEGIN END' LANGUAGE plpgsql"),
                 QStringLiteral("CREATE AGGREGATE %1.total_of(int) (sfunc = int4pl, stype = int)"),
                 QStringLiteral("CREATE FUNCTION %1.row_no(int) RETURNS int LANGUAGE internal WINDOW AS 'window_row_number'"),
                 // An aggregate and a function of one name: the name can be called.
                 QStringLiteral("CREATE AGGREGATE %1.twice(text) (sfunc = textcat, stype = text)"),
             })
            cn.execute(statement.arg(schema));
    }
    void TearDown() override
    {
        // CASCADE also takes along what a test added to the schema itself, such as the two
        // routines named pick.
        if (cn.isOpen())
            cn.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }

    QString schema;
    Connection cn;
};

TEST_F(PostgresRoutinesTest, TheProceduresRowsetListsOnlyRoutinesThatCanBeCalledWithTheirKind)
{
    // OLE DB's procedure types: 2 a procedure, 3 a function.
    EXPECT_EQ(routineTypes(cn.openSchema(adSchemaProcedures, {Variant(), Variant(schema)})),
              (QMap<QString, QString>{{"reset_lines", "2"}, {"scale", "2"}, {"thrice", "3"}, {"twice", "3"}}))
        << "trigger functions, aggregates and window functions are left out";
    // Their parameters are left out too.
    for (const char *uncallable : {"stamp", "on_ddl", "total_of", "row_no"})
        EXPECT_TRUE(cn.openSchema(adSchemaProcedureParameters, {Variant(), Variant(schema), Variant(uncallable)}).eof())
            << uncallable;
    // twice is also an aggregate's name, so leaving out uncallable routines by name alone would
    // lose the function's parameters as well.
    EXPECT_FALSE(cn.openSchema(adSchemaProcedureParameters, {Variant(), Variant(schema), Variant("twice")}).eof());
}

TEST_F(PostgresRoutinesTest, AFunctionIsCalledWithItsReturnValue)
{
    EXPECT_EQ(callFunction(cn, schema + QStringLiteral(".twice"), Variant(21)).toLong(), 42);
}

// The driver turns the call escape into the SELECT of a function, which PostgreSQL refuses for a
// procedure.
TEST_F(PostgresRoutinesTest, AProcedureIsCalledWithItsOutputValues)
{
    // q goes in as 0 and the procedure sets it to 3 * 5 = 15, so a parameter that was merely sent
    // and never written back fails the check.
    Command scale;
    scale.setActiveConnection(cn);
    scale.setCommandText(schema + QStringLiteral(".scale"));
    scale.setCommandType(adCmdStoredProc);
    scale.appendParameter(Parameter(QStringLiteral("p"), adInteger, adParamInput, 0, Variant(3)));
    scale.appendParameter(Parameter(QStringLiteral("q"), adInteger, adParamInputOutput, 0, Variant(0)));
    scale.execute();
    EXPECT_EQ(scale.parameter(QStringLiteral("q")).value().toLong(), 15);

    EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("{call \"%1\".\"reset_lines\"(1)}").arg(schema)); }), 0);
}

// A function and a procedure of one name: the call's arguments are counted as the server reads
// them, so a comma inside a literal or a comment adds none and the function is called.
TEST_F(PostgresRoutinesTest, ACallsArgumentsAreCountedAsTheServerReadsThem)
{
    cn.execute(QStringLiteral("CREATE FUNCTION %1.pick(p text) RETURNS int AS 'SELECT 1' LANGUAGE sql").arg(schema));
    cn.execute(QStringLiteral("CREATE PROCEDURE %1.pick(IN p text, IN q int) LANGUAGE sql AS 'SELECT 1'").arg(schema));
    // All but the third pass one argument and mean the function; ('a,b', 2) passes two and means
    // the procedure. The other commas sit behind an escaped quote, in a comment and between dollar
    // quotes. A wrong count would pick the other kind of routine, and the server refuses a
    // function under CALL and a procedure in a SELECT, so error number 0 shows the right choice.
    for (const char *arguments : {"(E'it\\'s, x')", "('x' /* , */)", "('a,b', 2)", "($$a,b$$)"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("{call %1.pick%2}").arg(schema, QLatin1String(arguments))); }), 0);
    }
}

TEST_F(PostgresRoutinesTest, GeneratedColumnsAreComputedAndNotUpdatable)
{
    EXPECT_EQ(computedFlags(cn.openSchema(adSchemaColumns, {Variant(), Variant(schema), Variant("order_lines")})),
              QStringList({"id|False|read-only", "qty|False|updatable", "price|False|updatable", "total|True|read-only"}));
}

// Works through two connections: admin creates and drops a database of the test's own, and cn is
// opened inside it, so the statements need no prefix. TearDown closes cn before admin drops the
// database, and checks both because a skipped SetUp opens neither.
class MariadbRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = mariadbOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
        database = routinesTestName("kavo_routines");
        admin.open(server);
        admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        cn.open(withDatabase(server, database));
        // The two rows get the ids 1 and 2 with qty 2 and 3, which the output parameter tests
        // count on. line_count gives nothing but its output value, while lines_over selects rows
        // first and then sets the count. Each string is sent as one statement, so the semicolons
        // inside BEGIN and END stay part of the procedure.
        for (const char *statement : {
                 "CREATE TABLE order_lines (id INT AUTO_INCREMENT PRIMARY KEY, qty INT, price DECIMAL(8,2),"
                 " total DECIMAL(10,2) AS (qty * price) PERSISTENT, label VARCHAR(20) AS (CONCAT('#', id)) VIRTUAL)",
                 "INSERT INTO order_lines (qty, price) VALUES (2, 1.25), (3, 2.00)",
                 "CREATE FUNCTION twice(p INT) RETURNS INT DETERMINISTIC RETURN p * 2",
                 "CREATE PROCEDURE line_count(IN p_min INT, OUT p_count INT)"
                 " SELECT COUNT(*) INTO p_count FROM order_lines WHERE qty >= p_min",
                 "CREATE PROCEDURE lines_over(IN p_min INT, OUT p_count INT)"
                 " BEGIN SELECT id, qty FROM order_lines WHERE qty >= p_min ORDER BY id;"
                 " SELECT COUNT(*) INTO p_count FROM order_lines WHERE qty >= p_min; END"})
            cn.execute(QString::fromLatin1(statement));
    }
    void TearDown() override
    {
        if (cn.isOpen())
            cn.close();
        if (admin.isOpen())
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
    }

    QString database;
    Connection admin, cn;
};

TEST_F(MariadbRoutinesTest, FunctionsAreListedAsFunctionsAndCalledBySelectingThem)
{
    // Asked without restrictions, so the exact comparison also fails if routines of another
    // database on the server were listed.
    EXPECT_EQ(routineTypes(cn.openSchema(adSchemaProcedures)),
              (QMap<QString, QString>{{"line_count", "2"}, {"lines_over", "2"}, {"twice", "3"}}));
    // In OLE DB's parameter types 4 is a return value and 1 an input; the return value is expected
    // as the first row.
    EXPECT_EQ(rowsAsText(cn.openSchema(adSchemaProcedureParameters, {Variant(), Variant(), Variant("twice")}),
                         {"PARAMETER_NAME", "PARAMETER_TYPE"}),
              (QList<QStringList>{{"RETURN_VALUE", "4"}, {"p", "1"}}));
    // The driver refuses the call escape with a return value.
    EXPECT_EQ(callFunction(cn, QStringLiteral("twice"), Variant(21)).toLong(), 42);
    // NULL * 2 is NULL, which must arrive as a null value and not as 0.
    EXPECT_TRUE(callFunction(cn, QStringLiteral("twice"), Variant::null()).isNull());

    // The same escape written as a statement's text, as generated pages send it.
    Command text;
    // No command type is set here, so the escape has to be recognised from the text. The argument
    // is a literal within it, which leaves the return value as the only parameter. That one is
    // bound as text of up to 4000 characters, and toLong reads the 10 from it.
    text.setActiveConnection(cn);
    text.setCommandText(QStringLiteral("{? = call `twice`('5')}"));
    text.appendParameter(Parameter(QStringLiteral("RETURN_VALUE"), adVarWChar, adParamReturnValue, 4000));
    EXPECT_FALSE(text.execute().isOpen());
    EXPECT_EQ(text.parameter(QStringLiteral("RETURN_VALUE")).value().toLong(), 10);
}

TEST_F(MariadbRoutinesTest, OutputParametersComeBackWithoutARecordSetOfTheirOwn)
{
    Command count;
    count.setActiveConnection(cn);
    count.setCommandText(QStringLiteral("line_count"));
    count.setCommandType(adCmdStoredProc);
    // Only the row with qty 3 reaches this minimum, so the count is 1.
    count.appendParameter(Parameter(QStringLiteral("p_min"), adInteger, adParamInput, 0, Variant(3)));
    count.appendParameter(Parameter(QStringLiteral("p_count"), adInteger, adParamOutput));
    EXPECT_FALSE(count.execute().isOpen());
    EXPECT_EQ(count.parameter(QStringLiteral("p_count")).value().toLong(), 1);

    // A procedure's own rows stay its record set; the output value follows them.
    Command over;
    over.setActiveConnection(cn);
    over.setCommandText(QStringLiteral("lines_over"));
    over.setCommandType(adCmdStoredProc);
    over.appendParameter(Parameter(QStringLiteral("p_min"), adInteger, adParamInput, 0, Variant(2)));
    over.appendParameter(Parameter(QStringLiteral("p_count"), adInteger, adParamOutput));
    Recordset rows = over.execute();
    // An ASSERT, because the rows are read next. With the minimum at 2 both lines qualify, giving
    // two rows and then a count of 2.
    ASSERT_TRUE(rows.isOpen());
    EXPECT_EQ(rowsAsText(rows, {"id", "qty"}), (QList<QStringList>{{"1", "2"}, {"2", "3"}}));
    EXPECT_EQ(over.parameter(QStringLiteral("p_count")).value().toLong(), 2);
}

TEST_F(MariadbRoutinesTest, GeneratedColumnsAreComputedAndNotUpdatable)
{
    // Here the stored column is declared PERSISTENT and the other VIRTUAL, and both must be
    // marked. id, filled by AUTO_INCREMENT, is read-only without being computed.
    EXPECT_EQ(computedFlags(cn.openSchema(adSchemaColumns, {Variant(), Variant(), Variant("order_lines")})),
              QStringList({"id|False|read-only", "qty|False|updatable", "price|False|updatable",
                           "total|True|read-only", "label|True|read-only"}));
}
