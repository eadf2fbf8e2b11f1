// Loading and rendering a column collection.
#include "generator/schema/Columns.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/Table.h"
#include "generator/schema/TableLoadScope.h"
#include "generator/schema/frmScriptor.h"
#include "platform/com/ComError.h"

// Fills a keyed collection with the columns of one object and renders them in order into the
// project document. Load builds the statement with rowsSql and passes each row to addRow, which
// makes a Column, ties it to the parent table and to a shared ColumnDetails, and stores it under
// its name. The rendering methods differ only in how many columns they ask for and whether they
// return text or append bytes; they meet in appendRendered, which makes each column current in the
// script host before rendering it.
Table *Columns::Parent() const
{
    return m_parent;
}

void Columns::setParentTable(Table *table)
{
    m_parent = table;
}

void Columns::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                   const Variant &Kind)
{
    withTrail(QStringLiteral("Columns.Load"), [&] {
        m_items.Clear();
        // One details object serves all columns of this load. It reads each kind for the whole
        // object when first asked, so later columns find their rows already in memory.
        const auto details = std::make_shared<ColumnDetails>(ProjectName, Connection, TableName);
        // rowsSql compares kinds in capitals, so the caller's spelling is normalised first.
        const QString kind = Kind.toString().toUpper();
        ado::Recordset rows =
            KavoGenGetRecordSet(rowsSql(kind, TableLoadScope::single(ProjectName, Connection, TableName)));
        for (; !rows.eof(); rows.moveNext())
            addRow(rows, ProjectName, kind == QLatin1String("PROCEDURECOLUMN"), details);
        rows.close();
    });
}

RepositoryStatement Columns::rowsSql(const QString &kind, const TableLoadScope &scope)
{
    // An index lists its columns by name only, so type facts are joined in from tblColumn.
    // Sequence is the position within the key, not within the table. The inner joins drop an index
    // column that has no tblColumn row.
    if (kind == QLatin1String("PKCOLUMN"))
        return QStringLiteral(
                   "SELECT tblIndex.ProjectName, tblIndex.[Connection], tblIndex.TableName, tblIndexColumn.Sequence, "
                   "tblIndexColumn.ColumnName, tblColumn.Type, tblColumn.Fixed, tblColumn.AllowNull, "
                   "tblColumn.[AutoIncrement], tblColumn.DefinedSize, tblColumn.NumericScale, tblColumn.Precision, "
                   "tblColumn.PrimaryKeyField, tblColumn.SQLColumnFullName"
                   " FROM (tblIndex INNER JOIN tblIndexColumn"
                   " ON (tblIndex.IndexName = tblIndexColumn.IndexName)"
                   " AND (tblIndex.[Connection] = tblIndexColumn.[Connection])"
                   " AND (tblIndex.TableName = tblIndexColumn.TableName)"
                   " AND (tblIndex.ProjectName = tblIndexColumn.ProjectName))"
                   " INNER JOIN tblColumn ON (tblIndexColumn.ColumnName = tblColumn.ColumnName)"
                   " AND (tblIndexColumn.[Connection] = tblColumn.[Connection])"
                   " AND (tblIndexColumn.TableName = tblColumn.TableName)"
                   " AND (tblIndexColumn.ProjectName = tblColumn.ProjectName)"
                   " Where ")
               + scope.where(QStringLiteral("tblIndex.ProjectName"), QStringLiteral("tblIndex.[Connection]"),
                             QStringLiteral("tblIndex.TableName"))
               + QStringLiteral(" And tblIndex.PrimaryKey = True"
                                " ORDER BY tblIndex.[Connection], tblIndex.TableName, tblIndexColumn.Sequence");
    // Any kind other than the two named ones reads tblColumn.
    const QString table = kind == QLatin1String("PROCEDURECOLUMN") ? QStringLiteral("tblProcedureParameter")
                                                                  : QStringLiteral("tblColumn");
    return scope.rowsSql(QStringLiteral("*"), table, QStringLiteral("Sequence"));
}

void Columns::addRow(const ado::Recordset &rows, const QString &ProjectName, bool parameter,
                     const std::shared_ptr<ColumnDetails> &details)
{
    auto column = std::make_shared<Column>();
    column->setParentTable(m_parent);
    column->setValuesFromRow(rows, parameter);
    column->setDetails(details);
    // Must follow setValuesFromRow, because connection, table name and sequence are taken from the
    // column that the row has just filled.
    column->Load(ProjectName, column->Connection(), column->TableName(), column->Sequence());
    // Copied out before the Add call, since the column is moved away in that same call and
    // argument evaluation order is not fixed.
    const QString key = column->ColumnName().toString();
    m_items.Add(std::move(column), key);
}

// The pointer is borrowed from the collection's shared ownership; do not keep it across Load or
// clear, which empty the collection.
Column *Columns::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("Columns.Item"), [&] { return m_items.Item(Index).get(); });
}

int Columns::Count()
{
    return m_items.Count();
}

QString Columns::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Columns.RenderXML"), [&] { return render(ProjectName, m_items.Count()); });
}

QString Columns::RenderPartialXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Columns.RenderPartialXML"), [&] { return render(ProjectName, partialCount()); });
}

void Columns::appendXML(QByteArray &out, const QString &ProjectName)
{
    withTrail(QStringLiteral("Columns.RenderXML"), [&] { appendRendered(out, ProjectName, m_items.Count()); });
}

// With three columns the first two are written; a single column is still written, and an empty
// collection adds nothing.
void Columns::appendPartialXML(QByteArray &out, const QString &ProjectName)
{
    withTrail(QStringLiteral("Columns.RenderPartialXML"), [&] { appendRendered(out, ProjectName, partialCount()); });
}

QString Columns::render(const QString &ProjectName, int count)
{
    QByteArray out;
    appendRendered(out, ProjectName, count);
    return QString::fromUtf8(out);
}

void Columns::appendRendered(QByteArray &out, const QString &ProjectName, int count)
{
    int done = 0;
    for (const auto &column : m_items) {
        // Tested before rendering: with count 2 of 3 columns, done is 0 and 1 for the two written,
        // and the loop ends at 2.
        if (done++ == count)
            break;
        // Has to precede appendXML, because Column::render asks the script host for its text
        // without saying which column it means.
        frmScriptor::instance().setCurrentColumn(column);
        column->appendXML(out, ProjectName);
    }
}
