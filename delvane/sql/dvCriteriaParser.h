// The designer's SQL reader. It reads the text of a criteria or expression cell as a condition on
// the grid row's column (vocabulary words written as their lists write them, values turned into
// literals of the column's type, "=" or "IS" added where no operator stands, "*" after a text
// value turned into LIKE, the column reference put before every operator that has no left
// operand); it reads a whole SELECT statement back into tables, joins and grid rows; and it takes
// the "?PARAM" calls out of a statement. Each job uses a new parser.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class ComError;
class dvDBFunction;
class dvDBOperator;
class dvDelvane;
class dvEntity;
class dvParameters;

class dvCriteriaParser
{
public:
    explicit dvCriteriaParser(dvDelvane *designer) : m_designer(designer) {}

    QString LiteralPrefix;
    QString LiteralSuffix;
    int ThisDataType = 0;
    QString ThisField;
    QString ThisTable;
    QString GroupByOperator;

    // The condition text; 40002 "Could not parse expression: " + the text when it has an
    // unclosed quote, brace or bracket.
    QString ParseExpression(const QString &expression);

    // True when text names a column of a table on the diagram ("Orders.Qty", "Qty"); a bare
    // "*" counts only when strict is false.
    bool ResolveColumnReference(const QString &text, bool strict) const;

    // Splits text at the delimiter, but not inside quoted parts or comments (as the connected
    // database reads them), closed square brackets or braces.
    QStringList DVSplit(const QString &expression, const QString &delimiter) const;

    // Replaces the query model by the one the SELECT statement describes. A text that is not one
    // SELECT statement the designer can show raises 40002 "Could not parse the specified SQL
    // statement." or one naming the part it cannot show, and leaves the model as it was; a fault
    // of the reader itself raises internalError.
    void ParseSelectStatement(const QString &text);

    // Error 51 "Internal error while reading the statement: " + what: a fault of the reader (or
    // of the writing that follows it) rather than of the statement.
    static ComError internalError(const QString &what);

    // The "?PARAM" calls of a statement, one parameter each under "param:1", "param:2", ...;
    // ReturnExpression gets the statement with each call replaced by "?param:n?".
    std::unique_ptr<dvParameters> ParseParameters(const QString &Expression, QString &ReturnExpression);

