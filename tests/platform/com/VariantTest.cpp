// Variant conversions and operators.
#include "platform/com/ComError.h"
#include "platform/com/Variant.h"
#include "tests/support/ComErrorOf.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>

// These tests fix how a Variant turns into text, numbers, booleans and dates, and what its
// operators give for mixed types, Empty and Null. Most are tables of an input and its expected
// result, with a trace that names the failing row. Failures are checked through comErrorOf, which
// hands back the number of the error a call raised. The later tests cover decimals, where digits
// that a double cannot hold must survive reading, comparing and writing.
TEST(Variant, ConvertsToText)
{
    struct Case { Variant in; const char *out; };
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet writes as 0.3. Dates count days from 30
    // December 1899, so 2.5 is noon on 1 January 1900. A whole day writes no time, and a fraction
    // of day zero writes no date.
    const Case cases[] = {
        {Variant(), ""},
        {Variant::null(), ""},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(42), "42"},
        {Variant(1.5), "1.5"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(1e20), "1E+20"},
        {Variant(0.00001), "1E-05"},
        {Variant(-2.0), "-2"},
        {Variant::integer(-7), "-7"},
        {Variant::oleDate(2.5), "1/1/1900 12:00:00 PM"},
        {Variant::oleDate(45000), "3/15/2023"},
        {Variant::oleDate(0.75), "6:00:00 PM"},
        // Written to the second: the day's last half second is the next day's start.
        {Variant::dateOf(QDate(1999, 12, 31), 86400000000LL - 1), "1/1/2000"},
        {Variant::dateOf(QDate(1999, 12, 31), 86399499999LL), "12/31/1999 11:59:59 PM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(c.in.toString(), QString::fromUtf8(c.out));
    }
}

