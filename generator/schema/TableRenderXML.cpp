// The Table element of the project document: table-level values, attribute lines, script lines,
// columns, keys, hierarchy, procedure parameters, relationships and validators.
#include "generator/schema/Table.h"

#include "generator/core/DistinctObjectName.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/frmScriptor.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

// Writes a loaded table as XML text into one growing byte buffer. The public entry points all lead
// to render, which writes the value and attribute lines first and then, unless only basic details
// are wanted, the script output, columns, keys, hierarchy, parameters, relationships and
// validators. Relationships load further tables and send them through the same render, with a
// child flag that ends the recursion. Relationship and validator columns go through
// appendSingleColumn, which loads each column afresh. Script output depends on the current table
// and column held by the one frmScriptor instance, so these are set right before use.
QString Table::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Table.RenderXML"), [&] {
        QByteArray out;
        render(out, ProjectName, true);
        return QString::fromUtf8(out);
    });
}

// The unnamed second argument has no effect on the output beyond choosing this overload, which
// leaves out the surrounding Table element.
QString Table::RenderXML(const QString &ProjectName, const Variant &)
{
    return withTrail(QStringLiteral("Table.RenderXML"), [&] {
        QByteArray out;
        render(out, ProjectName, false);
        return QString::fromUtf8(out);
    });
}

// Appends straight to the caller's buffer, which saves the conversion to QString and back.
// Failures are raised under the same name as for RenderXML.
void Table::appendXML(QByteArray &out, const QString &ProjectName)
{
    withTrail(QStringLiteral("Table.RenderXML"), [&] { render(out, ProjectName, true); });
}

void Table::render(QByteArray &out, const QString &ProjectName, bool withTags)
{
    if (withTags)
        doc::appendStartLine(out, u"Table");
    appendTableValueLines(out, ProjectName);
    appendAttributeLines(out, ProjectName);
    // With basic details only, the element ends after the value and attribute lines, and the
    // script host is not touched.
    if (!m_basicDetails) {
        frmScriptor &host = frmScriptor::instance();
        // The script host is shared by all tables, and the tables rendered inside a relationship
        // make themselves current in turn. The table is therefore set immediately before
        // RenderTable, and its text is taken before any nested table can render.
        host.setCurrentTable(sharedSelf());
        doc::appendText(out, host.RenderTable());
        Columns().appendXML(out, ProjectName);

        doc::appendStartLine(out, u"PrimaryKey");
        doc::appendValueLine(out, u"ColumnCount", PKColumns().Count());
        PKColumns().appendXML(out, ProjectName);
        doc::appendEndLine(out, u"PrimaryKey");

        doc::appendStartLine(out, u"PartialPrimaryKey");
        PKColumns().appendPartialXML(out, ProjectName);
        doc::appendEndLine(out, u"PartialPrimaryKey");

        doc::appendStartLine(out, u"Hierarchy");
        doc::appendValueLine(out, u"ObjectCount", Hierarchys().Count());
        doc::appendText(out, Hierarchys().RenderXML(ProjectName));
        doc::appendEndLine(out, u"Hierarchy");

        doc::appendStartLine(out, u"ForeignKeys");
        doc::appendText(out, Keys().RenderXML(ProjectName));
        doc::appendEndLine(out, u"ForeignKeys");

        // Other kinds of object still get a count of 0 and an empty ProcedureParameters element,
        // so the document has the same shape for every type.
        const bool procedure = m_tableType.toString() == QLatin1String("PROCEDURE");
        doc::appendValueLine(out, u"ProcedureParameterCount", procedure ? ProcedureParameters().Count() : 0);
        doc::appendStartLine(out, u"ProcedureParameters");
        if (procedure) {
            // The argument types are assigned before the parameters are appended, because the text
            // is written at once and later changes would not reach it.
            assignArgumentTypes();
            ProcedureParameters().appendXML(out, ProjectName);
        }
        doc::appendEndLine(out, u"ProcedureParameters");

        // A relationship block renders this same table again as the parent, so without this test
        // one relationship would be enough to recurse without end. For A linked to B, the outer A
        // writes the block, and the inner A and B stop here. Their validators are still written.
        if (!m_isChildTable.toBool())
            appendRelationshipBlocks(out, ProjectName);
        appendValidatorBlocks(out, ProjectName);
    }
    if (withTags)
        doc::appendEndLine(out, u"Table");
}

