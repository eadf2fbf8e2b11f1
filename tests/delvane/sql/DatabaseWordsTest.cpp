// Names that are words of the database: a table with one column per word of the database's own
// list round-trips through the designer, on SQLite, PostgreSQL and MariaDB in several sql_modes,
// returning the rows the typed statement returns (or refused by name); a word the database reads
// bare as a value of its own stays that value.
#include "RoundTripCases.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>

#include <sqlite3.h>

using namespace roundtrip;

namespace {

struct WordsDatabase
{
    QString connection;
    QStringList words;
    // Quotes a name as the typed statements do.
    std::function<QString(const QString &)> quote;
};

// The table "kw" holds a column per word; "jw" the same columns, for joins. Each column's values
// are its place, its place + 1000 and NULL, so a column read as anything else shows.
QStringList wordTables(const WordsDatabase &db)
{
    QStringList columns, first, second;
    for (qsizetype i = 0; i < db.words.size(); ++i) {
        columns << db.quote(db.words[i]) + QStringLiteral(" INTEGER");
        first << QString::number(i + 1);
        second << QString::number(i + 1001);
    }
    const QString nulls = QStringList(db.words.size(), QStringLiteral("NULL")).join(QStringLiteral(", "));
    QStringList statements;
    for (const char *table : {"kw", "jw"}) {
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table), columns.join(QStringLiteral(", ")));
        statements << QStringLiteral("INSERT INTO %1 VALUES (%2), (%3), (%4)")
                          .arg(QLatin1String(table), first.join(QStringLiteral(", ")), second.join(QStringLiteral(", ")), nulls);
    }
    return statements;
}

// Reads a typed statement into the designer and runs what it writes; a failure is added as one
// line. False when the server itself refuses the typed text.
bool roundTrip(Designer &d, const QString &typed, QStringList &failures)
{
    ado::Connection &cn = d.designer.Connection();
    QString error;
    const std::optional<QStringList> expected = rowsOf(cn, typed, error);
    if (!expected)
        return false;
    d.pane->textBox()->setPlainText(typed);
    try {
        d.pane->ParseSQLStatement(typed);
    } catch (const ComError &e) {
        // Refused by name: the pane keeps the typed text.
        if (e.number() != ErrorParsingText || d.pane->SQLStatement() != typed)
            failures << QStringLiteral("refused without keeping the text: ") + e.description() + QStringLiteral(" | ") + typed;
        return true;
    }
    const QString written = d.pane->SQLStatement();
    const std::optional<QStringList> got = rowsOf(cn, written, error);
    if (!got)
        failures << QStringLiteral("the written text does not run: ") + error + QStringLiteral(" | ") + written;
    else if (*got != *expected)
        failures << QStringLiteral("other rows: ") + got->join(QLatin1Char(',')) + QStringLiteral(" instead of ")
                        + expected->join(QLatin1Char(',')) + QStringLiteral(" | ") + written;
    return true;
}

QStringList roundTripFailures(Designer &d, const QStringList &typedStatements)
{
    QStringList failures;
    for (const QString &typed : typedStatements)
        if (!roundTrip(d, typed, failures))
            failures << QStringLiteral("the server refuses the typed text: ") + typed;
    return failures;
}

