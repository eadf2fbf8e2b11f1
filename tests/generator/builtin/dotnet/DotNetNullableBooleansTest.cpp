// The generated ASP.NET edit pages keep what a yes/no column that allows none holds. On SQLite,
// PostgreSQL and MariaDB a table of elements holds such columns with none, yes and no. The C# edit
// page runs with Mono through the edit harness, by DataSets and by SQL statements: it shows none,
// yes and no in a three-choice list, a save leaves a column the user did not change as stored
// and writes what was picked (MariaDB's BOOLEAN, a TINYINT, is edited as a number); what it
// writes is read back through the database's own client. The
// VB.NET page, which cannot be compiled here, offers the same three choices and passes the
// structural check.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/dotnet/DotNetEditPage.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

namespace {

const QString elementRowsText = QStringLiteral("INSERT INTO %1elements VALUES (1, NULL, NULL, 7.874), (2, TRUE, FALSE, 19.1),"
                                        " (3, FALSE, TRUE, NULL)");

QStringList elementStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {"CREATE TABLE elements (element_id INT PRIMARY KEY, metal BOOLEAN, radioactive BOOLEAN,"
                " density NUMERIC(8,3))",
                QString(elementRowsText).replace(QLatin1String("TRUE"), QLatin1String("1")).replace(QLatin1String("FALSE"), QLatin1String("0"))};
    case FixtureDatabase::Postgres:
        return {"CREATE SCHEMA shop",
                "CREATE TABLE shop.elements (element_id INTEGER PRIMARY KEY, metal BOOLEAN, radioactive BOOLEAN,"
                " density NUMERIC(8,3))",
                elementRowsText};
    case FixtureDatabase::Mariadb:
        return {"CREATE TABLE elements (element_id INT PRIMARY KEY, metal BOOLEAN, radioactive BOOLEAN,"
                " density DECIMAL(8,3))",
                elementRowsText};
    }
    return {};
}

const QStringList booleanMethods = {QStringLiteral("DataSets"), QStringLiteral("Direct SQL")};

struct ElementSites : ExtractedFixture
{
    QMap<QString, QMap<QString, QString>> files; // by group and data access method, then file name
};

// The file of a site whose name ends so.
QString elementFileEndingWith(const QMap<QString, QString> &site, const QString &end)
{
    for (const QString &name : site.keys()) {
        if (name.endsWith(end))
            return name;
    }
    return {};
}

} // namespace

class DotNetNullableBooleans : public ExtractedFixtureTest<ElementSites>
{
protected:
    void make(ElementSites &site) override
    {
        extractFixture(site, GetParam(), elementStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        gUIDataLayer->SetDefaultDescription();
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        const QString previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
        // The edit harness finds the page's class in the namespace SampleShop.
        gUIDataLayer->SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("Sample Shop"));
        for (dotnet::Group group : {dotnet::Group::CSharp, dotnet::Group::VBNet}) {
            for (const QString &method : booleanMethods) {
                const QString key = dotnet::groupPrefix(group) + method;
                site.files.insert(key, generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("Site ") + key),
                                                          group, method, QStringLiteral("Sql"), QStringLiteral("kv_")));
            }
        }
        gGenOverwriteAsk = previousOverwriteAsk;
        gGenRecycle = previousRecycle;
    }

    QString odbcConnection() const
    {
        return GetParam() == FixtureDatabase::Sqlite
                   ? QStringLiteral("Driver={SQLite3};Database=") + fixture->folder.filePath(QStringLiteral("fixture.db"))
                   : fixture->connectionString;
    }

    dotnet::EditPage editPage(const QString &method) const
    {
        const QMap<QString, QString> site = fixture->files.value(QStringLiteral("C#_") + method);
        return dotnet::buildEditPage(site, elementFileEndingWith(site, QStringLiteral("elements_Edit.aspx")), odbcConnection(),
                                     GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("`") : QStringLiteral("\\\""));
    }

    // Each row as the database's own client gives it, "id|metal|radioactive|density", the yes/no
    // values as 1, 0 or NULL whatever the database's own spelling.
    QStringList stored() const
    {
        const QString table = fixture->owner + QStringLiteral("elements");
        switch (GetParam()) {
        case FixtureDatabase::Sqlite:
            return rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")),
                                 QStringLiteral("SELECT element_id, quote(metal), quote(radioactive), quote(density) FROM elements ORDER BY 1"));
        case FixtureDatabase::Postgres:
            return rawOdbcRows(fixture->connectionString,
                               QStringLiteral("SELECT element_id, COALESCE(metal::int::text, 'NULL'), COALESCE(radioactive::int::text, 'NULL'),"
                                              " quote_nullable(density::text) FROM %1 ORDER BY 1").arg(table));
        case FixtureDatabase::Mariadb:
            return rawOdbcRows(fixture->connectionString,
                               QStringLiteral("SELECT element_id, QUOTE(metal), QUOTE(radioactive), QUOTE(density) FROM %1 ORDER BY 1").arg(table));
        }
        return {};
    }

    // The yes/no values of each row, "id|metal|radioactive".
    QStringList storedStates() const
    {
        QStringList rows = stored();
        for (QString &row : rows) {
            row = row.section(QLatin1Char('|'), 0, 2).remove(QLatin1Char('\''));
        }
        return rows;
    }

    void restore() const
    {
        rawOdbcRows(odbcConnection(), QStringLiteral("DELETE FROM %1elements").arg(fixture->owner));
        rawOdbcRows(odbcConnection(), elementStatements(GetParam()).last().arg(fixture->owner));
    }

    static std::string text(const QStringList &rows) { return rows.join(QLatin1Char('\n')).toStdString(); }
};

