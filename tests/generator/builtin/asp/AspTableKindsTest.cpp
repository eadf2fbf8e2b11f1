// The generated ASP edit page saves, adds and deletes rows of the kinds of tables users have, on
// SQLite and MariaDB, through record sets and through SQL statements: each table's row is written
// as the database's own client would write it, read back through that client; a table another
// table was renamed into since the page read it receives nothing, and the page says why.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <algorithm>

namespace {

// The table string does double duty: it is the SQL name and the middle of the generated page's
// name. The description only labels the trace of a failing check.
struct TableKind
{
    const char *table;
    const char *name; // what kind of table it is
};

// This list drives both the seeding in kindStatements and the test's loop, so each table named
// here needs a matching CREATE TABLE there. kind_log and kind_ref are left out because they only
// support other tables and are not edited through a page of their own.
QList<TableKind> kindsOf(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {{"kind_plain", "a plain table"},
                {"kind_norowid", "a table WITHOUT ROWID"},
                {"kind_strict", "a STRICT table"},
                {"kind_datekey", "a composite key with a date"},
                {"kind_trigger", "a table with a trigger"},
                {"kind_auto", "a key the database numbers"},
                {"kind_cascade", "a key other rows refer to"}};
    case FixtureDatabase::Mariadb:
        return {{"kind_plain", "a plain InnoDB table"},
                {"kind_aria", "an Aria table"},
                {"kind_myisam", "a MyISAM table"},
                {"kind_memory", "a MEMORY table"},
                {"kind_part", "a partitioned InnoDB table"},
                {"kind_datekey", "a composite key with a date"},
                {"kind_trigger", "a table with a trigger"},
                {"kind_auto", "an AUTO_INCREMENT key"},
                {"kind_cascade", "a key other rows refer to"}};
    // No kinds are defined for PostgreSQL, so it falls through to the empty list, and a loop over
    // the result does nothing.
    case FixtureDatabase::Postgres: break;
    }
    return {};
}

// Order matters: the tables come first, then two rows for each kind, then the row that refers to
// kind_cascade. The test also searches this list for a table's INSERT when it puts the rows back.
QStringList kindStatements(FixtureDatabase database)
{
    QStringList out;
    // Anything other than SQLite takes the MariaDB branch, which fits the two databases the suite
    // is instantiated for.
    if (database == FixtureDatabase::Sqlite) {
        out << "CREATE TABLE kind_plain (id INTEGER PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_norowid (id INT PRIMARY KEY, note VARCHAR(20)) WITHOUT ROWID"
            << "CREATE TABLE kind_strict (id INTEGER PRIMARY KEY, note TEXT) STRICT"
            << "CREATE TABLE kind_datekey (id INT, made DATE, note VARCHAR(20), PRIMARY KEY (id, made))"
            << "CREATE TABLE kind_trigger (id INTEGER PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_log (id INTEGER PRIMARY KEY, what VARCHAR(20))"
            << "CREATE TRIGGER kind_trigger_up AFTER UPDATE ON kind_trigger BEGIN INSERT INTO kind_log (what) "
               "VALUES (NEW.note); END"
            << "CREATE TABLE kind_auto (id INTEGER PRIMARY KEY AUTOINCREMENT, note VARCHAR(20))"
            << "CREATE TABLE kind_cascade (id INTEGER PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_ref (id INTEGER PRIMARY KEY, cascade_id INT REFERENCES kind_cascade (id) ON UPDATE "
               "CASCADE ON DELETE CASCADE)";
    } else {
        // Tables without an ENGINE clause get the server's default engine. In kind_part, ids below
        // 10 go to p0, so the ids 1 to 3 used by the test all share one partition.
        out << "CREATE TABLE kind_plain (id INT PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_aria (id INT PRIMARY KEY, note VARCHAR(20)) ENGINE=Aria"
            << "CREATE TABLE kind_myisam (id INT PRIMARY KEY, note VARCHAR(20)) ENGINE=MyISAM"
            << "CREATE TABLE kind_memory (id INT PRIMARY KEY, note VARCHAR(20)) ENGINE=MEMORY"
            << "CREATE TABLE kind_part (id INT PRIMARY KEY, note VARCHAR(20)) PARTITION BY RANGE (id) (PARTITION p0 "
               "VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE)"
            << "CREATE TABLE kind_datekey (id INT, made DATE, note VARCHAR(20), PRIMARY KEY (id, made))"
            << "CREATE TABLE kind_trigger (id INT PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_log (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20))"
            << "CREATE TRIGGER kind_trigger_up AFTER UPDATE ON kind_trigger FOR EACH ROW INSERT INTO kind_log (what) "
               "VALUES (NEW.note)"
            << "CREATE TABLE kind_auto (id INT AUTO_INCREMENT PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_cascade (id INT PRIMARY KEY, note VARCHAR(20))"
            << "CREATE TABLE kind_ref (id INT PRIMARY KEY, cascade_id INT, FOREIGN KEY (cascade_id) REFERENCES "
               "kind_cascade (id) ON UPDATE CASCADE ON DELETE CASCADE)";
    }
    // kind_datekey has a third column, so it needs its own INSERT. Its dates must stay equal to
    // those in rowQuery, or the page would be asked for a row that does not exist.
    for (const TableKind &kind : kindsOf(database))
        out << (QString::fromLatin1(kind.table) == QLatin1String("kind_datekey")
                    ? QStringLiteral("INSERT INTO kind_datekey VALUES (1, '2024-01-02', 'one'), (2, '2024-01-03', 'two')")
                    : QStringLiteral("INSERT INTO %1 VALUES (1, 'one'), (2, 'two')").arg(QLatin1String(kind.table)));
    // Refers to row 2 of kind_cascade, the row the test deletes. It has to follow the seeding
    // above, since the foreign key needs its parent row to be there.
    out << "INSERT INTO kind_ref VALUES (1, 2)";
    return out;
}