void Table::appendTableValueLines(QByteArray &out, const QString &ProjectName)
{
    const QString name = TableName();
    // Files, and the classes, procedures and business classes named beside them, are named after
    // the object's name, or after owner and name where another selected object has the same name;
    // pages then show the namesake's owner with its name, so that their titles and links differ.
    const QString fileName = fileNameFor(ProjectName);
    const QString compressed = CompressedName(fileName);
    // The shown form gets the owner only when the file name was built with it: owner "dbo" and
    // name "Orders" show as "dbo.Orders" in that case and as "Orders" otherwise. The plain
    // TableName value is the bare name in both cases.
    doc::appendValueLinesWithShownForms(out, u"TableName", name,
                                        NamedWithOwner(fileName, m_storedName.toString())
                                            ? TableOwner() + QLatin1Char('.') + name
                                            : name);
    doc::appendValueLine(out, u"QualifiedTableName", m_storedName);
    doc::appendValueLine(out, u"TableOwner", TableOwner());
    doc::appendValueLinesWithSafeForms(out, u"SQLEncodedQualifiedTableName", encodedQualifiedName());
    // A routine named by its own name with the types of its arguments: its calls cast each
    // argument to its type, so that the database picks this routine among its namesakes.
    if (callSignature())
        doc::appendValueLine(out, u"CallsOverload", true);
    // A procedure of a database that runs it by CALL (GeneratedSql).
    if (generatedSql().callsProcedures && m_tableType.toString() == QLatin1String("PROCEDURE"))
        doc::appendValueLine(out, u"SQLCallsProcedures", true);
    // A routine of a database that runs it by selecting from it (GeneratedSql).
    if (generatedSql().selectsFromRoutines && m_tableType.toString() == QLatin1String("PROCEDURE"))
        doc::appendValueLine(out, u"SQLSelectsFromRoutines", true);
    doc::appendValueLine(out, u"TableType", m_tableType);
    // The names from here to the compressed ones derive from the file name and not from the table
    // name, so two selected namesakes with different owners do not end up with the same class or
    // identifier.
    doc::appendValueLine(out, u"SafeTableName", MakeSafeName(fileName));
    // The names the .NET code gives the object's classes, valid whatever the prefix and the
    // name: its pages' classes (with the file prefix), its web service's class (without), and
    // the name as a whole C# and VB.NET identifier (the business-services class).
    doc::appendValueLine(out, u"SafeClassName", ClassNameStart(filePrefixFor(ProjectName), fileName));
    doc::appendValueLine(out, u"IdentifierTableName", IdentifierStartName(fileName));
    doc::appendValueLine(out, u"CSTableIdentifier", CSharpIdentifierName(fileName));
    doc::appendValueLine(out, u"VBTableIdentifier", VBIdentifierName(fileName));
    doc::appendValueLine(out, u"CompressedTableName", compressed);
    doc::appendFillerLine(out, QStringLiteral("CompressedFiller25"), doc::filler25(compressed));
    doc::appendFillerLine(out, u"CompressedSpacer", doc::spacer(compressed));
    // The proper name starts from the bare table name again, so unlike the identifiers above it
    // does not carry an owner added to tell namesakes apart.
    doc::appendValueLine(out, u"ProperTableName", ProperCaseName(name));
    doc::appendValueLinesWithSafeForms(out, u"SQLEncodedTableName", sqlEncodedName());
    doc::appendValueLine(out, u"RootObject", m_rootObject);
    doc::appendValueLine(out, u"ColumnCount", Columns().Count());
    doc::appendValueLine(out, u"PKColumnCount", PKColumns().Count());
    doc::appendValueLinesWithSafeForms(out, u"ConnectionName", m_connection);
    doc::appendValueLine(out, u"ConnectionString", m_connectionString);
    doc::appendValueLine(out, u"ConnectionString_NoProvider", ConnectionString_NoProvider());
    doc::appendValueLine(out, u"ConnectionType", m_connectionType);
    doc::appendValueLine(out, u"ConnectionProviderName", ConnectionProviderName());
    // Whether a text search or sort of this object's columns uses their text form (GeneratedSql).
    doc::appendValueLine(out, u"SQLSearchesTextForm",
                         generatedSql().searchesTextForm ? QStringLiteral("True") : QStringLiteral("False"));
    // The full query text and its separate clauses come from the same SelectClauses object, as
    // does the listing below, so they all describe one query.
    const SelectClauses &clauses = savedQueryClauses();
    doc::appendValueLine(out, u"SQLQueryText", clauses.text());
    doc::appendValueLinesWithSafeForms(out, u"SQLQuery_Select", clauses.select());
    doc::appendValueLinesWithSafeForms(out, u"SQLQuery_Where", clauses.where());
    doc::appendValueLinesWithSafeForms(out, u"SQLQuery_GroupBy", clauses.groupBy());
    doc::appendValueLinesWithSafeForms(out, u"SQLQuery_Having", clauses.having());
    doc::appendValueLinesWithSafeForms(out, u"SQLQuery_OrderBy", clauses.orderBy());
    // The list page of a saved query selects from it as a derived table and orders by its own
    // order over its column names (see SavedQueryListing); the generator refuses the shapes it
    // cannot list before it renders.
    if (m_tableType.toString() == QLatin1String("QUERY")) {
        // The two listing lines exist for saved queries only; for tables, views and procedures the
        // elements are absent, not empty.
        const SavedQueryListing listing = savedQueryListing(clauses);
        doc::appendValueLinesWithSafeForms(out, u"SQLQuery_ListSource", listing.source());
        doc::appendValueLinesWithSafeForms(out, u"SQLQuery_ListOrderBy", listing.orderBy());
    }
}

