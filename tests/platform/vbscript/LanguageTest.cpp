// The script language: operators with their precedence and value rules, and each statement.
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ValueCase
{
    // Either a bare expression or a list of statements that leave their result in F; the asBody
    // argument of expectValues says which, for the whole table.
    const char *code;
    const char *text;       // the result as text
    Variant::Type type;
};

// Checks every row of the half-open range from begin to end. A row that fails or throws is
// recorded as a failure and the loop goes on, so one run shows all the rows that are wrong.
void expectValues(const ValueCase *begin, const ValueCase *end, bool asBody)
{
    // The engine is shared by the rows of a table, so a new row should set each variable it reads
    // rather than count on a fresh engine.
    ScriptEngine engine;
    for (const ValueCase *c = begin; c != end; ++c) {
        // The expectations below are the same lines for every row; the trace puts the script text
        // into the failure message and so tells which row it was.
        SCOPED_TRACE(c->code);
        // Without this catch a ScriptError would leave the test at the first bad row and the later
        // rows would not run.
        try {
            const Variant v = asBody ? runBody(engine, QString::fromUtf8(c->code)) : evaluate(engine, QString::fromUtf8(c->code));
            EXPECT_EQ(v.toString(), QString::fromUtf8(c->text));
            EXPECT_EQ(v.type(), c->type);
        } catch (const ScriptError &e) {
            ADD_FAILURE() << e.what() << " at line " << e.line();
        }
    }
}

// Runs the body and gives the number of the script error it ended with, or 0 when it ended without
// one. Tables can therefore use 0 for a row that must not fail. The text in before holds the
// procedures or module variables that the body needs.
long errorNumberOf(ScriptEngine &engine, const QString &body, const QString &before = QString())
{
    const auto e = scriptErrorOf([&] { runBody(engine, body, before); });
    return e ? e->number() : 0;
}

} // namespace

// Null spreads through arithmetic and comparison, so Null + 1 and Null = Null are both Null, but a
// logical operator gives a plain answer where the other side decides it: Null And False is False,
// Null Or True is True. The & operator takes Null as empty text.
TEST(ScriptLanguage, OperatorsFollowPrecedenceAndValueRules)
{
    // Power binds tighter than the minus sign and runs left to right: -2 ^ 2 is -(2 ^ 2), and 2 ^
    // 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9. The + operator comes before &, so 1 + 2 & 3 + 4 joins 3 and
    // 7 to "37". Results widen when they must: 32767 + 1 becomes a Long. Logic on numbers works
    // bit by bit: 5 And 3 is 101 And 011, which is 1. True counts as -1, so True + 1 is 0.
    const ValueCase cases[] = {
        {"1 + 2 * 3", "7", Variant::Integer},
        {"(1 + 2) * 3", "9", Variant::Integer},
        {"-2 ^ 2", "-4", Variant::Double},
        {"2 ^ -1", "0.5", Variant::Double},
        {"2 ^ 3 ^ 2", "64", Variant::Double},
        {"10 / 4", "2.5", Variant::Double},
        {"7 \\ 2", "3", Variant::Integer},
        {"7 Mod 3", "1", Variant::Integer},
        {"-7 Mod 3", "-1", Variant::Integer},
        {"10 - 2 - 3", "5", Variant::Integer},
        {"1 + 2 & 3 + 4", "37", Variant::String},
        {"32767 + 1", "32768", Variant::Long},
        {"&HFF", "255", Variant::Integer},
        {"&HFFFF", "-1", Variant::Integer},
        {"&H10000", "65536", Variant::Long},
        {"1.5E3", "1500", Variant::Double},
        {".5 + 1", "1.5", Variant::Double},
        {"3000000000", "3000000000", Variant::Double},
        {"#1/2/2003#", "1/2/2003", Variant::Date},
        {"\"say \"\"hi\"\"\"", "say \"hi\"", Variant::String},
        // Text and numbers
        {"\"1\" + 2", "3", Variant::Double},
        {"\"1\" + \"2\"", "12", Variant::String},
        {"\"a\" & 1 & True", "a1True", Variant::String},
        {"True + 1", "0", Variant::Integer},
        {"CStr(False)", "False", Variant::String},
        // Empty and Null
        {"Empty + 1", "1", Variant::Integer},
        {"Empty & \"x\"", "x", Variant::String},
        {"Null & \"x\"", "x", Variant::String},
        {"IsNull(Null + 1)", "True", Variant::Boolean},
        {"IsNull(Null = Null)", "True", Variant::Boolean},
        {"IsNull(Null And True)", "True", Variant::Boolean},
        {"Null And False", "False", Variant::Boolean},
        {"Null Or True", "True", Variant::Boolean},
        {"Empty = \"\"", "True", Variant::Boolean},
        {"Empty = 0", "True", Variant::Boolean},
        // Comparisons and logic
        {"1 < 2 And 3 > 2", "True", Variant::Boolean},
        {"Not 1 = 2", "True", Variant::Boolean},
        {"Not 0", "-1", Variant::Integer},
        {"5 And 3", "1", Variant::Integer},
        {"5 Or 2", "7", Variant::Integer},
        {"True Xor True", "False", Variant::Boolean},
        {"True Eqv False", "False", Variant::Boolean},
        {"False Imp False", "True", Variant::Boolean},
        {"True = -1", "True", Variant::Boolean},
        {"\"abc\" < \"abd\"", "True", Variant::Boolean},
        {"\"a\" = \"A\"", "False", Variant::Boolean},
        {"2 <= 2", "True", Variant::Boolean},
        {"2 >= 3", "False", Variant::Boolean},
        {"2 <> 3", "True", Variant::Boolean},
    };
    // False makes each row an expression, so these rows need no F.
    expectValues(std::begin(cases), std::end(cases), false);
}

