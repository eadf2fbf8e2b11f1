// The generated ASP edit page keeps what a yes/no column that allows none holds: on SQLite,
// PostgreSQL and MariaDB a table of elements holds such columns with none, yes and no, and the
// edit page saves its rows through record sets and through SQL statements; what it writes is read
// back through the database's own client. The list, view and saved-query list pages show none
// blank and the edit page tells none from no. The list page's keyword search on the same table,
// whose searchable columns are all numbers or yes/no values, finds no row for a word.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

QStringList elementStatements(FixtureDatabase database)
{
    const QString rows = QStringLiteral("INSERT INTO %1elements VALUES (1, NULL, NULL, 7.874), (2, TRUE, FALSE, 19.1),"
                                        " (3, FALSE, TRUE, NULL)");
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {"CREATE TABLE elements (element_id INT PRIMARY KEY, metal BOOLEAN, radioactive BOOLEAN,"
                " density NUMERIC(8,3))",
                QString(rows).replace(QLatin1String("TRUE"), QLatin1String("1")).replace(QLatin1String("FALSE"), QLatin1String("0"))};
    case FixtureDatabase::Postgres:
        return {"CREATE SCHEMA shop",
                "CREATE TABLE shop.elements (element_id INTEGER PRIMARY KEY, metal BOOLEAN, radioactive BOOLEAN,"
                " density NUMERIC(8,3))",
                rows};
    case FixtureDatabase::Mariadb:
        return {"CREATE TABLE elements (element_id INT PRIMARY KEY, metal BOOLEAN, radioactive BOOLEAN,"
                " density DECIMAL(8,3))",
                rows};
    }
    return {};
}

struct ElementSite : AspSitesFixture
{
};

const QStringList elementMethods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};
const QString elementEditPage = QStringLiteral("kv_elements_Edit.asp");

} // namespace