    // The text as blank-separated tokens: brackets, commas and operators spaced, line breaks and
    // runs of blanks made one blank, comments dropped. Quoted literals, quoted names, escape
    // sequences in braces and #date# literals are held aside under placeholders, so nothing
    // inside them changes; RestorePlaceholders brings them back.
    QString Normalise(const QString &text);
    // The length of the operator of several signs that starts at `at` ("<=>", "->>", "@>", "::",
    // "||" ...), 0 where none does: such an operator is one token, never split into its signs.
    static qsizetype operatorLength(QStringView text, qsizetype at);
    // True where the sign at `at` is the sign of a number's exponent ("1e-5", "2.5E+3"): the
    // text from `wordBegin` is a number up to its "e", and a digit follows the sign. The number
    // is one token, as every database reads it.
    static bool isExponentSign(QStringView text, qsizetype wordBegin, qsizetype at);
    // An operator of several signs that compares its two sides ("@>", "~*", "<=>", "==" ...) but
    // is no operator of the designer's lists: a condition splits at it as at "=".
    static bool isComparisonSign(const QString &token);
    // True when the connected database reads "..." as a text, as MariaDB and MySQL do in their
    // default mode (their names are quoted with back quotes); elsewhere "..." is a quoted name.
    bool doubleQuotesDelimitText() const;
    // True on PostgreSQL, which reads dollar-quoted texts ($$...$$, $tag$...$tag$), E'...' texts
    // with backslash escapes and nested comments.
    bool readsPostgresText() const;
    // True where `...` quotes a name: MariaDB, MySQL and SQLite.
    bool readsBackQuotedNames() const;
    // A text in double quotes as the same text in single quotes: "it's" becomes 'it''s'. Where
    // backslashes escape, one keeps the sign after it as it stands.
    static QString singleQuoted(QStringView doubleQuoted, bool backslashEscapes = true);
    // How the connected database reads the text: its quoted parts, comments and line ends (the
    // data layer's reader for that database and the session's mode), read once per job.
    const ado::SqlReader &sqlReader() const;
    // The text with `change` applied to each stretch that stands outside the quoted literals and
    // quoted names, read as the connected database reads them (comments included, so that a
    // quote in a comment opens nothing); every quoted part is copied as it stands, byte for byte.
    // A quoted part that never ends runs to the end of the text.
    QString changeOutsideQuotes(const QString &text, const std::function<QString(const QString &)> &change) const;
    // Holds every bracketed part aside, inner ones first: "x ( a ( b ) )" becomes "x «BRACKET:2»".
    QString ExtractBrackets(const QString &text);
    // Holds every bracketed sub-query "( SELECT ... )" aside; a sub-query without its ")" fails.
    QString ExtractSubQueries(const QString &text);
    // Puts back what the placeholders hold, brackets tidied ("(a, b)").
    QString RestorePlaceholders(const QString &text) const;
    // An expression of the select list, a key or a sort item as the designer keeps it: its
    // placeholders restored, function names directly before their brackets.
    QString expressionText(const QString &text) const;
    // The text of one clause of a normalised statement, clause keywords in statement order.
    static QString GetClause(const QString &text, int index, const QStringList &keywords);
    // ", " for " , ", "(" for "( ", ")" for " )", outside quoted parts.
    QString Tidy(const QString &text) const;
    // The table (caption) and column a reference names; a bare column takes the first table on
    // the diagram that has it.
    void SplitColumnReference(const QString &text, QString &table, QString &column) const;
    // An item split into its expression and its alias ("SUM(x) AS Total", "Orders O").
    void SplitAlias(const QString &expression, QString &alias, QString &expr) const;
    // The function or operator of a call such as "SUM (Orders.Qty)" with the table and column it
    // names, read through the syntax of the designer's lists.
    struct Call
    {
        const dvDBFunction *function = nullptr;
        const dvDBOperator *op = nullptr;
        bool found() const { return function || op; }
    };
    Call AnalyseFunctionCall(const QString &text, QString &name, QString &table, QString &column) const;
    Call FindBySyntax(const QString &syntax) const;

    // Typed: a literal written with its type or character set (N'x', X'41', 0x41, the text of
    // DATE '...'), or a word that names a type, unit or collation; it is written as typed.
    enum class Kind { Value, Literal, Escape, Word, Number, Operator, Comma, Open, Close, Star, Column, Keyword, Function, Group,
                      Typed };
    struct Token
    {
        Kind kind;
        QString text;
        qsizetype begin = 0; // the token's place in the parsed text
        qsizetype end = 0;
    };

