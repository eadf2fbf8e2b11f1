// The results grid's values as text: the text a stored value is edited as reads back as the very
// same value, a typed text becomes a value of its column's own type or is refused in words.
#include "generator/ui/query/QueryResultsValue.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace QueryResultsValue;

TEST(QueryResultsValue, AFloatingNumberIsEditedAsDigitsThatReadBackAsTheSameNumber)
{
    const double doubles[] = {0.30000000000000004, 0.1, 1.0 / 3.0, 2.5e-7, -1234567.8901234567, 1e20, 123456789012345678.0,
                              DBL_MAX, DBL_MIN, 5e-324, -0.0, 0.2999999999999999};
    for (const double d : doubles) {
        SCOPED_TRACE(editText(Variant(d)).toStdString());
        for (const ado::DataTypeEnum type : {ado::adDouble, ado::adVariant}) {
            Variant back;
            QString reason;
            ASSERT_TRUE(typedValue(editText(Variant(d)), type, Variant(d), back, reason)) << reason.toStdString();
            EXPECT_EQ(back.toDouble(), d);
            if (type == ado::adDouble) {
                EXPECT_EQ(std::signbit(back.toDouble()), std::signbit(d));
            }
        }
    }
    for (const float f : {0.1f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f}) {
        Variant back;
        QString reason;
        ASSERT_TRUE(typedValue(editText(Variant::single(f)), ado::adSingle, Variant::single(f), back, reason));
        EXPECT_EQ(float(back.toDouble()), f) << editText(Variant::single(f)).toStdString();
    }

    struct Case { Variant value; const char *text; };
    const Case cases[] = {
        {Variant(0.30000000000000004), "0.30000000000000004"},
        {Variant(0.1), "0.1"},
        {Variant(1e20), "1E+20"},
        {Variant::single(0.1f), "0.1"},
        {Variant(qint64(9007199254740993)), "9007199254740993"},
        {Variant::null(), ""},
        {Variant(QString()), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editText(c.value), c.text);
}

// A date is shown as stored, in the 24-hour ISO form with every digit of its fraction of a second
// (no locale, no rounding to the second), whatever its distance from the platform's zero day.
TEST(QueryResultsValue, ADateIsShownWithItsFractionAndBytesAsHex)
{
    const auto at = [](int y, int m, int d, qint64 microseconds) { return Variant::dateOf(QDate(y, m, d), microseconds); };
    const qint64 second = 1000000, hour = 3600 * second;
    struct Case { Variant value; ado::DataTypeEnum type; const char *text; };
    const Case cases[] = {
        {at(1999, 12, 31, 24 * hour - 1), ado::adDBTimeStamp, "1999-12-31 23:59:59.999999"},
        {at(2001, 2, 3, 4 * hour + 5 * 60 * second + 6 * second + 789012), ado::adDBTimeStamp, "2001-02-03 04:05:06.789012"},
        {at(2024, 6, 30, second / 2), ado::adDBTimeStamp, "2024-06-30 00:00:00.5"},
        {at(2024, 6, 30, 0), ado::adDBTimeStamp, "2024-06-30 00:00:00"},
        {at(2024, 4, 3, 20 * hour + 5 * 60 * second), ado::adDate, "2024-04-03 20:05:00"},
        {at(2024, 4, 3, 20 * hour), ado::adVariant, "2024-04-03 20:00:00"},
        {at(1850, 7, 1, 12 * hour + second / 4), ado::adDBTimeStamp, "1850-07-01 12:00:00.25"},
        {at(9999, 12, 31, 24 * hour - 1000), ado::adDBTimeStamp, "9999-12-31 23:59:59.999"},
        // A date column's day alone, unless it holds a time too; a time column's time alone.
        {at(2024, 4, 3, 0), ado::adDBDate, "2024-04-03"},
        {at(2024, 4, 3, 8 * hour), ado::adDBDate, "2024-04-03 08:00:00"},
        {at(1899, 12, 30, 8 * hour + 5 * 60 * second + 250000), ado::adDBTime, "08:05:00.25"},
        {at(1899, 12, 30, 0), ado::adDBTime, "00:00:00"},
        // Bytes in hexadecimal, the empty bytes as the empty text (NULL shows apart from it).
        {Variant::array({Variant::byte(0), Variant::byte(0xff), Variant::byte(0x10)}), ado::adVarBinary, "0x00ff10"},
        {Variant::array({Variant::byte(0x41)}), ado::adLongVarBinary, "0x41"},
        {Variant::array({}), ado::adBinary, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(editText(c.value, c.type), c.text);
        // The text reads back as the very same value.
        Variant back;
        QString reason;
        if (*c.text) {
            ASSERT_TRUE(typedValue(QString::fromLatin1(c.text), c.type, c.value, back, reason)) << reason.toStdString();
            EXPECT_EQ(editText(back, c.type), c.text);
        }
    }
}

TEST(QueryResultsValue, ATypedTextBecomesAValueOfItsColumnsTypeOrIsRefusedInWords)
{
    struct Case
    {
        const char *text;
        ado::DataTypeEnum type;
        Variant read;
        Variant::Type kind; // of the value, when the text is taken
        const char *value;  // the value as the grid edits it, or the reason it is refused
        bool offsetDates = false; // the database reads a date-time with its offset from UTC
    };
    const Variant none = Variant::null();
    const Case cases[] = {
        // An emptied cell: the empty text in a text column, NULL in any other.
        {"", ado::adVarChar, none, Variant::String, ""},
        {"  ", ado::adVarWChar, Variant("x"), Variant::String, "  "},
        {"", ado::adInteger, Variant(3), Variant::Null, ""},
        {" ", ado::adDouble, Variant(1.5), Variant::Null, ""},
        {"", ado::adDBTimeStamp, none, Variant::Null, ""},
        {"", ado::adBoolean, Variant(true), Variant::Null, ""},
        // Numbers as numbers, whole numbers whole, decimals with their digits.
        {"42", ado::adInteger, none, Variant::LongLong, "42"},
        {" -7 ", ado::adSmallInt, none, Variant::LongLong, "-7"},
        {"1e3", ado::adBigInt, none, Variant::LongLong, "1000"},
        {"9007199254740993", ado::adBigInt, none, Variant::LongLong, "9007199254740993"},
        {"2.5", ado::adInteger, none, Variant::Empty, "it is not a whole number."},
        {"abc", ado::adInteger, none, Variant::Empty, "it is not a number."},
        {"0.30000000000000004", ado::adDouble, none, Variant::Double, "0.30000000000000004"},
        {"1,5", ado::adDouble, none, Variant::Empty, "it is not a number."},
        {"12.50", ado::adNumeric, none, Variant::Decimal, "12.5"},
        {"0.1000000000000000000000000001", ado::adDecimal, none, Variant::Decimal, "0.1000000000000000000000000001"},
        {"x", ado::adCurrency, none, Variant::Empty, "it is not a number."},
        // Dates as dates; a time alone only where the column holds times of day.
        {"4/3/2024 8:05:00 AM", ado::adDBTimeStamp, none, Variant::Date, "2024-04-03 08:05:00"},
        {"2024-04-03 20:05", ado::adDate, none, Variant::Date, "2024-04-03 20:05:00"},
        {"2001-02-03 04:05:06.789012", ado::adDBTimeStamp, none, Variant::Date, "2001-02-03 04:05:06.789012"},
        {"4/3/2024", ado::adDBDate, none, Variant::Date, "2024-04-03"},
        {"8:05:00 AM", ado::adDBTimeStamp, none, Variant::Empty, "it is a time of day without a day."},
        {"8:05:00 AM", ado::adDate, none, Variant::Empty, "it is a time of day without a day."},
        {"8:05:00 AM", ado::adDBTime, none, Variant::Date, "08:05:00"},
        {"soon", ado::adDBTimeStamp, none, Variant::Empty, "it is not a date."},
        {"2024-02-30", ado::adDBDate, none, Variant::Empty, "it is not a date."},
        // A date-time with its offset from UTC, where the database reads it, goes to it as typed;
        // elsewhere, and in a column of another type, it is refused as before.
        {"2020-02-02 02:02:02+00", ado::adDBTimeStamp, none, Variant::Empty, "it is not a date."},
        {"2020-02-02 02:02:02+00", ado::adDBTimeStamp, none, Variant::String, "2020-02-02 02:02:02+00", true},
        {"2020-02-02T02:02:02.5-05:30", ado::adDBTimeStamp, none, Variant::String, "2020-02-02T02:02:02.5-05:30", true},
        {"2020-02-02 02:02z", ado::adDate, none, Variant::String, "2020-02-02 02:02z", true},
        {"2020-02-30 02:02:02+00", ado::adDBTimeStamp, none, Variant::Empty, "it is not a date.", true},
        {"soon+00", ado::adDBTimeStamp, none, Variant::Empty, "it is not a date.", true},
        {"2020-02-02 02:02:02+00", ado::adInteger, none, Variant::Empty, "it is not a number.", true},
        {"True", ado::adBoolean, none, Variant::Boolean, "True"},
        {"0", ado::adBoolean, none, Variant::Boolean, "False"},
        {"maybe", ado::adBoolean, none, Variant::Empty, "it is neither True nor False."},
        // Bytes from their hexadecimal digits, with or without "0x".
        {"0x00FF10", ado::adVarBinary, none, Variant::Array, "0x00ff10"},
        {"41", ado::adLongVarBinary, none, Variant::Array, "0x41"},
        {"", ado::adVarBinary, none, Variant::Null, ""},
        {"0x4", ado::adVarBinary, none, Variant::Empty, "it is not bytes written in hexadecimal, such as 0x00ff10."},
        {"hello", ado::adBinary, none, Variant::Empty, "it is not bytes written in hexadecimal, such as 0x00ff10."},
        // A column of no declared type keeps a number a number and a text a text.
        {"7", ado::adVariant, Variant(3), Variant::LongLong, "7"},
        {"7.25", ado::adVariant, Variant(3), Variant::Double, "7.25"},
        {"x7", ado::adVariant, Variant(3), Variant::String, "x7"},
        {"7", ado::adVariant, Variant("three"), Variant::String, "7"},
        {"7", ado::adVariant, none, Variant::String, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1\" in type %2").arg(QLatin1String(c.text)).arg(int(c.type)).toStdString());
        Variant out;
        QString reason;
        const bool taken = typedValue(QString::fromLatin1(c.text), c.type, c.read, out, reason, c.offsetDates);
        if (c.kind == Variant::Empty) {
            EXPECT_FALSE(taken) << out.toString().toStdString();
            EXPECT_EQ(reason, c.value);
            continue;
        }
        ASSERT_TRUE(taken) << reason.toStdString();
        EXPECT_EQ(out.type(), c.kind);
        EXPECT_EQ(editText(out, c.type), c.value);
    }
}

TEST(QueryResultsValue, ARefusalNamesTheColumnAndTheValue)
{
    struct Case { const char *column, *text; bool toNull; const char *reason, *message; };
    const Case cases[] = {
        {"read_at", "soon", false, "it is not a date.", "The value \"soon\" was not saved in the column \"read_at\": it is not a date."},
        {"id", "", true, "NOT NULL constraint failed: nn.id", "The column \"id\" was not set to NULL: NOT NULL constraint failed: nn.id"},
        {"%1 and %2", "%2", false, "datatype mismatch", "The value \"%2\" was not saved in the column \"%1 and %2\": datatype mismatch"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(notSavedMessage(QString::fromLatin1(c.column), QString::fromLatin1(c.text), c.toNull,
                                  QString::fromLatin1(c.reason)),
                  c.message);
    // A long value is cut short, the column and the reason kept whole.
    const QString message = notSavedMessage(QStringLiteral("body"), QString(500, QLatin1Char('x')), false, QStringLiteral("too long"));
    EXPECT_LT(message.size(), 200);
    EXPECT_TRUE(message.endsWith(QStringLiteral("...\" was not saved in the column \"body\": too long"))) << message.toStdString();
}
