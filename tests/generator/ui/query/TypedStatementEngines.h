// The databases the typed-statement suites of the query window run on: a SQLite file, and a
// database of the test's own on each test server that runs (MariaDB also in the sql_modes a suite
// asks for), each filled with the suite's tables; with each its own client's rows, and the frame
// menu a command is chosen from.
#pragma once

#include "generator/ui/query/mdiDVDemo.h"
#include "platform/ado/Connection.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/MissingServers.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct TypedEngine
{
    const char *name;
    QString connection;
    std::function<QStringList(const QString &)> rows;
    std::shared_ptr<ServerTestDatabase> own;
    QChar nameQuote = QLatin1Char('"'); // what quotes a name in the engine's session
    bool ansiQuotes = false;            // MariaDB with ANSI_QUOTES in its sql_mode (or ANSI, ORACLE)
    const char *sqlMode = nullptr;      // the word the connection adds to MariaDB's sql_mode
    bool isMariadb() const { return QLatin1String(name).startsWith(QLatin1String("MariaDB")); }
    // The statement with each name quote written as the engine's session reads one.
    QString quoted(const QString &statement) const
    {
        QString out = statement;
        return out.replace(QLatin1Char('"'), nameQuote);
    }
};

// A sql_mode beyond the server's default that a suite runs MariaDB in, set by the connection for
// every session, and the engine's name there. With ANSI_QUOTES (also part of ANSI and ORACLE)
// "..." is a name; otherwise it is a string and `...` a name.
struct MariadbSessionMode
{
    const char *mode;
    const char *name;
    bool ansiQuotes;
};
inline constexpr MariadbSessionMode kAnsiQuotesMode{"ANSI_QUOTES", "MariaDB ANSI_QUOTES", true};
inline constexpr MariadbSessionMode kNoBackslashMode{"NO_BACKSLASH_ESCAPES", "MariaDB NO_BACKSLASH_ESCAPES", false};
inline constexpr MariadbSessionMode kAnsiMode{"ANSI", "MariaDB ANSI", true};
inline constexpr MariadbSessionMode kOracleMode{"ORACLE", "MariaDB ORACLE", true};

// SQLite at sqlitePath, then PostgreSQL and MariaDB where their servers run (a server not started
// is noted in missing), each holding `tables`; MariaDB in its default sql_mode and again in each
// of `mariadbModes`, each engine on a database of its own.
inline std::vector<TypedEngine> typedStatementEngines(const QString &sqlitePath, const QStringList &tables,
                                                      const QString &prefix, MissingServers &missing,
                                                      std::initializer_list<MariadbSessionMode> mariadbModes = {})
{
    std::vector<TypedEngine> list;
    list.push_back({"SQLite", sqliteFile(sqlitePath, tables), [sqlitePath](const QString &sql) { return rawSqliteRows(sqlitePath, sql); },
                    nullptr});
    const auto filled = [&](const QString &server, bool postgres) {
        auto own = std::make_shared<ServerTestDatabase>(server, prefix, postgres);
        ado::Connection cn;
        cn.open(own->connection());
        for (const QString &statement : tables)
            cn.execute(statement);
        cn.close();
        return own;
    };
    const QString postgres = postgresOdbcConnectionString(), mariadb = mariadbOdbcConnectionString();
    if (!missing.leftOut(QStringLiteral("PostgreSQL"), postgres)) {
        auto own = filled(postgres, true);
        const QString connection = own->connection();
        list.push_back({"PostgreSQL", connection, [connection](const QString &sql) { return rawOdbcRows(connection, sql); }, own});
    }
    if (!missing.leftOut(QStringLiteral("MariaDB"), mariadb)) {
        auto own = filled(mariadb, false);
        const QString connection = own->connection();
        TypedEngine engine{"MariaDB", connection, [connection](const QString &sql) { return rawOdbcRows(connection, sql); }, own};
        engine.nameQuote = QLatin1Char('`');
        list.push_back(engine);
        for (const MariadbSessionMode &mode : mariadbModes) {
            auto modeOwn = filled(mariadb, false);
            const QString moded = withSqlMode(modeOwn->connection(), QLatin1String(mode.mode));
            TypedEngine inMode{mode.name, moded, [moded](const QString &sql) { return rawOdbcRows(moded, sql); }, modeOwn};
            inMode.ansiQuotes = mode.ansiQuotes;
            inMode.sqlMode = mode.mode;
            if (!mode.ansiQuotes)
                inMode.nameQuote = QLatin1Char('`');
            list.push_back(inMode);
        }
    }
    return list;
}

// Chooses an item of a frame menu with the mouse, the menu opened as its title's click opens it.
inline void chooseFrameMenuItem(mdiDVDemo *frame, const char *menuName, const QString &itemName)
{
    QMenu *menu = frame->menu(QLatin1String(menuName));
    ASSERT_TRUE(menu);
    menu->popup(QPoint(10, 10));
    settleWindow();
    QAction *item = frame->menuItem(itemName);
    ASSERT_TRUE(item && item->isEnabled()) << itemName.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    settleWindow();
}
