// The standard schema rowset columns and restrictions.
#include "platform/ado/SchemaTable.h"

#include "platform/ado/AdoError.h"

#include <algorithm>
#include <limits>

namespace ado {

namespace {

// One column of a schema rowset as written in the table of specs(): a Latin-1 name and the type
// that describe() expands into a full ColumnInfo.
struct ColumnSpec
{
    const char *name;
    DataTypeEnum type;
};

// The order of columns is the order of the values in each row. The order of restrictions is the
// position a caller gives them in, and each restriction must also name one of the columns, because
// append() looks it up there.
struct RowsetSpec
{
    SchemaEnum schema;
    std::vector<ColumnSpec> columns;
    std::vector<const char *> restrictions;
};

// Short names for the column types, so that the table below stays readable. describe() needs a
// case for each type used here to give the column its size.
constexpr DataTypeEnum text = adVarWChar;
constexpr DataTypeEnum yesNo = adBoolean;
constexpr DataTypeEnum ui2 = adUnsignedSmallInt;
constexpr DataTypeEnum ui4 = adUnsignedInt;
constexpr DataTypeEnum i2 = adSmallInt;
constexpr DataTypeEnum i4 = adInteger;
constexpr DataTypeEnum date = adDate;
constexpr DataTypeEnum guid = adGUID;

// Built on the first call and never changed afterwards, so the pointers BuiltSpec keeps to its
// elements stay valid.
const std::vector<RowsetSpec> &specs()
{
    static const std::vector<RowsetSpec> all = {
        {adSchemaTables,
         {{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text}, {"TABLE_NAME", text}, {"TABLE_TYPE", text},
          {"TABLE_GUID", guid}, {"DESCRIPTION", text}, {"TABLE_PROPID", ui4}, {"DATE_CREATED", date},
          {"DATE_MODIFIED", date}},
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}},
        {adSchemaColumns,
         {{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text}, {"TABLE_NAME", text}, {"COLUMN_NAME", text},
          {"COLUMN_GUID", guid}, {"COLUMN_PROPID", ui4}, {"ORDINAL_POSITION", ui4}, {"COLUMN_HASDEFAULT", yesNo},
          {"COLUMN_DEFAULT", text}, {"COLUMN_FLAGS", ui4}, {"IS_NULLABLE", yesNo}, {"DATA_TYPE", ui2},
          {"TYPE_GUID", guid}, {"CHARACTER_MAXIMUM_LENGTH", ui4}, {"CHARACTER_OCTET_LENGTH", ui4},
          {"NUMERIC_PRECISION", ui2}, {"NUMERIC_SCALE", i2}, {"DATETIME_PRECISION", ui4},
          {"CHARACTER_SET_CATALOG", text}, {"CHARACTER_SET_SCHEMA", text}, {"CHARACTER_SET_NAME", text},
          {"COLLATION_CATALOG", text}, {"COLLATION_SCHEMA", text}, {"COLLATION_NAME", text},
          {"DOMAIN_CATALOG", text}, {"DOMAIN_SCHEMA", text}, {"DOMAIN_NAME", text}, {"DESCRIPTION", text},
          // A column of our providers' own: True for a column the database computes from others
          // (a generated column), which is never written.
          {"IS_COMPUTED", yesNo}},
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"}},
        {adSchemaIndexes,
         {{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text}, {"TABLE_NAME", text}, {"INDEX_CATALOG", text},
          {"INDEX_SCHEMA", text}, {"INDEX_NAME", text}, {"PRIMARY_KEY", yesNo}, {"UNIQUE", yesNo},
          {"CLUSTERED", yesNo}, {"TYPE", ui2}, {"FILL_FACTOR", i4}, {"INITIAL_SIZE", i4}, {"NULLS", i4},
          {"SORT_BOOKMARKS", yesNo}, {"AUTO_UPDATE", yesNo}, {"NULL_COLLATION", i4}, {"ORDINAL_POSITION", ui4},
          {"COLUMN_NAME", text}, {"COLUMN_GUID", guid}, {"COLUMN_PROPID", ui4}, {"COLLATION", i2},
          {"CARDINALITY", adUnsignedBigInt}, {"PAGES", i4}, {"FILTER_CONDITION", text}, {"INTEGRATED", yesNo}},
         {"TABLE_CATALOG", "TABLE_SCHEMA", "INDEX_NAME", "TYPE", "TABLE_NAME"}},
        {adSchemaPrimaryKeys,
         {{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text}, {"TABLE_NAME", text}, {"COLUMN_NAME", text},
          {"COLUMN_GUID", guid}, {"COLUMN_PROPID", ui4}, {"ORDINAL", ui4}, {"PK_NAME", text}},
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"}},
        {adSchemaForeignKeys,
         {{"PK_TABLE_CATALOG", text}, {"PK_TABLE_SCHEMA", text}, {"PK_TABLE_NAME", text}, {"PK_COLUMN_NAME", text},
          {"PK_COLUMN_GUID", guid}, {"PK_COLUMN_PROPID", ui4}, {"FK_TABLE_CATALOG", text}, {"FK_TABLE_SCHEMA", text},
          {"FK_TABLE_NAME", text}, {"FK_COLUMN_NAME", text}, {"FK_COLUMN_GUID", guid}, {"FK_COLUMN_PROPID", ui4},
          {"ORDINAL", ui4}, {"UPDATE_RULE", text}, {"DELETE_RULE", text}, {"PK_NAME", text}, {"FK_NAME", text},
          {"DEFERRABILITY", i2}},
         {"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA",
          "FK_TABLE_NAME"}},
        {adSchemaProcedures,
         {{"PROCEDURE_CATALOG", text}, {"PROCEDURE_SCHEMA", text}, {"PROCEDURE_NAME", text},
          {"PROCEDURE_TYPE", i2}, {"PROCEDURE_DEFINITION", text}, {"DESCRIPTION", text}, {"DATE_CREATED", date},
          {"DATE_MODIFIED", date},
          // A column of our providers' own: where the database tells routines of one name apart by
          // their argument types, the routine's name followed by those types ("f(integer, text)"),
          // whatever name it is listed under; Null where the name alone tells it.
          {"SPECIFIC_NAME", text}},
         {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PROCEDURE_TYPE"}},
        {adSchemaProcedureParameters,
         {{"PROCEDURE_CATALOG", text}, {"PROCEDURE_SCHEMA", text}, {"PROCEDURE_NAME", text},
          {"PARAMETER_NAME", text}, {"ORDINAL_POSITION", ui2}, {"PARAMETER_TYPE", ui2},
          {"PARAMETER_HASDEFAULT", yesNo}, {"PARAMETER_DEFAULT", text}, {"IS_NULLABLE", yesNo}, {"DATA_TYPE", ui2},
          {"CHARACTER_MAXIMUM_LENGTH", ui4}, {"CHARACTER_OCTET_LENGTH", ui4}, {"NUMERIC_PRECISION", ui2},
          {"NUMERIC_SCALE", i2}, {"DESCRIPTION", text}, {"TYPE_NAME", text}, {"LOCAL_TYPE_NAME", text}},
         {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PARAMETER_NAME"}},
        {adSchemaViews,
         {{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text}, {"TABLE_NAME", text}, {"VIEW_DEFINITION", text},
          {"CHECK_OPTION", yesNo}, {"IS_UPDATABLE", yesNo}, {"DESCRIPTION", text}, {"DATE_CREATED", date},
          {"DATE_MODIFIED", date}},
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"}},
        {adSchemaProcedureColumns,
         {{"PROCEDURE_CATALOG", text}, {"PROCEDURE_SCHEMA", text}, {"PROCEDURE_NAME", text}, {"COLUMN_NAME", text},
          {"COLUMN_GUID", guid}, {"COLUMN_PROPID", ui4}, {"ROWSET_NUMBER", i4}, {"ORDINAL_POSITION", i4},
          {"IS_NULLABLE", yesNo}, {"DATA_TYPE", ui2}, {"TYPE_GUID", guid}, {"CHARACTER_MAXIMUM_LENGTH", ui4},
          {"CHARACTER_OCTET_LENGTH", ui4}, {"NUMERIC_PRECISION", ui2}, {"NUMERIC_SCALE", i2}},
         {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "COLUMN_NAME"}},
        {adSchemaDBInfoLiterals,
         {{"LiteralName", text}, {"LiteralValue", text}, {"InvalidChars", text}, {"InvalidStartingChars", text},
          {"Literal", i4}, {"Maxlen", i4}},
         {}},
        {adSchemaProviderTypes,
         {{"TYPE_NAME", text}, {"DATA_TYPE", ui2}, {"COLUMN_SIZE", ui4}, {"LITERAL_PREFIX", text},
          {"LITERAL_SUFFIX", text}, {"CREATE_PARAMS", text}, {"IS_NULLABLE", yesNo}, {"CASE_SENSITIVE", yesNo},
          {"SEARCHABLE", ui4}, {"UNSIGNED_ATTRIBUTE", yesNo}, {"FIXED_PREC_SCALE", yesNo},
          {"AUTO_UNIQUE_VALUE", yesNo}, {"LOCAL_TYPE_NAME", text}, {"MINIMUM_SCALE", i2}, {"MAXIMUM_SCALE", i2},
          {"GUID", guid}, {"TYPELIB", text}, {"VERSION", text}, {"IS_LONG", yesNo}, {"BEST_MATCH", yesNo},
          {"IS_FIXEDLENGTH", yesNo}},
         {"DATA_TYPE", "BEST_MATCH"}},
    };
    return all;
}

// Derives the column's description from its type alone. Every column is marked as nullable, since
// newRow() starts each value as Null and a provider may leave it so.
ColumnInfo describe(const ColumnSpec &spec)
{
    ColumnInfo c;
    c.name = QString::fromLatin1(spec.name);
    c.type = spec.type;
    c.attributes = adFldIsNullable | adFldMayBeNull;
    switch (spec.type) {
    // The size is only what the description states: set() stores a text as it is given, so a view
    // definition longer than 255 characters is not cut.
    case adVarWChar: c.definedSize = 255; break;
    case adBoolean: c.definedSize = 2; c.attributes |= adFldFixed; break;
    case adUnsignedSmallInt: case adSmallInt: c.definedSize = 2; c.precision = 5; c.attributes |= adFldFixed; break;
    case adUnsignedInt: case adInteger: c.definedSize = 4; c.precision = 10; c.attributes |= adFldFixed; break;
    case adUnsignedBigInt: c.definedSize = 8; c.precision = 20; c.attributes |= adFldFixed; break;
    case adDate: c.definedSize = 8; c.attributes |= adFldFixed; break;
    case adGUID: c.definedSize = 16; c.attributes |= adFldFixed; break;
    default: break;
    }
    return c;
}

// Whether a row's value passes one restriction. The case rule applies to every comparison made as
// text: with Qt::CaseInsensitive, "orders" finds "Orders".
bool matches(const Variant &value, const Variant &restriction, Qt::CaseSensitivity names)
{
    // A column left Null passes no restriction, so a row without a TABLE_SCHEMA is dropped as soon
    // as a schema is asked for.
    if (value.isNull())
        return false;
    // A number given as the restriction, or a Boolean in the row, is compared by value. A
    // restriction given as text for a numeric column falls through to the comparison of texts
    // below.
    if (restriction.isNumericType() || value.type() == Variant::Boolean)
        return value.equals(restriction);
    return value.toString().compare(restriction.toString(), names) == 0;
}

// The columns and restriction columns of each kind, described once: a provider that fills a
// rowset table by table makes many tables of one kind, which then share one column list.
struct BuiltSpec
{
    // Points into the static vector of specs(), which this struct does not own.
    const RowsetSpec *spec;
    QList<ColumnInfo> columns;
    QStringList restrictionColumns;
};

const std::vector<BuiltSpec> &builtSpecs()
{
    // The initializer calls specs(), so that vector is complete before this one and is destroyed
    // after it; the spec pointers hold for the whole life of this list.
    static const std::vector<BuiltSpec> built = [] {
        std::vector<BuiltSpec> out;
        for (const RowsetSpec &spec : specs()) {
            BuiltSpec b{&spec, {}, {}};
            for (const ColumnSpec &c : spec.columns)
                b.columns.append(describe(c));
            for (const char *r : spec.restrictions)
                b.restrictionColumns << QString::fromLatin1(r);
            out.push_back(std::move(b));
        }
        return out;
    }();
    return built;
}

} // namespace

// Makes an empty table of the given kind, ready for newRow(), set() and append(). Fewer
// restrictions than the kind has are accepted, and the missing ones do not filter.
std::unique_ptr<SchemaTable> SchemaTable::create(SchemaEnum schema, const QList<Variant> &restrictions)
{
    for (const BuiltSpec &built : builtSpecs()) {
        if (built.spec->schema != schema)
            continue;
        // Keeps append() within m_restrictionColumns, which it indexes by restriction position.
        // Primary keys take up to three restrictions, so a fourth raises 3001; the literals rowset
        // takes none.
        if (restrictions.size() > qsizetype(built.spec->restrictions.size()))
            raise(3001, QStringLiteral("ADODB.Connection"),
                  QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                 "with one another."));
        auto table = std::make_unique<SchemaTable>();
        table->m_columns = built.columns;
        table->m_restrictionColumns = built.restrictionColumns;
        table->m_restrictions = restrictions;
        return table;
    }
    // Reached for a schema kind that has no entry in specs().
    raise(adoErr::NotCapable, QStringLiteral("ADODB.Connection"));
}

// The restriction at a position counted from 0, as text. One not given, Empty or Null comes back
// as an empty string, the same as a restriction that is an empty text; append() likewise treats
// all of these as no restriction.
QString SchemaTable::restriction(int position) const
{
    if (position >= m_restrictions.size())
        return QString();
    const Variant &r = m_restrictions[position];
    return r.isEmpty() || r.isNull() ? QString() : r.toString();
}

// The position of a column named by a literal. The method is const but records each name found in
// m_indexOf, so filling many rows searches the column list once per name rather than once per
// value.
int SchemaTable::indexOf(const char *column) const
{
    const auto known = m_indexOf.constFind(column);
    if (known != m_indexOf.cend())
        return *known;
    const QLatin1StringView name(column);
    // Names are compared with case. The lengths are compared first, which rules out most columns
    // cheaply.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.size() == name.size() && m_columns[i].name == name) {
            m_indexOf.insert(column, i);
            return i;
        }
    // The name must be a column of this table's own kind; a debug build stops here with the name
    // it could not find.
    Q_ASSERT_X(false, "SchemaTable", column);
    return -1;
}

// The same search for names held as QString, without the cache: used for restriction columns and
// sort keys.
int SchemaTable::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == column)
            return i;
    Q_ASSERT_X(false, "SchemaTable", qPrintable(column));
    return -1;
}

// Hands out a row with every column Null, so a provider sets only what it knows. The buffer of the
// last row append() kept is used again, which saves an allocation per row.
SchemaTable::Row SchemaTable::newRow() const
{
    Row row = std::move(m_spare);
    // Needed whatever the buffer held before: it gives the row its full width, so set() can write
    // to any column by index.
    row.assign(size_t(m_columns.size()), Variant::null());
    return row;
}

// Stores a value under a column name, converted to the column's type where it is a number or
// Boolean bound for a numeric or Boolean column.
void SchemaTable::set(Row &row, const char *column, const Variant &value) const
{
    const int i = indexOf(column);
    const ColumnInfo &c = m_columns[i];
    // Empty becomes Null, so readers meet one form of "no value". Texts are kept unconverted even
    // in a numeric column, and text and GUID columns take whatever they are given.
    if (value.isNull() || value.isEmpty() || value.isString() || c.type == adVarWChar || c.type == adGUID) {
        row[size_t(i)] = value.isEmpty() ? Variant::null() : value;
        return;
    }
    // Numbers take the width of their column, as the rowset's readers expect.
    switch (c.type) {
    case adBoolean: row[size_t(i)] = Variant(value.toBool()); break;
    // A size beyond the column's range (a driver reporting 4294967295 for an unbounded text)
    // is stored as the largest value the column holds, never an overflow.
    case adSmallInt: case adUnsignedSmallInt:
        // The signed 16-bit range serves both types: 202 stays 202, while 65535 is stored as
        // 32767. The clamp must come before the cast, which could not represent a larger number.
        row[size_t(i)] = Variant::integer(qint16(std::clamp<double>(value.toDouble(), -32768, 32767)));
        break;
    case adInteger: case adUnsignedInt:
        // Clamped as a double, which holds both limits exactly: 4294967295 becomes 2147483647. A
        // fraction is cut off by the cast.
        row[size_t(i)] = Variant(int(std::clamp<double>(value.toDouble(), std::numeric_limits<qint32>::min(),
                                                        std::numeric_limits<qint32>::max())));
        break;
    // Converted without passing through a double, which holds whole numbers exactly only up to
    // 2^53.
    case adUnsignedBigInt: row[size_t(i)] = Variant(value.toLongLong()); break;
    default: row[size_t(i)] = value; break;
    }
}

// Keeps the row only if it passes every restriction given, so a provider may offer more rows than
// were asked for. The values go to the end of m_values, one row after another, and m_order gets
// the row's number.
void SchemaTable::append(Row row, Qt::CaseSensitivity names)
{
    for (int r = 0; r < m_restrictions.size(); ++r) {
        const Variant &restriction = m_restrictions[r];
        if (restriction.isEmpty() || restriction.isNull() || (restriction.isString() && restriction.toString().isEmpty()))
            continue;
        // Restriction r belongs to column name r of the kind's list, not to column r of the row:
        // for indexes, restriction 2 is INDEX_NAME and restriction 4 is TABLE_NAME.
        const int column = columnIndex(m_restrictionColumns[r]);
        if (!matches(row[size_t(column)], restriction, names))
            return;
    }
    // Must run before the values are added, as the row's number is the count of rows already
    // stored: 18 values in a table 9 columns wide make this row 2. The lower bound of 1 avoids a
    // division by zero.
    m_order.push_back(m_values.size() / std::max<size_t>(1, size_t(m_columns.size())));
    for (Variant &value : row) {
        m_values.append(value);
        value = Variant();
    }
    // Gives the emptied buffer back for the next newRow(). A row refused by a restriction returns
    // earlier and does not get here.
    m_spare = std::move(row);
}

// Fills the literals rowset from what differs between databases, the quote and the catalog
// separator. The table must have been created for adSchemaDBInfoLiterals, whose columns are named
// below.
void SchemaTable::appendLiterals(const QString &quote, const QString &catalogSeparator)
{
    struct Literal
    {
        const char *name;
        QString value;
        int number;
    };
    const Literal literals[] = {
        {"CATALOG_SEPARATOR", catalogSeparator, 3}, {"LIKE_PERCENT", QStringLiteral("%"), 12},
        {"LIKE_UNDERSCORE", QStringLiteral("_"), 13}, {"QUOTE", quote, 15}, {"QUOTE_PREFIX", quote, 15},
        {"SCHEMA_SEPARATOR", QStringLiteral("."), 27}, {"QUOTE_SUFFIX", quote, 28},
    };
    for (const Literal &l : literals) {
        // A literal the database does not have gets no row, such as the catalog separator when it
        // is passed empty.
        if (l.value.isEmpty())
            continue;
        // InvalidChars and InvalidStartingChars are not set and stay Null. Maxlen is the length of
        // the literal itself, so "%" gives 1.
        auto row = newRow();
        set(row, "LiteralName", l.name);
        set(row, "LiteralValue", l.value);
        set(row, "Literal", l.number);
        set(row, "Maxlen", int(l.value.size()));
        append(std::move(row));
    }
}

// Sorts the row numbers in m_order and leaves the values where they are. Call it after the last
// append() and before the first fetch(): later rows would go to the end unsorted, and fetch()
// counts its position in m_order.
void SchemaTable::sortBy(const QStringList &columns)
{
    std::vector<int> keys;
    for (const QString &c : columns)
        keys.push_back(columnIndex(c));
    const size_t width = size_t(m_columns.size());
    // Stable, so rows equal in all keys keep the order they were appended in.
    std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
        for (int k : keys) {
            // Value k of row a lies at a * width + k: with 9 columns, column 3 of row 2 is value
            // 21.
            const Variant x = m_values.value(a * width + size_t(k));
            const Variant y = m_values.value(b * width + size_t(k));
            // Null sorts before any value. Two Nulls are equal, and the next key decides.
            if (x.isNull() != y.isNull())
                return x.isNull();
            if (x.isNull())
                continue;
            // Two numbers are compared as numbers, so 9 comes before 10, which as texts would be
            // the other way round. Anything else is compared as text without regard to case.
            const int c = x.isNumericType() && y.isNumericType()
                ? (x.toDouble() < y.toDouble() ? -1 : x.toDouble() > y.toDouble() ? 1 : 0)
                : x.toString().compare(y.toString(), Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        // Equal rows must answer false, as the sort requires a strict ordering.
        return false;
    });
}

// Appends the next row's values to out, in column order and in the order of m_order, and moves on
// by one row. At the end it returns false and leaves out as it was.
bool SchemaTable::fetch(ValueStore &out)
{
    if (m_next >= m_order.size())
        return false;
    const size_t width = size_t(m_columns.size());
    // m_order holds row numbers, so the width turns one into the index of the row's first value.
    const size_t start = m_order[m_next++] * width;
    for (size_t i = 0; i < width; ++i)
        out.appendFrom(m_values, start + i);
    return true;
}

} // namespace ado