// The statements of one kind for some words: 0 the columns selected, in criteria and sorted; 1
// the columns of two table aliases joined on all of them, the words as output aliases; 2 the
// columns grouped.
QString wordStatement(const WordsDatabase &db, const QStringList &words, int kind)
{
    QStringList plain, criteria, sorted, joined, conditions;
    for (const QString &word : words) {
        const QString q = db.quote(word);
        plain << q;
        criteria << q + QStringLiteral(" > 0");
        sorted << q + (sorted.size() % 2 ? QString() : QStringLiteral(" DESC"));
        joined << QStringLiteral("k.%1, j.%1 AS %1").arg(q);
        conditions << QStringLiteral("j.%1 = k.%1").arg(q);
    }
    const QString list = plain.join(QStringLiteral(", "));
    switch (kind) {
    case 0:
        return QStringLiteral("SELECT %1 FROM kw WHERE %2 ORDER BY %3")
            .arg(list, criteria.join(QStringLiteral(" AND ")), sorted.join(QStringLiteral(", ")));
    case 1:
        return QStringLiteral("SELECT %1 FROM kw k JOIN jw j ON %2 ORDER BY k.%3")
            .arg(joined.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")), plain.first());
    default:
        return QStringLiteral("SELECT %1, COUNT(*) AS n FROM kw GROUP BY %1 ORDER BY %1").arg(list);
    }
}

// The words in batches; a batch whose typed text the server refuses (in some sql_modes a word
// is the database's own even between quotes: ORACLE's k.`NEXTVAL`) is tried word by word, and
// the typed texts the server refuses are left out, as there is nothing for the designer to keep.
void checkWords(const WordsDatabase &db, const QString &sessionConnection)
{
    constexpr qsizetype batch = 20;
    Designer d(sessionConnection);
    QStringList failures, leftOut;
    int statements = 0;
    for (qsizetype from = 0; from < db.words.size(); from += batch) {
        const QStringList words = db.words.mid(from, batch);
        for (int kind = 0; kind < 3; ++kind) {
            ++statements;
            if (roundTrip(d, wordStatement(db, words, kind), failures))
                continue;
            for (const QString &word : words)
                if (!roundTrip(d, wordStatement(db, {word}, kind), failures))
                    leftOut << word;
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << statements << " statements:\n"
                                    << failures.join(QLatin1Char('\n')).toStdString();
    // Only a few words are the database's own between quotes, and only in a mode of its own.
    EXPECT_LT(leftOut.size(), 20) << leftOut.join(QLatin1Char(' ')).toStdString();
}

void run(const QString &connection, const QStringList &statements)
{
    ado::Connection cn;
    cn.open(connection);
    for (const QString &statement : statements)
        cn.execute(statement);
}

QStringList listOf(const QString &connection, const QString &sql)
{
    ado::Connection cn;
    cn.open(connection);
    QString error;
    return rowsOf(cn, sql, error).value_or(QStringList{});
}

} // namespace

TEST(SqlRoundTripWords, EveryKeywordOfSQLiteAsAColumn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("words.db")));
    WordsDatabase db;
    db.connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("words.db"));
    for (int i = 0; i < sqlite3_keyword_count(); ++i) {
        const char *name = nullptr;
        int length = 0;
        sqlite3_keyword_name(i, &name, &length);
        db.words << QString::fromLatin1(name, length);
    }
    ASSERT_GT(db.words.size(), 100);
    db.quote = [](const QString &w) { return QLatin1Char('"') + w + QLatin1Char('"'); };
    run(db.connection, wordTables(db));
    checkWords(db, db.connection);
}

TEST(SqlRoundTripWords, EveryKeywordOfPostgreSQLAsAColumn)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase sdb(server, true);
    WordsDatabase db;
    db.connection = sdb.connection;
    db.words = listOf(db.connection, QStringLiteral("SELECT word FROM pg_get_keywords() ORDER BY word"));
    ASSERT_GT(db.words.size(), 400);
    db.quote = [](const QString &w) { return QLatin1Char('"') + w + QLatin1Char('"'); };
    run(db.connection, wordTables(db));
    checkWords(db, db.connection);
}