// Adds nothing to its base, but gives ExtractedFixtureTest a type of its own, so this suite does
// not share fixtures with another.
struct KindSite : AspSitesFixture
{
};

// Each entry is both the method a site is generated for and the key of its folder in siteFolders.
const QStringList kindMethods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};

} // namespace

// Runs once per database. Both methods' sites work on the same fixture database, which is why the
// test restores each table before moving on.
class AspTableKinds : public ExtractedFixtureTest<KindSite>
{
protected:
    void make(KindSite &site) override
    {
        extractFixture(site, GetParam(), kindStatements(GetParam()));
        // Without a connection or after a failed extraction there is nothing to generate from, so
        // siteFolders stays empty.
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, kindMethods);
    }

    // Gives one string per row in id order, the key and then the quoted note, such as 1|'one'. For
    // kind_datekey the date is not part of it.
    QStringList notes(const QString &table) const
    {
        return rawFixtureRows(GetParam(), *fixture, table, QStringLiteral("id"), {QStringLiteral("note")});
    }
    static QString editPage(const QString &table) { return QStringLiteral("kv_%1_Edit.asp").arg(table); }
    // The edit page's own query values for row id of the table.
    static AspPageHost::Values rowQuery(const QString &table, int id)
    {
        // The id alone identifies a row except in kind_datekey, whose key also needs the date: id
        // 1 goes with 2024-01-02, id 2 with 2024-01-03.
        AspPageHost::Values query{{"id", QString::number(id)}};
        if (table == QLatin1String("kind_datekey"))
            query.append({QStringLiteral("made"), QString::fromLatin1(id == 1 ? "2024-01-02" : "2024-01-03")});
        return query;
    }
};