class AspNullableBooleans : public ExtractedFixtureTest<ElementSite>
{
protected:
    void make(ElementSite &site) override
    {
        extractFixture(site, GetParam(), elementStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        // A saved query listing the yes/no columns as they are.
        gUIDataLayer->SetTableQuery(QStringLiteral("Main"), QStringLiteral("element_flags"),
                                    QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=SELECT element_id, metal, radioactive FROM ")
                                        + site.owner + QStringLiteral("elements\r\nEnd SQLData\r\n"));
        gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), QStringLiteral("element_flags"), true);
        prepareAspSite();
        site.siteFolders = generateAspSites(site, elementMethods);
    }

    // How the list and view pages show none, yes and no: blank, and the value as the database
    // gives it (MariaDB's BOOLEAN is a number).
    QString shownState(const QString &state) const
    {
        if (state == QLatin1String("NULL"))
            return {};
        if (GetParam() == FixtureDatabase::Mariadb)
            return state;
        return state == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
    }

    // The metal column's state of a row: NULL, 1 or 0.
    QString metalOf(int id) const
    {
        return rawElements().value(id - 1).section(QLatin1Char('|'), 1, 1);
    }

    // Sets the metal column of a row as stored by a statement of the database's own.
    void storeMetal(int id, const QString &state) const
    {
        QString value = state;
        if (GetParam() == FixtureDatabase::Postgres && state != QLatin1String("NULL"))
            value = state == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1elements SET metal = ") + value
                                       + QStringLiteral(" WHERE element_id = ") + QString::number(id));
    }

    // Each row as the database's client gives it, with the yes/no values as 1, 0 or NULL whatever
    // the database's own spelling.
    QStringList rawElements() const
    {
        QStringList rows = rawFixtureRows(GetParam(), *fixture, QStringLiteral("elements"), QStringLiteral("element_id"),
                                          {"metal", "radioactive", "density"});
        for (QString &row : rows) {
            QStringList cells = row.split(QLatin1Char('|'));
            for (int i : {1, 2}) {
                if (cells[i] == QLatin1String("'true'") || cells[i] == QLatin1String("'1'"))
                    cells[i] = QStringLiteral("1");
                else if (cells[i] == QLatin1String("'false'") || cells[i] == QLatin1String("'0'"))
                    cells[i] = QStringLiteral("0");
            }
            row = cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Shows the edit page of a row and posts its own form back with some values changed.
    static void saveElement(AspPageHost &host, int id, const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = runPage(host, elementEditPage, {{"element_id", QString::number(id)}});
        const AspPageHost::Result saved
            = host.run(elementEditPage, {}, fixtureWith(fixtureFormValues(shown.output), changes));
        EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.right(3000).toStdString();
    }

    static std::string text(const QStringList &rows) { return rows.join(QLatin1Char('\n')).toStdString(); }
};

// Saving a row unchanged, or with another column changed, leaves none, yes and no as they were;
// a value the user picks is written, none too.
TEST_P(AspNullableBooleans, ASaveKeepsNoneYesAndNoAndWritesWhatWasPicked)
{
    const QStringList stored = rawElements();
    ASSERT_EQ(text(stored), text({"1|NULL|NULL|" + QString(GetParam() == FixtureDatabase::Sqlite ? "7.874" : "'7.874'"),
                                  "2|1|0|" + QString(GetParam() == FixtureDatabase::Sqlite ? "19.1" : "'19.100'"),
                                  "3|0|1|NULL"}));
    for (const QString &method : elementMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            saveElement(host, id, {{"FormAction", "Update"}});
            EXPECT_EQ(text(rawElements()), text(stored));
        }

        saveElement(host, 1, {{"FormAction", "Update"}, {"density", "7.5"}});
        saveElement(host, 3, {{"FormAction", "Update"}, {"density", "2"}});
        const QStringList edited = rawElements();
        EXPECT_EQ(edited.value(0).section(QLatin1Char('|'), 0, 2), QStringLiteral("1|NULL|NULL"));
        EXPECT_EQ(edited.value(2).section(QLatin1Char('|'), 0, 2), QStringLiteral("3|0|1"));
        EXPECT_NE(edited.value(0), stored.value(0));
        EXPECT_EQ(edited.value(1), stored.value(1));

        // Picked: yes for none, none for yes and no for none.
        saveElement(host, 1, {{"FormAction", "Update"}, {"metal", "1"}});
        saveElement(host, 2, {{"FormAction", "Update"}, {"metal", ""}});
        saveElement(host, 3, {{"FormAction", "Update"}, {"radioactive", "0"}});
        const QStringList picked = rawElements();
        EXPECT_EQ(picked.value(0).section(QLatin1Char('|'), 0, 2), QStringLiteral("1|1|NULL"));
        EXPECT_EQ(picked.value(1).section(QLatin1Char('|'), 0, 2), QStringLiteral("2|NULL|0"));
        EXPECT_EQ(picked.value(2).section(QLatin1Char('|'), 0, 2), QStringLiteral("3|0|0"));

        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1elements"));
        executeOnFixture(*fixture, elementStatements(GetParam()).last());
        ASSERT_EQ(text(rawElements()), text(stored));
    }
}

// None, yes and no are shown as three states on every page: the list pages of the table and of a
// saved query and the view page show none blank, and the edit page selects none, yes or no and
// keeps that state in its hidden "was" value, by both data access methods.
TEST_P(AspNullableBooleans, EveryPageShowsNoneYesAndNoApart)
{
    const QStringList states = {"NULL", "1", "0"}; // metal of rows 1, 2 and 3
    for (int id : {1, 2, 3})
        ASSERT_EQ(metalOf(id), states.value(id - 1));
    for (const QString &method : elementMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QMap<QString, QStringList> listed
            = listedCellsByKey(runPage(host, QStringLiteral("kv_elements_List.asp")).output, QStringLiteral("kv_elements_View.asp"));
        const QString queryList = runPage(host, QStringLiteral("kv_element_flags_List.asp")).output;
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            const QString state = states.value(id - 1);
            const QString key = QString::number(id);
            EXPECT_EQ(listed.value(key).value(1), shownState(state)) << listed.value(key).join(QLatin1Char('|')).toStdString();

            // The saved query's list has no links: its rows are the rows of three cells.
            const QRegularExpression queryRow(QStringLiteral("<td valign=\"top\">%1</td>\\s*<td valign=\"top\">([^<]*)</td>").arg(id));
            const QRegularExpressionMatch inQuery = queryRow.match(queryList);
            ASSERT_TRUE(inQuery.hasMatch()) << queryList.toStdString();
            EXPECT_EQ(inQuery.captured(1).replace(QLatin1String("&nbsp;"), QString()).trimmed(), shownState(state));

            const QString view = runPage(host, QStringLiteral("kv_elements_View.asp"), {{"element_id", key}}).output;
            const QRegularExpression viewCell(QStringLiteral("<b>metal:</b></td>\\s*<td[^>]*>\\s*(.*?)\\s*</td>"),
                                              QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch inView = viewCell.match(view);
            ASSERT_TRUE(inView.hasMatch()) << view.toStdString();
            EXPECT_EQ(inView.captured(1).replace(QLatin1String("&nbsp;"), QString()).trimmed(), shownState(state));

            if (GetParam() == FixtureDatabase::Mariadb)
                continue; // a number, edited in a text box
            const QString edit = runPage(host, elementEditPage, {{"element_id", key}}).output;
            const AspPageHost::Values posted = fixtureFormValues(edit);
            const QString stateForm = state == QLatin1String("NULL") ? QString() : state;
            EXPECT_TRUE(posted.contains({QStringLiteral("metal"), stateForm})) << edit.toStdString();
            EXPECT_TRUE(posted.contains({QStringLiteral("metalWas"), stateForm})) << edit.toStdString();
        }
    }
}

