// The generated site's shared functions (Kavo_SharedFunctions.asp) run with the script engine:
// the values the pages pass them and what they give back, the checks that keep request values
// out of SQL included. The web server's Server object (HTML encoding) and the language's RegExp
// object have small stand-ins.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include "platform/vbscript/ScriptEngine.h"
#include "platform/vbscript/ScriptError.h"

namespace {

// The RegExp object as SQLNumber uses it: a pattern and a test of a text against it.
class RegExpStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Pattern MEMBER m_pattern)

public:
    using QObject::QObject;
    Q_INVOKABLE bool Test(const QString &text) const { return QRegularExpression(m_pattern).match(text).hasMatch(); }

private:
    QString m_pattern;
};

// The web server's Server object: HTML encoding, and the RegExp objects the script creates.
class ServerStandIn : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QString HTMLEncode(const QString &text) const { return text.toHtmlEscaped(); }
    Q_INVOKABLE QObject *NewRegExp() { return new RegExpStandIn(this); }
};

// A result as "<Null>", "<Empty>", or its type's text.
QString shown(const Variant &value)
{
    if (value.isNull())
        return QStringLiteral("<Null>");
    if (value.isEmpty())
        return QStringLiteral("<Empty>");
    return value.toString();
}

} // namespace

TEST_F(AspSiteTest, SharedFunctionsGiveThePagesTheValuesTheyExpect)
{
    QString code = renderGlobal("Asp_SharedFunctions.kvt");
    code = code.mid(code.indexOf(QLatin1String("<%")) + 2);
    code = code.left(code.lastIndexOf(QLatin1String("%>")));
    code = engineForm(code);

    ServerStandIn server;
    ScriptEngine engine;
    engine.addObject("Server", &server);
    ASSERT_NO_THROW(engine.addCode("Site", code));

    struct Case
    {
        const char *function;
        QList<Variant> args;
        const char *result;
    };
    const Case cases[] = {
        {"IsSelected", {Variant(" 12 "), Variant(12)}, " selected"},
        {"IsSelected", {Variant("abc"), Variant("ABC")}, ""},
        {"IsChecked", {Variant("1"), Variant(1)}, " checked"},
        {"IsChecked", {Variant(""), Variant(true)}, ""},
        {"DisplayField", {Variant::null()}, "&nbsp;"},
        {"DisplayField", {Variant("   ")}, "&nbsp;"},
        {"DisplayField", {Variant(" a<b ")}, " a&lt;b "},
        {"SQLEncode", {Variant("O'Brien's")}, "O''Brien''s"},
        {"SQLEncode", {Variant::null()}, ""},
        // Numbers reach SQL only as plain numbers; anything else becomes NULL.
        {"SQLNumber", {Variant(" 12.50 ")}, "12.50"},
        {"SQLNumber", {Variant("-7")}, "-7"},
        {"SQLNumber", {Variant("+.5")}, "+.5"},
        {"SQLNumber", {Variant("5.")}, "5."},
        {"SQLNumber", {Variant("")}, "NULL"},
        {"SQLNumber", {Variant::null()}, "NULL"},
        {"SQLNumber", {Variant("1 OR 1=1")}, "NULL"},
        {"SQLNumber", {Variant("1; DELETE FROM Orders")}, "NULL"},
        // A double written out in exponent form is a plain number too; one no double holds is none.
        {"SQLNumber", {Variant("1e3")}, "1e3"},
        {"SQLNumber", {Variant(" -2.5E-08 ")}, "-2.5E-08"},
        {"SQLNumber", {Variant("1e400")}, "NULL"},
        {"SQLNumber", {Variant("1d2")}, "NULL"},
        {"SQLNumber", {Variant("1e")}, "NULL"},
        {"SQLNumber", {Variant("1,000")}, "NULL"},
        {"SQLNumber", {Variant("&H10")}, "NULL"},
        // A searched number in exponent form is written out with its own digits, so that the
        // search compares the very number; money keeps its plain form; anything else stays as typed.
        {"SearchedNumber", {Variant(" 1.0e-08 ")}, "0.000000010"},
        {"SearchedNumber", {Variant("-1E-8")}, "-0.00000001"},
        {"SearchedNumber", {Variant("1.5e3")}, "1500"},
        {"SearchedNumber", {Variant("+.25E+1")}, "2.5"},
        {"SearchedNumber", {Variant("12.345e1")}, "123.45"},
        {"SearchedNumber", {Variant("7e0")}, "7"},
        {"SearchedNumber", {Variant("$12,345.50")}, "12345.50"},
        {"SearchedNumber", {Variant("1e")}, "1e"},
        {"SearchedNumber", {Variant("1e-08' OR 1=1")}, "1e-08' OR 1=1"},
        {"SearchedNumber", {Variant("1e4000")}, "1e4000"},
        // The pages return only to addresses of their own site.
        {"SafeReturnTo", {Variant(" Orders_List.asp?Page=2 "), Variant("shop")}, "Orders_List.asp?Page=2"},
        {"SafeReturnTo", {Variant("/app/Orders_List.asp?at=12:30"), Variant("shop")}, "/app/Orders_List.asp?at=12:30"},
        {"SafeReturnTo", {Variant("http://Shop/app/Orders_List.asp"), Variant("shop")}, "http://Shop/app/Orders_List.asp"},
        {"SafeReturnTo", {Variant("https://shop:8443?x"), Variant("shop:8443")}, "https://shop:8443?x"},
        {"SafeReturnTo", {Variant("http://evil.example/"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("http://shop@evil.example/"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("http://shop.evil.example/"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("//evil.example/"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("/\\evil.example/"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("javascript:alert(1)"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("ftp://shop/x"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("a.asp\r\nSet-Cookie: x=1"), Variant("shop")}, ""},
        {"SafeReturnTo", {Variant("http://shop/"), Variant("")}, ""},
        {"SafeReturnTo", {Variant::null(), Variant("shop")}, ""},
        {"ExtractNumeric", {Variant("")}, "0"},
        {"ExtractNumeric", {Variant("abc")}, "0"},
        {"ExtractNumeric", {Variant("2.5")}, "2.5"},
        {"ProcessNumeric", {Variant("")}, "<Null>"},
        {"ProcessNumeric", {Variant("abc")}, "0"},
        {"ProcessNumeric", {Variant("7")}, "7"},
        {"ProcessBoolean", {Variant(" 1 ")}, "True"},
        {"ProcessBoolean", {Variant("True")}, "False"},
        {"FormatYesNo", {Variant("true")}, "Yes"},
        {"FormatYesNo", {Variant(" FALSE ")}, "No"},
        {"FormatYesNo", {Variant("1")}, ""},
        // Only an empty value means none: blanks are a value.
        {"BlankToNull", {Variant("")}, "<Null>"},
        {"BlankToNull", {Variant::null()}, "<Null>"},
        {"BlankToNull", {Variant("  ")}, "  "},
        {"BlankToNull", {Variant(" x ")}, " x "},
        // A date-time keeps its time of day, midnight too; a date column's day stays a day; a
        // time on the zero date is the time alone.
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("00:00:00")}, "1962-02-18 00:00:00"},
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("23:59:59")}, "1962-02-18 23:59:59"},
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("")}, "1962-02-18"},
        {"BuildDateTime", {Variant(1899), Variant(12), Variant(30), Variant("09:15:30")}, "09:15:30"},
        {"DateFieldText", {Variant::date(QDateTime(QDate(1962, 2, 18), QTime(0, 0))), Variant(135)},
         "1962-02-18 00:00:00"},
        {"DateFieldText", {Variant::date(QDateTime(QDate(1962, 2, 18), QTime(0, 0))), Variant(133)}, "1962-02-18"},
        {"DateFieldText", {Variant::date(QDateTime(QDate(1962, 2, 18), QTime(13, 45))), Variant(133)},
         "1962-02-18 13:45:00"},
        {"DateFieldText", {Variant::null(), Variant(135)}, ""},
        // A fraction of a second is kept, typed or shown: three digits where milliseconds hold it,
        // else six; far from 1899 the double holds milliseconds, and they come back whole. A time
        // column's value is the time alone; a value that is no date stays the text it is.
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("03:04:05.678")}, "1962-02-18 03:04:05.678"},
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("23:59:59.123456789")},
         "1962-02-18 23:59:59.123456789"},
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("03:04:05.")}, "1962-02-18"},
        {"BuildDateTime", {Variant(1962), Variant(2), Variant(18), Variant("03:04:05.1' OR 1=1")}, "1962-02-18"},
        {"BuildDateTime", {Variant(1899), Variant(12), Variant(30), Variant("09:15:30.250")}, "09:15:30.250"},
        // A typed time is written in one form, the one the data layer writes a date in: two digits
        // each, seconds added, a fraction of three digits or of six where milliseconds do not hold
        // it, none for a whole second.
        {"BuildDateTime", {Variant(2024), Variant(3), Variant(1), Variant("23:59:59.5")}, "2024-03-01 23:59:59.500"},
        {"BuildDateTime", {Variant(2024), Variant(3), Variant(1), Variant("7:08")}, "2024-03-01 07:08:00"},
        {"BuildDateTime", {Variant(2024), Variant(3), Variant(1), Variant(" 7:08:09.1234 ")}, "2024-03-01 07:08:09.123400"},
        {"BuildDateTime", {Variant(2024), Variant(3), Variant(1), Variant("10:00:00.120000")}, "2024-03-01 10:00:00.120"},
        {"BuildDateTime", {Variant(2024), Variant(3), Variant(1), Variant("10:00:00.000")}, "2024-03-01 10:00:00"},
        {"TimeText", {Variant("24:00:00")}, ""},
        {"TimeText", {Variant("12:60")}, ""},
        {"TimeText", {Variant("noon")}, ""},
        {"DateFieldText", {Variant::dateOf(QDate(2024, 1, 2), 11045678000), Variant(135)}, "2024-01-02 03:04:05.678"},
        {"DateFieldText", {Variant::dateOf(QDate(2024, 3, 1), 36000123456), Variant(135)}, "2024-03-01 10:00:00.123456"},
        {"DateFieldText", {Variant::dateOf(QDate(2024, 3, 1), 86399999999), Variant(135)}, "2024-03-01 23:59:59.999999"},
        {"DateFieldText", {Variant::dateOf(QDate(1850, 6, 1), 43200500000), Variant(135)}, "1850-06-01 12:00:00.500"},
        {"DateFieldText", {Variant::dateOf(QDate(9999, 12, 31), 86399999000), Variant(135)}, "9999-12-31 23:59:59.999"},
        {"DateFieldText", {Variant::dateOf(QDate(1899, 12, 30), 11045678000), Variant(134)}, "03:04:05.678"},
        {"DateFieldText", {Variant("2020-01-02T03:04:05"), Variant(135)}, "2020-01-02T03:04:05"},
        {"DateFieldText", {Variant(42), Variant(3)}, "42"},
        {"TimeOfDayText", {Variant("2024-01-02 03:04:05.678")}, "03:04:05.678"},
        {"TimeOfDayText", {Variant("2020-01-02T03:04:05")}, "03:04:05"},
        {"TimeOfDayText", {Variant("2/18/1962 11:59:59 PM")}, "23:59:59"},
        // A date exists or is none: no day its month lacks, no month beyond 12, no part that is
        // not a whole number, no year beyond four digits.
        {"BuildDate", {Variant(2024), Variant(2), Variant(29)}, "2024-02-29"},
        {"BuildDate", {Variant(2000), Variant(2), Variant(29)}, "2000-02-29"},
        {"BuildDate", {Variant(1900), Variant(2), Variant(29)}, "<Null>"},
        {"BuildDate", {Variant(2023), Variant(2), Variant(29)}, "<Null>"},
        {"BuildDate", {Variant(2024), Variant(2), Variant(31)}, "<Null>"},
        {"BuildDate", {Variant(2024), Variant(4), Variant(31)}, "<Null>"},
        {"BuildDate", {Variant(2024), Variant(12), Variant(31)}, "2024-12-31"},
        {"BuildDate", {Variant(2024), Variant(13), Variant(1)}, "<Null>"},
        {"BuildDate", {Variant(2024), Variant(-1), Variant(1)}, "<Null>"},
        {"BuildDate", {Variant(2024), Variant(3), Variant(1.5)}, "<Null>"},
        {"BuildDate", {Variant(10000), Variant(1), Variant(1)}, "<Null>"},
        {"BuildDate", {Variant(2024), Variant(0), Variant(1)}, "<Null>"},
        // A date key is written only when it reads whole as a date, a date-time or a time; a
        // fraction finer than a microsecond only when it adds zeros.
        {"SQLDateKey", {Variant("2024-03-01")}, "'2024-03-01'"},
        {"SQLDateKey", {Variant("2024-03-01T10:00:00.250")}, "'2024-03-01T10:00:00.250'"},
        {"SQLDateKey", {Variant("2024-03-01 10:00:00.250000000")}, "'2024-03-01 10:00:00.250000000'"},
        {"SQLDateKey", {Variant("2024-03-02 08:09")}, "'2024-03-02 08:09'"},
        {"SQLDateKey", {Variant("12:30:00.5")}, "'12:30:00.5'"},
        {"SQLDateKey", {Variant("100:00:00.5")}, "'100:00:00.5'"},
        {"SQLDateKey", {Variant("2024-03-01 10:00:00.2500001")}, "NULL"},
        {"SQLDateKey", {Variant("2024-03-01 10:00:00.250' OR '1'='1")}, "NULL"},
        {"SQLDateKey", {Variant("2024-02-30")}, "NULL"},
        {"SQLDateKey", {Variant("2024-03-01T")}, "NULL"},
        {"SQLDateKey", {Variant("2024-03-01 24:00:00")}, "NULL"},
        {"SQLDateKey", {Variant("")}, "NULL"},
        {"SQLDateKey", {Variant::null()}, "NULL"},
        // A day's condition spans the whole day, across the end of a month and a year.
        {"SQLDayCondition", {Variant("[at]"), Variant("2006-02-14")}, "([at] >= '2006-02-14' AND [at] < '2006-02-15')"},
        {"SQLDayCondition", {Variant("at"), Variant("2006-12-31")}, "(at >= '2006-12-31' AND at < '2007-01-01')"},
        {"ConvertToCrLf", {Variant("a\nb\r\nc")}, "a\r\nb\r\nc"},
        {"ConvertToNewLine", {Variant("a\r\nb")}, "a\nb"},
    };
    for (const Case &c : cases) {
        QStringList args;
        for (const Variant &a : c.args)
            args << shown(a);
        SCOPED_TRACE(std::string(c.function) + "(" + args.join(", ").toStdString() + ")");
        try {
            EXPECT_EQ(shown(engine.run("Site", c.function, c.args)).toStdString(), c.result);
        } catch (const ScriptError &e) {
            ADD_FAILURE() << e.description().toStdString() << " (line " << e.line() << ")";
        }
    }
}

#include "AspSharedFunctionsTest.moc"
