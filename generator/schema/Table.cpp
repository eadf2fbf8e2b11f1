// A table: its collections, name forms, query clauses, load and attribute values.
#include "generator/schema/Table.h"

#include "generator/core/DistinctObjectName.h"
#include "generator/core/SessionReadings.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/FirstFieldText.h"
#include "generator/schema/TableLoader.h"
#include "platform/com/ComError.h"

// Answers what scripts and the project document ask about one database object: its names in
// quoted, compressed and plain forms, the clauses of a stored query, and its attribute values.
// Load hands the table to a TableLoader, a friend class with access to the private fields. The
// attribute lists, file prefix and file name come from m_loaded when it is set and from the
// repository otherwise. Name forms start either from m_storedName, which may carry an owner, or
// from the file name. Collections and parsed clauses are made on first use and kept.
const QString Table::GlobalTableName = QStringLiteral("_Global");

Columns &Table::Columns()
{
    // The leading :: picks the class, since inside Table the plain name means this method; the
    // same holds in the accessors below.
    if (!m_columns)
        m_columns = std::make_unique<::Columns>();
    return *m_columns;
}

// A separate collection object of the same class as Columns(); clearing one leaves the other's
// list alone.
Columns &Table::PKColumns()
{
    if (!m_pkColumns)
        m_pkColumns = std::make_unique<::Columns>();
    return *m_pkColumns;
}

Indexs &Table::Indexs()
{
    if (!m_indexs)
        m_indexs = std::make_unique<::Indexs>();
    return *m_indexs;
}

Keys &Table::Keys()
{
    if (!m_keys)
        m_keys = std::make_unique<::Keys>();
    return *m_keys;
}

Hierarchys &Table::Hierarchys()
{
    if (!m_hierarchys)
        m_hierarchys = std::make_unique<::Hierarchys>();
    return *m_hierarchys;
}

Columns &Table::ProcedureParameters()
{
    if (!m_procedureParameters)
        m_procedureParameters = std::make_unique<::Columns>();
    return *m_procedureParameters;
}

// What is read back can differ from what setTableName stored: "dbo.Orders" reads as "Orders". The
// repository statements below therefore bind m_storedName, not this.
QString Table::TableName() const
{
    return GetObjectName(m_storedName.toString());
}

QString Table::TableOwner() const
{
    return GetOwnerName(m_storedName.toString());
}

QString Table::ConnectionString_NoProvider() const
{
    return GetProviderClause(m_connectionString.toString());
}

QString Table::ConnectionProviderName() const
{
    return GetProviderName(m_connectionString.toString());
}

// Built on the name the object's files take, which can differ from TableName() inside a project.
// With nothing loaded and an empty project name, the object name itself is compressed.
QString Table::CompressedTableName() const
{
    return CompressedName(fileNameFor(m_projectName));
}

std::optional<RoutineSignature> Table::callSignature() const
{
    // Both conditions must hold: the type is exactly "PROCEDURE" and the database lists routines
    // with their argument types. Otherwise callers get no signature and fall back to the plain
    // name.
    if (m_tableType.toString() != QLatin1String("PROCEDURE") || !generatedSql().listsOverloadArguments)
        return std::nullopt;
    return listedRoutineSignature(TableName());
}

QString Table::SQLEncodedTableName() const
{
    return doc::keptGraveAccents(sqlEncodedName());
}

QString Table::sqlEncodedName() const
{
    const std::optional<RoutineSignature> signature = callSignature();
    return generatedSql().encodeName(signature ? signature->ownName : TableName());
}