// The edit page shows none, yes and no as stored; saving a row unchanged, or with another column
// changed, leaves none, yes and no as they were; a value the user picks is written, none too.
TEST_P(DotNetNullableBooleans, CSharpSaveKeepsNoneYesAndNoAndWritesWhatWasPicked)
{
    const QStringList before = stored();
    const QStringList states = {"1|NULL|NULL", "2|1|0", "3|0|1"};
    ASSERT_EQ(text(storedStates()), text(states));
    for (const QString &method : booleanMethods) {
        SCOPED_TRACE(method.toStdString());
        const dotnet::EditPage page = editPage(method);
        ASSERT_TRUE(page.folder) << "the edit page does not compile";

        // MariaDB's BOOLEAN is a TINYINT: the page edits it as a number in a text box.
        const bool numbers = GetParam() == FixtureDatabase::Mariadb;
        const char *shown[][2] = {{"", ""}, {"True", "False"}, {"False", "True"}};
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            const QStringList lines = dotnet::runEditPage(page, QString::number(id), {});
            if (!numbers) {
                EXPECT_TRUE(lines.contains(QStringLiteral("SHOW|cbometal|True|") + QString::fromUtf8(shown[id - 1][0])))
                    << lines.join('\n').toStdString();
                EXPECT_TRUE(lines.contains(QStringLiteral("SHOW|cboradioactive|True|") + QString::fromUtf8(shown[id - 1][1])))
                    << lines.join('\n').toStdString();
            }
            EXPECT_TRUE(lines.contains(QStringLiteral("SAVED|True|"))) << lines.join('\n').toStdString();
            EXPECT_EQ(text(stored()), text(before));
        }

        for (const auto &[id, density] : {std::pair{"1", "7.5"}, std::pair{"3", "2"}}) {
            const QStringList lines = dotnet::runEditPage(page, QString::fromUtf8(id), {QStringLiteral("txtdensity=") + QString::fromUtf8(density)});
            EXPECT_TRUE(lines.contains(QStringLiteral("SAVED|True|"))) << lines.join('\n').toStdString();
        }
        const QStringList edited = stored();
        EXPECT_EQ(text(storedStates()), text(states));
        EXPECT_NE(edited.value(0), before.value(0));
        EXPECT_NE(edited.value(2), before.value(2));
        EXPECT_EQ(edited.value(1), before.value(1));

        // Picked: yes for none, none for yes and no for yes.
        const QStringList picks = numbers ? QStringList{"txtmetal=1", "txtmetal=", "txtradioactive=0"}
                                          : QStringList{"cbometal=True", "cbometal=", "cboradioactive=False"};
        for (int id : {1, 2, 3}) {
            const QStringList lines = dotnet::runEditPage(page, QString::number(id), {picks.value(id - 1)});
            EXPECT_TRUE(lines.contains(QStringLiteral("SAVED|True|"))) << lines.join('\n').toStdString();
        }
        EXPECT_EQ(text(storedStates()), text({"1|1|NULL", "2|NULL|0", "3|0|0"}));

        restore();
        ASSERT_EQ(text(stored()), text(before));
    }
}

