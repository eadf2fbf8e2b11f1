// Which columns of a table, a view or a saved query's rows the database can order by their own type.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

// The names of the columns of owner.table whose type PostgreSQL orders as it is: a type with a
// default btree operator class of its own or one it takes polymorphically (an enum in its
// declared order, a range; an array or composite whose elements or fields are ordered), a domain
// by its base type through every level. A column missing from the set is ordered by its text form
// (json, xml, point, json[] have no order).
// Other databases answer an empty set: their list pages order every column as it is anyway.
QSet<QString> orderableColumns(ado::Connection &connection, const QString &owner, const QString &table);

// The same for the columns `names` of the rows of a derived table ("(<query>) AS q", as a saved
// query's list page selects from it), each written in `quotedNames` as SQL names it: their types
// are those the server gives the query's result. The query's rows are never read. A query the
// server cannot so describe answers an empty set.
QSet<QString> orderableResultColumns(ado::Connection &connection, const QString &derivedTable,
                                     const QStringList &names, const QStringList &quotedNames);
// The same question put to a PostgreSQL connection whatever it is, raising the server's refusal
// (a statement it does not take, a column of a type it cannot name, a lock it waited for too long)
// instead of answering an empty set. Its one statement reads the derived table as a statement
// would, so that it is also the check that the server takes the derived table's query.
QSet<QString> askOrderableResultColumns(ado::Connection &connection, const QString &derivedTable,
                                        const QStringList &names, const QStringList &quotedNames);
