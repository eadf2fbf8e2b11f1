// Record sets: cursors, field values and metadata, and writing rows back.
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

using namespace ado;

namespace {

// Returns an opened record set by value, so a test can read from it in a single expression. The
// defaults give a static, read-only set; a test that writes has to pass adLockOptimistic itself.
// The sql argument may also be a bare table name, as the writing tests do with "flags" and "note".
Recordset openRs(const QString &sql, const Connection &cn, CursorTypeEnum cursor = adOpenStatic,
                 LockTypeEnum lock = adLockReadOnly)
{
    Recordset rs;
    rs.open(sql, cn, cursor, lock);
    return rs;
}

// The ids are left to the database, which numbers the rows 1, 2 and 3; later tests rely on that.
// Between them the rows hold a date with a time, a date without one, and nulls in active, born and
// score. Several tests append their own CREATE TABLE to this text, so it must go on ending with a
// semicolon.
const char *const people = "CREATE TABLE person (id INTEGER PRIMARY KEY, name VARCHAR(40) COLLATE NOCASE NOT NULL,"
                           " active BOOLEAN, born DATETIME, score DOUBLE);"
                           "INSERT INTO person (name, active, born, score) VALUES"
                           " ('Ann', 1, '1990-05-01 13:45:00', 1.5), ('bob', 0, '2000-01-02', NULL),"
                           " ('Cid', NULL, NULL, 3);";

} // namespace

using RecordsetTest = SqliteFixture;

TEST_F(RecordsetTest, StaticCursorWalksBothWaysAndCounts)
{
    Connection cn = open(QString::fromLatin1(people));
    Recordset rs = openRs(QStringLiteral("SELECT name FROM person ORDER BY id"), cn);
    // A static cursor knows its count as soon as it is open, before any row has been walked.
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    QStringList names;
    // The loop deliberately runs off the end, because the two error checks after it need a cursor
    // with no current row.
    for (; !rs.eof(); rs.moveNext())
        names << rs.field("Name").toString();
    EXPECT_EQ(names, (QStringList{"Ann", "bob", "Cid"}));
    // Past the last row there is no current record, so reading a field and stepping further both
    // raise 3021 instead of giving an empty value or staying put.
    EXPECT_EQ(errorNumber([&] { rs.field("name"); }), 3021);
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), 3021);
    // Running off the end is not final: moveLast brings the cursor back onto row 3.
    rs.moveLast();
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("Cid"));
    // Three steps back from row 3 go to 2, to 1 and then before the first row. That last step is
    // allowed and sets bof; it raises no error.
    rs.movePrevious();
    rs.movePrevious();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    rs.moveFirst();
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("Ann"));
    // Positions count from 1 while field ordinals count from 0, so position 2 is bob and field 0
    // is the name.
    rs.setAbsolutePosition(2);
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("bob"));
}

TEST_F(RecordsetTest, EmptyResultIsAtBothEnds)
{
    Connection cn = open(QString::fromLatin1(people));
    // The same query runs under three cursor types because code that tests eof before reading must
    // work whichever one it was opened with.
    for (CursorTypeEnum cursor : {adOpenForwardOnly, adOpenStatic, adOpenKeyset}) {
        SCOPED_TRACE(cursor);
        Recordset rs = openRs(QStringLiteral("SELECT * FROM person WHERE id < 0"), cn, cursor);
        EXPECT_TRUE(rs.eof());
        EXPECT_TRUE(rs.bof());
        // The house idiom for "first value or nothing".
        EXPECT_EQ(rs.eof() ? QString() : rs.field("name").toString(), QString());
    }
}

TEST_F(RecordsetTest, ForwardOnlyStreamsAndRefusesToGoBack)
{
    Connection cn = open(QString::fromLatin1(people));
    Recordset rs = openRs(QStringLiteral("SELECT id FROM person ORDER BY id"), cn, adOpenForwardOnly);
    // Rows are streamed, so the total is not known up front and -1 is reported. Code that loops up
    // to recordCount would do nothing here; loop on eof instead.
    EXPECT_EQ(rs.recordCount(), -1);
    rs.moveFirst(); // still on the first row: allowed
    qint64 sum = 0;
    // The ids add up to 1 + 2 + 3 = 6, which shows that the moveFirst before the loop neither
    // skipped nor repeated a row.
    for (; !rs.eof(); rs.moveNext())
        sum += rs.field("id").toLong();
    EXPECT_EQ(sum, 6);
    // After a walk to the end only eof is set. Both flags together mean that the result had no
    // rows at all, as in the empty-result test.
    EXPECT_FALSE(rs.bof());
    // moveFirst was accepted on the first row, but once the cursor has moved on the earlier rows
    // cannot be fetched again and the same call raises 3219.
    EXPECT_EQ(errorNumber([&] { rs.moveFirst(); }), 3219);
    EXPECT_EQ(errorNumber([&] { rs.addNew(); }), 3251);
}

