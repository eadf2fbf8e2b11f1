// Reading SQL text back into the query model: normalisation and placeholders, the writer's own
// texts read back and written again unchanged, hand-written statements with the tables, joins,
// grid rows and criteria they give, failures that leave the model alone, and query parameters.
#include "SqlWriterCases.h"

#include "delvane/model/dvParameters.h"
#include "delvane/sql/dvCriteriaParser.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Gives every table added by name its "*" row and the columns the database has, as adding a
// table of a connected designer reads them.
void readColumnsOnAdd(dvDelvane &d, const std::map<QString, QStringList> &columns)
{
    QObject::connect(d.Entities(), &dvEntities::EntityAdd, &d, [&d, columns](QString &key) {
        dvEntity *e = d.Entities()->Item(Variant(key));
        const auto it = columns.find(key);
        if (!e || it == columns.end())
            return;
        e->Items()->Add(Variant("*"), Variant("*"));
        for (const QString &c : it->second)
            e->Items()->Add(Variant(c), Variant(c));
    });
}

std::map<QString, QStringList> columnsOf(const dvDelvane &d)
{
    std::map<QString, QStringList> out;
    for (const dvEntity *e : *d.Entities()) {
        QStringList names;
        for (const dvEntityItem *item : *e->Items())
            if (item->Key() != "*")
                names << item->Key();
        out[e->TagVariant().toString()] = names;
    }
    return out;
}

// The model in lines: tables, joins, DISTINCT and TOP, then each grid row that names a column.
QStringList describe(const dvDelvane &d)
{
    QStringList out;
    for (const dvEntity *e : *d.Entities()) {
        out << "table " + e->Caption() + (e->Caption() == e->TagVariant().toString() ? QString() : " = " + e->TagVariant().toString());
        for (const dvRelationship *j : *e->Relationships())
            out << "join " + j->Source()->Caption() + "." + j->SourceItemIndex().toString() + " > " + j->Target()->Caption()
                       + "." + j->TargetItemIndex().toString() + " data " + j->ItemData().toString() + " marks "
                       + QString::number(j->LeftIndicator()) + QString::number(j->RightIndicator());
    }
    if (d.DistinctRecords())
        out << "distinct";
    if (!d.SelectTopRecords().isEmpty())
        out << "top " + d.SelectTopRecords();
    const QueryGrid *g = d.Grid();
    for (int r = 1; r <= g->RowCount(); ++r) {
        if (g->text(r, "column").isEmpty())
            continue;
        QStringList cells{g->text(r, "table"), g->text(r, "column"), g->text(r, "alias"),
                          g->Value(r, Variant("output")).toString() == "True" ? "out" : "-",
                          g->TagVariant(r, Variant("group_by")).toString(),
                          g->text(r, "sort_type").left(4) + g->text(r, "sort_order")};
        for (int c = g->columnIndex("criteria"); c <= g->ColumnCount(); ++c)
            cells << g->Value(r, Variant(c)).toString();
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells.join('|');
    }
    return out;
}

QString firstLines(const QStringList &l) { return l.join("\n"); }

} // namespace

TEST(SelectParser, TheWritersTextsReadBackAndWriteAgainUnchanged)
{
    for (const writercases::Case &c : writercases::cases()) {
        if (!c.andExpression.isEmpty())
            continue; // the host's extra condition is no part of the model
        SCOPED_TRACE(std::string(c.name) + " / dialect " + std::to_string(c.syntax));
        dvDelvane d;
        c.build(d);
        d.Sql()->SQLSyntax = c.syntax;
        const QString text = SqlWriter(&d).BuildSQLStatement();
        const QStringList before = describe(d);
        readColumnsOnAdd(d, columnsOf(d));
        try {
            dvCriteriaParser(&d).ParseSelectStatement(text);
        } catch (const ComError &e) {
            ADD_FAILURE() << e.description().toStdString() << "\n" << text.toStdString();
            continue;
        }
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), text) << firstLines(before).toStdString() << "\n---\n"
                                                              << firstLines(describe(d)).toStdString();
    }
}

namespace {

// A designer whose tables get the columns of a small order database when added.
struct HandWritten
{
    dvDelvane d;
    HandWritten()
    {
        readColumnsOnAdd(d, {{"Customers", {"ID", "Name", "City"}}, {"Orders", {"ID", "CustomerID", "Qty", "Shipped", "Total"}}});
    }
    QStringList parse(const QString &sql)
    {
        dvCriteriaParser(&d).ParseSelectStatement(sql);
        return describe(d);
    }
};

} // namespace

TEST(SelectParser, AFullJoinWrittenInWhereIsRefused)
{
    for (const writercases::Case &c : writercases::writtenOnlyCases()) {
        if (!QString::fromUtf8(c.name).startsWith("full outer join"))
            continue;
        SCOPED_TRACE(c.name);
        dvDelvane d;
        c.build(d);
        d.Sql()->SQLSyntax = c.syntax;
        const QString text = SqlWriter(&d).BuildSQLStatement();
        const QStringList before = describe(d);
        readColumnsOnAdd(d, columnsOf(d));
        try {
            dvCriteriaParser(&d).ParseSelectStatement(text);
            ADD_FAILURE() << "read: " << text.toStdString();
        } catch (const ComError &e) {
            EXPECT_TRUE(e.description().startsWith("The designer cannot show a FULL join in an SQL dialect that joins in WHERE: "))
                << e.description().toStdString();
        }
        EXPECT_EQ(describe(d), before);
    }
}

