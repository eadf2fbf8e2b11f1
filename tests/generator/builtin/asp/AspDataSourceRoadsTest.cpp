// The generated ASP edit pages write a key or value holding a backslash and a quote as a text of
// that very value whatever road the connection string takes to the database (a data source of
// the test's own, the MariaDB driver named by its file, MariaDB sessions without backslash
// escapes, a PostgreSQL data source whose sessions read escapes) and whatever the repository
// recorded of its server (nothing, another database's name, the server a data source reached
// before it was pointed elsewhere): the generation run asks the server what it is, and the pages
// quote names as that database does and ask their own connection which database it is and how
// its session reads a backslash. The pages run in the test page host for RecordSets and Direct
// SQL; what the database then holds is read through its driver named as registered.
#include "tests/generator/builtin/DataSourceRoads.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

struct RoadSite : RoadFixture
{
    QMap<QString, QString> siteFolders; // by data access method
};

const QStringList methods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};

// The edit page of the codes table in a site folder.
QString editPageIn(const QString &folder)
{
    QDirIterator it(folder, {QStringLiteral("*odes_Edit.asp")}, QDir::Files);
    return it.hasNext() ? QFileInfo(it.next()).fileName() : QString();
}

// Posts a forged key to the delete action of the edit page of the site in `folder`, then adds a
// record whose key and note are a backslash and a quote and deletes it by its key alone:
// `stored` reads what the database then holds, which must be `before` after the forged key and
// after the delete, and hold the typed text byte for byte in between.
void expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(const QString &folder, const std::function<QStringList()> &stored)
{
    const QStringList before = stored();
    const QString typed = QStringLiteral("a\\b'c");
    const QString page = editPageIn(folder);
    ASSERT_FALSE(page.isEmpty()) << "no edit page";
    AspPageHost host(folder);
    const AspPageHost::Result forged = host.run(
        page, {}, {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keycode", "\\' OR 1=1 -- "}});
    EXPECT_TRUE(forged.error.isEmpty()) << forged.error.toStdString();
    EXPECT_EQ(stored(), before);

    const AspPageHost::Result form = runPage(host, page);
    AspPageHost::Values values = fixtureFormValues(form.output);
    for (auto &value : values) {
        if (value.first == QLatin1String("code") || value.first.contains(QLatin1String("note")))
            value.second = typed;
    }
    values.append({QStringLiteral("FormAction"), QStringLiteral("Update")});
    const AspPageHost::Result added = runPage(host, page, {}, values);
    EXPECT_FALSE(added.output.contains(QStringLiteral("This field must"))) << added.output.right(2000).toStdString();
    QStringList withTyped = before;
    withTyped << typed + QLatin1Char('|') + typed;
    withTyped.sort();
    EXPECT_EQ(stored(), withTyped);

    const AspPageHost::Result deleted = host.run(
        page, {}, {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keycode", typed}});
    EXPECT_TRUE(deleted.error.isEmpty()) << deleted.error.toStdString();
    ASSERT_EQ(stored(), before);
}

// A copy of the site in `folder` whose global.asa says the opposite of what the run wrote of
// whether the connection's database reads a backslash as an escape character.
std::unique_ptr<QTemporaryDir> siteSayingTheOpposite(const QString &folder)
{
    auto copy = std::make_unique<QTemporaryDir>();
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::copy(path, copy->filePath(QFileInfo(path).fileName()));
    }
    QFile file(copy->filePath(QStringLiteral("global.asa")));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression flag(QStringLiteral(R"re((Application\("Main_SQLBackslashEscapes"\) = )(True|False))re"));
    const QRegularExpressionMatch m = flag.match(text);
    if (!m.hasMatch())
        return nullptr;
    text.replace(m.capturedStart(2), m.capturedLength(2), m.captured(2) == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    file.write(text.toUtf8());
    return copy;
}

} // namespace

class AspDataSourceRoads : public RoadFixtureTest<RoadSite>
{
protected:
    void makeSites(RoadSite &site) override
    {
        prepareAspSite();
        site.siteFolders = generateAspSites(site, methods);
    }
};

TEST_P(AspDataSourceRoads, TheExtractionKeepsWhatTheServerIsAndTheSessionsReadAsTheRoadSets)
{
    expectTheServerKeptAndTheSessionAsSet();
}

// A forged key deletes nothing; a key and a value holding a backslash and a quote are stored byte
// for byte, and the record is deleted again by its key alone.
TEST_P(AspDataSourceRoads, AForgedKeyDeletesNothingAndBackslashesAndQuotesAreStoredAsTyped)
{
    ASSERT_EQ(stored(), (QStringList{"a1|first", "b2|second"}));
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(fixture->siteFolders.value(method), [this] { return stored(); });
    }
}

// The pages ask their own connection which database it reaches and how its session reads a
// backslash, whatever the site's global.asa says of it (a site generated for another database,
// or before its data source was pointed elsewhere).
TEST_P(AspDataSourceRoads, ThePagesAskTheirOwnConnectionWhateverTheSiteSaysOfTheDatabase)
{
    ASSERT_EQ(stored(), (QStringList{"a1|first", "b2|second"}));
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        const std::unique_ptr<QTemporaryDir> site = siteSayingTheOpposite(fixture->siteFolders.value(method));
        ASSERT_TRUE(site) << "the site's global.asa does not say how the connection reads backslashes";
        expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(site->path(), [this] { return stored(); });
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, AspDataSourceRoads, everyRoad, roadName);

// A repository whose connection has no recorded server name, the name of another database, or
// that of the PostgreSQL server its data source reached when it was extracted, while the data
// source now reaches MariaDB: the run asks the server what it is, and the pages their own
// connection, so a forged key deletes nothing and a backslash and a quote are stored as typed.
class AspUnrecordedServers : public ExtractedFixtureTest<RoadSite, ServerRecord>
{
protected:
    void make(RoadSite &site) final
    {
        extractWithServerRecord(site, GetParam());
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, methods);
        site.dbmsName = recordedServerName();
    }

    QStringList stored() const { return storedCodes(*fixture, Road::MariadbDsn); }
};

TEST_P(AspUnrecordedServers, TheRunRecordsTheServerItReachesAndTheForgedKeyDeletesNothing)
{
    EXPECT_TRUE(fixture->dbmsName.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive)
                || fixture->dbmsName.contains(QStringLiteral("MySQL"), Qt::CaseInsensitive))
        << fixture->dbmsName.toStdString();
    ASSERT_EQ(stored(), (QStringList{"a1|first", "b2|second"}));
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(fixture->siteFolders.value(method), [this] { return stored(); });
    }
}

INSTANTIATE_TEST_SUITE_P(ServerRecords, AspUnrecordedServers, everyServerRecord, serverRecordName);
