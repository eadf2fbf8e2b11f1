// The links of a parent's View page to its child rows, on SQLite, PostgreSQL and MariaDB: a child
// keyed by its parent and a date-time (on SQLite stored in each text form SQLite reads as a date)
// opens from its parent's View page, and its edit page changes and deletes that row alone; a child
// whose foreign key refers to a unique column of its parent, not its primary key, is listed on the
// parent's View page and picked from a look-up of the parent on its add page. The pages run in the
// test page host; what they write is read back through the database's own client.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The statements that make the fixture: visits, and the stamps of each visit keyed by the visit
// and a date-time, the same date-time under two visits; towns and the streets of each town, which
// refer to the town's unique code.
QStringList childStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE Visits (id INTEGER PRIMARY KEY, name VARCHAR(20))",
            "CREATE TABLE \"Visit Stamps\" (visit_id INTEGER NOT NULL REFERENCES Visits(id),"
            " \"Stamp.At\" DATETIME NOT NULL, note VARCHAR(20), PRIMARY KEY (visit_id, \"Stamp.At\"))",
            "INSERT INTO Visits VALUES (1, 'first'), (2, 'second')",
            "INSERT INTO \"Visit Stamps\" VALUES (1, '2024-03-01T00:00:00', 'midnight'),"
            " (1, '2024-03-01 12:30:00.5', 'half'), (1, '2024-03-01T10:11:12.000', 'tee'),"
            " (1, '2024-03-02 08:09', 'minutes'), (1, '2024-03-04 05:06:07.123456', 'micro'),"
            " (2, '2024-03-01T00:00:00', 'other midnight'), (2, '2024-03-01 12:30:00', 'other half')",
            "CREATE TABLE towns (id INTEGER PRIMARY KEY, code CHAR(3) NOT NULL UNIQUE, name VARCHAR(20))",
            "CREATE TABLE streets (id INTEGER PRIMARY KEY, town_code CHAR(3) REFERENCES towns(code), street VARCHAR(20))",
            "INSERT INTO towns VALUES (1, 'ABC', 'Abbeytown'), (2, 'XYZ', 'Exeford')",
            "INSERT INTO streets VALUES (1, 'XYZ', 'Mill Lane'), (2, 'ABC', 'High Street'), (3, 'XYZ', 'Quay Road')",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE TABLE shop.\"Visits\" (id INTEGER PRIMARY KEY, name VARCHAR(20))",
            "CREATE TABLE shop.\"Visit Stamps\" (visit_id INTEGER NOT NULL REFERENCES shop.\"Visits\"(id),"
            " \"Stamp.At\" TIMESTAMP(6) NOT NULL, note VARCHAR(20), PRIMARY KEY (visit_id, \"Stamp.At\"))",
            "INSERT INTO shop.\"Visits\" VALUES (1, 'first'), (2, 'second')",
            "INSERT INTO shop.\"Visit Stamps\" VALUES (1, '2024-03-01 00:00:00', 'midnight'),"
            " (1, '2024-03-01 12:30:00.5', 'half'), (1, '2024-03-04 05:06:07.123456', 'micro'),"
            " (2, '2024-03-01 00:00:00', 'other midnight'), (2, '2024-03-01 12:30:00', 'other half')",
            "CREATE TABLE shop.towns (id INTEGER PRIMARY KEY, code CHAR(3) NOT NULL UNIQUE, name VARCHAR(20))",
            "CREATE TABLE shop.streets (id INTEGER PRIMARY KEY, town_code CHAR(3) REFERENCES shop.towns(code),"
            " street VARCHAR(20))",
            "INSERT INTO shop.towns VALUES (1, 'ABC', 'Abbeytown'), (2, 'XYZ', 'Exeford')",
            "INSERT INTO shop.streets VALUES (1, 'XYZ', 'Mill Lane'), (2, 'ABC', 'High Street'), (3, 'XYZ', 'Quay Road')",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE Visits (id INT PRIMARY KEY, name VARCHAR(20))",
            "CREATE TABLE `Visit Stamps` (visit_id INT NOT NULL REFERENCES Visits(id),"
            " `Stamp.At` DATETIME(6) NOT NULL, note VARCHAR(20), PRIMARY KEY (visit_id, `Stamp.At`))",
            "INSERT INTO Visits VALUES (1, 'first'), (2, 'second')",
            "INSERT INTO `Visit Stamps` VALUES (1, '2024-03-01 00:00:00', 'midnight'),"
            " (1, '2024-03-01 12:30:00.5', 'half'), (1, '2024-03-04 05:06:07.123456', 'micro'),"
            " (2, '2024-03-01 00:00:00', 'other midnight'), (2, '2024-03-01 12:30:00', 'other half')",
            "CREATE TABLE towns (id INT PRIMARY KEY, code CHAR(3) NOT NULL UNIQUE, name VARCHAR(20))",
            "CREATE TABLE streets (id INT PRIMARY KEY, town_code CHAR(3), street VARCHAR(20),"
            " FOREIGN KEY (town_code) REFERENCES towns(code))",
            "INSERT INTO towns VALUES (1, 'ABC', 'Abbeytown'), (2, 'XYZ', 'Exeford')",
            "INSERT INTO streets VALUES (1, 'XYZ', 'Mill Lane'), (2, 'ABC', 'High Street'), (3, 'XYZ', 'Quay Road')",
        };
    }
    return {};
}

