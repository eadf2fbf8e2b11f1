// A text read once into pieces: places, words standing in code and table names, each answered
// from the pieces of the database's own reading.
#include "platform/ado/SourceText.h"
#include "platform/ado/SqlText.h"

#include <gtest/gtest.h>

using ado::SqlDialect;
using ado::SqlPart;
using ado::SqlReader;
using ado::SqlText;

namespace {

SqlReader reading(SqlDialect dialect, const char *sessionMode)
{
    if (!sessionMode)
        return SqlReader(dialect);
    const QString mode = QString::fromUtf8(sessionMode);
    return SqlReader(dialect, dialect == SqlDialect::PostgreSQL ? ado::postgresQuoting(mode) : ado::mysqlQuoting(mode));
}

} // namespace

// Every place of a text is told by the piece that holds it; "|" marks the places asked about,
// each followed by its expected answer (C code, Q inside a quoted part or comment).
TEST(SqlText, EachPlaceIsToldByThePieceThatHoldsIt)
{
    struct Case
    {
        const char *marked;
        SqlDialect dialect;
        const char *sessionMode; // sql_mode or standard_conforming_strings; nullptr: the default
    };
    const Case cases[] = {
        {"|CSELECT |C'a|Q b|Q'|C |Cx", SqlDialect::SQLite, nullptr},
        {"SELECT 'it|Q''|Qs'|C", SqlDialect::SQLite, nullptr},
        {"SELECT a |C-|Q- x|Q\n|C b", SqlDialect::SQLite, nullptr},
        {"SELECT a /*|Q x */|C b /* y|Q", SqlDialect::SQLite, nullptr},
        {"SELECT [a|Q b]|C, \"c|Q\"|C, `d|Q`|C", SqlDialect::SQLite, nullptr},
        // A second statement is read like the first.
        {"SELECT 1; SELECT 'Alb|Q", SqlDialect::SQLite, nullptr},
        {"SELECT 1;|C SELECT|C 2 -- c|Q", SqlDialect::PostgreSQL, nullptr},
        // A prefix is code up to its quote.
        {"SELECT E|C'a|Q\\' b|Q'|C", SqlDialect::PostgreSQL, nullptr},
        {"SELECT $t$ x|Q $$ y|Q $t$|C", SqlDialect::PostgreSQL, nullptr},
        {"SELECT /* a /* b */ c|Q */|C", SqlDialect::PostgreSQL, nullptr},
        {"SELECT 'a\\'|C b", SqlDialect::PostgreSQL, nullptr},
        {"SELECT 'a\\' b|Q", SqlDialect::PostgreSQL, "off"},
        {"SELECT 'a\\' b|Q", SqlDialect::MariaDB, nullptr},
        {"SELECT 'a\\'|C b", SqlDialect::MariaDB, "NO_BACKSLASH_ESCAPES"},
        {"SELECT \"a|Q\"|C", SqlDialect::MariaDB, nullptr},
        {"SELECT a #|Q x|Q\n|C", SqlDialect::MariaDB, nullptr},
        {"SELECT a --|Cx", SqlDialect::MariaDB, nullptr},
        {"SELECT /*!|C STRAIGHT_JOIN */|C a", SqlDialect::MariaDB, nullptr},
        // SQLite's parameter tokens are one token, their bracketed suffix included.
        {"SELECT $a(|Qb)|C", SqlDialect::SQLite, nullptr},
    };
    for (const Case &c : cases) {
        QString sql;
        std::vector<std::pair<qsizetype, bool>> asked;
        const QString marked = QString::fromUtf8(c.marked);
        for (qsizetype i = 0; i < marked.size(); ++i) {
            if (marked[i] == QLatin1Char('|')) {
                asked.emplace_back(sql.size(), marked[i + 1] == QLatin1Char('C'));
                ++i;
            } else {
                sql += marked[i];
            }
        }
        SCOPED_TRACE(marked.toStdString() + (c.sessionMode ? std::string(" / ") + c.sessionMode : std::string()));
        const SqlText text(sql, reading(c.dialect, c.sessionMode));
        for (const auto &[at, inCode] : asked)
            EXPECT_EQ(text.standsInCode(at), inCode) << "at " << at;
    }
}

