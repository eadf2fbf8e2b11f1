// Moving between query windows that fill the frame, as a user does: the Window menu lists the open
// windows with the active one checked, and its entries, Ctrl+F6 and Ctrl+Tab bring the other window
// to the front with the keyboard in it, so the next edit lands in that window's database. Tiling
// after a window filled the frame gives every window its title bar.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

const QStringList windowListFruit{"CREATE TABLE fruit (id INT PRIMARY KEY, name VARCHAR(20))",
                                  "INSERT INTO fruit VALUES (1, 'apple'), (2, 'pear')"};

} // namespace

class QueryFrameWindowList : public QueryChildFixture
{
protected:
    frmDemo *openOn(const QString &connection)
    {
        frmDemo *child = openAndRun(connection, QStringLiteral("SELECT id, name FROM fruit"));
        settleWindow();
        return child;
    }

    // The Window menu as the user opens it, by its access key.
    QMenu *openWindowMenu()
    {
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(frame.get(), Qt::Key_W, Qt::AltModifier);
        settleWindow();
        QMenu *menu = frame->menu(QStringLiteral("mnuWindow"));
        if (!menu->isVisible()) {
            // Where the platform shows no menu bar popup for the key, the menu opens by mouse.
            menu->popup(frame->mapToGlobal(QPoint(0, 0)));
            settleWindow();
        }
        return menu;
    }

    // The window-list entries of the Window menu: their texts, with "*" before the checked one.
    static QStringList listed(QMenu *menu)
    {
        QStringList entries;
        for (QAction *action : menu->actions())
            if (action->objectName().startsWith(QLatin1String("mnuWindowList(")))
                entries << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
        return entries;
    }

    static bool keyboardIsIn(frmDemo *child)
    {
        QWidget *keyboard = QApplication::focusWidget();
        return keyboard && (keyboard == child || child->isAncestorOf(keyboard));
    }
};

TEST_F(QueryFrameWindowList, TheMenuAndTheKeysBringTheOtherWindowForwardAndItsEditLandsInItsDatabase)
{
    QTemporaryDir files;
    const QString onePath = files.filePath(QStringLiteral("one.db"));
    const QString twoPath = files.filePath(QStringLiteral("two.db"));
    frmDemo *one = openOn(sqliteFile(onePath, windowListFruit));
    ASSERT_TRUE(one);
    frmDemo *two = openOn(sqliteFile(twoPath, windowListFruit));
    ASSERT_TRUE(two);
    ASSERT_TRUE(frame->area()->activeSubWindow()->isMaximized());
    ASSERT_EQ(frame->activeChild(), two);
    const QString titleOne = frame->area()->subWindowList(QMdiArea::CreationOrder)[0]->windowTitle();
    const QString titleTwo = frame->area()->subWindowList(QMdiArea::CreationOrder)[1]->windowTitle();

    {
        QMenu *menu = openWindowMenu();
        EXPECT_EQ(listed(menu), (QStringList{"&1 " + titleOne, "*&2 " + titleTwo}));
        screenshotIfAsked(*frame, QStringLiteral("query-frame-window-menu"));
        menu->close();
        settleWindow();
    }

    // Each way of moving goes to the other window; an edit typed there is stored in its own file.
    enum class Way { MenuEntry, CtrlF6, CtrlTab };
    struct Case { Way way; frmDemo *lands; QString path; QString name; };
    const Case cases[] = {
        {Way::MenuEntry, one, onePath, QStringLiteral("plum")},
        {Way::CtrlF6, two, twoPath, QStringLiteral("fig")},
        {Way::CtrlTab, one, onePath, QStringLiteral("kiwi")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.way));
        if (c.way == Way::MenuEntry) {
            QMenu *menu = openWindowMenu();
            QAction *entry = nullptr;
            for (QAction *action : menu->actions())
                if (action->objectName() == QLatin1String("mnuWindowList(0)"))
                    entry = action;
            ASSERT_TRUE(entry);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        } else {
            QWidget *keyboard = QApplication::focusWidget();
            ASSERT_TRUE(keyboard);
            QTest::keyClick(keyboard, c.way == Way::CtrlF6 ? Qt::Key_F6 : Qt::Key_Tab, Qt::ControlModifier);
        }
        settleWindow();
        EXPECT_EQ(frame->activeChild(), c.lands);
        EXPECT_TRUE(frame->area()->activeSubWindow()->isMaximized());
        EXPECT_TRUE(keyboardIsIn(c.lands)) << (QApplication::focusWidget()
                                                   ? QApplication::focusWidget()->metaObject()->className()
                                                   : "no widget has the keyboard");
        QTableView *grid = c.lands->resultsGrid();
        typeInCell(grid, 1, 1, c.name);
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rawSqliteRows(c.path, QStringLiteral("SELECT name FROM fruit WHERE id = 2")), QStringList{c.name});
    }
    EXPECT_EQ(rawSqliteRows(onePath, QStringLiteral("SELECT name FROM fruit ORDER BY id")), (QStringList{"apple", "kiwi"}));
    EXPECT_EQ(rawSqliteRows(twoPath, QStringLiteral("SELECT name FROM fruit ORDER BY id")), (QStringList{"apple", "fig"}));

    messages.answer(vb::No);
    messages.answer(vb::No);
    frame->area()->closeAllSubWindows();
    settleWindow();
}

