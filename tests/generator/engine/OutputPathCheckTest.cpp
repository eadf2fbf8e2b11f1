// The check of a run's planned files before anything is written: the first problem in the plan's
// order is the one told, two objects on one file named by the first two that share it.
#include "generator/engine/OutputPathCheck.h"

#include "tests/generator/engine/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Runs outputPathProblem over small hand-written plans and compares its answer with the message
// each plan should give. planOf turns a list into a function that hands the outputs to a visitor
// in list order and returns once the visitor says false, so a check can end the walk at its first
// problem. The list is captured by value, so the function outlives its argument.
PlannedOutputs planOf(const QList<PlannedOutput> &outputs)
{
    return [outputs](const std::function<bool(const PlannedOutput &)> &visit) {
        for (const PlannedOutput &output : outputs)
            if (!visit(output))
                return;
    };
}

} // namespace

TEST(OutputPathCheck, TheFirstProblemInThePlansOrderIsTold)
{
    // 304 characters in all, above the 255 bytes that common Linux file systems allow for one
    // name.
    const QString tooLong = QString(300, QLatin1Char('n')) + QStringLiteral(".asp");
    struct Case
    {
        const char *what;
        QList<PlannedOutput> plan;
        QString startsWith; // empty: no problem
        QStringList named;  // what the message names
    };
    // The third and fourth plans hold the same outputs in a different order: the long name comes
    // second in one, before a.asp repeats, and third in the other, after the repeat.
    const Case cases[] = {
        {"every file its own", {{"Main.A", "List", "a.asp"}, {"Main.B", "List", "b.asp"}, {"Main.A", "Edit", "sub/a.asp"}}, {}, {}},
        {"two objects on one file",
         {{"Main.A", "List", "a.asp"}, {"Main.B", "List", "b.asp"}, {"Main.C", "Edit", "a.asp"}, {"Main.D", "Edit", "a.asp"}},
         SameOutputObjectsMessage,
         {"Object: Main.A  Template: List", "Object: Main.C  Template: Edit", "File: a.asp"}},
        {"a name too long before the shared file",
         {{"Main.A", "List", "a.asp"}, {"Main.B", "List", tooLong}, {"Main.C", "Edit", "a.asp"}},
         OutputNameTooLongMessage,
         {"Object: Main.B  Template: List"}},
        {"the shared file before a name too long",
         {{"Main.A", "List", "a.asp"}, {"Main.C", "Edit", "a.asp"}, {"Main.B", "List", tooLong}},
         SameOutputObjectsMessage,
         {"Object: Main.A  Template: List", "Object: Main.C  Template: Edit"}},
        {"names differing in case only are different files",
         {{"Main.A", "List", "a.asp"}, {"Main.B", "List", "A.asp"}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString problem = outputPathProblem(planOf(c.plan), QStringLiteral("/srv/site"));
        // Handled apart because any text starts with an empty prefix, so the check below would
        // pass whatever the message.
        if (c.startsWith.isEmpty()) {
            EXPECT_EQ(problem, QString());
            continue;
        }
        EXPECT_TRUE(problem.startsWith(c.startsWith)) << problem.toStdString();
        // The fragments may stand anywhere in the message, in any order.
        for (const QString &named : c.named)
            EXPECT_TRUE(problem.contains(named)) << named.toStdString() << " in " << problem.toStdString();
    }
}
