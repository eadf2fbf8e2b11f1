// The generated ASP site of tables and a saved query named in Japanese, on SQLite, PostgreSQL and
// MariaDB: the names' compressed forms are all "_"; each gets a code name of its own, spelled by
// its code points, every object's files are written, and every page lists, views and saves its
// own rows and columns.
#include "tests/generator/builtin/NonLatinNamesFixture.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QFileInfo>

namespace {

// The space drops out of the code name, so the query's list page is kv_ActorNames_List.asp.
const QString namesQuery = QStringLiteral("Actor Names");

} // namespace

// Both tests take their pages from siteFolders, which maps a data access method to the folder of
// its generated site. The sites of one fixture work on the same database, so a test puts changed
// rows back before the next method reads them.
class AspNonLatinNames : public ExtractedFixtureTest<AspSitesFixture>
{
protected:
    // The order matters: the data layer gets the saved query after the extraction and before the
    // sites are generated, so that pages are written for the query too.
    void make(AspSitesFixture &site) override
    {
        extractFixture(site, GetParam(), nonLatinStatements(GetParam()));
        // Without a connection string, or after a failed extraction, no query is added and no site
        // is generated.
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        // A saved query whose aliases are the two Japanese names.
        const QString quote = GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("`") : QStringLiteral("\"");
        // The two-argument arg() fills both places in one pass: %1 is the database's quote
        // character around each alias, %2 the owner prefix, which stands directly before the table
        // name and so has to bring its own separator.
        const QString statement = QStringLiteral("SELECT actor_id, first_name AS %1名前%1, last_name AS %1苗字%1 FROM %2actor")
                                      .arg(quote, site.owner);
        UIDataLayer &data = *gUIDataLayer;
        data.SetTableQuery(QStringLiteral("Main"), namesQuery,
                           QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=") + statement
                               + QStringLiteral("\r\nEnd SQLData\r\n"));
        data.SetSelectedTable(QStringLiteral("Main"), namesQuery, true);
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    // Reads the table past the generated pages, one string per row: the id, then the quoted texts,
    // joined by "|", as in 1|'太郎'|'山田'.
    QStringList people() const
    {
        return rawFixtureRows(GetParam(), *fixture, QStringLiteral("人物"), QStringLiteral("id"),
                              {QStringLiteral("名前"), QStringLiteral("苗字")});
    }
};

TEST_P(AspNonLatinNames, EveryObjectIsWrittenAndEachColumnIsItsOwnField)
{
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        const QString folder = fixture->siteFolders.value(method);
        // Files of their own for the two tables, the usual ones for the rest.
        for (const char *page : {"kv__u4EBA_u7269_List.asp", "kv__u4EBA_u7269_View.asp", "kv__u4EBA_u7269_Edit.asp",
                                 "kv__u54C1_u76EE_List.asp", "kv_actor_List.asp", "kv_ActorNames_List.asp"})
            EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(page))) << page;
        AspPageHost host(folder);

        // The page name is "kv_" plus the code name _u4EBA_u7269, the code points of 人 and 物,
        // hence the double underscore.
        const AspPageHost::Result persons = runPage(host, QStringLiteral("kv__u4EBA_u7269_List.asp"));
        for (const char *value : {"太郎", "山田"})
            EXPECT_TRUE(persons.output.contains(QString::fromUtf8(value))) << value << "\n" << persons.output.toStdString();
        const AspPageHost::Result items = runPage(host, QStringLiteral("kv__u54C1_u76EE_List.asp"));
        EXPECT_TRUE(items.output.contains(QStringLiteral("緑茶"))) << items.output.toStdString();
        // Both table names compress to underscores alone, so a person's name here would mean that
        // the two tables' pages had been mixed up.
        EXPECT_FALSE(items.output.contains(QStringLiteral("太郎")));
        const AspPageHost::Result names = runPage(host, QStringLiteral("kv_ActorNames_List.asp"));
        for (const char *value : {"Ann", "Lee"})
            EXPECT_TRUE(names.output.contains(QLatin1String(value))) << value << "\n" << names.output.toStdString();

        const AspPageHost::Result view = runPage(host, QStringLiteral("kv__u4EBA_u7269_View.asp"), {{"id", "1"}});
        for (const char *value : {"太郎", "山田"})
            EXPECT_TRUE(view.output.contains(QString::fromUtf8(value))) << value << "\n" << view.output.toStdString();

        // The edit page shows each column in its own field and saves a change to one of them alone.
        const AspPageHost::Result shown = runPage(host, QStringLiteral("kv__u4EBA_u7269_Edit.asp"), {{"id", "1"}});
        const AspPageHost::Values form = fixtureFormValues(shown.output);
        // A missing field gives "(no field)" rather than an empty string, so a failure tells it
        // from a field that is there but blank.
        const auto valueOf = [&form](const char *field) {
            for (const auto &[name, value] : form)
                if (name == QLatin1String(field))
                    return value;
            return QStringLiteral("(no field)");
        };
        EXPECT_EQ(valueOf("_u540D_u524D"), QStringLiteral("太郎")) << shown.output.toStdString();
        EXPECT_EQ(valueOf("_u82D7_u5B57"), QStringLiteral("山田"));
        // The query values are empty, so the id of the row to update has to come from the posted
        // form.
        const AspPageHost::Result saved
            = host.run(QStringLiteral("kv__u4EBA_u7269_Edit.asp"), {},
                       fixtureWith(form, {{"FormAction", "Update"}, {"_u82D7_u5B57", "佐藤"}}));
        EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
        // Comparing the whole row shows that the surname changed and the first name, posted
        // unchanged, stayed.
        EXPECT_EQ(people(), QStringList{QStringLiteral("1|'太郎'|'佐藤'")});
        // Puts the surname back for the next method's site; no WHERE is needed, as the table holds
        // this one row.
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1人物 SET 苗字 = '山田'"));
    }
}

