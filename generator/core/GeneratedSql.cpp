/*
 * Finds the SQL dialect of a connection and writes object names in that dialect's quoting. A
 * dialect is obtained through of(), which calls read() only when the database name or connection
 * string differs from the thread's last call. read() turns the recognised database kind into quote
 * marks and flags, and the encoding methods work from those alone, without looking at the
 * connection again.
 */
#include "generator/core/GeneratedSql.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/ConnectionString.h"

#include <optional>

GeneratedSql GeneratedSql::of(const QString &dbmsName, const QString &connectionString)
{
    // Rendering asks once per name, nearly always for the same connection: the last answer is
    // kept rather than the connection string parsed again.
    thread_local QString lastDbmsName;
    // Each thread has its own copy of the three values, so no lock is needed.
    thread_local QString lastConnectionString;
    thread_local std::optional<GeneratedSql> lastDialect;
    // The optional is tested first because two empty arguments would equal the initial strings
    // before anything has been read.
    if (lastDialect && dbmsName == lastDbmsName && connectionString == lastConnectionString)
        return *lastDialect;
    // Read before the keys are replaced: if read() throws, the old keys still belong to the old
    // dialect.
    lastDialect = read(dbmsName, connectionString);
    lastDbmsName = dbmsName;
    lastConnectionString = connectionString;
    return *lastDialect;
}

GeneratedSql GeneratedSql::read(const QString &dbmsName, const QString &connectionString)
{
    const ado::ConnectionString parsed(connectionString);
    // A database name that is not blank decides alone; otherwise the provider and driver are
    // joined, so that either can reveal the kind.
    const QString names = !dbmsName.trimmed().isEmpty()
                              ? dbmsName
                              : parsed.value(QStringLiteral("Provider")) + QLatin1Char(' ')
                                    + parsed.value(QStringLiteral("Driver"));
    GeneratedSql out;
    switch (ado::databaseKindOf(names)) {
    case ado::DatabaseKind::PostgreSQL:
        out.nameOpen = out.nameClose = QLatin1Char('"');
        out.searchesTextForm = true;
        out.quotesBooleans = true;
        out.listsOverloadArguments = true;
        out.selectsFromRoutines = true;
        out.textReading = ado::SqlDialect::PostgreSQL;
        break;
    case ado::DatabaseKind::MariaDB:
        // 0x60 is the backtick, which both opens and closes a name here.
        out.nameOpen = out.nameClose = QChar(0x60);
        out.backslashEscapes = true;
        out.textReading = ado::SqlDialect::MariaDB;
        out.ordersByOutputNamesInExpressions = true;
        out.callsProcedures = true;
        break;
    case ado::DatabaseKind::SQLite:
        out.bracketsHoldNoClose = true;
        out.keepsDateText = true;
        out.mergesLimitedDerivedTables = true;
        out.ordersByOutputNamesInExpressions = true;
        break;
    // Other kinds keep the initial values of the members.
    default:
        break;
    }
    return out;
}

QString GeneratedSql::encodeName(const Variant &name) const
{
    const QString text = name.toString();
    // A closing mark inside the name is doubled so that it does not end the name: with double
    // quotes, a"b becomes "a""b". The copy is needed because replace() changes its string in
    // place.
    if (nameOpen != QLatin1Char('['))
        return nameOpen + QString(text).replace(nameClose, QString(2, nameClose)) + nameClose;
    // Comes before the digit test, which would double the bracket: 2]x has to become "2]x" in
    // double quotes, not [2]]x].
    if (bracketsHoldNoClose && text.contains(QLatin1Char(']')))
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    // Bare, a name that starts with a digit reads as a number followed by a word ("2nd" as 2
    // named "nd") in every database that takes brackets.
    if (!text.isEmpty() && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        return QLatin1Char('[') + QString(text).replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    return SQLEncodeName(name);
}

QString GeneratedSql::encodeQualifiedName(const QString &storedName) const
{
    // Owner and object are encoded apart and joined by a bare dot, since marks around the whole
    // would make the dot part of a single name. With double quotes, owner a and object t give
    // "a"."t", and without an owner "t" stands alone.
    const QString owner = GetOwnerName(storedName);
    const QString object = encodeName(GetObjectName(storedName));
    return owner.isEmpty() ? object : encodeName(owner) + QLatin1Char('.') + object;
}