TEST(SelectParser, NormalisesTextAndHoldsPartsAside)
{
    dvDelvane d;
    struct Case { const char *in, *normalised; };
    const Case cases[] = {
        {"SELECT a,b FROM t WHERE x>=5", "SELECT a , b FROM t WHERE x >= 5"},
        {"a<>b", "a <> b"},
        {"a><b", "a <> b"},
        {"a!=b", "a != b"},
        {"t.*", "t.*"},
        {"x-5", "x - 5"},
        {"x = -5", "x = -5"},
        {"f(1,-5)", "f ( 1 , -5 )"},
        {"a\r\n\tb   c", "a b c"},
        {"a.id = b.aid(+)", "a.id = b.aid (+)"},
        {"a.id ( + ) = b.aid", "a.id (+) = b.aid"},
        {"a *= b", "a * = b"},
        {"x -- a comment\r\ny /* and another */ z", "x y z"},
        // Operators of several signs are one token each.
        {"a<=>b||c&&d", "a <=> b || c && d"},
        {"d->>k->j#>p#>>q", "d ->> k -> j #> p #>> q"},
        {"t@>a<@b", "t @> a <@ b"},
        {"x::int!~y~*z!~*w", "x :: int !~ y ~* z !~* w"},
        {"a==b>=c<=d!<e!>f", "a == b >= c <= d !< e !> f"},
        {"@@version = @x", "@@version = @x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        dvCriteriaParser p(&d);
        EXPECT_EQ(p.Normalise(c.in), c.normalised);
    }
    // Quoted texts, quoted names, escape sequences and #dates# come back exactly as written.
    for (const char *kept : {"x = 'a=b  c, (d)'", "\"Order Details\".[Unit Price] >= 5", "d = {ts '2001-01-05 10:00:00'}",
                             "d = #05-Jan-2001 10:00#", "n = 'O''Brien -- not a comment'"}) {
        SCOPED_TRACE(kept);
        dvCriteriaParser p(&d);
        EXPECT_EQ(p.RestorePlaceholders(p.Tidy(p.Normalise(kept))), kept);
    }
    dvCriteriaParser p(&d);
    EXPECT_EQ(p.ExtractBrackets("x ( a ( b ) )"), "x \u00ABBRACKET:2\u00BB");
    EXPECT_EQ(p.RestorePlaceholders("x \u00ABBRACKET:2\u00BB"), "x (a (b))");
    EXPECT_EQ(p.ExtractSubQueries("( a , b )"), "( a , b )");
    EXPECT_EQ(p.ExtractSubQueries("x IN ( SELECT x FROM t )"), "x IN \u00ABSUBQUERY:1\u00BB");
    EXPECT_EQ(p.RestorePlaceholders("x IN \u00ABSUBQUERY:1\u00BB"), "x IN (SELECT x FROM t)");
    const QStringList clauses{"SELECT", "FROM", "WHERE", "GROUP BY", "HAVING", "ORDER BY"};
    QStringList got;
    for (int i = 0; i < 6; ++i)
        got << dvCriteriaParser::GetClause("SELECT a FROM t WHERE x = 1 ORDER BY a", i, clauses);
    EXPECT_EQ(got, (QStringList{"a", "t", "x = 1", "", "", "a"}));
}

// Bracketed parts, escapes in braces and names in the provider's own quotes are held whole up to
// the sign that closes them in code, as the connected database reads the text: a "]", "}" or
// close quote inside a literal or a comment ends nothing.
TEST(SelectParser, HeldPartsEndWhereTheTextIsCode)
{
    struct Case { const char *quotePrefix, *quoteSuffix, *text; };
    const Case cases[] = {
        {nullptr, nullptr, "d = {fn CONCAT(Name, '}')}"},
        {nullptr, nullptr, "d = {fn UCASE({fn LTRIM(Name)})}"},
        {nullptr, nullptr, "x[length(']')] = 1"},
        {nullptr, nullptr, "x[1 /* ] */] = 1"},
        // MariaDB's reading: "..." is a text, a backslash keeps a quote inside it.
        {"`", "`", "d = {fn CONCAT(`Name`, \"}\")}"},
        {"`", "`", "x[' \\'] '] = 1"},
        // The provider's own quotes: a quote or a doubled close inside the name is the name's.
        {"<", ">", "<O'Brien> = 'x'"},
        {"<", ">", "<a>>b> = 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        dvDelvane d;
        if (c.quotePrefix) {
            d.Properties()->Add(Variant(c.quotePrefix), Variant("QUOTE_PREFIX"));
            d.Properties()->Add(Variant(c.quoteSuffix), Variant("QUOTE_SUFFIX"));
        }
        dvCriteriaParser p(&d);
        const QString normalised = p.Normalise(c.text);
        EXPECT_EQ(p.RestorePlaceholders(p.Tidy(normalised)), c.text) << normalised.toStdString();
    }
    // What the user sees: the statement's items and criteria as typed.
    HandWritten f;
    EXPECT_EQ(f.parse("SELECT {fn CONCAT(Name, '}')} AS v FROM Customers WHERE {fn UCASE(City)} = ']'"),
              (QStringList{"table Customers", "|{fn CONCAT(Name, '}')}|v|out", "|{fn UCASE(City)}||-|||= ']'"}));
    HandWritten mariadb;
    mariadb.d.Properties()->Add(Variant("`"), Variant("QUOTE_PREFIX"));
    mariadb.d.Properties()->Add(Variant("`"), Variant("QUOTE_SUFFIX"));
    // A function's name joins its bracket; a literal keeps what it holds.
    EXPECT_EQ(mariadb.parse("SELECT CONCAT ('a\\' b (c', Name) AS v FROM Customers"),
              (QStringList{"table Customers", "|CONCAT('a\\' b (c', Name)|v|out"}));
}

TEST(SelectParser, HandWrittenStatementsGiveTablesJoinsRowsAndCriteria)
{
    struct Case { const char *sql; QStringList model; };
    const Case cases[] = {
        {"SELECT DISTINCT TOP 10 PERCENT c.Name AS cname, COUNT(*) FROM Customers c INNER JOIN Orders o ON o.CustomerID = c.ID "
         "WHERE c.City = 'Oslo' GROUP BY c.Name HAVING COUNT(*) > 5 ORDER BY c.Name DESC",
         {"table c = Customers", "join c.ID > o.CustomerID data  marks 00", "table o = Orders", "distinct", "top 10%",
          "c|Name|cname|out|GROUP BY|Desc1", "c|*||out|COUNT||> 5", "c|City||-|WHERE||= 'Oslo'"}},
        {"SELECT * FROM Customers, Orders", {"table Customers", "table Orders", "Customers|*||out", "Orders|*||out"}},
        {"SELECT o.Qty, o.Shipped FROM Orders AS o WHERE o.Qty BETWEEN 1 AND 5 AND o.Shipped IS NOT NULL AND o.Total IN (1,2, 3)",
         {"table o = Orders", "o|Qty||out|||BETWEEN 1 AND 5", "o|Shipped||out|||IS NOT NULL", "o|Total||-|||IN (1, 2, 3)"}},
        {"SELECT Name -- FROM Orders\nFROM Customers /* WHERE ID = 1 */ WHERE Name LIKE 'sm%' OR City = 'FROM WHERE, ORDER BY'",
         {"table Customers", "Customers|Name||out|||LIKE 'sm%'", "Customers|City||-||||= 'FROM WHERE, ORDER BY'"}},
        {"SELECT c.Name FROM Customers c, Orders o WHERE c.ID *= o.CustomerID",
         {"table c = Customers", "table o = Orders", "join o.CustomerID > c.ID data 1 marks 01", "c|Name||out"}},
        {"SELECT c.Name FROM Customers c, Orders o WHERE c.ID = o.CustomerID (+)",
         {"table c = Customers", "table o = Orders", "join o.CustomerID > c.ID data 1 marks 01", "c|Name||out"}},
        {"SELECT c.Name FROM Customers c, Orders o WHERE c.ID =* o.CustomerID AND o.Qty > 2",
         {"table c = Customers", "table o = Orders", "join o.CustomerID > c.ID data 2 marks 10", "c|Name||out",
          "o|Qty||-|||> 2"}},
        {"SELECT a.Name FROM Customers a LEFT JOIN Orders b ON a.ID = b.CustomerID",
         {"table a = Customers", "table b = Orders", "join b.CustomerID > a.ID data 1 marks 01", "a|Name||out"}},
        {"SELECT a.Name FROM Customers a RIGHT OUTER JOIN Orders b ON b.CustomerID = a.ID AND b.ID = a.ID",
         {"table a = Customers", "join a.ID > b.CustomerID data 1 marks 01", "join a.ID > b.ID data 1 marks 01",
          "table b = Orders", "a|Name||out"}},
        {"SELECT Name, City FROM Customers ORDER BY 2 DESC, 1",
         {"table Customers", "Customers|Name||out||Asce2", "Customers|City||out||Desc1"}},
        {"SELECT Name AS Who FROM Customers ORDER BY Who, City DESC",
         {"table Customers", "Customers|Name|Who|out||Asce1", "Customers|City||-||Desc2"}},
        {"SELECT ID FROM Orders WHERE Shipped > #05-Jan-2001# AND Shipped <= {d '2001-02-01'}",
         {"table Orders", "Orders|ID||out", "Orders|Shipped||-|||> #05-Jan-2001#", "Orders|Shipped||-|||<= {d '2001-02-01'}"}},
        {"SELECT ID FROM Orders WHERE Qty = ?PARAM('Enter (qty)', 1, q, 3)",
         {"table Orders", "Orders|ID||out", "Orders|Qty||-|||= ?PARAM ('Enter (qty)', 1, q, 3)"}},
        {"SELECT Name FROM Customers WHERE ID IN (SELECT CustomerID FROM Orders WHERE Qty > 5)",
         {"table Customers", "Customers|Name||out", "Customers|ID||-|||IN (SELECT CustomerID FROM Orders WHERE Qty > 5)"}},
        {"SELECT CustomerID, SUM(Qty) AS Total FROM Orders GROUP BY CustomerID HAVING SUM(Qty) > 10 ORDER BY SUM(Qty) DESC",
         {"table Orders", "Orders|CustomerID||out|GROUP BY", "Orders|Qty|Total|out|SUM|Desc1|> 10"}},
        {"SELECT UPPER(Name) AS N, Qty * 2 FROM Customers, Orders",
         {"table Customers", "table Orders", "|UPPER(Name)|N|out", "|Qty * 2||out"}},
        {"SELECT Orders.*, c.Name FROM Orders, Customers c", {"table Orders", "table c = Customers", "Orders|*||out", "c|Name||out"}},
        {"SELECT Name FROM Customers c WHERE NOT EXISTS (SELECT * FROM Orders o WHERE o.CustomerID = c.ID)",
         {"table c = Customers", "c|Name||out", "|NOT||-|||EXISTS (SELECT * FROM Orders o WHERE o.CustomerID = c.ID)"}},
        {"SELECT ID FROM Orders WHERE Qty = 1 AND (Total = 2 OR Total = 3)",
         {"table Orders", "Orders|ID||out", "Orders|Qty||-|||= 1|= 1", "Orders|Total||-|||= 2|= 3"}},
        {"SELECT ID FROM Orders WHERE (Qty = 1 OR Qty = 2) AND Total = 3",
         {"table Orders", "Orders|ID||out", "Orders|Qty||-|||= 1|= 2", "Orders|Total||-|||= 3|= 3"}},
        {"SELECT \"Name\" AS \"The Name\" FROM [Customers] WHERE [City] <> 'x';",
         {"table Customers", "Customers|Name|The Name|out", "Customers|City||-|||<> 'x'"}},
        {"SELECT ID FROM Orders WHERE ROWNUM <= 5", {"table Orders", "top 5", "Orders|ID||out"}},
        // Quoted literals and names in an expression keep their blanks and brackets as written.
        {"SELECT UPPER('( x ) , y') AS u, \"(  \" FROM Customers",
         {"table Customers", "|UPPER('( x ) , y')|u|out", "|\"(  \"||out"}},
        {"SELECT ID FROM Orders WHERE UPPER(' ( a') = 'b' AND ' ( a' = Qty AND \"(  \" > 1",
         {"table Orders", "Orders|ID||out", "|UPPER(' ( a')||-|||= 'b'", "|' ( a'||-|||= Qty", "|\"(  \"||-|||> 1"}},
        // A keyword directly before a quote is a word of its own.
        {"SELECT ID FROM Orders WHERE Qty = 1 AND\"Qty\" = 2 OR'x' = Qty",
         {"table Orders", "Orders|ID||out", "Orders|Qty||-|||= 1", "Orders|Qty||-|||= 2", "|'x'||-||||= Qty"}},
        // So is one directly after a quote.
        {"SELECT ID FROM Orders WHERE Qty = '1'AND Total = N'2'OR\"Qty\"IS NULL",
         {"table Orders", "Orders|ID||out", "Orders|Qty||-|||= '1'|IS NULL", "Orders|Total||-|||= N'2'"}},
        // A row limit TOP cannot take stays a criterion.
        {"SELECT ID FROM Orders WHERE ROWNUM <= -5", {"table Orders", "Orders|ID||out", "|ROWNUM||-|||<= -5"}},
        {"SELECT ID FROM Orders WHERE ROWNUM <= 2.5", {"table Orders", "Orders|ID||out", "|ROWNUM||-|||<= 2.5"}},
        {"SELECT COUNT(*) AS a, COUNT(*) AS b FROM Customers HAVING COUNT(*) > 1",
         {"table Customers", "Customers|*|a|out|COUNT||> 1", "Customers|*|b|out|COUNT"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        HandWritten f;
        EXPECT_EQ(f.parse(c.sql), c.model);
    }
}

TEST(SelectParser, ItemsOfNoTableAndSortsByPositionReadBackTheSame)
{
    // A qualified name that names no column of a table of the query ("b.a.Name", b an alias) is
    // the same expression in the select list, in GROUP BY and in ORDER BY; a sort by position
    // sorts by the item at that position, also an item that repeats or holds a collation; and
    // the written text reads back to the same text in every dialect.
    struct Case { const char *sql; QStringList model; };
    const Case cases[] = {
        {"SELECT a.Name, b.a.Name, b.a.Name, b.Qty * 2 AS Twice FROM Customers a LEFT JOIN Orders b ON a.ID = b.CustomerID "
         "ORDER BY 2 DESC, a.Name",
         {"table a = Customers", "table b = Orders", "join b.CustomerID > a.ID data 1 marks 01", "a|Name||out||Asce2",
          "|b.a.Name||out||Desc1", "|b.a.Name||out", "|b.Qty * 2|Twice|out"}},
        {"SELECT b.a.Name, a.Name FROM Customers a, Orders b ORDER BY b.a.Name, 2 DESC",
         {"table a = Customers", "table b = Orders", "|b.a.Name||out||Asce1", "a|Name||out||Desc2"}},
        {"SELECT a.Name FROM Customers a, Orders b ORDER BY b.a.Name DESC, a.Name",
         {"table a = Customers", "table b = Orders", "a|Name||out||Asce2", "|b.a.Name||-||Desc1"}},
        {"SELECT b.a.Name, COUNT(*) FROM Customers a, Orders b GROUP BY b.a.Name",
         {"table a = Customers", "table b = Orders", "|b.a.Name||out|GROUP BY", "a|*||out|COUNT"}},
        // A key met again (by position or by name) groups by nothing more and is kept once.
        {"SELECT City, City AS c, COUNT(*) FROM Customers GROUP BY 2, City, Customers.City ORDER BY 2 DESC",
         {"table Customers", "Customers|City||out|GROUP BY", "Customers|City|c|out|EXPRESSION|Desc1", "Customers|*||out|COUNT"}},
        // A bare name of no table that another item uses as its alias is sorted by its place.
        {"SELECT Name AS x, x FROM Customers ORDER BY 2 DESC",
         {"table Customers", "Customers|Name|x|out", "|x||out||Desc1"}},
        {"SELECT *, Name AS x, \"x\" FROM Customers ORDER BY 5 DESC",
         {"table Customers", "Customers|*||out", "Customers|Name|x|out", "|\"x\"||out||Desc1"}},
        {"SELECT Name, Name AS again, City FROM Customers ORDER BY 2 DESC, 3",
         {"table Customers", "Customers|Name||out", "Customers|Name|again|out||Desc1", "Customers|City||out||Asce2"}},
        // In a condition too it is no column of a table: "b.a.Name" never reads as a.Name.
        {"SELECT a.Name FROM Customers a, Orders b WHERE b.a.Name = 'x'",
         {"table a = Customers", "table b = Orders", "a|Name||out", "|b.a.Name||-|||= 'x'"}},
        {"SELECT a.Name, 1 AND a.Name = 'rock' COLLATE utf8mb4_bin AND b.Qty = 1 FROM Customers a, Orders b ORDER BY 2 DESC",
         {"table a = Customers", "table b = Orders", "a|Name||out",
          "|1 AND a.Name = 'rock' COLLATE utf8mb4_bin AND b.Qty = 1||out||Desc1"}},
    };
    for (const Case &c : cases) {
        for (int syntax : {SQLSyntaxGeneric, SQLSyntaxMSSQL, SQLSyntaxOracle, SQLSyntaxAccess, SQLSyntaxStandard}) {
            SCOPED_TRACE(std::string(c.sql) + " / dialect " + std::to_string(syntax));
            dvDelvane d;
            readColumnsOnAdd(d, {{"Customers", {"ID", "Name", "City"}}, {"Orders", {"ID", "CustomerID", "Qty"}}});
            d.Sql()->SQLSyntax = syntax;
            dvCriteriaParser(&d).ParseSelectStatement(c.sql);
            EXPECT_EQ(describe(d), c.model);
            const QString first = SqlWriter(&d).BuildSQLStatement();
            dvCriteriaParser(&d).ParseSelectStatement(first);
            EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), first) << firstLines(describe(d)).toStdString();
        }
    }
    // A sort item that starts with a number is a position only when it is nothing else: a NUL
    // character after the number does not end the expression.
    dvDelvane d;
    readColumnsOnAdd(d, {{"Customers", {"ID", "Name", "City"}}});
    const QString nul(QChar(0));
    dvCriteriaParser(&d).ParseSelectStatement("SELECT Name, 1 " + nul + " AND Name = 'x' FROM Customers ORDER BY 2 DESC");
    const QString first = SqlWriter(&d).BuildSQLStatement();
    dvCriteriaParser(&d).ParseSelectStatement(first);
    EXPECT_EQ(describe(d), (QStringList{"table Customers", "Customers|Name||out", "|1 " + nul + " AND Name = 'x'||out||Desc1"}));
    EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), first);
}

