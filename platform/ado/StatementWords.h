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
    // The statement's first word after its opening brackets: the kind of statement the
    // database runs.
    QString kind() const { return at(afterBrackets(0)); }
    // The word that decides what a statement beginning with WITH does: the first SELECT, INSERT,
    // UPDATE, DELETE, MERGE, VALUES or TABLE outside the common table expressions' brackets.
    QString mainVerb() const;
    // The statement that the words from `start` run: past MariaDB's SET STATEMENT … FOR, which
    // runs the statement after its FOR; `start` itself otherwise.
    qsizetype innerStatement(qsizetype start) const;
    // Whether the statement's result is the count of rows it changed.
    bool changesRows() const;
    // The index of the ";" that ends the first statement as the database reads it, -1 where no
    // ";" does. MariaDB: a ";" inside a compound statement (BEGIN … END, IF … END IF, CASE … END
    // CASE, LOOP, WHILE, REPEAT, FOR … END …), as a routine, a trigger, an event or BEGIN NOT
    // ATOMIC hold them, ends only a statement of the block; IF( and REPEAT( in an expression are
    // functions, and a CASE in an expression holds no statements. SQLite: its own parser says
    // which ";" ends a statement (not one inside a trigger's BEGIN … END). Any other: every ";".
    qsizetype firstStatementEnd() const;
    // Whether words other than ";" follow the first statement's end.
    bool holdsSeveralStatements() const;
    // Whether another reading of the same text finds the same words, quoted parts and statement
    // ends in the same places (the values of quoted texts may differ).
    bool readsAlike(const StatementWords &other) const;
    // The reading the words were read with.
    const SqlReader &reader() const { return m_reader; }
    // The place in the text of the word at i.
    qsizetype textPlace(qsizetype i) const { return i >= 0 && i < size() ? m_words[size_t(i)].begin : -1; }
    // The marks that open and close the executable comments (/*!50000 and its */), in text order.
    const std::vector<SqlPiece> &executableMarks() const { return m_executableMarks; }
    // Whether the text ends inside a line comment ("-- …", "# …"): whatever is put after the text
    // on its line would be part of the comment.
    bool endsInLineComment() const { return m_endsInLineComment; }

private:
    // The words from `from` to `to` as SQLite's parser is asked about them.
    QString wordsForSqlite(qsizetype from, qsizetype to) const;

    QString m_sql;
    SqlReader m_reader;
    std::vector<SqlPiece> m_words;
    std::vector<SqlPiece> m_executableMarks;
    bool m_endsInLineComment = false;
};

} // namespace ado