    // A WHERE or HAVING condition as typed, numbered in the order of the text: one typed condition
    // AND-ed with alternatives ("a AND (b OR c)") stands in each of them under the same number.
    struct TypedCondition
    {
        QString text;
        int typed = 0;
    };

private:
    // Deeper nesting of brackets and sub-queries than this is no statement a person wrote; it
    // ends the parse instead of the stack.
    static constexpr int kMaxNesting = 200;
    // Statement reading (see dvCriteriaParserSelect.cpp and dvCriteriaParserConditions.cpp).
    void parseStatement(const QString &text);
    // The steps of reading a statement into the designer: the query cleared; the statement's
    // text normalised, its brackets balanced and its sub-queries set aside (empty for no
    // statement); anything but one SELECT refused; a LIMIT at its end taken off as the row limit;
    // its six clauses (select list, FROM, WHERE, GROUP BY, HAVING, ORDER BY) found and read.
    void clearQuery();
    QString statementText(const QString &text);
    void refuseOtherStatements(const QStringList &words, const QString &s);
    QString takeRowLimit(QStringList &words, const QString &s);
    QStringList selectClauses(const QString &s);
    void readClauses(const QStringList &clauses, const QString &limit, const QString &s);
    // Refuses, by name, the clauses of a whole statement that the grid has no place for (a
    // WINDOW clause, a row lock, a table read with ONLY).
    void refuseUnwrittenClauses(const QStringList &words) const;
    void ParseFromClause(const QString &text);
    void addJoinCondition(const QString &left, const QString &right, const QString &joinWords, const QString &joined);
    void addJoin(const QString &leftTable, const QString &leftColumn, const QString &rightTable, const QString &rightColumn,
                 bool allLeft, bool allRight);
    void parseSelectList(const QString &text);
    void ParseGroupByClause(const QString &text);
    int addGridRow(const QString &column, const QString &table, bool output = true);
    int addExpressionRow(const QString &expression, bool output);
    // Reading the parts of a statement (dvCriteriaParserItems.cpp).
    QString readTableReference(const QStringList &tokens, qsizetype &i);
    void readJoinCondition(const QStringList &tokens, const QString &kind, const QString &joined, const QString &whole);
    bool splitItemAlias(const QString &item, QString &expression, QString &alias) const;
    bool isNameReference(const QString &text) const;
    // The diagram table (caption) and column a qualified name reference of the select list, a
    // key or a sort item names: "table.column", or "owner.table.column" with the table under its
    // owner (the database the connection works in may be left out). False for a bare column and
    // for a name that is no column of a table of the query ("b.a.Name", where b is an alias): that
    // item is an expression, written as typed, wherever it stands.
    bool qualifiedItemColumn(const QString &reference, QString &table, QString &column) const;
    bool readAggregate(const QString &text, QString &function, QString &table, QString &column);
    bool isConstant(const QString &text) const;
    QString canonicalTable(const QString &caption) const;
    // The table of the diagram a qualifier names: by its caption, or by the name part of an
    // owner-qualified table without alias when only one table has that name.
    const dvEntity *entityNamed(const QString &name) const;
    // The name a table is added by from the unquoted parts of a name as typed ([owner,] table):
    // a part holding the separator stays quoted, so "dot.ted" is one table.
    QString keptTableName(const QStringList &parts) const;
    // The caption of the diagram table those parts name (its kept name first, then the parts
    // joined as typed); the kept name when no table has either.
    QString tableCaptionOf(const QStringList &parts) const;
    QString canonicalColumn(const QString &table, const QString &column) const;
    // Records how a reference to a column of a diagram table spells its column, as the database
    // reads it. Where the database tells column names apart by case (PostgreSQL), the statement
    // is refused when a quoted name differs in case from the box's column ("X" for x), or when it
    // names one column of the box by two names the database tells apart ("Y" and y): the box
    // holds a table's columns without regard to case and would read another column.
    void noteColumnSpelling(const QString &table, const QString &reference) const;
    QString catalogTableName(const QString &typed, bool quoted) const;
    // An unquoted name as the database reads it: PostgreSQL folds it to lower case; elsewhere the
    // name stays as typed (the database compares it as it compares names).
    QString bareNameAsRead(const QString &name) const;
    // The database the connection works in where databases own the tables (MariaDB, MySQL):
    // "chinook.Track" there is the table Track. Empty for other databases.
    QString ownerDatabase() const;
    // True on MariaDB and MySQL, whose texts take backslash escapes and "#" comments.
    bool readsMysqlText() const;
    int rowOfAlias(const QString &alias) const;
    int findRow(const QString &table, const QString &column, const QString &tag) const;
    // Whether a grid row's column text names what `wanted` names as the database reads both (the
    // row and `wanted` of the same table, empty for an expression).
    bool sameColumnText(const QString &table, const QString &rowColumn, const QString &wanted) const;
    // True when the column is one of the GROUP BY keys read so far.
    bool isKey(const QString &table, const QString &column) const;
    std::vector<int> outputPositions(std::vector<std::pair<QString, QString>> &starColumns) const;
    void setRowTag(int row, const QString &tag);
    // Refuses by name a sign in the code (outside comments, literals and quoted names) that no
    // name holds and no operator is; `placeholders`: the parser's own marks « » stand for parts
    // held aside and are passed over.
    void refuseUnknownSigns(const QString &text, bool placeholders = false) const;
    // Raises 40002 "The designer cannot show " + what + ": " + the text it met.
    [[noreturn]] void refuse(const QString &what, const QString &text) const;
    static QString cannotShowPrefix() { return QStringLiteral("The designer cannot show "); }
    int takeFreeRow();
    void indexRow(int row, const QString &table, const QString &column);
    void SplitConditions(const QString &text, bool having);
    // The alternatives (OR-ed) of a condition text, each a list of AND-ed conditions.
    std::vector<std::vector<QString>> readAlternatives(const QString &text) const;
    std::vector<std::vector<TypedCondition>> readTypedAlternatives(const QString &text) const;
    void findGridRow(const QString &table, const QString &col, int &row, int &column, int offset, const QString &groupBy,
                     bool reuse);
    void WriteConditionMatrix(const std::vector<std::vector<TypedCondition>> &matrix, bool having);
    // The steps of writing one condition cell of alternative `alternative` into the grid: split
    // it at its operator into the row's expression and its criteria; take Oracle's row limit as
    // the query's top value, or a column = column of two tables as a join; otherwise find or make
    // the row of the expression (in WHERE or in HAVING) and put the criteria in its column.
    void writeCondition(const std::vector<std::vector<TypedCondition>> &matrix, int alternative,
                        const TypedCondition &typedCell, bool having, bool shared);
    void splitCondition(const QStringList &tokens, QString &left, QString &right) const;
    bool readRowLimit(const QString &left, const QString &right);
    bool readJoin(const std::vector<std::vector<TypedCondition>> &matrix, const QString &cell, bool having,
                  QString &left, const QString &right);
    void findWhereRow(const QString &left, int alternative, int &row, int &column);
    void findHavingRow(const QString &left, int alternative, const QString &cell, int &row, int &column);
    // Refuses a criteria text of a grid row that the writer would change in meaning: a word
    // after NOT that is no operator (NOT REGEXP), a bare word it would write as a quoted value.
    void refuseUnreadCriteria(int row, const QString &criteria, const QString &condition) const;
    void ParseHavingClause(const QString &text);
    void ParseOrderByClause(const QString &text);
    void FindGridRow(const QString &text, int &row, int &column, int offset, const QString &alias,
                     const QString &groupBy, bool reuse);
    bool IsValue(const QString &token, bool allowBrackets) const;
    int IsVocabularyWord(const QString &word, int kind) const;
    QString unquoteName(const QString &name) const;
    QString WordBeforePosition(const QString &text, qsizetype position) const;
    QString restore(const QString &text, int depth) const;
    // Each function name directly before its bracket ("SUM (x)" as "SUM(x)"), outside quoted parts.
    QString joinCalls(const QString &text) const;
    [[noreturn]] void failStatement() const;
    // The steps of Normalise: the quoted parts, comments, escapes, #date# marks and subscripts
    // held aside (Holding is the text being held), the held text cut into tokens, and a minus
    // sign joined to the number it belongs to.
    struct Holding;
    QString holdQuotedParts(const QString &text);
    void keywordApart(Holding &h) const;
    void keywordAfterApart(Holding &h, qsizetype at) const;
    void holdExpression(Holding &h, qsizetype from, qsizetype to);
    qsizetype dateMarkEnd(const Holding &h, std::size_t k) const;
    qsizetype holdCode(Holding &h, std::size_t k, qsizetype from, qsizetype to);
    void holdQuoted(Holding &h, const ado::SqlPiece &piece, ado::SqlPart part);
    QStringList heldTokens(const QString &held) const;
    QString joinSigns(const QStringList &tokens) const;
    // The bracket depth after each character of a text, and the places of " keyword " (any case)
    // outside brackets: a keyword inside brackets ("OVER ( ORDER BY x )") belongs to what they hold.
    static std::vector<int> bracketLevels(const QString &text);
    static std::vector<qsizetype> keywordPlaces(const QString &text, const QString &keyword, const std::vector<int> &levels);

