// PostgreSQL columns from the catalog, described as its ODBC driver describes them.
#include "platform/ado/PostgresColumns.h"

#include "platform/ado/OdbcCatalog.h"
#include "platform/ado/OdbcSession.h"

#include <QSet>
#include <QStringList>

namespace ado {

namespace {

// The type oids the driver gives a description of their own.
enum PgType : qint64 {
    Bool = 16, Bytea = 17, Char = 18, Name = 19, Int8 = 20, Int2 = 21, Int2Vector = 22, Int4 = 23, Text = 25,
    Oid = 26, Xid = 28, Cid = 29, OidVector = 30, Xml = 142, XmlArray = 143, Cidr = 650, Float4 = 700,
    Float8 = 701, Unknown = 705, Money = 790, Macaddr = 829, Inet = 869, BpcharArray = 1014,
    VarcharArray = 1015, Bpchar = 1042, Varchar = 1043, Date = 1082, Time = 1083, Timestamp = 1114,
    TimestampTz = 1184, Interval = 1186, Bit = 1560, Varbit = 1562, Numeric = 1700, Refcursor = 1790,
    Uuid = 2950
};

// ODBC's type codes; the Unicode driver describes every character type as a wide one.
constexpr int sqlChar = -8, sqlNumeric = 2, sqlInteger = 4, sqlSmallInt = 5, sqlFloat = 6, sqlReal = 7,
              sqlVarChar = -9, sqlDate = 91, sqlTime = 92, sqlTimestamp = 93, sqlLongVarChar = -10,
              sqlLongVarBinary = -4, sqlBigInt = -5, sqlBit = -7, sqlGuid = -11, sqlNarrowVarChar = 12;

// The driver's limits for texts: longer varying texts are long texts; a text without a length
// counts as the longest long text; a character takes two bytes (UTF-16).
constexpr int maxVarcharSize = 255, maxLongVarcharSize = 8190, bytesPerCharacter = 2;

PostgresColumnDescription described(int type, const Variant &size, const Variant &digits,
                                    const Variant &octets = Variant(-1))
{
    PostgresColumnDescription d;
    d.dataType = type;
    d.columnSize = size;
    d.decimalDigits = digits;
    d.octetLength = octets;
    return d;
}

// A character type of `length` characters: a long text beyond the driver's varying size.
PostgresColumnDescription text(int shortType, int length)
{
    return described(length > maxVarcharSize ? sqlLongVarChar : shortType, length, Variant::null(),
                     length * bytesPerCharacter);
}

// A time of day or a timestamp: the fraction's digits, six when the column does not say.
int fractionDigits(int typeModifier)
{
    return typeModifier >= 0 ? typeModifier : 6;
}

std::optional<PostgresColumnDescription> describeType(const PostgresColumnFacts &f)
{
    const int mod = f.typeModifier;
    switch (f.baseType) {
    case Int2: return described(sqlSmallInt, 5, 0);
    case Int4: case Oid: case Xid: return described(sqlInteger, 10, 0);
    case Int8: return described(sqlBigInt, 19, 0);
    case Numeric:
        if (mod < 4)
            return described(sqlNumeric, 28, 6);
        return described(sqlNumeric, ((mod - 4) >> 16) & 0xffff, (mod - 4) & 0xffff);
    case Float4: return described(sqlReal, 9, 0);
    case Float8: return described(sqlFloat, 17, 0);
    case Money: return described(sqlFloat, 10, 0);
    case Bpchar: return text(sqlChar, mod > 4 ? mod - 4 : maxVarcharSize);
    case Varchar: return text(sqlVarChar, mod > 4 ? mod - 4 : maxVarcharSize);
    case Text:
        return described(sqlLongVarChar, maxLongVarcharSize, Variant::null(), maxLongVarcharSize * bytesPerCharacter);
    case Name: return described(sqlVarChar, 63, Variant::null());
    case Char: return described(sqlChar, 1, Variant::null());
    case Bool: return described(sqlBit, 1, Variant::null());
    case Bytea: return described(sqlLongVarBinary, -4, Variant::null(), -4);
    case Date: return described(sqlDate, 10, Variant::null());
    case Time: return described(sqlTime, 8, fractionDigits(mod));
    case Timestamp: case TimestampTz: {
        const int digits = fractionDigits(mod);
        return described(sqlTimestamp, 19 + (digits > 0 ? digits + 1 : 0), digits);
    }
    case Uuid: return described(sqlGuid, 37, Variant::null());
    case Xml: return described(sqlLongVarChar, maxVarcharSize, Variant::null());
    case Inet: case Cidr: return described(sqlVarChar, 50, Variant::null());
    case Macaddr: return described(sqlVarChar, 17, Variant::null());
    case Bit: return described(sqlNarrowVarChar, mod > 0 ? mod : 1, Variant::null());
    case Interval:
        if (mod >= 0)
            return std::nullopt; // its size depends on its fields and precision
        return described(sqlVarChar, 32, Variant::null());
    case Varbit: case Int2Vector: case OidVector: case Cid: case XmlArray: case Unknown: case BpcharArray:
    case VarcharArray: case Refcursor:
        return std::nullopt;
    default:
        // Any other type the driver does not know reads as a varying text of its longest size; one
        // with a length or precision of its own it sizes in its own way.
        if (mod >= 0)
            return std::nullopt;
        return described(sqlVarChar, maxVarcharSize, Variant::null());
    }
}

} // namespace

std::optional<PostgresColumnDescription> describePostgresColumn(const PostgresColumnFacts &facts)
{
    // The large-object type is a domain the driver recognises by its name.
    if (facts.typeName == QLatin1String("lo"))
        return std::nullopt;
    std::optional<PostgresColumnDescription> d = describeType(facts);
    if (!d)
        return d;
    // Made by the database: an identity column and a serial one (a column that refuses Null and
    // takes its default from a sequence) of an integer type, whatever its width (the driver itself
    // marks none of two bytes).
    const bool sequenced = facts.defaultExpression.isString()
                           && facts.defaultExpression.toString().startsWith(QLatin1String("nextval("), Qt::CaseInsensitive);
    const bool integer = facts.baseType == Int2 || facts.baseType == Int4 || facts.baseType == Int8;
    if ((facts.identity || sequenced) && !integer)
        return std::nullopt;
    d->autoIncrement = integer && (facts.identity || (sequenced && facts.notNull));
    return d;
}

bool readsPostgresCatalogInBatches(const OdbcSession &session)
{
    // The Unicode driver with its default type settings.
    const ConnectionIdentity &identity = session.knownIdentity();
    if (!identity.isPostgres() || !session.driverTypeSettingsAreDefault() || identity.driver != DriverKind::PostgreSQLUnicode
        || !session.supports(SQL_API_SQLPRIMARYKEYS))
        return false;
    // Generated columns came with 12.
    return identity.serverMajorVersion() >= 12;
}

QList<PostgresRelation> postgresRelations(const OdbcSession &session)
{
    const CatalogResult result = keptCatalogQuery(
        session,
        QStringLiteral("SELECT c.oid::int8, c.relnatts::int4, n.nspname::varchar, c.relname::varchar"
                       " FROM pg_catalog.pg_class c"
                       " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                       " WHERE c.relkind IN ('r', 'v', 'm', 'f', 'p')"
                       " AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')"
                       " ORDER BY n.nspname, c.relname"));
    QList<PostgresRelation> relations;
    relations.reserve(result.rows.size());
    for (const auto &row : result.rows)
        if (row.size() >= 4)
            relations.append({row[0].toLongLong(), int(row[1].toLong()), row[2].toString(), row[3].toString()});
    return relations;
}

QList<qint64> postgresExistingRelations(const OdbcSession &session, const QList<qint64> &oids)
{
    if (oids.isEmpty())
        return {};
    const CatalogResult result = catalogQuery(
        session, QStringLiteral("SELECT c.oid::int8 FROM pg_catalog.pg_class c WHERE c.oid IN (") + postgresOidList(oids)
                     + QLatin1Char(')'),
        {});
    QSet<qint64> present;
    for (const auto &row : result.rows)
        if (!row.isEmpty())
            present.insert(row[0].toLongLong());
    QList<qint64> existing;
    for (const qint64 oid : oids)
        if (present.contains(oid))
            existing.append(oid);
    return existing;
}

QString postgresOidList(const QList<qint64> &oids)
{
    QStringList list;
    list.reserve(oids.size());
    for (const qint64 oid : oids)
        list << QString::number(oid);
    return list.join(QLatin1Char(','));
}

QString postgresColumnsQuery(const QList<qint64> &oids)
{
    // The attributes are picked by their relation too: the server then reads only the batch's
    // attributes through their index instead of scanning every attribute of the database for
    // each batch. A default is looked up only for a column that has one.
    const QString relations = postgresOidList(oids);
    return QStringLiteral(
               "SELECT current_database()::varchar, n.nspname::varchar, c.relname::varchar, a.attname::varchar,"
               " (CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END)::int8, t.typname::varchar,"
               " (CASE WHEN a.atttypmod = -1 AND t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END)::int4,"
               " (a.attnotnull OR (t.typtype = 'd' AND t.typnotnull))::int4, (CASE WHEN a.atthasdef THEN (SELECT pg_catalog.pg_get_expr(d.adbin, d.adrelid)"
               " FROM pg_catalog.pg_attrdef d WHERE d.adrelid = a.attrelid AND d.adnum = a.attnum) END)::varchar,"
               " (a.attgenerated <> '')::int4, (a.attidentity <> '')::int4"
               " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
               " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
               " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
               " WHERE c.oid IN (")
           + relations + QStringLiteral(") AND a.attrelid IN (") + relations
           + QStringLiteral(") ORDER BY n.nspname, c.relname, a.attnum");
}

PostgresColumnFacts postgresColumnFacts(const QList<Variant> &row)
{
    auto at = [&](int i) { return i < row.size() ? row[i] : Variant::null(); };
    PostgresColumnFacts f;
    f.baseType = at(4).toLongLong();
    f.typeName = at(5).toString();
    f.typeModifier = int(at(6).toLong());
    f.notNull = at(7).toLong() != 0;
    f.defaultExpression = at(8).isNull() ? Variant::null() : Variant(at(8).toString());
    f.generated = at(9).toLong() != 0;
    f.identity = at(10).toLong() != 0;
    return f;
}

} // namespace ado
