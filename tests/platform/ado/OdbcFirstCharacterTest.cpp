// Texts read whole through every ODBC driver and road: every character of the Basic Multilingual
// Plane as a value's first character (MariaDB's driver reports some such values two bytes short),
// and long texts read in pieces, compared with what the database's own client reads.
#include "platform/ado/OdbcText.h"
#include "platform/ado/Recordset.h"

#include "tests/support/FirstCharacterTable.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(OdbcFirstCharacter, EveryFirstCharacterReadsWholeOnEveryDriverAndRoad)
{
    const QTemporaryDir folder;
    const QList<FirstCharacterDatabase> databases = firstCharacterDatabases(folder);
    if (databases.isEmpty())
        GTEST_SKIP() << "no ODBC database with its own client";
    for (const FirstCharacterDatabase &db : databases) {
        ASSERT_GT(db.clientHex.size(), 63000) << db.name;
        for (const FirstCharacterRoad &road : db.roads) {
            SCOPED_TRACE(std::string(db.name) + ", " + road.name);
            Connection cn;
            cn.open(road.connection);
            Recordset rs;
            rs.open(QStringLiteral("SELECT id, v FROM ") + firstCharacterTable, cn);
            QHash<int, QByteArray> read;
            read.reserve(db.clientHex.size());
            for (; !rs.eof(); rs.moveNext())
                read.insert(rs.field(0).toLong(), firstCharacterHex(rs.field(1).toString()));
            EXPECT_EQ(firstCharacterDifferences(db, read), QString());
        }
    }
}

// MariaDB's driver asked for wide text (as where the connection's character set is not UTF-8):
// what it wrote is taken, not the length it reports. Its wide text ends at a NUL character, which
// leaves U+0000 out here.
TEST(OdbcFirstCharacter, MariadbsWideTextIsTakenAsTheDriverWroteIt)
{
    const QTemporaryDir folder;
    QList<FirstCharacterDatabase> databases = firstCharacterDatabases(folder);
    databases.removeIf([](const FirstCharacterDatabase &db) { return QLatin1String(db.name) != QLatin1String("MariaDB"); });
    if (databases.isEmpty())
        GTEST_SKIP() << "no MariaDB server with its own client";
    FirstCharacterDatabase &db = databases.first();
    OdbcHandle connection(SQL_HANDLE_DBC, odbcEnvironment());
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(connection.get(), nullptr, const_cast<SQLWCHAR *>(odbcText(db.roads.first().connection)),
                                                SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    QHash<int, QByteArray> read;
    {
        OdbcHandle statement(SQL_HANDLE_STMT, connection.get());
        statement.check(SQLExecDirectW(statement.get(),
                                       const_cast<SQLWCHAR *>(odbcText(QStringLiteral("SELECT id, v FROM ") + firstCharacterTable)),
                                       SQL_NTS));
        OdbcTextReader reader(OdbcTextForm::Wide);
        while (SQL_SUCCEEDED(statement.check(SQLFetch(statement.get())))) {
            const int id = reader.read(statement, 1).value_or(QString()).toInt();
            read.insert(id, firstCharacterHex(reader.read(statement, 2).value_or(QStringLiteral("<null>"))));
        }
    }
    SQLDisconnect(connection.get());
    db.clientHex.remove(0);
    read.remove(0);
    EXPECT_EQ(firstCharacterDifferences(db, read), QString());
}

// Texts that fill a read's buffer, or need several, beginning with a character whose length
// MariaDB's driver reports short, on each driver's named road.
TEST(OdbcFirstCharacter, LongTextsReadWholeInPieces)
{
    struct Database
    {
        const char *name;
        QString connection;
        QString value; // "Ø", n - 2 letters a and "z", %1 standing for n - 2
    };
    QList<Database> databases;
    const QTemporaryDir folder;
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        databases.append({"MariaDB", my, QStringLiteral("CONCAT('Ø', REPEAT('a', %1), 'z')")});
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        databases.append({"PostgreSQL", pg, QStringLiteral("'Ø' || repeat('a', %1) || 'z'")});
    if (!odbcDriverFile(QStringLiteral("SQLite3")).isEmpty() && QFile(folder.filePath(QStringLiteral("long.db"))).open(QIODevice::WriteOnly))
        databases.append({"SQLite", QStringLiteral("Driver={SQLite3};Database=") + folder.filePath(QStringLiteral("long.db")),
                          QStringLiteral("'Ø' || replace(hex(zeroblob(%1)), '00', 'a') || 'z'")});
    if (databases.isEmpty())
        GTEST_SKIP() << "no ODBC database";
    // Lengths in characters about the ends of a wide piece (4095) and of a narrow one (8191 bytes).
    const int lengths[] = {2, 4094, 4095, 4096, 4097, 8190, 8191, 8192, 8193, 20000};
    for (const Database &db : databases) {
        SCOPED_TRACE(db.name);
        Connection cn;
        cn.open(db.connection);
        QStringList selects;
        for (const int length : lengths)
            selects << QStringLiteral("SELECT %1 AS n, %2 AS v").arg(length).arg(db.value.arg(length - 2));
        const QString sql = selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY n");
        Recordset rs;
        rs.open(sql, cn);
        for (const int length : lengths) {
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(rs.field(0).toLong(), length);
            const QString expected = QChar(0xD8) + QString(length - 2, QLatin1Char('a')) + QLatin1Char('z');
            const QString read = rs.field(1).toString();
            EXPECT_EQ(read.size(), length);
            EXPECT_TRUE(read == expected) << length;
            rs.moveNext();
        }
    }
}

// Names beginning with such a character come whole with the columns of a result (MariaDB's driver
// reports them short too), and a row of such a table is written back to it by its whole name.
TEST(OdbcFirstCharacter, ColumnAndTableNamesReadWholeAndRowsAreWrittenBackByThem)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    const ServerTestDatabase own(server, QStringLiteral("kfn_"), false);
    Connection cn;
    cn.open(own.connection());
    cn.execute(QStringLiteral("CREATE TABLE `Øre` (`Øre_id` INT PRIMARY KEY, `Úx` VARCHAR(10), `付款方式` VARCHAR(10))"
                              " CHARACTER SET utf8mb4"));
    cn.execute(QStringLiteral("INSERT INTO `Øre` VALUES (1, 'Úx', 'Øresund')"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM `Øre`"), cn, adOpenStatic, adLockOptimistic);
    EXPECT_EQ(rs.fields().names(), QStringList({"Øre_id", "Úx", "付款方式"}));
    EXPECT_EQ(rs.field(QStringLiteral("Úx")).toString(), QStringLiteral("Úx"));
    EXPECT_EQ(rs.field(QStringLiteral("付款方式")).toString(), QStringLiteral("Øresund"));
    rs.setField(QStringLiteral("Úx"), Variant(QStringLiteral("Ûy")));
    rs.update();
    rs.close();
    EXPECT_EQ(rawOdbcRows(own.connection(), QStringLiteral("SELECT `Øre_id`, HEX(`Úx`), HEX(`付款方式`) FROM `Øre`")),
              QStringList({QStringLiteral("1|%1|%2").arg(QString::fromLatin1(QStringLiteral("Ûy").toUtf8().toHex().toUpper()),
                                                        QString::fromLatin1(QStringLiteral("Øresund").toUtf8().toHex().toUpper()))}));
}