// Typed bare, a word the database reads as a value of its own stays that value beside the column
// of its name: the login name and the column "user" side by side; tables named by such words.
TEST(SqlRoundTripWords, BareWordsForValuesStayValuesOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase sdb(server, true);
    for (const char *table : {"\"order\"", "\"user\""})
        run(sdb.connection,
            {QStringLiteral("CREATE TABLE %1 (id INTEGER, \"user\" VARCHAR(20), \"current_schema\" VARCHAR(20))").arg(QLatin1String(table)),
             QStringLiteral("INSERT INTO %1 VALUES (1, 'ann', 'left'), (2, 'bo', 'right')").arg(QLatin1String(table))});
    Designer d(sdb.connection);
    const QStringList failures = roundTripFailures(
        d, {QStringLiteral("SELECT user, \"user\", current_schema, \"current_schema\" FROM \"order\" ORDER BY id"),
            QStringLiteral("SELECT \"user\" FROM \"order\" WHERE \"user\" <> user AND current_user = session_user ORDER BY \"user\""),
            QStringLiteral("SELECT o.id, u.\"user\" FROM \"order\" o JOIN \"user\" u ON u.id = o.id "
                           "WHERE o.\"current_schema\" <> current_schema ORDER BY o.id")});
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(SqlRoundTripWords, TablesNamedByWordsOnSQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("words.db")));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("words.db"));
    run(connection, {QStringLiteral("CREATE TABLE \"current_date\" (id INTEGER, \"order\" INTEGER)"),
                     QStringLiteral("CREATE TABLE \"with\" (id INTEGER, \"current_time\" TEXT)"),
                     QStringLiteral("INSERT INTO \"current_date\" VALUES (1, 10), (2, 20)"),
                     QStringLiteral("INSERT INTO \"with\" VALUES (1, 'noon'), (3, 'night')")});
    Designer d(connection);
    const QStringList failures = roundTripFailures(
        d, {QStringLiteral("SELECT \"order\" FROM \"current_date\" WHERE \"order\" > 10"),
            QStringLiteral("SELECT c.\"order\", w.\"current_time\" FROM \"current_date\" c LEFT JOIN \"with\" w ON w.id = c.id "
                           "ORDER BY c.id")});
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// Every keyword MariaDB lists, in the default sql_mode, with ANSI_QUOTES and with ORACLE, where
// other words are the database's own.
TEST(SqlRoundTripWords, EveryKeywordOfMariaDBAsAColumnInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase sdb(server, false);
    WordsDatabase db;
    db.connection = sdb.connection;
    db.words = listOf(db.connection, QStringLiteral("SELECT WORD FROM INFORMATION_SCHEMA.KEYWORDS ORDER BY WORD"));
    ASSERT_GT(db.words.size(), 400);
    db.quote = [](const QString &w) { return QLatin1Char('`') + w + QLatin1Char('`'); };
    // A table of InnoDB holds at most 1017 columns.
    run(db.connection, wordTables(db));
    for (const char *mode : {"", "ANSI_QUOTES", "ORACLE"}) {
        SCOPED_TRACE(*mode ? mode : "default");
        const QString connection =
            *mode ? db.connection + QStringLiteral(";InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')}").arg(QLatin1String(mode))
                  : db.connection;
        checkWords(db, connection);
    }
}

// MariaDB reads CURRENT_USER bare as the login: typed bare, it stays that beside the column of
// its name, in a table named by a reserved word.
TEST(SqlRoundTripWords, BareWordsForValuesStayValuesOnMariaDB)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase sdb(server, false);
    run(sdb.connection, {QStringLiteral("CREATE TABLE `range` (id INTEGER, `current_user` VARCHAR(20), `range` INTEGER)"),
                         QStringLiteral("INSERT INTO `range` VALUES (1, 'ann', 3), (2, 'bo', 4)")});
    Designer d(sdb.connection);
    const QStringList failures = roundTripFailures(
        d, {QStringLiteral("SELECT current_user, `current_user`, `range` FROM `range` ORDER BY id"),
            QStringLiteral("SELECT r.`range` FROM `range` r WHERE r.`current_user` <> current_user AND r.`range` > 3 "
                           "ORDER BY r.`range`")});
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Reads a statement whose FROM clause is a word the database reads as something other than a
// table name; returns the refusal's words, or an empty text when the designer read it.
QString refusalOf(Designer &d, const QString &typed)
{
    d.pane->textBox()->setPlainText(typed);
    try {
        d.pane->ParseSQLStatement(typed);
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), ErrorParsingText) << typed.toStdString();
        EXPECT_EQ(d.pane->SQLStatement(), typed) << "the typed text is kept";
        return e.description();
    }
    return QString();
}

} // namespace

