// The output passes: loop frames and remove tags, white-space markers, empty lines. Each
// one-pass form is checked against a literal transcription of its rule on generated texts.
#include "generator/engine/OutputPasses.h"

#include "generator/core/UILogicLayer.h"
#include "generator/engine/OutputMarkers.h"
#include "generator/schema/DocumentLines.h"
#include "platform/com/VbConstants.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"
#include "tests/support/PiecewiseText.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace OutputPasses;

namespace {

const QString &LS = OutputMarkers::loopStart;
const QString &LE = OutputMarkers::loopEnd;
const QString &before = OutputMarkers::whiteSpaceBefore;
const QString &after = OutputMarkers::whiteSpaceAfter;
const QString &held = OutputMarkers::blankHold;
const QString &crlf = vbCrLf;

// The frame rule read literally: take the first frame at or after start, process the frames
// that begin inside it first, then replace every copy of it in the whole text.
QString literalLoopMarkers(QString text, qsizetype start)
{
    // Each start marker needs a later end marker, since e is used unchecked; the callers pass
    // balanced frames only. Each round resolves one frame, and the loop ends once no start marker
    // is left at or after start.
    while (true) {
        const qsizetype s = text.indexOf(LS, start);
        if (s < 0)
            return text;
        const qsizetype e = text.indexOf(LE, s);
        const QString segment = text.mid(s, e + LE.size() - s);
        // The first end after s may belong to an inner frame. With S and E for the markers,
        // "SaSbEcE" gives the segment "SaSbE", so the recursion turns the text into "SabcE" first.
        // The old segment then matches nothing below, and the next round takes the same s with the
        // whole frame "SabcE". Starting at s + 10 is still inside the 12-character start marker,
        // so the recursion cannot find that marker again.
        if (segment.indexOf(LS, LS.size()) >= 0)
            text = literalLoopMarkers(text, s + 10);
        // ProcessRemoveFirstLast is the production function, so this transcription checks how
        // frames are found and nested, not what the remove tags do. The tags are pinned by the
        // fixed cases in RemoveTagsActOnTheWholeOutputOfTheirLoop.
        text.replace(segment, ProcessRemoveFirstLast(segment));
    }
}

// The white-space rules read literally: one character deleted at a time.
QString literalWhiteSpaceBefore(QString text)
{
    qsizetype p = 0;
    qsizetype at;
    while ((at = text.indexOf(before, p)) >= 0) {
        // Deleting backwards shifts the marker left, so at follows it down; the test on at > 0
        // stops at the start of the text. An earlier marker ends the run too, because its closing
        // brace is above 32.
        while (at > 0 && text.at(at - 1).unicode() <= 32) {
            text.remove(at - 1, 1);
            --at;
        }
        p = at + before.size();
    }
    // The markers go only after the scan. Taken out earlier, they would no longer separate the
    // runs of white space that each of them is meant to eat.
    return text.remove(before);
}

// The mirror of the rule above, with one difference: a grave accent counts as white space here,
// because the blanks pass later turns it into a space. Since the deletion is forwards, next stays
// put while the text closes up behind it. Of two adjoining markers the first stops at the brace of
// the second, which then does the eating.
QString literalWhiteSpaceAfter(QString text)
{
    qsizetype p = 0;
    qsizetype at;
    while ((at = text.indexOf(after, p)) >= 0) {
        const qsizetype next = at + after.size();
        while (next < text.size() && (text.at(next).unicode() <= 32 || text.at(next) == QLatin1Char('`')))
            text.remove(next, 1);
        p = next;
    }
    return text.remove(after);
}

// The order carries the rule: line breaks collapse while the hold markers still stand between
// them, and only then do the holds give way. Were the holds resolved first, the blank lines they
// keep would collapse with the rest.
QString literalHoldBlanks(QString text)
{
    text.replace(QLatin1Char('`'), QLatin1Char(' '));
    qsizetype length;
    // One replace does not look again at what it has just written, so four breaks become two and
    // need another round to become one. An unchanged length shows that nothing was replaced.
    do {
        length = text.size();
        text.replace(crlf + crlf, crlf);
    } while (text.size() != length);
    do {
        length = text.size();
        text.replace(crlf + held + crlf, crlf + crlf);
    } while (text.size() != length);
    // A hold that does not stand alone on its line keeps no blank line and just disappears:
    // "x{BlankHold}y" becomes "xy".
    return text.remove(held);
}

// The list must not be empty, as bounded(n) gives 0 to n - 1. The tests seed their generators with
// constants, so a failing text turns up again on the next run.
QString pick(QRandomGenerator &random, const QStringList &tokens)
{
    return tokens.at(random.bounded(static_cast<int>(tokens.size())));
}

// The output of nested loops: frames whose iterations repeat, with remove tags and text.
QString generatedFrame(QRandomGenerator &random, int depth)
{
    static const QStringList tokens = {QStringLiteral("a"), QStringLiteral(", "), QStringLiteral(" AND "), QStringLiteral("\r\n"),
                                       QStringLiteral("{$RemoveLast(\", \")}"), QStringLiteral("{$RemoveFirst(\" AND \")}"),
                                       QStringLiteral("{$RemoveLast(\"a\")}"), QStringLiteral("b")};
    // Only two labels exist per depth, so equal frames turn up within one text and the literal
    // rule's replacing of every copy gets exercised.
    QString text = LS + QStringLiteral("depth%1.%2 ").arg(depth).arg(random.bounded(2));
    // Zero iterations are possible too, which leaves a frame holding nothing but its label.
    const int iterations = random.bounded(4);
    for (int i = 0; i < iterations; ++i) {
        const int parts = random.bounded(5);
        // A part is a nested frame one time in four, down to depth 3, so at most four frames stand
        // inside each other and the recursion ends. Each frame is closed by its own end marker,
        // which literalLoopMarkers relies on.
        for (int k = 0; k < parts; ++k)
            text += depth < 3 && random.bounded(4) == 0 ? generatedFrame(random, depth + 1) : pick(random, tokens);
    }
    return text + LE;
}

// HoldBlanks as a stream: its two filters one after the other.
class HoldBlanksChain final : public TextSink
{
public:
    // Text runs through m_breaks, then m_blanks, then out, so breaks collapse before holds are
    // dropped, as in literalHoldBlanks. m_blanks is declared first because m_breaks is built on it
    // and must be destroyed before it.
    explicit HoldBlanksChain(TextSink &out) : m_blanks(out), m_breaks(m_blanks) {}
    void write(QStringView piece) override { m_breaks.write(piece); }
    // Only the head of the chain is called; the end of the text reaches m_blanks by way of
    // m_breaks.
    void finish() override { m_breaks.finish(); }

private:
    BlankHoldFilter m_blanks;
    LineBreakRunFilter m_breaks;
};

// Each pass: its whole-text function and the stream filter that does the same.
struct StreamedPass
{
    const char *name;
    QString (*whole)(const QString &);
    // A factory and not a filter, so that each run can have a new filter, with nothing left over
    // from an earlier text, wired to its own sink.
    std::function<std::unique_ptr<TextSink>(TextSink &)> make;
};

const std::vector<StreamedPass> &streamedPasses()
{
    // Built on the first call and shared by the tests. The order of the entries does not matter:
    // each pass is given the raw text, not the result of the pass before it.
    static const std::vector<StreamedPass> passes = {
        {"loop markers", ProcessLoopMarkers, piecewise::oneFilter<LoopMarkerFilter>()},
        {"white space before", DeleteWhiteSpaceBefore, piecewise::oneFilter<WhiteSpaceBeforeFilter>()},
        {"white space after", DeleteWhiteSpaceAfter, piecewise::oneFilter<WhiteSpaceAfterFilter>()},
        {"blank lines", HoldBlanks, [](TextSink &out) -> std::unique_ptr<TextSink> {
             return std::make_unique<HoldBlanksChain>(out);
         }},
        {"escapes", DecodeEscapes, piecewise::oneFilter<EscapeDecodeFilter>()},
    };
    return passes;
}

} // namespace