void Table::appendAttributeLines(QByteArray &out, const QString &ProjectName)
{
    // Attribute values are stored as the grids store them, with "<", ">" and "&" coded.
    for (const AttributeRow &row : attributeValuesFor(ProjectName)) {
        // The value is decoded before the form is chosen, so that the safe and shown forms are
        // derived from the user's text and not from its stored coding.
        const QString value = DecodeParameterValue(row.value);
        // A description is the user's text and is shown in pages, also in server controls, and
        // the table a view links to names pages in links and redirections: they get the safe
        // forms too.
        if (row.attributeName == QLatin1String("Description"))
            doc::appendValueLinesWithShownForms(out, row.attributeName, value);
        else if (row.attributeName == QLatin1String("ViewLinkTable"))
            doc::appendValueLinesWithSafeForms(out, row.attributeName, value);
        else
            doc::appendValueLine(out, row.attributeName, value);
    }
    // The element name combines the template file and the attribute, since two templates can each
    // have an attribute of the same name.
    for (const AttributeRow &row : templateAttributeValuesFor(ProjectName))
        doc::appendValueLine(out, doc::templateAttributeElement(row.templateFileName, row.attributeName),
                             DecodeParameterValue(row.value));
}

void Table::appendRelationshipBlocks(QByteArray &out, const QString &ProjectName)
{
    // When the table is known to have no relationships, this saves the query and writes nothing,
    // not even an empty element. The validators below work the same way.
    if (!mayHaveRelationships())
        return;
    ado::Recordset relationships
        = KavoGenGetRecordSet({QStringLiteral("SELECT * From tblRelationship Where ProjectName = ? And "
                                              "ParentConnection = ? And ParentObject = ? ORDER BY RelationshipName"),
                               {ProjectName, m_connection, m_storedName}});
    // The sequence is counted here and not read from the repository. It follows the order by name,
    // so relationships "A" and "B" get 1 and 2, and a new one that sorts between them moves "B" to
    // 3.
    qint64 sequence = 0;
    for (; !relationships.eof(); relationships.moveNext()) {
        ++sequence;
        doc::appendStartLine(out, u"Relationship");
        // Each name serves both as the field read and as the element written, so changing one here
        // changes the document as well as the query result it needs.
        for (const char *field :
             {"RelationshipName", "ChildConnection", "ChildObject", "RelationshipType", "Cardinality", "SystemGenerated"})
            doc::appendValueLine(out, QString::fromLatin1(field), relationships.field(QString::fromLatin1(field)));
        doc::appendValueLine(out, u"Sequence", sequence);

        // The parent's content (this table again) without wrapper, then the child's element.
        {
            // The parent is a second object and not this one, because the child flag must not be
            // set on the table whose rendering is still under way.
            auto parent = std::make_shared<Table>();
            parent->Load(ProjectName, m_connection, relationships.field(QStringLiteral("ParentObject")));
            // The flag is set after Load, since loading ends by clearing it.
            parent->setIsChildTable(true);
            // The parent's lines stand directly inside Relationship, while the child below gets
            // its own Table element. That difference is how a reader of the document tells the two
            // apart.
            withTrail(QStringLiteral("Table.RenderXML"), [&] { parent->render(out, ProjectName, false); });
            out += "\r\n";
        }
        {
            auto child = std::make_shared<Table>();
            // The child is loaded under its own connection, which may differ from the parent's.
            child->Load(ProjectName, relationships.field(QStringLiteral("ChildConnection")),
                        relationships.field(QStringLiteral("ChildObject")));
            child->setIsChildTable(true);
            child->appendXML(out, ProjectName);
            out += "\r\n";
        }
        // Both calls read the key values from the current relationship row, so they have to run
        // before the loop moves on.
        appendRelationshipColumnBlocks(out, ProjectName, relationships, QStringLiteral("LINK"));
        appendRelationshipColumnBlocks(out, ProjectName, relationships, QStringLiteral("OUTPUT"));
        doc::appendEndLine(out, u"Relationship");
    }
    relationships.close();
}

