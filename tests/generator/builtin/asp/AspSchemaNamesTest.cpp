// The generated ASP site of objects named alike in two PostgreSQL schemas (shop.items and
// stock.items, two views shop.summary and stock.summary) and of a table whose name holds a full
// stop (stock."item.archive", and "item.archive" on SQLite and MariaDB): each object gets files
// of its own, an object without a namesake keeps its usual file names, the links between pages
// lead to the object's own pages, and every page reads and writes its own table.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QStringList schemaNameStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE orders (order_id INTEGER PRIMARY KEY, note VARCHAR(40))",
            "INSERT INTO orders VALUES (1, 'first order')",
            "CREATE TABLE \"item.archive\" (archive_id INTEGER PRIMARY KEY, note VARCHAR(40))",
            "INSERT INTO \"item.archive\" VALUES (1, 'archived')",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE SCHEMA stock",
            "CREATE TABLE shop.orders (order_id INTEGER PRIMARY KEY, note VARCHAR(40))",
            "INSERT INTO shop.orders VALUES (1, 'first order')",
            "CREATE TABLE shop.items (item_id INTEGER PRIMARY KEY, name VARCHAR(40))",
            "INSERT INTO shop.items VALUES (1, 'shop item')",
            "CREATE TABLE stock.depots (depot_id INTEGER PRIMARY KEY, town VARCHAR(40))",
            "INSERT INTO stock.depots VALUES (7, 'Leeds')",
            "CREATE TABLE stock.items (item_id INTEGER PRIMARY KEY,"
            " depot_id INTEGER REFERENCES stock.depots(depot_id), label VARCHAR(40))",
            "INSERT INTO stock.items VALUES (1, 7, 'stock item')",
            "CREATE VIEW shop.summary AS SELECT item_id, name FROM shop.items",
            "CREATE VIEW stock.summary AS SELECT item_id, label FROM stock.items",
            "CREATE TABLE stock.\"item.archive\" (archive_id INTEGER PRIMARY KEY, note VARCHAR(40))",
            "INSERT INTO stock.\"item.archive\" VALUES (1, 'archived')",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE orders (order_id INT PRIMARY KEY, note VARCHAR(40))",
            "INSERT INTO orders VALUES (1, 'first order')",
            "CREATE TABLE `item.archive` (archive_id INT PRIMARY KEY, note VARCHAR(40))",
            "INSERT INTO `item.archive` VALUES (1, 'archived')",
        };
    }
    return {};
}

// The addresses of the links of a page to the given page.
QStringList linksToPage(const QString &output, const QString &page)
{
    QStringList out;
    const QRegularExpression link(QStringLiteral("href=\"(") + QRegularExpression::escape(page)
                                  + QStringLiteral("(\\?[^\"]*)?)\""));
    for (auto it = link.globalMatch(output); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

struct SchemaNamesSite : AspSitesFixture
{
    QString procedureSite; // the site of the Stored Procedures method, on PostgreSQL
};

} // namespace

class AspSchemaNames : public ExtractedFixtureTest<SchemaNamesSite>
{
protected:
    void make(SchemaNamesSite &site) override
    {
        makeAspSites(site, GetParam(), schemaNameStatements(GetParam()));
        if (GetParam() == FixtureDatabase::Postgres && !site.siteFolders.isEmpty())
            site.procedureSite = generateAspSites(site, {QStringLiteral("Stored Procedures")}).value(QStringLiteral("Stored Procedures"));
    }

    bool postgres() const { return GetParam() == FixtureDatabase::Postgres; }

    // The rows of a table as the database itself gives them; the name is written as the
    // database reads it.
    QStringList raw(const QString &sql) const
    {
        return GetParam() == FixtureDatabase::Sqlite
                   ? rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")), sql)
                   : rawOdbcRows(fixture->connectionString, sql);
    }
    QString archiveTable() const
    {
        switch (GetParam()) {
        case FixtureDatabase::Sqlite: return QStringLiteral("\"item.archive\"");
        case FixtureDatabase::Postgres: return QStringLiteral("stock.\"item.archive\"");
        case FixtureDatabase::Mariadb: return QStringLiteral("`item.archive`");
        }
        return {};
    }

    // Opens the edit page for the query, posts its own form back with a change, and gives the
    // answer.
    static AspPageHost::Result postEdit(AspPageHost &host, const QString &page, const AspPageHost::Values &query,
                                        const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = runPage(host, page, query);
        EXPECT_TRUE(shown.output.contains(QStringLiteral("name=\"FormMode\" value=\"UPDATE\""))) << shown.output.toStdString();
        const AspPageHost::Result saved = host.run(page, {}, fixtureWith(fixtureFormValues(shown.output), changes));
        EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
        return saved;
    }

    QString storedNames() const
    {
        QStringList names;
        for (const QString &object : fixture->objects)
            names << object.section(QLatin1Char(' '), 1);
        return names.join(QLatin1Char(','));
    }
};

// The repository keeps the dotted table's schema and name apart; its pages are named after the
// table's own name and run on it: the list shows its row, and the edit page saves a change to it.
TEST_P(AspSchemaNames, DottedTableNameKeepsItsSchemaApart)
{
    const QString stored = postgres() ? QStringLiteral("stock.\"item.archive\"") : QStringLiteral("\"item.archive\"");
    EXPECT_TRUE(fixture->objects.contains(QStringLiteral("TABLE ") + stored)) << storedNames().toStdString();
    const QString select = QStringLiteral("SELECT archive_id, note FROM ") + archiveTable() + QStringLiteral(" ORDER BY 1");
    const QStringList before = raw(select);
    ASSERT_EQ(before, QStringList{"1|archived"});
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        const QString folder = fixture->siteFolders.value(method);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/kv_archive_List.asp")));
        AspPageHost host(folder);
        const AspPageHost::Result list = runPage(host, QStringLiteral("kv_item_archive_List.asp"));
        EXPECT_TRUE(list.output.contains(QStringLiteral("archived"))) << list.output.toStdString();
        const QStringList edits = linksToPage(list.output, QStringLiteral("kv_item_archive_Edit.asp"));
        ASSERT_EQ(edits.size(), 1) << list.output.toStdString();
        if (method == QLatin1String("Stored Procedures"))
            continue; // the fixture has no procedures for the table
        postEdit(host, QStringLiteral("kv_item_archive_Edit.asp"), linkQuery(edits.first()),
                 {{"FormAction", "Update"}, {"note", "kept apart"}});
        EXPECT_EQ(raw(select), QStringList{"1|kept apart"});
        ado::Connection db;
        db.open(fixture->connectionString);
        db.execute(QStringLiteral("UPDATE ") + archiveTable() + QStringLiteral(" SET note = 'archived'"));
    }
    // A table without a namesake keeps its usual file names.
    for (const QString &folder : fixture->siteFolders)
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/kv_orders_List.asp"))) << folder.toStdString();
}