TEST_F(RecordsetTest, ValuesReadAsTheirDeclaredKinds)
{
    Connection cn = open(QString::fromLatin1(people));
    Recordset rs = openRs(QStringLiteral("SELECT * FROM person ORDER BY id"), cn);
    // The kind comes from the column's declaration, not from how SQLite stores the value: active
    // is stored as 1 and born as text, yet they read as a Boolean and a Date.
    EXPECT_EQ(rs.field("id").type(), Variant::Long);
    EXPECT_EQ(rs.field("active").type(), Variant::Boolean);
    EXPECT_TRUE(rs.field("active").toBool());
    EXPECT_EQ(rs.field("born").type(), Variant::Date);
    EXPECT_EQ(rs.field("born").toDateTime(), QDateTime(QDate(1990, 5, 1), QTime(13, 45)));
    EXPECT_EQ(rs.field("score").type(), Variant::Double);
    rs.moveNext();
    EXPECT_FALSE(rs.field("active").toBool());
    // The second row's date was stored without a time, and such a date reads as midnight of that
    // day.
    EXPECT_EQ(rs.field("born").toDateTime(), QDateTime(QDate(2000, 1, 2), QTime(0, 0)));
    EXPECT_TRUE(rs.field("score").isNull());
    rs.moveNext();
    // A yes/no value never set reads False; an unset date stays Null.
    EXPECT_EQ(rs.field("active").type(), Variant::Boolean);
    EXPECT_FALSE(rs.field("active").toBool());
    EXPECT_TRUE(rs.field("born").isNull());
}