// A marker, a frame, a code or a line break cut by the end of a piece comes out as whole.
TEST(OutputPasses, EachPassGivesWhatTheWholeTextGivesWhereverAPieceEnds)
{
    // The texts put partial markers right before real ones, as in "{$Loop{$LoopStart}", and end in
    // half a marker, a lone carriage return or a bare per-cent sign, which a filter can settle
    // only at the end of the text. U+1F600 takes two UTF-16 units, so a piece can also end in the
    // middle of a character.
    const QString texts[] = {
        "a {$LoopStart}x,{$RemoveLast(\",\")}{$LoopStart}in{$LoopEnd}y,{$LoopEnd}{$LoopEnd}b{$LoopStart}o{$LoopStart}",
        "{$Loop{$LoopStart}{$LoopEn{$LoopEnd}{$Loo",
        "x \t\r\n{$DeleteWhiteSpaceBefore}y  {$DeleteWhiteSpaceBefore}{$DeleteWhiteSpaceAfter} `\r\n z{$DeleteWhiteSpaceAfter}",
        "{$DeleteWhiteSpace{$DeleteWhiteSpaceBefore}  {$DeleteWhiteSpaceAfter}  ",
        "\r\n\r\n\r\nA\r\n{BlankHold}\r\n\r`b`{Blank{BlankHold}Hold}\r\n\r",
        "%3C%3e%%253C%2%0A%1F%0D%60\U0001F600%",
        "\U0001F600 {$TempTag%3C{BlankHold}{$Loop",
    };
    for (const StreamedPass &pass : streamedPasses()) {
        SCOPED_TRACE(pass.name);
        for (const QString &text : texts)
            piecewise::expectSameWhereverCut(text, pass.whole(text), pass.make);
    }
}

