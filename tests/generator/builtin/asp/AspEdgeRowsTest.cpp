// The generated ASP site on schemas with values at the edges of their types, on SQLite, PostgreSQL
// and MariaDB: rows keyed by dates stored in every SQLite text form and by blank texts open from
// their list links; money columns are searched, every sort the list offers runs, and a View page
// lists binary child columns. The pages run in the test page host; what they write is read back
// through the database's own client.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The statements that make the fixture; "%1" stands for the owner prefix.
QStringList edgeStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            // SQLite keeps a date as the text it was written in: every form it reads as a date.
            "CREATE TABLE edge_tskey (at DATETIME PRIMARY KEY, note VARCHAR(50))",
            "INSERT INTO edge_tskey VALUES ('2024-03-01T00:00:00', 'midnight'), ('2024-03-01 12:30:00.5', 'half'),"
            " ('2024-03-01T10:11:12.000', 'tee'), ('2024-03-02 08:09', 'minutes'), ('2024-03-03', 'day'),"
            " ('2024-03-04 05:06:07.123456', 'micro'), ('2024-03-05 00:00:00', 'plain')",
            "CREATE TABLE edge_timekey (at TIME PRIMARY KEY, note VARCHAR(50))",
            "INSERT INTO edge_timekey VALUES ('12:30:00.5', 'half'), ('08:00', 'eight'), ('23:59:59.999', 'late')",
            "CREATE TABLE \"Edge Days\" (\"Day.Key\" DATE PRIMARY KEY, note VARCHAR(50))",
            "INSERT INTO \"Edge Days\" VALUES ('2024-03-01', 'plain'), ('2024-03-02T00:00:00', 'tee'),"
            " ('2024-03-03 00:00:00.000', 'zeros')",
            "CREATE TABLE edge_blank (k CHAR(6) PRIMARY KEY, note VARCHAR(10))",
            "INSERT INTO edge_blank VALUES ('      ', 'spaces'), ('', 'empty'), ('ab', 'letters')",
            "CREATE TABLE edge_prices (id INTEGER PRIMARY KEY, price DECIMAL(19,2), label VARCHAR(10))",
            "INSERT INTO edge_prices VALUES (1, 12345678.91, 'big'), (2, 12, 'twelve'), (3, NULL, 'none')",
            "CREATE TABLE edge_docs (id INTEGER PRIMARY KEY, doc JSON, label VARCHAR(10), made DATETIME)",
            "INSERT INTO edge_docs VALUES (1, '{\"a\": 2}', 'b', '2024-01-02'), (2, '[1]', 'a', '2024-01-01'),"
            " (3, NULL, 'c', NULL)",
            "CREATE TABLE edge_parent (id INTEGER PRIMARY KEY, name VARCHAR(20))",
            "CREATE TABLE edge_child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES edge_parent(id), pic BLOB,"
            " caption VARCHAR(20))",
            "INSERT INTO edge_parent VALUES (1, 'first')",
            "INSERT INTO edge_child VALUES (10, 1, x'0102', 'two bytes'), (11, 1, NULL, 'no bytes')",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE TABLE shop.edge_blank (k CHAR(6) PRIMARY KEY, note VARCHAR(10))",
            "INSERT INTO shop.edge_blank VALUES ('', 'empty'), ('ab', 'letters')",
            "CREATE TABLE shop.edge_prices (id INTEGER PRIMARY KEY, price MONEY, label VARCHAR(10))",
            "INSERT INTO shop.edge_prices VALUES (1, 12345678.91, 'big'), (2, 12, 'twelve'), (3, NULL, 'none')",
            "CREATE TABLE shop.edge_docs (id INTEGER PRIMARY KEY, doc JSON, label VARCHAR(10), spot POINT, body XML,"
            " made TIMESTAMP(6))",
            "INSERT INTO shop.edge_docs VALUES (1, '{\"a\": 2}', 'b', '(1,2)', '<x/>', '2024-01-02 00:00:00.5'),"
            " (2, '[1]', 'a', '(0,0)', '<y/>', '2024-01-01'), (3, NULL, 'c', NULL, NULL, NULL)",
            "CREATE TABLE shop.edge_parent (id INTEGER PRIMARY KEY, name VARCHAR(20))",
            "CREATE TABLE shop.edge_child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES shop.edge_parent(id),"
            " pic BYTEA, caption VARCHAR(20))",
            "INSERT INTO shop.edge_parent VALUES (1, 'first')",
            "INSERT INTO shop.edge_child VALUES (10, 1, '\\x0102', 'two bytes'), (11, 1, NULL, 'no bytes')",
            "CREATE TABLE shop.edge_moments (id INTEGER PRIMARY KEY, label VARCHAR(10), at TIMESTAMPTZ)",
            "INSERT INTO shop.edge_moments VALUES (1, 'later', 'infinity'), (2, 'sooner', '-infinity'),"
            " (3, 'plain', '2024-01-02 03:04:05+00')",
            // Types with an order of their own that their text does not follow.
            "CREATE TYPE shop.mood AS ENUM ('low', 'mid', 'high')",
            "CREATE TABLE shop.edge_spans (id INTEGER PRIMARY KEY, label VARCHAR(10), span INTERVAL, mood shop.mood)",
            "INSERT INTO shop.edge_spans VALUES (1, 'a', '1 day 05:02:00', 'low'), (2, 'b', '19:33:00', 'high'),"
            " (3, 'c', '2 days', 'mid')",
            "CREATE VIEW shop.edge_spans_view AS SELECT label, span, mood FROM shop.edge_spans",
            // Arrays, ranges, domains over an enum and over another domain, and a composite: the
            // server orders each by its values, which their text does not follow. An array of
            // json has no order.
            "CREATE DOMAIN shop.mood_d AS shop.mood",
            "CREATE DOMAIN shop.posint AS integer CHECK (VALUE > 0)",
            "CREATE DOMAIN shop.small_posint AS shop.posint CHECK (VALUE < 1000)",
            "CREATE DOMAIN shop.mood_dd AS shop.mood_d",
            "CREATE TYPE shop.pair AS (a integer, b text)",
            "CREATE TABLE shop.edge_ordered (id INTEGER PRIMARY KEY, label VARCHAR(10), ints INTEGER[], texts TEXT[],"
            " i4r INT4RANGE, days DATERANGE, mood shop.mood, mood_d shop.mood_d, small shop.small_posint,"
            " pair shop.pair, docs JSON[])",
            "INSERT INTO shop.edge_ordered VALUES"
            " (1, 'w', '{10}', '{a,z}', '[10,20)', '[2024-01-01,2024-02-01)', 'high', 'high', 100, '(10,x)', '{\"[2]\"}'),"
            " (2, 'x', '{9}', '{\"a b\"}', '[9,10)', 'empty', 'low', 'mid', 20, '(9,y)', '{\"{}\"}'),"
            " (3, 'y', '{2,1}', '{b}', '[2,5)', '[2023-05-01,2023-06-01)', 'mid', 'low', 3, '(9,a)', '{\"[10]\"}'),"
            " (4, 'z', '{100}', '{A}', '[20,30)', '[2024-01-01,2024-01-15)', 'low', 'high', 7, '(10,b)', '{\"[1,2]\"}')",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE edge_blank (k CHAR(6) PRIMARY KEY, note VARCHAR(10))",
            "INSERT INTO edge_blank VALUES ('', 'empty'), ('ab', 'letters')",
            "CREATE TABLE edge_prices (id INT PRIMARY KEY, price DECIMAL(19,2), label VARCHAR(10))",
            "INSERT INTO edge_prices VALUES (1, 12345678.91, 'big'), (2, 12, 'twelve'), (3, NULL, 'none')",
            "CREATE TABLE edge_docs (id INT PRIMARY KEY, doc JSON, label VARCHAR(10), made DATETIME(6))",
            "INSERT INTO edge_docs VALUES (1, '{\"a\": 2}', 'b', '2024-01-02'), (2, '[1]', 'a', '2024-01-01'),"
            " (3, NULL, 'c', NULL)",
            "CREATE TABLE edge_parent (id INT PRIMARY KEY, name VARCHAR(20))",
            "CREATE TABLE edge_child (id INT PRIMARY KEY, parent_id INT REFERENCES edge_parent(id), pic LONGBLOB,"
            " caption VARCHAR(20))",
            "INSERT INTO edge_parent VALUES (1, 'first')",
            "INSERT INTO edge_child VALUES (10, 1, x'0102', 'two bytes'), (11, 1, NULL, 'no bytes')",
            "CREATE TABLE edge_moments (id INT PRIMARY KEY, label VARCHAR(10), at DATETIME(6))",
            "INSERT INTO edge_moments VALUES (1, 'later', '9999-12-31 23:59:59.999999'), (3, 'plain', '2024-01-02 03:04:05')",
        };
    }
    return {};
}

