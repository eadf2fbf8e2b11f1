// The schema rowsets the table and procedure passes read from one user connection: a table's
// columns, its primary key, the foreign keys that refer to it and its indexes, and a procedure's
// parameters and declared result columns. Over a whole connection each
// rowset is read once, its rows held and handed out table by table (a server then answers four
// catalog queries instead of four per table); for single objects each table is asked for on
// its own. Either way a table gets the same rows in the same order.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ValueStore.h"
#include "platform/com/ComError.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class CatalogRowsets
{
public:
    // wholeConnection: read every table's rows of a rowset at its first use. soleWriter: the pass
    // that reads through this object is the only one staging rows for the tables it reads (the
    // extraction run, which emptied the staging tables before).
    CatalogRowsets(ado::Connection &connection, bool wholeConnection, bool soleWriter = false);

    ado::Connection &connection() const { return m_connection; }

    // The tables the pass will ask for, in the order it asks (the tables rowset's, by schema and
    // name as the catalog rowsets come): a rowset read as it is used then knows that a table whose
    // rows have not come before a later table's has none, and lets go of the rows of tables the
    // pass never asks for.
    void expectTables(const QList<std::pair<QString, QString>> &ownersAndTables);

    // The rows of one table or procedure (owner empty: one without a schema). A rowset the provider
    // cannot give raises its error for every table, as a read of the table alone would.
    ado::Recordset columns(const QString &owner, const QString &table);
    ado::Recordset primaryKeys(const QString &owner, const QString &table);
    // The foreign keys of any table that refer to this one.
    ado::Recordset foreignKeysTo(const QString &owner, const QString &table);
    ado::Recordset indexes(const QString &owner, const QString &table);
    // The parameters, and the result columns its catalog entry declares, of one procedure (named
    // as the procedures rowset names it): over a whole connection every procedure's are read at
    // the first one's use, as a table's rows are.
    ado::Recordset procedureParameters(const QString &owner, const QString &procedure);
    ado::Recordset procedureColumns(const QString &owner, const QString &procedure);

    // What the pass has staged in a staging table ("tblWorkIndex", "tblWorkKey") for the row
    // `member` of one table: the row's values, names compared as the repository compares them
    // (ASCII letters without regard to case). For the sole writer a row missing here (null) has not
    // been staged yet and one staged with the same values needs no look-up; the pass records each
    // row it stages with stageRow. Only the sole writer keeps them (stagesRows), and only for the
    // table it stages rows for last: the pass stages a table's rows while it is on that table.
    bool stagesRows() const { return m_soleWriter; }
    const QString *stagedRow(const QString &stagingTable, const QString &connectionName,
                             const QString &qualifiedTable, const QString &member) const;
    void stageRow(const QString &stagingTable, const QString &connectionName, const QString &qualifiedTable,
                  const QString &member, const QString &values);
    // A name as the repository compares it.
    static QString repositoryFolded(QString name);
    // A table of a connection as the repository compares them.
    static QString stagedTableKey(const QString &connectionName, const QString &qualifiedTable);

private:
    // One rowset read whole: its columns, its values row after row, and where each table's
    // rows start.
    struct HeldRowset
    {
        bool read = false;
        std::optional<ComError> failure;
        QList<ado::ColumnInfo> columns;
        ado::ValueStore values;
        QHash<QString, QList<size_t>> rowsOf;
    };

    // A rowset read as it is used: its rows come table after table, and each table's rows are
    // held only from their reading until they are asked for (a whole database's columns never
    // all at once).
    struct StreamedRowset
    {
        bool opened = false;
        bool ended = false;
        std::optional<ComError> failure;
        std::unique_ptr<ado::RowSource> source;
        QList<ado::ColumnInfo> columns;
        int schemaAt = -1, tableAt = -1;
        ado::ValueStore values;
        QHash<QString, QList<size_t>> rowsOf;
        size_t heldRows = 0; // the rows in rowsOf
        QString lastTable;   // the table of the row read last
    };

    // stagedTableKey of the table whose members the pass stages, made once per table.
    const QString &memberTableKey(const QString &connectionName, const QString &qualifiedTable) const;

    ado::Recordset streamedRows(StreamedRowset &streamed, ado::SchemaEnum kind, const QString &owner,
                                const QString &table);
    ado::Recordset rowsOf(ado::SchemaEnum kind, const char *schemaColumn, const char *tableColumn,
                          const QList<Variant> &tableRestrictions, const QString &owner, const QString &table);
    void readWhole(HeldRowset &held, ado::SchemaEnum kind, const char *schemaColumn, const char *tableColumn);

    ado::Connection &m_connection;
    bool m_whole;
    bool m_wholeColumns = false; // the columns rowset too is read whole
    bool m_streamInOrder = false; // the columns and indexes come table after table, read as used
    StreamedRowset m_streamedColumns, m_streamedIndexes;
    QHash<QString, int> m_expected; // the place of each table in the order the pass asks for them
    bool m_soleWriter;
    std::map<int, HeldRowset> m_held;
    // The staged rows of the table the pass is on (m_stagedTable), keyed by their staging table,
    // connection, table and name.
    QHash<QString, QString> m_staged;
    QString m_stagedTable;
    mutable bool m_hasMemberTable = false;
    mutable QString m_memberConnection, m_memberTable, m_memberTableKey;
};
