// Relationships, validators and lookups of an object: listing, storing (header row and detail
// rows from the editor's grid, in one transaction) and deleting them.
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// Cell n (from 1) of a grid row; empty beyond its last cell.
QString cell(const QStringList &row, int n)
{
    // QStringList::value() returns an empty string for an index out of range, so a short row is
    // legal. With row {"A", "="}, n = 2 gives "=" and n = 3 gives "". The loops below can
    // therefore test cells without checking the row length first.
    return row.value(n - 1);
}

// Builds the WHERE clause that picks one relationship, used on both tblRelationship and
// tblRelationshipColumn, so the two tables must share these four key columns. The leading space
// lets callers append it straight to a table name: P, C, Orders, R gives " WHERE ProjectName = 'P'
// AND ParentConnection = 'C' AND ParentObject = 'Orders' AND RelationshipName = 'R'".
QString relationshipKey(const QString &project, const QString &ParentConnection, const QString &ParentObject,
                        const QString &RelationshipName)
{
    // The project goes into the literal as received, while the other parts pass through q() here.
    // Callers hand over project(), not m_projectName, which is what the Set methods write as a
    // field value.
    return QStringLiteral(" WHERE ProjectName = '") + project + "'" + " AND ParentConnection = '" + q(ParentConnection)
        + "'" + " AND ParentObject = '" + q(ParentObject) + "'" + " AND RelationshipName = '" + q(RelationshipName)
        + "'";
}

// Selects every row of one object, not one validator or dropdown. Callers that want a single item
// append their own " AND ..." condition; a DELETE without it would take the rows of all items of
// that object.
QString objectKey(const QString &project, const QString &Connection, const QString &TableName)
{
    // Connection is written in brackets so that the database reads it as a column name and not as
    // a keyword.
    return QStringLiteral(" WHERE ProjectName = '") + project + "'" + " AND [Connection] = '" + q(Connection) + "'"
        + " AND TableName = '" + q(TableName) + "'";
}

} // namespace

// Matches on the parent side only: a relationship in which the object is the child is not listed
// here.
Recordset UIDataLayer::GetRelationships(const QString &ParentConnection, const QString &ParentObject)
{
    return withTrail(QStringLiteral("UIDataLayer.GetRelationships"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblRelationship") + " WHERE ProjectName = '" + project() + "'"
                            + " AND ParentConnection = '" + q(ParentConnection) + "'" + " AND ParentObject = '"
                            + q(ParentObject) + "'" + " Order By RelationshipName");
    });
}

// The key names one relationship in full, so an unknown name yields a recordset without rows,
// which callers have to test for.
Recordset UIDataLayer::GetRelationship(const QString &ParentConnection, const QString &ParentObject,
                                       const QString &RelationshipName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetRelationship"), [&] {
        return GetRecordSet("SELECT * FROM tblRelationship"
                            + relationshipKey(project(), ParentConnection, ParentObject, RelationshipName)
                            + " ORDER BY RelationshipName");
    });
}

// Returns the detail rows that SetRelationship writes. Sorting by RelationshipType before Sequence
// keeps the two numberings apart: the LINK rows 1, 2, ... come first, then the OUTPUT rows, which
// start again at 1.
Recordset UIDataLayer::GetRelationshipColumns(const QString &ParentConnection, const QString &ParentObject,
                                              const QString &RelationshipName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetRelationshipColumns"), [&] {
        return GetRecordSet("SELECT * FROM tblRelationshipColumn"
                            + relationshipKey(project(), ParentConnection, ParentObject, RelationshipName)
                            + " ORDER BY RelationshipName, RelationshipType, Sequence");
    });
}

// Gives the header rows only; the conditions of each validator come from GetValidatorColumns.
Recordset UIDataLayer::GetValidators(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetValidators"), [&] {
        return GetRecordSet("SELECT * FROM tblValidator" + objectKey(project(), Connection, TableName)
                            + " Order By ValidatorName");
    });
}

Recordset UIDataLayer::GetValidator(const QString &Connection, const QString &TableName, const QString &ValidatorName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetValidator"), [&] {
        return GetRecordSet("SELECT * FROM tblValidator" + objectKey(project(), Connection, TableName)
                            + " AND ValidatorName = '" + q(ValidatorName) + "'" + " ORDER BY ValidatorName");
    });
}