// The text "5" shows the difference: as a number 5 > 10 is False, while the kind rule puts any
// text above the number in y and gives True. Text that is no number, such as "abc" = 1, compares
// as False instead of raising a type mismatch. Case 12 follows the same literal rule and matches
// "12".
TEST(ScriptLanguage, TextComparedWithNumbersFollowsTheLiteralRule)
{
    // A text variable against a number written in the code compares as numbers; two variables
    // of different kinds compare number below text.
    const ValueCase cases[] = {
        {"x = \"5\"\nF = x > 10", "False", Variant::Boolean},
        {"x = \"5\"\nF = 10 < x", "False", Variant::Boolean},
        {"x = \"5\"\nF = x = 5", "True", Variant::Boolean},
        {"x = \"5\"\ny = 10\nF = x > y", "True", Variant::Boolean},
        {"x = 5\nF = x = \"5\"", "True", Variant::Boolean},
        {"x = \"abc\"\nF = x = 1", "False", Variant::Boolean},
        {"x = \"12\"\nSelect Case x\nCase 12\nF = \"number\"\nCase Else\nF = \"other\"\nEnd Select", "number", Variant::String},
    };
    expectValues(std::begin(cases), std::end(cases), true);
}

// The row with 0 must run without an error: Null + "x" is Null, and If takes a Null condition as
// not true. CInt(40000) overflows because an Integer ends at 32767.
TEST(ScriptLanguage, OperatorErrors)
{
    // The same engine goes on after every failed row, so the table also needs an error to leave
    // the engine usable.
    ScriptEngine engine;
    struct Case { const char *body; long number; };
    const Case cases[] = {
        {"F = 1 / 0", 11},
        {"F = 1 \\ 0", 11},
        {"F = \"abc\" * 2", 13},
        {"F = CInt(40000)", 6},
        {"If Null + \"x\" Then F = 1", 0},
        {"F = Nothing + 1", 91},
        {"F = 1 Is 2", 424},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(errorNumberOf(engine, QString::fromUtf8(c.body)), c.number);
    }
}

