// The document's pieces written as UTF-8 bytes are, byte for byte, the UTF-8 of their text forms.
#include "generator/schema/DocumentLines.h"

#include <gtest/gtest.h>

TEST(DocumentLines, ByteFormsAreTheUtf8OfTheTextForms)
{
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    struct Case
    {
        const char *name;
        Variant value;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Order Details")},
        {"non-ASCII", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC" "5 \xF0\x9F\x98\x80")},
        {"markup and quotes", QStringLiteral("a < b & c > \"d\" 'e' \\ f\r\ng %> h %")},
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
            doc::appendStartLine(bytes, element);
            doc::appendText(bytes, c.value.toString());
            doc::appendEndLine(bytes, element);
            EXPECT_EQ(bytes, (doc::startLine(element) + c.value.toString() + doc::endLine(element)).toUtf8());
        }
    }
}