// Generated texts of every pass's markers, cut at a few places each.
TEST(OutputPasses, GeneratedTextsCutAnywhereGiveWhatTheWholeTextGives)
{
    // Single "\r" and "\n" tokens stand beside the full line break, and "%" beside "60", so that
    // breaks and codes also arise from neighbouring tokens.
    const QStringList tokens = {QStringLiteral("a"), QStringLiteral(" "), crlf, QStringLiteral("\r"), QStringLiteral("\n"),
                                QStringLiteral("`"), before, after, held, LS, LE, QStringLiteral("{$RemoveLast(\",\")}"),
                                QStringLiteral(","), QStringLiteral("%3C"), QStringLiteral("%"), QStringLiteral("60")};
    QRandomGenerator random(99);
    for (int i = 0; i < 2000; ++i) {
        QString text;
        // Counting down to and including zero gives 1 to 30 tokens, so the text is never empty.
        for (int k = random.bounded(30); k >= 0; --k)
            text += pick(random, tokens);
        QList<qsizetype> cuts;
        for (int k = random.bounded(4); k >= 0; --k)
            cuts.append(random.bounded(int(text.size()) + 1));
        std::sort(cuts.begin(), cuts.end());
        SCOPED_TRACE(text.toStdString());
        for (const StreamedPass &pass : streamedPasses())
            ASSERT_EQ(piecewise::streamed(text, cuts, pass.make), pass.whole(text)) << pass.name;
    }
}

