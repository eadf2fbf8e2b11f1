// The host interface of the script engine: modules, procedures, calls by name, host objects
// and the errors each of them reports.
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Most tests use this one module name. Each test makes its own engines, so nothing carries over
// between them.
const QString module = QStringLiteral("M");

// A host object with members of several kinds.
class Host : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(int Fixed READ fixed)
    Q_PROPERTY(QObject *Child READ child)

public:
    using QObject::QObject;
    // The property has no WRITE part, so a script can read it but H.Fixed = 3 must fail with error
    // 438.
    int fixed() const { return 7; }
    // Null until a test sets m_child. Going through it to a member then gives error 91, as
    // HostMemberErrors expects.
    QObject *child() const { return m_child; }
    // Its typed parameters make the engine convert script values: Null does not convert to text
    // and gives error 94, and a call with one argument gives 450. Greet("Ann", 2) repeats "Hi "
    // twice and returns "Hi Hi Ann".
    Q_INVOKABLE QString Greet(const QString &who, int times) const { return QStringLiteral("Hi ").repeated(times) + who; }
    // The number, source and description thrown here must all arrive unchanged in the resulting
    // ScriptError.
    Q_INVOKABLE void Fail() const { throw ComError(1234, QStringLiteral("HostLib"), QStringLiteral("Host failed")); }
    // Returns its argument as it came, so a test can see that a value keeps its type on the way to
    // the host and back: 1.5 stays a Double.
    Q_INVOKABLE Variant Echo(const Variant &v) const { return v; }

    QString name = QStringLiteral("host");
    // Not owned; the test that sets it keeps the child alive.
    QObject *m_child = nullptr;
};

// Another class with a Name member, at another place among its members.
class Other : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(QString Name MEMBER name)

public:
    using QObject::QObject;
    // Count is the first property here, where Host has Name. A member position remembered from
    // Host would read this number instead of the name.
    int count = 0;
    QString name = QStringLiteral("other");
};

} // namespace

#include "ScriptEngineTest.moc"

// The list keeps the spelling and order of the source rather than sorting, and includes private
// procedures. An unknown module gives an empty list, not an error.
TEST(ScriptEngine, ListsProceduresInSourceOrderWithTheirNames)
{
    ScriptEngine engine;
    engine.addModule(module);
    EXPECT_TRUE(engine.procedures(module).isEmpty());
    engine.addCode(module, "Function zeta()\nEnd Function\nSub Alpha\nEnd Sub\nPublic Function MIDDLE(a)\nEnd Function\n"
                           "Private Sub last_one()\nEnd Sub");
    EXPECT_EQ(engine.procedures(module), QStringList({"zeta", "Alpha", "MIDDLE", "last_one"}));
    EXPECT_TRUE(engine.procedures("Other").isEmpty());
}

// Procedure names match without regard to case. The arguments come from C++ integers and the sum
// is a Long, although 42 would fit an Integer. Running a Sub gives Empty.
TEST(ScriptEngine, RunsProceduresByNameWithArguments)
{
    ScriptEngine engine;
    engine.addCode(module, "Function Add(a, b)\n  Add = a + b\nEnd Function\nSub Nothing1\nEnd Sub");
    const Variant sum = engine.run(module, "ADD", {Variant(2), Variant(40)});
    EXPECT_EQ(sum.type(), Variant::Long);
    EXPECT_EQ(sum.toLong(), 42);
    EXPECT_TRUE(engine.run(module, "nothing1").isEmpty());
}

