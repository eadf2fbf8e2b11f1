// Asking SQLite's schema about a table in one statement.
#include "platform/ado/SqliteTableFacts.h"

#include "platform/ado/WriteTarget.h"

namespace ado {

namespace {

Parameter schemaName(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

// The rows of each part: 0 the session's files (seq, name), asked for an attached file alone (main
// is always the first, temp the second); 1 the file's schema, in the order it lists it (rowid,
// type, name, tbl_name, rootpage, sql); 2 the table's columns (cid, name, hidden); 3 its foreign
// keys (id, table, on_update). Names are bound, the file's quoted. The values of the first part
// are expressions, so the result's columns read no stored column: a driver then looks up no key
// for them.
QString question(const QString &file, bool listFiles)
{
    return (listFiles ? QStringLiteral("SELECT 0, seq + 0, name || '', NULL, NULL, NULL, NULL FROM pragma_database_list "
                                       "UNION ALL SELECT 1, rowid, type, name, tbl_name, rootpage, sql FROM ")
                      : QStringLiteral("SELECT 1, rowid + 0, type || '', name || '', tbl_name || '', rootpage + 0, "
                                       "sql || '' FROM "))
           + file
           + QStringLiteral(".sqlite_master WHERE type IN ('table', 'view') OR tbl_name = ? COLLATE NOCASE "
                            "UNION ALL SELECT 2, cid, name, hidden, NULL, NULL, NULL FROM pragma_table_xinfo(?, ?) "
                            "UNION ALL SELECT 3, id, \"table\", on_update, NULL, NULL, NULL FROM "
                            "pragma_foreign_key_list(?, ?) ORDER BY 1, 2");
}

} // namespace

std::optional<SqliteTable> askSqliteTable(ProviderConnection &session, const ColumnInfo &column)
{
    const QString file = column.baseCatalogName.isEmpty() ? QStringLiteral("main") : column.baseCatalogName;
    const QString &table = column.baseTableName;
    const bool main = file.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0;
    const bool temp = file.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0;
    const QList<QStringList> rows =
        askTexts(session, question(writtenName(session, file), !main && !temp),
                 {schemaName(table), schemaName(table), schemaName(file), schemaName(table), schemaName(file)});
    SqliteTable out;
    bool fileFound = main || temp;
    if (fileFound)
        out.file = main ? QStringLiteral("0") : QStringLiteral("1");
    QList<QStringList> tables; // name, root page, definition: what identifies the table
    for (const QStringList &row : rows) {
        if (row.size() != 7)
            continue;
        const int part = row[0].toInt();
        if (part == 0 && row[2].compare(file, Qt::CaseInsensitive) == 0) {
            fileFound = true;
            out.file = row[1];
        } else if (part == 1) {
            const QString &type = row[2];
            const bool named = row[3].compare(table, Qt::CaseInsensitive) == 0;
            const bool ofTable = row[4].compare(table, Qt::CaseInsensitive) == 0;
            if (type == QLatin1String("table"))
                tables.append({row[3], row[5], row[6]});
            if (named && (type == QLatin1String("table") || type == QLatin1String("view"))) {
                out.found = true;
                out.view = type == QLatin1String("view");
            }
            if (ofTable && row[5] != QLatin1String("0") && !row[5].isEmpty()) {
                if (type == QLatin1String("table"))
                    out.tableRoot = row[5];
                else if (type == QLatin1String("index"))
                    out.indexRoots.insert(row[5]);
            }
            if (ofTable
                && (type == QLatin1String("trigger")
                    || (type == QLatin1String("table") && row[6].toUpper().contains(QLatin1String("REPLACE")))))
                out.othersMayChange = true;
        } else if (part == 2) {
            const int hidden = row[3].toInt();
            out.columns.append({row[2], hidden == 2 || hidden == 3});
        } else if (part == 3) {
            if (row[2].compare(table, Qt::CaseInsensitive) == 0
                && (row[3] == QLatin1String("CASCADE") || row[3] == QLatin1String("SET NULL")
                    || row[3] == QLatin1String("SET DEFAULT")))
                out.othersMayChange = true;
        }
    }
    if (!fileFound)
        return std::nullopt;
    out.identity = sqliteIdentityOf(tables, table);
    return out;
}

} // namespace ado
