// The rows of one SQLite statement, stepped as they are fetched, with the fields'
// metadata taken from the statement and the tables its columns come from.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QByteArray>

#include <memory>

struct sqlite3_stmt;

namespace ado {

class SqliteSession;

// Finalizes a statement, or gives it back to its session's kept statements when it was
// prepared from a whole statement text (keepText) and the session still exists.
struct SqliteStatementDeleter
{
    std::weak_ptr<SqliteSession> session;
    QByteArray keepText;
    void operator()(sqlite3_stmt *statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementDeleter>;

class SqliteRowSource : public RowSource
{
public:
    // statement has been stepped once; hasRow tells whether that step gave a row.
    SqliteRowSource(std::shared_ptr<SqliteSession> session, SqliteStatement statement, bool hasRow,
                    qint64 rowsAffected);

    const QList<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(ValueStore &out) override;
    qint64 rowsAffected() const override { return m_rowsAffected; }

private:
    void describe();

    std::shared_ptr<SqliteSession> m_session;
    SqliteStatement m_statement;
    bool m_hasRow;
    qint64 m_rowsAffected;
    QList<ColumnInfo> m_columns;
    std::vector<DataTypeEnum> m_types;
};

} // namespace ado