TEST(SelectParser, DoubleQuotesAreTextWhereTheDatabaseReadsThemSo)
{
    // MariaDB in its default mode quotes names with back quotes; "..." is a text there.
    struct Case { const char *sql; QStringList model; };
    const Case cases[] = {
        {"SELECT Name AS \"The Name\" FROM Customers WHERE City = \"O\"\"s'lo\"",
         {"table Customers", "Customers|Name|The Name|out", "Customers|City||-|||= 'O\"s''lo'"}},
        {"SELECT \"Name\", `City` FROM Customers WHERE Name LIKE \"a\\\"%\"",
         {"table Customers", "|'Name'||out", "Customers|City||out", "Customers|Name||-|||LIKE 'a\\\"%'"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        HandWritten f;
        f.d.Properties()->Add(Variant("`"), Variant("QUOTE_PREFIX"));
        f.d.Properties()->Add(Variant("`"), Variant("QUOTE_SUFFIX"));
        EXPECT_EQ(f.parse(c.sql), c.model);
    }
}

TEST(SelectParser, UnreadableStatementsFailAndLeaveTheModelAsItWas)
{
    dvDelvane d;
    writercases::exampleModel(d, 2, "> 5");
    d.setSelectTopRecords("7");
    const QStringList before = describe(d);
    const QString text = SqlWriter(&d).BuildSQLStatement();
    readColumnsOnAdd(d, columnsOf(d));
    // Malformed text fails as such; a part the designer cannot show is named.
    const QString bare = QStringLiteral("Could not parse the specified SQL statement.");
    const QString cannot = QStringLiteral("The designer cannot show ");
    const std::pair<const char *, QString> cases[] = {
        {"SELECT Name FROM Customers WHERE Name = 'open", cannot + "a text that is never closed: 'open"},
        {"SELECT TOP 150 PERCENT Name FROM Customers", cannot + "a row limit it cannot keep: TOP 150 PERCENT"},
        {"SELECT Name FROM Customers WHERE ID IN (SELECT ID FROM Orders", bare},
        {"SELECT Name FROM Customers WHERE OR Name = 'x'", bare},
        {"SELECT Name FROM Customers WHERE City >", cannot + "a comparison without its value: City >"},
        {"SELECT Name FROM Customers WHERE City> OR`", cannot + "a comparison without its value: City >"},
        {"SELECT Name FROM Customers WHERE Name = 'x' AND", bare},
        {"SELECT Name FROM Customers WHERE (Name = 'x'", bare},
        {"SELECT Name FROM Customers WHERE Name = 'x')", bare},
        {"SELECT c.Name FROM Customers c INNER JOIN Orders o ON x.ID = o.CustomerID", bare},
        {"UPDATE Customers SET Name = 'x'", bare},
        {"SELECT a FROM Customers UNION SELECT b FROM Orders", cannot + "a set operation (UNION): "},
        {"SELECT * FROM (SELECT * FROM Customers) x", cannot + "a derived table: "},
        {"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT n FROM r",
         cannot + "a recursive WITH query: "},
        {"WITH x AS (SELECT Name FROM Customers) SELECT Name FROM x", cannot + "a WITH query (common table expression): "},
        {"VALUES (1, 2)", cannot + "a VALUES list: "},
        {"SELECT c.Name FROM Customers c, LATERAL (SELECT ID FROM Orders o WHERE o.CustomerID = c.ID) l",
         cannot + "a LATERAL sub-query in FROM: "},
        {"SELECT Name FROM Customers, , Orders", bare},
        {"select ID from Customers, Orders", cannot + "a column name that more than one table has: ID"},
        {"SELECT Name FROM Customers WHERE", cannot + "an empty WHERE clause: "},
        {"SELECT Name FROM Customers ORDER BY", cannot + "an empty ORDER BY clause: "},
        {"SELECT c.Name FROM Customers c, Orders c", cannot + "a table name or alias used twice: c"},
        {"SELECT Name FROM Customers LIMIT", cannot + "a LIMIT without its row count: LIMIT"},
        {"SELECT Name FROM Customers WHERE City LIKE 'a%']AND Name = 'x'",
         cannot + "a \"]\" that closes no \"[\": "},
        {"SELECT Name FROM Customers LIMIT 1 + 1", cannot + "a row limit other than a whole number: LIMIT 1 + 1"},
        {"SELECT Name FROM Customers LIMIT 2, 1", cannot + "a row offset: LIMIT 2, 1"},
        {"SELECT TOP 10. Name FROM Customers", cannot + "a row limit other than a whole number: TOP 10."},
        {"SELECT Name FROM a.b.c", cannot + "a table name of more parts than owner and table: a.b.c"},
        {"SELECT * FROM left", cannot + "a table named like a keyword: left"},
        {"SELECT * FROM Customers, Order", cannot + "a table named like a keyword: Order"},
        {"SELECT c.Name FROM Customers c LEFT JOIN Orders o", cannot + "an outer join without ON: "},
        {"SELECT c.Name FROM Customers c CROSS JOIN Orders o ON o.CustomerID = c.ID", cannot + "a CROSS join with ON: "},
        {"SELECT c.Name FROM Customers c LEFT JOIN (Orders o JOIN OrderLines l ON l.OrderID = o.ID) ON o.CustomerID = c.ID",
         cannot + "a bracketed group of joins: "},
        {"SELECT x.a FROM Customers AS x (a, b, c)", cannot + "a list of column aliases: x (a, b, c)"},
        {"(SELECT Name FROM Customers) LIMIT 1", cannot + "a statement in brackets: (SELECT Name FROM Customers) LIMIT 1"},
        {"((SELECT Name FROM Customers))", cannot + "a statement in brackets: "},
        {"SELECT * FROM (Customers AS Customers) AS t", cannot + "a second alias for a bracketed table: (Customers AS Customers) AS t"},
        {"SELECT * FROM ((Customers c)) t", cannot + "a second alias for a bracketed table: "},
        {"SELECT Name FROM Customers WHERE Name ILIKE 'a%'", cannot + "the operator ILIKE, which it does not know: "},
        // A key written by its name would group by the other item's alias.
        {"SELECT Name AS x, x FROM Customers GROUP BY 2", cannot + "a grouping on a name that is another item's alias: GROUP BY 2"},
        {"SELECT Name AS x, \"x\" FROM Customers GROUP BY Name, 2",
         cannot + "a grouping on a name that is another item's alias: GROUP BY Name, 2"},
        // A word glued to a quote that introduces no literal is written apart from it: after NOT
        // it is an operator the designer does not know, however it was typed.
        {"SELECT Name FROM Customers WHERE Name NOT REGE'^A'",
         cannot + "the operator NOT REGE, which it does not know: Name NOT REGE'^A'"},
        {"SELECT Name FROM Customers WHERE Name NOT REGE '^A'",
         cannot + "the operator NOT REGE, which it does not know: Name NOT REGE '^A'"},
        // A character beyond ASCII outside quotes and comments that is no letter, digit or
        // blank (an undecodable byte, a symbol), and a control character glued to a name.
        {"SELECT \xEF\xBF\xBDR \"\" FROM Customers", cannot + "a sign it does not know: U+FFFD"},
        {"SELECT Name\x04 FROM Customers", cannot + "a sign it does not know: U+0004"},
        {"SELECT Name FROM Customers WHERE ID \xE2\x89\xA0 1", cannot + "a sign it does not know: U+2260"},
        {"SELECT Name \xE2\x80\x94 x FROM Customers", cannot + "a sign it does not know: U+2014"},
        {"SELECT Name \xC2\xA9 FROM Customers", cannot + "a sign it does not know: U+00A9"},
        {"SELECT Name FROM Customers -- \xF0\x9F\x98\x80\nWHERE ID \xF0\x9F\x98\x80 1", cannot + "a sign it does not know: U+1F600"},
        // Blanks the databases take into a name, not between tokens: WHERE ID <\u00A04 compares
        // with a column named "\u00A04" there.
        {"SELECT Name FROM Customers WHERE ID <\xC2\xA0" "4",
         cannot + "a blank the databases do not take as a blank: U+00A0 (no-break space)"},
        {"SELECT Name FROM Customers WHERE ID\xE3\x80\x80< 4",
         cannot + "a blank the databases do not take as a blank: U+3000 (ideographic space)"},
        // An item named by a quoted name of no characters: without it, what stands before would
        // read as an item and its alias.
        {"SELECT Name City \"\" FROM Customers", cannot + "an item named by a quoted name of no characters: Name City \"\""},
        {"SELECT Name City AS \"\" FROM Customers", cannot + "an item named by a quoted name of no characters: "},
    };
    for (const auto &[bad, named] : cases) {
        SCOPED_TRACE(bad);
        try {
            dvCriteriaParser(&d).ParseSelectStatement(bad);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ErrorParsingText);
            EXPECT_TRUE(e.description().startsWith(named)) << e.description().toStdString();
        }
        EXPECT_EQ(describe(d), before);
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), text);
    }
}

