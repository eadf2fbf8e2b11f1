// The document's pieces written as UTF-8 bytes are, byte for byte, the UTF-8 of their text forms;
// the string-literal forms keep any text inside its literal.
#include "generator/schema/DocumentLines.h"

#include <gtest/gtest.h>

// Checks each byte-appending function against its text twin: both get the same element name and
// value, and the appended bytes must equal toUtf8() of the returned text. Ten values, from plain
// text to Empty, Null, a number and a Boolean, run against a plain and a non-ASCII element name.
// The two later tests pin the escapes themselves with tables of input and expected text.
TEST(DocumentLines, ByteFormsAreTheUtf8OfTheTextForms)
{
    // Half a surrogate pair is no character, so toUtf8() has to put something in its place; the
    // byte writer must put the same there, at the start, middle and end of a text.
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    struct Case
    {
        const char *name;
        Variant value;
    };
    // The non-ASCII literals are split before "e" and "5" because a hex escape takes every hex
    // digit that follows: \x9Fe would be read as one escape.
    const Case cases[] = {
        {"plain", QStringLiteral("Order Details")},
        {"non-ASCII", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC" "5 \xF0\x9F\x98\x80")},
        {"markup and quotes", QStringLiteral("a < b & c > \"d\" 'e' \\ f\r\ng %> h %")},
        {"quotes and line ends of VB.NET and C#", QString::fromUtf8("\xE2\x80\x9Cq\xE2\x80\x9D \xEF\xBC\x82 \xE2\x80\xA8 \x01\t\x7F")},
        {"lone surrogates", loneHigh + QStringLiteral("x") + loneLow + QStringLiteral("y") + loneHigh},
        {"empty text", QString()},
        {"Empty", Variant()},
        {"Null", Variant::null()},
        {"number", Variant(2.5)},
        {"Boolean", Variant(true)},
    };
    const QString elements[] = {QStringLiteral("ColumnName"), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e--a--x")};
    for (const Case &c : cases) {
        for (const QString &element : elements) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(element.toStdString());
            // The functions append and never empty the buffer, hence the clear() before each
            // further comparison.
            QByteArray bytes;
            doc::appendValueLine(bytes, element, c.value);
            EXPECT_EQ(bytes, doc::valueLine(element, c.value).toUtf8());
            bytes.clear();
            doc::appendValueRun(bytes, element, c.value);
            EXPECT_EQ(bytes, doc::valueRun(element, c.value).toUtf8());
            bytes.clear();
            doc::appendValueLinesWithSafeForms(bytes, element, c.value);
            EXPECT_EQ(bytes, doc::valueLinesWithSafeForms(element, c.value).toUtf8());
            bytes.clear();
            doc::appendValueRunsWithSafeForms(bytes, element, c.value);
            EXPECT_EQ(bytes, doc::valueRunsWithSafeForms(element, c.value).toUtf8());
            bytes.clear();
            // The condition covers both tests, as || binds tighter than ?:, so Null and Empty both
            // give the control form an empty text.
            const QString text = c.value.isNull() || c.value.isEmpty() ? QString() : c.value.toString();
            const QString controlElement = QStringLiteral("ControlHTML") + element;
            // The shown forms are the safe forms plus one more element, for example
            // ControlHTMLColumnName after those of ColumnName.
            doc::appendValueLinesWithShownForms(bytes, element, c.value);
            EXPECT_EQ(bytes, (doc::valueLinesWithSafeForms(element, c.value)
                              + doc::valueLine(controlElement, doc::controlHtmlText(text))).toUtf8());
            bytes.clear();
            doc::appendValueRunsWithShownForms(bytes, element, c.value);
            EXPECT_EQ(bytes, (doc::valueRunsWithSafeForms(element, c.value)
                              + doc::valueRun(controlElement, doc::controlHtmlText(text))).toUtf8());
            bytes.clear();
            doc::appendStartLine(bytes, element);
            doc::appendText(bytes, c.value.toString());
            doc::appendEndLine(bytes, element);
            EXPECT_EQ(bytes, (doc::startLine(element) + c.value.toString() + doc::endLine(element)).toUtf8());
        }
    }
}

// Plain names are their own literal forms; anything that could end a literal, its line or the
// page's code block is escaped in a form that gives back the same text.
TEST(DocumentLines, LiteralFormsKeepTextInsideTheLiteral)
{
    struct Case
    {
        const char *in, *cs, *vb;
    };
    // Expected texts are the inside of a literal, without its outer quotes. VB has no backslash
    // escapes, so a line end closes the string, joins vbCr or vbLf and reopens it: CR LF leaves an
    // empty "" between the two. Curly quotes also delimit VB strings and become ChrW calls, while
    // C# keeps them.
    const Case cases[] = {
        {"Order Details_2", "Order Details_2", "Order Details_2"},
        {"say \"hi\"", "say \\\"hi\\\"", "say \"\"hi\"\""},
        {"O'Brien \\ x", "O\\'Brien \\\\ x", "O'Brien \\ x"},
        {"a\r\nb\tc", "a\\r\\nb\\tc", "a\" & vbCr & \"\" & vbLf & \"b\tc"},
        {"50%> x", "50%\\u003e x", "50%\" & \"> x"},
        {"bell\x07", "bell\\u0007", "bell\x07"},
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\xE2\x80\x9Cq\xE2\x80\x9D", "\" & ChrW(8220) & \"q\" & ChrW(8221) & \""},
        {"p\xE2\x80\xA8q", "p\\u2028q", "p\" & ChrW(8232) & \"q"},
        {"Zo\xC3\xAB <&>", "Zo\xC3\xAB <&>", "Zo\xC3\xAB <&>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(doc::csLiteralText(QString::fromUtf8(c.in)), QString::fromUtf8(c.cs));
        EXPECT_EQ(doc::vbLiteralText(QString::fromUtf8(c.in)), QString::fromUtf8(c.vb));
    }
}

// A server control's attribute is decoded once by the page parser, and the control shows what is
// left as it stands: the control form decodes to the HTML form. Plain names are left as they are.
TEST(DocumentLines, ControlFormDecodesToTheHtmlForm)
{
    struct Case
    {
        const char *in, *html, *control;
    };
    // The third column is the second with its ampersands escaped again: < gives &lt; and then
    // &amp;lt;, which one decoding turns back into &lt;.
    const Case cases[] = {
        {"Order Details_2", "Order Details_2", "Order Details_2"},
        {"Zo\xC3\xAB", "Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"<T> & \"Q\"", "&lt;T&gt; &amp; &quot;Q&quot;", "&amp;lt;T&amp;gt; &amp;amp; &amp;quot;Q&amp;quot;"},
        {"O'Brien \\ x", "O&#39;Brien &#92; x", "O&amp;#39;Brien &amp;#92; x"},
        {"a\r\nb", "a&#13;&#10;b", "a&amp;#13;&amp;#10;b"},
        {"&amp;", "&amp;amp;", "&amp;amp;amp;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(doc::htmlText(QString::fromUtf8(c.in)), QString::fromUtf8(c.html));
        EXPECT_EQ(doc::controlHtmlText(QString::fromUtf8(c.in)), QString::fromUtf8(c.control));
    }
}
