// How each database reads an SQL text into quoted parts, comments, blanks, statement ends and code:
// one reading per database, shared by the one-statement check and the query designer, so that both
// take the text the way the server will.
#pragma once

#include "platform/ado/SourceText.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace ado {

class Connection;

// What a stretch of SQL text is to the database.
enum class SqlPart : std::uint8_t {
    Blank,           // signs the database passes over between tokens
    Comment,         // "-- ...", "# ...", "/* ... */" (without the line end that closes a line comment)
    Text,            // a quoted text: '...', E'...', U&'...', $tag$...$tag$, "..." where that is a text
    Name,            // a quoted name: "...", `...`, [...], U&"..."
    Parameter,       // SQLite's "$name(...)", "@name(...)", ":name(...)", "#name(...)": one token, brackets and all
    ExecutableOpen,  // MariaDB's "/*!", "/*!50001", "/*M!": what follows up to ExecutableClose runs
    ExecutableClose, // the "*/" that ends an executable comment
    End,             // ";"
    Code             // a word or number (letters, digits, "_", "$") or any other single sign
};

// One piece of a reading. A long text has hundreds of thousands of them, so a piece is kept to
// 16 bytes: places are 32-bit (a text is read only up to SqlReader::longestText signs).
struct SqlPiece
{
    SqlPart part = SqlPart::Code;
    // Text, Name, Parameter and block comments: false when the text ends before their close.
    bool closed = true;
    // Text: a backslash keeps the sign after it inside this text.
    bool backslashEscapes = false;
    // Text (PostgreSQL): the literal goes on in a second quoted part after a line break.
    bool continued = false;
    std::int32_t begin = 0; // the first sign, a prefix such as E, U& or N included
    std::int32_t end = 0;   // one past the last sign
    // Text and Name: the opening quote (after any prefix).
    std::int32_t quote = 0;
};

class SqlReader
{
public:
    // The separate rules the databases follow; each dialect is one set of them.
    struct Rules
    {
        bool backslashEscapes = false;     // '...' (and "..." as a text) take backslash escapes
        bool doubleQuotedNames = true;     // "..." is a name; otherwise a text
        bool backQuotedNames = true;       // `...` is a name
        bool bracketQuotes = false;        // [name]
        bool hashComments = false;         // "#" comments to the end of the line
        bool nestedComments = false;       // /* /* */ */
        bool dollarQuotes = false;         // $$text$$, $tag$text$tag$
        bool escapeStrings = false;        // E'...' takes backslash escapes
        bool unicodeQuotes = false;        // U&'...', U&"..."
        bool literalContinuation = false;  // 'a'<line break>'b' is one literal 'ab'
        bool executableComments = false;   // /*! code */ runs its content
        bool dashCommentNeedsBlank = false; // "--" opens a comment only before a blank, a control sign or the end
        bool lineCommentEndsAtCR = false;  // a lone CR ends a line comment (LF always does)
        bool variableSuffixes = false;     // $a(...), @a(...), :a(...), #a(...) are single tokens
        bool unclosedCommentRefused = false; // the server refuses a "/*" that is never closed
        bool verticalTabIsBlank = true;    // VT counts among the blanks
        // The server's version as executable comments name one (101106 for 10.11.6): the code of
        // a /*!NNNNN … */ the server does not run is a comment. 0 where it is not known: every
        // such comment's code counts, the reading that finds the most statements.
        int executableVersion = 0;
        // The server is MariaDB: /*M! … */ runs, and the MySQL-only versions 50700 to 99999 of
        // /*!NNNNN … */ are passed over. Otherwise (MySQL) /*M! … */ is a comment.
        bool mariadbExecutable = true;
        // A provider's own quotes for names where they are none of the above ("<" and ">"): what
        // stands between them is a quoted name, a doubled close standing for itself. Empty: none.
        QString nameOpen;
        QString nameClose;
    };

    // The reading of the given database with its session's quoting; AnyDatabase reads only what
    // every database reads alike (quotes, "--" and "/* */" comments).
    SqlReader(SqlDialect dialect, const SessionQuoting &session);
    explicit SqlReader(SqlDialect dialect);
    explicit SqlReader(const Rules &rules) : m_rules(rules) {}

    // The reading of the database an open connection works on, as its session reads now.
    static SqlReader of(const Connection &connection);
    // The reading of each known database in each of its session modes.
    static const std::vector<SqlReader> &everyDatabase();

    const Rules &rules() const { return m_rules; }
    // This reading with names also quoted by the given signs (Rules::nameOpen, nameClose).
    SqlReader withNameQuotes(const QString &open, const QString &close) const;
    // This reading with executable comments read as the given server runs them
    // (Rules::executableVersion, mariadbExecutable).
    SqlReader withExecutableComments(int serverVersion, bool mariadb) const;
    SqlDialect dialect() const { return m_dialect; }

    // The longest text a reading takes; a longer one raises an error.
    static constexpr qsizetype longestText = std::numeric_limits<std::int32_t>::max();

    // The text as consecutive pieces covering it whole.
    std::vector<SqlPiece> read(const QString &sql) const;
    // The same pieces handed to `take` one at a time as they are read, none of them kept: for a
    // caller that walks the text once. The reading stops where `take` returns false.
    void readEach(const QString &sql, const std::function<bool(const SqlPiece &)> &take) const;
    // The same pieces handed to `take` a block of consecutive ones at a time, each block kept only
    // while `take` runs: for a caller that walks a long text once, at a cost per block rather than
    // per piece. The reading stops where `take` returns false.
    void readInBlocks(const QString &sql, const std::function<bool(std::span<const SqlPiece>)> &take) const;

    // A text literal continued over line breaks ('AC/'<LF>'DC') as the one quoted part it stands
    // for ('AC/DC'), its prefix kept; any other piece as it stands.
    QString joinedLiteral(const QString &sql, const SqlPiece &piece) const;

    // True where the signs are passed over between tokens.
    bool isBlank(QChar c) const;

private:
    // Reads the text, handing each piece to `sink` (true: go on): sink.quick(part, begin, end) for
    // a word, blanks, an end or a single sign, sink.piece(piece) for any other.
    template <class Sink>
    void scan(QStringView sql, Sink &sink) const;

    Rules m_rules;
    SqlDialect m_dialect = SqlDialect::AnyDatabase;
};

} // namespace ado
