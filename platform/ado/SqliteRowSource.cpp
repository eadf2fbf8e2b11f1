// Reading SQLite statement results.
#include "platform/ado/SqliteRowSource.h"

#include "platform/ado/SqliteSession.h"
#include "platform/ado/SqliteTypes.h"

#include <QHash>

#include <sqlite3.h>

namespace ado {

// Turns a SQLite statement that has already been stepped once into a rowset. The constructor
// describes the columns while the statement still stands on its first row; each fetch then hands
// out the current row and steps to the next, so the object is one step ahead of its caller. The
// statement is let go as soon as no row is left, and its deleter either returns it to the session
// for reuse or finalizes it.
void SqliteStatementDeleter::operator()(sqlite3_stmt *statement) const
{
    if (!keepText.isEmpty()) {
        // The session is held weakly, so a statement that outlives it falls through to being
        // finalized; the locked pointer keeps the session alive during the hand-over.
        if (const std::shared_ptr<SqliteSession> owner = session.lock()) {
            owner->keepStatement(keepText, statement);
            return;
        }
    }
    sqlite3_finalize(statement);
}

SqliteRowSource::SqliteRowSource(std::shared_ptr<SqliteSession> session, SqliteStatement statement, bool hasRow,
                                 qint64 rowsAffected)
    : m_session(std::move(session)), m_statement(std::move(statement)), m_hasRow(hasRow), m_rowsAffected(rowsAffected)
{
    // Must come before the reset: the metadata is read from the statement, and the row it stands
    // on decides the type of undeclared columns.
    describe();
    if (!m_hasRow)
        m_statement.reset();
}

namespace {

DataTypeEnum typeOfStoredValue(sqlite3_stmt *statement, int column, bool hasRow)
{
    // Judged by the first row alone: a count of 3 gives adInteger, while a null or an empty result
    // gives text.
    switch (hasRow ? sqlite3_column_type(statement, column) : SQLITE_NULL) {
    case SQLITE_INTEGER: return adInteger;
    case SQLITE_FLOAT: return adDouble;
    case SQLITE_BLOB: return adLongVarBinary;
    default: return adVarWChar;
    }
}

} // namespace

void SqliteRowSource::describe()
{
    sqlite3_stmt *st = m_statement.get();
    sqlite3 *db = m_session->db();
    const int n = sqlite3_column_count(st);
    QHash<QString, bool> rowidTables;
    m_columns.reserve(n);
    m_types.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char *declared = sqlite3_column_decltype(st, i);
        const char *table = sqlite3_column_table_name(st, i);
        const char *origin = sqlite3_column_origin_name(st, i);
        const char *schema = sqlite3_column_database_name(st, i);
        SqliteType t;
        if (declared) {
            t = sqliteTypeOf(QString::fromUtf8(declared));
            if (m_hasRow)
                t = sqliteTypeOfStoredDate(t, st, i);
        } else {
            t.type = typeOfStoredValue(st, i, m_hasRow);
            // Goes through a declared type name, so size, precision and flags are filled in the
            // same way as for a declared column.
            t = t.type == adVarWChar ? sqliteTypeOf(QStringLiteral("VARCHAR(255)"))
                                     : t.type == adInteger ? sqliteTypeOf(QStringLiteral("INTEGER"))
                                     : t.type == adDouble ? sqliteTypeOf(QStringLiteral("DOUBLE"))
                                                          : sqliteTypeOf(QStringLiteral("BLOB"));
        }
        c.type = t.type;
        c.definedSize = t.size;
        c.precision = t.precision;
        c.numericScale = t.scale;
        if (t.isFixed)
            c.attributes |= adFldFixed;
        if (t.isLong)
            c.attributes |= adFldLong;
        c.datetimePrecision = t.datetimePrecision;
        bool notNull = false;
        if (table && origin) {
            c.baseTableName = QString::fromUtf8(table);
            c.baseColumnName = QString::fromUtf8(origin);
            c.baseCatalogName = QString::fromUtf8(schema);
            if (schema && qstrcmp(schema, "main") != 0)
                c.baseSchemaName = c.baseCatalogName;
            int isNotNull = 0, isKey = 0, isAutoinc = 0;
            const char *metaType = nullptr;
            if (sqlite3_table_column_metadata(db, schema, table, origin, &metaType, nullptr, &isNotNull, &isKey,
                                              &isAutoinc) == SQLITE_OK) {
                c.keyColumn = isKey != 0;
                if (c.keyColumn)
                    c.baseKeySize = m_session->primaryKeySize(schema, table);
                notNull = isNotNull != 0;
                // Only a key declared as exactly INTEGER can be the rowid, so an INT key is not
                // asked about; the answer is kept per table.
                if (isKey && metaType && qstricmp(metaType, "INTEGER") == 0) {
                    const QString key = QString::fromUtf8(schema) + QLatin1Char('.') + c.baseTableName;
                    auto found = rowidTables.find(key);
                    if (found == rowidTables.end())
                        found = rowidTables.insert(key, m_session->hasRowidKey(schema, table));
                    c.autoIncrement = *found;
                }
            }
            c.attributes |= c.autoIncrement ? 0 : adFldUpdatable;
            if (c.keyColumn)
                c.attributes |= adFldKeyColumn;
        }
        // A rowid key is never null, even where the table's declaration does not say NOT NULL.
        if (c.autoIncrement)
            notNull = true;
        if (!notNull)
            c.attributes |= adFldIsNullable | adFldMayBeNull;
        m_columns.append(c);
        m_types.push_back(c.type);
    }
}

// With two rows, the first call appends row 1 and steps to row 2, the second appends row 2, meets
// the end and still returns true, and the third returns false.
bool SqliteRowSource::fetch(ValueStore &out)
{
    if (!m_hasRow)
        return false;
    sqlite3_stmt *st = m_statement.get();
    const int n = int(m_types.size());
    for (int i = 0; i < n; ++i)
        appendSqliteValue(out, st, i, m_types[size_t(i)]);
    const int rc = m_session->step(st);
    if (rc == SQLITE_ROW)
        return true;
    // Cleared before a failure is raised, so a later call returns false and does not read the
    // failed statement.
    m_hasRow = false;
    if (rc != SQLITE_DONE)
        m_session->fail(rc);
    m_statement.reset(); // ends the read, so the database is not held
    return true;
}

} // namespace ado