// Sequence order matters here, because each condition after the first carries the AndOr that joins
// it to the ones before it.
Recordset UIDataLayer::GetValidatorColumns(const QString &Connection, const QString &TableName,
                                           const QString &ValidatorName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetValidatorColumns"), [&] {
        return GetRecordSet("SELECT * FROM tblValidatorColumn" + objectKey(project(), Connection, TableName)
                            + " AND ValidatorName = '" + q(ValidatorName) + "'" + " ORDER BY ValidatorName, Sequence");
    });
}

// Lists the columns of the object, each with its dropdown settings if it has any. The RIGHT JOIN
// keeps every matching tblColumn row, so a column without a dropdown still appears, with null in
// the tblDropdown fields. The filter and the sort use tblColumn for the same reason: testing a
// tblDropdown field in the WHERE clause would drop those columns.
Recordset UIDataLayer::GetDropdowns(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetDropdowns"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblColumn.ProjectName, tblColumn.[Connection], tblColumn.TableName, "
                           "tblColumn.ColumnName, tblColumn.Sequence, tblDropdown.RelatedTable, "
                           "tblDropdown.RelatedColumn, tblDropdown.DisplayColumn, tblDropdown.LookupDataSource FROM "
                           "tblDropdown RIGHT JOIN tblColumn")
            + " ON (tblDropdown.ColumnName = tblColumn.ColumnName)"
            + " AND (tblDropdown.[Connection] = tblColumn.[Connection])"
            + " AND (tblDropdown.TableName = tblColumn.TableName)"
            + " AND (tblDropdown.ProjectName = tblColumn.ProjectName)" + " WHERE tblColumn.ProjectName = '" + project()
            + "'" + " AND tblColumn.[Connection] = '" + q(Connection) + "'" + " AND tblColumn.TableName = '"
            + q(TableName) + "'" + " Order By tblColumn.Sequence");
    });
}

// Uses the same join as GetDropdowns but returns more settings, among them RelatedConnection and
// the related parameter fields. The WHERE clause also tests tblDropdown.ColumnName, which is null
// for a column without a dropdown, so such a column gives no row at all instead of a row of nulls.
// A dropdown whose column is absent from tblColumn is not found either.
Recordset UIDataLayer::GetDropdownForColumn(const QString &Connection, const QString &TableName,
                                            const QString &ColumnName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetDropdownForColumn"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblColumn.ProjectName, tblColumn.[Connection], tblColumn.TableName, "
                           "tblColumn.ColumnName, tblColumn.Sequence, tblDropdown.RelatedConnection, "
                           "tblDropdown.RelatedTable, tblDropdown.RelatedColumn, tblDropdown.DisplayColumn, "
                           "tblDropdown.LookupDataSource, tblDropdown.RelatedParameterColumn, "
                           "tblDropdown.RelatedParameterValue FROM tblDropdown RIGHT JOIN tblColumn ON")
            + " (tblDropdown.ColumnName = tblColumn.ColumnName)"
            + " AND (tblDropdown.[Connection] = tblColumn.[Connection])"
            + " AND (tblDropdown.TableName = tblColumn.TableName)"
            + " AND (tblDropdown.ProjectName = tblColumn.ProjectName)" + " WHERE tblColumn.ProjectName = '" + project()
            + "'" + " AND tblColumn.[Connection] = '" + q(Connection) + "'" + " AND tblColumn.TableName = '"
            + q(TableName) + "'" + " AND tblDropdown.ColumnName = '" + q(ColumnName) + "'"
            + " Order By tblColumn.Sequence");
    });
}

// Reads the fixed items of one column's dropdown in the order SetDropDown numbered them; the
// header settings are kept apart in tblDropdown.
Recordset UIDataLayer::GetDropdownLists(const QString &Connection, const QString &TableName,
                                        const QString &ColumnName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetDropdownLists"), [&] {
        return GetRecordSet("SELECT * FROM tblDropdownList" + objectKey(project(), Connection, TableName)
                            + " AND ColumnName = '" + q(ColumnName) + "'" + " Order By Sequence");
    });
}

