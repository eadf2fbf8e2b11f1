/*
 * Decides whether a MariaDB statement may be sent and in what text. refusedMariadbKind judges the
 * statement by its first words and gives the name of a refused kind or an empty string, and
 * refuseMariadbKind turns such a name into the raised error. mariadbTextAsRun compares the words
 * as the server reads them with the words as the driver reads them, and changes the text only
 * where the two disagree about the rows. returnsRows serves both paths, so a change to its list
 * alters both what is refused and what is rewritten.
 */
#include "platform/ado/MariadbResultForms.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/StatementWords.h"

#include <QStringList>

namespace ado {

namespace {

// The statements by their first word that MariaDB 10.11 announces right on every road the
// program reaches it by (named driver, data source, driver file), each tried with SELECT 2 after
// it on the same connection. Some of them are refused below by their next words.
const QStringList &runnableKinds()
{
    // Lookups are case-sensitive, so the words have to arrive in upper case. A kind added here
    // that returns rows has to go into the list of returnsRows too.
    static const QStringList kinds = {
        QStringLiteral("SELECT"),   QStringLiteral("WITH"),     QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),   QStringLiteral("REPLACE"),  QStringLiteral("CREATE"),    QStringLiteral("ALTER"),
        QStringLiteral("DROP"),     QStringLiteral("RENAME"),   QStringLiteral("TRUNCATE"),  QStringLiteral("SET"),
        QStringLiteral("SHOW"),     QStringLiteral("DESCRIBE"), QStringLiteral("DESC"),      QStringLiteral("EXPLAIN"),
        QStringLiteral("ANALYZE"),  QStringLiteral("CHECK"),    QStringLiteral("CHECKSUM"),  QStringLiteral("CALL"),
        QStringLiteral("DO"),       QStringLiteral("BEGIN"),    QStringLiteral("START"),     QStringLiteral("STOP"),
        QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
        QStringLiteral("LOCK"),     QStringLiteral("UNLOCK"),   QStringLiteral("USE"),       QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),   QStringLiteral("FLUSH"),    QStringLiteral("KILL"),
        QStringLiteral("DEALLOCATE"), QStringLiteral("XA"),     QStringLiteral("LOAD"),      QStringLiteral("GET"),
        QStringLiteral("SIGNAL"),   QStringLiteral("RESIGNAL"), QStringLiteral("INSTALL"),   QStringLiteral("UNINSTALL"),
        QStringLiteral("PURGE"),    QStringLiteral("RESET"),    QStringLiteral("CHANGE"),    QStringLiteral("BACKUP"),
        QStringLiteral("BINLOG"),   QStringLiteral("HANDLER"),
        // Compound statements outside a routine.
        QStringLiteral("IF"),       QStringLiteral("CASE"),     QStringLiteral("LOOP"),      QStringLiteral("WHILE"),
        QStringLiteral("REPEAT"),   QStringLiteral("FOR"),
    };
    return kinds;
}

// The statement from `start` returns rows: a SET STATEMENT is announced as returning none
// whatever follows it.
bool returnsRows(const StatementWords &words, qsizetype start)
{
    static const QStringList rowKinds = {
        QStringLiteral("SELECT"),  QStringLiteral("WITH"),  QStringLiteral("SHOW"),    QStringLiteral("EXPLAIN"),
        QStringLiteral("DESCRIBE"), QStringLiteral("DESC"), QStringLiteral("ANALYZE"), QStringLiteral("CHECK"),
        QStringLiteral("CHECKSUM"), QStringLiteral("CALL")};
    // A RETURNING gives rows to a kind outside the list: DELETE FROM t RETURNING id is true,
    // DELETE FROM t is false.
    return rowKinds.contains(words.at(start)) || words.findAtDepth(start, QStringLiteral("RETURNING")) >= 0;
}

// Empty means the statement may run. The tests on the following words have to stay ahead of the
// lookup of the first word: SET, XA, LOAD and HANDLER are runnable kinds and would pass there.
QString refusedFrom(const StatementWords &words, qsizetype start)
{
    const QString first = words.at(start);
    const QString second = words.at(start + 1);
    // A text of blanks and comments alone: the server says it is empty.
    if (first.isEmpty() || first == QLatin1String(";"))
        return QString();
    // The call escape of a procedure (a function's is run as a SELECT before it gets here).
    if (first == QLatin1String("{"))
        return second == QLatin1String("CALL") ? QString() : first;
    if (first == QLatin1String("SET") && second == QLatin1String("STATEMENT")) {
        // The same position back means no inner statement was found; going on would recurse on the
        // same words without end.
        const qsizetype inner = words.innerStatement(start);
        if (inner == start)
            return QString();
        const QString innerKind = refusedFrom(words, inner);
        if (!innerKind.isEmpty())
            return QStringLiteral("SET STATEMENT ... FOR ") + innerKind;
        // A runnable inner statement is still refused if it returns rows, as the driver would not
        // expect them: FOR SELECT 1 is refused, FOR UPDATE t SET a = 1 passes.
        if (returnsRows(words, inner))
            return QStringLiteral("SET STATEMENT ... FOR ") + words.at(inner);
        return QString();
    }
    if (first == QLatin1String("XA") && second == QLatin1String("RECOVER"))
        return QStringLiteral("XA RECOVER");
    // LOAD INDEX INTO CACHE t ends here as "LOAD INDEX"; LOAD DATA and LOAD XML go on to the list.
    if (first == QLatin1String("LOAD") && second != QLatin1String("DATA") && second != QLatin1String("XML"))
        return QStringLiteral("LOAD ") + second;
    // HANDLER t OPEN and HANDLER t CLOSE return no rows and go on to the list.
    if (first == QLatin1String("HANDLER") && words.findAtDepth(start, QStringLiteral("READ")) >= 0)
        return QStringLiteral("HANDLER ... READ");
    if (runnableKinds().contains(first))
        return QString();
    // A labelled compound statement ("name: LOOP … END LOOP name").
    static const QStringList labelled = {QStringLiteral("BEGIN"), QStringLiteral("LOOP"), QStringLiteral("WHILE"),
                                         QStringLiteral("REPEAT"), QStringLiteral("FOR")};
    if (second == QLatin1String(":") && labelled.contains(words.at(start + 2)))
        return QString();
    // Without this case the last line would name the statement just "CACHE".
    if (first == QLatin1String("CACHE") && second == QLatin1String("INDEX"))
        return QStringLiteral("CACHE INDEX");
    return first;
}

} // namespace