// A loop whose output is longer than a frame holds in memory: its remove tags still act on all
// of it, wherever they stand and wherever its pieces are cut, and whatever room the temporary
// folder has for it (full, small or ample: what it does not take stays in memory).
TEST(OutputPasses, ALongLoopFrameKeepsItsRuleWhateverItsLengthAndTheTemporaryFoldersRoom)
{
    const auto check = [] {
        const QString row = QStringLiteral("<tr><td>name</td></tr>,\r\n");
        // A row has 25 characters. The division drops less than one row and 100 are added, so rows
        // alone is longer than heldLength by over 2,400 characters, whatever that constant is.
        const QString rows = row.repeated(LoopFrameText::heldLength / row.size() + 100);
        const QString removeLast = QStringLiteral("{$RemoveLast(\",\r\n\")}");
        const QString removeFirst = QStringLiteral("{$RemoveFirst(\"<tr>\")}");
        // The remove tag stands after the long text, before it, behind a long inner frame, or
        // inside a short inner frame with long text on both sides. The fourth text has no tag but
        // a stray end marker, which must stay.
        const QString texts[] = {
            QStringLiteral("head ") + LS + rows + removeLast + LE + QStringLiteral(" tail"),
            LS + removeFirst + rows + LE,
            LS + QStringLiteral("x") + LS + rows + LE + rows + removeLast + LE,
            LS + rows + LE + LE + rows,
            QStringLiteral("plain ") + LS + rows + LS + QStringLiteral("a,") + removeLast + LE + rows + LE,
        };
        for (const QString &text : texts) {
            const QString expected = literalLoopMarkers(text, 0);
            EXPECT_EQ(ProcessLoopMarkers(text), expected);
            QList<qsizetype> cuts;
            // 65521 leaves 21 when divided by the row length of 25, so successive cuts fall at
            // different places within a row.
            for (qsizetype cut = 7; cut < text.size(); cut += 65521)
                cuts.append(cut);
            for (const QString &mark : {removeLast, removeFirst, LE}) {
                // A cut three characters into the first copy of each mark splits it between two
                // pieces. A mark the text lacks gives -1 and is passed over.
                const qsizetype at = text.indexOf(mark, 1);
                if (at > 0)
                    cuts.append(at + 3);
            }
            std::sort(cuts.begin(), cuts.end());
            EXPECT_EQ(piecewise::streamed(text, cuts, piecewise::oneFilter<LoopMarkerFilter>()), expected);
        }
        // A long frame that never ends stays as written.
        const QString unclosed = QStringLiteral("a") + LS + rows + LS + QStringLiteral("b,") + removeLast;
        // Compared with itself and not with literalLoopMarkers, which needs an end for each start.
        // Even the remove tag has to stay, since no frame closes around it.
        EXPECT_EQ(ProcessLoopMarkers(unclosed), unclosed);
        EXPECT_EQ(piecewise::streamed(unclosed, {3, 70000, unclosed.size() - 3}, piecewise::oneFilter<LoopMarkerFilter>()),
                  unclosed);
    };
    {
        SCOPED_TRACE("ample");
        QTemporaryDir ample;
        // Declared after the folder, so it is destroyed before the folder is removed.
        const TemporaryFolderSwitch switched(ample.path());
        check();
        // Whatever check() put in the folder must be gone again by the time it returns.
        EXPECT_TRUE(entriesBesideFiller(ample.path()).isEmpty());
    }
    int mounted = 0;
    for (const FolderRoom &room : kFolderRooms) {
        SCOPED_TRACE(std::string(room.size) + (room.full ? " full" : ""));
        QTemporaryDir dir;
        const SmallFileSystem disk(dir.path(), room.size);
        // Mounting needs rights the test run may not have, so a missing disk skips this size and
        // does not fail.
        if (!disk.mounted())
            continue;
        ++mounted;
        if (room.full)
            disk.fill();
        const TemporaryFolderSwitch switched(dir.path());
        check();
        EXPECT_TRUE(entriesBesideFiller(dir.path()).isEmpty());
    }
    // Reached after the ample run, whose failures still count: the skip only reports that the
    // small folders were not tried.
    if (mounted == 0)
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
}

TEST(OutputPasses, RemoveTagsActOnTheWholeOutputOfTheirLoop)
{
    struct Case { const char *text, *result; };
    // Repeated tags act as one: three RemoveLast(", ") take a single separator off "A, B, C, ". A
    // tag whose text is not found removes nothing, so "|" leaves "a;b;" alone and ";" then
    // shortens it. An argument may itself contain quotes. Outside a frame, tags stay as written;
    // an unclosed outer start stays too, while the inner frame is still processed.
    const Case cases[] = {
        {"{$LoopStart}A, {$RemoveLast(\", \")}B, {$RemoveLast(\", \")}C, {$RemoveLast(\", \")}{$LoopEnd}", "A, B, C"},
        {"{$LoopStart}{$RemoveFirst(\",\")}, A{$RemoveFirst(\",\")}, B{$RemoveFirst(\",\")}, C{$LoopEnd}", " A, B, C"},
        {"{$LoopStart}a;b;{$RemoveLast(\"|\")}{$RemoveLast(\";\")}{$LoopEnd}", "a;b"},
        {"{$LoopStart}x,y,{$RemoveLast(\",\")}{$RemoveFirst(\",\")}{$LoopEnd}", "xy"},
        {"{$LoopStart}strSQL += \",\";\r\n{$RemoveFirst(\"strSQL += \",\";\")}x{$LoopEnd}", "\r\nx"},
        {"{$LoopStart}{$LoopEnd}", ""},
        {"x{$RemoveFirst(\",\")}y, {$RemoveLast(\",\")}", "x{$RemoveFirst(\",\")}y, {$RemoveLast(\",\")}"},
        {"{$LoopStart}T1({$LoopStart}a,{$RemoveLast(\",\")}b,{$RemoveLast(\",\")}{$LoopEnd}); {$RemoveLast(\"; \")}"
         "T2({$LoopStart}c,{$RemoveLast(\",\")}{$LoopEnd}); {$RemoveLast(\"; \")}{$LoopEnd}",
         "T1(a,b); T2(c)"},
        {"a{$LoopEnd}b", "a{$LoopEnd}b"},
        {"a{$LoopStart}b{$LoopStart}c,{$RemoveLast(\",\")}{$LoopEnd}", "a{$LoopStart}bc"},
        {"{$LoopStart}a,{$RemoveLast(\",\"{$LoopEnd}", "a,{$RemoveLast(\",\""},
        {"{$LoopStart}a{$RemoveLast(,)}{$LoopEnd}", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProcessLoopMarkers(QString::fromUtf8(c.text)), QString::fromUtf8(c.result));
    }
}

