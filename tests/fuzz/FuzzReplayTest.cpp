// The fuzz targets in the normal test run: every input of the committed corpus, then a fixed
// number of mutations of them made from a fixed seed, so a run takes seconds and repeats itself.
// scripts/fuzz.sh runs the same targets under libFuzzer for as long as one likes.
#include "tests/fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

// What one test hands to replayAndMutate. Two targets may name the same corpus folder, as the two
// SQL ones do, and still get different mutations through their own tokens and seeds.
struct Target
{
    const char *corpus; // folder under the corpus
    void (*run)(const uint8_t *, size_t);
    // Must hold at least one entry, since mutate indexes it without checking for an empty list.
    std::vector<QByteArray> tokens; // pieces the mutations insert
};

constexpr int mutationsPerTarget = 2000;

// Reads the files in name order, because mutate picks inputs by index and a fixed seed repeats
// only if the order does. A missing folder gives an empty list, which replayAndMutate reports as a
// failure.
std::vector<QByteArray> corpusOf(const char *folder)
{
    std::vector<QByteArray> inputs;
    const QDir dir(QStringLiteral(KAVO_FUZZ_CORPUS "/") + QLatin1String(folder));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            inputs.push_back(file.readAll());
    }
    return inputs;
}

// One to four edits of a corpus input: a byte changed, inserted or removed, a token inserted,
// a run repeated (long chains and deep nesting), or a piece of another input spliced in.
QByteArray mutate(std::mt19937 &random, const std::vector<QByteArray> &corpus, const std::vector<QByteArray> &tokens)
{
    // Gives 0 to n - 1, or 0 when n is zero or negative, so an empty input needs no special case.
    // The C++ standard fixes the output of mt19937, and a plain remainder keeps the picks the same
    // with every standard library.
    auto below = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(random() % quint64(n)); };
    QByteArray input = corpus[below(qsizetype(corpus.size()))];
    const int edits = 1 + int(below(4));
    for (int i = 0; i < edits; ++i) {
        // Drawn again for each edit because the size changes. It may equal the size, in which case
        // an insertion appends and a removal takes nothing.
        const qsizetype at = below(input.size() + 1);
        switch (below(6)) {
        case 0:
            if (!input.isEmpty())
                input[below(input.size())] = char(random());
            break;
        case 1: input.insert(at, char(random())); break;
        case 2: input.remove(at, below(16)); break;
        case 3: input.insert(at, tokens[below(qsizetype(tokens.size()))]); break;
        // Copies up to 24 bytes and inserts them 1 to 200 times in front of the original, adding
        // at most 4800 bytes. A single opening parenthesis can so become 201 nested ones.
        case 4: {
            const QByteArray run = input.mid(at, 1 + below(24));
            input.insert(at, run.repeated(1 + int(below(200))));
            break;
        }
        default: {
            const QByteArray &other = corpus[below(qsizetype(corpus.size()))];
            // For a piece of 10 bytes and a start of 7, the length drawn is 1 to 3, so the piece
            // stays inside the other input. An empty one adds nothing.
            const qsizetype from = below(other.size());
            input.insert(at, other.mid(from, below(other.size() - from) + 1));
            break;
        }
        }
    }
    return input;
}

// A target reports a failure by throwing. The exception becomes a non-fatal test failure, so the
// remaining inputs still run, and the hex dump lets an input with control or zero bytes be rebuilt
// exactly.
void runOne(const Target &target, const QByteArray &input, const std::string &label)
{
    try {
        target.run(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    } catch (const std::exception &e) {
        ADD_FAILURE() << label << ": " << e.what() << "\ninput (hex): " << input.toHex().toStdString();
    }
}

// Each mutation starts from a corpus input, not from the previous mutation, but all draw from one
// generator. Mutation 57 is therefore reached only by making the 57 before it, and a change to the
// corpus, the tokens or the edits in mutate alters what a seed produces.
void replayAndMutate(const Target &target, unsigned seed)
{
    const std::vector<QByteArray> corpus = corpusOf(target.corpus);
    ASSERT_FALSE(corpus.empty()) << "no corpus for " << target.corpus;
    for (size_t i = 0; i < corpus.size(); ++i)
        runOne(target, corpus[i], "corpus input " + std::to_string(i));
    std::mt19937 random(seed);
    for (int i = 0; i < mutationsPerTarget; ++i)
        runOne(target, mutate(random, corpus, target.tokens), "mutation " + std::to_string(i) + " of seed " + std::to_string(seed));
}

} // namespace

// Block openers and closers are separate tokens, so loops, conditions and functions turn up
// unclosed or crossed. 2147483647 is the largest signed 32-bit integer, a limit for sizes and
// counts.
TEST(Fuzz, ScriptEngine)
{
    replayAndMutate({"script", fuzz::scriptEngine,
                     {"\n", ":", " & ", " + ", "(", ")", "\"", "#", ".", ",", "Do\n", "Loop\n", "For i = 1 To 3\n", "Next\n",
                      "If x Then\n", "End If\n", "ReDim a(", "2147483647", "1e300", "CDate(", "Space(", "Exit Do\n",
                      "On Error Resume Next\n", "Function G(x)\n", "End Function\n", "CT.Columns.Item(1)", "Select Case x\n",
                      "End Select\n"}},
                    20260101u);
}

