// Tables named in Japanese, and a table whose column names meet once compressed (名前 and 名前_,
// a_b, "a-b" and "a b"), shared by the site tests of each page group; "%1" in the statements
// stands for the owner prefix.
#pragma once

#include "tests/generator/builtin/ExtractedFixture.h"

#include <QStringList>

inline QString nonLatinQuoteOf(FixtureDatabase database)
{
    return database == FixtureDatabase::Mariadb ? QStringLiteral("`") : QStringLiteral("\"");
}

inline QStringList nonLatinStatements(FixtureDatabase database)
{
    // MariaDB's tables take the letters in a character set that holds them.
    const QString charset = database == FixtureDatabase::Mariadb ? QStringLiteral(" DEFAULT CHARSET=utf8mb4") : QString();
    QStringList out;
    if (database == FixtureDatabase::Postgres)
        out << QStringLiteral("CREATE SCHEMA shop");
    out << QStringLiteral("CREATE TABLE %1人物 (id INTEGER PRIMARY KEY, 名前 VARCHAR(40), 苗字 VARCHAR(40))") + charset
        << QStringLiteral("INSERT INTO %1人物 VALUES (1, '太郎', '山田')")
        << QStringLiteral("CREATE TABLE %1品目 (id INTEGER PRIMARY KEY, 名称 VARCHAR(40))") + charset
        << QStringLiteral("INSERT INTO %1品目 VALUES (1, '緑茶')")
        << QStringLiteral("CREATE TABLE %1actor (actor_id INTEGER PRIMARY KEY, first_name VARCHAR(40), last_name VARCHAR(40))")
               + charset
        << QStringLiteral("INSERT INTO %1actor VALUES (1, 'Ann', 'Lee')");
    // Columns whose compressed forms meet: 名前_ beside 名前, "a-b" beside a_b, and "a b".
    const QString q = nonLatinQuoteOf(database);
    out << QStringLiteral("CREATE TABLE %1名簿 (id INTEGER PRIMARY KEY, 名前 VARCHAR(40), 苗字 VARCHAR(40), 名前_ VARCHAR(40),"
                          " a_b VARCHAR(10), %2a-b%2 VARCHAR(10), %2a b%2 VARCHAR(10))").arg(QStringLiteral("%1"), q) + charset
        << QStringLiteral("INSERT INTO %1名簿 VALUES (1, '太郎', '山田', '次郎', 'ab1', 'ab2', 'ab3')");
    return out;
}