// Updates or inserts the header row, then replaces all detail rows with those from the two grids.
// RelationshipName is part of the key, so storing under a new name adds another relationship and
// leaves the old one in place.
void UIDataLayer::SetRelationship(const QString &ParentConnection, const QString &ParentObject,
                                  const QString &RelationshipName, const QString &ChildConnection,
                                  const QString &ChildObject, const QString &RelationshipType,
                                  const QString &Cardinality, bool SystemGenerated, const GridRows &LinkRows,
                                  const GridRows &OutputRows)
{
    withTrail(QStringLiteral("UIDataLayer.SetRelationship"), [&] {
        const QString key = relationshipKey(project(), ParentConnection, ParentObject, RelationshipName);
        // Opened before the first write so that header and details belong together. commit() is
        // the last step, so an exception on the way never reaches it.
        RepositoryTransaction transaction(m_connectionString);
        Recordset header = GetWritableRecordSet("SELECT * FROM tblRelationship" + key);
        // Both flags are true together only when the recordset is empty. Otherwise the first
        // record is current and setFields overwrites it in place, which avoids a second header
        // under the same key.
        if (header.eof() && header.bof())
            header.addNew();
        setFields(header, {{QStringLiteral("ProjectName"), m_projectName},
                           {QStringLiteral("ParentConnection"), ParentConnection},
                           {QStringLiteral("ParentObject"), ParentObject},
                           {QStringLiteral("RelationshipName"), RelationshipName},
                           {QStringLiteral("ChildConnection"), ChildConnection},
                           {QStringLiteral("ChildObject"), ChildObject},
                           {QStringLiteral("RelationshipType"), RelationshipType},
                           {QStringLiteral("Cardinality"), Cardinality},
                           {QStringLiteral("SystemGenerated"), SystemGenerated}});
        header.update();
        header.close();

        // Passing false keeps the header row written just above and removes only the old detail
        // rows. The call opens and commits a RepositoryTransaction of its own while the outer one
        // is still open.
        DeleteRelationship(ParentConnection, ParentObject, RelationshipName, false);
        // Opened after the delete, so it starts without the old rows and is used only to append.
        Recordset details = GetWritableRecordSet("SELECT * FROM tblRelationshipColumn" + key);
        // Appends one detail row. LINK and OUTPUT rows share the table and differ in
        // RelationshipType; linkOperator is a Variant so that OUTPUT rows, which have no operator,
        // can store null.
        const auto addDetail = [&](const QString &kind, int sequence, const QString &parentColumn,
                                   const Variant &linkOperator, const QString &childColumn) {
            details.addNew();
            setFields(details, {{QStringLiteral("ProjectName"), m_projectName},
                                {QStringLiteral("ParentConnection"), ParentConnection},
                                {QStringLiteral("ParentObject"), ParentObject},
                                {QStringLiteral("RelationshipName"), RelationshipName},
                                {QStringLiteral("RelationshipType"), kind},
                                {QStringLiteral("Sequence"), sequence},
                                {QStringLiteral("ParentObjectColumn"), parentColumn},
                                {QStringLiteral("LinkOperator"), linkOperator},
                                {QStringLiteral("ChildObjectColumn"), childColumn}});
            details.update();
        };
        int sequence = 0;
        // Link grid cells are parent column, operator, child column. Rows with an empty first cell
        // are skipped, and the counter moves only for stored rows: first cells "A", "", "B" give A
        // = 1 and B = 2, without a gap.
        for (const QStringList &row : LinkRows) {
            if (!cell(row, 1).isEmpty())
                addDetail(QStringLiteral("LINK"), ++sequence, cell(row, 1), cell(row, 2), cell(row, 3));
        }
        // Numbering restarts for each RelationshipType, so the first OUTPUT row is 1 however many
        // links there are.
        sequence = 0;
        // Output grid rows have no operator cell, so the child column is in cell 2 here, not in
        // cell 3 as in the link grid.
        for (const QStringList &row : OutputRows) {
            if (!cell(row, 1).isEmpty())
                addDetail(QStringLiteral("OUTPUT"), ++sequence, cell(row, 1), Variant::null(), cell(row, 2));
        }
        details.close();
        transaction.commit();
    });
}