// Tables and views of one name in two schemas get files named after schema and name; the index
// links to each object's own list, a parent's view page links to its child's own pages, and every
// page shows and changes the rows of its own table alone.
TEST_P(AspSchemaNames, NamesakesInTwoSchemasGetPagesOfTheirOwn)
{
    if (!postgres())
        GTEST_SKIP() << "schemas of one database are PostgreSQL's";
    const QStringList shopBefore = raw(QStringLiteral("SELECT item_id, name FROM shop.items"));
    const QStringList stockBefore = raw(QStringLiteral("SELECT item_id, label FROM stock.items"));
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        const QString folder = fixture->siteFolders.value(method);
        AspPageHost host(folder);
        for (const char *file : {"kv_items_List.asp", "kv_summary_List.asp"})
            EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(file))) << file;

        // The index links to every object's own list page, and each of them exists.
        const AspPageHost::Result index = runPage(host, QStringLiteral("default.asp"));
        for (const char *page : {"kv_shop_items_List.asp", "kv_stock_items_List.asp", "kv_shop_summary_List.asp",
                                 "kv_stock_summary_List.asp", "kv_depots_List.asp", "kv_orders_List.asp"}) {
            SCOPED_TRACE(page);
            EXPECT_EQ(linksToPage(index.output, QString::fromLatin1(page)).size(), 1);
            EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(page)));
        }

        // Each list and view shows its own object's rows.
        struct Own
        {
            const char *prefix, *mine, *other;
        };
        for (const Own &own : {Own{"kv_shop_items", "shop item", "stock item"}, Own{"kv_stock_items", "stock item", "shop item"},
                               Own{"kv_shop_summary", "shop item", "stock item"},
                               Own{"kv_stock_summary", "stock item", "shop item"}}) {
            SCOPED_TRACE(own.prefix);
            const AspPageHost::Result list = runPage(host, QString::fromLatin1(own.prefix) + QStringLiteral("_List.asp"));
            EXPECT_TRUE(list.output.contains(QLatin1String(own.mine))) << list.output.toStdString();
            EXPECT_FALSE(list.output.contains(QLatin1String(own.other)));
        }
        for (const Own &own : {Own{"kv_shop_items", "shop item", "stock item"}, Own{"kv_stock_items", "stock item", "shop item"}}) {
            SCOPED_TRACE(own.prefix);
            const AspPageHost::Result view = runPage(host, QString::fromLatin1(own.prefix) + QStringLiteral("_View.asp"),
                                                     {{"item_id", "1"}});
            EXPECT_TRUE(view.output.contains(QLatin1String(own.mine))) << view.output.toStdString();
            EXPECT_FALSE(view.output.contains(QLatin1String(own.other)));
        }

        // The depot's view page lists its stock items with links to stock.items' own pages.
        const AspPageHost::Result depot = runPage(host, QStringLiteral("kv_depots_View.asp"), {{"depot_id", "7"}});
        const QStringList childViews = linksToPage(depot.output, QStringLiteral("kv_stock_items_View.asp"));
        ASSERT_EQ(childViews.size(), 1) << depot.output.toStdString();
        EXPECT_TRUE(linksToPage(depot.output, QStringLiteral("kv_items_View.asp")).isEmpty());
        const AspPageHost::Result child = runPage(host, QStringLiteral("kv_stock_items_View.asp"), linkQuery(childViews.first()));
        EXPECT_TRUE(child.output.contains(QStringLiteral("stock item"))) << child.output.toStdString();

        // Saving on stock.items' edit page changes that table alone.
        postEdit(host, QStringLiteral("kv_stock_items_Edit.asp"), {{"item_id", "1"}},
                 {{"FormAction", "Update"}, {"label", "moved"}});
        EXPECT_EQ(raw(QStringLiteral("SELECT item_id, label FROM stock.items")), QStringList{"1|moved"});
        EXPECT_EQ(raw(QStringLiteral("SELECT item_id, name FROM shop.items")), shopBefore);
        ado::Connection db;
        db.open(fixture->connectionString);
        db.execute(QStringLiteral("UPDATE stock.items SET label = 'stock item'"));
        ASSERT_EQ(raw(QStringLiteral("SELECT item_id, label FROM stock.items")), stockBefore);
    }
}