// A table whose rows the list links to: its key column (as the database names it) and a text
// column whose values tell the rows apart.
struct KeyedTable
{
    QString name;      // as stored, without the owner
    QString page;      // the pages' file name part
    QString key;       // the key column, quoted for the raw reads
    QString linkName;  // the key's name in the links
    QString noteValue; // the text column
};

QList<KeyedTable> keyedTables(FixtureDatabase database)
{
    const KeyedTable blank{"edge_blank", "edge_blank", "k", "k", "note"};
    if (database != FixtureDatabase::Sqlite)
        return {blank};
    return {{"edge_tskey", "edge_tskey", "at", "at", "note"},
            {"edge_timekey", "edge_timekey", "at", "at", "note"},
            {"\"Edge Days\"", "EdgeDays", "\"Day.Key\"", "Day_Key", "note"},
            blank};
}

// A quoted CHAR value without the blanks that pad it.
QString unpadded(const QString &quoted)
{
    QString text = quoted.mid(1, quoted.size() - 2);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

struct EdgeSite : AspSitesFixture
{
};

// Saved queries on PostgreSQL over the types the server orders otherwise than their text, led by
// the row number that breaks the ties; their columns are reported to the pages as texts.
struct SavedQuery
{
    const char *name;
    const char *statement;
};
const SavedQuery orderedQueries[] = {
    {"Spans Query", "SELECT id, label, span, mood, span + interval '1 hour' AS kept FROM shop.edge_spans"},
    {"Ordered Query", "SELECT id, label, ints, texts, i4r, days, mood_d, mood::shop.mood_dd AS mood_dd,"
                      " to_jsonb(small) AS jb, pair, docs FROM shop.edge_ordered"},
};

} // namespace