// Some rows turn on a detail. For i = 1 To 0 skips its body but has already set i, so F is "1".
// Assigning an array copies it, so b(0) = 9 leaves a(0) at 1 and the row gives "19". Loop While
// tests after the body, so i goes from 10 to 11 once. Exit Do inside While leaves the Do around
// it.
TEST(ScriptLanguage, EachStatementKind)
{
    // In the Select Case row the values 1, 5, 20, 99 and "q" take the branches a, b, Else, Is >=
    // 50 and "q", which spells "abecq". The text "q" passes the numeric cases before its own
    // without an error. Step -3 from 10 visits 10, 7, 4 and 1, hence "10741".
    const ValueCase cases[] = {
        // Dim, assignment, comments, ":" and "_"
        {"Dim a, b ' two\na = 1 : b = 2\nRem a comment\nF = a + _\n    b", "3", Variant::Integer},
        // Const
        {"Const Limit = 10, Name = \"n\"\nF = Name & Limit", "n10", Variant::String},
        // arrays: Dim with bounds, ReDim, ReDim Preserve, UBound
        {"Dim a(2)\na(0) = \"x\"\na(2) = \"z\"\nReDim Preserve a(3)\na(3) = \"w\"\nF = a(0) & a(2) & a(3) & UBound(a)", "xzw3", Variant::String},
        {"ReDim a(1, 2)\na(1, 2) = 5\nF = a(1, 2) & UBound(a, 2)", "52", Variant::String},
        {"Dim a()\nF = UBound(a)", "-1", Variant::Long},
        {"a = Array(1, 2)\nb = a\nb(0) = 9\nF = a(0) & b(0)", "19", Variant::String},
        // Set
        {"Set o = Nothing\nF = o Is Nothing", "True", Variant::Boolean},
        // If block and one-line If
        {"x = 5\nIf x < 3 Then\nF = \"a\"\nElseIf x < 6 Then\nF = \"b\"\nElse\nF = \"c\"\nEnd If", "b", Variant::String},
        {"x = 9\nIf x < 3 Then F = \"a\" Else F = \"c\" : F = F & \"!\"", "c!", Variant::String},
        {"If Null Then F = \"yes\" Else F = \"no\"", "no", Variant::String},
        // Select Case: values, ranges, Is and Else
        {"For Each v In Array(1, 5, 20, 99, \"q\")\nSelect Case v\nCase 1, 2\nF = F & \"a\"\n"
         "Case 3 To 10\nF = F & \"b\"\nCase \"q\"\nF = F & \"q\"\nCase Is >= 50\nF = F & \"c\"\nCase Else\nF = F & \"e\"\nEnd Select\nNext",
         "abecq", Variant::String},
        // For with Step, counting down, Exit For
        {"For i = 10 To 1 Step -3\nF = F & i\nNext", "10741", Variant::String},
        {"For i = 1 To 10\nIf i = 4 Then Exit For\nF = F & i\nNext i", "123", Variant::String},
        {"For i = 1 To 0\nF = \"ran\"\nNext\nF = F & i", "1", Variant::String},
        {"For i = 0 To 1 Step 0.5\nF = F & i & \";\"\nNext", "0;0.5;1;", Variant::String},
        // Do in its four forms, While/Wend and Exit Do
        {"i = 0\nDo While i < 3\ni = i + 1\nLoop\nF = i", "3", Variant::Integer},
        {"i = 0\nDo Until i >= 3\ni = i + 1\nLoop\nF = i", "3", Variant::Integer},
        {"i = 10\nDo\ni = i + 1\nLoop While i < 3\nF = i", "11", Variant::Integer},
        {"i = 10\nDo\ni = i + 1\nLoop Until True\nF = i", "11", Variant::Integer},
        {"i = 0\nDo\ni = i + 1\nIf i = 5 Then Exit Do\nLoop\nF = i", "5", Variant::Integer},
        {"i = 0\nWhile i < 4\ni = i + 2\nWend\nF = i", "4", Variant::Integer},
        {"Do\nWhile True\nExit Do\nWend\nLoop\nF = \"out\"", "out", Variant::String},
        // Exit Function
        {"F = 1\nExit Function\nF = 2", "1", Variant::Integer},
    };
    expectValues(std::begin(cases), std::end(cases), true);
}

