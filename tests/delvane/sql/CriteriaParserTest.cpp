// Criteria cells read as conditions: the form the grid stores (no column) and the form the SQL
// writer puts into the statement (with the row's table and column).
#include "SqlFixture.h"

#include "delvane/sql/ParseCriteria.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "tests/support/ComErrorOf.h"

#include <gtest/gtest.h>

namespace {

struct Fixture
{
    dvDelvane d;
    Fixture()
    {
        table(d, "Orders", {"Qty", "Name", "Shipped"});
        table(d, "Customers", {"ID"});
    }
    // column: "Qty" (a number), "Name" (text) or "Shipped" (a date).
    QString parse(const QString &text, const QString &column, bool writer, const QString &groupBy = QString())
    {
        int type = 3;
        QString prefix, suffix;
        if (column == "Name") {
            type = 200;
            prefix = suffix = "'";
        } else if (column == "Shipped") {
            type = 135;
            prefix = suffix = "'";
        }
        return ParseCriteria(&d, text, type, prefix, suffix, writer ? column : QString(), writer ? "Orders" : QString(),
                             groupBy);
    }
};

} // namespace

TEST(CriteriaParser, GridAndWriterForms)
{
    Fixture f;
    struct Case { const char *text, *column, *grid, *writer; };
    const Case cases[] = {
        {"5", "Qty", "= 5", "Orders.Qty = 5"},
        {"-5", "Qty", "= -5", "Orders.Qty = -5"},
        {"> 5", "Qty", "> 5", "Orders.Qty > 5"},
        {"1 or 2", "Qty", "= 1 OR  = 2", "Orders.Qty = 1 OR Orders.Qty = 2"},
        {"5 and 10", "Qty", "= 5 AND  = 10", "Orders.Qty = 5 AND Orders.Qty = 10"},
        {"> 5 AND < 10", "Qty", "> 5 AND  < 10", "Orders.Qty > 5 AND Orders.Qty < 10"},
        {"between 1 and 5", "Qty", "BETWEEN 1 AND 5", "Orders.Qty BETWEEN 1 AND 5"},
        {"in (1,2,3)", "Qty", "IN (1, 2, 3)", "Orders.Qty IN (1, 2, 3)"},
        {"smith", "Name", "= 'smith'", "Orders.Name = 'smith'"},
        {"'smith'", "Name", "= 'smith'", "Orders.Name = 'smith'"},
        {"john smith", "Name", "= 'john smith'", "Orders.Name = 'john smith'"},
        {"in (a, b)", "Name", "IN ('a', 'b')", "Orders.Name IN ('a', 'b')"},
        {"smith*", "Name", "LIKE 'smith%'", "Orders.Name LIKE 'smith%'"},
        {"<> sm*", "Name", "LIKE 'sm%'", "Orders.Name LIKE 'sm%'"},
        {"*smith", "Name", "* 'smith'", "Orders.Name * 'smith'"},
        {"5*", "Qty", "= 5 *", "Orders.Qty = 5 *"},
        {"null", "Name", "IS NULL", "Orders.Name IS NULL"},
        {"is null", "Name", "IS NULL", "Orders.Name IS NULL"},
        {"is not null", "Name", "IS NOT NULL", "Orders.Name IS NOT NULL"},
        {"?param(Who, smith)", "Name", "= ?PARAM (Who, smith)", "Orders.Name = ?PARAM (Who, smith)"},
        {"1/5/2004", "Shipped", "= '05-Jan-2004'", "Orders.Shipped = '05-Jan-2004'"},
        {"{d '2004-01-05'}", "Shipped", "= {d '2004-01-05'}", "Orders.Shipped = {d '2004-01-05'}"},
        {"'O''Brien'", "Name", "= 'O''Brien'", "Orders.Name = 'O''Brien'"},
        {"= 'O\\' OR 'x'", "Name", "= 'O\\' OR  = 'x'", "Orders.Name = 'O\\' OR Orders.Name = 'x'"},
        // Comments are passed over, quotes in them too; nothing of them is written into the condition.
        {"= 5 -- five", "Qty", "= 5", "Orders.Qty = 5"},
        {"= 'a' /* it's */ OR = 'b' -- or 'c", "Name", "= 'a' OR  = 'b'", "Orders.Name = 'a' OR Orders.Name = 'b'"},
        {"> 5/* five */", "Qty", "> 5", "Orders.Qty > 5"},
        {"> Customers.ID", "Qty", "> Customers.ID", "Orders.Qty > Customers.ID"},
        {"in (select ID from Customers where ID > 1)", "Qty", "IN (select ID from Customers where ID > 1)",
         "Orders.Qty IN (select ID from Customers where ID > 1)"},
        {"", "Qty", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(c.text, c.column, false), c.grid);
        EXPECT_EQ(f.parse(c.text, c.column, true), c.writer);
    }
}