QString refusedMariadbKind(const StatementWords &words)
{
    // The same start as in mariadbTextAsRun, so both judge the same first word.
    return refusedFrom(words, words.afterBrackets(0));
}

QString mariadbTextAsRun(const QString &sql, const StatementWords &words, const QString &source)
{
    const std::vector<SqlPiece> &marks = words.executableMarks();
    if (marks.empty())
        return sql;
    // The driver's reading: the same quotes, every executable comment a comment.
    SqlReader::Rules driverRules = words.reader().rules();
    // Only this rule differs from the server's reading, so a difference between the two readings
    // comes from the executable comments alone.
    driverRules.executableComments = false;
    const SqlReader driverReading(driverRules);
    const qsizetype serverStart = words.afterBrackets(0);
    const bool serverRows = returnsRows(words, serverStart);
    // True where the driver's guess about rows is the server's and, if there are rows, both see
    // the same first word. With SELECT 1 wholly inside an executable comment the server has rows
    // and the driver sees no words, so it is false. An INSERT with only IGNORE in such a comment
    // has no rows in either reading, so it is true.
    const auto driverReadsRight = [&](const QString &text) {
        const StatementWords driver(text, driverReading);
        const qsizetype start = driver.afterBrackets(0);
        const bool rows = returnsRows(driver, start);
        return rows == serverRows && (!rows || driver.at(start) == words.at(serverStart));
    };
    if (driverReadsRight(sql))
        return sql;
    QString out = sql;
    // Reached only where the typed text is misread, so a versioned comment in a statement both
    // sides read alike passes even with the version unknown. An opening mark that ends in a digit
    // carries a version.
    for (const SqlPiece &mark : marks) {
        // Which versioned comments the server runs is known only from its version.
        if (words.reader().rules().executableVersion == 0 && mark.part == SqlPart::ExecutableOpen
            && mark.end > mark.begin && sql.at(mark.end - 1).isDigit())
            raise(adoErr::ErrorsInCommand, source,
                  QStringLiteral("The statement was not run: the server's version is not known, so which of its "
                                 "versioned comments (/*!NNNNN … */) the server runs cannot be told. Run it from the "
                                 "database's own client."));
        // As many blanks as the mark had characters, so the positions of the marks still to come,
        // taken from the typed text, stay valid in `out`.
        out.replace(mark.begin, mark.end - mark.begin, QString(mark.end - mark.begin, QLatin1Char(' ')));
    }
    // Blanking may not be enough, so the new text has to pass the same test before it is returned.
    if (!driverReadsRight(out))
        raise(adoErr::ErrorsInCommand, source,
              QStringLiteral("The statement was not run: its first word stands inside an executable comment "
                             "(/*! … */), and the ODBC driver, which reads such a comment as a comment, would not "
                             "read what the server returns. Write the statement's first word outside the comment, "
                             "or run it from the database's own client."));
    return out;
}

QString refusedMariadbKindText(const QString &kind)
{
    // Only the bare words match: an EXECUTE inside SET STATEMENT arrives with its prefix and gets
    // the general text below.
    if (kind == QLatin1String("PREPARE") || kind == QLatin1String("EXECUTE"))
        return QStringLiteral("The statement was not run: on MariaDB this program runs no PREPARE or EXECUTE. The "
                              "ODBC driver sends every statement to the server as a prepared statement, and the "
                              "server does not run EXECUTE that way, so a statement prepared here could never be "
                              "run. Run them from the database's own client.");
    return QStringLiteral("The statement was not run: on MariaDB this program runs only the kinds of statement whose "
                          "results the ODBC driver is known to read right, and %1 is not one of them (the driver can "
                          "fail on the connection's next statement and end the program). Run it from the database's "
                          "own client.")
        .arg(kind);
}

void refuseMariadbKind(const QString &source, const QString &kind)
{
    raise(adoErr::ErrorsInCommand, source, refusedMariadbKindText(kind));
}

} // namespace ado
