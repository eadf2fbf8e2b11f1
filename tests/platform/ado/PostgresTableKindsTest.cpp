// The kinds of PostgreSQL tables users have, each edited through a record set opened as a
// generated edit page opens one (its own session, `SELECT * FROM table WHERE key`, a lock that
// writes) and read back by another session. Where psql's own UPDATE or DELETE of the row changes
// exactly that row, the edit does the same (a child's row read through its parent included); where
// the row shown is not one the database can tell for certain (a parent's and a child's row alike,
// a rule that does nothing instead, a table renamed away), nothing is written and the words say
// why.
#include "platform/ado/AdoError.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/support/QStringPrinter.h"

using namespace ado;

namespace {

// One row of the test's table, filled by position, so the order of the fields is part of every
// entry below. The last three fields have defaults and may be left out, but an entry that sets
// `between` or `checkInPage` must also spell out those before it: the VACUUM entries pass nullptr
// for `refusal` to reach `between`.
struct Kind
{
    // Goes only into the failure trace, so it has to tell the kinds apart for a reader but never
    // reaches the server.
    const char *name;
    // What this leaves in the session counts as much as the tables it makes: a search_path, a
    // TimeZone, a role or a temporary table is still in force when the query is opened and the
    // edit written.
    const char *setup;   // run in the page's own session before it opens the rows (";" apart, %1 the schema)
    // Has to find at least one row, and the edit falls on the row the record set stands on right
    // after opening. It is sent whole, not split at ";".
    const char *query;   // what the page opens
    // The bare name of the column, without SQL quoting: the column written "Mixed""Q" in the setup
    // is given here as Mixed"Q.
    const char *column;  // the column edited; nullptr: the row is deleted
    // Handed over as text whatever the column's type, such as "15" for an INT key. Not read where
    // `column` is nullptr.
    const char *value;   // the value typed
    // Where rows could sit in several tables, the check joins pg_class on tableoid to show which
    // one holds each row. Moving id 1 to 15 leaves the range 0 to 10 of t_1 for the range 10 to
    // 100 of t_2, so the row must read t_2|15|a.
    const char *check;   // what another session reads after the edit
    // Each row is its values joined by "|", with <null> for a null. The lists are compared in
    // order, so a check that can return differing rows needs an ORDER BY. Typing 5 into a, where b
    // is generated as a * 2, gives 1|5|10. The zoned time 02:02:02+00 gives 1580608922 seconds;
    // read as Kolkata time it would come out 19800 seconds lower.
    QStringList after;   // ... and the rows it finds
    // Matched as a case-sensitive part of the error's description, so a few telling words are
    // enough. With a refusal set, `after` lists the rows as they stood before the edit was tried.
    const char *refusal = nullptr; // the words of the refusal, or nullptr where the edit is written
    // Makes what the record set learned on opening out of date: VACUUM FULL rewrites the table, so
    // rows can get a new physical place, and a rename puts another table under the old name. It
    // must not be nullptr, since its first character is read to see whether there is anything to
    // run.
    const char *between = "";      // run by another session between the read and the write
    // Such a check must return columns named id and v, the two that the reading code asks for.
    bool checkInPage = false;      // the check reads a table of the page's session alone (a temporary one)
};

// Puts the schema name in for each %1, also inside quoted function bodies and within longer names:
// with the schema s_4, %1.t_1 becomes s_4.t_1 and the role %1_r becomes s_4_r. Text without %1
// comes back unchanged.
QString withPlace(const char *text, const QString &schema)
{
    // Latin-1 maps each byte to one character, so these texts have to stay within it.
    const QString sql = QString::fromLatin1(text);
    // QString::replace changes the string it is called on, hence the copy of the const text.
    return sql.contains(QLatin1String("%1")) ? QString(sql).replace(QStringLiteral("%1"), schema) : sql;
}

// Runs each statement of a ";"-separated list (a ";" inside a quoted text belongs to it).
void run(Connection &cn, const char *statements, const QString &schema)
{
    // The schema goes in before the split, so the statements cut out below are complete and ready
    // to send.
    const QString text = withPlace(statements, schema);
    QString sql;
    // Only single quotes are tracked, so a list must not hold a ";" inside a double-quoted name or
    // a dollar-quoted body.
    bool quoted = false;
    for (const QChar c : text) {
        // The quote still falls through to be added to the statement below. A doubled quote flips
        // the state twice and so leaves it as it was, which keeps `v || '' AS v` outside quotes
        // after it, while the ";" characters in a trigger function's quoted body stay part of its
        // CREATE FUNCTION.
        if (c == QLatin1Char('\'') )
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted) {
            // Each statement goes to the server by itself. PostgreSQL runs several statements sent
            // together as one transaction, and VACUUM refuses to run inside one.
            cn.execute(sql);
            sql.clear();
        } else {
            sql += c;
        }
    }
    // The last statement usually has no ";" after it and is still waiting here. A list that ends
    // in ";" leaves only blanks, which are not sent.
    if (!sql.trimmed().isEmpty())
        cn.execute(sql);
}

} // namespace

