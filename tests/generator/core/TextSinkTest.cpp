// Stream filters: line ends and marker replacement hand on what they make of the whole text
// wherever its pieces are cut, and a text that comes through unchanged is not copied.
#include "generator/core/LineEndFilter.h"
#include "generator/core/ReplaceFilter.h"
#include "generator/core/UILogicLayer.h"
#include "tests/support/PiecewiseText.h"

#include <gtest/gtest.h>

using piecewise::expectSameWhereverCut;
using piecewise::oneFilter;

TEST(TextStreams, LineEndsComeOutAsTheProjectWantsWhereverAPieceEnds)
{
    struct Case { const char *in, *crLf, *newLine; };
    const Case cases[] = {
        {"a\r\nb", "a\r\nb", "a\nb"},
        {"a\nb\rc", "a\r\nb\r\nc", "a\nb\rc"},
        {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n", "\r\n\n\r"},
        {"x\r", "x\r\n", "x\r"},
        {"\r\n\r\n", "\r\n\r\n", "\n\n"},
        {"no breaks", "no breaks", "no breaks"},
    };
    for (const Case &c : cases) {
        const QString in = QString::fromLatin1(c.in);
        EXPECT_EQ(ConvertToCrLf(in), QString::fromLatin1(c.crLf));
        EXPECT_EQ(ConvertToNewLine(in), QString::fromLatin1(c.newLine));
        expectSameWhereverCut(in, QString::fromLatin1(c.crLf), oneFilter<LineEndFilter>(false));
        expectSameWhereverCut(in, QString::fromLatin1(c.newLine), oneFilter<LineEndFilter>(true));
    }
}

TEST(TextStreams, ATextAlreadyInItsFormIsHandedBackWithoutACopy)
{
    // Longer than one piece of a filter, so that it goes on in several.
    const QString text = QStringLiteral("line\r\n").repeated(3 * TextFilter::pieceLength / 6);
    EXPECT_TRUE(ConvertToCrLf(text).isSharedWith(text));
    EXPECT_FALSE(ConvertToNewLine(text).isSharedWith(text));
}

TEST(TextStreams, AMarkerIsReplacedWhereverItIsCutAndItsReplacementReadOnlyWhenItIsThere)
{
    const QString marker = QStringLiteral("{$Tag}");
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"a{$Tag}b{$Tag}", "a[x]b[x]"},
        {"{$Ta{$Tag}g}", "{$Ta[x]g}"},
        {"{$Tag{$Tag}}", "{$Tag[x]}"},
        {"{$Ta", "{$Ta"},
        {"no tag {$", "no tag {$"},
    };
    for (const Case &c : cases) {
        int asked = 0;
        const auto replacement = [&asked] {
            ++asked;
            return QStringLiteral("[x]");
        };
        expectSameWhereverCut(QString::fromLatin1(c.in), QString::fromLatin1(c.out),
                              [&](TextSink &out) -> std::unique_ptr<TextSink> {
                                  return std::make_unique<ReplaceFilter>(out, marker, replacement);
                              });
        const bool hasTag = QString::fromLatin1(c.in).contains(marker);
        // Once per filter that met the tag: every cut in two, and one character a piece.
        EXPECT_EQ(asked, hasTag ? int(qstrlen(c.in)) : 0) << c.in;

        TextCollector out;
        ReplaceFilter removal(out, marker);
        removal.write(QString::fromLatin1(c.in));
        removal.finish();
        EXPECT_EQ(removal.found(), hasTag) << c.in;
        EXPECT_EQ(out.take(), QString::fromLatin1(c.out).remove(QStringLiteral("[x]"))) << c.in;
    }
}
