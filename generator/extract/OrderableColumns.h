// Which columns of a table or view the database can order by their own type.
#pragma once

#include <QSet>
#include <QString>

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