// Every column of a table whose names meet once compressed is its own field, named after the
// column alone: the names outside ASCII spelled, a_b and "a b" as always, "a-b" spelled beside a_b.
TEST_P(AspNonLatinNames, ColumnsWhoseCompressedNamesMeetAreEachTheirOwnField)
{
    const QString q = nonLatinQuoteOf(GetParam());
    // These go into SQL as written, so the names with "-" or a space carry their quotes. Their
    // order has to match that of the fields below, because the expected row is built from those.
    const QStringList columns = {QStringLiteral("名前"), QStringLiteral("苗字"), QStringLiteral("名前_"), QStringLiteral("a_b"),
                                 q + QStringLiteral("a-b") + q, q + QStringLiteral("a b") + q};
    // The form field's name, the text stored at the start and the text the test saves in its
    // place.
    struct Field
    {
        const char *name, *value, *changed;
    };
    // "-" is U+002D, so "a-b" becomes a_u002Db and stays apart from a_b, while "a b" just loses
    // its space and becomes ab.
    const Field fields[] = {
        {"_u540D_u524D", "太郎", "一郎"}, {"_u82D7_u5B57", "山田", "佐藤"}, {"_u540D_u524D_", "次郎", "三郎"},
        {"a_b", "ab1", "x1"},              {"a_u002Db", "ab2", "x2"},      {"ab", "ab3", "x3"},
    };
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result list = runPage(host, QStringLiteral("kv__u540D_u7C3F_List.asp"));
        for (const Field &field : fields)
            EXPECT_TRUE(list.output.contains(QString::fromUtf8(field.value))) << field.value;
        const AspPageHost::Result shown = runPage(host, QStringLiteral("kv__u540D_u7C3F_Edit.asp"), {{"id", "1"}});
        // This one form serves every field's save below, which works because the row is reset
        // after each of them.
        const AspPageHost::Values form = fixtureFormValues(shown.output);
        QStringList expected = {QStringLiteral("1")};
        for (const Field &field : fields) {
            SCOPED_TRACE(field.name);
            const QString name = QString::fromLatin1(field.name);
            const auto found = std::find_if(form.begin(), form.end(), [&](const auto &pair) { return pair.first == name; });
            // Has to end the test on a missing field, since the iterator is dereferenced next.
            ASSERT_NE(found, form.end()) << shown.output.toStdString();
            EXPECT_EQ(found->second, QString::fromUtf8(field.value));
            // A change to one field is saved to its own column alone.
            const AspPageHost::Result saved = host.run(QStringLiteral("kv__u540D_u7C3F_Edit.asp"), {},
                                                       fixtureWith(form, {{"FormAction", "Update"}, {field.name, field.changed}}));
            EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
            QStringList row = {QStringLiteral("1")};
            // Comparing addresses picks out the field being saved; the others keep their stored
            // text. For a_b the row is 1|'太郎'|'山田'|'次郎'|'x1'|'ab2'|'ab3'.
            for (const Field &other : fields)
                row << QLatin1Char('\'') + QString::fromUtf8(&other == &field ? other.changed : other.value) + QLatin1Char('\'');
            EXPECT_EQ(rawFixtureRows(GetParam(), *fixture, QStringLiteral("名簿"), QStringLiteral("id"), columns),
                      QStringList{row.join(QLatin1Char('|'))});
            // Passing "%1" for %1 leaves that place open for the owner prefix, while %2 becomes
            // the quote character. Chained arg() calls would not do, as the second would fill the
            // %1 just put back.
            executeOnFixture(*fixture, QStringLiteral("UPDATE %1名簿 SET 名前 = '太郎', 苗字 = '山田', 名前_ = '次郎', a_b = 'ab1', "
                                                      "%2a-b%2 = 'ab2', %2a b%2 = 'ab3'").arg(QStringLiteral("%1"), q));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspNonLatinNames,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