    struct Format
    {
        bool addPrefix = true, addSuffix = true;
        QString prefix, suffix, picture;
    };
    std::vector<Token> tokenize(const QString &text) const;
    // The steps of tokenize: the text read as the connected database reads it (Scan), then each
    // quoted name, bracketed part, sign and word cut off as a token; each returns where it ended.
    struct Scan;
    Scan scanOf(const QString &text) const;
    qsizetype scanQuotedName(Scan &scan, qsizetype i) const;
    qsizetype scanBracketed(Scan &scan, qsizetype i) const;
    qsizetype scanSign(Scan &scan, qsizetype i) const;
    qsizetype scanWord(Scan &scan, qsizetype i) const;
    std::vector<Token> process(const std::vector<Token> &tokens, std::size_t from, std::size_t to, const QStringList &specs,
                               const QString &source) const;
    // The bracketed group opening at tokens[i], processed into one token of out; returns the
    // index of its closing bracket.
    std::size_t processGroup(const std::vector<Token> &tokens, std::size_t i, std::size_t to, const QString &source,
                             std::vector<Token> &out) const;
    // The word at tokens[i] as a name, keyword, operator, function or value (with the plain words
    // after it that make one value with it, i left on the last of them), added to out.
    void processWord(const std::vector<Token> &tokens, std::size_t &i, std::size_t to, const QString &spec,
                     std::vector<Token> &out) const;
    QString render(const std::vector<Token> &tokens) const;
    // The words of a condition that stay as the database reads them: "ESCAPE '!'", "COLLATE x",
    // "INTERVAL 1 MONTH", "DATE '...'"; false when tokens[i] starts none of these.
    bool readLanguageWords(const std::vector<Token> &tokens, std::size_t &i, std::size_t to, std::vector<Token> &out) const;
    Format formatFor(const QString &spec) const;
    QString formatValue(const QString &value, const QString &spec) const;
    void applyLikeWildcards(std::vector<Token> &tokens) const;
    void completeCondition(std::vector<Token> &tokens) const;
    bool isOperator(const QString &word, int mask) const;
    // Whether the tokens from..to (a bracketed part) hold an operator outside inner brackets: an
    // expression of their own rather than a value or a list of values.
    bool holdsOperator(const std::vector<Token> &tokens, std::size_t from, std::size_t to) const;
    [[noreturn]] void fail() const;