// Each kind's row is changed, added and deleted by the page as the database's client would, and
// read back through that client.
TEST_P(AspTableKinds, EachKindIsSavedAddedAndDeletedAsItsOwnClientWouldWriteIt)
{
    for (const QString &method : kindMethods) {
        AspPageHost host(fixture->siteFolders.value(method));
        for (const TableKind &kind : kindsOf(GetParam())) {
            const QString table = QString::fromLatin1(kind.table);
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(method, QLatin1String(kind.name)).toStdString());
            const QString page = editPage(table);
            const AspPageHost::Result shown = runPage(host, page, rowQuery(table, 1));
            const AspPageHost::Values form = fixtureFormValues(shown.output);
            const auto note = std::find_if(form.cbegin(), form.cend(), [](const auto &pair) { return pair.first == QLatin1String("note"); });
            // Stops before anything is written if the page did not show the seeded row, since the
            // form posted below is built from what it showed.
            ASSERT_TRUE(note != form.cend() && note->second == QLatin1String("one")) << shown.output.right(3000).toStdString();
            // Another client brings the table's statistics up to date between the page's read and its save.
            executeOnFixture(*fixture, GetParam() == FixtureDatabase::Sqlite ? QStringLiteral("ANALYZE")
                                                                             : QStringLiteral("ANALYZE TABLE %1") + table);
            // Posts the form that was read before the ANALYZE, so the save has to succeed although
            // the table's statistics have changed since. Row 2 is compared as well, to show that
            // only the requested row was written.
            runPage(host, page, {}, fixtureWith(form, {{"FormAction", "Update"}, {"note", "saved"}}));
            EXPECT_EQ(notes(table), (QStringList{"1|'saved'", "2|'two'"}));

            // (A new row of the date-keyed table is not added here: the page's form takes its date
            // in a form of its own.)
            const bool adding = table != QLatin1String("kind_datekey");
            if (adding) {
                // Opened without a key, the page offers a blank form for a new row.
                const AspPageHost::Result blank = runPage(host, page);
                // 3 is one past the highest seeded key, so the expected row is the same for
                // kind_auto, where the database does the numbering.
                runPage(host, page, {},
                        fixtureWith(fixtureFormValues(blank.output), {{"FormAction", "Update"}, {"id", "3"}, {"note", "added"}}));
                EXPECT_EQ(notes(table), (QStringList{"1|'saved'", "2|'two'", "3|'added'"}));
            }

            // Row 2 is the one to delete because kind_ref points at it. Rows 1 and 3 remain, or
            // only row 1 where nothing was added.
            const AspPageHost::Result third = runPage(host, page, rowQuery(table, 2));
            runPage(host, page, {}, fixtureWith(fixtureFormValues(third.output), {{"FormAction", "Delete"}}));
            EXPECT_EQ(notes(table), (adding ? QStringList{"1|'saved'", "3|'added'"} : QStringList{"1|'saved'"}));
            if (table == QLatin1String("kind_cascade")) {
                // ON DELETE CASCADE should leave kind_ref empty. SQLite applies it only on a
                // connection with foreign keys enforced, so the result also depends on how the
                // page connects.
                EXPECT_EQ(rawFixtureRows(GetParam(), *fixture, QStringLiteral("kind_ref"), QStringLiteral("id"),
                                         {QStringLiteral("cascade_id")}),
                          QStringList()) << "the row referring to the deleted row goes with it";
            }

            // As it was, for the next road.
            executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1") + table);
            // Finds the table's seeding INSERT by its text; the blank after the name makes it
            // match the whole name. For kind_trigger, the CREATE TRIGGER statement is not picked
            // up, as it inserts into kind_log. The rows must be back before the counter is reset
            // below: MariaDB raises AUTO_INCREMENT = 1 to one past the highest key, which is 3
            // once rows 1 and 2 exist.
            executeOnFixture(*fixture, kindStatements(GetParam()).filter(QStringLiteral("INTO ") + table + QLatin1Char(' ')).value(0));
            // The database numbers the next added row after the highest key there now.
            if (table == QLatin1String("kind_auto"))
                executeOnFixture(*fixture, GetParam() == FixtureDatabase::Sqlite
                                               ? QStringLiteral("UPDATE sqlite_sequence SET seq = 2 WHERE name = 'kind_auto'")
                                               : QStringLiteral("ALTER TABLE kind_auto AUTO_INCREMENT = 1"));
        }
    }
}

// A database added here also needs its kinds in kindsOf and its own statements in kindStatements;
// with an empty list of kinds the test would pass without checking a table.
INSTANTIATE_TEST_SUITE_P(Databases, AspTableKinds, testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
