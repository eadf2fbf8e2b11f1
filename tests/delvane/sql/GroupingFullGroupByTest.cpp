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
        try {
            ado::Recordset plan;
            plan.open(QStringLiteral("EXPLAIN ") + statement, session);
            plan.close();
        } catch (const ComError &e) {
            return e.description();
        }
        return QString();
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
        designer.setStatementCheck([](const QString &) { return QString(); });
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
        for (const Asker asker : {Asker::Host, Asker::Designer})
            for (const bool withGridPane : {true, false}) {
                SCOPED_TRACE(asker == Asker::Host ? "asked by the host" : "asked by the designer itself");
                SCOPED_TRACE(withGridPane ? "the grid pane's Group By" : "the host's Group By on the query's grid");
                const Outcomes asked = groupEveryStatement(m.server, connection, withGridPane, asker);
                // Asked, those are refused in words; every other grouping is written as before.
                EXPECT_EQ(asked.refusedByServer, unasked.refusedByServer);
                EXPECT_EQ(asked.grouped, unasked.grouped - unasked.refusedByServer);
                EXPECT_GT(asked.grouped, 50);
            }
    }
}