TEST(SelectParser, ParametersBecomeNumberedMarkers)
{
    dvDelvane d;
    QString out;
    auto params = dvCriteriaParser(&d).ParseParameters("SELECT * FROM t WHERE a = ?PARAM('Enter a', 'x', pa, 200)", out);
    EXPECT_EQ(out, "SELECT * FROM t WHERE a = ?param:1?");
    ASSERT_EQ(params->Count(), 1);
    const dvParameter *p = params->Item(Variant("param:1"));
    EXPECT_EQ(p->Prompt, "'Enter a'");
    EXPECT_EQ(p->Default.toString(), "'x'");
    EXPECT_EQ(p->Name, "pa");
    EXPECT_EQ(p->DataType, 200);
    EXPECT_EQ(params->Delvane(), &d);

    struct Case { const char *in, *out; QStringList prompts; };
    const Case cases[] = {
        {"a = ?PARAM('A') AND b = ?param('B', 2)", "a = ?param:1? AND b = ?param:2?", {"'A'", "'B'"}},
        {"a = ?PARAM()", "a = ?param:1?", {""}},
        {"a = ?PARAM('a, b', 1)", "a = ?param:1?", {"'a, b'"}},
        // The rest of the text stays as typed: no blanks added, none taken away.
        {"a = ?PARAM('a)', 1) OR c='x)'", "a = ?param:1? OR c='x)'", {"'a)'"}},
        {"SELECT a,b FROM t WHERE d='2001-01-05' AND e>=#05-Jan-2001#", "SELECT a,b FROM t WHERE d='2001-01-05' AND e>=#05-Jan-2001#", {}},
        {"SELECT COUNT(*),NOW() FROM t WHERE n='a\nb' AND x=?PARAM('X',2)", "SELECT COUNT(*),NOW() FROM t WHERE n='a\nb' AND x=?param:1?", {"'X'"}},
        {"a = ?PARAM('x'", "a = ?PARAM('x'", {}},
        // A ")" in a comment ends no call.
        {"a = ?PARAM('x' /* ) */, 2) OR c = 1", "a = ?param:1? OR c = 1", {"'x'"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        QString text;
        auto list = dvCriteriaParser(&d).ParseParameters(c.in, text);
        EXPECT_EQ(text, c.out);
        QStringList prompts;
        for (int i = 1; i <= list->Count(); ++i)
            prompts << list->Item(Variant(i))->Prompt;
        EXPECT_EQ(prompts, c.prompts);
    }
}

TEST(SelectParser, QuotedNamesWithBlanksReadBackInEveryDialect)
{
    // A join on quoted columns and an aggregate over a quoted column in HAVING and ORDER BY come
    // back as the same join and the same row, not as criteria rows of a new column.
    for (int syntax : {SQLSyntaxGeneric, SQLSyntaxMSSQL, SQLSyntaxOracle, SQLSyntaxAccess}) {
        SCOPED_TRACE(syntax);
        dvDelvane d;
        d.Properties()->Add(Variant("\""), Variant("QUOTE_PREFIX"));
        d.Properties()->Add(Variant("\""), Variant("QUOTE_SUFFIX"));
        dvEntity *t = table(d, "T", {"Re gion", "Am ount", "Order ID"});
        dvEntity *orders = table(d, "Orders", {"ID", "Total"});
        link(t, "Order ID", orders, "ID", 1);
        GridRow region{"Re gion", "T"};
        region.groupBy = "GROUP BY";
        GridRow amount{"Am ount", "T"};
        amount.groupBy = "SUM";
        amount.alias = "Total";
        amount.criteria = {"> 10"};
        amount.sortType = "Descending";
        amount.sortOrder = 1;
        setRows(d, {region, amount});
        d.Grid()->setShowGroupBy(true);
        setRows(d, {region, amount});
        d.Sql()->SQLSyntax = syntax;
        const QString text = SqlWriter(&d).BuildSQLStatement();
        const QStringList before = describe(d);
        readColumnsOnAdd(d, columnsOf(d));
        dvCriteriaParser(&d).ParseSelectStatement(text);
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), text);
        int joins = 0;
        for (const dvEntity *e : *d.Entities())
            joins += e->Relationships()->Count();
        EXPECT_EQ(joins, 1) << text.toStdString();
        EXPECT_EQ(describe(d).filter("|").size(), 2) << firstLines(describe(d)).toStdString();
    }
}