void Table::appendRelationshipColumnBlocks(QByteArray &out, const QString &ProjectName,
                                           const ado::Recordset &relationship, const QString &type)
{
    // The type selects the rows, the element name and whether a Sequence line is written. A value
    // other than LINK is written as an output column.
    const bool link = type == QLatin1String("LINK");
    const QStringView element = link ? QStringView(QStringLiteral("RelationshipLinkColumn")) : QStringView(QStringLiteral("RelationshipOutputColumn"));
    // The values are bound by position, so their order must follow the question marks: project,
    // connection, relationship, type, parent object.
    ado::Recordset columns
        = KavoGenGetRecordSet({QStringLiteral("SELECT * FROM tblRelationshipColumn WHERE ProjectName = ? AND "
                                              "ParentConnection = ? AND RelationshipName = ? AND RelationshipType = ?"
                                              " AND ParentObject = ? ORDER BY Sequence"),
                               {ProjectName, m_connection, relationship.field(QStringLiteral("RelationshipName")), type,
                                relationship.field(QStringLiteral("ParentObject"))}});
    for (; !columns.eof(); columns.moveNext()) {
        doc::appendStartLine(out, element);
        // The parent column is looked up under this table's connection and name, the child column
        // further down under those of the relationship row.
        appendSingleColumn(out, ProjectName, u"ParentColumn", m_connection, m_storedName,
                            columns.field(QStringLiteral("ParentObjectColumn")));
        doc::appendValueLine(out, u"LinkOperator", columns.field(QStringLiteral("LinkOperator")));
        appendSingleColumn(out, ProjectName, u"ChildColumn",
                            relationship.field(QStringLiteral("ChildConnection")),
                            relationship.field(QStringLiteral("ChildObject")),
                            columns.field(QStringLiteral("ChildObjectColumn")));
        // Output columns are sorted by Sequence as well, but their number is not written.
        if (link)
            doc::appendValueLine(out, u"Sequence", columns.field(QStringLiteral("Sequence")));
        doc::appendValueLine(out, u"ValidationValue", columns.field(QStringLiteral("ValidationValue")));
        doc::appendEndLine(out, element);
    }
    columns.close();
}

