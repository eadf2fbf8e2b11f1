// The databases the typed-statement suites of the query window run on: a SQLite file, and a
// database of the test's own on each test server that runs (MariaDB also in ANSI_QUOTES where a
// suite asks), each filled with the suite's tables; with each its own client's rows, and the frame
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
#include <memory>
#include <vector>

struct TypedEngine
{
    const char *name;
    QString connection;
    std::function<QStringList(const QString &)> rows;
    std::shared_ptr<ServerTestDatabase> own;
    QChar nameQuote = QLatin1Char('"'); // what quotes a name in the engine's session
    bool ansiQuotes = false;            // MariaDB with ANSI_QUOTES in its sql_mode
    bool isMariadb() const { return QLatin1String(name).startsWith(QLatin1String("MariaDB")); }
    // The statement with each name quote written as the engine's session reads one.
    QString quoted(const QString &statement) const
    {
        QString out = statement;
        return out.replace(QLatin1Char('"'), nameQuote);
    }
};

// SQLite at sqlitePath, then PostgreSQL and MariaDB where their servers run (a server not started
// is noted in missing), each holding `tables`. MariaDB twice with withAnsiQuotes: in its default
// sql_mode "..." is a string and `...` a name; with ANSI_QUOTES, set by the connection for every
// session, "..." is a name.
inline std::vector<TypedEngine> typedStatementEngines(const QString &sqlitePath, const QStringList &tables,
                                                      const QString &prefix, MissingServers &missing, bool withAnsiQuotes)
{
    std::vector<TypedEngine> list;
    list.push_back({"SQLite", sqliteFile(sqlitePath, tables), [sqlitePath](const QString &sql) { return rawSqliteRows(sqlitePath, sql); },
                    nullptr});
    const struct { const char *name; const char *family; QString server; bool postgres; bool ansiQuotes; } servers[] = {
        {"PostgreSQL", "PostgreSQL", postgresOdbcConnectionString(), true, false},
        {"MariaDB", "MariaDB", mariadbOdbcConnectionString(), false, false},
        {"MariaDB ANSI_QUOTES", "MariaDB", withAnsiQuotes ? mariadbOdbcConnectionString() : QString(), false, true},
    };
    for (const auto &s : servers) {
        if (s.ansiQuotes && !withAnsiQuotes)
            continue;
        if (missing.leftOut(QString::fromUtf8(s.family), s.server))
            continue;
        auto own = std::make_shared<ServerTestDatabase>(s.server, prefix, s.postgres);
        ado::Connection cn;
        cn.open(own->connection());
        for (const QString &statement : tables)
            cn.execute(statement);
        cn.close();
        const QString connection = s.ansiQuotes ? withSqlMode(own->connection(), QStringLiteral("ANSI_QUOTES")) : own->connection();
        TypedEngine engine{s.name, connection, [connection](const QString &sql) { return rawOdbcRows(connection, sql); }, own};
        engine.ansiQuotes = s.ansiQuotes;
        if (!s.postgres && !s.ansiQuotes)
            engine.nameQuote = QLatin1Char('`');
        list.push_back(engine);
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
