// A statement text run again on a SQLite connection reuses its compiled statement: the results
// must be those of a fresh statement, whatever happened in between.
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"

#include "tests/platform/ado/SqliteFixture.h"

using namespace ado;

namespace {

// The tests run one SQL text several times on one connection and change something between the
// runs: the rows, the parameter values, the table itself or another statement's turn. Passing a
// newly opened record set straight to namesOf makes a complete run, read to the end, while keeping
// the record set in a variable leaves its run part-way. Both kinds are needed, because a compiled
// statement may be asked for again while an earlier run of it is still open.
QStringList namesOf(Recordset rs)
{
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.field("name").toString();
    return names;
}

// The record set comes back standing on its first row, or at the end if there is none, so a caller
// can read a field at once. Callers pass the same text unchanged, since reuse goes by the text.
Recordset openForward(const QString &sql, const Connection &cn)
{
    Recordset rs;
    rs.open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    return rs;
}

} // namespace

using SqliteStatementReuseTest = SqliteFixture;

TEST_F(SqliteStatementReuseTest, RunAgainSeesNewRowsAndAnOpenCopyKeepsItsOwnPlace)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                        "INSERT INTO t (name) VALUES ('a'), ('b'), ('c');"));
    const QString sql = QStringLiteral("SELECT name FROM t ORDER BY id");
    EXPECT_EQ(namesOf(openForward(sql, cn)), (QStringList{"a", "b", "c"}));

    // A first record set stops half-way while the same text runs again to the end.
    Recordset first = openForward(sql, cn);
    ASSERT_EQ(first.field("name").toString(), QStringLiteral("a"));
    // The second run reads to the end while the first stands on 'a'. If both shared one place, the
    // next move of the first would not lead to 'b'.
    EXPECT_EQ(namesOf(openForward(sql, cn)), (QStringList{"a", "b", "c"}));
    first.moveNext();
    EXPECT_EQ(first.field("name").toString(), QStringLiteral("b"));
    first.close();

    cn.execute(QStringLiteral("INSERT INTO t (name) VALUES ('d')"));
    EXPECT_EQ(namesOf(openForward(sql, cn)), (QStringList{"a", "b", "c", "d"}));
    // An abandoned read does not keep the table locked against a change.
    Recordset abandoned = openForward(sql, cn);
    // Replaces the record set after opening it, without close() and without reading its rows, so
    // letting go of it has to end the read by itself.
    abandoned = Recordset();
    EXPECT_EQ(cn.execute(QStringLiteral("DELETE FROM t WHERE name = 'a'")), 1);
    EXPECT_EQ(namesOf(openForward(sql, cn)), (QStringList{"b", "c", "d"}));
}

// Three runs trace the condition. With n = 'b' and m = 'x' only the name counts and gives b; n =
// 'a' gives a; m = null makes the second half true for each row and gives both.
TEST_F(SqliteStatementReuseTest, ParametersOfTheLastRunAreNotCarriedOver)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                        "INSERT INTO t (name) VALUES ('a'), ('b');"));
    Command select;
    select.setActiveConnection(cn);
    select.setCommandText(QStringLiteral("SELECT name FROM t WHERE name = ? OR ? IS NULL ORDER BY id"));
    select.appendParameter(Parameter(QStringLiteral("n"), adVarWChar, adParamInput, 10, Variant(QStringLiteral("b"))));
    select.appendParameter(Parameter(QStringLiteral("m"), adVarWChar, adParamInput, 10, Variant(QStringLiteral("x"))));
    EXPECT_EQ(namesOf(select.execute()), QStringList{"b"});
    select.parameter(QStringLiteral("n")).setValue(Variant(QStringLiteral("a")));
    EXPECT_EQ(namesOf(select.execute()), QStringList{"a"});
    // A null has to replace the bound 'x'. If the old value stayed, the answer would still be a
    // alone.
    select.parameter(QStringLiteral("m")).setValue(Variant::null());
    EXPECT_EQ(namesOf(select.execute()), (QStringList{"a", "b"}));
}

