// Builds the loaded state of tables - their row, column collections, column details, indexes,
// keys, hierarchy links and attribute values - from repository rows. Each kind of row is read
// with one statement for all the tables of a scope and handed to its table by name, so loading
// a project's tables costs the same few statements however many tables it has. Loading one
// table goes the same way with a scope of that table.
#pragma once

#include "generator/core/DistinctObjectName.h"
#include "generator/schema/ColumnDetails.h"
#include "generator/schema/TableLoadScope.h"
#include "generator/schema/Table.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ado {
class Recordset;
}

class TableLoader
{
public:
    // What every load of one project reads alike: a run that loads a project's objects in
    // batches reads it once and gives it to each batch's loader.
    struct ProjectReads
    {
        QString filePrefix;
        DistinctObjectNames names;
        std::shared_ptr<const ColumnDetails::Mappings> mappings;
        // The default attribute values are stored for every object the loads read.
        bool defaultsStored = false;
    };
    // allObjects: every object the loads given these reads will read, when one of them has a
    // connection; their default attribute values are then stored at once, before the reads.
    static std::shared_ptr<const ProjectReads> readProject(const QString &projectName,
                                                           const TableLoadScope *allObjects = nullptr);

    // reads: the project's reads when already made; a load without them makes its own.
    explicit TableLoader(TableLoadScope scope, std::shared_ptr<const ProjectReads> reads = nullptr);

    // A table of the scope, loaded under this connection and (stored) name.
    void add(Table &table, const Variant &connection, const Variant &tableName);
    // Stores the default attribute values that the project's selected templates require of the
    // tables with a connection, then reads every kind of row and builds each table's state.
    void load();

    // The statements reading table attribute values and template table attribute values for
    // the objects of a scope, each object's rows in name order.
    static RepositoryStatement attributeValuesSql(const TableLoadScope &scope);
    static RepositoryStatement templateAttributeValuesSql(const TableLoadScope &scope);
    // The attribute row at the recordset's current row of one of those statements.
    static Table::AttributeRow attributeRow(const ado::Recordset &rows, bool templateValue);

private:
    struct Entry
    {
        Table *table;
        Variant connection;
        Variant tableName;
    };

    void setDefaultAttributes();
    // Stores the default attribute values the project's selected templates require of the
    // objects of scope with a connection.
    static void storeDefaultAttributes(const TableLoadScope &scope);
    void begin(const Entry &entry);
    // Runs sql and calls each(table, rows) for every row whose object (in the two fields
    // named) is one of the tables.
    void forEachRow(const RepositoryStatement &statement, const QString &connectionField, const QString &tableField,
                    const std::function<void(Table &, const ado::Recordset &)> &each);

    TableLoadScope m_scope;
    std::shared_ptr<const ProjectReads> m_reads;
    std::vector<Entry> m_entries;
    QHash<QString, Table *> m_byKey;
};
