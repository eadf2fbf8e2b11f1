// Each database's reading of SQL text: where its quoted parts and comments end, which line ends
// close a comment, and whether a second statement follows.
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementWords.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using ado::SqlDialect;
using ado::SqlPart;

struct Reading
{
    const char *name;
    ado::SqlReader reader;
};

// Every reading the program uses: the three databases, each in every session mode that changes
// how quotes are read.
std::vector<Reading> readings()
{
    return {
        {"SQLite", ado::SqlReader(SqlDialect::SQLite)},
        {"PostgreSQL", ado::SqlReader(SqlDialect::PostgreSQL, ado::postgresQuoting("on"))},
        {"PostgreSQL scs off", ado::SqlReader(SqlDialect::PostgreSQL, ado::postgresQuoting("off"))},
        {"MariaDB", ado::SqlReader(SqlDialect::MariaDB, ado::mysqlQuoting("STRICT_TRANS_TABLES"))},
        {"MariaDB ANSI_QUOTES", ado::SqlReader(SqlDialect::MariaDB, ado::mysqlQuoting("ANSI_QUOTES"))},
        {"MariaDB NO_BACKSLASH_ESCAPES", ado::SqlReader(SqlDialect::MariaDB, ado::mysqlQuoting("NO_BACKSLASH_ESCAPES"))},
    };
}

// The text of the pieces of one part, in order.
QStringList piecesOf(const ado::SqlReader &reader, const QString &sql, SqlPart part)
{
    QStringList out;
    for (const ado::SqlPiece &piece : reader.read(sql))
        if (piece.part == part)
            out << sql.mid(piece.begin, piece.end - piece.begin);
    return out;
}

} // namespace

TEST(SqlReader, EachDatabaseFindsASecondStatementWhereItsServerDoes)
{
    // One answer per reading, in the order of readings(): S, P, Poff, M, Mansi, Mraw.
    struct Case { const char *sql; const char *several; };
    const Case cases[] = {
        {"SELECT 1", "000000"},
        {"SELECT 1; DELETE FROM t", "111111"},
        {"SELECT 1;\n-- done\n/* end */ ;", "000000"},
        // MariaDB: "--" is a comment before a blank or a control sign only; a no-break space is neither.
        {"SELECT 1 --\x01 '\n; DELETE FROM t; -- '", "111111"},
        {"SELECT 1 --\xc2\xa0'\n; DELETE FROM t; -- '", "111000"},
        {"SELECT 1 --1; DELETE FROM t", "000111"},
        {"SELECT 1 --", "000000"},
        // A lone CR ends a "--" comment on PostgreSQL only.
        {"SELECT 1 -- '\r; DELETE FROM t; -- '", "011000"},
        {"SELECT 1 # '\n; DELETE FROM t; -- '", "000111"},
        {"SELECT 1 # ; DELETE FROM t", "111000"},
        // MariaDB runs what an executable comment holds.
        {"SELECT 1 /*! ; DELETE FROM t */", "000111"},
        {"SELECT 1 /*!50001 ; DELETE FROM t */", "000111"},
        {"SELECT 1 /*M!100100 ; DELETE FROM t */", "000111"},
        // PostgreSQL nests comments.
        {"SELECT 1 /* a /* b */ ; c */", "100111"},
        {"SELECT 1 /* /* */ */ ; DELETE FROM t", "111111"},
        // Backslash escapes: MariaDB unless NO_BACKSLASH_ESCAPES, PostgreSQL in E'' and with
        // standard_conforming_strings off.
        {"SELECT '\\' ; DELETE FROM t; -- '", "110001"},
        {"SELECT E'\\' ; DELETE FROM t; -- '", "100001"},
        {"SELECT te'\\' ; DELETE FROM t; -- '", "110001"},
        {"SELECT U&'\\' ; DELETE FROM t; -- '", "111001"},
        {"SELECT \"a\\\"; DELETE FROM t; -- \"", "111011"},
        // Dollar quotes are PostgreSQL's; a "$" inside a name opens none.
        {"SELECT $$a;b$$", "100111"},
        {"SELECT $q$'$q$ AS a$b$ ; DELETE FROM t; -- $b$ '", "011000"},
        // SQLite: [names], and variables whose bracketed suffix swallows a quote.
        {"SELECT [a;b] FROM (SELECT 1 AS [a;b])", "011111"},
        {"SELECT $a(') ; DELETE FROM t; --'", "100000"},
        {"SELECT @a(') ; DELETE FROM t; --'", "100000"},
        {"SELECT `a;b`, `q``;` FROM t", "000000"},
    };
    const std::vector<Reading> list = readings();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        for (std::size_t k = 0; k < list.size(); ++k) {
            SCOPED_TRACE(list[k].name);
            EXPECT_EQ(ado::StatementWords(QString::fromUtf8(c.sql), list[k].reader).holdsSeveralStatements(), c.several[k] == '1');
        }
    }
}

