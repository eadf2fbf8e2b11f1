// The designer's one reading of SQL text.
#include "delvane/sql/DesignerTextReading.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvProperties.h"
#include "platform/ado/Connection.h"

#include <optional>

namespace {

// The session's own settings where a connection to such a database is open; the database's
// defaults otherwise. MariaDB's sql_mode decides how quotes read: it is that of the session the
// statements run in, asked there only after a statement that may have changed it. PostgreSQL's
// quoting decides only how a backslash in a quoted text reads, which the statements' session
// checks itself before such a text runs: asked there, it would be asked after every statement.
ado::SqlReader sessionReading(dvDelvane &designer, ado::SqlDialect dialect)
{
    try {
        const ado::Connection &session =
            dialect == ado::SqlDialect::MariaDB ? designer.ReadingSession() : designer.Connection();
        if (session.isOpen()) {
            const ado::SqlReader own = ado::SqlReader::of(session);
            if (own.dialect() == dialect)
                return own;
        }
    } catch (const std::exception &) {
        // The session could not be asked: its database's default reading stands.
    }
    return ado::SqlReader(dialect);
}

} // namespace

ado::SqlReader designerTextReading(dvDelvane *designer)
{
    const dvProperties *properties = designer ? designer->Properties() : nullptr;
    const QString prefix = properties ? properties->valueOf(QStringLiteral("QUOTE_PREFIX")).toString() : QString();
    const QString suffix = properties ? properties->valueOf(QStringLiteral("QUOTE_SUFFIX")).toString() : QString();
    const ado::DatabaseKind database = designer ? designer->Database() : ado::DatabaseKind::Other;
    std::optional<ado::SqlReader> reader;
    if (designer && database == ado::DatabaseKind::PostgreSQL) {
        reader = sessionReading(*designer, ado::SqlDialect::PostgreSQL);
    } else if (designer && (database == ado::DatabaseKind::MariaDB || prefix == QLatin1String("`"))) {
        // Names in back quotes are MariaDB's and MySQL's.
        reader = sessionReading(*designer, ado::SqlDialect::MariaDB);
    } else if (database == ado::DatabaseKind::SQLite) {
        reader = ado::SqlReader(ado::SqlDialect::SQLite);
    } else {
        // A database not known here: "[...]" quotes a name where the database reads it so (SQL
        // Server, Access); elsewhere brackets quote nothing (a subscript, ARRAY[...]).
        ado::SqlReader::Rules rules;
        rules.backQuotedNames = false;
        rules.bracketQuotes = database == ado::DatabaseKind::SqlServer || database == ado::DatabaseKind::Access;
        reader = ado::SqlReader(rules);
    }
    // The provider's own quotes for names, where they are none the reading knows.
    if (!prefix.isEmpty() && !suffix.isEmpty() && prefix != QLatin1String("\"") && prefix != QLatin1String("`")
        && prefix != QLatin1String("["))
        return reader->withNameQuotes(prefix, suffix);
    return *reader;
}
