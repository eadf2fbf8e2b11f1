// Group By turned on over the round-trip table's ungrouped statements on MariaDB, in each sql_mode
// the table runs in with ONLY_FULL_GROUP_BY added: the host asks its database about the statement
// grouped (as the query window does), so each grouping either writes a statement the server runs,
// or is refused in words naming the expression, with the text, the grouping of the query and of
// the grid pane, and the pane's Undo history as they were; without a question of the host's the
// designer asks its own connection the same. Where nobody asks, the server refuses some of those
// statements (error 1055), which is what the question is for.
#include "RoundTripCases.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/sql/SqlWriterGrouping.h"
#include "platform/ado/Recordset.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/TestSeams.h"

#include <QTextDocument>

#include <cstdio>

using namespace roundtrip;

namespace {

// A statement the server refuses grouped by its listed expression under ONLY_FULL_GROUP_BY (the
// text's 'a' and 'z' make the GROUP BY item another item to it than the listed one).
const QString kRefusedGrouped = QStringLiteral("REPLACE(Word, 'a', 'z')");

// The host's question, as the query window asks it: the statement explained on its session (the
// server checks the grouping there, never at a prepare), never run.
dvDelvane::StatementCheck askingSession(ado::Connection &session)
{
    return [&session](const QString &statement) {
        ado::GroupingAnswer answer;
        try {
            ado::Recordset plan;
            plan.open(QStringLiteral("EXPLAIN ") + statement, session);
            plan.close();
        } catch (const ComError &e) {
            answer.refusal = e.description();
        }
        return answer;
    };
}

struct Outcomes
{
    int grouped = 0, refused = 0, refusedByServer = 0;
};

// Who asks the database about a grouped statement: a host whose question never refuses (the
// server's own answer is then seen only when the statement runs), the host as the query window
// asks, or, with no question of the host's, the designer itself on its connection.
enum class Asker { HostSaysNothing, Host, Designer };

// Every ungrouped statement of the table that the designer reads, grouped by the grid pane's Group
// By or the host's on the query's grid.
Outcomes groupEveryStatement(Server server, const QString &connection, bool withGridPane, Asker asker)
{
    Outcomes out;
    QWidget window;
    dvDelvane designer;
    auto *pane = new dvSQLPane(&window);
    designer.setSQLPane(pane);
    dvGridPane *grid = nullptr;
    if (withGridPane) {
        grid = new dvGridPane(&window);
        designer.setGridPane(grid);
    }
    designer.Connect(Variant(connection));
    pane->setSQLSyntax(syntaxForServer());
    ado::Connection own;
    own.open(connection);
    if (asker == Asker::Host)
        designer.setStatementCheck(askingSession(own));
    else if (asker == Asker::HostSaysNothing)
        designer.setStatementCheck([](const QString &) { return ado::GroupingAnswer(); });
    const bool ask = asker != Asker::HostSaysNothing;
    const QString schema = schemaOf(server, own);
    for (const Statement &s : kStatements) {
        if (!(s.runsOn & server) || (s.refusal && (s.refusedOn & server)) || (s.otherStatementOn & server))
            continue;
        const QString typed = QString::fromUtf8(s.sql).replace(QStringLiteral("{schema}"), schema);
        ScriptedMessages messages;
        pane->textBox()->clear();
        try {
            if (!pane->ParseSQLStatement(typed))
                continue;
        } catch (const ComError &) {
            continue; // refused by the reader: the round-trip tests hold it
        }
        if (designer.Grid()->ShowGroupBy())
            continue;
        QString error;
        const QString ungrouped = pane->SQLStatement();
        if (!rowsOf(own, ungrouped, error))
            continue; // the statement as written does not run here: no grouping's doing
        SCOPED_TRACE(typed.toStdString());
        const int undoSteps = pane->textBox()->document()->availableUndoSteps();
        if (grid)
            grid->setShowGroupBy(true);
        else
            designer.Grid()->setShowGroupBy(true);
        QCoreApplication::processEvents();
        const QString written = pane->SQLStatement();
        if (!messages.messages().isEmpty()) {
            ++out.refused;
            EXPECT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            const QString words = messages.lastPrompt();
            EXPECT_TRUE(words.startsWith(kGroupingOnRefused.section(QLatin1Char('%'), 0, 0))) << words.toStdString();
            if (words.contains(QLatin1String("the database refuses"))) {
                ++out.refusedByServer;
                EXPECT_TRUE(words.contains(QLatin1String("1055")) || words.contains(QLatin1String("GROUP BY"))) << words.toStdString();
            }
            if (typed.contains(kRefusedGrouped, Qt::CaseInsensitive)) {
                EXPECT_TRUE(words.contains(kRefusedGrouped)) << words.toStdString();
            }
            EXPECT_EQ(written, ungrouped);
            EXPECT_EQ(pane->textBox()->document()->availableUndoSteps(), undoSteps);
            EXPECT_FALSE(designer.Grid()->ShowGroupBy());
            if (grid) {
                EXPECT_FALSE(grid->ShowGroupBy());
            }
            continue;
        }
        ++out.grouped;
        EXPECT_TRUE(designer.Grid()->ShowGroupBy());
        const bool runs = rowsOf(own, written, error).has_value();
        if (ask) {
            EXPECT_TRUE(runs) << "the server refuses the grouped statement: " << error.toStdString() << "\n" << written.toStdString();
        } else if (!runs) {
            EXPECT_TRUE(error.contains(QLatin1String("GROUP BY"))) << error.toStdString() << "\n" << written.toStdString();
            ++out.refusedByServer;
        }
    }
    return out;
}

} // namespace