TEST(SqlReader, QuotedPartsAndCommentsEndWhereTheServerEndsThem)
{
    struct Case { const char *sql; SqlDialect dialect; SqlPart part; QStringList pieces; };
    const Case cases[] = {
        {"SELECT 'it''s', \"a\"\"b\" FROM t", SqlDialect::PostgreSQL, SqlPart::Text, {"'it''s'"}},
        {"SELECT 'it''s', \"a\"\"b\" FROM t", SqlDialect::PostgreSQL, SqlPart::Name, {"\"a\"\"b\""}},
        {"SELECT \"a\\\"b\" FROM t", SqlDialect::MariaDB, SqlPart::Text, {"\"a\\\"b\""}},
        {"SELECT E'a\\'b', U&'d\\0061t', x FROM t", SqlDialect::PostgreSQL, SqlPart::Text, {"E'a\\'b'", "U&'d\\0061t'"}},
        {"SELECT 1 AS U&\"d\\0061t\"", SqlDialect::PostgreSQL, SqlPart::Name, {"U&\"d\\0061t\""}},
        {"WHERE name = 'AC/'\n'DC' AND x = 'a' 'b'", SqlDialect::PostgreSQL, SqlPart::Text, {"'AC/'\n'DC'", "'a'", "'b'"}},
        {"WHERE name = 'AC/'\n'DC'", SqlDialect::SQLite, SqlPart::Text, {"'AC/'", "'DC'"}},
        {"SELECT a -- all\rWHERE b", SqlDialect::PostgreSQL, SqlPart::Comment, {"-- all"}},
        {"SELECT a -- all\rWHERE b", SqlDialect::SQLite, SqlPart::Comment, {"-- all\rWHERE b"}},
        {"SELECT a -- all\rWHERE b", SqlDialect::MariaDB, SqlPart::Comment, {"-- all\rWHERE b"}},
        {"SELECT a #x\nFROM t", SqlDialect::MariaDB, SqlPart::Comment, {"#x"}},
        {"SELECT $a(') FROM t", SqlDialect::SQLite, SqlPart::Parameter, {"$a(')"}},
        {"SELECT $tag$it's$tag$, $1", SqlDialect::PostgreSQL, SqlPart::Text, {"$tag$it's$tag$"}},
        {"SELECT [a b], `c` FROM t", SqlDialect::SQLite, SqlPart::Name, {"[a b]", "`c`"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(int(c.dialect));
        EXPECT_EQ(piecesOf(ado::SqlReader(c.dialect), QString::fromUtf8(c.sql), c.part), c.pieces);
    }
}

// A quoted part or a comment ends at its close wherever the close stands in a long text, also
// where an escape, a doubled quote or a "*" without its "/" falls at any place before it.
TEST(SqlReader, LongQuotedPartsAndCommentsEndAtTheirCloseWhereverItStands)
{
    struct Case { const char *open, *inside, *close; SqlDialect dialect; SqlPart part; };
    const Case cases[] = {
        {"'", "it''s", "'", SqlDialect::SQLite, SqlPart::Text},
        {"'", "a\\'b", "'", SqlDialect::MariaDB, SqlPart::Text},
        {"\"", "a\\\\", "\"", SqlDialect::MariaDB, SqlPart::Text},
        {"[", "a'b", "]", SqlDialect::SQLite, SqlPart::Name},
        {"/*", "a * / b", "*/", SqlDialect::SQLite, SqlPart::Comment},
        {"/*", "a /* b */ c", "*/", SqlDialect::PostgreSQL, SqlPart::Comment},
        {"--", "a ' b", "", SqlDialect::SQLite, SqlPart::Comment},
        {"#", "a /* b", "", SqlDialect::MariaDB, SqlPart::Comment},
    };
    for (const Case &c : cases) {
        for (int before = 0; before < 20; ++before) {
            for (int after = 0; after < 20; after += 3) {
                const QString piece = QString::fromUtf8(c.open) + QString(before, QLatin1Char('x'))
                                    + QString::fromUtf8(c.inside) + QString(after, QLatin1Char('y'))
                                    + QString::fromUtf8(c.close);
                const QString lineEnd = *c.close ? QStringLiteral(" ") : QStringLiteral("\n");
                const QString sql = QStringLiteral("SELECT ") + piece + lineEnd + QStringLiteral("z FROM t");
                SCOPED_TRACE(sql.toStdString());
                EXPECT_EQ(piecesOf(ado::SqlReader(c.dialect), sql, c.part), QStringList{piece});
                // Without its close the part reaches the end of the text.
                if (*c.close) {
                    const QString open = QStringLiteral("SELECT ") + piece.chopped(int(std::strlen(c.close)));
                    EXPECT_EQ(piecesOf(ado::SqlReader(c.dialect), open, c.part), QStringList{open.mid(7)});
                }
            }
        }
    }
}

// A provider's own quotes for names make one name of what stands between them, quotes and
// comment signs included; a doubled close stands for itself.
TEST(SqlReader, AProvidersOwnNameQuotesHoldWhatStandsBetweenThem)
{
    const ado::SqlReader reader = ado::SqlReader(SqlDialect::AnyDatabase).withNameQuotes("<", ">");
    struct Case { const char *sql; QStringList names; QStringList texts; };
    const Case cases[] = {
        {"SELECT <O'Brien> FROM t WHERE x = '>'", {"<O'Brien>"}, {"'>'"}},
        {"SELECT <a>>b>, <-- c> FROM t", {"<a>>b>", "<-- c>"}, {}},
        {"SELECT '<a>', <open", {"<open"}, {"'<a>'"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(piecesOf(reader, sql, SqlPart::Name), c.names);
        EXPECT_EQ(piecesOf(reader, sql, SqlPart::Text), c.texts);
        EXPECT_EQ(reader.read(sql).back().closed, !sql.endsWith("<open"));
    }
    // The database's own reading is kept beside them.
    EXPECT_EQ(piecesOf(ado::SqlReader(SqlDialect::MariaDB).withNameQuotes("<", ">"), "SELECT <a>, `b` # <c>", SqlPart::Name),
              (QStringList{"<a>", "`b`"}));
}

TEST(SqlReader, AContinuedLiteralIsTheOneLiteralItStandsFor)
{
    struct Case { const char *sql; const char *literal; };
    const Case cases[] = {
        {"WHERE name = 'AC/'\n'DC'", "'AC/DC'"},
        {"WHERE name = 'AC/' -- it's\r\n  'D''C'", "'AC/D''C'"},
        {"WHERE name = E'a\\''\n'b\\''", "E'a\\'b\\''"},
        {"WHERE name = 'a' 'b'", "'a'"},
    };
    const ado::SqlReader reader(SqlDialect::PostgreSQL);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        QStringList literals;
        for (const ado::SqlPiece &piece : reader.read(sql))
            if (piece.part == SqlPart::Text)
                literals << reader.joinedLiteral(sql, piece);
        ASSERT_FALSE(literals.isEmpty());
        EXPECT_EQ(literals.first(), QString::fromUtf8(c.literal));
    }
}

TEST(SqlReader, UnclosedPartsAreMarkedAndTheServersThatRefuseThemSaySo)
{
    struct Case { const char *sql; SqlDialect dialect; bool closed; bool refused; };
    const Case cases[] = {
        {"SELECT 1 /* unclosed", SqlDialect::MariaDB, false, true},
        {"SELECT 1 /* unclosed", SqlDialect::PostgreSQL, false, true},
        {"SELECT 1 /* unclosed", SqlDialect::SQLite, false, false},
        {"SELECT 1 /* a /* b */", SqlDialect::PostgreSQL, false, true},
        {"SELECT 1 /* a /* b */", SqlDialect::SQLite, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(int(c.dialect));
        const ado::SqlReader reader(c.dialect);
        const std::vector<ado::SqlPiece> pieces = reader.read(QString::fromUtf8(c.sql));
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.back().part, SqlPart::Comment);
        EXPECT_EQ(pieces.back().closed, c.closed);
        EXPECT_EQ(reader.rules().unclosedCommentRefused, c.refused);
    }
    // The pieces cover the text whole, in order.
    const QString sql = QStringLiteral("SELECT 'a' -- b\n, \"c\" /* d */ ; e");
    qsizetype at = 0;
    for (const ado::SqlPiece &piece : ado::SqlReader(SqlDialect::PostgreSQL).read(sql)) {
        EXPECT_EQ(piece.begin, at);
        at = piece.end;
    }
    EXPECT_EQ(at, sql.size());
}

// Walking a text piece by piece meets the pieces a full reading returns, in every reading, and
// ends where the walker says so.
TEST(SqlReader, AWalkMeetsThePiecesOfTheReadingAndStopsWhenAsked)
{
    const QString sql = QString::fromUtf8("SELECT E'a\\'b', $q$x;$q$, [c d], @p(1), `e` /* f */ -- g\n"
                                          "FROM t WHERE name = 'AC/'\n'DC' /*! ; DELETE */; SELECT 'é' # h");
    auto same = [](const ado::SqlPiece &a, const ado::SqlPiece &b) {
        return a.part == b.part && a.begin == b.begin && a.end == b.end && a.quote == b.quote && a.closed == b.closed
               && a.backslashEscapes == b.backslashEscapes && a.continued == b.continued;
    };
    for (const Reading &r : readings()) {
        SCOPED_TRACE(r.name);
        const std::vector<ado::SqlPiece> read = r.reader.read(sql);
        std::vector<ado::SqlPiece> walked;
        r.reader.readEach(sql, [&](const ado::SqlPiece &piece) {
            walked.push_back(piece);
            return true;
        });
        ASSERT_EQ(walked.size(), read.size());
        for (std::size_t k = 0; k < read.size(); ++k)
            EXPECT_TRUE(same(walked[k], read[k])) << k;

        std::size_t met = 0;
        r.reader.readEach(sql, [&](const ado::SqlPiece &) { return ++met < 3; });
        EXPECT_EQ(met, 3u);
    }
}

// Walked a block at a time, a long text meets the same pieces in the same order, and the walk
// stops after the block where it is asked to.
TEST(SqlReader, AWalkByBlocksMeetsThePiecesOfTheReading)
{
    QString sql;
    for (int k = 0; k < 80; ++k)
        sql += QString::fromUtf8("SELECT E'a\\'b', $q$x;$q$, [c d], @p(1), `e` /* f */ -- g\n"
                                 "FROM t WHERE name = 'AC/'\n'DC' /*! ; DELETE */; SELECT 'é' # h\n");
    for (const Reading &r : readings()) {
        SCOPED_TRACE(r.name);
        const std::vector<ado::SqlPiece> read = r.reader.read(sql);
        std::vector<ado::SqlPiece> walked;
        int blocks = 0;
        r.reader.readInBlocks(sql, [&](std::span<const ado::SqlPiece> block) {
            walked.insert(walked.end(), block.begin(), block.end());
            ++blocks;
            return true;
        });
        EXPECT_GT(blocks, 1);
        ASSERT_EQ(walked.size(), read.size());
        for (std::size_t k = 0; k < read.size(); ++k) {
            const ado::SqlPiece &a = walked[k], &b = read[k];
            EXPECT_TRUE(a.part == b.part && a.begin == b.begin && a.end == b.end && a.quote == b.quote
                        && a.closed == b.closed && a.backslashEscapes == b.backslashEscapes && a.continued == b.continued)
                << k;
        }

        std::size_t met = 0;
        blocks = 0;
        r.reader.readInBlocks(sql, [&](std::span<const ado::SqlPiece> block) {
            met += block.size();
            return ++blocks < 2;
        });
        EXPECT_EQ(blocks, 2);
        EXPECT_LT(met, read.size());
    }
}
