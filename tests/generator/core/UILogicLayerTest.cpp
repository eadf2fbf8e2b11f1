// The shared logic functions: encoding, checks, saved-query readers, clause splitters and
// connection-string helpers.
#include "generator/core/SelectClauses.h"
#include "generator/core/UILogicLayer.h"

#include <gtest/gtest.h>

namespace {

// An input and the text expected for it. Both point to string literals, which live for the whole
// run, so the table can hold bare pointers.
struct TextCase
{
    const char *in;
    const char *out;
};

} // namespace

TEST(Encoding, QuoteDoublingAndParameterValues)
{
    EXPECT_EQ(WorkSQLEncode(Variant::null()), "");
    EXPECT_EQ(WorkSQLEncode(Variant()), "");
    EXPECT_EQ(WorkSQLEncode("O'Brien"), "O''Brien");
    EXPECT_EQ(WorkSQLEncode("'"), "''");
    // Doubling is not idempotent: two quotes become four. A text must therefore be encoded exactly
    // once on its way into a statement.
    EXPECT_EQ(WorkSQLEncode("''"), "''''");
    EXPECT_EQ(WorkSQLEncode(true), "True");

    // Only the characters <, > and & appear in encoded form here, and the two functions undo each
    // other for such a text. Null and empty variants give "" in both directions.
    EXPECT_EQ(EncodeParameterValue("a<b&c>"), "a%3Cb%26c%3E");
    EXPECT_EQ(DecodeParameterValue("a%3Cb%26c%3E"), "a<b&c>");
    EXPECT_EQ(DecodeParameterValue(Variant()), "");
    EXPECT_EQ(EncodeParameterValue(Variant::null()), "");
    // The per cent sign itself is never encoded, so an encoded-looking text decodes.
    EXPECT_EQ(DecodeParameterValue(EncodeParameterValue("%3C")), "<");
}