    dvDelvane *m_designer;
    QString m_text;
    // Words of the parsed text that became quoted values (a bare word "smith" read as 'smith').
    mutable int m_wordsQuoted = 0;

    // What the placeholders hold, by number - 1.
    QStringList m_subQueries, m_brackets, m_bracketHeads, m_expressions, m_escapes, m_aggregates;
    std::set<int> m_whereRows;     // grid rows made for WHERE conditions only
    std::map<int, QString> m_aggregateRows; // rows of an aggregate function, with its name
    // Per table and column of its box (both upper case): the column's name as the database reads it.
    mutable std::map<std::pair<QString, QString>, QString> m_columnSpellings;
    std::set<int> m_keyRows;       // rows of the GROUP BY keys
    std::set<int> m_constantRows;  // select-list rows of a constant
    QStringList m_extraWhere;      // conditions of inner joins that are no column = column
    int m_subQueryDepth = 0;
    // Grid rows by table and column (upper-cased), so finding a condition's row does not walk
    // the grid; and whether the last FindGridRow had to make its row.
    std::unordered_map<QString, std::vector<int>> m_rowsByColumn;
    bool m_rowCreated = false;
    // Typed conditions of the statement's WHERE and HAVING read so far (their cells' tags).
    int m_sharedConditions = 0;
    // Column names of the diagram's tables (upper-cased) with the first table that has each;
    // made on first use and again after a table is added.
    const std::unordered_map<QString, QString> &columnOwners() const;
    mutable std::unordered_map<QString, QString> m_columnOwners;
    mutable bool m_columnOwnersValid = false;
    // The provider's quote texts, read once per job.
    struct Quotes
    {
        QString quote, prefix, suffix;
    };
    const Quotes &quotes() const;
    mutable std::unique_ptr<Quotes> m_quotes;
    mutable std::optional<QString> m_ownerDatabase;
    mutable std::optional<ado::SqlReader> m_sqlReader;
};
