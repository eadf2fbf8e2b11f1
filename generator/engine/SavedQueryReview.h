// Which selected saved queries a generation run leaves out, and why, before it renders anything:
// a query whose statement was refused when it was saved (it has no columns), a query its list
// page cannot list, and, where the query's database can be opened, a query whose list statement
// that database refuses or whose rows lack a stored column. The database is asked with one
// statement per query: the statement the list pages run, with a condition no row meets, prepared
// or (on MariaDB) run, so that no row of the query is read. A query its database takes
// has its stored columns marked with whether that database orders each by its own type, as the
// query's rows are described now, so that its list page sorts them as the database does.
#pragma once

#include "generator/core/SavedQueryLockWait.h"
#include "generator/engine/ServerNameCheck.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A selected object the run does not generate, and why, in a sentence naming it.
struct RefusedObject
{
    QString connection, tableName, problem;
};

struct SavedQueryReview
{
    QList<RefusedObject> refused;
    // What the run could not check (a database that could not be opened, statements a held lock
    // kept from being checked), in words.
    QStringList notes;
};

// How long the checks of one connection's list statements wait for a lock another session holds
// on what they read, all of them together: as long as the check when a query is saved waits.
constexpr int ListCheckLockWaitSeconds = SavedQueryLockWaitSeconds;

// unreached: the connection strings whose database did not answer when the run asked it, with
// the reason; they are not opened again. The watch is shown each query as it is checked, and a
// cancel ends the review (what it found so far is given). A list statement whose check waits for
// a lock longer than lockWaitSeconds is not checked, and the connection's later checks do not wait
// for a lock at all: such queries stay in the run, and a note for each connection names them and
// says why.
SavedQueryReview reviewSavedQueries(const QString &projectName, const QMap<QString, QString> &unreached,
                                    const ServerNameWatch &watch = {},
                                    int lockWaitSeconds = ListCheckLockWaitSeconds);

// The statement a saved query's list page runs, narrowed by a condition no row meets: its rows
// from the list source, in the query's own order.
QString listStatementCheck(const QString &listSource, const QString &listOrderBy);