// Stores the header, then rebuilds the condition rows from the grid. ColumnList holds the object's
// column names separated by tabs; it is not stored, but decides whether a compared entry counts as
// a column or as a fixed value.
void UIDataLayer::SetValidator(const QString &Connection, const QString &TableName, const QString &ValidatorName,
                               const QString &ValidatorErrorText, bool SystemGenerated, const GridRows &ConditionRows,
                               const QString &ColumnList)
{
    withTrail(QStringLiteral("UIDataLayer.SetValidator"), [&] {
        const QString key =
            objectKey(project(), Connection, TableName) + " AND ValidatorName = '" + q(ValidatorName) + "'";
        RepositoryTransaction transaction(m_connectionString);
        Recordset header = GetWritableRecordSet("SELECT * FROM tblValidator" + key);
        if (header.eof() && header.bof())
            header.addNew();
        setFields(header, {{QStringLiteral("ProjectName"), m_projectName},
                           {QStringLiteral("Connection"), Connection},
                           {QStringLiteral("TableName"), TableName},
                           {QStringLiteral("ValidatorName"), ValidatorName},
                           {QStringLiteral("ValidatorErrorText"), ValidatorErrorText},
                           {QStringLiteral("SystemGenerated"), SystemGenerated}});
        header.update();
        header.close();

        // Splitting an empty string would give a list with one empty entry, so an empty ColumnList
        // is turned into an empty list. Every comparison is then stored as a value.
        const QStringList columns =
            ColumnList.isEmpty() ? QStringList() : ColumnList.split(QLatin1Char('\t'));
        // Clears the former conditions only; with true it would also remove the header that was
        // just updated.
        DeleteValidator(Connection, TableName, ValidatorName, false);
        Recordset details = GetWritableRecordSet("SELECT * FROM tblValidatorColumn" + key);
        int sequence = 0;
        for (const QStringList &row : ConditionRows) {
            const QString andOr = cell(row, 1), column = cell(row, 2), linkOperator = cell(row, 3),
                          compared = cell(row, 4);
            // A condition needs column, operator and compared entry; a row lacking one of them is
            // dropped silently. The AndOr cell is not required.
            if (column.isEmpty() || linkOperator.isEmpty() || compared.isEmpty())
                continue;
            // Raised before the row is built, because the AndOr choice below tests for 1, the
            // first stored row and not the first grid row. If grid row 1 is incomplete and row 2
            // holds "AND", row 2 becomes sequence 1 and its "AND" is stored as null.
            ++sequence;
            // Exactly one of RelatedColumn and ValidationValue is filled, the other is null. With
            // the columns "Id" and "Name", the entry "Name" goes to RelatedColumn, while "name"
            // differs in case and goes to ValidationValue.
            const bool isColumn = columns.contains(compared, Qt::CaseSensitive);
            details.addNew();
            setFields(details, {{QStringLiteral("ProjectName"), m_projectName},
                                {QStringLiteral("Connection"), Connection},
                                {QStringLiteral("TableName"), TableName},
                                {QStringLiteral("ValidatorName"), ValidatorName},
                                {QStringLiteral("Sequence"), sequence},
                                {QStringLiteral("AndOr"), sequence == 1 ? Variant::null() : BlankToNull(andOr)},
                                {QStringLiteral("Column"), column},
                                {QStringLiteral("LinkOperator"), linkOperator},
                                {QStringLiteral("RelatedColumn"), isColumn ? Variant(compared) : Variant::null()},
                                {QStringLiteral("ValidationValue"), isColumn ? Variant::null() : Variant(compared)}});
            details.update();
        }
        details.close();
        transaction.commit();
    });
}

