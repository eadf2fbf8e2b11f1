// Scripts a user may write by mistake or on purpose: huge arrays, endless operator chains, dates
// out of range, texts that grow without end and loops that never stop. Each ends in a script
// error with the language's number, never in a crash or a hang.
#include "platform/com/WorkCheckpoint.h"
#include "platform/vbscript/Builtins.h"
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The error of running body as a function's body, with its number checked against the
// language's text for it.
std::optional<ScriptError> errorOfBody(ScriptEngine &engine, const QString &body, const QString &before = QString())
{
    const auto e = scriptErrorOf([&] { runBody(engine, body, before); });
    if (e) {
        EXPECT_TRUE(e->description().startsWith(scriptErrorText(e->number()))) << e->what();
    }
    return e;
}

QString chain(const QString &first, const QString &separator, const QString &operand, int operands)
{
    QString text = first;
    for (int i = 1; i < operands; ++i)
        text += separator + operand;
    return text;
}

} // namespace

TEST(HostileScripts, ArraysTooLargeRaiseOutOfMemory)
{
    ScriptEngine engine;
    for (const char *body : {"ReDim a(2147483647)", "Dim a(2147483647)", "ReDim a(1, 2147483647)", "n = 2147483647\nReDim a(n, n)"}) {
        SCOPED_TRACE(body);
        const auto e = errorOfBody(engine, QString::fromUtf8(body));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 7);
        EXPECT_EQ(e->source(), scriptRuntimeSource);
    }
    EXPECT_EQ(runBody(engine, "ReDim a(1, 2)\na(1, 2) = 5\nF = a(1, 2) + UBound(a, 2)").toLong(), 7);
}

TEST(HostileScripts, LongChainsStopWithOutOfStackSpace)
{
    ScriptEngine engine;
    TestTable table;
    engine.addObject("T", &table);
    const int n = 20000;
    const QString cases[] = {
        "F = " + chain("\"x\"", " & ", "\"x\"", n),
        "F = " + chain("1", " + ", "1", n),
        "F = " + chain("1", " = ", "1", n),
        "F = " + chain("True", " And ", "True", n),
        "F = " + chain("1", " ^ ", "1", n),
        "F = " + chain("T", ".", "x", n),
        "a = Array(0)\nF = a" + chain("(0)", "", "(0)", n),
    };
    for (const QString &body : cases) {
        SCOPED_TRACE(body.left(40).toStdString());
        const auto e = errorOfBody(engine, body);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 28);
    }
    // A chain of a length people write still runs.
    EXPECT_EQ(runBody(engine, "F = " + chain("1", " + ", "1", 1000)).toLong(), 1000);
}

TEST(HostileScripts, VeryLongChainInCodeNeverCalledIsFreedWithoutCrash)
{
    {
        ScriptEngine engine;
        engine.addCode("M", "Sub Never()\nx = " + chain("1", " + ", "1", 400000) + "\nEnd Sub\nFunction Ok()\nOk = 1\nEnd Function");
        EXPECT_EQ(engine.run("M", "Ok").toLong(), 1);
    }
    SUCCEED(); // the engine and its parsed code are gone
}

TEST(HostileScripts, DatesOutOfRangeRaiseOverflow)
{
    ScriptEngine engine;
    const char *bodies[] = {
        "F = Year(1e300)", "F = Month(1e300)", "F = Day(-1e300)", "F = Hour(1e300)", "F = Minute(1e300)",
        "F = FormatDateTime(1e300)", "F = FormatDateTime(1e300, 2)", "F = CStr(CDate(1e300))", "F = CDate(1e300)",
        "F = CDate(\"1e300\")", "F = CDate(2958466)", "F = CDate(-657435)", "F = CDate(2958465) + 1",
        "F = -CDate(2958465)",
    };
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        const auto e = errorOfBody(engine, QString::fromUtf8(body));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 6);
    }
    // The first and the last day still work.
    EXPECT_EQ(runBody(engine, "F = Year(CDate(-657434)) & \" \" & Year(CDate(2958465.5))").toString(), "100 9999");
}

// A number written too large for a Double is refused with Overflow wherever a text becomes a
// number, never read as infinity; IsNumeric tells it is none. Smaller than a Double holds, it is 0.
TEST(HostileScripts, NumbersOutOfRangeRaiseOverflow)
{
    ScriptEngine engine;
    const char *bodies[] = {
        "F = CDbl(\"1e400\")", "F = CDbl(\" -1E+309 \")", "F = CLng(\"1e400\")", "F = CSng(\"1e400\")",
        "F = \"1e400\" + 0", "F = \"1e400\" * 1", "F = -\"1e400\"", "F = CBool(\"1e400\")", "F = CDate(\"1e400\")",
        "F = Abs(\"1e400\")", "F = Round(\"12345678901234567890e300\")",
    };
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        const auto e = errorOfBody(engine, QString::fromUtf8(body));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 6);
    }
    EXPECT_EQ(runBody(engine, "F = IsNumeric(\"1e400\") & \" \" & IsNumeric(\"1e308\") & \" \" & CDbl(\"1e-400\") & \" \" & "
                              "CDbl(\"1.7976931348623157E+308\")").toString(),
              "False True 0 1.79769313486232E+308");
    // A text that is no number at all stays a type mismatch.
    const auto e = errorOfBody(engine, "F = CDbl(\"1e400x\")");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 13);
}