// PostgreSQL reads CURRENT_DATE, CURRENT_USER and the like bare in FROM as one row of that value:
// the designer shows such a statement and writes the word bare again, returning the typed rows.
// A word that also names a table of the database, or one the database refuses there, stays refused.
TEST(SqlRoundTripWords, WordsForValuesInFromReadAsRowsOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase sdb(server, true);
    run(sdb.connection, {QStringLiteral("CREATE TABLE \"user\" (id INTEGER)"), QStringLiteral("INSERT INTO \"user\" VALUES (1)")});
    Designer d(sdb.connection);
    ado::Connection &cn = d.designer.Connection();
    // One transaction: the server's date and time stand still within it, so both texts return
    // the same row whenever the test runs.
    cn.execute(QStringLiteral("BEGIN"));
    for (const char *text : {"SELECT * FROM current_date", "SELECT * FROM CURRENT_DATE", "SELECT * FROM current_user",
                             "SELECT t.* FROM localtimestamp AS t"}) {
        const QString typed = QString::fromLatin1(text);
        SCOPED_TRACE(text);
        QString error;
        const std::optional<QStringList> expected = rowsOf(cn, typed, error);
        ASSERT_TRUE(expected) << error.toStdString();
        EXPECT_EQ(expected->size(), 1);
        EXPECT_EQ(refusalOf(d, typed), QString()) << "read into the designer";
        const QString written = d.pane->SQLStatement();
        EXPECT_EQ(rowsOf(cn, written, error).value_or(QStringList{error}), *expected) << written.toStdString();
        EXPECT_EQ(rowsOf(cn, d.written(), error).value_or(QStringList{error}), *expected) << "as the designer writes it now";
    }
    d.pane->ParseSQLStatement(QStringLiteral("SELECT * FROM current_date"));
    EXPECT_EQ(d.pane->SQLStatement().simplified(), QStringLiteral("SELECT * FROM current_date")) << "written bare again";
    EXPECT_NE(d.designer.Entities()->Item(Variant(QStringLiteral("current_date"))), nullptr) << "shown as a table box";

    // "user" names a table here, but bare in FROM the server reads the login name: the
    // designer would show the table's columns for it, so it refuses.
    const QString noTable = QStringLiteral("a table that is no table name");
    EXPECT_TRUE(refusalOf(d, QStringLiteral("SELECT * FROM user")).contains(noTable));
    // A reserved word the server refuses in FROM.
    EXPECT_TRUE(refusalOf(d, QStringLiteral("SELECT * FROM both")).contains(noTable));
    cn.execute(QStringLiteral("ROLLBACK"));
}

// SQLite and MariaDB refuse CURRENT_DATE as a table; the designer refuses it in words too.
TEST(SqlRoundTripWords, WordsForValuesInFromStayRefusedOnSQLiteAndMariaDB)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("words.db")));
    QStringList connections{QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("words.db"))};
    const QString mariadb = mariadbOdbcConnectionString();
    std::optional<ServerDatabase> sdb;
    if (!mariadb.isEmpty()) {
        sdb.emplace(mariadb, false);
        connections << sdb->connection;
    }
    for (const QString &connection : connections) {
        Designer d(connection);
        for (const char *typed : {"SELECT * FROM current_date", "SELECT * FROM CURRENT_TIMESTAMP"}) {
            SCOPED_TRACE(std::string(typed) + " on " + connection.left(20).toStdString());
            QString error;
            EXPECT_FALSE(rowsOf(d.designer.Connection(), QString::fromLatin1(typed), error)) << "the server refuses it";
            EXPECT_TRUE(refusalOf(d, QString::fromLatin1(typed)).contains(QStringLiteral("a table that is no table name")));
        }
    }
}
