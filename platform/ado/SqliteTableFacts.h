// What SQLite's schema says of a result's table, asked in one statement over the file's schema
// table and its table-valued pragmas: whether it is a table or a view, what tells it from a table
// that takes its name later, its columns, whether a write of one row may change others, and the
// root pages the plan of a statement reading it opens.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/ProviderConnection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace ado {

struct SqliteTable
{
    bool found = false; // a table or a view of the name in its file
    bool view = false;
    // Its root page, the tables listed before and after it, and its definition (tableIdentity);
    // empty where no table is listed under the name as written.
    QString identity;
    // Its columns in order, each with whether SQLite computes its values (a generated column).
    QList<std::pair<QString, bool>> columns;
    bool othersMayChange = false; // its triggers, ON CONFLICT REPLACE, or a key to itself that cascades
    // For the plan of a statement reading it: the number of its file among the session's files and
    // the root pages of the table and of its indexes.
    QString file;
    QString tableRoot;
    QSet<QString> indexRoots;
};

// The table of column (its base table and file: "main" where none is named) as session's schema
// tells it; nullopt where the file is not one of the session's. Raises where the question fails.
std::optional<SqliteTable> askSqliteTable(ProviderConnection &session, const ColumnInfo &column);

} // namespace ado