TEST(SelectParser, SignsGluedToAWordOrAQuotedPartReadBackTheSame)
{
    // Every database ends a number at a quote: "- 12'x'" is the number -12 and a quoted part, as
    // "- 12 'x'" is. A minus sign after an operand stays a subtraction. A backtick that quotes
    // no name is a sign of the word it is glued to, in the statement and in its conditions alike.
    // Each written text reads back to the same text.
    struct Case { const char *condition, *written; };
    const Case cases[] = {
        {"ID >- 12'0203-06'", "((ID > -12 '0203-06'))"},
        {"ID > - 12 '0203-06'", "((ID > -12 '0203-06'))"},
        {"ID > - 1.5'a' OR ID > 0", "((ID > -1.5 'a')) OR ((ID > 0))"},
        {"ID IN (- 1'a', 2)", "((ID IN (-1 'a', 2)))"},
        {"ID > - 12\"x\"", "((ID > -12 \"x\"))"},
        {"ID - 12'a' > 0", "((ID - 12'a' > 0))"},
        {"ID > -12", "((ID > -12))"},
        {"ID >-12", "((ID > -12))"},
        {"ID > - 12", "((ID > -12))"},
        {"ID >- 12", "((ID > -12))"},
        {"Name = 'a'`AND ID = 1", "((Name = 'a' `AND ID = 1))"},
        {"City NOT LIKE 'a!_%' ESCAPE '!'`AND ID = 1`", "((City NOT LIKE 'a!_%' ESCAPE '!' `AND ID = 1`))"},
        {"Name = 'a' ` AND ID = 1", "((Name = 'a' `) AND (ID = 1))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        dvDelvane d;
        readColumnsOnAdd(d, {{"Customers", {"ID", "Name", "City"}}});
        dvCriteriaParser(&d).ParseSelectStatement(QStringLiteral("SELECT Name FROM Customers WHERE ") + c.condition);
        const QString written = SqlWriter(&d).BuildSQLStatement();
        EXPECT_EQ(written.simplified(), QStringLiteral("SELECT Name FROM Customers WHERE ") + c.written);
        dvCriteriaParser(&d).ParseSelectStatement(written);
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), written);
    }
}