TEST_F(SqliteStatementReuseTest, TableRebuiltUnderTheSameNameIsDescribedAfresh)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                        "INSERT INTO t (name) VALUES ('a');"));
    const QString sql = QStringLiteral("SELECT * FROM t");
    {
        // The block ends this record set before the table is dropped, as SQLite refuses to drop a
        // table while a statement is still reading it.
        Recordset rs = openForward(sql, cn);
        EXPECT_EQ(rs.fields().count(), 2);
        EXPECT_TRUE(rs.fields().item(QStringLiteral("id")).property(QStringLiteral("ISAUTOINCREMENT")).toBool());
    }
    // Same name, other columns, and an INTEGER key that is no longer the rowid.
    cn.execute(QStringLiteral("DROP TABLE t;"
                              "CREATE TABLE t (id INTEGER NOT NULL, part INTEGER NOT NULL, name TEXT,"
                              " PRIMARY KEY (id, part));"
                              "INSERT INTO t VALUES (7, 1, 'z');"));
    // The text is the same, but its "*" now stands for three columns. A description kept from the
    // first run would give two and still call id automatically numbered, which a column of a
    // compound key is not.
    Recordset rs = openForward(sql, cn);
    ASSERT_EQ(rs.fields().count(), 3);
    EXPECT_EQ(rs.field("part").toLong(), 1);
    EXPECT_EQ(rs.field("name").toString(), QStringLiteral("z"));
    EXPECT_FALSE(rs.fields().item(QStringLiteral("id")).property(QStringLiteral("ISAUTOINCREMENT")).toBool());
}

// Two inserts run in turn, row after row: each counts its own row, and every bound text is stored
// as its UTF-8 (a text that is not valid UTF-16 as QString::toUtf8 writes it).
TEST_F(SqliteStatementReuseTest, InsertsRunInTurnCountTheirRowsAndStoreTextsAsUtf8)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                        "CREATE TABLE u (id INTEGER PRIMARY KEY, name TEXT);"));
    // Besides plain text these are an empty one, characters of two, three and four UTF-8 bytes,
    // half of a surrogate pair, and a long text of 40000 characters that takes 120000 bytes.
    const QString texts[] = {QStringLiteral("plain"), QString(), QStringLiteral("\u00e9\u4e2d\U0001F600"),
                             QString(QChar(0xD800)) + QStringLiteral("lone half"), QString(40000, QChar(0x4e2d))};
    Command intoT, intoU;
    intoT.setActiveConnection(cn);
    intoU.setActiveConnection(cn);
    intoT.setCommandText(QStringLiteral("INSERT INTO t (name) VALUES (?)"));
    intoU.setCommandText(QStringLiteral("INSERT INTO u (name) VALUES (?), (?)"));
    // The size is declared as 0, yet the longest text is expected to be stored whole.
    intoT.appendParameter(Parameter(QStringLiteral("a"), adVarWChar, adParamInput, 0, Variant()));
    intoU.appendParameter(Parameter(QStringLiteral("a"), adVarWChar, adParamInput, 0, Variant()));
    intoU.appendParameter(Parameter(QStringLiteral("b"), adVarWChar, adParamInput, 0, Variant()));
    for (const QString &text : texts) {
        intoT.parameter(QStringLiteral("a")).setValue(Variant(text));
        intoU.parameter(QStringLiteral("a")).setValue(Variant(text));
        intoU.parameter(QStringLiteral("b")).setValue(Variant(text));
        // Starts at -1 so that a count that is never written fails the check. As the commands
        // alternate, a count left over from the other would show too: 1 row for t, 2 for u.
        qint64 affected = -1;
        intoT.execute(&affected);
        EXPECT_EQ(affected, 1);
        intoU.execute(&affected);
        EXPECT_EQ(affected, 2);
    }
    QStringList inT, inU;
    for (const QString &text : texts) {
        const QString utf8 = QString::fromLatin1(text.toUtf8().toHex().toUpper());
        inT << utf8;
        // Each run on u inserts the text as two rows, so it is expected twice in a row.
        inU << utf8 << utf8;
    }
    auto stored = [&](const char *table) {
        // Comparing hex shows the stored bytes themselves, without decoding them back into a
        // QString. SQLite writes it in capitals, hence toUpper() on the expected side, and the ids
        // follow the order of insertion.
        Recordset rs = openForward(QStringLiteral("SELECT hex(name) AS h FROM %1 ORDER BY id").arg(QLatin1String(table)), cn);
        QStringList hex;
        for (; !rs.eof(); rs.moveNext())
            hex << rs.field("h").toString();
        return hex;
    };
    EXPECT_EQ(stored("t"), inT);
    EXPECT_EQ(stored("u"), inU);
}