TEST(Variant, ConvertsToNumbersWithHalfToEven)
{
    struct Case { Variant in; qint32 lng; };
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text is read
    // as a number first, with outer spaces, an exponent or a hexadecimal &H prefix allowed, so
    // &HFF is 15 * 16 + 15 = 255. True counts as -1 and Empty as 0.
    const Case cases[] = {
        {Variant(2.5), 2},   {Variant(3.5), 4},    {Variant(-2.5), -2}, {Variant(0.5), 0},
        {Variant(1.5), 2},   {Variant("2.5"), 2},  {Variant(" 17 "), 17}, {Variant(true), -1},
        {Variant(), 0},      {Variant("&HFF"), 255}, {Variant("1e3"), 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(c.in.toLong(), c.lng);
    }
    // The tie between 32767 and 32768 goes to the even 32768. That fits a Long but is one past the
    // largest Integer, so the same value overflows in toInteger.
    EXPECT_EQ(Variant(32767.5).toLong(), 32768);
    EXPECT_EQ(comErrorOf([] { Variant(32767.5).toInteger(); }), vbErr::Overflow);
    EXPECT_EQ(comErrorOf([] { Variant("abc").toLong(); }), vbErr::TypeMismatch);
    // A number too large for a Double is none, and converting it overflows.
    EXPECT_FALSE(Variant("1e400").isNumeric());
    // The text has the form of a number, so the failure is an overflow and not the type mismatch
    // that "abc" gives.
    EXPECT_EQ(comErrorOf([] { Variant(" -1e400 ").toDouble(); }), vbErr::Overflow);
    EXPECT_EQ(comErrorOf([] { Variant::null().toLong(); }), vbErr::InvalidUseOfNull);
    // Unlike toString, which writes Null as empty text, cstr refuses it.
    EXPECT_EQ(comErrorOf([] { Variant::null().cstr(); }), vbErr::InvalidUseOfNull);
}

TEST(Variant, ConvertsToBoolean)
{
    struct Case { Variant in; bool out; };
    // Text may be True or False in any case, or a number, where only zero is false. Other text,
    // such as "yes" below, is a type mismatch.
    const Case cases[] = {
        {Variant("True"), true}, {Variant("false"), false}, {Variant("TRUE"), true}, {Variant("0"), false},
        {Variant("-1"), true},   {Variant(0), false},       {Variant(2.5), true},    {Variant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(c.in.toBool(), c.out);
    }
    EXPECT_EQ(comErrorOf([] { Variant("yes").toBool(); }), vbErr::TypeMismatch);
}

TEST(Variant, PropagatesNullThroughOperators)
{
    const Variant n = Variant::null();
    // Joining gives Null only when both sides are Null; a single Null counts as empty text. Adding
    // differs: a Null on either side makes the sum Null, even next to text.
    EXPECT_TRUE(Variant::concat(n, n).isNull());
    EXPECT_EQ(Variant::concat(n, "a").toString(), "a");
    EXPECT_EQ(Variant::concat("a", n).type(), Variant::String);
    EXPECT_TRUE(Variant::add(n, 1).isNull());
    EXPECT_TRUE(Variant::add("x", n).isNull());
    // Zero does not win over Null here, unlike False in logicalAnd.
    EXPECT_TRUE(Variant::multiply(n, 0).isNull());
    EXPECT_TRUE(Variant::compare(n, n).isNull());
    // equals returns a plain bool and has no way to answer Null, so two Nulls count as not equal.
    EXPECT_FALSE(n.equals(n));
    // Null And False is False; Null Or True is True; anything else with Null stays Null.
    EXPECT_EQ(Variant::logicalAnd(n, false).toBool(), false);
    // Checked apart from the value, so that a Null result cannot pass for False.
    EXPECT_FALSE(Variant::logicalAnd(n, false).isNull());
    EXPECT_TRUE(Variant::logicalAnd(n, true).isNull());
    EXPECT_EQ(Variant::logicalOr(n, true).toBool(), true);
    EXPECT_TRUE(Variant::logicalNot(n).isNull());
}

TEST(Variant, AppliesArithmeticCoercions)
{
    struct Case { Variant result; Variant::Type type; const char *text; };
    // Two texts are joined, but a text beside a number is added: "1" and 2 give 3. Integer 32767 +
    // 1 widens to Long instead of overflowing, and True + True is -1 + -1 = -2. intDivide rounds
    // its operands first, so 7.5 becomes 8 and 8 over 2 is 4. The logical operators work on bits:
    // 12 And 10 is 1100 And 1010 = 1000, which is 8, and Not 0 sets every bit, which is -1.
    const Case cases[] = {
        {Variant::add("1", "2"), Variant::String, "12"},
        {Variant::add("1", 2), Variant::Double, "3"},
        {Variant::add(Variant(), Variant()), Variant::Integer, "0"},
        {Variant::add(Variant(), "a"), Variant::String, "a"},
        {Variant::add(Variant::integer(32767), Variant::integer(1)), Variant::Long, "32768"},
        {Variant::add(true, true), Variant::Integer, "-2"},
        {Variant::concat(1, true), Variant::String, "1True"},
        {Variant::divide(7, 2), Variant::Double, "3.5"},
        {Variant::intDivide(7, 2), Variant::Long, "3"},
        {Variant::intDivide(Variant(7.5), 2), Variant::Long, "4"},
        {Variant::modulo(7, 3), Variant::Long, "1"},
        {Variant::power(2, 10), Variant::Double, "1024"},
        {Variant::negate(Variant()), Variant::Integer, "0"},
        {Variant::add(Variant::oleDate(1), 1), Variant::Date, "1/1/1900"},
        {Variant::logicalAnd(12, 10), Variant::Long, "8"},
        {Variant::logicalNot(0), Variant::Long, "-1"},
        {Variant::logicalXor(true, false), Variant::Boolean, "True"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The text alone does not tell the types apart: "3" is a Double from add but a Long from
        // intDivide.
        EXPECT_EQ(c.result.type(), c.type);
        EXPECT_EQ(c.result.toString(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(comErrorOf([] { Variant::divide(1, 0); }), vbErr::DivisionByZero);
    EXPECT_EQ(comErrorOf([] { Variant::add("x", 1); }), vbErr::TypeMismatch);
}

TEST(Variant, ComparesAsThePlatformDoes)
{
    struct Case { Variant a, b; int result; };
    // Empty equals both the empty text and 0. Two texts compare character by character, so "2" is
    // above "10", and "a" (code 97) is above "B" (code 66). A number stands below a text even when
    // both read the same, so 5 is less than "5".
    const Case cases[] = {
        {Variant(), Variant(""), 0},     {Variant(), Variant(0), 0},  {Variant(2), Variant(10), -1},
        {Variant("2"), Variant("10"), 1}, {Variant(5), Variant("5"), -1}, {Variant("a"), Variant("B"), 1},
        {Variant(true), Variant(-1), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a.toString() + " ? " + c.b.toString()).toStdString());
        EXPECT_EQ(Variant::compare(c.a, c.b).toLong(), c.result);
    }
    // The third argument makes the comparison ignore case, which puts "a" before "B".
    EXPECT_EQ(Variant::compare("a", "B", true).toLong(), -1);
}

TEST(Variant, ArraysCopyOnWrite)
{
    Variant a = Variant::array({1, 2});
    Variant b = a;
    // Asking for the items to write must give b its own copy first; otherwise the 9 would show up
    // in a as well.
    b.arrayItemsForWrite()[0] = Variant(9);
    EXPECT_EQ(a.arrayItems()[0].toLong(), 1);
    EXPECT_EQ(b.arrayItems()[0].toLong(), 9);
}

TEST(Variant, BridgesQtValues)
{
    EXPECT_EQ(Variant::fromQVariant(QVariant(QStringLiteral("x"))).type(), Variant::String);
    EXPECT_EQ(Variant::fromQVariant(QVariant(3)).type(), Variant::Long);
    // An invalid QVariant becomes Empty, which is a different state from Null.
    EXPECT_TRUE(Variant::fromQVariant(QVariant()).isEmpty());
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 30));
    EXPECT_EQ(Variant::fromQVariant(QVariant(when)).toDateTime(), when);
    EXPECT_EQ(Variant::date(when).toString(), "2/29/2024 1:30:00 PM");
}

// A text that holds a time alone reads as that time of the zero date, as a time value writes
// itself; a date with a time keeps both.
TEST(Variant, TextOfATimeAloneReadsAsATimeOfTheZeroDate)
{
    for (const char *text : {"6:15:30 AM", "06:15:30", "18:15"}) {
        SCOPED_TRACE(text);
        const double ole = Variant(text).toOleDate();
        // The whole part of the number is the day, so a value from 0 up to but not including 1
        // means that no date, such as today's, was added.
        EXPECT_GE(ole, 0.0);
        EXPECT_LT(ole, 1.0);
    }
    // 6:15:30 is 22530 seconds of the day's 86400, about 0.26076.
    EXPECT_NEAR(Variant("6:15:30 AM").toOleDate(), (6 * 3600 + 15 * 60 + 30) / 86400.0, 1e-9);
    EXPECT_EQ(Variant("2026-03-04 10:30:15").toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(10, 30, 15)));
    // Digits a double cannot hold stay in the text of a Decimal that carries them.
    EXPECT_EQ(Variant::decimal(18446744073709551615.0, QStringLiteral("18446744073709551615")).toString(),
              "18446744073709551615");
}

// A decimal read from its text keeps every digit up to the 28 a Decimal holds, writes itself in
// plain notation without trailing zeros, and still counts as the number it is; a longer number
// stays its text, and a whole number's text converts to an integer with every digit. Anything but
// plain notation is no such text.
TEST(Variant, DecimalFromTextKeepsEveryDigit)
{
    struct Case { const char *in, *out; Variant::Type type; };
    // The second row has 22 + 6 = 28 digits and just fits a Decimal. The row with 29 whole digits
    // and one place has 30 and stays a String. Leading and trailing zeros go, a bare point gains a
    // zero in front, and a zero loses its minus sign.
    const Case cases[] = {
        {"123456789012.123456", "123456789012.123456", Variant::Decimal},
        {"1234567890123456789012.345678", "1234567890123456789012.345678", Variant::Decimal},
        {"-0000123.4500", "-123.45", Variant::Decimal},
        {"0.10", "0.1", Variant::Decimal},
        {"0.000001", "0.000001", Variant::Decimal},
        {"100000000000000000000", "100000000000000000000", Variant::Decimal},
        {"-0.000", "0", Variant::Decimal},
        {".5", "0.5", Variant::Decimal},
        {"9223372036854775807", "9223372036854775807", Variant::Decimal},
        {"12345678901234567890123456789.5", "12345678901234567890123456789.5", Variant::String},
        {"0.00000000000000000000000000001", "0.00000000000000000000000000001", Variant::String},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        Variant v;
        // The result tells whether the text is in plain notation, not whether it became a Decimal:
        // the String rows succeed too.
        ASSERT_TRUE(Variant::decimalFromText(QString::fromUtf8(c.in), v));
        EXPECT_EQ(v.type(), c.type);
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.out));
        EXPECT_DOUBLE_EQ(v.toDouble(), std::strtod(c.in, nullptr));
    }
    // "1e5" is refused here although the general conversion of text to a number accepts an
    // exponent.
    for (const char *in : {"", "-", ".", "1e5", "NaN", "1.2.3", "12 3", "$5"}) {
        SCOPED_TRACE(in);
        Variant v;
        EXPECT_FALSE(Variant::decimalFromText(QString::fromUtf8(in), v));
    }
    Variant a, b;
    ASSERT_TRUE(Variant::decimalFromText(QStringLiteral("1.50"), a));
    ASSERT_TRUE(Variant::decimalFromText(QStringLiteral("1.5"), b));
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(Variant::add(a, Variant(1)).toString(), "2.5");
    // Decimals compare digit by digit, also where they differ past what a double holds.
    struct Order { const char *a, *b; int sign; };
    // Near 123456789012 neighbouring doubles lie about 0.000015 apart, so the first pair, 0.000001
    // apart, cannot be told apart reliably as doubles. The pair -0.45 and -0.5 checks that digits
    // are lined up at the point and that the order turns round below zero.
    for (const Order &o : {Order{"123456789012.123456", "123456789012.123457", -1}, Order{"1.50", "1.5", 0},
                           Order{"-0.45", "-0.5", 1}, Order{"0.000", "-0.0", 0}, Order{"-2", "1.999999999999999999", -1},
                           Order{"9223372036854775807.1", "9223372036854775807", 1}}) {
        SCOPED_TRACE(std::string(o.a) + " " + o.b);
        Variant x, y;
        ASSERT_TRUE(Variant::decimalFromText(QString::fromUtf8(o.a), x));
        ASSERT_TRUE(Variant::decimalFromText(QString::fromUtf8(o.b), y));
        EXPECT_EQ(Variant::compare(x, y).toLong(), o.sign);
        // Swapping the sides must turn the sign, so that an order built on compare does not
        // contradict itself.
        EXPECT_EQ(Variant::compare(y, x).toLong(), -o.sign);
    }
    Variant longDecimal;
    // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Passed
    // through a double it would become 9007199254740992 and equal the value compared with below.
    ASSERT_TRUE(Variant::decimalFromText(QStringLiteral("9007199254740993"), longDecimal));
    EXPECT_EQ(Variant::compare(longDecimal, Variant(qint64(9007199254740992))).toLong(), 1);
    EXPECT_TRUE(longDecimal.equals(Variant(qint64(9007199254740993))));
    EXPECT_EQ(Variant("9007199254740993").toLongLong(), 9007199254740993LL);
    // The size of the lowest value is one more than the highest value, so its digits do not fit
    // the type until the sign is taken into account.
    EXPECT_EQ(Variant(" -9223372036854775808 ").toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(Variant("2.5").toLongLong(), 2) << "half to even";
}

// A Decimal made from a double writes the fewest digits that read back as that same double, and
// never an exponent; a Currency writes every digit of its whole part and up to four places.
TEST(Variant, DecimalAndCurrencyTextReadsBackAsTheSameNumber)
{
    for (double d : {123456789012.123456, 0.1 + 0.2, 1.2345678901234569e+23, 0.1, -2.5, 1e-7, 9007199254740993.0}) {
        SCOPED_TRACE(d);
        const QString text = Variant::decimalOfDouble(d).toString();
        EXPECT_FALSE(text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) << text.toStdString();
        // Reading the text back must give exactly the same double, so the comparison allows no
        // tolerance.
        EXPECT_EQ(std::strtod(text.toLatin1().constData(), nullptr), d) << text.toStdString();
    }
    // Seventeen digits are enough to pick out this double, so the sixth place is rounded away:
    // .123456 becomes .12346.
    EXPECT_EQ(Variant::decimalOfDouble(123456789012.123456).toString(), "123456789012.12346");
    EXPECT_EQ(Variant::decimalOfDouble(0.1).toString(), "0.1");
    // The same double in a plain Variant writes as 1E+20; a Decimal writes it out in full.
    EXPECT_EQ(Variant::decimal(1e20).toString(), "100000000000000000000");
    EXPECT_EQ(Variant::decimal(0.00001).toString(), "0.00001");
    // 12345678901234.5678 as a double is 12345678901234.56797...: its four places are .568.
    EXPECT_EQ(Variant::currency(12345678901234.5678).toString(), "12345678901234.568");
    EXPECT_EQ(Variant::currency(-0.5).toString(), "-0.5");
    EXPECT_EQ(Variant::currency(1234.5).toString(), "1234.5");
}