// Stores the lookup settings of one column in tblDropdown and its fixed items in tblDropdownList.
// Both parts are written on each call, so empty ListRows leave the column without fixed items.
void UIDataLayer::SetDropDown(const QString &Connection, const QString &TableName, const QString &ColumnName,
                              const QString &RelatedConnection, const QString &RelatedTable,
                              const QString &RelatedColumn, const QString &DisplayColumn,
                              const QString &LookupDataSource, const QString &RelatedParameterColumn,
                              const QString &RelatedParameterValue, const GridRows &ListRows)
{
    withTrail(QStringLiteral("UIDataLayer.SetDropDown"), [&] {
        const QString key = objectKey(project(), Connection, TableName) + " AND ColumnName = '" + q(ColumnName) + "'";
        RepositoryTransaction transaction(m_connectionString);
        Recordset header = GetWritableRecordSet("SELECT * FROM tblDropdown" + key);
        if (header.eof() && header.bof())
            header.addNew();
        Fields fields;
        // All header values are strings and go through the same BlankToNull step, so a setting
        // left blank is handled alike for every field.
        for (const auto &[name, value] : {std::pair<const char *, QString>{"ProjectName", m_projectName},
                                          {"Connection", Connection},
                                          {"TableName", TableName},
                                          {"ColumnName", ColumnName},
                                          {"RelatedConnection", RelatedConnection},
                                          {"RelatedTable", RelatedTable},
                                          {"RelatedColumn", RelatedColumn},
                                          {"DisplayColumn", DisplayColumn},
                                          {"LookupDataSource", LookupDataSource},
                                          {"RelatedParameterColumn", RelatedParameterColumn},
                                          {"RelatedParameterValue", RelatedParameterValue}})
            fields.append({QLatin1String(name), BlankToNull(value)});
        setFields(header, fields);
        header.update();
        header.close();

        // Runs with false so that only the old items go and the header just saved stays.
        ClearDropDown(Connection, TableName, ColumnName, false);
        Recordset items = GetWritableRecordSet("SELECT * FROM tblDropdownList" + key);
        int sequence = 0;
        for (const QStringList &row : ListRows) {
            // An item needs a key value in cell 1. The display value in cell 2 may be empty and is
            // stored as it is, without falling back to the key.
            if (cell(row, 1).isEmpty())
                continue;
            items.addNew();
            setFields(items, {{QStringLiteral("ProjectName"), m_projectName},
                              {QStringLiteral("Connection"), Connection},
                              {QStringLiteral("TableName"), TableName},
                              {QStringLiteral("ColumnName"), ColumnName},
                              {QStringLiteral("Sequence"), ++sequence},
                              {QStringLiteral("ItemKeyValue"), cell(row, 1)},
                              {QStringLiteral("ItemDisplayValue"), cell(row, 2)}});
            items.update();
        }
        items.close();
        transaction.commit();
    });
}

// Removes the detail rows, and the header as well if DeleteParent is true. SetRelationship passes
// false to clear the details before writing new ones. A key that matches nothing deletes no rows.
void UIDataLayer::DeleteRelationship(const QString &ParentConnection, const QString &ParentObject,
                                     const QString &RelationshipName, bool DeleteParent)
{
    withTrail(QStringLiteral("UIDataLayer.DeleteRelationship"), [&] {
        const QString key = relationshipKey(project(), ParentConnection, ParentObject, RelationshipName);
        // Holds both deletes together, so that a header is not removed on its own while its detail
        // rows remain.
        RepositoryTransaction transaction(m_connectionString);
        if (DeleteParent)
            ExecuteSQL("Delete From tblRelationship" + key);
        ExecuteSQL("Delete From tblRelationshipColumn" + key);
        transaction.commit();
    });
}

// Works as DeleteRelationship does, for tblValidator and tblValidatorColumn; SetValidator calls it
// with DeleteHeader false.
void UIDataLayer::DeleteValidator(const QString &Connection, const QString &TableName, const QString &ValidatorName,
                                  bool DeleteHeader)
{
    withTrail(QStringLiteral("UIDataLayer.DeleteValidator"), [&] {
        // The ValidatorName condition limits both deletes to one validator; objectKey alone would
        // match all validators of the table.
        const QString key =
            objectKey(project(), Connection, TableName) + " AND ValidatorName = '" + q(ValidatorName) + "'";
        RepositoryTransaction transaction(m_connectionString);
        if (DeleteHeader)
            ExecuteSQL("Delete From tblValidator" + key);
        ExecuteSQL("Delete From tblValidatorColumn" + key);
        transaction.commit();
    });
}

// Empties the item list of one column's dropdown. With DeleteHeader true the tblDropdown row goes
// too, after which GetDropdowns still lists the column, but with null settings.
void UIDataLayer::ClearDropDown(const QString &Connection, const QString &TableName, const QString &ColumnName,
                                bool DeleteHeader)
{
    withTrail(QStringLiteral("UIDataLayer.ClearDropDown"), [&] {
        const QString key = objectKey(project(), Connection, TableName) + " AND ColumnName = '" + q(ColumnName) + "'";
        RepositoryTransaction transaction(m_connectionString);
        if (DeleteHeader)
            ExecuteSQL("DELETE FROM tblDropdown" + key);
        ExecuteSQL("DELETE FROM tblDropdownList" + key);
        transaction.commit();
    });
}
