// The round-trip table for names of every script and for signs in comments and literals: tables
// and columns named in Thai, Hindi, Greek, Cyrillic, Chinese, Arabic and Persian, a decomposed
// accent, a Catalan middle dot and a zero-width non-joiner, rows holding emoji and symbols. Each
// statement comes back with the same rows on every server, or is refused by name.
#pragma once

#include "RoundTripCases.h"

namespace roundtrip {

inline QStringList scriptFixture(Server server)
{
    auto q = [server](const char *name) {
        return server & kMariaDB ? QStringLiteral("`%1`").arg(QString::fromUtf8(name)) : QStringLiteral("\"%1\"").arg(QString::fromUtf8(name));
    };
    // MariaDB's test database keeps latin1 texts: these tables keep every sign.
    const QString charset = server & kMariaDB ? QStringLiteral(" DEFAULT CHARSET=utf8mb4") : QString();
    return {
        QString::fromUtf8("CREATE TABLE สินค้า (รหัส INTEGER PRIMARY KEY, ชื่อ VARCHAR(40), ราคา INTEGER, नाम VARCHAR(40), "
                          "Όνομα VARCHAR(40), Имя VARCHAR(40), 名字 VARCHAR(40), اسم VARCHAR(40), cafe\u0301 VARCHAR(40), "
                          "l·l INTEGER, نام\u200Cخانوادگی VARCHAR(40), ")
            + q("Größe ©") + QStringLiteral(" VARCHAR(10))") + charset,
        QString::fromUtf8("INSERT INTO สินค้า VALUES "
                          "(1, 'ข้าว', 3, 'चावल', 'ρύζι', 'рис', '米饭', 'أرز', 'café crème', 1, 'احمدی', 'S'), "
                          "(2, '😀 ยิ้ม', 5, 'मुस्कान', 'χαμόγελο', 'улыбка', '微笑', 'ابتسامة', 'cafe', 2, 'رضایی', 'M'), "
                          "(3, '° € →', 1, 'तीर', 'βέλος', 'стрела', '箭', 'سهم', 'caffè', 3, NULL, 'L'), "
                          "(4, 'น้ำ', 2, 'पानी', 'νερό', 'вода', '水', 'ماء', NULL, 4, 'کریمی', NULL)"),
        QString::fromUtf8("CREATE TABLE Заказ (Номер INTEGER PRIMARY KEY, รหัส INTEGER, Количество INTEGER)") + charset,
        QString::fromUtf8("INSERT INTO Заказ VALUES (1, 1, 2), (2, 1, 5), (3, 2, 1), (4, 4, 3)"),
    };
}

inline const Statement kScriptStatements[] = {
    // Signs in comments and literals are the comment's and the literal's own.
    {"SELECT ชื่อ, ราคา FROM สินค้า WHERE ราคา < 4 /* top — three */ ORDER BY ราคา", nullptr, true},
    {"SELECT नाम FROM สินค้า WHERE รหัส > 1 -- don’t"},
    {"SELECT Όνομα, Имя FROM สินค้า -- villes de l’année\nWHERE Имя <> 'рис' ORDER BY รหัส", nullptr, true},
    {"SELECT 名字 /* ✓ checked */ FROM สินค้า WHERE اسم = 'أرز' -- 😀"},
    {"SELECT cafe\u0301 FROM สินค้า WHERE cafe\u0301 LIKE 'caf%' /* ° € → */"},
    {"SELECT ชื่อ FROM สินค้า WHERE ชื่อ = '😀 ยิ้ม' OR ชื่อ = '° € →'"},
    // Names of every script, a middle dot, a joiner and a letterlike alias, in each clause and in a join.
    {"SELECT l·l AS № FROM สินค้า WHERE l·l >= 2 ORDER BY l·l", nullptr, true, kAll, -1, kAll, true},
    {"SELECT نام\u200Cخانوادگی FROM สินค้า WHERE نام\u200Cخانوادگی IS NOT NULL"},
    {"SELECT s.ชื่อ, z.Количество FROM สินค้า s INNER JOIN Заказ z ON z.รหัส = s.รหัส WHERE z.Количество > 1 /* — */ "
     "ORDER BY z.Номер", nullptr, true},
    // A number with an exponent is one number.
    {"SELECT ชื่อ FROM สินค้า WHERE ราคา > 1e-5 AND ราคา < 2.5E+0 ORDER BY รหัส", nullptr, true},
    // A quoted name holding a symbol, in each server's quotes.
    {"SELECT [Größe ©] FROM สินค้า WHERE [Größe ©] = 'M'", nullptr, false, SQLite},
    {"SELECT \"Größe ©\" FROM สินค้า WHERE \"Größe ©\" IS NOT NULL", nullptr, false, kCasing, -1, kAll, false,
     kDoubleQuotedTexts},
    {"SELECT `Größe ©` FROM สินค้า WHERE `Größe ©` <> 'S'", nullptr, false, SQLite | kMariaDB},
    // Blanks every server takes into a name, and a sign no name of the designer holds: refused by
    // name. The last one runs on the servers as an alias made of a dash.
    {"SELECT ชื่อ FROM สินค้า WHERE ราคา <\u00A04", "a blank the databases do not take as a blank: U+00A0", false, 0},
    {"SELECT ชื่อ FROM สินค้า WHERE ราคา\u3000< 4", "a blank the databases do not take as a blank: U+3000", false, 0},
    {"SELECT ชื่อ — FROM สินค้า", "a sign it does not know: U+2014"},
};

inline void checkScripts(Server server, const QString &connection)
{
    ado::Connection cn;
    cn.open(connection);
    for (const QString &statement : scriptFixture(server))
        cn.execute(statement);
    cn.close();
    checkStatements(server, connection, kScriptStatements);
}

} // namespace roundtrip