TEST(ScriptEngine, RunErrorsCarryTheLanguagesNumbersAndTexts)
{
    ScriptEngine engine;
    engine.addCode(module, "Function WithParam(x)\nWithParam = x\nEnd Function\n"
                           "Function Broken()\nDim a\na = 1\nBroken = a / 0\nEnd Function");
    // No arguments are passed although WithParam takes one.
    auto e = scriptErrorOf([&] { engine.run(module, "WithParam"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 450);
    EXPECT_TRUE(e->description().startsWith("Wrong number of arguments or invalid property assignment"));

    e = scriptErrorOf([&] { engine.run(module, "Broken"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 11);
    EXPECT_EQ(e->description(), "Division by zero");
    EXPECT_EQ(e->source(), scriptRuntimeSource);
    EXPECT_EQ(e->line(), 7);

    // A missing procedure and a missing module give the same number, 35, so a caller cannot tell
    // them apart by it.
    e = scriptErrorOf([&] { engine.run(module, "Missing"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 35);
    e = scriptErrorOf([&] { engine.run("NoSuchModule", "WithParam", {Variant(1)}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 35);
}

TEST(ScriptEngine, CompileErrorsReportNumberTextAndLine)
{
    struct Case { const char *code; long number; const char *text; int line; };
    const Case cases[] = {
        {"Function F()\nx = (1 + 2\nEnd Function", 1006, "Expected ')'", 2},
        {"If x Then\ny = 1\n", 1014, "Expected 'End'", 3},
        {"x = \"abc", 1033, "Unterminated string constant", 1},
        {"Function F()\nEnd Sub", 1015, "Expected 'Function'", 2},
        {"Sub S()\nExit For\nEnd Sub", 1039, "Invalid 'exit' statement", 2},
        {"Dim a\nDim a", 1041, "Name redefined", 2},
        {"Function F()\nEnd Function\nSub F()\nEnd Sub", 1041, "Name redefined", 3},
        {"Foo(1, 2)", 1044, "Cannot use parentheses when calling a Sub", 1},
        {"x = 1 +", 1023, "Expected expression", 1},
        {"x = 5 y", 1025, "Expected end of statement", 1},
        {"Select Case x\nx = 1\nEnd Select", 1021, "Expected 'Case'", 2},
        {"Dim a(n)", 1026, "Expected integer constant", 1},
        {"x = 1 $ 2", 1032, "Invalid character", 1},
        {"For i = 1 10\nNext", 1013, "Expected 'To'", 1},
        {"Do\nx = 1\n", 1019, "Expected 'Loop'", 3},
        {"While x\n", 1018, "Expected 'Wend'", 2},
        {"If x y = 1", 1017, "Expected 'Then'", 1},
        {"Class C\nEnd Class", 1024, "Expected statement", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // A new engine for each row, because several rows reuse the same names and one must not
        // affect another.
        ScriptEngine engine;
        const auto e = scriptErrorOf([&] { engine.addCode(module, QString::fromUtf8(c.code)); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), c.number);
        EXPECT_EQ(e->description(), QString::fromUtf8(c.text));
        EXPECT_EQ(e->source(), scriptCompileSource);
        EXPECT_EQ(e->line(), c.line);
    }
}

// A text is added as a whole or not at all, and the procedures added before it stay.
TEST(ScriptEngine, CodeThatDoesNotCompileAddsNothing)
{
    ScriptEngine engine;
    engine.addCode(module, "Function Good()\nGood = 1\nEnd Function");
    EXPECT_TRUE(scriptErrorOf([&] { engine.addCode(module, "Function Bad()\nBad = (\nEnd Function"); }));
    EXPECT_EQ(engine.procedures(module), QStringList({"Good"}));
    // A failed text is not kept: adding it again fails again.
    EXPECT_TRUE(scriptErrorOf([&] { engine.addCode(module, "Function Bad()\nBad = (\nEnd Function"); }));
}

// The statements outside procedures run inside addCode, so counter is already 5 before the first
// call. The variable then lives on between calls: Bump gives "hi6", then "hi7".
TEST(ScriptEngine, ModuleLevelCodeRunsWhenAddedAndKeepsItsVariables)
{
    ScriptEngine engine;
    engine.addCode(module, "Dim counter\ncounter = 5\nConst Greeting = \"hi\"\n"
                           "Function Bump()\ncounter = counter + 1\nBump = Greeting & counter\nEnd Function");
    EXPECT_EQ(engine.run(module, "Bump").toString(), "hi6");
    EXPECT_EQ(engine.run(module, "Bump").toString(), "hi7");

    // A runtime error in module-level code comes out of addCode itself, so callers must expect
    // more than compile errors from it.
    const auto e = scriptErrorOf([&] { engine.addCode("Other", "x = 1\ny = CInt(\"a\")"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 13);
    EXPECT_EQ(e->line(), 2);
}

// Both modules define Spacer without a clash, and run picks the one in the named module. Table's
// version also calls a procedure and reads a variable of the global module, giving "table", "g"
// and 3.
TEST(ScriptEngine, ModulesAreSeparateButAllSeeTheGlobalModule)
{
    ScriptEngine engine;
    engine.addCode(ScriptEngine::globalModule, "Function Shared()\nShared = \"g\"\nEnd Function\nDim sharedValue\nsharedValue = 3");
    engine.addCode("Table", "Function Spacer()\nSpacer = \"table\" & Shared() & sharedValue\nEnd Function");
    engine.addCode("Column", "Function Spacer()\nSpacer = \"column\"\nEnd Function");
    EXPECT_EQ(engine.run("Table", "Spacer").toString(), "tableg3");
    EXPECT_EQ(engine.run("Column", "Spacer").toString(), "column");
}

// An unassigned n counts as 0, so Next1 gives 1 and then 2. Starting at 1 again after the reset
// proves that the old variable is gone.
TEST(ScriptEngine, ResetDiscardsModulesObjectsAndVariables)
{
    ScriptEngine engine;
    Host host;
    const QString code = "Dim n\nFunction Next1()\nn = n + 1\nNext1 = n\nEnd Function\nFunction Who()\nWho = H.Name\nEnd Function";
    engine.addObject("H", &host);
    engine.addCode(module, code);
    EXPECT_EQ(engine.run(module, "Next1").toLong(), 1);
    EXPECT_EQ(engine.run(module, "Next1").toLong(), 2);
    // This drops H too, and the test does not add it again, so Who later fails with 424 because H
    // is no object.
    engine.reset();
    EXPECT_TRUE(engine.procedures(module).isEmpty());
    engine.addCode(module, code);
    EXPECT_EQ(engine.run(module, "Next1").toLong(), 1);
    const auto e = scriptErrorOf([&] { engine.run(module, "Who"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 424);
}

// Covers reading properties, calling methods, going through a child object and comparing identity
// with Is. Member names ignore case just as procedure names do.
TEST(ScriptEngine, HostObjectsAreReachedThroughTheirMembers)
{
    ScriptEngine engine;
    Host host, child;
    child.name = "child";
    host.m_child = &child;
    engine.addObject("H", &host);
    struct Case { const char *expression, *result; };
    const Case cases[] = {
        {"H.Name", "host"},
        {"h.nAmE", "host"},
        {"H.Fixed * 2", "14"},
        {"H.Greet(\"Ann\", 2)", "Hi Hi Ann"},
        {"H.Child.Name", "child"},
        {"TypeName(H.Echo(1.5))", "Double"},
        {"H.Echo(Null) & \"\"", ""},
        {"IsObject(H.Child)", "True"},
        {"H Is H", "True"},
        {"H.Child Is H", "False"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(evaluate(engine, QString::fromUtf8(c.expression)).toString(), QString::fromUtf8(c.result));
    }
    // Adding a name that is already there is accepted.
    engine.addObject("H", &host);
    // The value is written through the property into the C++ member, which is then checked
    // directly and not through a script.
    runBody(engine, "H.Name = \"renamed\" & 1");
    EXPECT_EQ(host.name, "renamed1");
}

// One member written once in a script reaches the member of whatever class each call meets.
TEST(ScriptEngine, AMemberExpressionFollowsTheClassOfEachObject)
{
    ScriptEngine engine;
    Host host;
    Other other;
    // Its Name is a dynamic property, set on the object and not declared in its class, so looking
    // only at the class would miss it.
    QObject dynamic;
    dynamic.setProperty("Name", QStringLiteral("dynamic"));
    QObject bare;
    // Nm and Rename each contain the member expression once, so every object below passes through
    // the same place in the script.
    engine.addCode(module, "Function Nm(o)\nNm = o.Name\nEnd Function\nSub Rename(o, v)\no.Name = v\nEnd Sub");
    struct Case { QObject *object; const char *name; };
    // Host and Other come up a second time to test the return to a class after others were met in
    // between.
    const Case cases[] = {{&host, "host"}, {&other, "other"}, {&dynamic, "dynamic"}, {&host, "host"}, {&other, "other"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.run(module, "Nm", {Variant(c.object)}).toString(), QString::fromUtf8(c.name));
        engine.run(module, "Rename", {Variant(c.object), Variant(QStringLiteral("new ") + c.name)});
        EXPECT_EQ(engine.run(module, "Nm", {Variant(c.object)}).toString(), QStringLiteral("new ") + c.name);
        // Puts the first name back, because the second visit to the same object expects it.
        engine.run(module, "Rename", {Variant(c.object), Variant(QString::fromUtf8(c.name))});
    }
    // A plain QObject without a Name must fail with 438, even though the same expression has just
    // worked for other objects.
    const auto e = scriptErrorOf([&] { engine.run(module, "Nm", {Variant(&bare)}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 438);
}

// The script host moves a named object to the next table or column without adding the code again.
TEST(ScriptEngine, SetObjectMovesANameThatScriptsAlreadyReached)
{
    // Who is compiled and run while H is the first object, and must then follow H to the second,
    // to none and back. The name given to setObject ignores case, so "h" moves H.
    ScriptEngine engine;
    Host first, second;
    second.name = "second";
    engine.addObject("H", &first);
    engine.addCode(module, "Function Who()\nWho = TypeName(H) & \":\" & H.Name\nEnd Function\n"
                           "Function Has()\nHas = IsObject(H)\nEnd Function");
    EXPECT_EQ(engine.run(module, "Who").toString(), "Host:host");
    engine.setObject("h", &second);
    EXPECT_EQ(engine.run(module, "Who").toString(), "Host:second");
    // With a null object the name stays usable in scripts, but IsObject(H) is False.
    engine.setObject("H", nullptr);
    EXPECT_FALSE(engine.run(module, "Has").toBool());
    engine.setObject("H", &first);
    EXPECT_EQ(engine.run(module, "Who").toString(), "Host:host");
}

// Restart only stands for a rebuild when no module keeps variables or module-level code.
TEST(ScriptEngine, RestartClearsErrOnlyWhenModulesKeepNoState)
{
    // Fails leaves error 11 in Err, which outlasts the call, and A reads it back. The first text
    // has procedures only, so restart may clear Err and returns true. A module variable in the
    // second and module-level code in the third make it return false.
    struct Case { const char *code; bool restarts; };
    const Case cases[] = {
        {"Function A()\nA = Err.Number\nEnd Function\nSub Fails()\nOn Error Resume Next\nx = 1 / 0\nEnd Sub", true},
        {"Dim n\nFunction A()\nA = Err.Number\nEnd Function\nSub Fails()\nOn Error Resume Next\nx = 1 / 0\nEnd Sub",
         false},
        {"n = 1\nFunction A()\nA = Err.Number\nEnd Function\nSub Fails()\nOn Error Resume Next\nx = 1 / 0\nEnd Sub",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ScriptEngine engine;
        engine.addCode(module, QString::fromUtf8(c.code));
        engine.run(module, "Fails");
        // Err must hold 11 before the restart, or the check for 0 afterwards would prove nothing.
        ASSERT_EQ(engine.run(module, "A").toLong(), 11);
        EXPECT_EQ(engine.restart(), c.restarts);
        // A refused restart changes nothing here: Err still holds 11.
        EXPECT_EQ(engine.run(module, "A").toLong(), c.restarts ? 0 : 11);
    }
}

// runEach gives what run gives for each name procedures() lists.
TEST(ScriptEngine, RunEachRunsEveryProcedureInSourceOrder)
{
    // The order B, S, a is neither sorted nor grouped by kind. The Sub is run as well and hands
    // Empty to the callback, which gives "S=".
    ScriptEngine engine;
    engine.addCode(module, "Function B()\nB = 2\nEnd Function\nSub S()\nEnd Sub\nFunction a()\na = \"x\"\nEnd Function");
    QStringList seen;
    engine.runEach(module, [&](const QString &name, const Variant &result) { seen << name + "=" + result.toString(); });
    EXPECT_EQ(seen, QStringList({"B=2", "S=", "a=x"}));
    seen.clear();
    // For an unknown module the callback is not called and no error is raised, unlike run, which
    // reports 35.
    engine.runEach("Missing", [&](const QString &name, const Variant &) { seen << name; });
    EXPECT_TRUE(seen.isEmpty());
    // runEach passes no arguments, so one procedure that needs a parameter makes the call fail
    // with 450.
    engine.addCode(module, "Function NeedsArg(v)\nNeedsArg = v\nEnd Function");
    const auto e = scriptErrorOf([&] { engine.runEach(module, [](const QString &, const Variant &) {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 450);
}

// Host has a Name member, but a script reaches it only through H. The bare word is an ordinary
// unset variable and reads as Empty.
TEST(ScriptEngine, NamedObjectMembersAreNotGlobalNames)
{
    ScriptEngine engine;
    Host host;
    engine.addObject("H", &host);
    EXPECT_TRUE(evaluate(engine, "Name").isEmpty());
}

TEST(ScriptEngine, HostMemberErrors)
{
    // Its child is left null on purpose for the H.Child.Name row.
    Host host;
    struct Case { const char *body; long number; const char *text; };
    // Errors found by the engine end with the expression as the script wrote it, such as
    // 'H.Missing', while an error thrown by the host keeps its own text. The deleteLater row makes
    // sure that a script cannot call this slot, which every QObject inherits, and so cannot
    // destroy a host object.
    const Case cases[] = {
        {"F = H.Missing", 438, "Object doesn't support this property or method: 'H.Missing'"},
        {"H.deleteLater", 438, "Object doesn't support this property or method: 'H.deleteLater'"},
        {"H.Fixed = 3", 438, "Object doesn't support this property or method: 'H.Fixed'"},
        {"F = H.Greet(Null, 1)", 94, "Invalid use of Null: 'H.Greet'"},
        {"F = H.Greet(\"a\")", 450, "Wrong number of arguments or invalid property assignment: 'H.Greet'"},
        {"F = H.Child.Name", 91, "Object variable not set: 'H.Child'"},
        {"F = H", 438, "Object doesn't support this property or method: 'H'"},
        {"x = 5\nF = x.Name", 424, "Object required: 'x'"},
        {"H.Fail", 1234, "Host failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        ScriptEngine engine;
        engine.addObject("H", &host);
        const auto e = scriptErrorOf([&] { runBody(engine, QString::fromUtf8(c.body)); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), c.number);
        EXPECT_EQ(e->description(), QString::fromUtf8(c.text));
    }
    ScriptEngine engine;
    engine.addObject("H", &host);
    const auto e = scriptErrorOf([&] { runBody(engine, "H.Fail"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->source(), "HostLib"); // the host's own source is kept
}

TEST(ScriptEngine, AnObjectDeletedByTheHostReadsAsNothing)
{
    ScriptEngine engine;
    // Held by a pointer so that the test can destroy it while the engine still knows it as H.
    auto host = std::make_unique<Host>();
    engine.addObject("H", host.get());
    engine.addCode(module, "Function Alive()\nAlive = Not (H Is Nothing)\nEnd Function");
    EXPECT_TRUE(engine.run(module, "Alive").toBool());
    // Deletes the Host only; the engine is not told. The next call must see Nothing and not use
    // the old address.
    host.reset();
    EXPECT_FALSE(engine.run(module, "Alive").toBool());
}

// Sequence numbers and indexes start at 1, so Columns(2) is "B". Columns(2) and Columns.Item(3)
// are two ways to the same lookup. The table itself is no collection, so For Each over it gives
// 451.
TEST(ScriptEngine, ForEachWalksAHostCollection)
{
    ScriptEngine engine;
    TestTable table;
    table.columns->add("A");
    table.columns->add("B");
    table.columns->add("C");
    engine.addObject("CT", &table);
    EXPECT_EQ(runBody(engine, "For Each c In CT.Columns\nF = F & c.ColumnName & c.Sequence\nNext").toString(), "A1B2C3");
    EXPECT_EQ(evaluate(engine, "CT.Columns(2).ColumnName").toString(), "B");
    EXPECT_EQ(evaluate(engine, "CT.Columns.Item(3).ColumnName").toString(), "C");
    const auto e = scriptErrorOf([&] { runBody(engine, "For Each c In CT\nNext"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 451);
}

// Read runs again and again while more is added, and each time x must resolve anew: first to
// nothing, then to the variable in Global, then to the module's own x, which hides the global one.
TEST(ScriptEngine, NamesFollowCodeObjectsAndVariablesAddedLater)
{
    ScriptEngine engine;
    engine.addCode("M", "Function Read()\nRead = TypeName(x) & \":\" & x\nEnd Function\n"
                        "Function UseHelper()\nUseHelper = Helper()\nEnd Function\nFunction Helper()\nHelper = 1\nEnd Function\n"
                        "Function Len2()\nLen2 = Len(\"abc\")\nEnd Function");
    EXPECT_EQ(engine.run("M", "Read").toString(), "Empty:");
    EXPECT_EQ(engine.run("M", "UseHelper").toLong(), 1);
    engine.addCode("Global", "x = 5");
    EXPECT_EQ(engine.run("M", "Read").toString(), "Integer:5");
    engine.addCode("M", "Dim x\nx = \"own\"");
    EXPECT_EQ(engine.run("M", "Read").toString(), "String:own");
    // A later addCode may replace a procedure, and UseHelper, compiled earlier, calls the new one.
    // Two procedures of one name within a single text are instead refused as redefined.
    engine.addCode("M", "Function Helper()\nHelper = 2\nEnd Function");
    EXPECT_EQ(engine.run("M", "UseHelper").toLong(), 2);
    TestTable table;
    table.tableName = "Orders";
    engine.addObject("x", &table);
    EXPECT_EQ(engine.run("M", "Read").toString(), "String:own"); // a variable comes before an object
    engine.addCode("M", "Function Len(s)\nLen = 99\nEnd Function");
    EXPECT_EQ(engine.run("M", "Len2").toLong(), 99); // a procedure comes before a built-in

    // After a reset the same text binds to the new modules.
    engine.reset();
    engine.addCode("M", "Function Read()\nRead = TypeName(x) & \":\" & x\nEnd Function");
    EXPECT_EQ(engine.run("M", "Read").toString(), "Empty:");
}

// Each pass appends a literal, a variable and a number to s, three passes giving "ab1ab2ab3". The
// copy in t is taken before "!" is added and must not receive it.
TEST(ScriptEngine, TextBuiltInALoopKeepsEveryPiece)
{
    ScriptEngine engine;
    engine.addCode("M", "Function Build(n)\nDim i, s, c\ns = \"\"\nc = \"b\"\nFor i = 1 To n\ns = s & \"a\"\ns = s & c\ns = s & i\nNext\n"
                        "t = s\ns = s & \"!\"\nBuild = t & \"|\" & s\nEnd Function");
    EXPECT_EQ(engine.run("M", "Build", {Variant(3)}).toString(), "ab1ab2ab3|ab1ab2ab3!");
    // A text appended to itself, and a copy that must not change with the original.
    engine.addCode("M", "Function Twice()\nDim d, e\nd = \"xy\"\ne = d\nd = d & d\nd = d & d\nTwice = d & \"|\" & e\nEnd Function");
    // Doubling "xy" twice gives four copies, while e, taken before, still holds one.
    EXPECT_EQ(engine.run("M", "Twice").toString(), "xyxyxyxy|xy");
}