TEST_F(RecordsetTest, YesNoAndDateColumnsReadAndWriteEverySpelling)
{
    Connection cn = open(QStringLiteral("CREATE TABLE flags (id INTEGER PRIMARY KEY, yes BOOLEAN, d DATE,"
                                        " dt DATETIME, ts TIMESTAMP)"));
    // Stored by statements in any of the spellings.
    cn.execute(QStringLiteral("INSERT INTO flags (yes) VALUES (TRUE), (FALSE), ('True'), ('False'), (-1), (1),"
                              " (0), (NULL)"));
    // One entry for each inserted value, in the same order, which ORDER BY id preserves. Both -1
    // and 1 count as true, and the final NULL reads as false.
    const bool stored[] = {true, false, true, false, true, true, false, false};
    Recordset rs = openRs(QStringLiteral("SELECT yes FROM flags ORDER BY id"), cn);
    for (bool expected : stored) {
        // ASSERT rather than EXPECT: with a row missing, the field reads below would raise 3021
        // and hide the real failure.
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field("yes").type(), Variant::Boolean);
        EXPECT_EQ(rs.field("yes").toBool(), expected) << rs.absolutePosition();
        rs.moveNext();
    }

    // Written through a record set, every spelling becomes a Boolean and every date a Date.
    cn.execute(QStringLiteral("DELETE FROM flags"));
    // One row to write and what it must read back as. The date is written to the d, dt and ts
    // columns alike, so a single expected date serves all three.
    struct Case
    {
        Variant yes, date;
        bool expectedYes;
        QDateTime expectedDate;
    };
    // The 29th also settles the order of day and month in "2/29/2024", since there is no 29th
    // month. Noon is exactly half a day, so as an OLE date it is 45351.5, which a double holds
    // without rounding.
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 0));
    const Case cases[] = {
        {Variant("True"), Variant("2024-02-29 12:00:00"), true, noon},
        {Variant("False"), Variant::date(noon), false, noon},
        {Variant(-1), Variant("2/29/2024 12:00:00 PM"), true, noon},
        {Variant(0), Variant::oleDate(Variant::date(noon).toOleDate()), false, noon},
        {Variant(true), Variant("2024-02-29"), true, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
    };
    // A single record set takes all five rows. Each pass is addNew, the fields, then update, which
    // saves the row before the next addNew begins.
    Recordset writer = openRs(QStringLiteral("flags"), cn, adOpenKeyset, adLockOptimistic);
    for (const Case &c : cases) {
        writer.addNew();
        writer.setField("yes", c.yes);
        writer.setField("d", c.date);
        writer.setField("dt", c.date);
        writer.setField("ts", c.date);
        writer.update();
    }
    // Read through a fresh record set, so the values come from the database and not from what the
    // writer still holds.
    Recordset reread = openRs(QStringLiteral("SELECT yes, d, dt, ts FROM flags ORDER BY id"), cn);
    // Dates are kept to the second, timestamps to the millisecond.
    EXPECT_EQ(reread.fields().item(QStringLiteral("dt")).property(QStringLiteral("DATETIMEPRECISION")).toLong(), 0);
    EXPECT_EQ(reread.fields().item(QStringLiteral("ts")).property(QStringLiteral("DATETIMEPRECISION")).toLong(), 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.yes.toString().toStdString());
        ASSERT_FALSE(reread.eof());
        EXPECT_EQ(reread.field("yes").toBool(), c.expectedYes);
        for (const char *column : {"d", "dt", "ts"}) {
            EXPECT_EQ(reread.field(column).type(), Variant::Date) << column;
            EXPECT_EQ(reread.field(column).toDateTime(), c.expectedDate) << column;
        }
        reread.moveNext();
    }
    // Each stored in the form its column holds: a day without a time of day is the day alone in a
    // date column and keeps its midnight in a date-time column; a day with a time keeps both.
    EXPECT_EQ(rawSqliteRows(path(), QStringLiteral("SELECT d, dt, ts FROM flags ORDER BY id")),
              QStringList({"2024-02-29 12:00:00|2024-02-29 12:00:00|2024-02-29 12:00:00",
                           "2024-02-29 12:00:00|2024-02-29 12:00:00|2024-02-29 12:00:00",
                           "2024-02-29 12:00:00|2024-02-29 12:00:00|2024-02-29 12:00:00",
                           "2024-02-29 12:00:00|2024-02-29 12:00:00|2024-02-29 12:00:00",
                           "2024-02-29|2024-02-29 00:00:00|2024-02-29 00:00:00"}));
}

