// Every character of the Basic Multilingual Plane as the first character of a value ("<c>x"), in
// one table on each database the tests reach through ODBC (MariaDB, PostgreSQL, SQLite through its
// ODBC driver), with every road a user has to it and the values as the database's own command-line
// client reads them. A driver that reports such a value's length short cuts its "x".
//
// Left out: the surrogates D800–DFFF, which are no characters; U+0000 on PostgreSQL, whose text
// cannot hold it, and on SQLite, whose ODBC driver ends a text at a NUL character in every form it
// hands text over (wide, narrow, bound), so that no read through it can hold one.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

inline const QString firstCharacterTable = QStringLiteral("kavo_first_chars");

struct FirstCharacterRoad
{
    const char *name; // "named driver", "data source", "driver file"
    QString connection;
};

struct FirstCharacterDatabase
{
    const char *name; // "MariaDB", "PostgreSQL", "SQLite"
    QList<FirstCharacterRoad> roads;
    QHash<int, QByteArray> clientHex; // code point -> the value's UTF-8, upper-case hex, as the client reads it
    std::shared_ptr<ServerTestDatabase> owned;
};

// The value the table holds for a code point, as the data layer gave it: its UTF-8 in upper-case hex.
inline QByteArray firstCharacterHex(const QString &value)
{
    return value.toUtf8().toHex().toUpper();
}

// The differences between what was read (code point -> hex) and what the client reads, at most
// ten of them named, or empty text when they agree.
inline QString firstCharacterDifferences(const FirstCharacterDatabase &db, const QHash<int, QByteArray> &read)
{
    QStringList named;
    int count = 0;
    for (auto it = db.clientHex.cbegin(); it != db.clientHex.cend(); ++it) {
        const QByteArray got = read.value(it.key(), "<missing>");
        if (got == it.value())
            continue;
        if (++count <= 10)
            named << QStringLiteral("U+%1 read %2, client %3")
                         .arg(it.key(), 4, 16, QLatin1Char('0'))
                         .arg(QString::fromLatin1(got), QString::fromLatin1(it.value()));
    }
    if (read.size() != db.clientHex.size())
        named << QStringLiteral("%1 rows read, the client reads %2").arg(read.size()).arg(db.clientHex.size());
    return named.isEmpty() ? QString() : QStringLiteral("%1 values differ: ").arg(count) + named.join(QStringLiteral("; "));
}

namespace firstcharacters {

// "id|HEX" lines from a client's output.
inline QHash<int, QByteArray> hexRows(const QByteArray &output)
{
    QHash<int, QByteArray> rows;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype bar = line.indexOf('|') >= 0 ? line.indexOf('|') : line.indexOf('\t');
        if (bar > 0)
            rows.insert(line.left(bar).trimmed().toInt(), line.mid(bar + 1).trimmed().toUpper());
    }
    return rows;
}

inline QByteArray clientOutput(const QString &program, const QStringList &arguments)
{
    QProcess client;
    client.start(program, arguments);
    client.waitForFinished(120000);
    return client.readAllStandardOutput();
}

// The same string naming the driver by its library file.
inline QString byDriverFile(const QString &connection)
{
    ado::ConnectionString parts(connection);
    parts.set(QStringLiteral("Driver"), odbcDriverFile(parts.value(QStringLiteral("Driver"))));
    return parts.toString();
}

// "DSN=name;" for a data source of the test's own storing the string's keywords, some of them
// under the names the driver reads from a data source.
inline QString asDataSource(const QString &name, const QString &connection,
                            const QList<QPair<const char *, const char *>> &stored)
{
    const ado::ConnectionString parts(connection);
    OwnDataSource source{name, {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))}}};
    for (const auto &[key, given] : stored)
        source.keywords.append({QString::fromLatin1(key), parts.value(QString::fromLatin1(given))});
    addOwnDataSource(source);
    return QStringLiteral("DSN=") + name + QLatin1Char(';');
}

inline QList<FirstCharacterRoad> roadsTo(const QString &named, const QString &dataSource)
{
    return {{"named driver", named}, {"data source", dataSource}, {"driver file", byDriverFile(named)}};
}

// Runs the statements on the connection.
inline void run(const QString &connection, const QStringList &statements)
{
    ado::Connection cn;
    cn.open(connection);
    for (const QString &sql : statements)
        cn.execute(sql);
}

} // namespace firstcharacters