// The procedures that the pages of two namesakes call, and the business classes they create, are
// named after owner and name, so each has its own: the edit page of each namesake loads its record
// through a procedure that reads its own schema's table. The index and the list pages' titles name
// each namesake with its owner.
TEST_P(AspSchemaNames, NamesakesCallProceduresAndShowTitlesOfTheirOwn)
{
    if (!postgres())
        GTEST_SKIP() << "schemas of one database are PostgreSQL's";
    ado::Connection db;
    db.open(fixture->connectionString);
    db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION \"up_shop_items_Get\"(p_id INTEGER) RETURNS SETOF shop.items "
                              "LANGUAGE sql AS 'SELECT * FROM shop.items WHERE item_id = p_id'"));
    db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION \"up_stock_items_Get\"(p_id INTEGER) RETURNS SETOF stock.items "
                              "LANGUAGE sql AS 'SELECT * FROM stock.items WHERE item_id = p_id'"));
    AspPageHost host(fixture->procedureSite);
    struct Own
    {
        const char *prefix, *owner, *mine, *other;
    };
    for (const Own &own : {Own{"kv_shop_items", "shop", "shop item", "stock item"}, Own{"kv_stock_items", "stock", "stock item", "shop item"}}) {
        SCOPED_TRACE(own.prefix);
        const QString edit = QFileInfo(fixture->procedureSite + QLatin1Char('/') + QLatin1String(own.prefix) + QStringLiteral("_Edit.asp"))
                                 .absoluteFilePath();
        QFile file(edit);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << edit.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        const QString procedure = QStringLiteral("up_%1_items_Get").arg(QLatin1String(own.owner));
        EXPECT_TRUE(text.contains(QStringLiteral("cmdLoad.CommandText = \"%1\"").arg(procedure))) << procedure.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\"up_items_")));

        const AspPageHost::Result shown = runPage(host, QString::fromLatin1(own.prefix) + QStringLiteral("_Edit.asp"), {{"item_id", "1"}});
        EXPECT_TRUE(shown.output.contains(QLatin1String(own.mine))) << shown.output.toStdString();
        EXPECT_FALSE(shown.output.contains(QLatin1String(own.other)));
        const QString title = QStringLiteral("%1.items").arg(QLatin1String(own.owner));
        const AspPageHost::Result list = runPage(host, QString::fromLatin1(own.prefix) + QStringLiteral("_List.asp"));
        EXPECT_TRUE(list.output.contains(QStringLiteral(" - ") + title + QStringLiteral(" List</TITLE>"))) << list.output.toStdString();
    }
    const AspPageHost::Result index = runPage(host, QStringLiteral("default.asp"));
    for (const char *search : {"<b>shop.items Search</b>", "<b>stock.items Search</b>", "<b>shop.summary Search</b>",
                               "<b>stock.summary Search</b>", "<b>orders Search</b>"})
        EXPECT_TRUE(index.output.contains(QLatin1String(search))) << search << "\n" << index.output.toStdString();
    EXPECT_FALSE(index.output.contains(QLatin1String("<b>items Search</b>")));
}

INSTANTIATE_TEST_SUITE_P(Databases, AspSchemaNames,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