// Every state can become every other one, and a save that keeps it writes nothing: from none,
// yes and no to none, yes and no, each read back through the database's own client.
TEST_P(AspNullableBooleans, EveryStateCanBeSetToEveryState)
{
    if (GetParam() == FixtureDatabase::Mariadb)
        GTEST_SKIP() << "MariaDB's BOOLEAN is a number, edited in a text box";
    const QStringList states = {"NULL", "1", "0"};
    for (const QString &method : elementMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const QString &from : states) {
            for (const QString &to : states) {
                SCOPED_TRACE((from + QStringLiteral(" to ") + to).toStdString());
                storeMetal(1, from);
                ASSERT_EQ(metalOf(1), from);
                saveElement(host, 1, {{"FormAction", "Update"}, {"metal", to == QLatin1String("NULL") ? QString() : to}});
                EXPECT_EQ(metalOf(1), to);
            }
        }
    }
    storeMetal(1, QStringLiteral("NULL"));
}

// A new record takes none, yes or no as picked, none when nothing is picked.
TEST_P(AspNullableBooleans, ANewRecordTakesWhatWasPicked)
{
    for (const QString &method : elementMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result blank = runPage(host, elementEditPage);
        const AspPageHost::Values form = fixtureFormValues(blank.output);
        const AspPageHost::Result added = host.run(
            elementEditPage, {},
            fixtureWith(form, {{"FormAction", "Update"}, {"element_id", "10"}, {"radioactive", "1"}, {"density", "1"}}));
        EXPECT_TRUE(added.error.isEmpty() && !added.output.contains(QStringLiteral("An error has been reported")))
            << added.error.toStdString() << added.output.right(3000).toStdString();
        EXPECT_EQ(rawElements().value(3).section(QLatin1Char('|'), 0, 2), QStringLiteral("10|NULL|1"));
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1elements WHERE element_id = 10"));
    }
}

// A keyword that no searchable column can hold (a word where every searchable column is a number
// or a yes/no value) finds no row; a number finds the rows that hold it.
TEST_P(AspNullableBooleans, AKeywordNoColumnCanHoldFindsNoRow)
{
    AspPageHost host(fixture->siteFolders.value(QStringLiteral("RecordSets")));
    const QString list = QStringLiteral("kv_elements_List.asp");
    const AspPageHost::Result all = runPage(host, list);
    EXPECT_EQ(linksTo(all.output, elementEditPage).size(), 3) << all.output.toStdString();

    const AspPageHost::Result word = runPage(host, list, {}, {{"Keywords", "iron"}, {"Search", "Search"}});
    EXPECT_TRUE(linksTo(word.output, elementEditPage).isEmpty()) << word.output.toStdString();
    EXPECT_TRUE(word.output.contains(QStringLiteral("No Records found"))) << word.output.toStdString();

    const AspPageHost::Result number = runPage(host, list, {}, {{"Keywords", "iron 2"}, {"Search", "Search"}});
    const QStringList links = linksTo(number.output, elementEditPage);
    ASSERT_EQ(links.size(), 1) << number.output.toStdString();
    EXPECT_EQ(linkQuery(links.first()), AspPageHost::Values({{"element_id", "2"}}));
}

INSTANTIATE_TEST_SUITE_P(Databases, AspNullableBooleans,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