// Every state can become every other one: from none, yes and no to none, yes and no, each read
// back through the database's own client.
TEST_P(DotNetNullableBooleans, CSharpSetsEveryStateToEveryState)
{
    const bool numbers = GetParam() == FixtureDatabase::Mariadb;
    const QStringList states = {"NULL", "1", "0"};
    for (const QString &method : booleanMethods) {
        SCOPED_TRACE(method.toStdString());
        const dotnet::EditPage page = editPage(method);
        ASSERT_TRUE(page.folder) << "the edit page does not compile";
        for (const QString &from : states) {
            for (const QString &to : states) {
                SCOPED_TRACE((from + QStringLiteral(" to ") + to).toStdString());
                QString stored = from;
                if (GetParam() == FixtureDatabase::Postgres && from != QLatin1String("NULL"))
                    stored = from == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                rawOdbcRows(odbcConnection(),
                            QStringLiteral("UPDATE %1elements SET metal = %2 WHERE element_id = 1").arg(fixture->owner, stored));
                ASSERT_EQ(storedStates().value(0).section(QLatin1Char('|'), 1, 1), from);
                QString pick = to == QLatin1String("NULL") ? QString() : to;
                if (!numbers && !pick.isEmpty())
                    pick = pick == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
                const QStringList lines = dotnet::runEditPage(
                    page, QStringLiteral("1"), {(numbers ? QStringLiteral("txtmetal=") : QStringLiteral("cbometal=")) + pick});
                EXPECT_TRUE(lines.contains(QStringLiteral("SAVED|True|"))) << lines.join('\n').toStdString();
                EXPECT_EQ(storedStates().value(0).section(QLatin1Char('|'), 1, 1), to);
            }
        }
        restore();
    }
}

// A new record takes none, yes or no as picked, none where nothing is picked.
TEST_P(DotNetNullableBooleans, CSharpNewRecordTakesWhatWasPicked)
{
    const bool numbers = GetParam() == FixtureDatabase::Mariadb;
    for (const QString &method : booleanMethods) {
        SCOPED_TRACE(method.toStdString());
        const dotnet::EditPage page = editPage(method);
        ASSERT_TRUE(page.folder) << "the edit page does not compile";
        // No record has the key 10: the page shows a new one.
        const QStringList lines = dotnet::runEditPage(
            page, QStringLiteral("10"),
            {QStringLiteral("txtelement_id=10"), numbers ? QStringLiteral("txtradioactive=1") : QStringLiteral("cboradioactive=True"),
             QStringLiteral("txtdensity=1")});
        if (!numbers) {
            EXPECT_TRUE(lines.contains(QStringLiteral("SHOW|cbometal|True|"))) << lines.join('\n').toStdString();
        }
        EXPECT_TRUE(lines.contains(QStringLiteral("SAVED|True|"))) << lines.join('\n').toStdString();
        EXPECT_EQ(storedStates().value(3), QStringLiteral("10|NULL|1"));
        rawOdbcRows(odbcConnection(), QStringLiteral("DELETE FROM %1elements WHERE element_id = 10").arg(fixture->owner));
    }
}

// The VB.NET edit page offers none, yes and no for each yes/no column that allows none, keeps the
// state it showed and writes the column only where the state posted differs from it, and passes
// the structural check.
TEST_P(DotNetNullableBooleans, VBNetOffersNoneYesAndNoAndWritesOnlyAChange)
{
    if (GetParam() == FixtureDatabase::Mariadb)
        GTEST_SKIP() << "MariaDB's BOOLEAN is a TINYINT, edited as a number in a text box";
    for (const QString &method : booleanMethods) {
        SCOPED_TRACE(method.toStdString());
        const QMap<QString, QString> site = fixture->files.value(QStringLiteral("VB.NET_") + method);
        const QString markup = site.value(elementFileEndingWith(site, QStringLiteral("elements_Edit.aspx")));
        const QString code = site.value(elementFileEndingWith(site, QStringLiteral("elements_Edit.aspx.vb")));
        ASSERT_FALSE(code.isEmpty());
        for (const char *column : {"metal", "radioactive"}) {
            const QString name = QString::fromUtf8(column);
            EXPECT_TRUE(markup.contains(QStringLiteral("<asp:DropDownList id=\"cbo%1\" runat=\"server\">\r\n"
                                                       "\t\t\t\t<asp:ListItem Value=\"\"></asp:ListItem>\r\n"
                                                       "\t\t\t\t<asp:ListItem Value=\"True\" Text=\"Yes\"></asp:ListItem>\r\n"
                                                       "\t\t\t\t<asp:ListItem Value=\"False\" Text=\"No\"></asp:ListItem>")
                                            .arg(name)))
                << markup.toStdString();
            EXPECT_FALSE(markup.contains(QStringLiteral("chk") + name));
            EXPECT_TRUE(code.contains(QStringLiteral("ViewState(\"Shown%1\") = cbo%1.SelectedValue").arg(name)));
            EXPECT_TRUE(code.contains(QStringLiteral("If blnKeep%1 Then").arg(name)));
        }
        EXPECT_EQ(vbcheck::blockFault(code), QString());
        EXPECT_EQ(vbcheck::undeclaredNames(code), QStringList());
        EXPECT_EQ(vbcheck::unencodedSqlPieces(code, vbcheck::Language::VisualBasic), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetNullableBooleans,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