// Walks the parameters twice, first to collect their directions and then to hand out the types by
// position, so the collection must not change in between.
void Table::assignArgumentTypes()
{
    const std::optional<RoutineSignature> signature = callSignature();
    QStringList directions;
    for (const std::shared_ptr<Column> &parameter : ProcedureParameters())
        directions << parameter->ParameterType().toString();
    // Without a signature the list holds one empty string per parameter, so with three parameters
    // all three have any earlier type overwritten by an empty one. The loop below indexes by
    // position, so the list needs an entry for each parameter.
    const QStringList types = signature ? parameterArgumentTypes(signature->argumentTypes, directions)
                                        : QStringList(directions.size());
    qsizetype i = 0;
    for (const std::shared_ptr<Column> &parameter : ProcedureParameters())
        parameter->setSQLArgumentType(types[i++]);
}

QString Table::encodedQualifiedName() const
{
    // A routine listed with its argument types is named in SQL by its own name.
    const GeneratedSql dialect = generatedSql();
    const std::optional<RoutineSignature> signature = callSignature();
    if (!signature)
        return dialect.encodeQualifiedName(m_storedName.toString());
    // The owner still comes from the stored name, as the signature supplies the routine's own name
    // and types; without an owner no leading dot is written.
    const QString owner = TableOwner();
    const QString own = dialect.encodeName(signature->ownName);
    return owner.isEmpty() ? own : dialect.encodeName(owner) + QLatin1Char('.') + own;
}

QString Table::SQLEncodedQualifiedTableName() const
{
    // Brackets enclose the stored name whole, as they always did, unless a part of it holds a
    // "." (it is then stored quoted); a database that takes no brackets gets owner and object
    // quoted apart.
    const GeneratedSql dialect = generatedSql();
    const QString stored = m_storedName.toString();
    return dialect.nameOpen == QLatin1Char('[') && !HasQuotedNamePart(stored)
               ? SQLEncodeName(m_storedName)
               : doc::keptGraveAccents(encodedQualifiedName());
}

QString Table::SQLQueryText() const
{
    return SavedQueryStatement(m_queryText.toString());
}

// The reference points into the cached member. Once the query text changes, the next call replaces
// the clauses, so do not hold the reference across such a change.
const SelectClauses &Table::savedQueryClauses() const
{
    const QString text = SQLQueryText();
    // The statement text is worked out and compared on each call; the clauses are read again just
    // when it differs from the cached one.
    if (!m_savedQueryClauses || m_savedQueryClauses->text() != text)
        m_savedQueryClauses.emplace(text, SessionReadings::of(m_connectionString.toString(), generatedSql().textReading));
    return *m_savedQueryClauses;
}

// Not const because Columns() may have to create its collection.
SavedQueryListing Table::savedQueryListing(const SelectClauses &clauses)
{
    QList<SavedQueryListing::Column> columns;
    for (const std::shared_ptr<Column> &column : Columns())
        columns.append({column->ColumnName().toString(), column->SQLNonAliasedColumnName().toString()});
    return SavedQueryListing(TableName(), clauses, columns, generatedSql());
}

// This and the clause getters below share savedQueryClauses(), so asking for several clauses of an
// unchanged query parses it once.
QString Table::SQLQuery_Select() const
{
    return savedQueryClauses().select();
}

QString Table::SQLQuery_Where() const
{
    return savedQueryClauses().where();
}

QString Table::SQLQuery_GroupBy() const
{
    return savedQueryClauses().groupBy();
}

QString Table::SQLQuery_Having() const
{
    return savedQueryClauses().having();
}

QString Table::SQLQuery_OrderBy() const
{
    return savedQueryClauses().orderBy();
}

QString Table::SafeTableName() const
{
    return MakeSafeName(fileNameFor(m_projectName));
}

QString Table::CompressedFiller25() const
{
    return doc::filler25(CompressedTableName());
}

QString Table::CompressedSpacer() const
{
    return doc::spacer(CompressedTableName());
}

void Table::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    withTrail(QStringLiteral("Table.Load"), [&] { loadRows(ProjectName, Connection, TableName); });
}

void Table::loadRows(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    // The scope covers one table, and this object is registered with the loader before load()
    // runs.
    TableLoader loader(TableLoadScope::single(ProjectName, Connection, TableName));
    loader.add(*this, Connection, TableName);
    loader.load();
}