TEST_F(QueryFrameWindowList, TilingAfterAWindowFilledTheFrameGivesEveryWindowItsTitleBar)
{
    QTemporaryDir files;
    frmDemo *one = openOn(sqliteFile(files.filePath(QStringLiteral("one.db")), windowListFruit));
    ASSERT_TRUE(one);
    frmDemo *two = openOn(sqliteFile(files.filePath(QStringLiteral("two.db")), windowListFruit));
    ASSERT_TRUE(two);
    ASSERT_TRUE(frame->area()->activeSubWindow()->isMaximized());

    for (const char *item : {"mnuTileV", "mnuTileH"}) {
        SCOPED_TRACE(item);
        frame->area()->activeSubWindow()->showMaximized();
        settleWindow();
        frame->menuItem(QLatin1String(item))->trigger();
        settleWindow();
        screenshotIfAsked(*frame, QStringLiteral("query-frame-tiled-") + QLatin1String(item));
        const auto windows = frame->area()->subWindowList();
        for (QMdiSubWindow *window : windows) {
            EXPECT_FALSE(window->isMaximized());
            // The window's contents start below a title bar of its own.
            EXPECT_GT(window->widget()->geometry().top(), 0);
            EXPECT_TRUE(frame->area()->viewport()->rect().contains(window->geometry()));
        }
        // A click into the first window activates it without filling the frame again.
        frmDemo *first = qobject_cast<frmDemo *>(windows.first()->widget());
        ASSERT_TRUE(first);
        clickCell(first->resultsGrid(), 0, 1);
        settleWindow();
        EXPECT_EQ(frame->activeChild(), first);
        EXPECT_FALSE(windows.first()->isMaximized());
    }

    messages.answer(vb::No);
    messages.answer(vb::No);
    frame->area()->closeAllSubWindows();
    settleWindow();
}

// Two windows on the same database are told apart in the Window menu, and each title names the
// server's version as the server itself reports it (not as its driver rewrites it).
TEST_F(QueryFrameWindowList, TwoWindowsOnOneDatabaseHaveDistinctTitlesNamingTheServersOwnVersion)
{
    QTemporaryDir files;
    const QString sqlitePath = files.filePath(QStringLiteral("one.db"));
    struct Database { const char *name; QString connection; QString versionQuery; std::function<QStringList(const QString &)> raw; };
    std::vector<Database> databases{{"SQLite", sqliteFile(sqlitePath, windowListFruit), QStringLiteral("SELECT sqlite_version()"),
                                     [sqlitePath](const QString &sql) { return rawSqliteRows(sqlitePath, sql); }}};
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        databases.push_back({"PostgreSQL", pg, QStringLiteral("SHOW server_version"),
                             [pg](const QString &sql) { return rawOdbcRows(pg, sql); }});
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        databases.push_back({"MariaDB", my, QStringLiteral("SELECT VERSION()"), [my](const QString &sql) { return rawOdbcRows(my, sql); }});
    for (const Database &db : databases) {
        SCOPED_TRACE(db.name);
        const QString version = db.raw(db.versionQuery).value(0).section(QLatin1Char(' '), 0, 0);
        ASSERT_FALSE(version.isEmpty());
        ASSERT_TRUE(openChild(db.connection));
        ASSERT_TRUE(openChild(db.connection));
        settleWindow();
        const auto windows = frame->area()->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 2);
        const QString first = windows[0]->windowTitle();
        EXPECT_TRUE(first.startsWith(QLatin1String(db.name) + QLatin1Char(' ') + version + QStringLiteral(" - "))) << first.toStdString();
        EXPECT_EQ(windows[1]->windowTitle(), first + QStringLiteral(" (2)"));
        QMenu *menu = openWindowMenu();
        EXPECT_EQ(listed(menu), (QStringList{"&1 " + first, "*&2 " + first + " (2)"}));
        screenshotIfAsked(*frame, QStringLiteral("query-frame-window-menu-same-database-") + QLatin1String(db.name));
        menu->close();
        messages.answer(vb::No);
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
        messages.clear();
    }
}
