// The built-in functions and constants of the script language.
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

struct Case
{
    // Script source for a single expression. Many cases join several results with & to check them
    // at once, so the expected text is those results run together.
    const char *expression;
    // The result as text, so "3" does not tell a number from a string; the cases that care about
    // the type ask TypeName or VarType.
    const char *text;
};

// One engine evaluates the whole list, so no case may depend on a fresh one.
void expectTexts(std::initializer_list<Case> cases)
{
    ScriptEngine engine;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // A script error is caught for each case and reported with its message, so the cases after
        // it still run.
        try {
            EXPECT_EQ(evaluate(engine, QString::fromUtf8(c.expression)).toString(), QString::fromUtf8(c.text));
        } catch (const ScriptError &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace

TEST(ScriptBuiltins, StringFunctions)
{
    // Positions count from 1. InStrRev with start 4 looks back from there, so it finds the b at 2
    // and not the one at 5. Replace with start 3 returns only the text from there on: "a-b-c"
    // gives "b+c". Split of an empty text is an array with no elements, hence the bound -1.
    // StrComp gives -1, 1 and 0, read together as "-110". Chr(150) is the en dash, as in Windows
    // code page 1252, not the character U+0096.
    expectTexts({
        {"Len(\"abc\")", "3"},
        {"Len(12345)", "5"},
        {"IsNull(Len(Null))", "True"},
        {"Left(\"abcdef\", 2) & Right(\"abcdef\", 2)", "abef"},
        {"Left(\"ab\", 10)", "ab"},
        {"Mid(\"abcdef\", 2, 3) & \"|\" & Mid(\"abcdef\", 4) & \"|\" & Mid(\"abc\", 9)", "bcd|def|"},
        {"InStr(\"abcabc\", \"c\")", "3"},
        {"InStr(4, \"abcabc\", \"c\")", "6"},
        {"InStr(\"abc\", \"C\")", "0"},
        {"InStr(1, \"abc\", \"C\", vbTextCompare)", "3"},
        {"InStr(\"abc\", \"\")", "1"},
        {"InStr(\"\", \"a\")", "0"},
        {"InStrRev(\"abcabc\", \"b\")", "5"},
        {"InStrRev(\"abcabc\", \"b\", 4)", "2"},
        {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c"},
        {"Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "ab-c"},
        {"Replace(\"a-b-c\", \"-\", \"+\", 3)", "b+c"},
        {"Replace(\"aAa\", \"a\", \"x\", 1, -1, 1)", "xxx"},
        {"UCase(\"MiXed\") & LCase(\"MiXed\")", "MIXEDmixed"},
        {"\"[\" & Trim(\"  a b  \") & \"][\" & LTrim(\" a \") & \"][\" & RTrim(\" a \") & \"]\"", "[a b][a ][ a]"},
        {"\"[\" & Trim(vbTab & \"a\") & \"]\"", "[\ta]"},
        {"Space(3) & \"|\"", "   |"},
        {"String(3, \"xy\") & String(2, 65)", "xxxAA"},
        {"StrComp(\"a\", \"b\") & StrComp(\"b\", \"a\") & StrComp(\"A\", \"a\", 1)", "-110"},
        {"StrReverse(\"abc\")", "cba"},
        {"Join(Split(\"a,b,,c\", \",\"), \"|\")", "a|b||c"},
        {"UBound(Split(\"\"))", "-1"},
        {"Join(Split(\"a b c\"))", "a b c"},
        {"Join(Split(\"a,b,c\", \",\", 2), \"|\")", "a|b,c"},
        {"Join(Array(1, \"x\", True))", "1 x True"},
        {"Asc(\"A\") & \",\" & Chr(66) & \",\" & AscW(ChrW(8364))", "65,B,8364"},
        {"Asc(Chr(128)) & Chr(150)", "128\u2013"},
    });
}

TEST(ScriptBuiltins, ConversionsAndTests)
{
    // Halves round to the even neighbour: 2.5, 3.5 and "-2.5" become 2, 4 and -2, joined as
    // "24-2". Dates in text are read month first, so "2/3/2004" is February 3. 40000 is a Long
    // because an Integer ends at 32767. VarType of an array is 8192 for the array plus 12 for
    // Variant, 8204. Empty counts as numeric, while Null and Empty are told apart by IsNull.
    expectTexts({
        {"CStr(1.5) & CStr(True) & CStr(Empty)", "1.5True"},
        {"CInt(2.5) & CInt(3.5) & CInt(\"-2.5\")", "24-2"},
        {"CLng(\"12\") + 1", "13"},
        {"CDbl(\"1.25\") * 2", "2.5"},
        {"CBool(\"true\") & CBool(0) & CBool(\"1\")", "TrueFalseTrue"},
        {"CDate(\"2003-01-02\")", "1/2/2003"},
        {"Year(CDate(\"2/3/2004\")) & Month(\"2/3/2004\") & Day(\"2/3/2004\")", "200423"},
        {"IsNull(Null) & IsNull(Empty) & IsEmpty(Empty) & IsEmpty(\"\")", "TrueFalseTrueFalse"},
        {"IsNumeric(\"12.5\") & IsNumeric(\"1e3\") & IsNumeric(\"abc\") & IsNumeric(Empty)", "TrueTrueFalseTrue"},
        {"IsArray(Array()) & IsArray(\"a\") & IsObject(Nothing) & IsObject(1)", "TrueFalseTrueFalse"},
        {"IsDate(\"1/2/2003\") & IsDate(\"12\") & IsDate(\"no\")", "TrueFalseFalse"},
        {"TypeName(1) & TypeName(40000) & TypeName(1.5) & TypeName(\"\") & TypeName(True)", "IntegerLongDoubleStringBoolean"},
        {"TypeName(Empty) & TypeName(Null) & TypeName(Nothing) & TypeName(Array()) & TypeName(Now)", "EmptyNullNothingVariant()Date"},
        {"VarType(1) & \",\" & VarType(\"a\") & \",\" & VarType(Array()) & \",\" & VarType(Null)", "2,8,8204,1"},
        {"LBound(Array(1, 2)) & UBound(Array(1, 2))", "01"},
    });
}

TEST(ScriptBuiltins, MathsDatesAndConstants)
{
    // True is -1 as a number, so Abs(True) is 1. Int goes down and Fix goes towards zero: -2.5
    // gives -3 and -2. DateSerial carries parts that are out of range: month 13 of 2005 is January
    // 2006, whose day 32 is February 1, and day 0 of March 2004 is February 29. Weekday counts
    // from Sunday as 1, so a Friday is 6.
    expectTexts({
        {"Abs(-3) & Abs(\"-2.5\") & Abs(True)", "32.51"},
        {"Int(-2.5) & Fix(-2.5) & Int(2.7) & Fix(2.7)", "-3-222"},
        {"Round(2.5) & Round(3.5) & Round(-2.5) & Round(1.2345, 2)", "24-21.23"},
        {"Sgn(-4) & Sgn(0) & Sgn(9.5)", "-101"},
        {"Sqr(16)", "4"},
        {"FormatDateTime(#3/4/2005 1:02:03 PM#, vbShortDate)", "3/4/2005"},
        {"FormatDateTime(#3/4/2005 1:02:03 PM#, vbLongDate)", "Friday, March 4, 2005"},
        {"FormatDateTime(#3/4/2005 1:02:03 PM#, vbLongTime)", "1:02:03 PM"},
        {"FormatDateTime(#3/4/2005 1:02:03 PM#, vbShortTime)", "13:02"},
        {"FormatDateTime(#3/4/2005 1:02:03 PM#)", "3/4/2005 1:02:03 PM"},
        // A time alone is on the zero date, which is written as no day: midnight is a time too, and
        // a day at midnight is the day alone.
        {"CStr(CDate(\"00:00:00\")) & \"|\" & CStr(CDate(\"22:00:00\"))",
         "12:00:00 AM|10:00:00 PM"},
        {"CStr(CDate(0)) & \"|\" & FormatDateTime(#12/30/1899#) & \"|\" & CStr(#12/31/1899#)", "12:00:00 AM|12:00:00 AM|12/31/1899"},
        // Calendar steps keep the day within the month; fixed steps keep the time of day.
        {"DateAdd(\"yyyy\", -10, #2/29/2004#)", "2/28/1994"},
        {"DateAdd(\"m\", 1, #1/31/2005#)", "2/28/2005"},
        {"DateAdd(\"d\", 2, #12/31/2005 10:00:00 PM#)", "1/2/2006 10:00:00 PM"},
        {"DateAdd(\"h\", 3, #3/4/2005 11:00:00 PM#)", "3/5/2005 2:00:00 AM"},
        {"DateSerial(2005, 13, 32) & \" \" & DateSerial(2004, 3, 0)", "2/1/2006 2/29/2004"},
        {"MonthName(12) & MonthName(1, True) & Weekday(#3/4/2005#)", "DecemberJan6"},
        {"Len(vbCrLf) & Asc(vbTab) & Asc(vbLf) & Asc(vbCr) & Len(vbNullString)", "2910130"},
        {"vbTrue & vbFalse & vbString & vbTextCompare", "-1081"},
    });
    // Date and Now follow the clock, so they cannot go into the list of fixed texts above and are
    // checked here with an engine of their own.
    ScriptEngine engine;
    // Read around the script's own reading, so that a run across midnight of a new year passes.
    const int yearBefore = QDate::currentDate().year();
    const long year = evaluate(engine, "Year(Date)").toLong();
    EXPECT_TRUE(year == yearBefore || year == QDate::currentDate().year()) << year;
    // Only the type of Now is checked, since its value changes from run to run.
    EXPECT_EQ(evaluate(engine, "Now").type(), Variant::Date);
}

TEST(ScriptBuiltins, ArgumentErrors)
{
    struct ErrorCase { const char *expression; long number; const char *text; };
    // The number tells the kind of error: 94 for Null where a value is needed, 5 for an argument
    // out of range, 13 for a wrong type, 9 for an array dimension that does not exist and 450 for
    // a wrong count of arguments. The text ends with the name of the function called. CreateObject
    // and Eval are not available to scripts, and calling either gives 13.
    const ErrorCase cases[] = {
        {"Replace(Null, \"a\", \"b\")", 94, "Invalid use of Null: 'Replace'"},
        {"Left(\"abc\", Null)", 94, "Invalid use of Null: 'Left'"},
        {"CStr(Null)", 94, "Invalid use of Null: 'CStr'"},
        {"Mid(\"abc\", 0)", 5, "Invalid procedure call or argument: 'Mid'"},
        {"Left(\"abc\", -1)", 5, "Invalid procedure call or argument: 'Left'"},
        {"Asc(\"\")", 5, "Invalid procedure call or argument: 'Asc'"},
        {"Chr(300)", 5, "Invalid procedure call or argument: 'Chr'"},
        {"Sqr(-1)", 5, "Invalid procedure call or argument: 'Sqr'"},
        {"CInt(\"x\")", 13, "Type mismatch: 'CInt'"},
        {"UBound(5)", 13, "Type mismatch: 'UBound'"},
        {"UBound(Array(1), 2)", 9, "Subscript out of range: 'UBound'"},
        {"Len()", 450, "Wrong number of arguments or invalid property assignment: 'Len'"},
        {"Left(\"a\")", 450, "Wrong number of arguments or invalid property assignment: 'Left'"},
        {"CreateObject(\"Scripting.FileSystemObject\")", 13, "Type mismatch: 'CreateObject'"},
        {"Eval(\"1\")", 13, "Type mismatch: 'Eval'"},
    };
    // The same engine is used after each error, so a failed evaluation must leave it able to run
    // the next.
    ScriptEngine engine;
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.expression);
        const auto e = scriptErrorOf([&] { evaluate(engine, QString::fromUtf8(c.expression)); });
        // Without an error there is nothing to read the number and text from, so the test stops
        // here and the remaining cases are not run.
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), c.number);
        EXPECT_EQ(e->description(), QString::fromUtf8(c.text));
    }
}
