// What PostgreSQL's catalogue says of a result's table, asked in one statement: what kind of
// relation it is, its oid, columns, primary key, what a write of one row may also change, whether
// rules rewrite a write of it, and whether tables inherit from it (its partitions among them).
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace ado {

struct PostgresTable
{
    QChar kind;       // pg_class.relkind: 'r' a table, 'p' a partitioned table, 'v' a view, 'S' a sequence, ...
    QString oid;      // what tells it from a table that takes its name later
    bool visible = false; // not a temporary table of another session
    // Its columns in order, each with whether the database computes its values and refuses one
    // given (a generated column, an identity column GENERATED ALWAYS).
    QList<std::pair<QString, bool>> columns;
    // A view's columns that an UPDATE through it cannot write (neither the view itself, nor an
    // INSTEAD OF trigger or rule of it, writes them: psql's UPDATE of them is refused).
    QStringList fixedInView;
    QStringList key;  // its primary-key columns in key order; empty without one
    // The oid of the index that keeps that key unique, where it checks each row as it is written
    // (not a deferrable key, which may hold duplicates inside a transaction); empty otherwise.
    QString keyIndex;
    bool othersMayChange = false; // its triggers, or a key of it to itself that cascades
    bool rules = false;           // rules rewrite an UPDATE or DELETE of it
    // Whether tables inherit from it (or, partitioned, it has partitions); which ones the plan of
    // a statement reading it asks where it needs to.
    bool inherited = false;
};

// The table schema.name as session's catalogue tells it; nullopt where no relation has that name.
// Raises where the question fails.
std::optional<PostgresTable> askPostgresTable(ProviderConnection &session, const QString &schema,
                                              const QString &name);

} // namespace ado
