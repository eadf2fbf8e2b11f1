// SQLite schema rowsets: tables and views from sqlite_schema, their columns, indexes and
// keys from the table pragmas, the provider's literals and its declared types.
#include "platform/ado/SqliteSchema.h"

#include "platform/ado/SchemaTable.h"
#include "platform/ado/SqliteSession.h"
#include "platform/ado/SqliteTypes.h"
#include "platform/ado/TypeTraits.h"

#include <QHash>

#include <sqlite3.h>

#include <functional>

namespace ado {

namespace {

// The name under which a primary key and the index behind it are reported.
const QString primaryKeyName = QStringLiteral("PrimaryKey");

// Runs a query with text arguments and hands each row to `row`.
// Runs a catalog statement, compiled once per session: a rowset asked for each of thousands of
// tables runs the same few statements over and over.
void query(SqliteSession &session, const char *sql, const QStringList &arguments,
           const std::function<void(sqlite3_stmt *)> &row)
{
    // The SQL text is the key under which the statement is kept, so the same text finds it again;
    // a null from takeStatement means it has to be compiled.
    const QByteArray text(sql);
    sqlite3_stmt *raw = session.takeStatement(text);
    if (!raw) {
        const int rc = sqlite3_prepare_v2(session.db(), sql, -1, &raw, nullptr);
        if (rc != SQLITE_OK)
            session.fail(rc);
    }
    // Declared before the guard below so that it is destroyed after it: the parameters are bound
    // with SQLITE_STATIC and point into these buffers until keepStatement has unbound them.
    QList<QByteArray> utf8;
    // Reset, unbound and kept for the next run, also when a step or the caller fails.
    struct KeptStatement
    {
        SqliteSession &session;
        const QByteArray &text;
        sqlite3_stmt *statement;
        ~KeptStatement() { session.keepStatement(text, statement); }
    } kept{session, text, raw};
    for (const QString &a : arguments)
        utf8 << a.toUtf8();
    // SQLite numbers parameters from 1, so the first argument fills ?1. An empty argument is bound
    // as empty text, not as null, because constData does not return a null pointer.
    for (int i = 0; i < utf8.size(); ++i)
        sqlite3_bind_text(raw, i + 1, utf8[i].constData(), int(utf8[i].size()), SQLITE_STATIC);
    int step;
    // The statement stays open while row runs, so a callback may start another query, but what it
    // reads from the columns must be copied before it returns: the next step invalidates it.
    while ((step = session.step(raw)) == SQLITE_ROW)
        row(raw);
    if (step != SQLITE_DONE)
        session.fail(step);
}

// Lower case as SQLite's NOCASE compares: ASCII letters only.
QString asciiLower(QString name)
{
    // Turns ORDERS into orders but leaves Ä alone; QString::toLower would fold that too and merge
    // two names that SQLite keeps apart.
    for (QChar &c : name)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return name;
}

QString text(sqlite3_stmt *statement, int column)
{
    // The text is asked for before its length, since sqlite3_column_bytes then counts the bytes of
    // the UTF-8 form. A null value gives an empty string; textOrNull is for columns where the
    // difference matters.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(statement, column)) : QString();
}

Variant textOrNull(sqlite3_stmt *statement, int column)
{
    // The type is tested before the text is read, because reading it as text may convert the
    // stored value and leave the type undefined.
    return sqlite3_column_type(statement, column) == SQLITE_NULL ? Variant::null() : Variant(text(statement, column));
}

struct TableEntry
{
    QString name;
    QString type; // "TABLE", "VIEW" or "SYSTEM TABLE"
};

// The tables and views, restricted to one name when the caller restricts by table name.
// The list is read once and kept while the schema stays the same: sqlite_schema has no index, so
// finding one name in it reads every entry.
QList<TableEntry> tables(SqliteSession &session, const QString &onlyName = QString())
{
    SqliteSession::SchemaMemo &memo = session.schemaMemo();
    if (!memo.tablesRead) {
        query(session, "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name", {},
              [&](sqlite3_stmt *st) {
                  const QString name = text(st, 0);
                  // Taken before the append, so the size is the index the new entry is about to
                  // get: 0 for the first table.
                  memo.tableAt.insert(asciiLower(name), memo.tables.size());
                  memo.tables.append({name, text(st, 1)});
              });
        memo.tablesRead = true;
    }
    auto entry = [](const std::pair<QString, QString> &t) {
        // The name prefix outranks the stored type: sqlite_sequence is stored as a table but
        // reported as SYSTEM TABLE, which makes the index and primary-key rowsets pass it by.
        const bool system = t.first.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        return TableEntry{t.first, system ? QStringLiteral("SYSTEM TABLE")
                                   : t.second == QLatin1String("view") ? QStringLiteral("VIEW")
                                                                        : QStringLiteral("TABLE")};
    };
    QList<TableEntry> out;
    if (onlyName.isEmpty()) {
        for (const auto &t : memo.tables)
            out.append(entry(t));
    } else if (const auto at = memo.tableAt.constFind(asciiLower(onlyName)); at != memo.tableAt.cend()) {
        out.append(entry(memo.tables[*at]));
    }
    // sqlite_schema does not list itself, so it is added by hand, to a full list or when asked for
    // by name.
    if (onlyName.isEmpty() || onlyName.compare(QLatin1String("sqlite_schema"), Qt::CaseInsensitive) == 0)
        out.append({QStringLiteral("sqlite_schema"), QStringLiteral("SYSTEM TABLE")});
    return out;
}

struct KeyColumn
{
    QString name;
    QString declared;
};

// The primary-key columns of a table in key order.
QList<KeyColumn> primaryKey(SqliteSession &session, const QString &table)
{
    QList<KeyColumn> keys;
    // pk is 0 for a column outside the key and otherwise its position in the key, counted from 1:
    // PRIMARY KEY (b, a) gives b, then a, whatever the column order of the table.
    query(session, "SELECT name, type FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", {table},
          [&](sqlite3_stmt *st) { keys.append({text(st, 0), text(st, 1)}); });
    return keys;
}

// Read for all tables at once and kept while the schema stays the same: the table list pragma
// goes through every table even when asked for one.
bool withoutRowid(SqliteSession &session, const QString &table)
{
    SqliteSession::SchemaMemo &memo = session.schemaMemo();
    if (!memo.withoutRowidRead) {
        query(session, "SELECT name FROM pragma_table_list WHERE schema = 'main' AND wr", {},
              [&](sqlite3_stmt *st) { memo.withoutRowidTables.insert(asciiLower(text(st, 0))); });
        memo.withoutRowidRead = true;
    }
    return memo.withoutRowidTables.contains(asciiLower(table));
}

// The column whose values are the rowid (an INTEGER PRIMARY KEY alone), or empty text.
QString rowidKey(SqliteSession &session, const QString &table)
{
    // A key of two columns, a key declared INT and a key of a WITHOUT ROWID table are each ruled
    // out. The last test comes last, so that the table list is read only when the first two pass.
    const QList<KeyColumn> keys = primaryKey(session, table);
    if (keys.size() == 1 && keys.first().declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
        && !withoutRowid(session, table))
        return keys.first().name;
    return QString();
}

void addTables(SqliteSession &session, SchemaTable &out)
{
    // restriction(2) is the table name here and in the columns and primary-key rowsets; the index
    // rowset has it at 4, and the foreign-key rowset has the referenced table at 2 and the
    // referencing one at 5. An empty one means all tables.
    for (const TableEntry &t : tables(session, out.restriction(2))) {
        auto row = out.newRow();
        out.set(row, "TABLE_NAME", t.name);
        out.set(row, "TABLE_TYPE", t.type);
        out.append(std::move(row), Qt::CaseInsensitive);
    }
    out.sortBy({QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE_NAME")});
}

void addViews(SqliteSession &session, SchemaTable &out)
{
    // Read straight from sqlite_schema, as the list kept by tables() holds no definitions. The
    // definition is the whole CREATE VIEW statement that SQLite stored.
    query(session, "SELECT name, sql FROM sqlite_schema WHERE type = 'view' ORDER BY name", {},
          [&](sqlite3_stmt *st) {
              auto row = out.newRow();
              out.set(row, "TABLE_NAME", text(st, 0));
              out.set(row, "VIEW_DEFINITION", textOrNull(st, 1));
              out.set(row, "CHECK_OPTION", false);
              out.set(row, "IS_UPDATABLE", false);
              out.append(std::move(row), Qt::CaseInsensitive);
          });
}

// COLUMN_FLAGS and the field attributes share their bits.
int columnFlags(const SqliteType &type, bool notNull, bool writable)
{
    // Follows the same rules as SqliteRowSource::describe for the fixed, long and null bits, so a
    // column looks alike in the schema rowset and in a result. The two null bits go together.
    int flags = writable ? adFldUpdatable : 0;
    if (type.isFixed)
        flags |= adFldFixed;
    if (type.isLong)
        flags |= adFldLong;
    if (!notNull)
        flags |= adFldIsNullable | adFldMayBeNull;
    return flags;
}

void addColumns(SqliteSession &session, SchemaTable &out)
{
    for (const TableEntry &t : tables(session, out.restriction(2))) {
        const bool isTable = t.type != QLatin1String("VIEW");
        // A view has no primary key, so it is spared the lookup; the empty name makes no column
        // the rowid.
        const QString rowid = isTable ? rowidKey(session, t.name) : QString();
        int ordinal = 0;
        query(session, "SELECT name, type, \"notnull\", dflt_value, hidden FROM pragma_table_xinfo(?1)", {t.name},
              [&](sqlite3_stmt *st) {
                  // table_xinfo's hidden: 1 for the hidden columns of virtual tables, 2 and 3
                  // for generated columns (virtual and stored), which the database computes.
                  const int hidden = sqlite3_column_int(st, 4);
                  // Skipped before the counter moves, so the reported positions have no gaps: in a
                  // virtual table whose second column is hidden, the third is reported as 2.
                  if (hidden == 1)
                      return;
                  const bool computed = hidden == 2 || hidden == 3;
                  ++ordinal;
                  const QString name = text(st, 0);
                  const SqliteType type = sqliteTypeOf(text(st, 1));
                  const bool isRowid = !rowid.isEmpty() && name.compare(rowid, Qt::CaseInsensitive) == 0;
                  const bool notNull = sqlite3_column_int(st, 2) != 0 || isRowid;
                  auto row = out.newRow();
                  out.set(row, "TABLE_NAME", t.name);
                  out.set(row, "COLUMN_NAME", name);
                  out.set(row, "ORDINAL_POSITION", ordinal);
                  out.set(row, "COLUMN_HASDEFAULT", sqlite3_column_type(st, 3) != SQLITE_NULL);
                  out.set(row, "COLUMN_DEFAULT", textOrNull(st, 3));
                  // The rowid key is the one column that is fixed and nothing else: not written by
                  // callers, never null, which is how readers recognise an auto-increment column.
                  out.set(row, "COLUMN_FLAGS", columnFlags(type, notNull, isTable && !isRowid && !computed));
                  out.set(row, "IS_COMPUTED", computed);
                  out.set(row, "IS_NULLABLE", !notNull);
                  out.set(row, "DATA_TYPE", int(type.type));
                  if (isCharacterType(type.type)) {
                      out.set(row, "CHARACTER_MAXIMUM_LENGTH", Variant(qint64(type.size)));
                      // Two bytes for each wide character, held to the largest 32-bit signed
                      // value: 255 characters give 510 bytes.
                      out.set(row, "CHARACTER_OCTET_LENGTH",
                              Variant(qint64(isWideType(type.type) ? qMin<qint64>(type.size * 2, 2147483647) : type.size)));
                  }
                  if (isNumericType(type.type))
                      out.set(row, "NUMERIC_PRECISION", type.precision);
                  if (type.type == adNumeric || type.type == adDecimal)
                      out.set(row, "NUMERIC_SCALE", type.scale);
                  // A negative precision means that the type has none; 0 is a real value and is
                  // reported.
                  if (type.datetimePrecision >= 0)
                      out.set(row, "DATETIME_PRECISION", type.datetimePrecision);
                  // SQLite refuses the metadata call for a view, hence the test. If the call fails
                  // for a table, the collation is left unset and the column is still reported.
                  if (isTable) {
                      const char *collation = nullptr;
                      const QByteArray table = t.name.toUtf8(), column = name.toUtf8();
                      if (sqlite3_table_column_metadata(session.db(), "main", table.constData(), column.constData(),
                                                        nullptr, &collation, nullptr, nullptr, nullptr) == SQLITE_OK
                          && collation)
                          out.set(row, "COLLATION_NAME", QString::fromUtf8(collation));
                  }
                  out.append(std::move(row), Qt::CaseInsensitive);
              });
    }
}

void addIndexes(SqliteSession &session, SchemaTable &out)
{
    for (const TableEntry &t : tables(session, out.restriction(4))) {
        if (t.type != QLatin1String("TABLE"))
            continue;
        // A WITHOUT ROWID table is stored in the index of its primary key, so there that index is
        // the clustered one.
        const bool clusteredKey = withoutRowid(session, t.name);
        // Adds one row for one column of an index; an index on (a, b DESC) gives ordinal 1 with
        // COLLATION 1 and ordinal 2 with COLLATION 2.
        auto addRow = [&](const QString &index, bool primary, bool unique, bool clustered, int ordinal,
                          const Variant &column, bool descending) {
            auto row = out.newRow();
            out.set(row, "TABLE_NAME", t.name);
            out.set(row, "INDEX_NAME", index);
            out.set(row, "PRIMARY_KEY", primary);
            out.set(row, "UNIQUE", unique);
            out.set(row, "CLUSTERED", clustered);
            out.set(row, "TYPE", 1); // B-tree
            out.set(row, "NULLS", 0);
            out.set(row, "SORT_BOOKMARKS", false);
            out.set(row, "AUTO_UPDATE", true);
            out.set(row, "NULL_COLLATION", 4); // nulls sort low
            out.set(row, "ORDINAL_POSITION", ordinal);
            out.set(row, "COLUMN_NAME", column);
            out.set(row, "COLLATION", descending ? 2 : 1);
            out.set(row, "INTEGRATED", clustered);
            out.append(std::move(row), Qt::CaseInsensitive);
        };
        // A rowid key has no index of its own: the table itself is ordered by it.
        const QString rowid = rowidKey(session, t.name);
        if (!rowid.isEmpty())
            addRow(primaryKeyName, true, true, true, 1, rowid, false);
        query(session, "SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY name", {t.name},
              [&](sqlite3_stmt *st) {
                  const QString index = text(st, 0);
                  // origin is pk for the index SQLite made for the primary key; its generated name
                  // is replaced by PrimaryKey below, so that it matches PK_NAME in the key
                  // rowsets.
                  const bool primary = text(st, 2) == QLatin1String("pk");
                  const bool unique = sqlite3_column_int(st, 1) != 0;
                  // key = 1 leaves out the columns SQLite adds to an index to find the table row,
                  // such as the rowid. The text differs from the outer query's, so the two run on
                  // separate statements.
                  query(session, "SELECT seqno, name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno",
                        {index}, [&](sqlite3_stmt *col) {
                            // seqno counts from 0 and the ordinal from 1. An indexed expression
                            // has no column name, and its COLUMN_NAME stays null.
                            addRow(primary ? primaryKeyName : index, primary, unique, primary && clusteredKey,
                                   sqlite3_column_int(col, 0) + 1, textOrNull(col, 1), sqlite3_column_int(col, 2) != 0);
                        });
              });
    }
    // Puts the rowid entry, which was added ahead of the table's indexes, in its place by name,
    // and keeps the columns of an index in order.
    out.sortBy({QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"), QStringLiteral("ORDINAL_POSITION")});
}

void addPrimaryKeys(SqliteSession &session, SchemaTable &out)
{
    for (const TableEntry &t : tables(session, out.restriction(2))) {
        if (t.type != QLatin1String("TABLE"))
            continue;
        // Starts again for each table. primaryKey gives the columns in key order, so counting them
        // is enough: PRIMARY KEY (b, a) gives b 1 and a 2.
        int ordinal = 0;
        for (const KeyColumn &k : primaryKey(session, t.name)) {
            auto row = out.newRow();
            out.set(row, "TABLE_NAME", t.name);
            out.set(row, "COLUMN_NAME", k.name);
            out.set(row, "ORDINAL", ++ordinal);
            out.set(row, "PK_NAME", primaryKeyName);
            out.append(std::move(row), Qt::CaseInsensitive);
        }
    }
}

QString ruleText(const QString &rule)
{
    // RESTRICT is reported as NO ACTION, as is an empty rule; others such as CASCADE pass through
    // in upper case.
    const QString r = rule.toUpper();
    return r == QLatin1String("RESTRICT") || r.isEmpty() ? QStringLiteral("NO ACTION") : r;
}

void addForeignKeys(SqliteSession &session, SchemaTable &out)
{
    // Lives for this one call: many tables may refer to the same parent, whose key is then read
    // once.
    QHash<QString, QList<KeyColumn>> keysOf;
    auto parentKey = [&](const QString &table) -> const QList<KeyColumn> & {
        auto found = keysOf.find(table.toLower());
        if (found == keysOf.end())
            found = keysOf.insert(table.toLower(), primaryKey(session, table));
        // The reference holds only until the next insert, so the loop below is done with one
        // parent's key before it asks for another.
        return *found;
    };
    // Restricted by the referenced table only: which tables refer to which is read once, in one
    // statement, and kept while the schema stays the same, so that asking it for every table of a
    // database (as extraction does) does not read every table's key list each time.
    const QString referenced = out.restriction(2);
    QList<TableEntry> candidates;
    if (!referenced.isEmpty() && out.restriction(5).isEmpty()) {
        SqliteSession::SchemaMemo &memo = session.schemaMemo();
        if (!memo.referencesRead) {
            query(session, "SELECT DISTINCT m.name, f.\"table\" FROM sqlite_schema AS m,"
                           " pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table' ORDER BY m.name",
                  {}, [&](sqlite3_stmt *st) {
                      QStringList &tables = memo.referencingTables[asciiLower(text(st, 1))];
                      const QString name = text(st, 0);
                      // One table can name the same parent in two spellings, which DISTINCT keeps
                      // as two rows. The rows come ordered by table name, so comparing with the
                      // last entry finds the repeat.
                      if (tables.isEmpty() || tables.constLast() != name)
                          tables.append(name);
                  });
            memo.referencesRead = true;
        }
        for (const QString &name : memo.referencingTables.value(asciiLower(referenced)))
            candidates.append({name, QStringLiteral("TABLE")});
    } else
        candidates = tables(session, out.restriction(5));
    for (const TableEntry &t : candidates) {
        if (t.type != QLatin1String("TABLE"))
            continue;
        struct Link
        {
            // id tells the keys of a table apart; seq is the place of a column pair within its
            // key, from 0.
            int id, seq;
            QString parent, from, to, onUpdate, onDelete;
        };
        // Gathered in full before the first row is made, because each row needs the name of its
        // key and the key's complete list of referenced columns.
        QList<Link> links;
        query(session, "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete"
                       " FROM pragma_foreign_key_list(?1) ORDER BY id DESC, seq",
              {t.name}, [&](sqlite3_stmt *st) {
                  links.append({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), text(st, 2), text(st, 3),
                                text(st, 4), text(st, 5), text(st, 6)});
              });
        // Keys are numbered in the order they are declared; SQLite lists the last one first.
        QHash<int, QString> names;
        // Names are made up from the two tables and counted per parent: two keys from Orders to
        // Customers become FK_Orders_Customers and FK_Orders_Customers_2, the first declared being
        // the one without a number.
        QHash<QString, int> perParent;
        for (const Link &l : links) {
            if (names.contains(l.id))
                continue;
            const int n = ++perParent[l.parent.toLower()];
            names.insert(l.id, QStringLiteral("FK_%1_%2").arg(t.name, l.parent) + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()));
        }
        for (const Link &l : links) {
            const QList<KeyColumn> &pk = parentKey(l.parent);
            QString to = l.to;
            // REFERENCES parent without columns leaves this empty and means the parent's primary
            // key, so the name is taken from there by position: seq 1 is its second column.
            if (to.isEmpty() && l.seq < pk.size())
                to = pk[l.seq].name;
            QStringList referenced;
            for (const Link &m : links)
                if (m.id == l.id)
                    referenced << (m.to.isEmpty() && m.seq < pk.size() ? pk[m.seq].name : m.to);
            QStringList keyNames;
            for (const KeyColumn &k : pk)
                keyNames << k.name;
            // Order counts: a key that refers to (b, a) of a parent whose primary key is (a, b)
            // does not match, and PK_NAME is null.
            const bool toPrimaryKey = referenced.join(QLatin1Char('\n')).compare(keyNames.join(QLatin1Char('\n')),
                                                                                  Qt::CaseInsensitive) == 0;
            auto row = out.newRow();
            out.set(row, "PK_TABLE_NAME", l.parent);
            out.set(row, "PK_COLUMN_NAME", to);
            out.set(row, "FK_TABLE_NAME", t.name);
            out.set(row, "FK_COLUMN_NAME", l.from);
            out.set(row, "ORDINAL", l.seq + 1);
            out.set(row, "UPDATE_RULE", ruleText(l.onUpdate));
            out.set(row, "DELETE_RULE", ruleText(l.onDelete));
            out.set(row, "PK_NAME", toPrimaryKey ? Variant(primaryKeyName) : Variant::null());
            out.set(row, "FK_NAME", names.value(l.id));
            out.set(row, "DEFERRABILITY", 3); // not deferrable
            out.append(std::move(row), Qt::CaseInsensitive);
        }
    }
}

void addProviderTypes(SchemaTable &out)
{
    struct TypeEntry
    {
        const char *name, *declaration, *createParams;
        qint64 columnSize;
    };
    const qint64 longSize = 1073741823;
    // The order matters: where several declarations lead to the same type, the first one listed is
    // marked BEST_MATCH below.
    const TypeEntry types[] = {
        {"INTEGER", "INTEGER", nullptr, 10},       {"SMALLINT", "SMALLINT", nullptr, 5},
        {"TINYINT", "TINYINT", nullptr, 3},        {"BIGINT", "BIGINT", nullptr, 19},
        {"BOOLEAN", "BOOLEAN", nullptr, 1},        {"DOUBLE", "DOUBLE", nullptr, 15},
        {"REAL", "REAL", nullptr, 15},             {"FLOAT", "FLOAT", nullptr, 15},
        {"SINGLE", "SINGLE", nullptr, 7},          {"NUMERIC", "NUMERIC(18,0)", "precision,scale", 18},
        {"DECIMAL", "DECIMAL(18,0)", "precision,scale", 18},
        {"CURRENCY", "CURRENCY", nullptr, 19},     {"DATETIME", "DATETIME", nullptr, 19},
        {"DATE", "DATE", nullptr, 10},             {"TIMESTAMP", "TIMESTAMP", nullptr, 23},
        {"TIME", "TIME", nullptr, 8},              {"CHAR", "CHAR(1)", "length", longSize},
        {"VARCHAR", "VARCHAR(255)", "max length", longSize},
        {"TEXT", "TEXT", nullptr, longSize},       {"BINARY", "BINARY(1)", "length", longSize},
        {"VARBINARY", "VARBINARY(255)", "max length", longSize},
        {"BLOB", "BLOB", nullptr, longSize},       {"GUID", "GUID", nullptr, 16},
    };
    QList<int> seen;
    for (const TypeEntry &t : types) {
        // Uses the same mapping as the columns, so DATA_TYPE agrees with what addColumns reports
        // for a column declared this way.
        const SqliteType type = sqliteTypeOf(QString::fromLatin1(t.declaration));
        const bool character = isCharacterType(type.type);
        const bool binary = type.type == adBinary || type.type == adVarBinary || type.type == adLongVarBinary;
        auto row = out.newRow();
        out.set(row, "TYPE_NAME", t.name);
        out.set(row, "DATA_TYPE", int(type.type));
        out.set(row, "COLUMN_SIZE", Variant(t.columnSize));
        if (binary) {
            out.set(row, "LITERAL_PREFIX", "X'");
            out.set(row, "LITERAL_SUFFIX", "'");
        } else if (character || isDateType(type.type) || type.type == adGUID) {
            out.set(row, "LITERAL_PREFIX", "'");
            out.set(row, "LITERAL_SUFFIX", "'");
        }
        if (t.createParams)
            out.set(row, "CREATE_PARAMS", t.createParams);
        out.set(row, "IS_NULLABLE", true);
        out.set(row, "CASE_SENSITIVE", character && !binary);
        out.set(row, "SEARCHABLE", binary ? 1 : 4);
        if (isNumericType(type.type))
            out.set(row, "UNSIGNED_ATTRIBUTE", type.type == adUnsignedTinyInt);
        out.set(row, "FIXED_PREC_SCALE", type.type == adCurrency);
        out.set(row, "AUTO_UNIQUE_VALUE", type.type == adInteger);
        out.set(row, "LOCAL_TYPE_NAME", t.name);
        if (type.type == adNumeric) {
            out.set(row, "MINIMUM_SCALE", 0);
            out.set(row, "MAXIMUM_SCALE", 18);
        }
        out.set(row, "IS_LONG", type.isLong);
        // Asked before the type is added to seen, or no entry would be the best match.
        out.set(row, "BEST_MATCH", !seen.contains(int(type.type)));
        out.set(row, "IS_FIXEDLENGTH", type.isFixed);
        seen << int(type.type);
        out.append(std::move(row));
    }
}

} // namespace

std::unique_ptr<RowSource> sqliteSchemaRowset(SqliteSession &session, SchemaEnum schema,
                                              const QList<Variant> &restrictions)
{
    // The table is made first and the helpers only add rows to it, so a schema that no case below
    // fills comes back without rows from here.
    auto out = SchemaTable::create(schema, restrictions);
    switch (schema) {
    case adSchemaTables: addTables(session, *out); break;
    case adSchemaColumns: addColumns(session, *out); break;
    case adSchemaIndexes: addIndexes(session, *out); break;
    case adSchemaPrimaryKeys: addPrimaryKeys(session, *out); break;
    case adSchemaForeignKeys: addForeignKeys(session, *out); break;
    case adSchemaViews: addViews(session, *out); break;
    case adSchemaProcedures: case adSchemaProcedureParameters: case adSchemaProcedureColumns:
        break; // SQLite has no procedures
    case adSchemaDBInfoLiterals: out->appendLiterals(QStringLiteral("\""), QString()); break;
    case adSchemaProviderTypes: addProviderTypes(*out); break;
    default: break;
    }
    return out;
}

} // namespace ado
