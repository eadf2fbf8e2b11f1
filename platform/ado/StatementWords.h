// The words of a statement as its database's session reads them, from one reading of the text:
// what the run path asks of a statement (its kind, whether it changes rows, what MariaDB's or
// PostgreSQL's driver cannot survive) is answered from these words.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QString>

#include <vector>

namespace ado {

class StatementWords
{
public:
    // Reads sql once with the reader given: quoted parts and comments are left out (a quoted text
    // or name stands as "'"), the code inside an executable comment (/*! … */, /*M!nnnnn … */)
    // counts, since the server runs it.
    StatementWords(const QString &sql, const SqlReader &reader);

    qsizetype size() const { return qsizetype(m_words.size()); }
    // The word at i, upper-cased (a word, a number or a single sign such as "(" or ";"); "'" for
    // a quoted part; empty past the end.
    QString at(qsizetype i) const;
    // The same, but a quoted name as it names (its text between the quotes, upper-cased).
    QString nameAt(qsizetype i) const;
    // The first word from `from` that is no opening bracket.
    qsizetype afterBrackets(qsizetype from) const;
    // The first word at the same bracket depth as `from` that equals `word`, from `from` on, before
    // any ";" at that depth; -1 where none does.
    qsizetype findAtDepth(qsizetype from, const QString &word) const;
    // The statement's first word after its opening brackets.
    QString kind() const { return at(afterBrackets(0)); }
    // The word that decides what a statement beginning with WITH does: the first SELECT, INSERT,
    // UPDATE, DELETE, MERGE, VALUES or TABLE outside the common table expressions' brackets.
    QString mainVerb() const;
    // Whether the statement's result is the count of rows it changed.
    bool changesRows() const;
    // Whether the text ends inside a line comment ("-- …", "# …"): whatever is put after the text
    // on its line would be part of the comment.
    bool endsInLineComment() const { return m_endsInLineComment; }

private:
    QString m_sql;
    std::vector<SqlPiece> m_words;
    bool m_endsInLineComment = false;
};

} // namespace ado