class AspEdgeRows : public ExtractedFixtureTest<EdgeSite>
{
protected:
    void make(EdgeSite &site) override
    {
        extractFixture(site, GetParam(), edgeStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        if (GetParam() == FixtureDatabase::Postgres) {
            for (const SavedQuery &query : orderedQueries) {
                gUIDataLayer->SetTableQuery(QStringLiteral("Main"), QString::fromUtf8(query.name),
                                            QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=")
                                                + QString::fromUtf8(query.statement) + QStringLiteral("\r\nEnd SQLData\r\n"));
                gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), QString::fromUtf8(query.name), true);
            }
        }
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    // The rows "key|'key as stored'|'note'", in key order.
    QStringList rawRows(const KeyedTable &table) const
    {
        return rawFixtureRows(GetParam(), *fixture, table.name, table.key, {table.key, table.noteValue});
    }

    // The data rows of a list page (the cells of the label column), in the order shown.
    static QStringList listedLabels(const QString &output, const QStringList &labels)
    {
        QList<std::pair<qsizetype, QString>> found;
        for (const QString &label : labels) {
            const qsizetype at = output.indexOf(QStringLiteral("<td valign=\"top\">") + label + QStringLiteral("</td>"));
            if (at >= 0)
                found.append({at, label});
        }
        std::sort(found.begin(), found.end());
        QStringList out;
        for (const auto &entry : found)
            out << entry.second;
        return out;
    }
};

