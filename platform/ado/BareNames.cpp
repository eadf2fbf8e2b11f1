#include "platform/ado/BareNames.h"

#include "platform/ado/ProviderConnection.h"
#include "platform/com/ComError.h"

#include <sqlite3.h>

namespace ado {

namespace {

// PostgreSQL names its reserved words itself: those of category R cannot be names, those of
// category T can name functions and types only. The others are names wherever a column stands.
const char *const kPostgresReserved = "SELECT upper(word) FROM pg_get_keywords() WHERE catcode IN ('R', 'T')";
// MariaDB and MySQL list every keyword, reserved or not.
const char *const kMariadbKeywords = "SELECT UPPER(WORD) FROM INFORMATION_SCHEMA.KEYWORDS";

QSet<QString> rowsOf(ProviderConnection &provider, const char *sql)
{
    QList<Parameter> none;
    std::unique_ptr<RowSource> rows = provider.run(QString::fromLatin1(sql), adCmdText, none, StatementsEnum::adStatementsOne);
    QSet<QString> words;
    ValueStore values;
    while (rows->fetch(values)) {
        words.insert(values.value(0).toString());
        values.truncate();
    }
    return words;
}

// SQLite's keywords, from the library the provider and its ODBC driver run on.
QSet<QString> sqliteKeywords()
{
    QSet<QString> words;
    for (int i = 0; i < sqlite3_keyword_count(); ++i) {
        const char *name = nullptr;
        int length = 0;
        if (sqlite3_keyword_name(i, &name, &length) == SQLITE_OK)
            words.insert(QString::fromLatin1(name, length).toUpper());
    }
    return words;
}

// Letters, digits and "_", a letter or "_" first: a word that is one token of any statement.
bool isPlainWord(const QString &word)
{
    if (word.isEmpty() || word[0].isDigit())
        return false;
    for (const QChar c : word)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

} // namespace

void BareNames::readList(ProviderConnection &provider)
{
    try {
        switch (provider.identity().database) {
        case DatabaseKind::PostgreSQL:
            m_words = rowsOf(provider, kPostgresReserved);
            m_list = List::Reserved;
            return;
        case DatabaseKind::MariaDB:
            m_words = rowsOf(provider, kMariadbKeywords);
            m_list = List::Keywords;
            return;
        case DatabaseKind::SQLite:
            m_words = sqliteKeywords();
            m_list = List::Keywords;
            return;
        default:
            m_list = List::None;
            return;
        }
    } catch (const ComError &) {
        m_list = List::Unreadable;
    }
}

bool BareNames::readsBareInStatement(ProviderConnection &provider, const QString &word)
{
    // The word as a column, a column of a table alias, the alias itself (written without AS, as
    // the FROM clause writes one), first in brackets (as a condition and an argument are
    // written), and in WHERE, GROUP BY and ORDER BY. A word the database reads as something else
    // there fails to run or returns its own value.
    const QString quoted = provider.quoteIdentifier(word);
    const QString sql =
        QStringLiteral("SELECT %1.%1, %1, MAX(%1) FROM (SELECT 7 AS %2) %1 WHERE (%1 = 7) GROUP BY %1 ORDER BY %1")
            .arg(word, quoted);
    try {
        QList<Parameter> none;
        std::unique_ptr<RowSource> rows = provider.run(sql, adCmdText, none, StatementsEnum::adStatementsOne);
        ValueStore values;
        if (!rows->fetch(values) || rows->columns().size() != 3)
            return false;
        for (size_t i = 0; i < 3; ++i)
            if (values.value(i).toString() != QLatin1String("7"))
                return false;
        return true;
    } catch (const ComError &) {
        return false;
    }
}

bool BareNames::readsAsName(ProviderConnection &provider, const QString &word)
{
    if (m_list == List::Unread)
        readList(provider);
    const QString upper = word.toUpper();
    switch (m_list) {
    case List::None:
        return true;
    case List::Unreadable:
        return false;
    case List::Reserved:
        return !m_words.contains(upper);
    default:
        break;
    }
    if (!m_words.contains(upper))
        return true;
    const QString key = provider.identity().sessionSetting + QLatin1Char('\n') + upper;
    const auto known = m_tried.constFind(key);
    if (known != m_tried.cend())
        return *known;
    const bool bare = readsBareInStatement(provider, word);
    m_tried.insert(key, bare);
    return bare;
}

bool BareNames::readsAsRowSource(ProviderConnection &provider, const QString &word)
{
    // The word goes into the statement as it stands, so nothing but a single plain word is asked.
    if (!isPlainWord(word))
        return false;
    const QString key = provider.identity().sessionSetting + QLatin1Char('\n') + word.toUpper();
    const auto known = m_rowSources.constFind(key);
    if (known != m_rowSources.cend())
        return *known;
    bool rows = false;
    try {
        QList<Parameter> none;
        std::unique_ptr<RowSource> source =
            provider.run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(word), adCmdText, none, StatementsEnum::adStatementsOne);
        rows = !source->columns().empty();
    } catch (const ComError &) {
        rows = false;
    }
    m_rowSources.insert(key, rows);
    return rows;
}

} // namespace ado