// Each kind goes through the same steps in this order: make a schema and its tables, open the row,
// let another session interfere if the kind asks for it, edit, compare the error and the stored
// rows, and drop the schema. The expectations on the outcome do not stop the test, so a kind that
// fails them is still cleaned up and the following ones still run.
TEST(PostgresTableKindsTest, AnEditPagesRecordSetWritesEachKindAsPsqlWould)
{
    const QList<ServerPlace> places = serverPlaces("kavo_tk_");
    // Only the first place is looked at, so PostgreSQL has to lead the list for the test to run.
    // The empty list is ruled out first because first() needs an element.
    if (places.isEmpty() || QLatin1String(places.first().name) != QLatin1String("PostgreSQL"))
        GTEST_SKIP() << "No PostgreSQL server is set: set KAVO_PG_ODBC (scripts/test-servers.sh).";
    // Refers into `places`, which is const and lives until the end of the test.
    const ServerPlace &pg = places.first();
    // Drops the last character of the prefix to get a base name. If that leaves s, the kinds work
    // in schemas s_1, s_2 and so on. The name goes into the SQL unquoted, so it must be a plain
    // identifier.
    const QString schema = pg.prefix.chopped(1);
    // Entries can reuse names such as t, w and r because each runs in a schema of its own;
    // anything made outside the schema, like the role %1_r, needs %1 in its name. PostgreSQL does
    // not pass a primary key on to an inheriting table, which is how a parent and its child can
    // both hold id 1 and the row shown become ambiguous. An unqualified name finds a temporary
    // table first, so in the namesake entry the edit must leave %1.t at 1|a.
    const Kind kinds[] = {
        {"plain", "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t ORDER BY id", {"1|x", "2|b"}},
        {"plain, deleted", "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", nullptr, nullptr, "SELECT id, v FROM %1.t", {"2|b"}},
        {"keyless", "CREATE TABLE %1.t (a INT, v TEXT);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE a = 1", "v", "x", "SELECT a, v FROM %1.t ORDER BY a", {"1|x", "2|b"}},
        {"unique key only",
         "CREATE TABLE %1.t (id INT NOT NULL UNIQUE, v TEXT);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t ORDER BY id", {"1|x", "2|b"}},
        {"composite key with a date",
         "CREATE TABLE %1.t (d DATE, n INT, v TEXT, PRIMARY KEY (d, n));"
         "INSERT INTO %1.t VALUES ('2020-01-02', 1, 'a'), ('2020-01-02', 2, 'b')",
         "SELECT * FROM %1.t WHERE d = '2020-01-02' AND n = 1", "v", "x", "SELECT d, n, v FROM %1.t ORDER BY n",
         {"2020-01-02|1|x", "2020-01-02|2|b"}},
        {"generated column",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, a INT, b INT GENERATED ALWAYS AS (a * 2) STORED);"
         "INSERT INTO %1.t (id, a) VALUES (1, 1)",
         "SELECT * FROM %1.t WHERE id = 1", "a", "5", "SELECT id, a, b FROM %1.t", {"1|5|10"}},
        {"identity column",
         "CREATE TABLE %1.t (id INT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, v TEXT);INSERT INTO %1.t (v) VALUES ('a')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|x"}},
        {"partitioned by range",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT) PARTITION BY RANGE (id);"
         "CREATE TABLE %1.t_1 PARTITION OF %1.t FOR VALUES FROM (0) TO (10);"
         "CREATE TABLE %1.t_2 PARTITION OF %1.t FOR VALUES FROM (10) TO (100);INSERT INTO %1.t VALUES (1, 'a')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid",
         {"t_1|1|x"}},
        {"partitioned by range, the key moving the row",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT) PARTITION BY RANGE (id);"
         "CREATE TABLE %1.t_1 PARTITION OF %1.t FOR VALUES FROM (0) TO (10);"
         "CREATE TABLE %1.t_2 PARTITION OF %1.t FOR VALUES FROM (10) TO (100);INSERT INTO %1.t VALUES (1, 'a')",
         "SELECT * FROM %1.t WHERE id = 1", "id", "15", "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid",
         {"t_2|15|a"}},
        {"partitioned by range, deleted",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT) PARTITION BY RANGE (id);"
         "CREATE TABLE %1.t_1 PARTITION OF %1.t FOR VALUES FROM (0) TO (10);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", nullptr, nullptr, "SELECT id, v FROM %1.t", {"2|b"}},
        {"partitioned by list, the key moving the row",
         "CREATE TABLE %1.t (k TEXT, id INT, v TEXT, PRIMARY KEY (k, id)) PARTITION BY LIST (k);"
         "CREATE TABLE %1.t_a PARTITION OF %1.t FOR VALUES IN ('a');"
         "CREATE TABLE %1.t_b PARTITION OF %1.t FOR VALUES IN ('b');INSERT INTO %1.t VALUES ('a', 1, 'x')",
         "SELECT * FROM %1.t WHERE k = 'a' AND id = 1", "k", "b", "SELECT c.relname, k, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid",
         {"t_b|b|1|x"}},
        {"partitioned by a date in a key of two columns",
         "CREATE TABLE %1.t (d DATE, id INT, v TEXT, PRIMARY KEY (d, id)) PARTITION BY RANGE (d);"
         "CREATE TABLE %1.t_2020 PARTITION OF %1.t FOR VALUES FROM ('2020-01-01') TO ('2021-01-01');"
         "INSERT INTO %1.t VALUES ('2020-05-06', 1, 'a')",
         "SELECT * FROM %1.t WHERE d = '2020-05-06' AND id = 1", "v", "x", "SELECT d, id, v FROM %1.t",
         {"2020-05-06|1|x"}},
        {"an inheritance parent's own row",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.c () INHERITS (%1.t);"
         "INSERT INTO %1.t VALUES (1, 'p');INSERT INTO %1.c VALUES (2, 'c')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid ORDER BY id",
         {"t|1|x", "c|2|c"}},
        {"an inheritance parent's own row, deleted",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.c () INHERITS (%1.t);"
         "INSERT INTO %1.t VALUES (1, 'p');INSERT INTO %1.c VALUES (2, 'c')",
         "SELECT * FROM %1.t WHERE id = 1", nullptr, nullptr, "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid",
         {"c|2|c"}},
        {"a child's row read through its parent",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.c () INHERITS (%1.t);"
         "INSERT INTO %1.t VALUES (1, 'p');INSERT INTO %1.c VALUES (2, 'c')",
         "SELECT * FROM %1.t WHERE id = 2", "v", "x", "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid ORDER BY id",
         {"t|1|p", "c|2|x"}},
        {"a parent and a child row of one key",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.c () INHERITS (%1.t);"
         "INSERT INTO %1.t VALUES (1, 'p');INSERT INTO %1.c VALUES (1, 'p')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid ORDER BY 1",
         {"c|1|p", "t|1|p"}, "more than one row"},
        {"an inheritance child",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.c () INHERITS (%1.t);"
         "INSERT INTO %1.t VALUES (1, 'p');INSERT INTO %1.c VALUES (1, 'c')",
         "SELECT * FROM %1.c WHERE id = 1", "v", "x", "SELECT c.relname, id, v FROM %1.t x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid ORDER BY 1",
         {"c|1|x", "t|1|p"}},
        {"a rule doing another update instead",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.log (id INT PRIMARY KEY, v TEXT);"
         "INSERT INTO %1.t VALUES (1, 'a');INSERT INTO %1.log VALUES (1, 'a');"
         "CREATE RULE r AS ON UPDATE TO %1.t DO INSTEAD UPDATE %1.log SET v = new.v WHERE log.id = old.id",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x",
         "SELECT 't', id, v FROM %1.t UNION ALL SELECT 'log', id, v FROM %1.log ORDER BY 1", {"log|1|x", "t|1|a"}},
        {"a rule doing nothing instead",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE RULE r AS ON UPDATE TO %1.t DO INSTEAD NOTHING",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|a"}, "a rule"},
        {"a rule also writing a log",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);CREATE TABLE %1.log (v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE RULE r AS ON UPDATE TO %1.t DO ALSO INSERT INTO %1.log VALUES (new.v)",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x",
         "SELECT id, v FROM %1.t UNION ALL SELECT 0, v FROM %1.log ORDER BY 1", {"0|x", "1|x"}},
        {"a temporary table of the page's session",
         "CREATE TEMPORARY TABLE tt (id INT PRIMARY KEY, v TEXT);INSERT INTO tt VALUES (1, 'a')",
         "SELECT * FROM tt WHERE id = 1", "v", "x", "SELECT id, v FROM tt", {"1|x"}, nullptr, "", true},
        {"a temporary namesake hiding a table",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');SET search_path = %1;"
         "CREATE TEMPORARY TABLE t (id INT PRIMARY KEY, v TEXT);INSERT INTO pg_temp.t VALUES (1, 'temp')",
         "SELECT * FROM t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|a"}},
        {"an updatable view",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE VIEW %1.w AS SELECT id, v FROM %1.t",
         "SELECT * FROM %1.w WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|x"}},
        {"a view with an INSTEAD OF trigger",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE VIEW %1.w AS SELECT id, v || '' AS v FROM %1.t;"
         "CREATE FUNCTION %1.wup() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN UPDATE %1.t SET v = new.v WHERE id = "
         "old.id; RETURN new; END';"
         "CREATE TRIGGER wup INSTEAD OF UPDATE ON %1.w FOR EACH ROW EXECUTE FUNCTION %1.wup()",
         "SELECT * FROM %1.w WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|x"}},
        {"a view of a join with an INSTEAD OF trigger",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE TABLE %1.u (id INT PRIMARY KEY, w TEXT);INSERT INTO %1.u VALUES (1, 'b');"
         "CREATE VIEW %1.w AS SELECT t.id, t.v, u.w FROM %1.t JOIN %1.u ON u.id = t.id;"
         "CREATE FUNCTION %1.wup() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN UPDATE %1.t SET v = new.v WHERE id = "
         "old.id; RETURN new; END';"
         "CREATE TRIGGER wup INSTEAD OF UPDATE ON %1.w FOR EACH ROW EXECUTE FUNCTION %1.wup()",
         "SELECT * FROM %1.w WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|x"}},
        {"a view psql cannot update",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE VIEW %1.w AS SELECT id, v || '' AS v FROM %1.t",
         "SELECT * FROM %1.w WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|a"}, "the view w cannot write v"},
        {"a sequence", "CREATE SEQUENCE %1.s", "SELECT * FROM %1.s", "last_value", "9",
         "SELECT last_value FROM %1.s", {"1"}, "is a sequence"},
        // A date-time typed with its offset from UTC is the instant psql reads it as, in any zone.
        {"a zoned date-time typed with its offset",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, ts TIMESTAMPTZ);INSERT INTO %1.t VALUES (1, '2000-01-01 00:00+00');"
         "SET TimeZone = 'Asia/Kolkata'",
         "SELECT * FROM %1.t WHERE id = 1", "ts", "2020-02-02 02:02:02+00",
         "SELECT id, extract(epoch FROM ts)::bigint FROM %1.t", {"1|1580608922"}},
        {"a date-time typed with an offset the database ignores",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, ts TIMESTAMP);INSERT INTO %1.t VALUES (1, '2000-01-01 00:00')",
         "SELECT * FROM %1.t WHERE id = 1", "ts", "2020-02-02 02:02:02-05:30", "SELECT id, ts FROM %1.t",
         {"1|2020-02-02 02:02:02"}},
        {"names that need quoting",
         "CREATE TABLE %1.\"Odd Name\" (\"Key Col\" INT PRIMARY KEY, \"Mixed\"\"Q\" TEXT);"
         "INSERT INTO %1.\"Odd Name\" VALUES (1, 'a')",
         "SELECT * FROM %1.\"Odd Name\" WHERE \"Key Col\" = 1", "Mixed\"Q", "x",
         "SELECT \"Key Col\", \"Mixed\"\"Q\" FROM %1.\"Odd Name\"", {"1|x"}},
        {"after VACUUM, ANALYZE, a new column and a new index",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v, w FROM %1.t", {"1|x|<null>"}, nullptr,
         "VACUUM %1.t;ANALYZE %1.t;ALTER TABLE %1.t ADD COLUMN w INT;CREATE INDEX ON %1.t (v)"},
        {"after VACUUM FULL",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|x"}, nullptr, "VACUUM FULL %1.t"},
        {"renamed away, a namesake in its place",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t UNION ALL SELECT id, v FROM %1.t_old",
         {"1|a", "1|a"}, "another table now",
         "ALTER TABLE %1.t RENAME TO t_old;CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a')"},
        {"a deferrable key",
         "CREATE TABLE %1.t (id INT PRIMARY KEY DEFERRABLE INITIALLY DEFERRED, v TEXT);"
         "INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t ORDER BY id", {"1|x", "2|b"}},
        // The key's index made again (as REINDEX CONCURRENTLY does) still keeps the key unique.
        {"after the key was dropped and added again",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t ORDER BY id", {"1|x", "2|b"}, nullptr,
         "ALTER TABLE %1.t DROP CONSTRAINT t_pkey;ALTER TABLE %1.t ADD PRIMARY KEY (id)"},
        {"the key dropped and the row doubled after the read",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a'), (2, 'b')",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t ORDER BY id, v", {"1|a", "1|a", "2|b"},
         "Too many rows", "ALTER TABLE %1.t DROP CONSTRAINT t_pkey;INSERT INTO %1.t VALUES (1, 'a')"},
        {"a trigger changing the row",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'a');"
         "CREATE FUNCTION %1.up() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN new.v := upper(new.v); RETURN new; END';"
         "CREATE TRIGGER up BEFORE UPDATE ON %1.t FOR EACH ROW EXECUTE FUNCTION %1.up()",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|X"}},
        // (The policy binds a role that owns nothing: the test's own login passes every policy.)
        {"row-level security declining the write",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, v TEXT);INSERT INTO %1.t VALUES (1, 'locked');"
         "ALTER TABLE %1.t ENABLE ROW LEVEL SECURITY;"
         "CREATE POLICY r ON %1.t FOR SELECT USING (true);CREATE POLICY w ON %1.t FOR UPDATE USING (v <> 'locked');"
         "CREATE ROLE %1_r;GRANT USAGE ON SCHEMA %1 TO %1_r;GRANT ALL ON %1.t TO %1_r;SET ROLE %1_r",
         "SELECT * FROM %1.t WHERE id = 1", "v", "x", "SELECT id, v FROM %1.t", {"1|locked"}, "row-level security"},
        {"a key of the table to itself that cascades",
         "CREATE TABLE %1.t (id INT PRIMARY KEY, up INT REFERENCES %1.t ON UPDATE CASCADE);"
         "INSERT INTO %1.t VALUES (1, NULL), (2, 1)",
         "SELECT * FROM %1.t WHERE id = 1", "id", "7", "SELECT id, up FROM %1.t ORDER BY id", {"2|7", "7|<null>"}},
    };
    // Raised before use, so the first kind gets the suffix _1.
    int n = 0;
    for (const Kind &k : kinds) {
        // Adds the kind's name to any failure reported in this pass of the loop, since the
        // expectations below are shared by all kinds.
        SCOPED_TRACE(k.name);
        // Each kind in a schema of its own, which the page's session reads first.
        const QString place = schema + QLatin1Char('_') + QString::number(++n);
        // A fresh connection for each kind, because setups change the session itself and one
        // kind's role or search_path must not decide how the next one's names are read.
        Connection page;
        page.open(pg.connection);
        // Comes before the setup, whose statements name the schema, and before a setup can switch
        // to a role without the right to create one.
        page.execute(QStringLiteral("CREATE SCHEMA ") + place);
        run(page, k.setup, place);
        // Declared after the connection, so it is also destroyed before it if the test returns
        // early.
        Recordset rs;
        // Opened on the same connection as the setup; a temporary table or a SET would not be seen
        // from another one. This call is outside errorNumber, so a refusal counts only if it comes
        // from the edit, not from the opening.
        rs.open(withPlace(k.query, place), page, adOpenKeyset, adLockPessimistic);
        // Without a current row there is nothing to edit. ASSERT returns from the whole test, so
        // the later kinds do not run either.
        ASSERT_FALSE(rs.eof());
        // Has to fall between the opening and the edit. ALTER TABLE and VACUUM FULL take an
        // exclusive lock on the table, so they would wait here for as long as the page's session
        // kept a transaction open after its read.
        if (*k.between) {
            Connection other;
            other.open(pg.connection);
            run(other, k.between, place);
        }
        QString description;
        // Zero stands for an edit that raised no error. Setting the field and writing the record
        // are both inside, so a refusal may come from either step.
        const long error = errorNumber(
            [&] {
                // A deletion takes effect without update(), and returning here keeps the null
                // column and value from being converted below.
                if (!k.column) {
                    rs.deleteRecord();
                    return;
                }
                // Only the one column is set before update(), so the other values in `after` also
                // show that the edit left them alone, or what the database itself made of them.
                rs.setField(QString::fromUtf8(k.column), Variant(QString::fromLatin1(k.value)));
                rs.update();
            },
            &description);
        // Both the error and its wording are checked, so an edit that fails for some other reason
        // does not pass as the expected refusal.
        if (k.refusal) {
            EXPECT_NE(error, 0);
            EXPECT_TRUE(description.contains(QLatin1String(k.refusal))) << description.toStdString();
        } else {
            // The description is printed with the failure, since the number alone would not say
            // what the server or the record set objected to.
            EXPECT_EQ(error, 0) << description.toStdString();
        }
        // A temporary table exists only in the session that made it, so reading it through `pg`
        // would not find it.
        if (k.checkInPage) {
            Recordset stored;
            stored.open(withPlace(k.check, place), page);
            QStringList rows;
            // Joined the same way as the expected rows, so id 1 and v x become 1|x.
            for (const QStringList &row : rowsAsText(stored, {QStringLiteral("id"), QStringLiteral("v")}))
                rows << row.join(QLatin1Char('|'));
            EXPECT_EQ(rows, k.after);
        } else {
            // Runs for refused edits as well: an error alone would not prove that nothing was
            // written.
            EXPECT_EQ(pg.raw(withPlace(k.check, place)), k.after);
        }
        // The record set goes before its connection, and both before the drop, which would
        // otherwise wait for any lock the page's session still held.
        rs.close();
        page.close();
        // The page's session may have ended under a role that owns nothing and could not drop the
        // schema, so a new login does it.
        Connection admin;
        admin.open(pg.connection);
        // CASCADE is needed because the schema still holds the kind's tables, views, functions and
        // sequences.
        admin.execute(QStringLiteral("DROP SCHEMA ") + place + QStringLiteral(" CASCADE"));
        // Roles belong to the whole server, so dropping the schema does not remove them. The order
        // matters: PostgreSQL refuses to drop a role that still has grants on the schema or its
        // tables. IF EXISTS covers the kinds whose setup makes no role.
        admin.execute(QStringLiteral("DROP ROLE IF EXISTS ") + place + QStringLiteral("_r"));
    }
    // Goes over every place that serverPlaces returned, not just the PostgreSQL one used above.
    for (const ServerPlace &p : places)
        p.drop();
}