// Every View and Edit link of a list opens its own row, with the key as the database stores it:
// on SQLite a date-time, a time and a day in each text form it reads as a date, and on every
// database a text key of blanks or the empty text. The edit page opens that row to change it,
// saves a change to it alone (its key byte for byte) and deletes it alone.
TEST_P(AspEdgeRows, EveryListLinkOpensViewsChangesAndDeletesItsOwnRow)
{
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const KeyedTable &table : keyedTables(GetParam())) {
            SCOPED_TRACE(table.name.toStdString());
            const QStringList stored = rawRows(table);
            ASSERT_GE(stored.size(), 2);
            const QString prefix = QStringLiteral("kv_") + table.page;
            const AspPageHost::Result list = runPage(host, prefix + QStringLiteral("_List.asp"), {});
            const QStringList edits = linksTo(list.output, prefix + QStringLiteral("_Edit.asp"));
            const QStringList views = linksTo(list.output, prefix + QStringLiteral("_View.asp"));
            ASSERT_EQ(edits.size(), stored.size()) << list.output.toStdString();
            ASSERT_EQ(views.size(), stored.size());
            QStringList opened;
            for (qsizetype i = 0; i < edits.size(); ++i) {
                SCOPED_TRACE(edits[i].toStdString());
                const AspPageHost::Values query = linkQuery(edits[i]);
                EXPECT_EQ(linkQuery(views[i]), query);
                ASSERT_EQ(query.size(), 1);
                ASSERT_EQ(query[0].first, table.linkName);
                // The row the link names, by the stored key: the link carries it as stored (the
                // servers pad a CHAR key or not as they give it, and compare it without the padding).
                const auto row = std::find_if(stored.begin(), stored.end(), [&](const QString &raw) {
                    const QString key = raw.section(QLatin1Char('|'), 1, 1);
                    const QString linked = QLatin1Char('\'') + query[0].second + QLatin1Char('\'');
                    return GetParam() == FixtureDatabase::Sqlite ? key == linked
                                                                  : unpadded(key) == unpadded(linked);
                });
                ASSERT_NE(row, stored.end()) << query[0].second.toStdString();
                const QString note = row->section(QLatin1Char('|'), 2, 2).remove(QLatin1Char('\''));
                opened << note;

                const AspPageHost::Result view = runPage(host, prefix + QStringLiteral("_View.asp"), query);
                EXPECT_TRUE(view.output.contains(QRegularExpression(QStringLiteral(">\\s*") + note + QStringLiteral("\\s*<"))))
                    << view.output.toStdString();

                const AspPageHost::Result edit = runPage(host, prefix + QStringLiteral("_Edit.asp"), query);
                EXPECT_TRUE(edit.output.contains(QStringLiteral("name=\"FormMode\" value=\"UPDATE\""))) << edit.output.toStdString();
                const AspPageHost::Result saved = runPage(
                    host, prefix + QStringLiteral("_Edit.asp"), {},
                    fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Update"}, {"note", note + "9"}}));
                QStringList expected = stored;
                expected[row - stored.begin()].replace(QLatin1Char('\'') + note + QLatin1Char('\''),
                                                       QLatin1Char('\'') + note + QStringLiteral("9'"));
                EXPECT_EQ(rawRows(table), expected);
                executeOnFixture(*fixture, QStringLiteral("UPDATE %1") + table.name + QStringLiteral(" SET note = '") + note
                                            + QStringLiteral("' WHERE note = '") + note + QStringLiteral("9'"));
                ASSERT_EQ(rawRows(table), stored);

                runPage(host, prefix + QStringLiteral("_Edit.asp"), {},
                        fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Delete"}}));
                QStringList remaining = stored;
                remaining.removeAt(row - stored.begin());
                EXPECT_EQ(rawRows(table), remaining);
                executeOnFixture(*fixture, QStringLiteral("INSERT INTO %1") + table.name + QStringLiteral(" (") + table.key
                                            + QStringLiteral(", note) VALUES (") + row->section(QLatin1Char('|'), 1, 1) + QStringLiteral(", '")
                                            + note + QStringLiteral("')"));
                ASSERT_EQ(rawRows(table), stored);
            }
            opened.sort();
            QStringList notes;
            for (const QString &raw : stored)
                notes << raw.section(QLatin1Char('|'), 2, 2).remove(QLatin1Char('\''));
            notes.sort();
            EXPECT_EQ(opened, notes);
        }
    }
}

