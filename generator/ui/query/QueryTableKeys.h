// What the query window's results grid needs to know of a table before it lets the user edit its
// rows (whether the table is one the program's own session sees, and its key), asked once per
// result through that session and never in the user's: a question there would change what the
// user's session then says of the user's last statement, and inside the user's transaction a
// question that fails could end it. What tells the table from another that takes its name later is
// asked here too, as the rows are read. A table the program's session cannot see (a temporary table
// of the user's session, a table made in the user's open transaction) is shown read-only.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QueryTableKeys
{
public:
    // The program's session, opened when first needed.
    using Session = std::function<ado::Connection &()>;
    explicit QueryTableKeys(Session programSession) : m_session(std::move(programSession)) {}

    struct Table
    {
        bool visible = false; // whether the program's session sees the table
        bool view = false;    // it is a view
        QStringList key;      // its primary-key columns in key order; empty without one
        QString identity;     // what tells it from a table that takes its name later (ado::tableIdentity)
    };
    // The base table of a result column as the program's session sees it; nullopt where that
    // session could not answer (it is asked again next time).
    std::optional<Table> table(const ado::ColumnInfo &column);
    std::optional<Table> table(const QString &catalog, const QString &schema, const QString &name);
    // The key look-up for a record set of the user's session: the answers above.
    ado::PrimaryKeyLookUp keyLookUp();
    // Forgets every answer: a statement the user ran may have made, changed or dropped a table,
    // or ended the transaction that held one, and another client may have changed a key since the
    // last result was read. Called for every result and every statement run.
    void forget() { m_tables.clear(); }

    // Why the rows of a table the program's session cannot find are read-only.
    static QString notVisibleReason(const QString &table);
    // Why the rows of a view are read-only.
    static QString viewReason(const QString &table);
    // Why the rows of a table whose key could not be asked are read-only.
    static QString notAskedReason(const QString &table);

private:
    Session m_session;
    QHash<QString, Table> m_tables; // by catalog, schema and name
};