TEST(Encoding, GridBooleanAndBlankToNull)
{
    struct Case { Variant in; const char *out; };
    // The text is trimmed and compared without regard to case, and just yes, on, true, 1 and -1
    // count as true. The abbreviations Y and T do not, and neither does 2, so this is not the
    // usual rule that any non-zero number is true. Missing values give "0", never an empty text.
    const Case cases[] = {
        {Variant(" yes "), "1"}, {Variant("On"), "1"}, {Variant("true"), "1"}, {Variant("-1"), "1"},
        {Variant(1), "1"},       {Variant(true), "1"}, {Variant("Y"), "0"},    {Variant("T"), "0"},
        {Variant("2"), "0"},     {Variant::null(), "0"}, {Variant(), "0"},     {Variant(""), "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(ProcessGridBoolean(c.in), c.out);
    }
    EXPECT_TRUE(BlankToNull("   ").isNull());
    EXPECT_TRUE(BlankToNull(Variant()).isNull());
    // Only a text made up entirely of blanks turns into null; otherwise the value comes back
    // untouched, with its outer blanks.
    EXPECT_EQ(BlankToNull(" a ").toString(), " a ");
    // The number 0 is not blank, and it keeps its Long type instead of being turned into text on
    // the way.
    const Variant zero = BlankToNull(0);
    EXPECT_EQ(zero.type(), Variant::Long);
    EXPECT_EQ(zero.toLong(), 0);
}

TEST(NameChecks, Validators)
{
    // The check looks at the characters only. An empty text passes, and so does a leading digit,
    // so a caller that needs a non-empty name has to test for that separately.
    EXPECT_TRUE(IsValidIdentifier(""));
    EXPECT_TRUE(IsValidIdentifier("2nd_Name"));
    EXPECT_FALSE(IsValidIdentifier("Order Details"));
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and \x9fe would be read as one oversized character. Letters outside ASCII fail the
    // check even though they are letters.
    EXPECT_FALSE(IsValidIdentifier(QString::fromUtf8("Stra\xc3\x9f" "e")));
    EXPECT_FALSE(IsValidIdentifier(QString::fromUtf8("caf\xc3\xa9")));

    EXPECT_TRUE(HasNoQuote("Sales"));
    EXPECT_FALSE(HasNoQuote("O'Neil"));

    // Blanks, underscores and parentheses are allowed here, while HasNoSymbols below rejects
    // parentheses, so the two checks are not interchangeable.
    EXPECT_TRUE(HasNoIllegalChars("Sales_2 (old)"));
    for (const char *bad : {"A&B", "O'Neil", "a*b", "a<b", "a>b", "say \"x\""})
        EXPECT_FALSE(HasNoIllegalChars(bad)) << bad;

    EXPECT_TRUE(HasNoSymbols("Sales Db-2.0_x/y"));
    // Iterating over a QByteArray visits only the characters, whereas a plain string literal would
    // also yield its terminating zero. Each symbol is tried between two letters, so the check has
    // to look beyond the first and last character.
    for (const char c : QByteArray("'!?@#$%^&*()<>,;:}{[]|\\+=~`\"")) {
        const QString text = QStringLiteral("a") + QLatin1Char(c) + QStringLiteral("b");
        EXPECT_FALSE(HasNoSymbols(text)) << text.toStdString();
    }

    EXPECT_TRUE(IsValidFileName("Orders.asp"));
    // A drive colon and backslashes pass, so a full Windows path is accepted, but a forward slash
    // is not. A name of blanks alone fails.
    EXPECT_TRUE(IsValidFileName("C:\\web\\Orders.asp"));
    EXPECT_FALSE(IsValidFileName("a/b"));
    EXPECT_FALSE(IsValidFileName("   "));
    EXPECT_FALSE(IsValidFileName("a|b"));
}

TEST(NameForms, MakeSafeName)
{
    // Blanks are dropped, and every other unsuitable character becomes one underscore, with no
    // merging of neighbours: the CR and LF after x give two. The count goes by character and not
    // by byte, so the é, two bytes in UTF-8, gives a single underscore. Different names can end up
    // the same: a-b and a!b both become a_b.
    const TextCase cases[] = {
        {"Order Details", "OrderDetails"},
        {"a-b!c@d#e$f%g^h&i*j(k)l+m=n{o}p[q]r|s\\t/u?v.w,x<y>z`~", "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v_w_x_y_z__"},
        // Nothing but identifier characters: no quote, statement separator or line break.
        {"it's:\"x\";", "it_s__x__"},
        {"a:Response.Write(7):b", "a_Response_Write_7__b"},
        {"x\r\ny\t\xc3\xa9", "x__y__"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MakeSafeName(c.in), c.out);
    }
}

TEST(LineEnds, CrLfAndNewLine)
{
    // A CR directly followed by an LF is one line break, and any other CR or LF is a break of its
    // own. In the first text the first CR stands alone and the second pairs with the LF, giving
    // two breaks. "\n\r" is the wrong way round for a pair and also gives two, and "\n\r\n\r"
    // reads as LF, CR LF, CR and gives three. Existing pairs are not doubled.
    const struct {
        const char *text;
        const char *crLf;
    } cases[] = {
        {"a\r\r\nb\nc\rd", "a\r\n\r\nb\r\nc\r\nd"},
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {"\n\r", "\r\n\r\n"},
        {"\n\r\n\r", "\r\n\r\n\r\n"},
        {"x\r", "x\r\n"},
        {"\n\n", "\r\n\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertToCrLf(QString::fromUtf8(c.text)), QString::fromUtf8(c.crLf)) << c.text;
    // This is not the exact reverse: only CR LF pairs are turned into LF, and a lone CR stays as
    // it is.
    EXPECT_EQ(ConvertToNewLine("a\r\nb\rc\n"), "a\nb\rc\n");
}

TEST(SavedQueryText, BlocksAndNamedValues)
{
    const QString text = QStringLiteral("Begin EntityItem\r\nx=1\r\nEnd EntityItem\r\n"
                                        "Begin SQLData\r\nSQLStatement=SELECT\t a  FROM    t\r\n"
                                        "SQLStatement=second\r\nEnd SQLData\r\n");
    // The block's text starts two characters after the begin marker, the length of its line break,
    // and stops before the break in front of the end marker. For the name "Entity" below, the two
    // characters skipped are "It" of "Item", which is why the result starts with "em".
    EXPECT_EQ(GetBlockText(text, "SQLData"), "SQLStatement=SELECT\t a  FROM    t\r\nSQLStatement=second");
    // The begin marker is found inside a longer block name.
    EXPECT_EQ(GetBlockText(text, "Entity"), "em\r\nx=1");
    // Without an end marker the result is empty, not the rest of the text.
    EXPECT_EQ(GetBlockText("Begin SQLData\r\nx=1\r\n", "SQLData"), "");
    EXPECT_EQ(GetBlockText("nothing", "SQLData"), "");

    const QString block = GetBlockText(text, "SQLData");
    // The first of two equal keys wins, and each run of blanks and tabs is squeezed to one blank.
    // That would alter a literal inside a statement, so SavedQueryStatement, tested below, reads
    // the statement in its own way.
    EXPECT_EQ(GetNamedValue(block, "SQLStatement"), "SELECT a FROM t");
    // The last value needs no line break after it.
    EXPECT_EQ(GetNamedValue("Key=last", "Key"), "last");
    EXPECT_EQ(GetNamedValue("Key=a", "Missing"), "");
}

// The statement of a saved query is read as saved: blanks, tabs and line breaks kept, the escaped
// form the designer writes for a statement holding a CR read back whole, and a statement or grid
// cell holding the block's markers cuts nothing.
TEST(SavedQueryText, TheStatementIsReadAsSaved)
{
    // The texts are QStrings and not bare pointers because most of them are put together from the
    // shared lead at run time.
    struct Case
    {
        const char *name;
        QString text;
        QString statement;
    };
    // The grid cell holds the text "End SQLData" ahead of the real block, so a search for the
    // first end marker from the top would find the wrong place. The LikeOperator line makes sure
    // the statement need not be the block's first entry.
    const QString lead = QStringLiteral("Version=1.0.0\r\nBegin GridData\r\n    1,1=End SQLData\r\nEnd GridData\r\nBegin SQLData\r\n"
                                        "    LikeOperator=%\r\n");
    // In the escaped form, \r, \n and a doubled backslash are turned back: C:\\new gives C:\new
    // and not a line break, while the single \n after it does become one. A raw form feed passes
    // unchanged. In the plain form the value runs to the CR LF, so a bare LF stays part of the
    // statement. An end marker in the middle of a line ends nothing, and a statement after the
    // block's end is not picked up.
    const Case cases[] = {
        {"blanks and tabs", lead + "    SQLStatement=SELECT\t a  FROM    t WHERE b = 'x  \ty'\r\nEnd SQLData\r\n",
         "SELECT\t a  FROM    t WHERE b = 'x  \ty'"},
        {"escaped line breaks",
         lead + "    SQLStatement:escaped=SELECT a -- note\\r\\nFROM t WHERE b = 'C:\\\\new\\n'\f\\r\\n\r\nEnd SQLData\r\n",
         "SELECT a -- note\r\nFROM t WHERE b = 'C:\\new\n'\f\r\n"},
        {"a bare line feed of an older text", "[Query]\r\nBegin SQLData\r\nSQLStatement=SELECT a\nFROM t\r\nEnd SQLData\r\n",
         "SELECT a\nFROM t"},
        {"markers inside the statement", lead + "    SQLStatement=SELECT 'End SQLData' AS x, 'SQLStatement=' AS y\r\nEnd SQLData",
         "SELECT 'End SQLData' AS x, 'SQLStatement=' AS y"},
        {"no statement", lead + "End SQLData\r\n    SQLStatement=SELECT 1\r\n", QString()},
        {"no block", "SQLStatement=SELECT 1", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Qt treats a null and an empty QString as equal, so the last two cases only prove that
        // there is no text, not which of the two is returned.
        EXPECT_EQ(SavedQueryStatement(c.text), c.statement);
    }
}

TEST(ClauseSplitters, SelectStatements)
{
    // The expected parts stand in the same order as the six calls in the loop below.
    struct Case
    {
        const char *sql;
        const char *select, *selectList, *where, *groupBy, *having, *orderBy;
    };
    // Select keeps the FROM clause and SelectList stops before it. The group and having parts keep
    // the blank after their keyword, as in " a", while the where and order parts do not, so
    // callers that join the parts again must allow for both. The keywords are matched in capitals
    // only: the lower-case statement loses its first word but is not divided any further, and its
    // where part is empty. An absent clause gives "".
    const Case cases[] = {
        {"SELECT a FROM t WHERE x = 1 ORDER BY a", "a FROM t", "a", "x = 1", "", "", "a"},
        {"SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1", "a FROM t", "a", "", " a", " COUNT(*) > 1", ""},
        {"SELECT a FROM t", "a FROM t", "a", "", "", "", ""},
        {"SELECT a, b FROM t WHERE x = 1 GROUP BY a, b HAVING SUM(c) > 2 ORDER BY b DESC", "a, b FROM t", "a, b",
         "x = 1", " a, b", " SUM(c) > 2", "b DESC"},
        {"select a from t where x = 1", "a from t where x = 1", "a from t where x = 1", "", "", "", ""},
        {"", "", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(GetSQLQuery_Select(c.sql), c.select);
        EXPECT_EQ(GetSQLQuery_SelectList(c.sql), c.selectList);
        EXPECT_EQ(GetSQLQuery_Where(c.sql), c.where);
        EXPECT_EQ(GetSQLQuery_GroupBy(c.sql), c.groupBy);
        EXPECT_EQ(GetSQLQuery_Having(c.sql), c.having);
        EXPECT_EQ(GetSQLQuery_OrderBy(c.sql), c.orderBy);
    }
}

// A keyword inside a quoted literal, a quoted name or a comment splits nothing, read as the
// connection's database reads the text.
TEST(ClauseSplitters, KeywordsInsideQuotedPartsAndCommentsSplitNothing)
{
    using ado::SqlDialect;
    // Adds to the previous table the database whose quoting rules apply to the statement.
    struct Case
    {
        const char *sql;
        SqlDialect reading;
        const char *select, *selectList, *where, *groupBy, *having, *orderBy;
    };
    // Each quoted part contains a keyword with blanks around it, which a plain text search would
    // take for a clause. The comments are skipped when looking for keywords but stay in the
    // returned part. In the last SQLite case the text ends right after the backslash, so the ORDER
    // BY behind it is real, and the order part is everything after it, including the stray quote.
    const Case cases[] = {
        {"SELECT a FROM t WHERE note = 'x GROUP BY y'", SqlDialect::SQLite, "a FROM t", "a", "note = 'x GROUP BY y'", "",
         "", ""},
        {"SELECT name AS ' WHERE ', b FROM t", SqlDialect::SQLite, "name AS ' WHERE ', b FROM t", "name AS ' WHERE ', b",
         "", "", "", ""},
        {"SELECT name AS \" FROM \", b FROM t WHERE b = ' ORDER BY ' ORDER BY b", SqlDialect::PostgreSQL,
         "name AS \" FROM \", b FROM t", "name AS \" FROM \", b", "b = ' ORDER BY '", "", "", "b"},
        {"SELECT [ HAVING ] FROM t GROUP BY [ HAVING ] HAVING COUNT(*) > 1", SqlDialect::SQLite, "[ HAVING ] FROM t",
         "[ HAVING ]", "", " [ HAVING ]", " COUNT(*) > 1", ""},
        {"SELECT `x WHERE y` FROM t WHERE `x WHERE y` = 1", SqlDialect::MariaDB, "`x WHERE y` FROM t", "`x WHERE y`",
         "`x WHERE y` = 1", "", "", ""},
        // A comment's keyword is no clause.
        {"SELECT a /* WHERE b = 1 */ FROM t WHERE c = 2", SqlDialect::SQLite, "a /* WHERE b = 1 */ FROM t",
         "a /* WHERE b = 1 */", "c = 2", "", "", ""},
        {"SELECT a -- FROM x\n FROM t", SqlDialect::SQLite, "a -- FROM x\n FROM t", "a -- FROM x", "", "", "", ""},
        // MariaDB keeps a quote after a backslash inside a text; the standard reading ends the
        // text there.
        {"SELECT a FROM t WHERE b = 'it\\' WHERE ' ORDER BY a", SqlDialect::MariaDB, "a FROM t", "a",
         "b = 'it\\' WHERE '", "", "", "a"},
        {"SELECT a FROM t WHERE b = 'it\\' ORDER BY ' ORDER BY a", SqlDialect::SQLite, "a FROM t", "a", "b = 'it\\'",
         "", "", "' ORDER BY a"},
        // PostgreSQL's dollar-quoted texts.
        {"SELECT a FROM t WHERE b = $$ GROUP BY $$ GROUP BY a", SqlDialect::PostgreSQL, "a FROM t", "a",
         "b = $$ GROUP BY $$", " a", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(GetSQLQuery_Select(c.sql, ado::SqlReader(c.reading)), c.select);
        EXPECT_EQ(GetSQLQuery_SelectList(c.sql, ado::SqlReader(c.reading)), c.selectList);
        EXPECT_EQ(GetSQLQuery_Where(c.sql, ado::SqlReader(c.reading)), c.where);
        EXPECT_EQ(GetSQLQuery_GroupBy(c.sql, ado::SqlReader(c.reading)), c.groupBy);
        EXPECT_EQ(GetSQLQuery_Having(c.sql, ado::SqlReader(c.reading)), c.having);
        EXPECT_EQ(GetSQLQuery_OrderBy(c.sql, ado::SqlReader(c.reading)), c.orderBy);
    }
    // A statement with no database named is read by the standard rules.
    EXPECT_EQ(GetSQLQuery_Where("SELECT a FROM t WHERE note = 'x GROUP BY y'"), "note = 'x GROUP BY y'");
    EXPECT_EQ(GetSQLQuery_Select("SELECT name AS ' WHERE ', b FROM t"), "name AS ' WHERE ', b FROM t");
    EXPECT_EQ(GetSQLQuery_AliasCheck("SELECT ' FROM ' AS x, c.d AS y FROM t", "y"), "c.d");
    // With MariaDB's backslash rule the quote after "it" does not end the text, so its FROM is
    // only text and the list runs on to y.
    EXPECT_EQ(GetSQLQuery_AliasCheck("SELECT 'it\\' FROM ' AS x, c.d AS y FROM t", "y", ado::SqlReader(SqlDialect::MariaDB)), "c.d");
    // By SQLite's rule the text ends at that quote. The FROM after it closes the select list, y
    // lies outside the list, and no source is found.
    EXPECT_EQ(GetSQLQuery_AliasCheck("SELECT 'it\\' FROM ' AS x, c.d AS y FROM t", "y", ado::SqlReader(SqlDialect::SQLite)), "");
}

TEST(ClauseSplitters, LongStatementsDoNotOverflow)
{
    // Produces a select list of 60,001 characters with 20,001 entries. A pattern or splitter that
    // needed stack for each character could fail at this size, though it works on the short
    // statements above.
    const QString list = QStringLiteral("a, ").repeated(20000) + QStringLiteral("b");
    const QString sql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM t WHERE x = 1 ORDER BY b");
    EXPECT_EQ(GetSQLQuery_SelectList(sql), list);
    EXPECT_EQ(GetSQLQuery_Where(sql), "x = 1");
    EXPECT_EQ(GetSQLQuery_OrderBy(sql), "b");
}

// The source stored for a renamed column is the whole expression as the database reads it: back to
// the comma or the start of the list that stands in code outside brackets.
TEST(ClauseSplitters, AliasCheck)
{
    using ado::SqlDialect;
    // Here column is the alias asked for, and source is the expression expected in front of it,
    // empty when the list has no such alias.
    struct Case
    {
        const char *sql;
        const char *column;
        SqlDialect reading;
        const char *source;
    };
    // The source ends before AS, which may be in lower case, and starts after the nearest comma
    // outside brackets, quotes and comments. In "SELECT id, COALESCE(state, 'x') AS town" the
    // comma inside the brackets is passed over, so the whole call is returned and not just 'x').
    // Comments and blanks at either end are cut off, but a comment inside the expression stays.
    // DISTINCT is not part of the first expression. A column listed without AS has no source, and
    // an empty name matches nothing.
    const Case cases[] = {
        {"SELECT a.b AS x, c.d AS y, e  AS z, f as w FROM t", "y", SqlDialect::SQLite, "c.d"},
        {"SELECT a.b AS x, c.d AS y, e  AS z, f as w FROM t", "x", SqlDialect::SQLite, "a.b"},
        {"SELECT a.b AS x, c.d AS y, e  AS z, f as w FROM t", "z", SqlDialect::SQLite, "e"},
        {"SELECT a.b AS x, c.d AS y, e  AS z, f as w FROM t", "w", SqlDialect::SQLite, "f"},
        {"SELECT a.b AS x, c.d AS y, e  AS z, f as w FROM t", "q", SqlDialect::SQLite, ""},
        {"SELECT a FROM t", "a", SqlDialect::SQLite, ""},
        {"SELECT a AS town FROM t", "", SqlDialect::SQLite, ""},
        // An alias that only starts like the column's name is another column.
        {"SELECT a AS townhall, b AS town FROM t", "town", SqlDialect::SQLite, "b"},
        {"SELECT id, COALESCE(state, 'x') AS town FROM customers", "town", SqlDialect::SQLite, "COALESCE(state, 'x')"},
        {"SELECT DISTINCT COALESCE(state, 'x') AS town FROM customers", "town", SqlDialect::SQLite,
         "COALESCE(state, 'x')"},
        {"SELECT id, SUBSTR(COALESCE(a, b), 1, 2) || 'z' AS town FROM t", "town", SqlDialect::SQLite,
         "SUBSTR(COALESCE(a, b), 1, 2) || 'z'"},
        {"SELECT id, REPLACE(name, ', (', ') ,') AS town FROM t", "town", SqlDialect::SQLite, "REPLACE(name, ', (', ') ,')"},
        {"SELECT id, a + \"odd, (name\" AS town FROM t", "town", SqlDialect::PostgreSQL, "a + \"odd, (name\""},
        {"SELECT id, CONCAT(`a,b`, ')') AS town FROM t", "town", SqlDialect::MariaDB, "CONCAT(`a,b`, ')')"},
        {"SELECT id, /* first */ COALESCE(a, ',') -- then\n AS town FROM t", "town", SqlDialect::SQLite,
         "COALESCE(a, ',')"},
        {"SELECT id, COALESCE(a, /* , */ b) AS town FROM t", "town", SqlDialect::SQLite, "COALESCE(a, /* , */ b)"},
        // Quoted aliases, a doubled quote standing for one; a bare alias of any case.
        {"SELECT a + 1 AS \"Town \"\"X\"\"\", b FROM t", "Town \"X\"", SqlDialect::PostgreSQL, "a + 1"},
        {"SELECT a + 1 AS [the town] FROM t", "the town", SqlDialect::SQLite, "a + 1"},
        {"SELECT a + 1 AS Town FROM t", "town", SqlDialect::PostgreSQL, "a + 1"},
        // The main statement's list: not a WITH list's, nor one of a sub-query's FROM.
        {"WITH leg AS (SELECT ticket_no, count(*) AS legs, sum(amount) AS paid FROM f GROUP BY ticket_no) "
         "SELECT t.ticket_no, leg.paid AS total FROM t JOIN leg USING (ticket_no)",
         "total", SqlDialect::PostgreSQL, "leg.paid"},
        {"WITH leg AS (SELECT ticket_no, sum(amount) AS paid FROM f GROUP BY ticket_no) SELECT leg.paid FROM leg", "paid",
         SqlDialect::PostgreSQL, ""},
        {"SELECT (SELECT max(x) FROM u) AS m, a AS b FROM t", "b", SqlDialect::SQLite, "a"},
        // Keywords and quotes as the database reads them.
        {"SELECT ' FROM ' AS x, c.d AS y FROM t", "y", SqlDialect::SQLite, "c.d"},
        {"SELECT 'it\\' FROM ' AS x, c.d AS y FROM t", "y", SqlDialect::MariaDB, "c.d"},
        {"SELECT 'it\\' FROM ' AS x, c.d AS y FROM t", "y", SqlDialect::SQLite, ""},
        {"SELECT $$a, b$$ || c AS y FROM t", "y", SqlDialect::PostgreSQL, "$$a, b$$ || c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.column);
        // The statement and the alias are decoded from UTF-8 in the same way, so a comparison
        // between the two is not upset by the conversion.
        EXPECT_EQ(GetSQLQuery_AliasCheck(QString::fromUtf8(c.sql), QString::fromUtf8(c.column), ado::SqlReader(c.reading)),
                  QString::fromUtf8(c.source));
    }
    // One reading of the statement answers for each of its columns in turn, as storing a query asks.
    const SelectClauses clauses(QStringLiteral("SELECT a.b AS x, c.d AS \"Y\", e AS z FROM t"), ado::SqlReader(SqlDialect::PostgreSQL));
    // Writing out std::pair for the first entry fixes the element type of the whole list, and the
    // other entries convert to it. The quoted alias "Y" matches in its exact case only, so y finds
    // nothing, while the bare x also answers to X. Asking for z first and last, with misses in
    // between, shows that a lookup leaves nothing behind that changes a later one.
    for (const auto &[column, source] : {std::pair{"z", "e"}, {"y", ""}, {"Y", "c.d"}, {"X", "a.b"}, {"q", ""}, {"z", "e"}}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(clauses.aliasSource(QString::fromUtf8(column)), QString::fromUtf8(source));
    }
}

// A backslash in a literal is read as the session reads it: MariaDB under NO_BACKSLASH_ESCAPES and
// PostgreSQL with standard_conforming_strings off split their saved queries as their server runs them.
TEST(ClauseSplitters, TheSessionsReadingOfBackslashesDecides)
{
    using ado::SqlDialect;
    // Holds a whole reader and not just a dialect, because two sessions on the same database can
    // read one text differently.
    struct Case
    {
        const char *sql;
        ado::SqlReader reading;
        const char *where, *orderBy;
    };
    // If the backslash escapes the quote, MariaDB's text 'x\' ORDER BY a never closes, so all of
    // it belongs to the where part. With NO_BACKSLASH_ESCAPES, found here among several modes, the
    // text closes after the backslash and ORDER BY is real. PostgreSQL is the other way round: by
    // default the text closes at 'x\', the next quotes pair up differently, and the one after y
    // opens a text that swallows ORDER BY. With the setting off, 'x\' OR b = ' is one text, 'y' is
    // the next, and ORDER BY is found.
    const Case cases[] = {
        {"SELECT a, b FROM t WHERE b = 'x\\' ORDER BY a", ado::SqlReader(SqlDialect::MariaDB), "b = 'x\\' ORDER BY a", ""},
        {"SELECT a, b FROM t WHERE b = 'x\\' ORDER BY a",
         ado::SqlReader(SqlDialect::MariaDB, ado::mysqlQuoting(QStringLiteral("STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES"))),
         "b = 'x\\'", "a"},
        {"SELECT a, b FROM t WHERE b = 'x\\' OR b = ' OR b = 'y' ORDER BY a", ado::SqlReader(SqlDialect::PostgreSQL),
         "b = 'x\\' OR b = ' OR b = 'y' ORDER BY a", ""},
        {"SELECT a, b FROM t WHERE b = 'x\\' OR b = ' OR b = 'y' ORDER BY a",
         ado::SqlReader(SqlDialect::PostgreSQL, ado::postgresQuoting(QStringLiteral("off"))),
         "b = 'x\\' OR b = ' OR b = 'y'", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(GetSQLQuery_Where(sql, c.reading), QString::fromUtf8(c.where));
        EXPECT_EQ(GetSQLQuery_OrderBy(sql, c.reading), QString::fromUtf8(c.orderBy));
    }
}

TEST(ConnectionStrings, ProviderAndNames)
{
    EXPECT_EQ(GetProviderName("Provider=SQLOLEDB.1;Data Source=s"), "SQLOLEDB.1");
    EXPECT_EQ(GetProviderClause("Provider=SQLOLEDB.1;Data Source=s"), "Data Source=s");
    EXPECT_EQ(GetProviderName("Driver={SQLite3};Database=x"), "");
    // Without a provider the name is empty and the clause function returns the whole string.
    EXPECT_EQ(GetProviderClause("Driver={SQLite3};Database=x"), "Driver={SQLite3};Database=x");
    // Only what follows the provider's entry is returned; the entry before it, User=u, is dropped.
    EXPECT_EQ(GetProviderClause("User=u;Provider=P;Data Source=s"), "Data Source=s");
    // A provider clause at the end names the provider all the same.
    EXPECT_EQ(GetProviderName("Data Source=s;Provider=MSDASQL"), "MSDASQL");
    // When nothing follows the provider, the whole string comes back and not an empty one.
    EXPECT_EQ(GetProviderClause("Provider=MSDASQL"), "Provider=MSDASQL");

    EXPECT_EQ(GetObjectName("dbo.Orders"), "Orders");
    EXPECT_EQ(GetOwnerName("dbo.Orders"), "dbo");
    EXPECT_EQ(GetObjectName("srv.dbo.Orders"), "Orders");
    // The split is made at the last dot, so the owner may itself contain dots. The two functions
    // share that rule, and together they give back the full name.
    EXPECT_EQ(GetOwnerName("srv.dbo.Orders"), "srv.dbo");
    EXPECT_EQ(GetObjectName("Orders"), "Orders");
    EXPECT_EQ(GetOwnerName("Orders"), "");
}

// A part holding a "." is stored in double quotes, and the split takes it back whole: an owner's
// dotted table, a dotted owner, a dotted table without owner and a name with quotes of its own.
// A name that only looks quoted (quotes that do not close, or close inside a part) splits at its
// last "." as names always did.
TEST(ConnectionStrings, StoredNamesKeepOwnerAndObjectApart)
{
    // Used by both tables: the first checks joining and splitting, the second splitting only.
    struct Case
    {
        const char *owner, *object, *stored;
    };
    // A part is quoted when it holds a dot or starts with a quote, and quotes inside it are
    // doubled. The leading quote matters because a bare "quoted" would lose its own quotes when
    // read back; stored, it has three on each side. A quote further in, as in it"s, or a blank
    // needs no quoting as long as there is no dot.
    const Case cases[] = {
        {"stock", "item.archive", "stock.\"item.archive\""},
        {"my.schema", "t", "\"my.schema\".t"},
        {"", "dot.ted", "\"dot.ted\""},
        {"a.b", "c.d", "\"a.b\".\"c.d\""},
        {"s", "say \"hi\". bye", "s.\"say \"\"hi\"\". bye\""},
        {"s", "\"quoted\"", "s.\"\"\"quoted\"\"\""},
        {"s", "it\"s", "s.it\"s"},
        {"public", "Order Details", "public.Order Details"},
        {"", "Orders", "Orders"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(QualifiedObjectName(c.owner, c.object), c.stored);
        EXPECT_EQ(GetOwnerName(c.stored), c.owner);
        EXPECT_EQ(GetObjectName(c.stored), c.object);
    }
    // These names are only split, never joined, because joining would not give the same text: the
    // owner stock.item would now be stored in quotes. In s."a"b.c the quote closes before the b,
    // so the part does not count as quoted and the last dot decides, giving the owner s."a"b and
    // the object c.
    const Case legacy[] = {
        {"stock.item", "archive", "stock.item.archive"},
        {"s.\"a\"b", "c", "s.\"a\"b.c"},
        {"\"a\"x", "t", "\"a\"x.t"},
        {"s", "\"open", "s.\"open"},
    };
    for (const Case &c : legacy) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(GetOwnerName(c.stored), c.owner);
        EXPECT_EQ(GetObjectName(c.stored), c.object);
        EXPECT_FALSE(HasQuotedNamePart(c.stored));
    }
    // The counterpart to the loop above: here the quotes enclose a complete part, from the dot to
    // the end of the name.
    EXPECT_TRUE(HasQuotedNamePart("stock.\"item.archive\""));
}