TEST(Fuzz, TemplateCompiler)
{
    replayAndMutate({"template", fuzz::templateCompiler,
                     {"{$ForEachColumn}", "{$Next}", "{$ForEachColumn[AllowNull = 'True']}", "{$If[Type = 'int']}", "{$Else}",
                      "{$EndIf}", "{$ColumnTag(\"ColumnName\")}", "{$TableTag(\"TableName\")}", "{$XSLNext }", "{$XSL",
                      "{$Include(\"x\")}", "{$PropertyTag(\"Template.A\")}", "}", "{", "\r\n", "[", "]", "'", "\""}},
                    20260102u);
}

// The entity declaration and its use are inserted independently, so a reference may appear with no
// declaration before it.
TEST(Fuzz, Stylesheet)
{
    replayAndMutate({"stylesheet", fuzz::stylesheet,
                     {"<xsl:for-each select=\"//Column\">", "</xsl:for-each>", "<xsl:value-of select=\".\" />", "<xsl:choose>",
                      "</xsl:choose>", "<xsl:when test=\".[A $eq$ 'x']\">", "</xsl:when>", "<xsl:otherwise>", "</xsl:otherwise>",
                      "<!DOCTYPE x [<!ENTITY e \"ee\">]>", "&e;", "<![CDATA[", "]]>", "//", "..", "$and$", "\n====\n", "<", ">"}},
                    20260103u);
}

// The tokens are mostly separators, quotes and braces, the characters a value must carry unchanged
// when the target writes the string out and reads it back.
TEST(Fuzz, ConnectionString)
{
    replayAndMutate({"connection", fuzz::connectionString, {";", "=", "{", "}", "}}", "\"", "'", " ", "\t", "PWD=", "UID="}},
                    20260104u);
}

TEST(Fuzz, SqlParser)
{
    replayAndMutate({"sql", fuzz::sqlParser,
                     {" SELECT ", " FROM ", " WHERE ", " AND ", " OR ", " ORDER BY ", " GROUP BY ", " HAVING ", " JOIN ",
                      " LEFT JOIN ", " ON ", "(", ")", "'", "\"", "[", "]", "{", "}", "#", ",", ".", "*=", "=*", "(+)",
                      "--", "/*", "*/", " BETWEEN ", " IN ", " NOT ", " EXISTS ", "?PARAM(", " TOP ", " PERCENT ",
                      " DISTINCT ", "COUNT(*)", "SUM(", "\r\n", "\u00AB", "\u00BB", "\u00ABBRACKET:1\u00BB", "-5"}},
                    20260105u);
}

// The target takes the first byte as its options, so an edit at position 0 changes the setup as
// well as the text. An opening parenthesis there, 0x28, selects the first data type, a given
// column, SUM and the MSSQL dialect.
TEST(Fuzz, CriteriaParser)
{
    replayAndMutate({"criteria", fuzz::criteriaParser,
                     {"(", ")", "((((((((", "))))))))", " AND ", " OR ", " NOT ", "'", "''", "\"", "#", "{ts '", "'}",
                      " BETWEEN ", " IN (", " LIKE ", " IS NULL", "?PARAM(", "SELECT * FROM T", ",", "=", "<>", ">=",
                      "-", "1e308", "\r\n", "\u00AB", "\u00BB"}},
                    20260106u);
}

// Begin and End lines are inserted singly, which leaves blocks unclosed, nested in the wrong place
// or ended twice.
TEST(Fuzz, SavedQuery)
{
    replayAndMutate({"savedquery", fuzz::savedQuery,
                     {"\r\n", "\r", "=", ",", "Begin Entity\r\n", "End Entity\r\n", "Begin EntityItem\r\n",
                      "End EntityItem\r\n", "Begin Relationship\r\n", "End Relationship\r\n", "Begin GridData\r\n",
                      "End GridData\r\n", "Begin SQLData\r\n", "End SQLData\r\n", "    Caption=T\r\n",
                      "    TagVariant=T\r\n", "    EntityIndex=T\r\n", "    PropertyCount=", "32767", "4097,", ",257=",
                      "-1", "ConnectionString=", "    SQLStatement=SELECT "}},
                    20260107u);
}

// Replays the same folder as SqlParser, so an input added there for one target is run by both.
TEST(Fuzz, SqlRoundTrip)
{
    replayAndMutate({"sql", fuzz::sqlRoundTrip,
                     {" SELECT ", " FROM ", " WHERE ", " AND ", " OR ", " ORDER BY ", " GROUP BY ", " HAVING ", " JOIN ",
                      " LEFT JOIN ", " ON ", " LIMIT 5", "(", ")", "'", "\"", "\"Order Details\"", "\"Unit Price\"", ",",
                      ".", "*=", "(+)", " BETWEEN ", " IN ", " NOT ", " EXISTS ", " TOP ", " DISTINCT ", "COUNT(*)",
                      "SUM(", "AVG(Qty) / 2", " CASE WHEN ", " END ", " AS ", " 1", " || ", " LIKE 'A%'", "\r\n"}},
                    20260108u);
}