TEST(CriteriaParser, AggregatesAndDateStyles)
{
    Fixture f;
    EXPECT_EQ(f.parse("smith", "Name", false, "COUNT"), "= smith");
    EXPECT_EQ(f.parse("smith", "Name", false, "GROUP BY"), "= 'smith'");
    f.d.Grid()->setDateFormatStyle(DateFormatEscapeSequence);
    EXPECT_EQ(ParseCriteria(&f.d, "2004-01-05", 133, "'", "'", QString(), QString(), QString()), "= { d '2004-01-05'}");
    EXPECT_EQ(ParseCriteria(&f.d, "2004-01-05", 135, "'", "'", QString(), QString(), QString()),
              "= { ts '2004-01-05 00:00:00'}");
}

TEST(CriteriaParser, UnreadableTextFailsWithTheText)
{
    Fixture f;
    // Where a backslash is an ordinary sign, 'O\' is a whole literal and what follows it is open,
    // or a word that would be made a second value beside it.
    for (const char *bad : {"'open", "in (1, 2", "5)", "{d '2004", "= 'O\\'Brien'", "> 'O\\'Brien", "= 5 apples",
                            "= 'a' /* open"}) {
        SCOPED_TRACE(bad);
        try {
            f.parse(bad, "Name", false);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ErrorParsingText);
            EXPECT_EQ(e.description(), QStringLiteral("Could not parse expression: ") + bad);
        }
    }
    EXPECT_EQ(comErrorOf([&] { f.parse("x", "Name", false, "NOFUNCTION"); }), ErrorParsingText);
}

TEST(CriteriaParser, DeepNestingFailsAsTheStatementReaderDoes)
{
    Fixture f;
    // As deep as the statement reader takes still reads; deeper ends with 40002, not the stack.
    const QString fine = QString(200, '(') + "5" + QString(200, ')');
    EXPECT_EQ(f.parse(fine, "Qty", false), "= " + fine);
    for (int depth : {201, 7000}) {
        const QString deep = QString(depth, '(') + "5" + QString(depth, ')');
        try {
            f.parse(deep, "Qty", true);
            ADD_FAILURE() << "no error at depth " << depth;
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ErrorParsingText);
            EXPECT_EQ(e.description(), "Could not parse expression: " + deep);
        }
    }
}

