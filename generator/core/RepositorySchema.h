// The repository's tables, indexes and saved query in one definition, and the creation of a
// fresh repository file from it (tables, the view qryPrimaryKeys and the delivered rows).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The reason given for a repository file whose integrity check fails, followed by the problems.
inline const QString DamagedRepositoryReason =
    QStringLiteral("The file is damaged and cannot be used as the repository: ");

class RepositorySchema
{
public:
    enum class Kind { Text, LongText, Number, YesNo, DateTime };

    struct Column
    {
        QString name;
        Kind kind;
    };

    struct Table
    {
        QString name;
        QList<Column> columns;
        QStringList key; // the identifying columns, kept unique; empty for staging tables
    };

    // Every table of the repository, the staging tables included, in creation order.
    static const QList<Table> &tables();
    static const Table *table(const QString &name);
    // The saved query that lists the primary-key indexes.
    static QString primaryKeysViewName() { return QStringLiteral("qryPrimaryKeys"); }

    // The statements that create the tables, their unique indexes and the view.
    static QStringList creationStatements();
    // The statements that create the non-unique lookup indexes; ifNotExists is "" or "IF NOT EXISTS ".
    static QStringList lookupIndexStatements(const QString &ifNotExists);

    // Creates the lookup indexes a repository made by an earlier version lacks; they only speed
    // up reading, so a repository that has them all is left as it is.
    static void addMissingIndexes(const QString &connectionString);

    // Adds the columns a repository made by an earlier version lacks, empty in every row (a
    // yes/no column False), in one transaction; a repository that has them all is left as it is.
    static void addMissingColumns(const QString &connectionString);

    // The connection string of the repository file at path.
    static QString connectionString(const QString &path);

    // Creates a fresh repository file at path: schema and delivered rows, in one transaction.
    // Raises an error when a file exists there already (nothing overwrites a repository) or
    // when it cannot be written; a half-written file is removed again.
    static void createRepository(const QString &path);

    // True when path names a SQLite file that holds every table and the view of the repository
    // and nothing the repository does not define.
    static bool isRepository(const QString &path);
    // How closely a file is checked for damage: the full check also compares every index with
    // its table, which the quick one does not, and takes about five times as long.
    enum class IntegrityCheck { Full, Quick };
    // Why the file at path is no repository: empty text when it is one, else the reason
    // (missing file, the database's own error, damage its integrity check finds, the first
    // repository table it lacks or holds as something else, or the first object it holds that the
    // repository does not define: a trigger, another table, view or index). Nothing in the file is
    // run or written by the check.
    static QString whyNotRepository(const QString &path, IntegrityCheck check = IntegrityCheck::Full);
};