TEST(OutputPasses, LoopFramesInOnePassMatchTheFrameRule)
{
    QRandomGenerator random(1234);
    for (int i = 0; i < 3000; ++i) {
        QString text = QStringLiteral("head ");
        // One to three top-level frames with plain text between them, so a remove tag that reached
        // beyond its own frame would show up as a difference.
        for (int k = random.bounded(3); k >= 0; --k)
            text += generatedFrame(random, 0) + QStringLiteral(" mid ");
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(ProcessLoopMarkers(text), literalLoopMarkers(text, 0));
    }
}

TEST(OutputPasses, WhiteSpaceMarkersEatWhiteSpaceBesideThem)
{
    struct Case { const char *text, *result; };
    // Each marker eats on its own side only: "{$DeleteWhiteSpaceBefore} x" keeps its space, and so
    // does "x {$DeleteWhiteSpaceAfter}".
    const Case cases[] = {
        {"a \r\n\t{$DeleteWhiteSpaceBefore}b", "ab"},
        {"{$DeleteWhiteSpaceBefore} x", " x"},
        {"x \r\n{$DeleteWhiteSpaceBefore}", "x"},
        {"a {$DeleteWhiteSpaceBefore} {$DeleteWhiteSpaceBefore}b", "ab"},
        {"a{$DeleteWhiteSpaceAfter} \r\n``b", "ab"},
        {"{$DeleteWhiteSpaceAfter}\r\n  x", "x"},
        {"x {$DeleteWhiteSpaceAfter}", "x "},
        {"a{$DeleteWhiteSpaceAfter}{$DeleteWhiteSpaceAfter}  b", "ab"},
        {"a{$DeleteWhiteSpaceAfter}, b", "a, b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case uses one kind of marker, so the other pass also has to let the text through
        // unchanged.
        EXPECT_EQ(DeleteWhiteSpaceAfter(DeleteWhiteSpaceBefore(QString::fromUtf8(c.text))), QString::fromUtf8(c.result));
    }
}

TEST(OutputPasses, EmptyLinesCollapseWhileHeldBlankLinesReturn)
{
    struct Case { const char *text, *result; };
    // In the third case the three breaks between the holds collapse to one, leaving two held
    // lines, hence two blank lines between a and b. The last case shows that only full "\r\n"
    // pairs count: its lone "\r" and "\n" are kept.
    const Case cases[] = {
        {"a\r\n\r\n\r\nb", "a\r\nb"},
        {"a\r\n{BlankHold}\r\nb", "a\r\n\r\nb"},
        {"a\r\n{BlankHold}\r\n\r\n\r\n{BlankHold}\r\nb", "a\r\n\r\n\r\nb"},
        {"a\r\n{BlankHold}\r\n\r\nb", "a\r\n\r\nb"},
        {"`Name``\r\n", " Name  \r\n"},
        {"x{BlankHold}y\r\r\n\n", "xy\r\r\n\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HoldBlanks(QString::fromUtf8(c.text)), QString::fromUtf8(c.result));
    }
}

TEST(OutputPasses, WhiteSpaceAndBlankLinePassesMatchTheirRulesCharacterByCharacter)
{
    const QStringList tokens = {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("\t"), crlf, QStringLiteral("\r"),
                                QStringLiteral("\n"), QStringLiteral("`"), before, after, held, QStringLiteral("x,")};
    QRandomGenerator random(42);
    for (int i = 0; i < 5000; ++i) {
        QString text;
        for (int k = random.bounded(20); k >= 0; --k)
            text += pick(random, tokens);
        SCOPED_TRACE(text.toStdString());
        // All three passes start from the same generated text and are not chained, so a difference
        // points to one pass.
        ASSERT_EQ(DeleteWhiteSpaceBefore(text), literalWhiteSpaceBefore(text));
        ASSERT_EQ(DeleteWhiteSpaceAfter(text), literalWhiteSpaceAfter(text));
        ASSERT_EQ(HoldBlanks(text), literalHoldBlanks(text));
    }
}

// Decoding in one pass equals decoding the markup characters and then the grave accents.
TEST(OutputPasses, EscapesDecodeInOnePassAsOneCodeAfterTheOther)
{
    // Split codes such as "%" and "3C" let a code form across tokens, and "%%60" or "%2" followed
    // by "6" tests where a code begins. The lower-case "3c" and the lone digits give near misses.
    const QStringList tokens = {QStringLiteral("%"), QStringLiteral("3C"), QStringLiteral("3E"), QStringLiteral("26"),
                                QStringLiteral("60"), QStringLiteral("%3C"), QStringLiteral("%26"), QStringLiteral("%60"),
                                QStringLiteral("3c"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("a")};
    QRandomGenerator random(7);
    for (int i = 0; i < 5000; ++i) {
        QString text;
        for (int k = random.bounded(12); k >= 0; --k)
            text += pick(random, tokens);
        SCOPED_TRACE(text.toStdString());
        // Two steps can serve as the reference because the markup characters the first one
        // produces cannot complete a "%60" for the second.
        ASSERT_EQ(DecodeEscapes(text), DecodeParameterValue(Variant(text)).replace(QLatin1String("%60"), QLatin1String("`")));
    }
}

// Every text a value holds comes out of the document form and the last pass as it was, whatever
// codes, grave accents, per-cent signs and control characters it holds; a filler's grave accents
// stay grave accents for the blanks pass.
TEST(OutputPasses, EveryValueWrittenInTheDocumentComesBackAsItWas)
{
    // "%" followed by "25", "3C" or "0D" makes values that already look like codes. They come back
    // unchanged only if the written form protects the per-cent sign itself.
    const QStringList tokens = {QStringLiteral("%"), QStringLiteral("25"), QStringLiteral("3C"), QStringLiteral("60"),
                                QStringLiteral("0C"), QStringLiteral("0D"), QStringLiteral("`"), QStringLiteral("<"),
                                QStringLiteral("&"), QStringLiteral("\r\n"), QStringLiteral("\f"), QStringLiteral("\v"),
                                QStringLiteral("\t"), QStringLiteral("  "), QStringLiteral("a")};
    QRandomGenerator random(11);
    for (int i = 0; i < 5000; ++i) {
        QString value;
        for (int k = random.bounded(12); k >= 0; --k)
            value += pick(random, tokens);
        SCOPED_TRACE(value.toStdString());
        const QString written = doc::documentText(value);
        // These characters must not appear raw in the written form. HoldBlanks, applied next,
        // would turn a grave accent into a space and fold repeated line breaks, and the value
        // would be lost before decoding.
        ASSERT_FALSE(written.contains(QLatin1Char('`')) || written.contains(QLatin1Char('\r'))
                     || written.contains(QLatin1Char('\f')) || written.contains(QLatin1Char('\v')));
        ASSERT_EQ(DecodeEscapes(HoldBlanks(written)), value);
        const QString filler = doc::documentText(value, doc::Encoding::Filler);
        // HoldBlanks is left out here: a filler keeps its grave accents raw, and that pass would
        // make spaces of them.
        ASSERT_EQ(DecodeEscapes(filler), value);
    }
}

// A template's own text keeps the codes it always had decoded and no others: "%25" or "%0D" in a
// template (a link, a script) comes out as written.
TEST(OutputPasses, ATemplatesOwnPerCentCodesComeOutAsBefore)
{
    struct Case
    {
        const char *text, *out;
    };
    // Only "%3C", "%3E", "%26" and "%60" are decoded. In "%%3C" the first per-cent sign stands
    // alone and the code after it still decodes, giving "%<"; in "%25%3C" the first code stays and
    // the second becomes "<".
    const Case cases[] = {
        {"100%25 sure", "100%25 sure"},
        {"a%0Db%0A", "a%0Db%0A"},
        {"%3Cb%3E%26%60", "<b>&`"},
        {"%%3C %2525 %25%3C", "%< %2525 %25<"},
        {"50% off", "50% off"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // TemplateTextForDecoding has to come first: DecodeEscapes also restores the per-cent
        // signs and control characters of written values, and this step keeps a template's own
        // "%25" or "%0D" from being taken for those.
        EXPECT_EQ(DecodeEscapes(TemplateTextForDecoding(QString::fromLatin1(c.text))), QString::fromLatin1(c.out));
    }
}
