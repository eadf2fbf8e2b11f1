// Reads the text of a criteria or expression cell as a condition on the grid row's column:
// vocabulary words written as their lists write them, values turned into literals of the column's
// type, "=" or "IS" added where no operator stands, "*" after a text value turned into LIKE, and
// the column reference put before every operator that has no left operand.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class dvDelvane;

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

    // Splits text at the delimiter, but not inside quotes, square brackets or braces.
    QStringList DVSplit(const QString &expression, const QString &delimiter) const;

    enum class Kind { Value, Literal, Escape, Word, Number, Operator, Comma, Open, Close, Star, Column, Keyword, Function, Group };
    struct Token
    {
        Kind kind;
        QString text;
        qsizetype begin = 0; // the token's place in the parsed text
        qsizetype end = 0;
    };

private:
    struct Format
    {
        bool addPrefix = true, addSuffix = true;
        QString prefix, suffix, picture;
    };
    std::vector<Token> tokenize(const QString &text) const;
    std::vector<Token> process(const std::vector<Token> &tokens, std::size_t from, std::size_t to, const QStringList &specs,
                               const QString &source) const;
    QString render(const std::vector<Token> &tokens) const;
    Format formatFor(const QString &spec) const;
    QString formatValue(const QString &value, const QString &spec) const;
    void applyLikeWildcards(std::vector<Token> &tokens) const;
    void completeCondition(std::vector<Token> &tokens) const;
    bool isOperator(const QString &word, int mask) const;
    [[noreturn]] void fail() const;

    dvDelvane *m_designer;
    QString m_text;
};