TEST(CriteriaParser, DateLiteralsTypedWithTheirQuotesOrATimeKeepTheirValue)
{
    Fixture f;
    struct Case { const char *text, *grid; };
    const Case cases[] = {
        {"'2021-02-11 23:59:59'", "= '2021-02-11 23:59:59'"},
        {">= '2021-02-11'", ">= '2021-02-11'"},
        {"2021-02-11 23:59:59", "= '2021-02-11 23:59:59'"},
        {"1/5/2004", "= '05-Jan-2004'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(c.text, "Shipped", false), c.grid);
    }
}

TEST(CriteriaParser, ColumnReferencesAndSplitting)
{
    Fixture f;
    dvCriteriaParser p(&f.d);
    EXPECT_TRUE(p.ResolveColumnReference("Orders.Qty", true));
    EXPECT_FALSE(p.ResolveColumnReference("Orders.Nothing", true));
    EXPECT_TRUE(p.ResolveColumnReference("Qty", true));
    EXPECT_FALSE(p.ResolveColumnReference("*", true));
    EXPECT_TRUE(p.ResolveColumnReference("*", false));
    EXPECT_FALSE(p.ResolveColumnReference("a.b.c.d", true));
    f.d.AddTable("Orders")->setCaption("O");
    EXPECT_TRUE(p.ResolveColumnReference("O.Nothing", true));
    EXPECT_EQ(p.DVSplit("a, 'b,c', [d,e]", ","), (QStringList{"a", " 'b,c'", " [d,e]"}));
    EXPECT_EQ(p.DVSplit("'abc, d", ","), (QStringList{"'abc", " d"}));
    // A "]" or "," inside a literal or a comment splits nothing.
    EXPECT_EQ(p.DVSplit("x['],'], y /* , */, z", ","), (QStringList{"x['],']", " y /* , */", " z"}));
}

TEST(CriteriaParser, StatementTextKeepsWhatTheDatabaseReads)
{
    // Operators of several signs stay whole, the words after a value (ESCAPE, COLLATE, INTERVAL)
    // and typed literals stay as typed, and a function stands directly before its bracket.
    Fixture f;
    struct Case { const char *text, *column, *grid, *writer; };
    const Case cases[] = {
        {"LIKE '%!%%' ESCAPE '!'", "Name", "LIKE '%!%%' ESCAPE '!'", "Orders.Name LIKE '%!%%' ESCAPE '!'"},
        {"not like 'a!_%' escape '!'", "Name", "NOT LIKE 'a!_%' ESCAPE '!'", "Orders.Name NOT LIKE 'a!_%' ESCAPE '!'"},
        {"@> ARRAY['b']", "Name", "@> ARRAY['b']", "Orders.Name @> ARRAY['b']"},
        {"<@ARRAY['a', 'b]']", "Name", "<@ ARRAY['a', 'b]']", "Orders.Name <@ ARRAY['a', 'b]']"},
        {"->> 'kind' = 'album'", "Name", "->> 'kind' = 'album'", "Orders.Name ->> 'kind' = 'album'"},
        {"#>'{a,b}' IS NOT NULL", "Name", "#> '{a,b}' IS NOT NULL", "Orders.Name #> '{a,b}' IS NOT NULL"},
        {"= '3'::int", "Qty", "= '3' :: int", "Orders.Qty = '3' :: int"},
        {"~* '^a'", "Name", "~* '^a'", "Orders.Name ~* '^a'"},
        {"!~'^A'", "Name", "!~ '^A'", "Orders.Name !~ '^A'"},
        {"<=>NULL", "Name", "<=> NULL", "Orders.Name <=> NULL"},
        {"!=5", "Qty", "!= 5", "Orders.Qty != 5"},
        {"<>5 and >=1 or <=3", "Qty", "<> 5 AND  >= 1 OR  <= 3", "Orders.Qty <> 5 AND Orders.Qty >= 1 OR Orders.Qty <= 3"},
        {"|| 'x' = 'ax'", "Name", "|| 'x' = 'ax'", "Orders.Name || 'x' = 'ax'"},
        {"> '2021-03-06' - interval 1 month", "Shipped", "> '2021-03-06' - INTERVAL 1 MONTH",
         "Orders.Shipped > '2021-03-06' - INTERVAL 1 MONTH"},
        {"> INTERVAL '1-2' YEAR TO MONTH", "Shipped", "> INTERVAL '1-2' YEAR TO MONTH", "Orders.Shipped > INTERVAL '1-2' YEAR TO MONTH"},
        {">= DATE '2021-02-11'", "Shipped", ">= DATE '2021-02-11'", "Orders.Shipped >= DATE '2021-02-11'"},
        {"< TIMESTAMP '2021-02-11 23:59:59.5'", "Shipped", "< TIMESTAMP '2021-02-11 23:59:59.5'",
         "Orders.Shipped < TIMESTAMP '2021-02-11 23:59:59.5'"},
        {"N'Rock'", "Name", "= N'Rock'", "Orders.Name = N'Rock'"},
        {"= _utf8mb4'Rock'", "Name", "= _utf8mb4'Rock'", "Orders.Name = _utf8mb4'Rock'"},
        {"= X'526F636B'", "Name", "= X'526F636B'", "Orders.Name = X'526F636B'"},
        {"= 0x526F636B", "Name", "= 0x526F636B", "Orders.Name = 0x526F636B"},
        {"= 'rock' COLLATE utf8mb4_bin", "Name", "= 'rock' COLLATE utf8mb4_bin", "Orders.Name = 'rock' COLLATE utf8mb4_bin"},
        {"< now()", "Shipped", "< now()", "Orders.Shipped < now()"},
        {"<= current_timestamp", "Shipped", "<= CURRENT_TIMESTAMP", "Orders.Shipped <= CURRENT_TIMESTAMP"},
        {"< CURDATE ()", "Shipped", "< CURDATE()", "Orders.Shipped < CURDATE()"},
        {"= SUBSTRING('Rockabilly', 1, 4)", "Name", "= SUBSTRING('Rockabilly', 1, 4)", "Orders.Name = SUBSTRING('Rockabilly', 1, 4)"},
        {"> CAST('300000' AS INTEGER)", "Qty", "> CAST('300000' AS INTEGER)", "Orders.Qty > CAST('300000' AS INTEGER)"},
        {"> DATE_ADD('2021-01-03', INTERVAL 1 DAY)", "Shipped", "> DATE_ADD('2021-01-03', INTERVAL 1 DAY)",
         "Orders.Shipped > DATE_ADD('2021-01-03', INTERVAL 1 DAY)"},
        {"> COUNT(*)", "Qty", "> COUNT(*)", "Orders.Qty > COUNT(*)"},
        {"> Customers.ID", "Qty", "> Customers.ID", "Orders.Qty > Customers.ID"},
        // Double quotes: a quoted name here, where the connection quotes names so.
        {"= \"Qty\"", "Name", "= \"Qty\"", "Orders.Name = \"Qty\""},
        {"= \"Customers\".\"ID\"", "Qty", "= \"Customers\".\"ID\"", "Orders.Qty = \"Customers\".\"ID\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(c.text, c.column, false), c.grid);
        EXPECT_EQ(f.parse(c.text, c.column, true), c.writer);
    }
}

// An escape in braces ends at the "}" that closes it in code, nested escapes counted: one inside
// a literal ends nothing.
TEST(CriteriaParser, EscapesEndWhereTheTextIsCode)
{
    Fixture f;
    struct Case { const char *text, *column, *grid, *writer; };
    const Case cases[] = {
        {"= {fn CONCAT('a', '}')}", "Name", "= {fn CONCAT('a', '}')}", "Orders.Name = {fn CONCAT('a', '}')}"},
        {"= {fn UCASE({fn LTRIM(' x ')})}", "Name", "= {fn UCASE({fn LTRIM(' x ')})}",
         "Orders.Name = {fn UCASE({fn LTRIM(' x ')})}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(c.text, c.column, false), c.grid);
        EXPECT_EQ(f.parse(c.text, c.column, true), c.writer);
    }
}

TEST(CriteriaParser, DoubleQuotesAreTextWhereTheDatabaseReadsThemSo)
{
    // MariaDB in its default mode quotes names with back quotes and reads "..." as a text.
    Fixture f;
    f.d.Properties()->Add(Variant("`"), Variant("QUOTE_PREFIX"));
    f.d.Properties()->Add(Variant("`"), Variant("QUOTE_SUFFIX"));
    struct Case { const char *text, *writer; };
    const Case cases[] = {
        {"= \"PG\"", "Orders.Name = 'PG'"},
        {"\"it's\"", "Orders.Name = 'it''s'"},
        {"= \"say \"\"hi\"\"\"", "Orders.Name = 'say \"hi\"'"},
        {"= \"a\\\"b\\\\\"", "Orders.Name = 'a\\\"b\\\\'"},
        {"LIKE \"%!%%\" ESCAPE \"!\"", "Orders.Name LIKE '%!%%' ESCAPE '!'"},
        {"in (\"a\", 'b')", "Orders.Name IN ('a', 'b')"},
        // A backslash keeps a quote inside a text here: the literal is written back as typed.
        {"= 'O\\'Brien'", "Orders.Name = 'O\\'Brien'"},
        {"'it\\'s*'", "Orders.Name = 'it\\'s*'"},
        {"in ('a\\', b', 'c')", "Orders.Name IN ('a\\', b', 'c')"},
        {"= \"O\\\"Brien\" OR = 'x'", "Orders.Name = 'O\\\"Brien' OR Orders.Name = 'x'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(c.text, "Name", true), c.writer);
    }
}

// The constants of a bracketed expression of their own are compared or computed among
// themselves and keep the type they were typed in; a bracketed value or a list of values is the
// column's, and takes its literal form.
TEST(CriteriaParser, ConstantsOfABracketedExpressionKeepTheirType)
{
    Fixture f;
    struct Case { const char *text, *grid; };
    const Case cases[] = {
        {"= (10 > 9)", "= (10 > 9)"},
        {"= (2 = 2.0)", "= (2 = 2.0)"},
        {"= (Qty * 1.5 > 2)", "= (Qty * 1.5 > 2)"},
        {"<> ((Qty = 1.0))", "<> ((Qty = 1.0))"},
        {"= (5)", "= ('5')"},
        {"in (1, 2)", "IN ('1', '2')"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(c.text, "Name", false), c.grid);
    }
}

TEST(CriteriaParser, NumbersDatesAndNamesOfEveryScriptAreOneToken)
{
    // A number with an exponent and a #date# are each one token, written as typed; a name holds
    // the letters and marks of its script; comments and literals hold any sign.
    Fixture f;
    table(f.d, "สินค้า", {"ชื่อ", "नाम"}, "s");
    struct Case { const char *text, *column, *grid; };
    const Case cases[] = {
        {"> 1e-5", "Qty", "> 1e-5"},
        {"> 2.5E+3 AND < .5e-2", "Qty", "> 2.5E+3 AND  < .5e-2"},
        {"> 1e - 5", "Qty", "> 1e - 5"},
        {"> #06-Jan-2001#", "Shipped", "> #06-Jan-2001#"},
        {"= s.ชื่อ", "Name", "= s.ชื่อ"},
        {"= s.नाम -- don’t", "Name", "= s.नाम"},
        {"= 'caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80' /* \xE2\x9C\x93 */", "Name", "= 'caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.parse(QString::fromUtf8(c.text), c.column, false), QString::fromUtf8(c.grid));
    }
    // A sign no name holds, and a blank the databases take into a name, are refused by name.
    const std::pair<const char *, const char *> refused[] = {
        {">\xC2\xA0" "4", "a blank the databases do not take as a blank: U+00A0 (no-break space)"},
        {"> 4 \xE2\x80\x94 1", "a sign it does not know: U+2014"},
    };
    for (const auto &[text, named] : refused) {
        SCOPED_TRACE(text);
        try {
            f.parse(QString::fromUtf8(text), "Qty", false);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ErrorParsingText);
            EXPECT_EQ(e.description(), QStringLiteral("The designer cannot show ") + QString::fromUtf8(named));
        }
    }
}
