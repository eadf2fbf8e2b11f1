// The clauses of a saved SELECT statement written with upper-case keywords, found in one reading
// of the text: a keyword splits the statement only where it stands in code, not inside a quoted
// literal, a quoted name or a comment as the connection's database reads them.
#pragma once

#include "platform/ado/SqlText.h"

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class SelectClauses
{
public:
    SelectClauses(const QString &sql, const ado::SqlReader &reading);

    const QString &text() const { return m_text.text(); }
    // The database's reading the statement was read with.
    const ado::SqlReader &reading() const { return m_reading; }

    // From after "SELECT" up to WHERE, GROUP BY or ORDER BY.
    QString select() const;
    // From after "SELECT" up to FROM.
    QString selectList() const;
    QString where() const;
    // The group-by and having clauses keep the blank that closes their keyword.
    QString groupBy() const;
    QString having() const;
    QString orderBy() const;
    // The expression the select list names columnName with "AS", whole as the database reads it:
    // from the comma (or the start of the list) before it that stands in code outside brackets,
    // blanks and comments around it left out. Empty when no item of the list is so named.
    QString aliasSource(const QString &columnName) const;

    // The statement as a derived table takes it: without the blanks, comments and statement ends
    // that close it (a line comment there would swallow the bracket that follows).
    QString statement() const;

    // An item of the statement's own ORDER BY: the expression as written, and what it names when
    // it is a lone name, a qualified name ("t.name": its last part) or a column's place.
    struct OrderItem
    {
        QString expression;
        // ASC or DESC (or PostgreSQL's USING and its operator, its signs written together) and
        // NULLS FIRST or LAST as written after the expression, with a blank first.
        QString direction;
        QString name;      // the name without its quotes; empty when the expression is no name
        bool bare = false; // the name is written bare, so matched in any case
        bool qualified = false;
        int position = 0; // the column's place (1 for the first) when the expression is a number
        // The expression begins outside a comment whose code the server runs ("/*! … */") and
        // ends inside it, or the other way round: its text cannot be written elsewhere whole.
        bool split = false;
    };
    // The items of the ORDER BY that orders the whole result (of a UNION too): the one standing
    // outside every bracket, up to LIMIT, OFFSET, FETCH, FOR or the end. Keywords in any case.
    std::vector<OrderItem> orderItems() const;

    // The shape of the statement as a list page needs it, read outside every bracket: the main
    // statement is the SELECT after any WITH list (the bodies of the WITH list are in brackets).
    struct Outline
    {
        // The main SELECT's list: where it begins (after the word SELECT) and where its last code
        // ends (before FROM or the next clause); -1 when the statement has no SELECT outside
        // brackets.
        qsizetype listBegin = -1, listEnd = -1;
        bool compound = false;   // several SELECTs joined by UNION, INTERSECT or EXCEPT
        bool distinct = false;   // SELECT DISTINCT (its rows are told apart by every listed column)
        qsizetype distinctBegin = -1, distinctEnd = -1; // the word DISTINCT
        bool distinctOn = false; // SELECT DISTINCT ON (...): its order picks each group's row
        // The ORDER BY that orders the whole result: from its word ORDER to the end of its last
        // item; -1 when there is none. `followed` when LIMIT, OFFSET, FETCH or FOR come after it.
        qsizetype orderBegin = -1, orderEnd = -1;
        bool orderFollowed = false;
        // A LIMIT of the whole result that ends the statement, without OFFSET (or "LIMIT n, m").
        bool limitWithoutOffset = false;
    };
    Outline outline() const;
    // Whether the text from `begin` to `end` holds the mark that opens or closes a comment whose
    // code the server runs ("/*!", "*/") without its partner: cut out or copied, it would leave
    // such a comment unclosed or close one that was never opened.
    bool crossesExecutableMark(qsizetype begin, qsizetype end) const;
    // The last piece before the place `at` that is no blank; nullptr where only blanks come before.
    const ado::SqlPiece *pieceBefore(qsizetype at) const;
    // A comment that its line break ends ("-- …", "# …").
    bool isLineComment(const ado::SqlPiece &piece) const;

private:
    // The pieces in code, each with its depth in brackets.
    struct CodePiece
    {
        const ado::SqlPiece *piece;
        int depth;
    };
    std::vector<CodePiece> codePieces() const;
    // The place in codePieces() of the first item of the whole result's ORDER BY (past "ORDER BY"),
    // or 0 when there is none.
    static std::size_t orderStart(const std::vector<CodePiece> &code, const QString &sql);

    // An item of the select list named with "AS": the name (a quoted one without its quotes) and
    // the expression's place in the text.
    struct Renamed
    {
        QString alias;
        // Written bare, so matched in any case.
        bool bare;
        qsizetype begin, end;
    };
    // The renamed items of the main SELECT's list in its order, read in one pass over the list.
    std::vector<Renamed> renamedItems() const;

    qsizetype keywordAt(QLatin1String keyword) const;
    // Before the first of the keywords found (in the order given), else the end of the text.
    qsizetype clauseEnd(std::initializer_list<QLatin1String> keywords) const;
    // The text from `start` to `end`, empty where the range holds nothing.
    QString part(qsizetype start, qsizetype end) const;

    ado::SqlReader m_reading;
    ado::SqlText m_text;
    // The renamed items, read on the first look-up of a column's source and kept for the next.
    mutable std::optional<std::vector<Renamed>> m_renamed;
};