// An exact search of a money or decimal column runs and finds its row, also as the list shows
// the value, and a keyword that is a number searches it too; text that is no number is no
// condition.
TEST_P(AspEdgeRows, AMoneySearchFindsItsRow)
{
    struct Search
    {
        AspPageHost::Values query;
        QStringList listed;
    };
    const QStringList labels = {"big", "twelve", "none"};
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QString page = QStringLiteral("kv_edge_prices_List.asp");
        const AspPageHost::Result all = runPage(host, page, {});
        ASSERT_EQ(listedLabels(all.output, labels), QStringList({"big", "twelve", "none"})) << all.output.toStdString();
        // The value as the list shows it.
        const QRegularExpression shownBig(QStringLiteral("<td valign=\"top\">([^<]*12[^<]*678[^<]*)</td>"));
        const QString shown = shownBig.match(all.output).captured(1);
        ASSERT_FALSE(shown.isEmpty()) << all.output.toStdString();
        for (const Search &search : {Search{{{"price", "12"}}, {"twelve"}},
                                     Search{{{"price", "12345678.91"}}, {"big"}},
                                     Search{{{"price", fixtureHtmlDecoded(shown)}}, {"big"}},
                                     Search{{{"price", "$12,345,678.91"}}, {"big"}},
                                     Search{{{"price", "12,345,678.91"}}, {"big"}},
                                     Search{{{"price", "$12"}}, {"twelve"}},
                                     Search{{{"Keywords", "12"}}, {"twelve"}},
                                     Search{{{"price", "twelve"}}, {"big", "twelve", "none"}}}) {
            SCOPED_TRACE(search.query.first().second.toStdString());
            const AspPageHost::Result found = runPage(host, page, search.query);
            EXPECT_EQ(listedLabels(found.output, labels), search.listed) << found.output.toStdString();
        }
    }
}

// Every column the list's Sort By box offers sorts the list: on PostgreSQL also json, a point
// and xml, which have no order of their own; a text column sorts by its text.
TEST_P(AspEdgeRows, EverySortTheListOffersRuns)
{
    const QStringList labels = {"a", "b", "c"};
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QString page = QStringLiteral("kv_edge_docs_List.asp");
        const AspPageHost::Result first = runPage(host, page, {});
        const QString sortList = first.output.section(QStringLiteral("name=\"grdORDERBY\">"), 1).section(QStringLiteral("</SELECT>"), 0, 0);
        QStringList offered;
        static const QRegularExpression option(QStringLiteral("<OPTION value=\"([^\"]+)\""));
        for (auto it = option.globalMatch(sortList); it.hasNext();)
            offered << fixtureHtmlDecoded(it.next().captured(1));
        EXPECT_GE(offered.size(), 3) << sortList.toStdString();
        for (const QString &column : offered) {
            SCOPED_TRACE(column.toStdString());
            const AspPageHost::Result sorted = runPage(host, page, {{"grdOrderBy", column}});
            EXPECT_EQ(listedLabels(sorted.output, labels).size(), 3) << sorted.output.toStdString();
            EXPECT_TRUE(sorted.output.contains(QStringLiteral("value=\"") + QString(column).replace('"', "&quot;")
                                               + QStringLiteral("\"  selected>")))
                << sorted.output.toStdString();
            if (column.contains(QStringLiteral("label"))) {
                EXPECT_EQ(listedLabels(sorted.output, labels), labels);
            }
        }
    }
}

