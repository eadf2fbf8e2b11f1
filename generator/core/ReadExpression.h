// An SQL expression as its database reads it: its words, quoted literals, quoted names and signs in
// order, the blanks and comments between them left out, each held in the form the database
// compares it in. Two expressions are the same where they read as the same words: a literal is
// compared exactly as written, a bare word with the case of its letters folded, a quoted name as
// the database compares names; a bare word and a quoted name are never taken for each other.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QString>
#include <QStringView>

#include <vector>

class ReadExpression
{
public:
    struct Word
    {
        ado::SqlPart part;
        qsizetype begin, end; // its place in the text
        // A literal or any other quoted part as written; a quoted name without its quotes and a bare
        // word, as the database compares them.
        QString compared;
        // The name it stands for when it is one (a bare word that can be a name, or a closed
        // quoted name without its quotes); empty otherwise.
        QString name;
        bool quoted = false;
    };

    ReadExpression(const QString &text, const ado::SqlReader &reading);

    const QString &text() const { return m_text; }
    const std::vector<Word> &words() const { return m_words; }
    QStringView written(const Word &word) const { return QStringView(m_text).mid(word.begin, word.end - word.begin); }
    // True when the word is the bare word given, in any case.
    bool isWord(std::size_t at, QLatin1String word) const;

    bool operator==(const ReadExpression &other) const;

    // Whether a name written in a statement (bare, or quoted: without its quotes) names the column
    // of that name, as the database matches output names: PostgreSQL folds a bare name to lower
    // case and compares quoted ones exactly, SQLite compares either without the case of ASCII
    // letters, MariaDB without case.
    static bool namesColumn(const QString &written, bool quoted, const QString &column, ado::SqlDialect dialect);

private:
    QString m_text;
    ado::SqlDialect m_dialect;
    std::vector<Word> m_words;
};