void Table::appendValidatorBlocks(QByteArray &out, const QString &ProjectName)
{
    if (!mayHaveValidators())
        return;
    ado::Recordset validators
        = KavoGenGetRecordSet({QStringLiteral("SELECT * From tblValidator Where ProjectName = ? And [Connection] = ? "
                                              "And TableName = ? ORDER BY ValidatorName"),
                               {ProjectName, m_connection, m_storedName}});
    // Each validator gets its own query for its columns, run while the outer recordset stays on
    // the validator's row, because the inner query takes the validator and table names from it.
    for (; !validators.eof(); validators.moveNext()) {
        doc::appendStartLine(out, u"Validator");
        for (const char *field : {"ValidatorName", "ValidatorErrorText", "SystemGenerated"})
            doc::appendValueLine(out, QString::fromLatin1(field), validators.field(QString::fromLatin1(field)));

        ado::Recordset fields = KavoGenGetRecordSet(
            {QStringLiteral("SELECT * FROM tblValidatorColumn WHERE ProjectName = ? AND [Connection] = ? AND "
                            "ValidatorName = ? AND TableName = ? ORDER BY Sequence"),
             {ProjectName, m_connection, validators.field(QStringLiteral("ValidatorName")),
              validators.field(QStringLiteral("TableName"))}});
        for (; !fields.eof(); fields.moveNext()) {
            doc::appendStartLine(out, u"ValidatorColumn");
            appendSingleColumn(out, ProjectName, u"ValidationColumn", m_connection, m_storedName,
                                fields.field(QStringLiteral("Column")));
            doc::appendValueLine(out, u"ValidationOperator", fields.field(QStringLiteral("LinkOperator")));
            // The joining word is written in upper case, so a stored "and" appears as "AND".
            doc::appendValueLine(out, u"ValidationAndOr",
                                  fields.field(QStringLiteral("AndOr")).toString().toUpper());
            const Variant related = fields.field(QStringLiteral("RelatedColumn"));
            // Without a related column, as when a column is checked against a fixed value, an
            // empty element is written. Loading a column with an empty name is avoided, and the
            // element is present for each validator column.
            if (!related.toString().isEmpty())
                appendSingleColumn(out, ProjectName, u"RelatedColumn", m_connection, m_storedName, related);
            else
                doc::appendValueLine(out, u"RelatedColumn", QString());
            doc::appendValueLine(out, u"ValidationValue", fields.field(QStringLiteral("ValidationValue")));
            doc::appendValueLine(out, u"Sequence", fields.field(QStringLiteral("Sequence")));
            doc::appendEndLine(out, u"ValidatorColumn");
        }
        fields.close();
        doc::appendEndLine(out, u"Validator");
    }
    validators.close();
}

void Table::appendSingleColumn(QByteArray &out, const QString &ProjectName, QStringView wrapper,
                               const Variant &connection, const Variant &tableName, const Variant &columnName)
{
    // A new column is loaded on each call, so the settings given to it below do not reach the
    // columns in the table's own collections.
    auto column = std::make_shared<Column>();
    column->LoadSingleCol(ProjectName, connection, tableName, columnName);
    // The column's name is quoted as the database of its own connection reads names (a
    // relationship's child may come from another connection).
    if (connection.toString() == m_connection.toString()) {
        // The settings must be in place before appendXML writes the column. The comparison is
        // exact, so a connection name that differs only in case takes the other branch and has its
        // settings read from the repository.
        column->setGeneratedSql(generatedSql());
    } else {
        ado::Recordset connections = KavoGenGetRecordSet(
            {QStringLiteral(
                 "SELECT ConnectionString, DBMSName FROM tblConnection WHERE ProjectName = ? AND [Connection] = ?"),
             {ProjectName, connection}});
        // If the connection has no row, the column keeps the settings it had after loading and is
        // still written.
        if (!connections.eof())
            column->setGeneratedSql(GeneratedSql::of(connections.field(QStringLiteral("DBMSName")).toString(),
                                                 connections.field(QStringLiteral("ConnectionString")).toString()));
        connections.close();
    }
    // An earlier column may still be the current one in the shared script host, so this column
    // replaces it before it renders. It stays current after the call.
    frmScriptor::instance().setCurrentColumn(column);
    // The wrapper gives the column its role, such as ParentColumn or ChildColumn, while the
    // content inside is produced the same way for each role.
    out += '<';
    doc::appendText(out, wrapper);
    out += '>';
    column->appendXML(out, ProjectName);
    out += "</";
    doc::appendText(out, wrapper);
    out += ">\r\n";
}