// A column whose type the database orders sorts the list as an ORDER BY of the column orders the
// rows, not by its text: an interval by its length, an enum in its declared order, arrays,
// ranges, a domain over an enum, one over another domain, jsonb and a composite; on keyed tables, on
// a keyless view and on saved queries. A type without an order (json[]) sorts by its text.
TEST_P(AspEdgeRows, ATypeWithAnOrderSortsByIt)
{
    if (GetParam() != FixtureDatabase::Postgres)
        GTEST_SKIP() << "the fixture's types are PostgreSQL's";
    struct Case
    {
        const char *page;
        QString rows; // the rows the page lists
        const char *column;
        bool ordered; // whether the server orders the column's type
    };
    const QString spans = QStringLiteral("shop.edge_spans"), ordered = QStringLiteral("shop.edge_ordered");
    const auto query = [](int i) { return QStringLiteral("(%1) AS q").arg(QString::fromUtf8(orderedQueries[i].statement)); };
    const Case cases[] = {
        {"kv_edge_spans_List.asp", spans, "span", true},
        {"kv_edge_spans_List.asp", spans, "mood", true},
        {"kv_edge_spans_view_List.asp", spans, "span", true},
        {"kv_edge_spans_view_List.asp", spans, "mood", true},
        {"kv_edge_ordered_List.asp", ordered, "ints", true},
        {"kv_edge_ordered_List.asp", ordered, "texts", true},
        {"kv_edge_ordered_List.asp", ordered, "i4r", true},
        {"kv_edge_ordered_List.asp", ordered, "days", true},
        {"kv_edge_ordered_List.asp", ordered, "mood", true},
        {"kv_edge_ordered_List.asp", ordered, "mood_d", true},
        {"kv_edge_ordered_List.asp", ordered, "small", true},
        {"kv_edge_ordered_List.asp", ordered, "pair", true},
        {"kv_edge_ordered_List.asp", ordered, "docs", false},
        // A saved query's own columns, an expression's among them, as its rows describe them.
        {"kv_SpansQuery_List.asp", query(0), "span", true},
        {"kv_SpansQuery_List.asp", query(0), "mood", true},
        {"kv_SpansQuery_List.asp", query(0), "kept", true},
        {"kv_OrderedQuery_List.asp", query(1), "ints", true},
        {"kv_OrderedQuery_List.asp", query(1), "texts", true},
        {"kv_OrderedQuery_List.asp", query(1), "i4r", true},
        {"kv_OrderedQuery_List.asp", query(1), "days", true},
        {"kv_OrderedQuery_List.asp", query(1), "mood_d", true},
        {"kv_OrderedQuery_List.asp", query(1), "mood_dd", true},
        {"kv_OrderedQuery_List.asp", query(1), "jb", true},
        {"kv_OrderedQuery_List.asp", query(1), "pair", true},
        {"kv_OrderedQuery_List.asp", query(1), "docs", false},
    };
    // The labels of the rows as the database orders them.
    const auto databaseOrder = [&](const QString &rows, const QString &orderBy) {
        return rawOdbcRows(fixture->connectionString,
                           QStringLiteral("SELECT label FROM %1 ORDER BY %2, id").arg(rows, orderBy));
    };
    static const QRegularExpression option(QStringLiteral("<OPTION value=\"([^\"]+)\""));
    for (const QString &method : fixture->siteFolders.keys()) {
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Case &c : cases) {
            SCOPED_TRACE(method.toStdString() + " " + c.page + " " + c.column);
            const QString column = QString::fromLatin1(c.column);
            const QString textForm = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
            const QStringList expected = databaseOrder(c.rows, c.ordered ? column : textForm);
            // The fixture's values sort otherwise by their text.
            if (c.ordered) {
                ASSERT_NE(expected, databaseOrder(c.rows, textForm));
            }
            const QString page = QString::fromLatin1(c.page);
            const AspPageHost::Result first = runPage(host, page, {});
            const QString sortList =
                first.output.section(QStringLiteral("name=\"grdORDERBY\">"), 1).section(QStringLiteral("</SELECT>"), 0, 0);
            QString offered;
            for (auto it = option.globalMatch(sortList); it.hasNext();) {
                const QString value = fixtureHtmlDecoded(it.next().captured(1));
                if (value == column || value == QLatin1Char('"') + column + QLatin1Char('"'))
                    offered = value;
            }
            ASSERT_FALSE(offered.isEmpty()) << sortList.toStdString();
            const AspPageHost::Result sorted = runPage(host, page, {{"grdOrderBy", offered}});
            EXPECT_EQ(listedLabels(sorted.output, expected), expected) << sorted.output.toStdString();
        }
    }
}