// The table on every database the environment reaches (none without servers or drivers); the
// SQLite file is made in `folder`.
inline QList<FirstCharacterDatabase> firstCharacterDatabases(const QTemporaryDir &folder)
{
    using namespace firstcharacters;
    QList<FirstCharacterDatabase> out;
    const QString create = QStringLiteral("CREATE TABLE ") + firstCharacterTable + QStringLiteral(" (id INTEGER PRIMARY KEY, v VARCHAR(4)");
    const QString codes = QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 0 UNION ALL SELECT c + 1 FROM n WHERE c < 65535) ");
    const QString notSurrogate = QStringLiteral(" WHERE (c < 55296 OR c > 57343)");

    if (const QString server = mariadbOdbcConnectionString();
        !server.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty()) {
        FirstCharacterDatabase db{"MariaDB", {}, {}, std::make_shared<ServerTestDatabase>(server, QStringLiteral("kfc_"), false)};
        const QString named = db.owned->connection();
        run(named, {create + QStringLiteral(") CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"),
                    QStringLiteral("SET SESSION max_recursive_iterations = 100000"),
                    QStringLiteral("INSERT INTO ") + firstCharacterTable + QLatin1Char(' ') + codes
                        + QStringLiteral("SELECT c, CONCAT(CONVERT(UNHEX(LPAD(HEX(c), 8, '0')) USING utf32), 'x') FROM n")
                        + notSurrogate});
        const ado::ConnectionString parts(named);
        db.roads = roadsTo(named, asDataSource(QStringLiteral("kavo_fc_my"), named,
                                               {{"Server", "Server"}, {"Port", "Port"}, {"Database", "Database"}, {"Uid", "Uid"}}));
        db.clientHex = hexRows(clientOutput(
            QStringLiteral("mariadb"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"), QStringLiteral("-h"),
             parts.value(QStringLiteral("Server")), QStringLiteral("-P"), parts.value(QStringLiteral("Port")), QStringLiteral("-u"),
             parts.value(QStringLiteral("Uid")), parts.value(QStringLiteral("Database")), QStringLiteral("-e"),
             QStringLiteral("SELECT id, HEX(v) FROM ") + firstCharacterTable}));
        out << db;
    }
    if (const QString server = postgresOdbcConnectionString();
        !server.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()) {
        FirstCharacterDatabase db{"PostgreSQL", {}, {}, std::make_shared<ServerTestDatabase>(server, QStringLiteral("kfc_"), true)};
        const QString named = db.owned->connection();
        run(named, {create + QLatin1Char(')'),
                    QStringLiteral("INSERT INTO ") + firstCharacterTable
                        + QStringLiteral(" SELECT c, chr(c) || 'x' FROM generate_series(1, 65535) AS n(c)") + notSurrogate});
        const ado::ConnectionString parts(named);
        db.roads = roadsTo(named, asDataSource(QStringLiteral("kavo_fc_pg"), named,
                                               {{"Servername", "Server"}, {"Port", "Port"}, {"Database", "Database"},
                                                {"Username", "Uid"}}));
        db.clientHex = hexRows(clientOutput(
            QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-h"), parts.value(QStringLiteral("Server")),
             QStringLiteral("-p"), parts.value(QStringLiteral("Port")), QStringLiteral("-U"), parts.value(QStringLiteral("Uid")),
             QStringLiteral("-d"), parts.value(QStringLiteral("Database")), QStringLiteral("-c"),
             QStringLiteral("SELECT id, encode(convert_to(v, 'UTF8'), 'hex') FROM ") + firstCharacterTable}));
        out << db;
    }
    if (!odbcDriverFile(QStringLiteral("SQLite3")).isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        const QString file = folder.filePath(QStringLiteral("first_chars.db"));
        QFile(file).open(QIODevice::WriteOnly); // an empty file is an empty database
        const QString named = QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';');
        FirstCharacterDatabase db{"SQLite", {}, {}, nullptr};
        run(named, {create + QLatin1Char(')'), QStringLiteral("INSERT INTO ") + firstCharacterTable + QLatin1Char(' ') + codes
                                                   + QStringLiteral("SELECT c, char(c) || 'x' FROM n") + notSurrogate
                                                   + QStringLiteral(" AND c > 0")});
        db.roads = roadsTo(named, asDataSource(QStringLiteral("kavo_fc_sqlite"), named, {{"Database", "Database"}}));
        db.clientHex = hexRows(clientOutput(QStringLiteral("sqlite3"),
                                            {file, QStringLiteral("SELECT id, hex(v) FROM ") + firstCharacterTable}));
        out << db;
    }
    return out;
}
