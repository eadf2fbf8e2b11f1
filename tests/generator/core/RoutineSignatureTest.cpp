// Reading a routine's own name and argument types back from the name PostgreSQL lists it under,
// and giving those types to the routine's stored parameters.
#include "generator/core/RoutineSignature.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(RoutineSignature, AListedNameGivesTheOwnNameAndTheArgumentTypes)
{
    struct Case
    {
        const char *listed;
        const char *own; // nullptr: no signature
        QStringList types;
    };
    const Case cases[] = {
        {"connectby(text, text, text, text, integer)", "connectby", {"text", "text", "text", "text", "integer"}},
        {"Lines Of(timestamp with time zone, \"My Type\"[], character varying)", "Lines Of",
         {"timestamp with time zone", "\"My Type\"[]", "character varying"}},
        {"f(integer)(integer)", "f(integer)", {"integer"}},
        // A cast to "character" or "bit" would cut the value to one character: the type without
        // a length limit holds all of it.
        {"flights_between(character, character)", "flights_between", {"bpchar", "bpchar"}},
        {"g(character[], bit, bit[][], character varying, bit varying, \"character\")", "g",
         {"bpchar[]", "\"bit\"", "\"bit\"[][]", "character varying", "bit varying", "\"character\""}},
        {"f(integer)()", "f(integer)", {}},
        {"h'); DELETE FROM victim; --(text)", "h'); DELETE FROM victim; --", {"text"}},
        {"q(\"a, (b\", \"x\"\"y\")", "q", {"\"a, (b\"", "\"x\"\"y\""}},
        {"plain", nullptr, {}},
        {"closes)", nullptr, {}},
        {"(integer)", nullptr, {}},
        // Anything but type names in the list is no signature: it never reaches a cast.
        {"f(integer) AS x; DROP TABLE t; --(integer)", "f(integer) AS x; DROP TABLE t; --", {"integer"}},
        {"f(integer); DROP TABLE t)", nullptr, {}},
        {"f(text) || 'x')", nullptr, {}},
        {"f(int4, )", nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listed);
        const std::optional<RoutineSignature> signature = listedRoutineSignature(QString::fromUtf8(c.listed));
        ASSERT_EQ(signature.has_value(), c.own != nullptr);
        if (signature) {
            EXPECT_EQ(signature->ownName, QString::fromUtf8(c.own));
            EXPECT_EQ(signature->argumentTypes, c.types);
        }
    }
}

TEST(RoutineSignature, TheTypesGoToTheParametersTheRoutineTakes)
{
    struct Case
    {
        QStringList types, directions, expected;
    };
    const Case cases[] = {
        // A function: its return value and output arguments take none.
        {{"integer", "numeric"}, {"RETURNVALUE", "INPUT", "INPUT"}, {"", "integer", "numeric"}},
        {{"integer"}, {"INPUT", "OUTPUT"}, {"integer", ""}},
        // A procedure: its output arguments are part of its signature.
        {{"text", "integer"}, {"INPUT", "OUTPUT"}, {"text", "integer"}},
        {{"character varying", "integer"}, {"INPUT", "INPUTOUTPUT"}, {"character varying", "integer"}},
        // Counts that do not agree give no types at all.
        {{"integer", "text", "date"}, {"INPUT", "OUTPUT"}, {"", ""}},
        {{}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directions.join(' ').toStdString());
        EXPECT_EQ(parameterArgumentTypes(c.types, c.directions), c.expected);
    }
}