// SQLite keeps any text, so a date column may hold a day with its midnight and a date-time column a
// day alone. A row read and written back with its own date (as its text or as a Date) keeps the
// stored text; a changed date is written in that row's form too.
TEST_F(RecordsetTest, ADateWrittenBackKeepsTheFormItsValueIsStoredIn)
{
    // Rows 1 and 2 hold the same day in opposite forms in each column, so a writer that chose the
    // form from the column's declaration alone would alter one of them. Row 3 adds real times, a
    // null and a quarter of a second.
    Connection cn = open(QStringLiteral("CREATE TABLE days (id INTEGER PRIMARY KEY, d DATE, dt DATETIME, ts TIMESTAMP);"
                                        "INSERT INTO days VALUES (1, '1962-02-18 00:00:00', '1962-02-18', '1962-02-18'),"
                                        " (2, '1962-02-18', '1962-02-18 00:00:00', '1962-02-18 00:00:00'),"
                                        " (3, '1962-02-18 10:30:00', NULL, '1962-02-18 10:30:00.250')"));
    struct Case
    {
        int id;
        // The type follows the value in the row as well as the declaration. In row 1 the DATE
        // column holds a midnight and is described as adDate, while the DATETIME column holds a
        // bare day and is described as adDBDate. The null in row 3 leaves dt with adDate.
        DataTypeEnum d, dt, ts; // how the row's columns are described
    };
    // Taken before anything is written; after each pass the whole table is compared with it, so a
    // change to a neighbouring row would show too.
    const QStringList stored = rawSqliteRows(path(), QStringLiteral("SELECT * FROM days ORDER BY id"));
    for (const Case &c : {Case{1, adDate, adDBDate, adDBDate}, Case{2, adDBDate, adDate, adDBTimeStamp},
                          Case{3, adDate, adDate, adDBTimeStamp}}) {
        SCOPED_TRACE(c.id);
        const QString row = QStringLiteral("SELECT d, dt, ts FROM days WHERE id = %1").arg(c.id);
        {
            // Opened for one row at a time because the types checked next depend on that row's
            // values. The block ends this record set before the file is read again through its
            // path.
            Recordset rs = openRs(row, cn, adOpenKeyset, adLockOptimistic);
            EXPECT_EQ(rs.fields().item(QStringLiteral("d")).type(), c.d);
            EXPECT_EQ(rs.fields().item(QStringLiteral("dt")).type(), c.dt);
            EXPECT_EQ(rs.fields().item(QStringLiteral("ts")).type(), c.ts);
            // The text sent has a time part in all three rows. For row 2 it is "1962-02-18
            // 00:00:00", yet the stored "1962-02-18" must survive. The format drops milliseconds,
            // so ts, which holds .250 in row 3, is written back as a Date instead.
            rs.setField("d", Variant(rs.field("d").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            rs.setField("dt", rs.field("dt"));
            rs.setField("ts", rs.field("ts"));
            rs.update();
        }
        EXPECT_EQ(rawSqliteRows(path(), QStringLiteral("SELECT * FROM days ORDER BY id")), stored);
    }
    // A new day in row 1 keeps its form: with its midnight in the date column, alone in the others.
    Recordset rs = openRs(QStringLiteral("SELECT d, dt FROM days WHERE id = 1"), cn, adOpenKeyset, adLockOptimistic);
    // Both columns get the same bare day, so the difference in the stored result comes from the
    // old values alone: d held a midnight and gets one again, dt held none.
    rs.setField("d", Variant("1962-02-19"));
    rs.setField("dt", Variant("1962-02-19"));
    rs.update();
    EXPECT_EQ(rawSqliteRows(path(), QStringLiteral("SELECT d, dt FROM days WHERE id = 1")),
              QStringList({"1962-02-19 00:00:00|1962-02-19"}));
}

// SQLite stores a decimal column's numbers as doubles: a decimal reads as the fewest digits that
// give back the very same double, so writing the row back unchanged stores the same numbers; a
// currency shows every digit of its whole part and a bigint beyond a double's range stays whole.
TEST_F(RecordsetTest, DecimalsWrittenBackUnchangedStoreTheSameNumbers)
{
    // The values sit at the edges: more digits than a double can hold, 9007199254740993, which is
    // 2^53 + 1 and the first whole number a double misses, the smallest 64-bit integer, and
    // 0.30000000000000004, which needs 17 digits to be told from 0.3.
    Connection cn = open(QStringLiteral(
        "CREATE TABLE exact (id INTEGER PRIMARY KEY, fixed NUMERIC(18,6), wide DECIMAL(28,4), cash MONEY, big BIGINT);"
        "INSERT INTO exact VALUES (1, 123456789012.123456, 123456789012345678901234.5678, 12345678901234.5678,"
        " 9007199254740993), (2, 0.1, 0.000001, -0.5, -9223372036854775808), (3, 0.30000000000000004, 1e20, NULL, NULL)"));
    // quote() renders each value as an SQL literal, so a number that came back as text, or a null
    // that became something else, would not compare equal.
    const QString raw = QStringLiteral("SELECT id, quote(fixed), quote(wide), quote(cash), quote(big) FROM exact ORDER BY id");
    const QStringList stored = rawSqliteRows(path(), raw);
    Recordset rs = openRs(QStringLiteral("SELECT * FROM exact ORDER BY id"), cn, adOpenKeyset, adLockOptimistic);
    // A double is identified by at most 17 significant digits. So 123456789012.123456 reads as
    // 123456789012.12346, and the 24-digit wide value keeps 17 digits, ending in 69, followed by
    // seven zeros. No exponent is shown, even for 1e20. The "~" stands for a null.
    EXPECT_EQ(rowsAsText(rs, {"fixed", "wide", "cash", "big"}),
              (QList<QStringList>{{"123456789012.12346", "123456789012345690000000", "12345678901234.568", "9007199254740993"},
                                  {"0.1", "0.000001", "-0.5", "-9223372036854775808"},
                                  {"0.30000000000000004", "100000000000000000000", "~", "~"}}));
    // Starts the writing pass at the first row, wherever the listing above left the cursor.
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext()) {
        for (const char *column : {"fixed", "wide", "cash", "big"}) {
            const Variant value = rs.field(column);
            // A null is passed on as it is, because its text would be a value and no longer a
            // null.
            rs.setField(column, value.isNull() ? value : Variant(value.toString())); // as a page posts it
        }
        rs.update();
    }
    EXPECT_EQ(rawSqliteRows(path(), raw).join(QLatin1Char('\n')).toStdString(),
              stored.join(QLatin1Char('\n')).toStdString());
}

TEST_F(RecordsetTest, LongStatementEndsAtTheCommandTimeout)
{
    Connection cn = open();
    // Set before the statement is opened, since the limit is taken from the connection. It is in
    // seconds, so this test takes about one second to run.
    cn.setCommandTimeout(1);
    Recordset rs;
    // Stays empty if nothing is thrown, so the comparison below fails in that case as well.
    QString description;
    try {
        // The recursion has no ending condition and count(*) must see all rows before giving its
        // one row, so the statement can end only by being interrupted.
        rs.open(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                               " SELECT count(*) FROM n"),
                cn);
    } catch (const ComError &e) {
        description = e.description();
    }
    EXPECT_EQ(description, QStringLiteral("Query timeout expired"));
    // The connection stays usable.
    EXPECT_EQ(openRs(QStringLiteral("SELECT 2 AS two"), cn).field("two").toLong(), 2);
}