// The View page of a parent lists its child rows, a binary child column by its type, as it shows
// a binary column of the record itself.
TEST_P(AspEdgeRows, TheViewPageListsChildRowsWithBinaryColumns)
{
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result view = runPage(host, QStringLiteral("kv_edge_parent_View.asp"), {{"id", "1"}});
        EXPECT_TRUE(view.output.contains(QStringLiteral("<td>two bytes&nbsp;</td>"))) << view.output.toStdString();
        EXPECT_TRUE(view.output.contains(QStringLiteral("<td>no bytes&nbsp;</td>")));
        EXPECT_EQ(view.output.count(QStringLiteral("<td>&lt;image&gt;&nbsp;</td>")), 2) << view.output.toStdString();
        EXPECT_EQ(linksTo(view.output, QStringLiteral("kv_edge_child_View.asp")).size(), 2);
    }
}

// A JSON column holds text (on SQLite too, where its declared type reads numbers by affinity): a
// row saved unchanged stays as stored, and a search of the column finds the rows holding the text.
TEST_P(AspEdgeRows, AJsonColumnSavesUnchangedAndIsSearched)
{
    const QStringList labels = {"a", "b", "c"};
    const QStringList stored = rawFixtureRows(GetParam(), *fixture, QStringLiteral("edge_docs"), QStringLiteral("id"),
                                              {QStringLiteral("doc"), QStringLiteral("label")});
    ASSERT_EQ(stored.size(), 3);
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const char *id : {"1", "2"}) {
            SCOPED_TRACE(id);
            const AspPageHost::Result shown = runPage(host, QStringLiteral("kv_edge_docs_Edit.asp"), {{"id", id}});
            const AspPageHost::Result saved = host.run(QStringLiteral("kv_edge_docs_Edit.asp"), {},
                                                       fixtureWith(fixtureFormValues(shown.output), {{"FormAction", "Update"}}));
            EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
            EXPECT_FALSE(saved.output.contains(QStringLiteral("must be numeric"))) << saved.output.toStdString();
            EXPECT_EQ(rawFixtureRows(GetParam(), *fixture, QStringLiteral("edge_docs"), QStringLiteral("id"),
                                     {QStringLiteral("doc"), QStringLiteral("label")}),
                      stored);
        }
        const AspPageHost::Result found = runPage(host, QStringLiteral("kv_edge_docs_List.asp"), {{"doc", "\"a\""}});
        EXPECT_EQ(listedLabels(found.output, labels), QStringList({"b"})) << found.output.toStdString();
    }
}

// A list holding moments a date cannot hold (PostgreSQL's infinities, MariaDB's last microsecond
// of 9999) shows every row, those moments as the database writes them.
TEST_P(AspEdgeRows, AListShowsMomentsBeyondTheDatesAsStored)
{
    if (GetParam() == FixtureDatabase::Sqlite)
        GTEST_SKIP() << "SQLite keeps a date as the text it was written in";
    const bool postgres = GetParam() == FixtureDatabase::Postgres;
    const QStringList labels = postgres ? QStringList{"later", "sooner", "plain"} : QStringList{"later", "plain"};
    const QStringList moments = postgres ? QStringList{"infinity", "-infinity"} : QStringList{"9999-12-31 23:59:59.999999"};
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QString page = QStringLiteral("kv_edge_moments_List.asp");
        const AspPageHost::Result list = runPage(host, page, {});
        EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
        EXPECT_EQ(listedLabels(list.output, labels), labels) << list.output.toStdString();
        for (const QString &moment : moments)
            EXPECT_TRUE(list.output.contains(QStringLiteral(">") + moment + QStringLiteral("<")))
                << moment.toStdString() << "\n" << list.output.toStdString();
        // Its row opens from the list.
        const AspPageHost::Result view = runPage(host, QStringLiteral("kv_edge_moments_View.asp"), {{"id", "1"}});
        EXPECT_TRUE(view.output.contains(moments.first())) << view.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspEdgeRows,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