// A parameter without a keyword is by reference, so Plain x changes x to 4. In Plain (x) the
// parentheses make the argument an expression and x stays 3, while in Call Plain(x) they only
// enclose the argument list and x becomes 4. An array element keeps its value even when passed to
// a ByRef parameter.
TEST(ScriptLanguage, ProceduresPassArgumentsByReferenceOrByValue)
{
    // In Fact the function's name stands for its result when assigned and is a recursive call when
    // it has arguments: Fact(5) multiplies 5, 4, 3, 2 and 1 to 120.
    const char *procs = "Sub Twice(ByRef n)\nn = n * 2\nEnd Sub\n"
                        "Sub Keep(ByVal n)\nn = n * 2\nEnd Sub\n"
                        "Sub Plain(n)\nn = n + 1\nEnd Sub\n"
                        "Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\n"
                        "Sub Early()\nExit Sub\nEnd Sub\n";
    struct Case { const char *body, *text; };
    const Case cases[] = {
        {"x = 3\nTwice x\nF = x", "6"},
        {"x = 3\nKeep x\nF = x", "3"},
        {"x = 3\nPlain x\nF = x", "4"},
        {"x = 3\nCall Plain(x)\nF = x", "4"},
        {"x = 3\nPlain (x)\nF = x", "3"},
        {"x = 3\nPlain x + 1\nF = x", "3"},
        {"Early\nF = Fact(5)", "120"},
        {"a = Array(1)\nTwice a(0)\nF = a(0)", "1"},
    };
    ScriptEngine engine;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(runBody(engine, QString::fromUtf8(c.body), QString::fromUtf8(procs)).toString(), QString::fromUtf8(c.text));
    }
}

// After a failed statement the script goes on with the next one, and Err keeps the error until it
// is cleared. In the loop row 1 / (i - 2) fails for i = 2 only, yet F still collects "123".
// Err.Raise with just a number fills in the standard description, and Err used as a value reads as
// its number.
TEST(ScriptLanguage, OnErrorResumeNextAndTheErrObject)
{
    const ValueCase cases[] = {
        {"On Error Resume Next\nx = 1 / 0\nF = Err.Number & \"|\" & Err.Description & \"|\" & Err.Source", "11|Division by zero|VBScript runtime error",
         Variant::String},
        {"On Error Resume Next\nErr.Raise 5000, \"Mine\", \"custom\"\nF = Err.Number & Err.Source & Err.Description", "5000Minecustom", Variant::String},
        {"On Error Resume Next\nErr.Raise 9\nF = Err.Description", "Subscript out of range", Variant::String},
        {"On Error Resume Next\nx = 1 / 0\nErr.Clear\nF = Err.Number", "0", Variant::Long},
        {"On Error Resume Next\nx = CInt(\"z\")\nIf Err Then F = \"caught \" & Err", "caught 13", Variant::String},
        {"On Error Resume Next\nx = 1 / 0\nF = \"went on\"", "went on", Variant::String},
        {"On Error Resume Next\nFor i = 1 To 3\nx = 1 / (i - 2)\nF = F & i\nNext", "123", Variant::String},
    };
    expectValues(std::begin(cases), std::end(cases), true);

    // The next checks need errors that leave the script, which expectValues would report as
    // failures.
    ScriptEngine engine;
    // GoTo 0 switches the handling off again, so the division ends the body with error 11.
    EXPECT_EQ(errorNumberOf(engine, "On Error Resume Next\nOn Error GoTo 0\nx = 1 / 0"), 11);
    const auto e = scriptErrorOf([&] { runBody(engine, "Err.Raise vbObjectError + 7, \"Src\", \"Why\""); });
    // The checks below read through e, so the test has to stop here if no error came.
    ASSERT_TRUE(e);
    // vbObjectError is -2147221504, and adding 7 gives this number.
    EXPECT_EQ(e->number(), -2147221497);
    EXPECT_EQ(e->source(), "Src");
    EXPECT_EQ(e->description(), "Why");
    // An error inside a called procedure reaches the caller's handler.
    EXPECT_EQ(runBody(engine, "On Error Resume Next\nBoom\nF = Err.Number", "Sub Boom()\nx = 5\nF = x.Name\nEnd Sub").toLong(), 424);
}

// Ok assigns a local and a module variable, both declared, and returns 2 + 1 = 3. Bad assigns an
// undeclared name and BadRead reads one, so both directions are covered.
TEST(ScriptLanguage, OptionExplicitRequiresDeclarations)
{
    ScriptEngine engine;
    const QString code = "Option Explicit\nDim declared\nFunction Ok()\nDim local\nlocal = 2\ndeclared = 1\nOk = local + declared\nEnd Function\n"
                         "Function Bad()\nundeclared = 1\nEnd Function\nFunction BadRead()\nBadRead = undeclaredToo\nEnd Function";
    // Adding the code succeeds: an undeclared name is reported when its statement runs, not when
    // the text is compiled.
    engine.addCode("M", code);
    EXPECT_EQ(engine.run("M", "Ok").toLong(), 3);
    for (const char *name : {"Bad", "BadRead"}) {
        const auto e = scriptErrorOf([&] { engine.run("M", name); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), 500);
        // The prefix fits both undeclared and undeclaredToo, so one check serves both procedures.
        EXPECT_TRUE(e->description().startsWith("Variable is undefined: 'undeclared"));
    }
}