TEST_F(RecordsetTest, NamesIgnoreCaseAndJoinDuplicatesAreQualified)
{
    Connection cn = open(QString::fromLatin1(people)
                         + QStringLiteral("CREATE TABLE pet (id INTEGER PRIMARY KEY, owner INTEGER REFERENCES person,"
                                          " name TEXT); INSERT INTO pet VALUES (7, 1, 'Rex');"));
    Recordset rs = openRs(QStringLiteral("SELECT person.name, pet.name FROM person JOIN pet ON pet.owner = person.id"), cn);
    EXPECT_EQ(rs.fields().count(), 2);
    // A name that two columns share finds the first one in the select list, here the person's. The
    // pet's name is reachable only with its table in front.
    EXPECT_EQ(rs.field("NAME").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(rs.field("person.name").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(rs.field("Pet.Name").toString(), QStringLiteral("Rex"));
    EXPECT_EQ(errorNumber([&] { rs.field("nope"); }), 3265);
    // Ordinals count from 0, so with two fields 2 is already out of range and fails with the same
    // 3265 as an unknown name.
    EXPECT_EQ(errorNumber([&] { rs.field(2); }), 3265);
    // Text compared without regard to case where the schema says so.
    Recordset nocase = openRs(QStringLiteral("SELECT id FROM person WHERE name = 'BOB'"), cn);
    EXPECT_EQ(nocase.field("id").toLong(), 2);
}

TEST_F(RecordsetTest, FieldMetadata)
{
    Connection cn = open(QString::fromLatin1(people)
                         + QStringLiteral("CREATE TABLE item (code CHAR(4), amount NUMERIC(10,2), notes TEXT,"
                                          " qty SMALLINT NOT NULL DEFAULT 0); INSERT INTO item (code) VALUES ('ab');"));
    // The aliases p and i are there on purpose: the base table checks further down must give the
    // real table name, not the alias. The last column is computed and belongs to no table.
    Recordset rs = openRs(QStringLiteral("SELECT p.id, p.name, p.active, p.born, i.code, i.amount, i.notes, i.qty,"
                                         " 1 + 1 AS two FROM person p, item i"),
                          cn);
    struct Case
    {
        const char *field;
        DataTypeEnum type;
        qint64 size;
        int precision, scale, attributes;
    };
    const int nullable = adFldIsNullable | adFldMayBeNull;
    // Size, precision and scale come from the declaration: NUMERIC(10,2) gives 10 and 2,
    // VARCHAR(40) gives 40. Where one does not apply, 255 is reported. The NOT NULL columns lack
    // the nullable flags, and neither the key nor the computed column is marked updatable.
    const Case cases[] = {
        {"id", adInteger, 4, 10, 255, adFldFixed | adFldKeyColumn},
        {"name", adVarWChar, 40, 255, 255, adFldUpdatable},
        {"active", adBoolean, 2, 255, 255, adFldFixed | adFldUpdatable | nullable},
        {"born", adDate, 8, 255, 255, adFldFixed | adFldUpdatable | nullable},
        {"code", adWChar, 4, 255, 255, adFldFixed | adFldUpdatable | nullable},
        {"amount", adNumeric, 19, 10, 2, adFldFixed | adFldUpdatable | nullable},
        {"notes", adLongVarWChar, 1073741823, 255, 255, adFldLong | adFldUpdatable | nullable},
        {"qty", adSmallInt, 2, 5, 255, adFldFixed | adFldUpdatable},
        {"two", adInteger, 4, 10, 255, adFldFixed | nullable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const Field f = rs.fields().item(QString::fromLatin1(c.field));
        EXPECT_EQ(f.type(), c.type);
        EXPECT_EQ(f.definedSize(), c.size);
        EXPECT_EQ(f.precision(), c.precision);
        EXPECT_EQ(f.numericScale(), c.scale);
        // The flags are compared as a whole, so one too many fails just like one missing.
        EXPECT_EQ(f.attributes(), c.attributes);
    }
    const Field id = rs.fields().item(QStringLiteral("id"));
    EXPECT_TRUE(id.property(QStringLiteral("ISAUTOINCREMENT")).toBool());
    EXPECT_TRUE(id.property(QStringLiteral("KEYCOLUMN")).toBool());
    EXPECT_EQ(id.property(QStringLiteral("BASETABLENAME")).toString(), QStringLiteral("person"));
    EXPECT_EQ(rs.fields().item(QStringLiteral("code")).property(QStringLiteral("BASECOLUMNNAME")).toString(),
              QStringLiteral("code"));
    EXPECT_EQ(rs.fields().item(QStringLiteral("born")).property(QStringLiteral("DATETIMEPRECISION")).toLong(), 0);
    // A computed column has no base table, and the property is then null, not an empty name.
    EXPECT_TRUE(rs.fields().item(QStringLiteral("two")).property(QStringLiteral("BASETABLENAME")).isNull());
    EXPECT_FALSE(rs.fields().item(QStringLiteral("name")).property(QStringLiteral("ISAUTOINCREMENT")).toBool());
}

TEST_F(RecordsetTest, RoundTripAddChangeDelete)
{
    Connection cn = open(QString::fromLatin1(people)
                         + QStringLiteral("CREATE TABLE note (id INTEGER PRIMARY KEY, body TEXT,"
                                          " done BOOLEAN DEFAULT 0, stamp DATETIME DEFAULT '2001-02-03 04:05:06')"));
    // The table is still empty, so the record set starts with no current row; addNew works without
    // one.
    Recordset rs = openRs(QStringLiteral("SELECT * FROM note"), cn, adOpenKeyset, adLockOptimistic);
    rs.addNew();
    EXPECT_EQ(rs.editMode(), adEditAdd);
    rs.setField("body", Variant("first"));
    rs.update();
    EXPECT_EQ(rs.editMode(), adEditNone);
    // After update the cursor stands on the new row, and values the caller did not set can be read
    // without reopening.
    EXPECT_EQ(rs.field("id").toLong(), 1);           // the key the database gave
    EXPECT_FALSE(rs.field("done").toBool());        // defaults read back
    EXPECT_EQ(rs.field("stamp").toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    rs.addNew();
    rs.setField("body", Variant("second"));
    rs.setField("done", Variant("True"));
    rs.moveFirst(); // moving saves the new row
    EXPECT_EQ(rs.recordCount(), 2);

    Recordset again = openRs(QStringLiteral("note"), cn, adOpenKeyset, adLockOptimistic); // a bare table name
    EXPECT_EQ(again.recordCount(), 2);
    again.moveLast();
    EXPECT_EQ(again.field("body").toString(), QStringLiteral("second"));
    EXPECT_TRUE(again.field("done").toBool());
    // Setting a field starts the edit by itself; there is no separate call for it, and the row
    // stays in adEditInProgress until update.
    again.setField("done", Variant(0));
    again.setField("body", Variant("changed"));
    EXPECT_EQ(again.editMode(), adEditInProgress);
    again.update();
    again.moveFirst();
    again.setField("body", Variant("discarded"));
    // Without this the pending "discarded" would be saved by the next move, as the second note was
    // above. Cancelling puts the stored value back in the current row.
    again.cancelUpdate();
    EXPECT_EQ(again.field("body").toString(), QStringLiteral("first"));
    // The row goes at once, with no update, but the cursor stays at its place. moveNext is needed
    // before a field can be read from a remaining row.
    again.deleteRecord();
    again.moveNext();
    EXPECT_EQ(again.field("body").toString(), QStringLiteral("changed"));
    EXPECT_EQ(again.recordCount(), 1);

    // A third record set confirms that the change and the deletion reached the table and are not
    // just held by the one that made them.
    Recordset check = openRs(QStringLiteral("SELECT body, done FROM note"), cn);
    EXPECT_EQ(check.recordCount(), 1);
    EXPECT_EQ(check.field("body").toString(), QStringLiteral("changed"));
    EXPECT_FALSE(check.field("done").toBool());
}

TEST_F(RecordsetTest, WritingNeedsAnUpdatableOneTableResult)
{
    Connection cn = open(QString::fromLatin1(people));
    Recordset readOnly = openRs(QStringLiteral("SELECT * FROM person"), cn);
    // The refusal comes at setField, before anything is pending, so a read-only record set cannot
    // collect edits that would later be lost.
    EXPECT_EQ(errorNumber([&] { readOnly.setField("name", Variant("x")); }), 3251);
    EXPECT_FALSE(readOnly.supports(adUpdate));
    // Cursor and lock would allow writing here; it is the result that does not, because a count
    // has no table row behind it.
    Recordset computed = openRs(QStringLiteral("SELECT count(*) AS n FROM person"), cn, adOpenKeyset, adLockOptimistic);
    EXPECT_EQ(errorNumber([&] { computed.addNew(); }), 3251);
    EXPECT_FALSE(computed.supports(adAddNew));
    // The key need not be among the selected columns: name alone still leaves the rows deletable.
    EXPECT_TRUE(openRs(QStringLiteral("SELECT name FROM person"), cn, adOpenKeyset, adLockOptimistic).supports(adDelete));
    // A row changed by someone else since it was read cannot be found again.
    Recordset rs = openRs(QStringLiteral("SELECT * FROM person WHERE id = 1"), cn, adOpenKeyset, adLockOptimistic);
    // Deleted behind the record set's back. It still shows the row it read, so setField succeeds
    // and the loss is noticed in update, when the row is looked for.
    cn.execute(QStringLiteral("DELETE FROM person WHERE id = 1"));
    rs.setField("name", Variant("gone"));
    EXPECT_EQ(errorNumber([&] { rs.update(); }), -2147217864);

    // Without a key a row is found by its values; one of two equal rows cannot be told apart.
    cn.execute(QStringLiteral("CREATE TABLE twin (v TEXT); INSERT INTO twin VALUES ('a'), ('a'), ('b')"));
    // This table has no primary key, so a row can be matched only by the value of v.
    Recordset twins = openRs(QStringLiteral("SELECT v FROM twin"), cn, adOpenKeyset, adLockOptimistic);
    EXPECT_EQ(errorNumber([&] { twins.deleteRecord(); }), -2147467259);
    // The last row holds the one "b", whose value is unique, so the same record set that refused
    // the deletion can change this row.
    twins.moveLast();
    twins.setField("v", Variant("c"));
    twins.update();
    // Expected is "aac": both "a" rows survived the refused deletion and "b" became "c". The inner
    // ORDER BY sorts the values so that the joined text does not depend on storage order.
    Recordset after = openRs(QStringLiteral("SELECT group_concat(v, '') AS vs FROM (SELECT v FROM twin ORDER BY v)"), cn);
    EXPECT_EQ(after.field("vs").toString(), QStringLiteral("aac"));
}

TEST_F(RecordsetTest, StatementWithoutRowsLeavesRecordsetClosed)
{
    Connection cn = open(QString::fromLatin1(people));
    Recordset rs;
    // An UPDATE gives no result to walk, so open runs it and returns without an error, leaving the
    // record set closed.
    rs.open(QStringLiteral("UPDATE person SET score = 0"), cn, adOpenDynamic, adLockOptimistic);
    EXPECT_EQ(rs.state(), adStateClosed);
    // Even eof raises an error on a closed record set, so code that may have run such a statement
    // has to check state first.
    EXPECT_EQ(errorNumber([&] { rs.eof(); }), 3704);
}
