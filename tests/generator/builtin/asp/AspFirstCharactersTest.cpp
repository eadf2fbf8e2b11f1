// The generated ASP pages keep texts whose first character MariaDB's driver measures short (its
// code ends in D8–DB): the list shows them whole, and saving a row unchanged stores them byte for
// byte, by every data access method on every database.
#include "tests/asphost/AspPageHost.h"
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

namespace {

// Both page names follow the table's name, first_chars, so renaming the table in the statements
// below means changing them too.
const QString firstCharsListPage = QStringLiteral("kv_first_chars_List.asp");
const QString firstCharsEditPage = QStringLiteral("kv_first_chars_Edit.asp");

// The texts by row: the issue's own examples and more first characters of the kind.
const QStringList firstCharLabels = {QStringLiteral("Último Pau-De-Arara"), QStringLiteral("Øresund"),
                            QStringLiteral("付款方式"), QStringLiteral("Әлем")};
// Paired with the labels by index: entry i of both lists fills row i + 1, so the two lists must
// stay equally long. The last byte of each first character's code is what counts: Ú is U+00DA, Û
// is U+00DB, ﻛ is U+FEDB and ә is U+04D9.
const QStringList firstCharNotes = {QStringLiteral("Úx"), QStringLiteral("Ûber"), QStringLiteral("ﻛتاب"),
                           QStringLiteral("ә")};

// The texts go into the SQL and are later sought in the page's HTML without any escaping, so a new
// text must hold no quote and no HTML special character.
QStringList firstCharStatements(FixtureDatabase database)
{
    QString values;
    // Builds one list of rows for all databases, such as "(1, 'Último Pau-De-Arara', 'Úx'), (2,
    // 'Øresund', 'Ûber')"; the separator is empty for the first row only.
    for (qsizetype i = 0; i < firstCharLabels.size(); ++i)
        values += QStringLiteral("%1(%2, '%3', '%4')").arg(i ? QStringLiteral(", ") : QString()).arg(i + 1).arg(firstCharLabels[i], firstCharNotes[i]);
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {"CREATE TABLE first_chars (char_id INTEGER PRIMARY KEY, label VARCHAR(40), note VARCHAR(40))",
                "INSERT INTO first_chars VALUES " + values};
    case FixtureDatabase::Postgres:
        return {"CREATE SCHEMA shop", "CREATE TABLE shop.first_chars (char_id INTEGER PRIMARY KEY, label VARCHAR(40), note VARCHAR(40))",
                "INSERT INTO shop.first_chars VALUES " + values};
    case FixtureDatabase::Mariadb:
        // The character set is named on the table and again on the procedure's parameters, which
        // would otherwise take the database's default and might not hold every text.
        return {"CREATE TABLE first_chars (char_id INT PRIMARY KEY, label VARCHAR(40), note VARCHAR(40)) CHARACTER SET utf8mb4",
                "INSERT INTO first_chars VALUES " + values,
                // The procedures the edit page calls when it saves through stored procedures.
                "CREATE PROCEDURE up_first_chars_Get(IN p_id INT) SELECT * FROM first_chars WHERE char_id = p_id",
                "CREATE PROCEDURE up_first_chars_Update(IN p_id INT, IN p_label VARCHAR(40) CHARACTER SET utf8mb4,"
                " IN p_note VARCHAR(40) CHARACTER SET utf8mb4)"
                " UPDATE first_chars SET label = p_label, note = p_note WHERE char_id = p_id"};
    }
    return {};
}

// Its own type, so the suite keeps its own fixtures.
struct FirstCharSite : AspSitesFixture
{
};

} // namespace

class AspFirstCharacters : public ExtractedFixtureTest<FirstCharSite>
{
protected:
    void make(FirstCharSite &site) override { makeAspSites(site, GetParam(), firstCharStatements(GetParam())); }

    // The rows as the database stores them, the texts' UTF-8 in hex, through its own client library.
    QString storedRows() const
    {
        // Hex keeps the comparison in plain ASCII, so the way a driver measures the text cannot
        // affect the check. PostgreSQL's encode gives lowercase digits, hence upper; 'Úx' reads as
        // C39A78 on each database.
        const QString hex = GetParam() == FixtureDatabase::Postgres ? QStringLiteral("upper(encode(convert_to(%1, 'UTF8'), 'hex'))")
                                                                    : QStringLiteral("hex(%1)");
        const QString sql = QStringLiteral("SELECT char_id, ") + hex.arg(QStringLiteral("label")) + QStringLiteral(", ")
                            + hex.arg(QStringLiteral("note")) + QStringLiteral(" FROM ") + fixture->owner
                            + QStringLiteral("first_chars ORDER BY char_id");
        return (GetParam() == FixtureDatabase::Sqlite ? rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")), sql)
                                                      : rawOdbcRows(fixture->connectionString, sql))
            .join(QLatin1Char('\n'));
    }
};

TEST_P(AspFirstCharacters, TheListShowsTheTextsWholeAndSavingUnchangedKeepsThem)
{
    // The expected rows come from the constants above, not from a first read, in the form
    // storedRows gives: "1|hex of label|hex of note".
    QStringList expected;
    for (qsizetype i = 0; i < firstCharLabels.size(); ++i)
        expected << QStringLiteral("%1|%2|%3").arg(i + 1).arg(QString::fromLatin1(firstCharLabels[i].toUtf8().toHex().toUpper()),
                                                          QString::fromLatin1(firstCharNotes[i].toUtf8().toHex().toUpper()));
    // Stops here if the texts were not stored correctly to begin with, so that a later difference
    // points to a save through the page.
    ASSERT_EQ(storedRows(), expected.join(QLatin1Char('\n')));
    // The sites are checked in turn against the same rows and nothing is restored between them, so
    // a save that alters a text also fails the checks that follow it.
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QString list = runPage(host, firstCharsListPage).output;
        // The enclosing > and < make a text that lost characters at either end fail, where a bare
        // search could match inside a longer one.
        for (const QString &text : firstCharLabels + firstCharNotes)
            EXPECT_TRUE(list.contains(QLatin1Char('>') + text + QLatin1Char('<'))) << text.toStdString() << "\n" << list.toStdString();
        for (qsizetype id = 1; id <= firstCharLabels.size(); ++id) {
            SCOPED_TRACE(id);
            const AspPageHost::Result shown = runPage(host, firstCharsEditPage, {{"char_id", QString::number(id)}});
            const AspPageHost::Values form = fixtureFormValues(shown.output);
            runPage(host, firstCharsEditPage, {}, fixtureWith(form, {{"FormAction", "Update"}}));
            // Compares the whole table after each save, which also catches a change to a row other
            // than the one posted.
            EXPECT_EQ(storedRows(), expected.join(QLatin1Char('\n')));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspFirstCharacters,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