// Error 501 covers each name that exists but may not be assigned: a script constant, a built-in
// constant and a built-in function. Array(1) has index 0 only, so a(5) is out of range, error 9.
// Calling an unknown name gives 13, with or without arguments.
TEST(ScriptLanguage, AssignmentsTheLanguageRefuses)
{
    ScriptEngine engine;
    struct Case { const char *body; long number; };
    const Case cases[] = {
        {"Const C = 1\nC = 2", 501},
        {"vbCrLf = \"x\"", 501},
        {"UCase = 1", 501},
        {"Set o = 5", 424},
        {"a = Array(1)\nF = a(5)", 9},
        {"x = 5\nF = x(1)", 13},
        {"F = Undefined(1)", 13},
        {"NoSuchSub", 13},
        {"For Each x In 5\nNext", 451},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(errorNumberOf(engine, QString::fromUtf8(c.body)), c.number);
    }
}

// A procedure that made a local by assigning an undeclared name still reaches every other
// kind of name as before, and still may not assign the names the language refuses.
TEST(ScriptLanguage, UndeclaredLocalsLeaveOtherNamesAsTheyAre)
{
    // Declared before the loop so that it outlives each engine that is given its address.
    TestTable table;
    table.tableName = "Orders";
    // ReadG reads g from another procedure, which shows that an assignment in the body reached the
    // module variable and did not make a local of the same name.
    const QString before = "Dim g\ng = \"global\"\nFunction Helper()\nHelper = \"proc\"\nEnd Function\n"
                           "Function ReadG()\nReadG = g\nEnd Function";
    struct Case { const char *body, *result; long error; };
    // Each body starts with s = 1 to create the undeclared local before it touches any other name.
    const Case cases[] = {
        {"s = 1\nF = s & g & Helper() & T.TableName & Err.Number & vbTab & Len(\"ab\")", "1globalprocOrders0\t2", 0},
        {"s = 1\ng = \"changed\"\nF = s & ReadG()", "1changed", 0},
        {"s = 1\nu = s + 1\nF = s & u & T.TableName", "12Orders", 0},
        {"s = 1\nUCase = 2", "", 501},
        {"s = 1\nHelper = 2", "", 501},
        {"s = 1\nT = 2", "", 501},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // A new engine per row keeps the changed g of one row away from the next.
        ScriptEngine engine;
        engine.addObject("T", &table);
        // A row with an error number is judged by that number alone; its result text is not used.
        if (c.error)
            EXPECT_EQ(errorNumberOf(engine, QString::fromUtf8(c.body), before), c.error);
        else
            EXPECT_EQ(runBody(engine, QString::fromUtf8(c.body), before).toString(), QString::fromUtf8(c.result));
    }
}

// Nothing in Deep ends the recursion, since n only grows. The engine itself has to stop it and
// raise error 28, which a caller can handle like any other script error.
TEST(ScriptLanguage, RunawayRecursionStopsWithOutOfStackSpace)
{
    ScriptEngine engine;
    EXPECT_EQ(errorNumberOf(engine, "F = Deep(1)", "Function Deep(n)\nDeep = Deep(n + 1)\nEnd Function"), 28);
}

TEST(ScriptLanguage, DeeplyNestedTextIsACompileErrorNotACrash)
{
    ScriptEngine engine;
    // The parentheses balance, so the text is well formed and the depth is the only reason to
    // refuse it.
    const QString nested = QString(5000, QLatin1Char('(')) + "1" + QString(5000, QLatin1Char(')'));
    const auto e = scriptErrorOf([&] { engine.addCode("M", "x = " + nested); });
    ASSERT_TRUE(e);
    // The source shows that the compiler refused the text, before any of it ran.
    EXPECT_EQ(e->source(), scriptCompileSource);
}