// A name quoted as the database reads it.
QString quotedName(FixtureDatabase database, const QString &name)
{
    return database == FixtureDatabase::Mariadb ? QLatin1Char('`') + name + QLatin1Char('`')
                                                : QLatin1Char('"') + name + QLatin1Char('"');
}

// The value of a link's query under the given name.
QString queryValue(const AspPageHost::Values &query, const QString &name)
{
    const auto found = std::find_if(query.begin(), query.end(), [&](const auto &pair) { return pair.first == name; });
    return found == query.end() ? QStringLiteral("<none>") : found->second;
}

// The rows of a repository query with the values bound to its markers, "a|b" per row.
QStringList repositoryRows(const QString &sql, const QList<Variant> &values)
{
    QStringList out;
    ado::Recordset rows = RepositorySession::open(gInternalConnectionString, sql, values);
    for (; !rows.eof(); rows.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rows.fields().count(); ++i)
            fields << rows.field(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

struct ChildSite : AspSitesFixture
{
    QStringList streetKeys;          // the stored foreign keys of the streets: "parent|column|child column"
    QStringList streetRelationships; // "parent|child"
};

} // namespace

class AspChildLinks : public ExtractedFixtureTest<ChildSite>
{
protected:
    void make(ChildSite &site) override
    {
        extractFixture(site, GetParam(), childStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        // The street's town is picked from the towns, by the column its foreign key refers to, as
        // the user sets up the look-up from the extracted key.
        const QString streets = site.owner + QStringLiteral("streets");
        site.streetKeys = repositoryRows(
            QStringLiteral("SELECT c.TableName, c.ColumnName, c.RelatedColumn FROM tblKey k INNER JOIN tblKeyColumn c"
                           " ON (k.ProjectName = c.ProjectName AND k.[Connection] = c.[Connection] AND"
                           " k.TableName = c.TableName AND k.KeyName = c.KeyName) WHERE k.ProjectName = 'Sales'"
                           " AND k.Type = 'Foreign' AND k.RelatedTable = ?"),
            {streets});
        site.streetRelationships = repositoryRows(
            QStringLiteral("SELECT ParentObject, ChildObject FROM tblRelationship WHERE ChildObject = ?"), {streets});
        if (site.streetKeys.size() == 1)
            gUIDataLayer->SetDropDown(QStringLiteral("Main"), streets, QStringLiteral("town_code"), QStringLiteral("Main"),
                                      site.streetKeys.first().section('|', 0, 0),
                                      site.streetKeys.first().section('|', 1, 1), QStringLiteral("name"),
                                      QStringLiteral("TABLE"), QString(), QString(), {});
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    QString table() const { return fixture->owner + quotedName(GetParam(), QStringLiteral("Visit Stamps")); }
    QString stampColumn() const { return quotedName(GetParam(), QStringLiteral("Stamp.At")); }

    void execute(const QString &sql) const
    {
        ado::Connection db;
        db.open(fixture->connectionString);
        db.execute(sql);
    }

    QStringList raw(const QString &sql) const
    {
        return GetParam() == FixtureDatabase::Sqlite ? rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")), sql)
                                                     : rawOdbcRows(fixture->connectionString, sql);
    }

    // The rows "note|visit|'stamp as stored'", by note: the stamp as a SQL literal of the database.
    QStringList stamps() const
    {
        QString stamp;
        switch (GetParam()) {
        case FixtureDatabase::Sqlite: stamp = QStringLiteral("quote(%1)"); break;
        case FixtureDatabase::Postgres: stamp = QStringLiteral("quote_nullable(%1::text)"); break;
        case FixtureDatabase::Mariadb: stamp = QStringLiteral("QUOTE(%1)"); break;
        }
        return raw(QStringLiteral("SELECT note, visit_id, ") + stamp.arg(stampColumn()) + QStringLiteral(" FROM ")
                   + table() + QStringLiteral(" ORDER BY note"));
    }

    // The notes of the rows the database finds for a link's keys, compared as the database
    // compares them (on SQLite as texts).
    QStringList rowsNamedBy(const AspPageHost::Values &query) const
    {
        const QString visit = queryValue(query, QStringLiteral("visit_id"));
        const QString stamp = queryValue(query, QStringLiteral("Stamp_At"));
        bool number = false;
        visit.toInt(&number);
        if (!number || stamp.contains(QLatin1Char('\'')))
            return {QStringLiteral("<no key>")};
        return raw(QStringLiteral("SELECT note FROM ") + table() + QStringLiteral(" WHERE visit_id = ") + visit
                   + QStringLiteral(" AND ") + stampColumn() + QStringLiteral(" = '") + stamp + QStringLiteral("'"));
    }
};

// Each child link of a visit's View page names its own row as the database keeps it (on SQLite
// the stored text: a "T", a short fraction, ".000", no seconds); the child's View page shows that
// row, and its edit page opens it to change it, saves a change to it alone (its key byte for
// byte) and deletes it alone.
TEST_P(AspChildLinks, EveryChildLinkOpensViewsChangesAndDeletesItsOwnRow)
{
    const QStringList stored = stamps();
    ASSERT_GE(stored.size(), 5) << stored.join('\n').toStdString();
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        QStringList opened;
        for (const QString &visit : {QStringLiteral("1"), QStringLiteral("2")}) {
            SCOPED_TRACE(visit.toStdString());
            const AspPageHost::Result parent = runPage(host, QStringLiteral("kv_Visits_View.asp"), {{"id", visit}});
            const QStringList edits = linksTo(parent.output, QStringLiteral("kv_VisitStamps_Edit.asp"));
            const QStringList views = linksTo(parent.output, QStringLiteral("kv_VisitStamps_View.asp"));
            const auto children = std::count_if(stored.begin(), stored.end(), [&](const QString &row) {
                return row.section(QLatin1Char('|'), 1, 1) == visit;
            });
            ASSERT_EQ(edits.size(), children) << parent.output.toStdString();
            ASSERT_EQ(views.size(), children);
            for (qsizetype i = 0; i < edits.size(); ++i) {
                SCOPED_TRACE(edits[i].toStdString());
                const AspPageHost::Values query = linkQuery(edits[i]);
                EXPECT_EQ(linkQuery(views[i]), query);
                ASSERT_EQ(query.size(), 2);
                const QStringList named = rowsNamedBy(query);
                ASSERT_EQ(named.size(), 1) << named.join('\n').toStdString();
                const QString note = named.first();
                const auto row = std::find_if(stored.begin(), stored.end(), [&](const QString &raw) {
                    return raw.section(QLatin1Char('|'), 0, 0) == note;
                });
                ASSERT_NE(row, stored.end());
                EXPECT_EQ(queryValue(query, QStringLiteral("visit_id")), visit);
                if (GetParam() == FixtureDatabase::Sqlite) {
                    EXPECT_EQ(QLatin1Char('\'') + queryValue(query, QStringLiteral("Stamp_At")) + QLatin1Char('\''),
                              row->section(QLatin1Char('|'), 2));
                }
                opened << note;

                const AspPageHost::Result view = runPage(host, QStringLiteral("kv_VisitStamps_View.asp"), query);
                EXPECT_TRUE(view.output.contains(QRegularExpression(QStringLiteral(">\\s*") + note + QStringLiteral("\\s*<"))))
                    << view.output.toStdString();

                const AspPageHost::Result edit = runPage(host, QStringLiteral("kv_VisitStamps_Edit.asp"), query);
                EXPECT_TRUE(edit.output.contains(QStringLiteral("name=\"FormMode\" value=\"UPDATE\""))) << edit.output.toStdString();
                runPage(host, QStringLiteral("kv_VisitStamps_Edit.asp"), {},
                        fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Update"}, {"note", note + "9"}}));
                QStringList expected = stored;
                expected[row - stored.begin()].replace(0, note.size(), note + QStringLiteral("9"));
                EXPECT_EQ(stamps(), expected);
                execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET note = '") + note
                        + QStringLiteral("' WHERE note = '") + note + QStringLiteral("9'"));
                ASSERT_EQ(stamps(), stored);

                runPage(host, QStringLiteral("kv_VisitStamps_Edit.asp"), {},
                        fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Delete"}}));
                QStringList remaining = stored;
                remaining.removeAt(row - stored.begin());
                EXPECT_EQ(stamps(), remaining);
                execute(QStringLiteral("INSERT INTO ") + table() + QStringLiteral(" (visit_id, ") + stampColumn()
                        + QStringLiteral(", note) VALUES (") + row->section(QLatin1Char('|'), 1, 1) + QStringLiteral(", ")
                        + row->section(QLatin1Char('|'), 2) + QStringLiteral(", '") + note + QStringLiteral("')"));
                ASSERT_EQ(stamps(), stored);
            }
        }
        // Every child row was reached from its own parent's page.
        opened.sort();
        QStringList notes;
        for (const QString &raw : stored)
            notes << raw.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(opened, notes);
    }
}

// A foreign key that refers to a unique column of its parent, not its primary key, is extracted
// with the column it refers to: the parent's View page lists its own children, and the child's
// add page offers the parent's rows in the look-up made from the key and saves the one picked.
TEST_P(AspChildLinks, AForeignKeyToAUniqueColumnListsChildrenAndLooksUpItsParent)
{
    const QString towns = fixture->owner + QStringLiteral("towns");
    const QString streets = fixture->owner + QStringLiteral("streets");
    EXPECT_EQ(fixture->streetKeys, QStringList({towns + QStringLiteral("|code|town_code")}));
    EXPECT_EQ(fixture->streetRelationships, QStringList({towns + QLatin1Char('|') + streets}));
    const auto streetRows = [&] {
        return raw(QStringLiteral("SELECT id, town_code, street FROM ") + streets + QStringLiteral(" ORDER BY id"));
    };
    const QStringList stored = streetRows();
    ASSERT_EQ(stored.size(), 3);
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result town = runPage(host, QStringLiteral("kv_towns_View.asp"), {{"id", "2"}});
        EXPECT_TRUE(town.output.contains(QStringLiteral("Mill Lane")) && town.output.contains(QStringLiteral("Quay Road")))
            << town.output.toStdString();
        EXPECT_FALSE(town.output.contains(QStringLiteral("High Street")));

        const AspPageHost::Result add = runPage(host, QStringLiteral("kv_streets_Edit.asp"));
        const QString lookup = add.output.section(QStringLiteral("<SELECT name=\"town_code\">"), 1).section(QStringLiteral("</SELECT>"), 0, 0);
        static const QRegularExpression option(QStringLiteral("<option value=\"([^\"]*)\"[^>]*>([^<]*)</option>"));
        QStringList offered;
        for (auto it = option.globalMatch(lookup); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            offered << m.captured(1) + QLatin1Char('=') + m.captured(2);
        }
        EXPECT_EQ(offered, QStringList({"=", "ABC=Abbeytown", "XYZ=Exeford"})) << add.output.toStdString();

        runPage(host, QStringLiteral("kv_streets_Edit.asp"), {},
                fixtureWith(fixtureFormValues(add.output),
                            {{"FormAction", "Update"}, {"id", "4"}, {"town_code", "ABC"}, {"street", "New Row"}}));
        EXPECT_EQ(streetRows(), QStringList(stored) << QStringLiteral("4|ABC|New Row"));
        execute(QStringLiteral("DELETE FROM ") + streets + QStringLiteral(" WHERE id = 4"));
        ASSERT_EQ(streetRows(), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspChildLinks,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
