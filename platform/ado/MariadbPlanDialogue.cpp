// MariaDB's catalogue questions of a written table, each asked in as few statements as the server
// allows.
#include "platform/ado/MariadbPlanDialogue.h"

#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ValueStore.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>

namespace ado {

namespace {

Parameter nameParameter(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

const QString innodbPrefix = QStringLiteral("innodb ");
const QString createdPrefix = QStringLiteral("created ");

// InnoDB's dictionary compares names without regard to case, while a server that keeps table names
// as given (lower_case_table_names = 0) holds `t` and `T` as two tables: the name is then compared
// byte for byte, as the server compares it. Two parameters: the dictionary's name twice.
const QString innodbNameTerm =
    QStringLiteral("IF(@@lower_case_table_names = 0, BINARY NAME = BINARY ?, NAME = ?)");

// A database's or table's name as InnoDB's dictionary lists it: letters, digits and '_' as they
// are, any other ASCII sign as '@' and its code in four hex digits. Signs past ASCII are kept
// (the dictionary writes them otherwise, so such a name finds no table there, never another).
QString innodbName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
        if (plain || u >= 128)
            out += c;
        else
            out += QStringLiteral("@%1").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// A name from InnoDB's dictionary ("database/table") as the user reads it: "database.table".
QString fromInnodbName(const QString &listed)
{
    QString out;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        bool hex = false;
        const int code = listed[i] == QLatin1Char('@') ? listed.mid(i + 1, 4).toInt(&hex, 16) : 0;
        if (hex && listed.mid(i + 1, 4).size() == 4) {
            out += QChar(code);
            i += 4;
        } else {
            out += listed[i] == QLatin1Char('/') ? QLatin1Char('.') : listed[i];
        }
    }
    return out;
}

QList<Parameter> innodbNames(const ColumnInfo &column)
{
    const QString name = innodbName(column.baseCatalogName) + QLatin1Char('/') + innodbName(column.baseTableName);
    return {nameParameter(name), nameParameter(name)};
}

// The identity's rows, of seven values each (kind, number, then five texts):
//   T, InnoDB table id (where the session may read it), second made, engine, tables made in that
//      second, table type
//   C, position, column, 1 where the database computes it, its type
// A table that keeps no id (Aria, MyISAM, a partitioned table, or any table to a session without
// the PROCESS privilege) is told by the second it was made (in no time zone), its columns, and the
// other tables made in that same second: a twin made in the same second and renamed into the name
// (RENAME TABLE t TO t_old, t_twin TO t) changes the tables of that second under their names
// (t_twin gone, t_old new), which the list tells, and a twin of other columns changes the columns.
// InnoDB gives a table renamed the second of its rename, so its list holds its own database's
// tables; the other engines keep the second a table was made through renames, so a twin may come
// from any database, and theirs holds the tables of every database that keep their second so too
// (an InnoDB twin renamed in would bring the second of its rename), the server's own views apart
// (made anew as they are read). The list is not made where the InnoDB id tells.
QString identityRows(bool innodb, bool listed, QList<Parameter> &parameters, const ColumnInfo &column)
{
    // Each piece of the question with its parameters, appended in the order of the text. A name
    // the catalogue is asked about is a constant, which lets the server open that table alone.
    const Parameter database = nameParameter(column.baseCatalogName), table = nameParameter(column.baseTableName);
    const auto sameSecond = [](const QString &where) {
        return QStringLiteral("(SELECT GROUP_CONCAT(CONCAT(o.TABLE_SCHEMA, '.', o.TABLE_NAME) ORDER BY o.TABLE_SCHEMA, "
                              "o.TABLE_NAME SEPARATOR '\t') FROM information_schema.TABLES o WHERE o.CREATE_TIME = "
                              "t.CREATE_TIME AND ")
               + where + QLatin1Char(')');
    };
    const auto list = [&] {
        parameters << database;
        return QStringLiteral("WHEN t.ENGINE = 'InnoDB' THEN ")
               + sameSecond(QStringLiteral("o.TABLE_SCHEMA = ? AND BINARY o.TABLE_NAME <> BINARY t.TABLE_NAME"))
               + QStringLiteral(" ELSE ")
               + sameSecond(QStringLiteral(
                   "NOT (o.TABLE_SCHEMA = t.TABLE_SCHEMA AND BINARY o.TABLE_NAME = BINARY t.TABLE_NAME) AND "
                   "(o.TABLE_SCHEMA = t.TABLE_SCHEMA OR o.ENGINE <> 'InnoDB') AND o.TABLE_SCHEMA NOT IN "
                   "('information_schema', 'performance_schema')"))
               + QStringLiteral(" END");
    };
    // The InnoDB id, where the session may read it, is joined to the table's row: the
    // dictionary is read once, and the list is not made where it tells. Not listed, the list is
    // left out of the text: the server prepares its subqueries even where they never run.
    const QString told = innodb ? QStringLiteral("i.TABLE_ID IS NOT NULL") : QStringLiteral("FALSE");
    QString sql = QStringLiteral("SELECT 'T' AS k, ") + (innodb ? QStringLiteral("i.TABLE_ID") : QStringLiteral("NULL"))
                  + QStringLiteral(" AS n, CAST(UNIX_TIMESTAMP(t.CREATE_TIME) AS CHAR) AS a, t.ENGINE AS b, ");
    sql += listed ? QStringLiteral("CASE WHEN ") + told + QStringLiteral(" THEN NULL ") + list()
                  : QStringLiteral("CAST(NULL AS CHAR)");
    sql += QStringLiteral(" AS c, t.TABLE_TYPE AS d, CAST(NULL AS CHAR) AS e FROM information_schema.TABLES t");
    if (innodb) {
        sql += QStringLiteral(" LEFT JOIN (SELECT TABLE_ID FROM information_schema.INNODB_SYS_TABLES WHERE ")
               + innodbNameTerm + QStringLiteral(") i ON TRUE");
        parameters << innodbNames(column);
    }
    sql += QStringLiteral(" WHERE t.TABLE_SCHEMA = ? AND t.TABLE_NAME = ?");
    parameters << database << table;
    // Its columns: each with its type, and whether the database computes it.
    sql += QStringLiteral(" UNION ALL SELECT 'C', ORDINAL_POSITION, COLUMN_NAME, IF(IS_GENERATED = 'ALWAYS', '1', '0'), "
                          "COLUMN_TYPE, NULL, NULL FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME "
                          "= ?");
    parameters << database << table;
    return sql;
}

// The rest of the plan's rows (seven values each, as the identity's):
//   K, place in the primary key, column
//   V, -, database of a view of the name elsewhere
//   G, -                                       (a write of a row may change others)
QString tableRows(QList<Parameter> &parameters, const ColumnInfo &column, bool viewsElsewhere)
{
    const Parameter database = nameParameter(column.baseCatalogName), table = nameParameter(column.baseTableName);
    QString sql = QStringLiteral(
        " UNION ALL SELECT 'K', SEQ_IN_INDEX, COLUMN_NAME, NULL, NULL, NULL, NULL FROM information_schema.STATISTICS WHERE "
        "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND INDEX_NAME = 'PRIMARY'");
    parameters << database << table;
    if (viewsElsewhere) {
        // (Views are found in the catalogue's list of tables, which reads none of their definitions.)
        sql += QStringLiteral(" UNION ALL SELECT 'V', NULL, TABLE_SCHEMA, NULL, NULL, NULL, NULL FROM "
                              "information_schema.TABLES WHERE TABLE_NAME = ? AND TABLE_SCHEMA <> ? AND TABLE_TYPE = "
                              "'VIEW'");
        parameters << table << database;
    }
    sql += QStringLiteral(
        " UNION ALL SELECT 'G', NULL, NULL, NULL, NULL, NULL, NULL FROM DUAL WHERE EXISTS (SELECT 1 FROM "
        "information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = ? AND EVENT_OBJECT_TABLE = ?) OR EXISTS (SELECT 1 "
        "FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = ? AND TABLE_NAME = ? AND "
        "REFERENCED_TABLE_NAME = TABLE_NAME AND UNIQUE_CONSTRAINT_SCHEMA = CONSTRAINT_SCHEMA AND UPDATE_RULE IN "
        "('CASCADE', 'SET NULL', 'SET DEFAULT'))");
    parameters << database << table << database << table;
    return sql;
}

// The rows of a question made of identityRows (and more), asked with the InnoDB id where the
// session may read it, else without; refused tells which. The tables made in the table's second
// are listed where the id is not asked, or where `listed` says so. A question the session cannot
// answer at all raises.
QList<QStringList> askWithIdentity(ProviderConnection &session, const ColumnInfo &column, bool whole,
                                   bool viewsElsewhere, bool listed, bool &refused)
{
    const auto ask = [&](bool innodb) {
        QList<Parameter> parameters;
        QString sql = identityRows(innodb, listed || !innodb, parameters, column);
        if (whole)
            sql += tableRows(parameters, column, viewsElsewhere);
        // Asked at every record set opened for writing: kept prepared in a session of the program's own.
        if (auto *odbc = dynamic_cast<OdbcConnection *>(&session))
            return odbc->askKept(sql, parameters);
        return askTexts(session, sql, parameters, StatementsEnum::adStatementsOne);
    };
    refused = false;
    try {
        return ask(true);
    } catch (const ComError &) {
        // Without the privilege the time it was made tells.
        refused = true;
    }
    return ask(false);
}

// Whether the rows, asked without the list of the tables made in their table's second, leave its
// identity to that list: a table without an InnoDB id that has a second it was made in (a view
// has none, and no identity).
bool identityNeedsList(const QList<QStringList> &rows)
{
    for (const QStringList &row : rows)
        if (row.size() >= 7 && row[0] == QLatin1String("T"))
            return row[1].isEmpty() && !row[2].isEmpty();
    return false;
}

QString identityOf(const QList<QStringList> &rows, bool refused)
{
    const QStringList *table = nullptr;
    QList<std::pair<qlonglong, QString>> columns;
    for (const QStringList &row : rows) {
        if (row.size() < 7)
            continue;
        if (row[0] == QLatin1String("T") && !table)
            table = &row;
        else if (row[0] == QLatin1String("C"))
            columns.append({row[1].toLongLong(), row[2] + QLatin1Char(' ') + row[4]});
    }
    if (!table)
        return QString();
    if (!(*table)[1].isEmpty())
        return innodbPrefix + (*table)[1];
    if ((*table)[2].isEmpty())
        return QString();
    std::sort(columns.begin(), columns.end());
    QCryptographicHash digest(QCryptographicHash::Md5);
    for (const auto &column : columns)
        digest.addData((column.second + QLatin1Char('\n')).toUtf8());
    return createdPrefix
           + QStringList{(*table)[2], refused ? QString() : (*table)[3], (*table)[4],
                         QString::fromLatin1(digest.result().toHex())}
                 .join(QLatin1Char('\n'));
}

// The parts of an identity made from the second a table was made.
struct CreatedIdentity
{
    QString second;
    QString engine;         // empty where the session may not read the table's InnoDB id
    QStringList sameSecond; // the other tables made in that second, "database.table"
    QString columns;        // a digest of its columns' names and types
};

CreatedIdentity splitCreated(const QString &identity)
{
    const QStringList parts = identity.mid(createdPrefix.size()).split(QLatin1Char('\n'));
    return {parts.value(0), parts.value(1), parts.value(2).split(QLatin1Char('\t'), Qt::SkipEmptyParts),
            parts.value(3)};
}

QString createdChange(const CreatedIdentity &read, const CreatedIdentity &now, const QString &shown)
{
    const QString why = read.engine.isEmpty()
                            ? QStringLiteral("without the PROCESS privilege the table's id is not told")
                            : QStringLiteral("a table of engine %1 has no id that would tell").arg(read.engine);
    if (now.second != read.second)
        // The second a table was made is that of its last rebuild too (ALTER TABLE, OPTIMIZE all
        // set it), so a new one cannot tell a table changed in place from one renamed into the name.
        return QStringLiteral("%1 may be another table now than the one the rows were read from: it was altered or "
                              "rebuilt since then, or another table was renamed into its name, and the database "
                              "cannot tell which (%2). Run the query again to edit the table now of that name.")
            .arg(shown, why);
    if (now.columns != read.columns)
        // Changing a table's columns gives it a new second: another table, made in the same
        // second with other columns, took the name.
        return QStringLiteral("%1 is another table now than the one the rows were read from: a table made in the same "
                              "second as it, with other columns, was renamed into its name (%2). Run the query again "
                              "to edit the table now of that name.")
            .arg(shown, why);
    if (now.sameSecond != read.sameSecond) {
        QStringList gone, made;
        for (const QString &table : read.sameSecond)
            if (!now.sameSecond.contains(table))
                gone << table;
        for (const QString &table : now.sameSecond)
            if (!read.sameSecond.contains(table))
                made << table;
        return QStringLiteral("%1 may be another table now than the one the rows were read from: a table made in the "
                              "same second as it may have been renamed into its name (made in that second: %2 then, "
                              "%3 now), and the database cannot tell which (%4). Run the query again to edit the "
                              "table now of that name.")
            .arg(shown, gone.isEmpty() ? QStringLiteral("no other") : gone.join(QStringLiteral(", ")),
                 made.isEmpty() ? QStringLiteral("no other") : made.join(QStringLiteral(", ")), why);
    }
    return QString();
}

// The engines whose changes a rollback undoes; any other (MyISAM, Aria, MEMORY, …) keeps a change
// the moment it is made.
bool undoableEngine(const QString &engine)
{
    static const QStringList undoable{QStringLiteral("InnoDB"), QStringLiteral("RocksDB"), QStringLiteral("TokuDB")};
    return undoable.contains(engine, Qt::CaseInsensitive);
}

// The engine a table definition (as SHOW CREATE TABLE writes it) names first among its table
// options, after the column list; empty where it names none. Quoted names and texts (a column's or
// the table's comment) are passed over whole, so that words in them are never read as an option.
QString engineOf(const QString &definition)
{
    qsizetype i = definition.indexOf(QLatin1Char('('));
    if (i < 0)
        return QString();
    int depth = 0;
    for (; i < definition.size(); ++i) {
        const QChar c = definition[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('`') || c == QLatin1Char('"')) {
            // To the closing quote; a doubled quote closes and opens again, and inside a text a
            // backslash keeps the sign after it.
            for (++i; i < definition.size() && definition[i] != c; ++i)
                if (c == QLatin1Char('\'') && definition[i] == QLatin1Char('\\'))
                    ++i;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            break;
    }
    static const QRegularExpression engine(QStringLiteral("^\\s*ENGINE=(\\w+)"));
    const QRegularExpressionMatch found = engine.match(definition.mid(i + 1));
    return found.hasMatch() ? found.captured(1) : QString();
}

} // namespace

bool MariadbPlanAnswers::isView() const
{
    return type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0
           || type.compare(QLatin1String("SYSTEM VIEW"), Qt::CaseInsensitive) == 0;
}

bool MariadbPlanAnswers::isSequence() const
{
    return type.compare(QLatin1String("SEQUENCE"), Qt::CaseInsensitive) == 0;
}

std::optional<MariadbPlanAnswers> askMariadbPlan(ProviderConnection &session, const ColumnInfo &column,
                                                 bool viewsElsewhere)
{
    QList<QStringList> rows;
    bool refused = false;
    try {
        // Most tables have an InnoDB id, which tells them alone: the tables made in the same
        // second are asked about only for one that has none.
        rows = askWithIdentity(session, column, true, viewsElsewhere, false, refused);
    } catch (const ComError &) {
        return std::nullopt;
    }
    MariadbPlanAnswers out;
    QList<std::pair<qlonglong, QString>> key;
    for (const QStringList &row : rows) {
        if (row.size() < 7)
            continue;
        const QString &kind = row[0];
        if (kind == QLatin1String("T")) {
            out.found = true;
            out.engine = row[3];
            out.type = row[5];
        } else if (kind == QLatin1String("C")) {
            out.columns.insert(row[2].toUpper(), row[3] == QLatin1String("1"));
        } else if (kind == QLatin1String("K")) {
            key.append({row[1].toLongLong(), row[2]});
        } else if (kind == QLatin1String("V") && out.viewElsewhere.isEmpty()) {
            out.viewElsewhere = row[2];
        } else if (kind == QLatin1String("G")) {
            out.othersMayChange = true;
        }
    }
    std::sort(key.begin(), key.end());
    for (const auto &part : key)
        out.key << part.second;
    try {
        out.identity = !refused && identityNeedsList(rows) ? mariadbIdentity(session, column) : identityOf(rows, refused);
    } catch (const ComError &) {
        return std::nullopt;
    }
    return out;
}

QString mariadbIdentity(ProviderConnection &session, const ColumnInfo &column)
{
    bool refused = false;
    const QList<QStringList> rows = askWithIdentity(session, column, false, false, true, refused);
    return identityOf(rows, refused);
}

QString mariadbIdentityChange(ProviderConnection &session, const QString &read, const QString &now,
                              const QString &shown)
{
    if (read.startsWith(innodbPrefix) != now.startsWith(innodbPrefix))
        return QString(); // asked with other privileges: the name is what can be told
    if (read.startsWith(createdPrefix))
        return createdChange(splitCreated(read), splitCreated(now), shown);
    // A table rebuilt (OPTIMIZE, an ALTER TABLE that copies it) has a new InnoDB id and its old one
    // is gone; a table renamed away keeps its id under its new name.
    QList<QStringList> holders;
    try {
        holders = askTexts(session,
                           QStringLiteral("SELECT NAME FROM information_schema.INNODB_SYS_TABLES WHERE TABLE_ID = ?"),
                           {nameParameter(read.mid(innodbPrefix.size()))});
    } catch (const ComError &error) {
        return QStringLiteral("whether %1 is still the table the rows were read from could not be asked (%2).")
            .arg(shown, error.description());
    }
    if (holders.isEmpty())
        return QString();
    return QStringLiteral("%1 is another table now than the one the rows were read from: that one may be %2 now "
                          "(renamed, and another table given its name).")
        .arg(shown, fromInnodbName(holders.first().value(0)));
}

QString mariadbIdentityCondition(const ColumnInfo &column, const QString &read, QList<Parameter> &parameters)
{
    // A table told by the second it was made is asked apart, with the other tables of that second,
    // which a question inside the statement cannot compare.
    if (!read.startsWith(innodbPrefix))
        return QString();
    // A table the question finds no row of answers NULL, which equals nothing: the statement then
    // reaches no row.
    parameters << innodbNames(column) << nameParameter(read.mid(innodbPrefix.size()));
    return QStringLiteral(" AND (SELECT TABLE_ID FROM information_schema.INNODB_SYS_TABLES WHERE ") + innodbNameTerm
           + QStringLiteral(") = ?");
}

bool mariadbIdentityKeepsKey(const QString &read)
{
    // InnoDB cannot change a table's primary key in place: every change of it builds the table
    // anew, under a new id. The second a table was made is no such proof (a rebuild in the same
    // second keeps it).
    return read.startsWith(innodbPrefix);
}

MariadbWritingTable askMariadbWritingTable(ProviderConnection &session, const QString &table, const QString &database,
                                           const QString &tableName, bool whole)
{
    MariadbWritingTable out;
    QList<Parameter> none;
    {
        auto created = session.run(QStringLiteral("SHOW CREATE TABLE ") + table, adCmdText, none);
        out.view = !created->columns().isEmpty()
                   && created->columns().first().name.compare(QLatin1String("View"), Qt::CaseInsensitive) == 0;
        ValueStore values;
        if (created->fetch(values) && values.size() > 1) {
            const QString definition = values.value(1).toString();
            out.engine = engineOf(definition);
            out.temporary = definition.startsWith(QLatin1String("CREATE TEMPORARY"), Qt::CaseInsensitive);
            out.sequence = definition.startsWith(QLatin1String("CREATE SEQUENCE"), Qt::CaseInsensitive);
        }
        while (created->fetch(values)) {
        }
    }
    out.undoable = !out.view && undoableEngine(out.engine);
    if (out.view || !whole)
        return out;
    QList<std::pair<qlonglong, QString>> ordered;
    {
        // A view of the name in another database, and (of a permanent table, which the catalog
        // lists) the key, in one question; a temporary table's key is told by SHOW KEYS alone.
        QList<Parameter> names{nameParameter(tableName), nameParameter(database)};
        QString sql = QStringLiteral("SELECT 0, TABLE_SCHEMA FROM information_schema.TABLES WHERE TABLE_NAME = ? AND "
                                     "TABLE_SCHEMA <> ? AND TABLE_TYPE = 'VIEW'");
        if (!out.temporary) {
            sql += QStringLiteral(" UNION ALL SELECT SEQ_IN_INDEX, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                                  "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND INDEX_NAME = 'PRIMARY'");
            names << nameParameter(database) << nameParameter(tableName);
        }
        for (const QStringList &row : askTexts(session, sql, names)) {
            if (row.size() < 2)
                continue;
            const qlonglong seq = row[0].toLongLong();
            if (seq == 0 && out.viewElsewhere.isEmpty())
                out.viewElsewhere = row[1];
            else if (seq > 0)
                ordered.append({seq, row[1]});
        }
    }
    if (out.temporary)
        for (const QStringList &row :
             askTexts(session, QStringLiteral("SHOW KEYS FROM ") + table + QStringLiteral(" WHERE Key_name = 'PRIMARY'")))
            if (row.size() >= 5)
                ordered.append({row[3].toLongLong(), row[4]});
    std::sort(ordered.begin(), ordered.end());
    for (const auto &column : ordered)
        out.key << column.second;
    return out;
}

} // namespace ado