TEST(SelectParser, NamesOfEveryScriptAndSignsInCommentsAndLiteralsReadBackTheSame)
{
    // Comments and literals hold any sign; a name holds the letters, marks and digits of every
    // script, the joiners and the signs that join letters within a word. Each statement is read,
    // written with its names and literals as typed (no quotes added, no blank inside a token), and
    // the written text reads back to the same text.
    const QString cafe = QStringLiteral("cafe\u0301");
    struct Case { QString typed, written; };
    const Case cases[] = {
        {"SELECT ชื่อ FROM สินค้า WHERE ราคา < 4 /* top — three */ ORDER BY ราคา",
         "SELECT ชื่อ FROM สินค้า WHERE ((ราคา < 4)) ORDER BY ราคา"},
        {"SELECT नाम FROM สินค้า WHERE ราคา > 1 -- don’t", "SELECT नाम FROM สินค้า WHERE ((ราคา > 1))"},
        {"SELECT Όνομα, Имя FROM สินค้า -- villes de l’année\nWHERE Имя <> 'рис'",
         "SELECT Όνομα, Имя FROM สินค้า WHERE ((Имя <> 'рис'))"},
        {"SELECT 名字 /* ✓ checked */ FROM สินค้า WHERE اسم = 'أرز' -- 😀", "SELECT 名字 FROM สินค้า WHERE ((اسم = 'أرز'))"},
        {"SELECT " + cafe + " FROM สินค้า WHERE " + cafe + " LIKE 'caf%' /* ° € → */",
         "SELECT " + cafe + " FROM สินค้า WHERE ((" + cafe + " LIKE 'caf%'))"},
        {"SELECT l·l AS № FROM สินค้า WHERE l·l >= 2", "SELECT l·l AS № FROM สินค้า WHERE ((l·l >= 2))"},
        {"SELECT نام\u200Cخانوادگی FROM สินค้า", "SELECT نام\u200Cخانوادگی FROM สินค้า"},
        {"SELECT ชื่อ FROM สินค้า WHERE ชื่อ = '😀 ยิ้ม — ✓' OR ชื่อ = '° € →'",
         "SELECT ชื่อ FROM สินค้า WHERE ((ชื่อ = '😀 ยิ้ม — ✓')) OR ((ชื่อ = '° € →'))"},
        {"SELECT ชื่อ FROM สินค้า WHERE ราคา > 1e-5 AND ราคา < 2.5E+3", "SELECT ชื่อ FROM สินค้า WHERE ((ราคา > 1e-5) AND (ราคา < 2.5E+3))"},
        {"SELECT s.ชื่อ FROM สินค้า s WHERE s.วันที่ > #06-Jan-2001#", "SELECT ชื่อ FROM สินค้า s WHERE ((วันที่ > #06-Jan-2001#))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dvDelvane d;
        readColumnsOnAdd(d, {{"สินค้า", {"ชื่อ", "ราคา", "नाम", "Όνομα", "Имя", "名字", "اسم", cafe, "l·l", "نام\u200Cخانوادگی", "วันที่"}}});
        try {
            dvCriteriaParser(&d).ParseSelectStatement(c.typed);
        } catch (const ComError &e) {
            ADD_FAILURE() << "refused: " << e.description().toStdString();
            continue;
        }
        const QString written = SqlWriter(&d).BuildSQLStatement();
        EXPECT_EQ(written.simplified(), c.written);
        dvCriteriaParser(&d).ParseSelectStatement(written);
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), written);
    }
}

TEST(SelectParser, ABracketedNameHoldingASymbolReadsBackTheSame)
{
    // Brackets around a name hold any sign, also where the reading takes brackets for no quotes.
    for (int syntax : {SQLSyntaxGeneric, SQLSyntaxMSSQL, SQLSyntaxAccess}) {
        SCOPED_TRACE(syntax);
        dvDelvane d;
        readColumnsOnAdd(d, {{"T", {"Größe ©", "ID"}}});
        d.Sql()->SQLSyntax = syntax;
        dvCriteriaParser(&d).ParseSelectStatement(QString::fromUtf8("SELECT [Größe ©] FROM T WHERE T.[Größe ©] = 'x'"));
        EXPECT_EQ(describe(d), (QStringList{"table T", QString::fromUtf8("T|Größe ©||out|||= 'x'")}));
        const QString written = SqlWriter(&d).BuildSQLStatement();
        dvCriteriaParser(&d).ParseSelectStatement(written);
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), written);
    }
}
