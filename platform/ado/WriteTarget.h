// Where a record set's row is written, decided in one place for every caller of the row writer:
// the table the rows came from as the writing session resolves it (qualified with its database or
// schema), the columns that find the stored row, and whether the write can be undone when it
// reaches other than the one row meant.
#pragma once

#include "platform/ado/RecordsetData.h"

#include <optional>

namespace ado {

// The one table all base columns of a result come from, as the result's description names it.
struct TableIdentity
{
    QString catalog; // the database it is in, where the database names tables by database
    QString schema;  // the schema it is in, where the database names tables by schema
    QString table;
};

// The table of d's base columns where the description identifies it for certain: nullopt where
// the columns come from no table or several, and where the database did not tell the database or
// schema of the table (reason, when given, then says why in the user's words; it stays empty for
// a result of no table or several).
std::optional<TableIdentity> identifiedTable(const RecordsetData &d, QString *reason = nullptr);

// The catalog that restricts a schema rowset of provider's database to the base table of column:
// its database where the server places tables by database (MariaDB); empty elsewhere (SQLite's
// schema rowsets name an attached file or temp as the schema).
QString listingCatalog(const ProviderConnection &provider, const ColumnInfo &column);

struct WriteTarget
{
    QString table;   // quoted and qualified, for the written statement
    QString shown;   // the qualified name as the user reads it
    // The columns the write finds the stored row by, in column order: the table's whole primary key
    // where the record holds it, else every base column.
    QList<int> findBy;
    bool byKey = false; // findBy is the table's own key, read in the writing session
};

// Decides the target of a write to d's table through provider, the session that writes. Asks that
// session, where the database keeps tables whose changes cannot be undone (MariaDB), what the table
// is; raises, before anything is written, where the write could not be undone and the table's own
// key does not find the row alone (an added row, which reaches no other, excepted), and where the
// table cannot be identified.
WriteTarget decideWriteTarget(RecordsetData &d, ProviderConnection &provider, bool adding);

} // namespace ado
