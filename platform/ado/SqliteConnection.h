// The native SQLite provider: "Provider=SQLite;Data Source=FILE".
#pragma once

#include "platform/ado/ConnectionString.h"
#include "platform/ado/ProviderConnection.h"

#include <memory>
#include <vector>

namespace ado {

class SqliteSession;

// Raises the error that the SQLite database at `path` cannot be opened for `reason`, in the same
// words whichever provider reached it; missingSqliteFileReason when the file does not exist.
[[noreturn]] void raiseSqliteCannotOpen(const QString &path, const QString &reason);
inline const QString missingSqliteFileReason = QStringLiteral("the file does not exist");

class SqliteConnection : public ProviderConnection
{
public:
    // Opens the file and checks that it is a database it can read, waiting up to
    // connectionTimeout seconds for a lock. A missing file is an error naming it: a connection
    // never makes the database it is given (a mistyped path would become an empty database).
    SqliteConnection(const ConnectionString &parts, int connectionTimeout, int commandTimeout);
    ~SqliteConnection() override;

    // The columns of the statement's result, from preparing it without running it; a text of
    // more than one statement is refused.
    QList<ColumnInfo> describe(const QString &text);
    std::unique_ptr<RowSource> run(const QString &text, CommandTypeEnum type, QList<Parameter> &parameters,
                                   StatementsEnum statements = StatementsEnum::adStatementsAny) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    std::unique_ptr<RowSource> openSchema(SchemaEnum schema, const QList<Variant> &restrictions) override;
    Variant property(const QString &name) const override;
    QString quoteIdentifier(const QString &name) const override;
    void setCommandTimeout(int seconds) override;
    Variant lastInsertIdentity() override;
    ConnectionIdentity identity() const override { return m_identity; }
    // A file opened in this process is never dropped by a server.
    std::optional<bool> connectionDead() const override { return false; }

protected:
    TransactionState askTransactionState() override;

private:
    void exec(const char *sql);
    // Whether the UTF-8 text from `from` to `end` holds a statement.
    bool holdsStatement(const char *from, const char *end);

    std::shared_ptr<SqliteSession> m_session;
    QString m_path;
    ConnectionIdentity m_identity;
    // The caller's transactions, outermost first: true where one is a savepoint (inside another,
    // or inside a transaction the user began with a statement).
    std::vector<bool> m_levels;
    // The texts run last, in UTF-8, and whether their statement changes rows: statements run in
    // turn for row after row are converted and classified once.
    struct RecentText
    {
        QString text;
        QByteArray utf8;
        int counts = -1; // -1: not known (a text of several statements)
    };
    RecentText m_recent[8];
    unsigned m_nextRecent = 0;
};

// Makes an empty SQLite database file at path, for the program's own files (the repository, the
// shipped sample); fails, naming the path, when a file is there already or cannot be made.
void createSqliteDatabase(const QString &path);

// Tells SQLite the folder for the temporary files of the databases this process opens (what a
// large sort or gathering spills beyond its cache), instead of the folders it would look for on
// its own (/var/tmp before /tmp when TMPDIR is unset). Takes effect for the files made from then
// on; a folder it cannot write it passes by for the next one it knows.
void setSqliteTemporaryFolder(const QString &folder);
// The folder SQLite was last told, or empty.
QString sqliteTemporaryFolder();

} // namespace ado