TEST(SqlText, PiecesAndWordsInCode)
{
    const SqlText text(QStringLiteral("SELECT ' FROM ', a -- FROM\n FROM t"), SqlReader(SqlDialect::SQLite));
    ASSERT_NE(text.pieceAt(9), nullptr);
    EXPECT_EQ(text.pieceAt(9)->part, SqlPart::Text);
    EXPECT_EQ(text.pieceAt(9)->begin, 7);
    EXPECT_EQ(text.pieceAt(0)->part, SqlPart::Code);
    EXPECT_EQ(text.pieceAt(22)->part, SqlPart::Comment);
    EXPECT_EQ(text.pieceAt(-1), nullptr);
    EXPECT_EQ(text.pieceAt(text.text().size()), nullptr);
    EXPECT_EQ(text.indexInCode(u" FROM "), text.text().lastIndexOf(QLatin1String(" FROM ")));
    EXPECT_EQ(text.indexInCode(u"FROM", 31), -1);
    EXPECT_EQ(text.indexInCode(u"WHERE"), -1);
}

// Brackets and braces pair where they stand in code: a close sign inside a quoted part or a
// comment ends nothing, and pairs nest.
TEST(SqlText, BracketsPairOnlyInCode)
{
    struct Case { const char *sql; SqlDialect dialect; QStringList pairs; };
    const Case cases[] = {
        {"x[length(']')] = 1", SqlDialect::PostgreSQL, {"[length(']')]"}},
        {"x[1 /* ] */] + y[2 -- ]\n]", SqlDialect::PostgreSQL, {"[1 /* ] */]", "[2 -- ]\n]"}},
        {"a[b[1]] + c[", SqlDialect::PostgreSQL, {"[1]", "[b[1]]"}},
        {"x[$$]$$] + ']' + \"]\"", SqlDialect::PostgreSQL, {"[$$]$$]"}},
        {"x[\"]\"]", SqlDialect::MariaDB, {"[\"]\"]"}},
        {"x[1] # ]", SqlDialect::MariaDB, {"[1]"}},
        {"[a] x", SqlDialect::SQLite, {}}, // a quoted name there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const SqlText text(QString::fromUtf8(c.sql), SqlReader(c.dialect));
        QStringList pairs;
        for (const auto &[open, close] : text.pairsInCode(QLatin1Char('['), QLatin1Char(']')))
            pairs << text.text().mid(open, close + 1 - open);
        pairs.sort();
        EXPECT_EQ(pairs, c.pairs);
    }
    const SqlText escapes(QStringLiteral("{fn CONCAT(a, '}')} = {fn UCASE({fn LTRIM(b)})} + {"), SqlReader(SqlDialect::AnyDatabase));
    QStringList pairs;
    for (const auto &[open, close] : escapes.pairsInCode(QLatin1Char('{'), QLatin1Char('}')))
        pairs << escapes.text().mid(open, close + 1 - open);
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{"{fn CONCAT(a, '}')}", "{fn LTRIM(b)}", "{fn UCASE({fn LTRIM(b)})}"}));
}

// A bare table name in parts, quoted or plain; anything else is no name.
TEST(SqlText, TableNamesAreReadInParts)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"items", {"items"}},
        {"  sales.items ", {"sales", "items"}},
        {"[odd name].[t.x]", {"odd name", "t.x"}},
        {"\"a\"\"b\".`c`", {"a\"b", "c"}},
        {"db.sales.t$1", {"db", "sales", "t$1"}},
        // Names by the designer's rule, and names of digits first as MariaDB takes them.
        {"№1", {"№1"}},
        {"sales.℃", {"sales", "℃"}},
        {"名前.col·lecció", {"名前", "col·lecció"}},
        {"2019_sales", {"2019_sales"}},
        {"—items", {}},
        {"sales.", {}},
        {".items", {}},
        {"sales..items", {}},
        {"a b", {}},
        {"items /* c */", {}},
        {"items;", {}},
        {"\"\"", {}},
        {"\"open", {}},
        {"SELECT * FROM t", {}},
        {"", {}},
    };
    for (const auto &[text, parts] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ado::tableNameParts(QString::fromUtf8(text)), parts);
    }
    EXPECT_TRUE(ado::isBareTableName(QStringLiteral("[odd name]")));
    EXPECT_FALSE(ado::isBareTableName(QStringLiteral("VACUUM")));
}
