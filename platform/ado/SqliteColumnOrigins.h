// Which stored column each column of a statement's result reads, as SQLite itself answers it for
// the database file the statement runs on. A driver's description of a result may name a column
// by the query's alias for it (SELECT a AS b: "b"), which is another column of the table; SQLite's
// own answer is the column read.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include <optional>

namespace ado {

struct SqliteColumnOrigin
{
    QString database; // "main", "temp" or an attached file's name; empty for a computed column
    QString table;
    QString column;
};

// What a session holds beside its file that its statements may read: the files it attached (name,
// file) and the definitions of its temporary tables and views, as its temp schema lists them.
struct SqliteSessionSchema
{
    QList<std::pair<QString, QString>> attached;
    QStringList temporary;
};

// The origin of each result column of statement, prepared (never run) on the file opened apart and
// read-only, with the session's attached files and temporary tables made alike there where given;
// nullopt where the file cannot be opened or the statement not prepared there.
std::optional<QList<SqliteColumnOrigin>> sqliteColumnOrigins(const QString &file, const QString &statement,
                                                             const SqliteSessionSchema &session = {});

} // namespace ado
