// What generation's check of saved queries costs the server: one statement for each query, as the
// server's own log counts them (its general log, which the test switches on for the while), with
// the answers the check gave before.
#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/Generator.h"
#include "generator/ui/generate/frmOverwritePrompt.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/MariadbSessionLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestSeams.h"

#include <QDir>

namespace {

class QuietMonitor : public GenerationMonitor
{
public:
    int cancelValue() const override { return 0; }
    void setCancelValue(int) override {}
    void showFileTypeIcon(const QString &) override {}
    OverwriteAnswer askOverwrite(const QString &path) override { return frmOverwritePrompt::askAboutFile(path); }
};

class SavedQueryChecks : public GenerationTest
{
protected:
    QuietMonitor monitor;
};

} // namespace

// A hundred saved queries over one MariaDB table, and one over a table gone since it was saved:
// each query's check is one statement at the server (prepared or run, each counted), the gone
// one is refused in the database's words, and every other query gets its pages.
TEST_F(SavedQueryChecks, EachSavedQueryCostsMariadbOneStatement)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "cases not checked, missing: MariaDB server";
    selectTemplates({QStringLiteral("Asp_Index.kvt"), QStringLiteral("Asp_List.kvt")});
    ServerTestDatabase database(server, QStringLiteral("kavo_counted_"), false);
    run(QStringLiteral("UPDATE tblConnection SET ConnectionString = %1, DBMSName = 'MariaDB' WHERE Connection = 'Main'")
            .arg(sqlText(database.connection())));
    {
        ado::Connection user;
        user.open(database.connection());
        for (const char *table : {"kv_counted_q", "kv_counted_gone"})
            user.execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, label VARCHAR(20))").arg(QLatin1String(table)));
        user.execute(QStringLiteral("INSERT INTO kv_counted_q VALUES (1, 'one'), (2, 'two')"));
    }
    constexpr int count = 100;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Counted%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(storeSavedQuery(name, QStringLiteral("SELECT id, label FROM kv_counted_q ORDER BY label DESC")));
        selectTable(name);
    }
    ASSERT_TRUE(storeSavedQuery(QStringLiteral("Gone"), QStringLiteral("SELECT id, label FROM kv_counted_gone")));
    selectTable(QStringLiteral("Gone"));
    rawOdbcRows(database.connection(), QStringLiteral("DROP TABLE kv_counted_gone"));

    MariadbSessionLog log(server);
    // What the server was sent over the hundred queries' table, by any session (only the run's
    // sessions name it while it runs), "command|text" each: a statement run directly, a prepared
    // one executed, and one prepared only (described) are each one statement.
    const auto sent = [&] {
        return rawOdbcRows(server, QStringLiteral("SELECT command_type, CONVERT(argument USING utf8mb4) FROM mysql.general_log "
                                                  "WHERE command_type IN ('Query', 'Prepare', 'Execute') AND "
                                                  "CONVERT(argument USING utf8mb4) LIKE '%kv\\_counted\\_q%'"));
    };
    const qsizetype before = sent().size();

    ScriptedMessages messages;
    Generator generator(&monitor);
    generator.Generate(dir.path(), dir.filePath(QStringLiteral("Build")), QStringLiteral("Sales"));
    const QStringList logged = sent().mid(before);
    QStringList statements, prepared;
    for (const QString &line : logged) {
        const QString command = line.section(QLatin1Char('|'), 0, 0), text = line.section(QLatin1Char('|'), 1);
        if (command == QLatin1String("Prepare")) {
            prepared << text;
        } else {
            statements << text;
            if (command == QLatin1String("Execute"))
                prepared.removeOne(text);
        }
    }
    statements << prepared;
    EXPECT_EQ(statements.size(), count) << logged.join(QLatin1Char('\n')).toStdString();

    const RunReport &report = generator.report();
    EXPECT_TRUE(report.notes.isEmpty()) << report.summary().toStdString();
    ASSERT_EQ(report.refusals.size(), 1) << report.summary().toStdString();
    EXPECT_TRUE(report.refusals.first().startsWith(
        QStringLiteral("The saved query 'Gone' cannot be listed: its database refuses the statement its list pages run: ")))
        << report.refusals.first().toStdString();
    EXPECT_TRUE(report.refusals.first().contains(QStringLiteral("kv_counted_gone"))) << report.refusals.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(deployment.path()).filePath(QStringLiteral("kvCounted099_List.asp"))));
}