QList<Table::AttributeRow> Table::attributeValuesFor(const QString &ProjectName)
{
    // A loaded table returns the list it kept, whatever ProjectName is passed and whatever was
    // stored since; an unloaded one queries the repository on each call.
    if (m_loaded)
        return m_loaded->attributeValues;
    return readAttributeRows(TableLoader::attributeValuesSql(
                                 TableLoadScope::single(ProjectName, m_connection, m_storedName)),
                             false);
}

QList<Table::AttributeRow> Table::templateAttributeValuesFor(const QString &ProjectName)
{
    if (m_loaded)
        return m_loaded->templateAttributeValues;
    return readAttributeRows(TableLoader::templateAttributeValuesSql(
                                 TableLoadScope::single(ProjectName, m_connection, m_storedName)),
                             true);
}

QString Table::filePrefixFor(const QString &ProjectName) const
{
    return m_loaded ? m_loaded->filePrefix : readFilePrefix(ProjectName);
}

// A loaded table gives its kept name without looking at ProjectName.
QString Table::fileNameFor(const QString &ProjectName) const
{
    if (m_loaded)
        return m_loaded->fileName;
    // A table made by hand, outside any project, has no other objects to be told apart from.
    return ProjectName.isEmpty() ? TableName() : DistinctObjectName(ProjectName, m_storedName.toString());
}

QString Table::readFilePrefix(const QString &ProjectName)
{
    return firstFieldText(
        {QStringLiteral(
             "SELECT Value FROM tblPropertyValue WHERE ProjectName = ? AND Name = 'FilePrefix' AND ArrayIndex = 0"),
         {ProjectName}},
        QStringLiteral("Value"));
}

// The flag is handed to TableLoader::attributeRow and must match the statement: true with the
// template attribute statement, false with the plain one.
QList<Table::AttributeRow> Table::readAttributeRows(const RepositoryStatement &statement, bool templateValues)
{
    QList<AttributeRow> out;
    ado::Recordset rows = KavoGenGetRecordSet(statement);
    for (; !rows.eof(); rows.moveNext())
        out.append(TableLoader::attributeRow(rows, templateValues));
    rows.close();
    return out;
}

// Queries the repository each time, even for a loaded table, so it does not depend on the lists
// kept by the load.
QString Table::AttributeValue(const Variant &AttributeName)
{
    return withTrail(QStringLiteral("Table.AttributeValue"), [&] {
        return firstFieldText(
            {QStringLiteral("SELECT AttributeName, Value From tblTableAttributeValue Where ProjectName = ? And "
                            "TableName = ? And [Connection] = ? And AttributeName = ?"),
             {m_projectName, m_storedName, m_connection, AttributeName}},
            QStringLiteral("Value"));
    });
}

QString Table::TemplateAttributeValue(const Variant &AttributeName, const Variant &TemplateFileName)
{
    return withTrail(QStringLiteral("Table.TemplateAttributeValue"), [&] {
        // Values belong to the ? marks by position. The connection comes before the table name
        // here, the reverse of AttributeValue, so the two value lists are not interchangeable.
        return firstFieldText(
            {QStringLiteral("SELECT * From tblTemplateTableAttributeValue Where ProjectName = ? And [Connection] = ? "
                            "And TableName = ? And TemplateFileName = ? And AttributeName = ?"),
             {m_projectName, m_connection, m_storedName, TemplateFileName, AttributeName}},
            QStringLiteral("Value"));
    });
}

std::shared_ptr<Table> Table::sharedSelf()
{
    // For a table without a shared owner lock() gives null, where shared_from_this() would throw
    // std::bad_weak_ptr.
    if (std::shared_ptr<Table> owned = weak_from_this().lock())
        return owned;
    // A table that is not shared-owned is exposed without ownership; its owner outlives the run.
    return std::shared_ptr<Table>(std::shared_ptr<Table>(), this);
}
