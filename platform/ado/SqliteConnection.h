// The native SQLite provider: "Provider=SQLite;Data Source=FILE".
#pragma once

#include "platform/ado/ConnectionString.h"
#include "platform/ado/ProviderConnection.h"

#include <memory>

namespace ado {

class SqliteSession;

class SqliteConnection : public ProviderConnection
{
public:
    // Opens the file and checks that it is a database it can read, waiting up to
    // connectionTimeout seconds for a lock. A missing file is an error naming it: a connection
    // never makes the database it is given (a mistyped path would become an empty database).
    SqliteConnection(const ConnectionString &parts, int connectionTimeout, int commandTimeout);
    ~SqliteConnection() override;

    // The columns of the statement's result, from preparing it without running it.
    QList<ColumnInfo> describe(const QString &text);
    std::unique_ptr<RowSource> run(const QString &text, CommandTypeEnum type, QList<Parameter> &parameters) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    std::unique_ptr<RowSource> openSchema(SchemaEnum schema, const QList<Variant> &restrictions) override;
    Variant property(const QString &name) const override;
    QString quoteIdentifier(const QString &name) const override;
    void setCommandTimeout(int seconds) override;
    Variant lastInsertIdentity() override;

private:
    void exec(const char *sql);

    std::shared_ptr<SqliteSession> m_session;
    QString m_path;
    int m_transactionDepth = 0;
    // The text run last, in UTF-8, and whether its statement changes rows: a statement run for
    // row after row is converted and classified once.
    QString m_lastText;
    QByteArray m_lastUtf8;
    int m_lastCounts = -1; // -1: not known (a text of several statements)
};

// Makes an empty SQLite database file at path, for the program's own files (the repository, the
// shipped sample); fails, naming the path, when a file is there already or cannot be made.
void createSqliteDatabase(const QString &path);

} // namespace ado