TEST(GroupingFullGroupBy, GroupingOnIsRunByMariaDBOrRefusedNamingTheExpressionInEverySqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    for (const MariadbMode &m : kMariadbModes) {
        SCOPED_TRACE(m.mode ? m.mode : "default");
        ServerDatabase db(server, false);
        fill(db.connection, m.server);
        const QString mode = m.mode ? QLatin1String(m.mode) + QStringLiteral(",ONLY_FULL_GROUP_BY") : QStringLiteral("ONLY_FULL_GROUP_BY");
        const QString connection = withSqlMode(db.connection, mode);
        // Unasked, the server refuses a grouping the designer wrote.
        const Outcomes unasked = groupEveryStatement(m.server, connection, false, Asker::HostSaysNothing);
        EXPECT_GT(unasked.refusedByServer, 0);
        std::printf("grouping on, MariaDB %s with ONLY_FULL_GROUP_BY, unasked: %d written, %d of them refused by the server "
                    "when run\n",
                    m.mode ? m.mode : "default", unasked.grouped, unasked.refusedByServer);
        for (const Asker asker : {Asker::Host, Asker::Designer})
            for (const bool withGridPane : {true, false}) {
                SCOPED_TRACE(asker == Asker::Host ? "asked by the host" : "asked by the designer itself");
                SCOPED_TRACE(withGridPane ? "the grid pane's Group By" : "the host's Group By on the query's grid");
                const Outcomes asked = groupEveryStatement(m.server, connection, withGridPane, asker);
                std::printf("grouping on, MariaDB %s with ONLY_FULL_GROUP_BY, asked by the %s, %s: %d written, %d refused in "
                            "words (%d in the server's)\n",
                            m.mode ? m.mode : "default", asker == Asker::Host ? "host" : "designer",
                            withGridPane ? "grid pane" : "query grid", asked.grouped, asked.refused, asked.refusedByServer);
                // Asked, those are refused in words; every other grouping is written as before.
                EXPECT_EQ(asked.refusedByServer, unasked.refusedByServer);
                EXPECT_EQ(asked.grouped, unasked.grouped - unasked.refusedByServer);
                EXPECT_GT(asked.grouped, 50);
            }
    }
}