TEST(HostileScripts, TextsPastTheLongestTextRaiseOutOfMemory)
{
    ScriptEngine engine;
    const auto e = errorOfBody(engine, "F = Len(Replace(Space(100000), \" \", Space(100000)))");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 7);
    // A text of more than half the longest, joined to itself with "&" and "+".
    const QString joins = "s = Space(" + QString::number(vbs::Builtins::maxTextLength / 2 + 1) + ")\nOn Error Resume Next\n"
                          "a = s & s\nF = Err.Number\nErr.Clear\nb = s + s\nF = F & \",\" & Err.Number";
    EXPECT_EQ(runBody(engine, joins).toString(), "7,7");
    // The same functions within the limit.
    EXPECT_EQ(runBody(engine, "F = Len(Replace(Space(1000), \" \", Space(1000)))").toLong(), 1000000);
}

TEST(HostileScripts, EndlessLoopStopsWhenTheCheckpointAsksTo)
{
    int passes = 0;
    checkpoint::ScopedHook hook([&] { return ++passes >= 3; });
    ScriptEngine engine;
    for (const char *body : {"i = 0\nDo Until i = 1\nLoop", "On Error Resume Next\nWhile True\nx = x + 1\nWend"}) {
        SCOPED_TRACE(body);
        passes = 0;
        const auto e = errorOfBody(engine, QString::fromUtf8(body));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 18);
        EXPECT_EQ(passes, 3);
    }
    // The next run starts afresh.
    passes = -1000;
    EXPECT_EQ(runBody(engine, "For i = 1 To 10000\nn = n + 1\nNext\nF = n").toLong(), 10000);
}

// Running out of stack ends the script even under On Error Resume Next: were the limit resumed,
// a procedure that calls itself twice would make about 2^400 calls. The limit is the call depth,
// the expression depth or the thread's stack, whichever runs out first. Each script counts its
// calls in `calls`: no more than one descent to the limit is made. A regression is cut short by
// the checkpoint and shows as "User interrupt" (18) instead, or crashes on the stack.
TEST(HostileScripts, RunningOutOfStackEndsTheScriptDespiteOnErrorResumeNext)
{
    int passes = 0;
    checkpoint::ScopedHook hook([&] { return ++passes > 50; });
    ScriptEngine engine;
    // Expressions nested this deep around the call use up the expression depth long before the
    // call depth.
    const QString nested = chain("x = 1", " + (1", "", 150) + " + Nest()" + QString(149, QLatin1Char(')'));
    // Blocks nested this deep in each call use up the thread's stack long before the call depth.
    const QString blocks = QString("If True Then\n").repeated(150) + "Start\nStart\n" + QString("End If\n").repeated(150);
    const struct
    {
        const char *name;
        QString code; // Start is run; CallCount tells how many calls were made
    } cases[] = {
        {"a Sub calling itself twice",
         "Sub Start()\nOn Error Resume Next\ncalls = calls + 1\nStart\nStart\nEnd Sub"},
        {"a Function calling itself twice in one expression",
         "Function Start()\nOn Error Resume Next\ncalls = calls + 1\nStart = Start() & Start()\nEnd Function"},
        {"the call in a loop", "Sub Start()\nOn Error Resume Next\ncalls = calls + 1\nFor i = 1 To 3\nStart\nNext\nEnd Sub"},
        {"the limit raised in a frame without On Error, caught in its caller",
         "Sub Start()\nOn Error Resume Next\ncalls = calls + 1\nInner\nInner\nEnd Sub\nSub Inner()\nStart\nEnd Sub"},
        {"the expression depth reached first",
         "Sub Start()\nNest\nEnd Sub\nFunction Nest()\nOn Error Resume Next\ncalls = calls + 1\n" + nested + "\n" + nested +
             "\nEnd Function"},
        {"the thread's stack running low first", "Sub Start()\nOn Error Resume Next\ncalls = calls + 1\n" + blocks + "End Sub"},
    };
    int module = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        passes = 0;
        const QString name = QStringLiteral("Stack%1").arg(++module);
        engine.addCode(name, "Dim calls\nFunction CallCount()\nCallCount = calls\nEnd Function\n" + c.code);
        const auto e = scriptErrorOf([&] { engine.run(name, "Start"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 28);
        EXPECT_EQ(e->source(), scriptRuntimeSource);
        EXPECT_EQ(e->description().toStdString(), "Out of stack space");
        const long calls = engine.run(name, "CallCount").toLong();
        EXPECT_GT(calls, 1);
        EXPECT_LE(calls, 400);
    }
    // The next run starts afresh: On Error Resume Next goes on past other errors, and a
    // recursion within the limit runs.
    EXPECT_EQ(runBody(engine, "On Error Resume Next\nx = 1 / 0\nF = Err.Number").toLong(), 11);
    EXPECT_EQ(runBody(engine, "F = Down(300)", "Function Down(n)\nIf n > 0 Then Down = 1 + Down(n - 1) Else Down = 0\nEnd Function")
                  .toLong(),
              300);
}
