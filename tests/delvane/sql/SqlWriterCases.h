// The SQL writer's table of models: each case builds a query model, names the dialect and gives
// the exact text the writer must produce. The writer tests run the texts; the parser tests read
// them back.
#pragma once

#include "SqlFixture.h"

namespace writercases {


// Customers and Orders, Orders owning the join CustomerID to Customers.ID, and the grid rows:
// the name grouped and sorted, the count of orders with a HAVING criterion, and the region as a
// WHERE-only row with two criteria columns.
inline void exampleModel(dvDelvane &d, int itemData, const QString &having)
{
    dvEntity *customers = table(d, "Customers", {"ID", "Name", "Region"});
    dvEntity *orders = table(d, "Orders", {"ID", "CustomerID", "Total"});
    // Orders owns the join, so itemData reads from its side: 0 keeps matching rows only, 1 all
    // rows of Customers, 2 all rows of Orders and 3 all rows of both.
    link(orders, "CustomerID", customers, "ID", itemData);
    GridRow name{"Name", "Customers"};
    name.sortType = "Ascending";
    name.sortOrder = 1;
    name.groupBy = "GROUP BY";
    GridRow count{"ID", "Orders"};
    count.alias = "OrderCount";
    count.groupBy = "COUNT";
    // The criterion belongs to a counted row, so it is written into HAVING. The caller's text goes
    // in as given: "> 5" becomes ((COUNT(Orders.ID) > 5)).
    count.criteria = {having};
    GridRow region{"Region", "Customers", false};
    // WHERE in the group-by cell sends the criteria to the WHERE clause, before grouping, and
    // keeps Region out of GROUP BY. The two entries stand in separate criteria columns and are
    // joined with OR.
    region.groupBy = "WHERE";
    region.criteria = {"= 'North'", "= 'South'"};
    setRows(d, {name, count, region});
}

// The smallest model with a join, used for every join kind. It puts no criteria, sort or grouping
// in the grid, so the expected texts differ only in how FROM or WHERE states the join.
inline void twoTables(dvDelvane &d, int itemData)
{
    dvEntity *customers = table(d, "Customers", {"ID", "Name", "Region"});
    dvEntity *orders = table(d, "Orders", {"ID", "CustomerID", "Total"});
    link(orders, "CustomerID", customers, "ID", itemData);
    setRows(d, {GridRow{"Name", "Customers"}, GridRow{"Total", "Orders"}});
}

// OrderLines owns two of the joins, yet the expected FROM starts at Orders and takes in Customers,
// OrderLines and Products in turn, each joined to a table already named. Adding or linking the
// tables in another order may change the expected texts.
inline void fourTables(dvDelvane &d)
{
    dvEntity *customers = table(d, "Customers", {"ID", "Name", "Region"});
    dvEntity *orders = table(d, "Orders", {"ID", "CustomerID", "Total"});
    dvEntity *lines = table(d, "OrderLines", {"OrderID", "Qty", "ProductID"});
    dvEntity *products = table(d, "Products", {"ID", "Name"});
    link(orders, "CustomerID", customers, "ID");
    link(lines, "OrderID", orders, "ID");
    link(lines, "ProductID", products, "ID");
    setRows(d, {GridRow{"ID", "Orders"}, GridRow{"Name", "Products"}});
}

// Criteria are read by column: entries at the same index are joined with AND, the columns with OR.
// Here column one gives Total > 10 AND ID < 13, and column two, where the ID row has no entry,
// gives Total = 5 alone.
inline void oneTableCriteria(dvDelvane &d)
{
    table(d, "Orders", {"ID", "CustomerID", "Total"});
    GridRow customer{"CustomerID", "Orders"};
    customer.sortType = "Descending";
    customer.sortOrder = 1;
    // The third value, false, keeps the row out of the SELECT list while its criteria still count.
    GridRow total{"Total", "Orders", false};
    total.criteria = {"> 10", "= 5"};
    GridRow id{"ID", "Orders", false};
    id.criteria = {"< 13"};
    setRows(d, {customer, total, id});
    d.setDistinctRecords(true);
}

inline void quotedNames(dvDelvane &d)
{
    // The value comes first and the property's name second. These two properties stand for the
    // quotes a connection reports, which the writer puts around names such as Order Details.
    d.Properties()->Add(Variant("\""), Variant("QUOTE_PREFIX"));
    d.Properties()->Add(Variant("\""), Variant("QUOTE_SUFFIX"));
    // The names cover two reasons for quoting: a blank inside the name (Order Details, Unit Price)
    // and a reserved word (Order). OrderID needs neither and stays bare in the expected texts.
    dvEntity *details = table(d, "Order Details", {"OrderID", "Unit Price", "Order"});
    dvEntity *orders = table(d, "Orders", {"ID", "CustomerID", "Total"});
    link(details, "OrderID", orders, "ID");
    GridRow price{"Unit Price", "Order Details"};
    price.alias = "Price Each";
    setRows(d, {price, GridRow{"Order", "Order Details"}, GridRow{"Total", "Orders"}});
}

// One row of the table: how to build the model, which dialect to write, the exact text expected
// and, where a database can run that text, the rows it returns. A case with both run flags false
// is about the text alone.
struct Case
{
    // Everything after the expected text may be left out; a case then claims no database that runs
    // it and has no extra condition. The two flags are adjacent bools, SQLite first and PostgreSQL
    // second, so swapping them compiles without complaint.
    Case(const char *n, std::function<void(dvDelvane &)> b, int s, QString e, QStringList r = {}, bool sqlite = false,
         bool pg = false, QString extra = QString())
        : name(n), build(std::move(b)), syntax(s), expected(std::move(e)), rows(std::move(r)), runs(sqlite),
          runsOnPostgres(pg), andExpression(std::move(extra))
    {
    }
    // Only the pointer is kept, so the name must outlive the case; a string literal does.
    const char *name;
    std::function<void(dvDelvane &)> build;
    int syntax;
    QString expected;
    // An empty list together with a run flag means the query returns nothing: the example asks for
    // more than 5 orders, and no customer in the fixture has that many.
    QStringList rows;           // what the text returns on the fixture, in order when sorted by the query
    bool runs = false;          // SQLite runs it
    // Kept apart from runs because the databases differ: SQLite accepts a name in square brackets,
    // as in [Order], and PostgreSQL does not.
    bool runsOnPostgres = false;
    // A condition the host adds to the grid's own; written() hands it to the writer, and it lands
    // in WHERE without added parentheses.
    QString andExpression;
};

// The indent of each item below a clause word. Blanks at line ends count too: the texts have
// "WHERE " before plain criteria but "WHERE" before joins or ROWNUM, so trimming a literal here
// breaks the match.
inline const QString T = QStringLiteral("\t");

// Builds the list anew on each call. Texts shared by several cases are put together first from
// pieces, so a change to one piece reaches every case that uses it.
inline QList<Case> cases()
{
    const QString exampleTail = lines({"GROUP BY ", T + "Customers.Name", "HAVING ", T + "((COUNT(Orders.ID) > 5))",
                                       "ORDER BY ", T + "Customers.Name"});
    // Ends with the FROM line and no line break of its own; lines() puts the break in when this
    // text becomes the first item of a longer one.
    const QString exampleHead = lines({"SELECT ", T + "Customers.Name, ", T + "COUNT(Orders.ID) AS OrderCount", "FROM "});
    // Also the source of the "> 1" case, which changes the number in a copy, since replace() works
    // in place. "> 5" must therefore occur only in the HAVING line.
    const QString mssqlExample = lines({exampleHead, T + "Orders", T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID",
                                        "WHERE ", T + "((Customers.Region = 'North')) OR ", T + "((Customers.Region = 'South'))",
                                        exampleTail});
    const QString twoSelect = lines({"SELECT ", T + "Customers.Name, ", T + "Orders.Total", "FROM "});
    // Dialects that join in WHERE list the tables with commas in the order they were added,
    // Customers first, whereas the JOIN dialects start from Orders, which owns the join.
    const QString joinedInWhere = lines({twoSelect, T + "Customers,", T + "Orders", "WHERE"});
    // Order 13 belongs to customer 99, who is not in Customers, so an inner join drops its total
    // of 5 and leaves three of the four orders.
    const QStringList innerRows{"Ann|20", "Ann|50", "Bob|70"};
    // Binds the join kind to a model function so that it fits Case::build. Both are captured by
    // value because the callable lives on in the returned list, long after this call's parameters
    // are gone.
    auto with = [](auto f, int data) { return [f, data](dvDelvane &d) { f(d, data); }; };

    QList<Case> list;
    // Where joins stand in WHERE, the OR-ed criteria get a further pair of parentheses: AND binds
    // tighter than OR, so without them the South rows would escape the join condition, and ROWNUM
    // would limit only the last alternative. For all rows of Customers the generic form puts the
    // star on the Customers side (*=), while Oracle puts (+) on the Orders side, the one that may
    // be missing. SQLite and PostgreSQL run neither form, so those cases leave the flags off.
    list << Case{"example, JOIN dialect", [](dvDelvane &d) { exampleModel(d, 0, "> 5"); }, SQLSyntaxMSSQL, mssqlExample, {}, true, true}
         << Case{"example, Access", [](dvDelvane &d) { exampleModel(d, 0, "> 5"); }, SQLSyntaxAccess, mssqlExample, {}, true, true}
         << Case{"example, joins in WHERE with all rows of Customers", [](dvDelvane &d) { exampleModel(d, 1, "> 5"); }, SQLSyntaxGeneric,
                 lines({exampleHead, T + "Customers,", T + "Orders", "WHERE", T + "(Customers.ID *= Orders.CustomerID) AND (",
                        T + "((Customers.Region = 'North')) OR ", T + "((Customers.Region = 'South')))", exampleTail})}
         << Case{"example, Oracle with all rows of Customers and top 10",
                 [](dvDelvane &d) { exampleModel(d, 1, "> 5"); d.setSelectTopRecords("10"); }, SQLSyntaxOracle,
                 lines({exampleHead, T + "Customers,", T + "Orders", "WHERE", T + "(Customers.ID = Orders.CustomerID (+)) AND (",
                        T + "((Customers.Region = 'North')) OR ", T + "((Customers.Region = 'South'))) AND ",
                        T + "ROWNUM <= 10", exampleTail})}
         << Case{"GROUP BY with an aggregate and HAVING that matches", [](dvDelvane &d) { exampleModel(d, 0, "> 1"); },
                 SQLSyntaxMSSQL, QString(mssqlExample).replace("> 5", "> 1"), {"Ann|2"}, true, true};
    // Orders comes first in FROM, so keeping all its rows is a LEFT JOIN and keeping all of
    // Customers a RIGHT JOIN. The rows tell the kinds apart: "|5" is the order without a customer,
    // "Cy|" the customer without an order, and the full join returns both.
    for (int syntax : {SQLSyntaxMSSQL, SQLSyntaxAccess, SQLSyntaxStandard})
        list << Case{"two tables inner-joined", with(twoTables, 0), syntax,
                     lines({twoSelect, T + "Orders", T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID"}),
                     innerRows, true, true}
             << Case{"all rows of Orders", with(twoTables, 2), syntax,
                     lines({twoSelect, T + "Orders", T + "LEFT JOIN Customers ON Customers.ID = Orders.CustomerID"}),
                     {"Ann|20", "Ann|50", "Bob|70", "|5"}, true, true}
             << Case{"all rows of Customers", with(twoTables, 1), syntax,
                     lines({twoSelect, T + "Orders", T + "RIGHT JOIN Customers ON Customers.ID = Orders.CustomerID"}),
                     {"Ann|20", "Ann|50", "Bob|70", "Cy|"}, true, true}
             << Case{"all rows of both", with(twoTables, 3), syntax,
                     lines({twoSelect, T + "Orders", T + "FULL OUTER JOIN Customers ON Customers.ID = Orders.CustomerID"}),
                     {"Ann|20", "Ann|50", "Bob|70", "Cy|", "|5"}, true, true};
    // An inner join needs no outer mark, so both dialects write the same plain equality.
    for (int syntax : {SQLSyntaxGeneric, SQLSyntaxOracle})
        list << Case{"two tables joined in WHERE", with(twoTables, 0), syntax,
                     lines({joinedInWhere, T + "(Customers.ID = Orders.CustomerID)"}), innerRows, true, true};
    // The mirror of the example's outer joins: the star moves to the Orders side and (+) to the
    // Customers side. In the Access case each join but the last is closed in parentheses before
    // the next begins, so three joins open with two: "((Orders".
    list << Case{"all rows of Orders, joins in WHERE", with(twoTables, 2), SQLSyntaxGeneric,
                 lines({joinedInWhere, T + "(Customers.ID =* Orders.CustomerID)"})}
         << Case{"all rows of Orders, Oracle", with(twoTables, 2), SQLSyntaxOracle,
                 lines({joinedInWhere, T + "(Customers.ID (+) = Orders.CustomerID)"})}
         << Case{"Access nests four tables", fourTables, SQLSyntaxAccess,
                 lines({"SELECT ", T + "Orders.ID, ", T + "Products.Name", "FROM ", T + "((Orders",
                        T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID)",
                        T + "INNER JOIN OrderLines ON OrderLines.OrderID = Orders.ID)",
                        T + "INNER JOIN Products ON Products.ID = OrderLines.ProductID"}),
                 {"10|Pen", "12|Ink"}, true, true}
         << Case{"the same four tables with JOIN words only", fourTables, SQLSyntaxMSSQL,
                 lines({"SELECT ", T + "Orders.ID, ", T + "Products.Name", "FROM ", T + "Orders",
                        T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID",
                        T + "INNER JOIN OrderLines ON OrderLines.OrderID = Orders.ID",
                        T + "INNER JOIN Products ON Products.ID = OrderLines.ProductID"}),
                 {"10|Pen", "12|Ink"}, true, true};
    // With a single table the column names go unqualified. On the fixture, orders 10, 11 and 12
    // pass the first alternative (customers 1, 1 and 2) and order 13 the second (customer 99);
    // DISTINCT and the descending sort leave 99, 2, 1.
    const QString oneTableText = lines({"SELECT DISTINCT ", T + "CustomerID", "FROM ", T + "Orders", "WHERE ",
                                        T + "((Total > 10) AND (ID < 13)) OR ", T + "((Total = 5))", "ORDER BY ",
                                        T + "CustomerID DESC"});
    for (int syntax : {SQLSyntaxMSSQL, SQLSyntaxAccess, SQLSyntaxStandard})
        list << Case{"one table: unqualified names, criteria columns, DISTINCT, ORDER BY", oneTableCriteria, syntax,
                     oneTableText, {"99", "2", "1"}, true, true};
    // Without a join, WHERE holds the criteria alone, so these dialects are expected to give the
    // same text as the JOIN dialects.
    for (int syntax : {SQLSyntaxGeneric, SQLSyntaxOracle})
        list << Case{"one table in a WHERE dialect", oneTableCriteria, syntax,
                     QString(oneTableText).replace("Orders\r\nWHERE ", "Orders\r\nWHERE "), {"99", "2", "1"}, true, true};
    // The blank in "25 %" does not matter to the result, TOP 25 PERCENT. Further down, the empty
    // last item given to lines() is what makes that expected text end with a line break.
    list << Case{"top n percent", [](dvDelvane &d) { twoTables(d, 0); d.setSelectTopRecords("25 %"); }, SQLSyntaxMSSQL,
                 lines({"SELECT TOP 25 PERCENT ", T + "Customers.Name, ", T + "Orders.Total", "FROM ", T + "Orders",
                        T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID"})}
         << Case{"Oracle top n without joins or criteria",
                 [](dvDelvane &d) { table(d, "Orders", {"ID"}); setRows(d, {GridRow{"ID", "Orders"}}); d.setSelectTopRecords("10"); },
                 SQLSyntaxOracle, lines({"SELECT ", T + "ID", "FROM ", T + "Orders", "WHERE", T + "ROWNUM <= 10"})}
         << Case{"Standard keeps a percentage as TOP for the database to refuse",
                 [](dvDelvane &d) { table(d, "Orders", {"ID"}); setRows(d, {GridRow{"ID", "Orders"}}); d.setSelectTopRecords("25 %"); },
                 SQLSyntaxStandard, lines({"SELECT TOP 25 PERCENT ", T + "ID", "FROM ", T + "Orders"})}
         << Case{"reserved words in the connection's quotes", quotedNames, SQLSyntaxStandard,
                 lines({"SELECT ", T + "\"Order Details\".\"Unit Price\" AS \"Price Each\", ", T + "\"Order Details\".\"Order\", ",
                        T + "Orders.Total", "FROM ", T + "\"Order Details\"",
                        T + "INNER JOIN Orders ON Orders.ID = \"Order Details\".OrderID"}),
                 {"2.5|1|50"}, true, true}
         << Case{"names that need quoting", quotedNames, SQLSyntaxMSSQL,
                 lines({"SELECT ", T + "\"Order Details\".\"Unit Price\" AS \"Price Each\", ", T + "\"Order Details\".[Order], ",
                        T + "Orders.Total", "FROM ", T + "\"Order Details\"",
                        T + "INNER JOIN Orders ON Orders.ID = \"Order Details\".OrderID"}),
                 {"2.5|1|50"}, true}
         << Case{"extra condition of the host, JOIN dialect",
                 [](dvDelvane &d) { table(d, "Orders", {"ID", "Total"}); setRows(d, {GridRow{"ID", "Orders"}}); },
                 SQLSyntaxMSSQL, lines({"SELECT ", T + "ID", "FROM ", T + "Orders", "WHERE ", T + "Total > 30"}),
                 {"10", "12"}, true, true, "Total > 30"}
         << Case{"extra condition of the host, WHERE dialect",
                 [](dvDelvane &d) { table(d, "Orders", {"ID", "Total"}); setRows(d, {GridRow{"ID", "Orders"}}); },
                 SQLSyntaxGeneric, lines({"SELECT ", T + "ID", "FROM ", T + "Orders", "WHERE ", T + "Total > 30"}),
                 {"10", "12"}, true, true, "Total > 30"}
         << Case{"one table in a WHERE dialect ends with a line break",
                 [](dvDelvane &d) { table(d, "Orders", {"ID"}); setRows(d, {GridRow{"ID", "Orders"}}); },
                 SQLSyntaxGeneric, lines({"SELECT ", T + "ID", "FROM ", T + "Orders", ""})}
         << Case{"no tables", [](dvDelvane &) {}, SQLSyntaxMSSQL, lines({"SELECT ", "FROM "})}
         << Case{"star rows and expressions",
                 [](dvDelvane &d) {
                     // Called for its tables and join; the rows it sets are replaced by the
                     // setRows call below.
                     twoTables(d, 0);
                     // A counted star drops its table and becomes COUNT(*), while the plain star
                     // row keeps it as Customers.*.
                     GridRow star{"*", "Orders"};
                     star.groupBy = "COUNT";
                     // A row without a table is an expression and is written as it stands, with
                     // only the alias added.
                     GridRow expr{"Orders.Total * 2"};
                     expr.alias = "Twice";
                     setRows(d, {GridRow{"*", "Customers"}, star, expr});
                 },
                 SQLSyntaxMSSQL,
                 lines({"SELECT ", T + "Customers.*, ", T + "COUNT(*), ", T + "Orders.Total * 2 AS Twice", "FROM ", T + "Orders",
                        T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID"})}
         << Case{"a key's criterion OR-ed with an aggregate's stays in HAVING",
                 [](dvDelvane &d) {
                     table(d, "Orders", {"ID", "CustomerID", "Total"});
                     GridRow customer{"CustomerID", "Orders"};
                     customer.groupBy = "GROUP BY";
                     // The empty first entry keeps this row out of column one, so "= 99" is an
                     // alternative to the count's "> 1". Moved to WHERE, it would be applied as
                     // well as the count and lose customer 1, who qualifies by having two orders;
                     // customer 99 qualifies by the key with one.
                     customer.criteria = {"", "= 99"};
                     GridRow count{"*", "Orders"};
                     count.groupBy = "COUNT";
                     count.criteria = {"> 1"};
                     d.Grid()->setShowGroupBy(true);
                     setRows(d, {customer, count});
                 },
                 SQLSyntaxMSSQL,
                 lines({"SELECT ", T + "CustomerID, ", T + "COUNT(*)", "FROM ", T + "Orders", "GROUP BY ", T + "CustomerID", "HAVING ",
                        T + "((COUNT(*) > 1)) OR ", T + "((CustomerID = 99))"}),
                 {"1|2", "99|1"}, true, true}
         << Case{"a count of a table's rows in HAVING of two tables",
                 [](dvDelvane &d) {
                     twoTables(d, 0);
                     GridRow name{"Name", "Customers"};
                     name.groupBy = "GROUP BY";
                     GridRow count{"*", "Orders"};
                     count.groupBy = "COUNT";
                     // Only a customer with exactly two joined orders passes. The count is written
                     // COUNT(*) in HAVING as in SELECT, even though two tables are in play.
                     count.criteria = {"= 2"};
                     d.Grid()->setShowGroupBy(true);
                     setRows(d, {name, count});
                 },
                 SQLSyntaxMSSQL,
                 lines({"SELECT ", T + "Customers.Name, ", T + "COUNT(*)", "FROM ", T + "Orders",
                        T + "INNER JOIN Customers ON Customers.ID = Orders.CustomerID", "GROUP BY ", T + "Customers.Name",
                        "HAVING ", T + "((COUNT(*) = 2))"}),
                 {"Ann|2"}, true, true}
         << Case{"a sort on a column another column's alias names takes its table",
                 [](dvDelvane &d) {
                     table(d, "Orders", {"ID", "CustomerID", "Total"});
                     GridRow id{"ID", "Orders"};
                     id.sortType = "Descending";
                     id.sortOrder = 1;
                     GridRow total{"Total", "Orders"};
                     // The alias takes the name of the sorted column, so a bare ORDER BY ID could
                     // mean the total. The rows show which one was used: by Orders.ID the order is
                     // 13, 12, 11, 10, while by total it would begin with order 12 and its 70.
                     total.alias = "ID";
                     setRows(d, {id, total});
                 },
                 SQLSyntaxMSSQL,
                 lines({"SELECT ", T + "ID, ", T + "Total AS ID", "FROM ", T + "Orders", "ORDER BY ", T + "Orders.ID DESC"}),
                 {"13|5", "12|70", "11|20", "10|50"}, true, true}
         << Case{"a table alias spelled like a join word is quoted",
                 [](dvDelvane &d) {
                     // The last argument is the table's alias, and grid rows must then name the
                     // alias instead of Orders. Unquoted, Left after a table name would be read as
                     // the start of a LEFT JOIN.
                     table(d, "Orders", {"ID", "CustomerID", "Total"}, "Left");
                     GridRow id{"ID", "Left"};
                     id.sortType = "Ascending";
                     id.sortOrder = 1;
                     setRows(d, {id});
                 },
                 SQLSyntaxStandard, lines({"SELECT ", T + "ID", "FROM ", T + "Orders \"Left\"", "ORDER BY ", T + "ID"}),
                 {"10", "11", "12", "13"}, true, true};
    return list;
}

// Texts the writer produces that the statement parser does not read back yet.
inline QList<Case> writtenOnlyCases()
{
    // These pieces repeat locals of cases(), so a change in the writer's layout has to be made in
    // both functions.
    const QString oneTableText = lines({"SELECT DISTINCT ", T + "CustomerID", "FROM ", T + "Orders", "WHERE ",
                                        T + "((Total > 10) AND (ID < 13)) OR ", T + "((Total = 5))", "ORDER BY ",
                                        T + "CustomerID DESC"});
    const QString twoSelect = lines({"SELECT ", T + "Customers.Name, ", T + "Orders.Total", "FROM "});
    const QString joinedInWhere = lines({twoSelect, T + "Customers,", T + "Orders", "WHERE"});
    auto full = [](dvDelvane &d) { twoTables(d, 3); };
    // The limit follows ORDER BY, so it cuts the sorted, distinct list 99, 2, 1 down to 99, 2.
    return {Case{"Standard limits the rows after the statement",
                 [](dvDelvane &d) { oneTableCriteria(d); d.setSelectTopRecords("2"); }, SQLSyntaxStandard,
                 lines({oneTableText, "LIMIT ", T + "2"}), {"99", "2"}, true, true},
            // A join keeping all rows of both sides has no form where joins are written in WHERE:
            // it is marked on both sides for the database to refuse, and the reader refuses it.
            Case{"full outer join marked on both sides, joins in WHERE", full, SQLSyntaxGeneric,
                 lines({joinedInWhere, T + "(Customers.ID *=* Orders.CustomerID)"})},
            Case{"full outer join marked on both sides, Oracle", full, SQLSyntaxOracle,
                 lines({joinedInWhere, T + "(Customers.ID (+) = Orders.CustomerID (+))"})}};
}

// Gives the text the writer produces for a case, to be compared with expected. Each call starts
// from a new designer, so no tables, rows or options carry over from one case to the next.
inline QString written(const Case &c)
{
    dvDelvane d;
    c.build(d);
    // Set after build, so the case's dialect holds whatever the model function did, and before the
    // statement is written.
    d.Sql()->SQLSyntax = c.syntax;
    // The writer is given a pointer to the designer, which is declared first and so outlives it.
    SqlWriter writer(&d);
    return writer.BuildSQLStatement(QString(), c.andExpression);
}

} // namespace writercases