// A host that reads and runs statements in a session of its own (the designer's reading session)
// with a temporary table in it: the designer's connection cannot see that table, so the question
// goes to the host's session, where that leaves everything the session tells afterwards as it
// was (compared with the same steps without Group By); elsewhere grouping goes on and the host's
// user is told it was not checked.
TEST(GroupingFullGroupBy, ATemporaryTableOfTheReadingSessionIsAskedThereLeavingItAsItWas)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    const QStringList temporary = {
        QStringLiteral("CREATE TEMPORARY TABLE tmp_orders (id INTEGER AUTO_INCREMENT PRIMARY KEY, cust INTEGER, t VARCHAR(10))"),
        QStringLiteral("INSERT INTO tmp_orders (cust, t) VALUES (1, 'ab'), (1, 'ab'), (2, 'cb')")};
    const QString plain = QStringLiteral("SELECT tmp_orders.cust FROM tmp_orders");
    const QString refused = QStringLiteral("SELECT REPLACE(t, 'b', 'p') AS x FROM tmp_orders");
    const QString warned = QStringLiteral("SELECT REPLACE(t, 'b', 'p') AS x FROM tmp_orders WHERE cust / 0 IS NULL");
    enum class Outcome { Grouped, Refused, Unchecked };
    const struct Case
    {
        const char *name;
        QStringList before; // run in the host's session after the table is made
        QString statement;  // run there, then typed into the designer and grouped
        QStringList after;  // run there before grouping
        Outcome outcome;
        const char *words; // in the refusal or the note
    } cases[] = {
        {"a grouping the server takes", {}, plain, {}, Outcome::Grouped, ""},
        {"a grouping the server refuses", {}, refused, {}, Outcome::Refused, "isn't in GROUP BY"},
        {"warnings of the last statement to be read", {}, warned, {}, Outcome::Unchecked, "SHOW WARNINGS"},
        {"rows changed by the last statement", {}, refused, {QStringLiteral("UPDATE tmp_orders SET cust = cust WHERE id < 3")},
         Outcome::Unchecked, "ROW_COUNT()"},
        {"an open transaction", {QStringLiteral("START TRANSACTION")}, refused, {}, Outcome::Unchecked, "transaction"},
        {"autocommit off", {QStringLiteral("SET autocommit = 0")}, refused, {}, Outcome::Unchecked, "autocommit"},
    };
    for (const char *mode : {"ONLY_FULL_GROUP_BY", "ANSI_QUOTES,ONLY_FULL_GROUP_BY"}) {
        const QString connection = withSqlMode(db.connection, QString::fromLatin1(mode));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(mode) + ", " + c.name);
            // The steps of the host, with or without Group By; what the host's session then tells
            // of its last statement, and the grouped statement written.
            auto steps = [&](bool groupBy, ScriptedMessages &messages) {
                ado::Connection session;
                session.open(connection);
                for (const QString &sql : temporary + c.before)
                    session.execute(sql);
                // The host follows its session's transaction, as the query window does after each
                // statement it runs.
                session.provider().knownTransactionState();
                QString error;
                EXPECT_EQ(rowsOf(session, c.statement, error).value_or(QStringList{error}).size(), 3);
                for (const QString &sql : c.after)
                    session.execute(sql);
                QWidget window;
                dvDelvane designer;
                auto *pane = new dvSQLPane(&window);
                auto *grid = new dvGridPane(&window);
                designer.setSQLPane(pane);
                designer.setGridPane(grid);
                designer.Connect(Variant(connection));
                designer.setReadingSession(session);
                pane->setSQLSyntax(syntaxForServer());
                EXPECT_TRUE(pane->ParseSQLStatement(c.statement));
                messages.clear();
                if (groupBy) {
                    grid->setShowGroupBy(true);
                    QCoreApplication::processEvents();
                }
                QStringList told = rowsOf(session, QStringLiteral("SELECT ROW_COUNT(), FOUND_ROWS(), LAST_INSERT_ID(), "
                                                                  "DATABASE(), @@in_transaction, @@autocommit, @@sql_mode"),
                                          error)
                                       .value_or(QStringList{error});
                told += rowsOf(session, QStringLiteral("SHOW WARNINGS"), error).value_or(QStringList{error});
                return std::pair(told, pane->SQLStatement());
            };
            ScriptedMessages messages;
            const auto [before, ungrouped] = steps(false, messages);
            const auto [after, written] = steps(true, messages);
            EXPECT_EQ(after, before);
            if (c.statement == warned) {
                // The warnings of the user's statement are still there to read.
                EXPECT_TRUE(before.join(QLatin1Char(' ')).contains(QLatin1String("Division by 0"))) << before.join(" / ").toStdString();
            }
            const QString words = messages.lastPrompt();
            switch (c.outcome) {
            case Outcome::Grouped:
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                EXPECT_TRUE(written.contains(QLatin1String("GROUP BY"))) << written.toStdString();
                break;
            case Outcome::Refused:
                ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                EXPECT_TRUE(words.startsWith(kGroupingOnRefused.section(QLatin1Char('%'), 0, 0))) << words.toStdString();
                EXPECT_TRUE(words.contains(QLatin1String(c.words))) << words.toStdString();
                EXPECT_EQ(written, ungrouped);
                break;
            case Outcome::Unchecked:
                ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                EXPECT_TRUE(words.startsWith(QLatin1String("Grouping was turned on without the database's check")))
                    << words.toStdString();
                EXPECT_TRUE(words.contains(QLatin1String(c.words))) << words.toStdString();
                EXPECT_TRUE(written.contains(QLatin1String("GROUP BY"))) << written.toStdString();
                break;
            }
        }
    }
}
