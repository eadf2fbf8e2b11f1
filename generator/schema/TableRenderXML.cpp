// The Table element of the project document: table-level values, attribute lines, script lines,
// columns, keys, hierarchy, procedure parameters, relationships and validators.
#include "generator/schema/Table.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/frmScriptor.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

QString Table::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Table.RenderXML"), [&] { return render(ProjectName, true); });
}

QString Table::RenderXML(const QString &ProjectName, const Variant &)
{
    return withTrail(QStringLiteral("Table.RenderXML"), [&] { return render(ProjectName, false); });
}

// The size of the last table element rendered: the tables of one project come out about alike,
// so each rendering starts with room for one like it instead of growing and copying its text.
static thread_local qsizetype tableRenderLastSize = 0;

QString Table::render(const QString &ProjectName, bool withTags)
{
    QString out;
    out.reserve(tableRenderLastSize + tableRenderLastSize / 4);
    if (withTags)
        out += doc::startLine(QStringLiteral("Table"));
    out += tableValueLines();
    out += attributeLines(ProjectName);
    if (!m_basicDetails) {
        if (m_columnDetails)
            m_columnDetails->forget();
        frmScriptor &host = frmScriptor::instance();
        host.setCurrentTable(sharedSelf());
        out += host.RenderTable();
        Columns().appendXML(out, ProjectName);

        out += doc::startLine(QStringLiteral("PrimaryKey"));
        out += doc::valueLine(QStringLiteral("ColumnCount"), PKColumns().Count());
        out += PKColumns().RenderXML(ProjectName);
        out += doc::endLine(QStringLiteral("PrimaryKey"));

        out += doc::startLine(QStringLiteral("PartialPrimaryKey"));
        out += PKColumns().RenderPartialXML(ProjectName);
        out += doc::endLine(QStringLiteral("PartialPrimaryKey"));

        out += doc::startLine(QStringLiteral("Hierarchy"));
        out += doc::valueLine(QStringLiteral("ObjectCount"), Hierarchys().Count());
        out += Hierarchys().RenderXML(ProjectName);
        out += doc::endLine(QStringLiteral("Hierarchy"));

        out += doc::startLine(QStringLiteral("ForeignKeys"));
        out += Keys().RenderXML(ProjectName);
        out += doc::endLine(QStringLiteral("ForeignKeys"));

        const bool procedure = m_tableType.toString() == QLatin1String("PROCEDURE");
        out += doc::valueLine(QStringLiteral("ProcedureParameterCount"), procedure ? ProcedureParameters().Count() : 0);
        out += doc::startLine(QStringLiteral("ProcedureParameters"));
        if (procedure)
            out += ProcedureParameters().RenderXML(ProjectName);
        out += doc::endLine(QStringLiteral("ProcedureParameters"));

        if (!m_isChildTable.toBool())
            out += relationshipBlocks(ProjectName);
        out += validatorBlocks(ProjectName);
    }
    if (withTags)
        out += doc::endLine(QStringLiteral("Table"));
    tableRenderLastSize = out.size();
    return out;
}

QString Table::tableValueLines()
{
    const QString name = TableName();
    const QString compressed = CompressedName(name);
    QString out;
    out += doc::valueLinesWithSafeForms(QStringLiteral("TableName"), name);
    out += doc::valueLine(QStringLiteral("QualifiedTableName"), m_storedName);
    out += doc::valueLine(QStringLiteral("TableOwner"), TableOwner());
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLEncodedQualifiedTableName"),
                                        doc::keptGraveAccents(sqlDialect().encodeQualifiedName(m_storedName.toString())));
    out += doc::valueLine(QStringLiteral("TableType"), m_tableType);
    out += doc::valueLine(QStringLiteral("SafeTableName"), MakeSafeName(name));
    out += doc::valueLine(QStringLiteral("CompressedTableName"), compressed);
    out += doc::valueLine(QStringLiteral("CompressedFiller25"), doc::filler25(compressed));
    out += doc::valueLine(QStringLiteral("CompressedSpacer"), doc::spacer(compressed));
    out += doc::valueLine(QStringLiteral("ProperTableName"), ProperCaseName(name));
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLEncodedTableName"), SQLEncodedTableName());
    out += doc::valueLine(QStringLiteral("RootObject"), m_rootObject);
    out += doc::valueLine(QStringLiteral("ColumnCount"), Columns().Count());
    out += doc::valueLine(QStringLiteral("PKColumnCount"), PKColumns().Count());
    out += doc::valueLinesWithSafeForms(QStringLiteral("ConnectionName"), m_connection);
    out += doc::valueLine(QStringLiteral("ConnectionString"), m_connectionString);
    out += doc::valueLine(QStringLiteral("ConnectionString_NoProvider"), ConnectionString_NoProvider());
    out += doc::valueLine(QStringLiteral("ConnectionType"), m_connectionType);
    out += doc::valueLine(QStringLiteral("ConnectionProviderName"), ConnectionProviderName());
    const QString sql = SQLQueryText();
    out += doc::valueLine(QStringLiteral("SQLQueryText"), sql);
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLQuery_Select"), GetSQLQuery_Select(sql));
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLQuery_Where"), GetSQLQuery_Where(sql));
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLQuery_GroupBy"), GetSQLQuery_GroupBy(sql));
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLQuery_Having"), GetSQLQuery_Having(sql));
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLQuery_OrderBy"), GetSQLQuery_OrderBy(sql));
    return out;
}

QString Table::attributeLines(const QString &ProjectName)
{
    QString out;
    ado::Recordset values = KavoGenGetRecordSet(
        QStringLiteral("SELECT AttributeName, Value From tblTableAttributeValue Where ProjectName = '")
        + SQLQuote(ProjectName) + QStringLiteral("' And TableName = '") + SQLQuote(m_storedName)
        + QStringLiteral("' And [Connection] = '") + SQLQuote(m_connection) + QStringLiteral("' ORDER BY AttributeName"));
    for (; !values.eof(); values.moveNext()) {
        const QString name = values.field(QStringLiteral("AttributeName")).toString();
        // A description is the user's text and is shown in pages: it gets the safe forms too.
        out += name == QLatin1String("Description")
                   ? doc::valueLinesWithSafeForms(name, values.field(QStringLiteral("Value")))
                   : doc::valueLine(name, values.field(QStringLiteral("Value")));
    }
    values.close();

    ado::Recordset templateValues = KavoGenGetRecordSet(
        QStringLiteral("SELECT AttributeName, Value, TemplateFileName From tblTemplateTableAttributeValue"
                       " Where ProjectName = '")
        + SQLQuote(ProjectName) + QStringLiteral("' And [Connection] = '") + SQLQuote(m_connection)
        + QStringLiteral("' And TableName = '") + SQLQuote(m_storedName) + QStringLiteral("' ORDER BY AttributeName"));
    for (; !templateValues.eof(); templateValues.moveNext())
        out += doc::valueLine(
            doc::templateAttributeElement(templateValues.field(QStringLiteral("TemplateFileName")).toString(),
                                          templateValues.field(QStringLiteral("AttributeName")).toString()),
            templateValues.field(QStringLiteral("Value")));
    templateValues.close();
    return out;
}

QString Table::relationshipBlocks(const QString &ProjectName)
{
    QString out;
    ado::Recordset relationships = KavoGenGetRecordSet(
        QStringLiteral("SELECT * From tblRelationship Where ProjectName = '") + SQLQuote(ProjectName)
        + QStringLiteral("' And ParentConnection = '") + SQLQuote(m_connection)
        + QStringLiteral("' And ParentObject = '") + SQLQuote(m_storedName)
        + QStringLiteral("' ORDER BY RelationshipName"));
    qint64 sequence = 0;
    for (; !relationships.eof(); relationships.moveNext()) {
        ++sequence;
        out += doc::startLine(QStringLiteral("Relationship"));
        for (const char *field :
             {"RelationshipName", "ChildConnection", "ChildObject", "RelationshipType", "Cardinality", "SystemGenerated"})
            out += doc::valueLine(QString::fromLatin1(field), relationships.field(QString::fromLatin1(field)));
        out += doc::valueLine(QStringLiteral("Sequence"), sequence);

        // The parent's content (this table again) without wrapper, then the child's element.
        {
            auto parent = std::make_shared<Table>();
            parent->Load(ProjectName, m_connection, relationships.field(QStringLiteral("ParentObject")));
            parent->setIsChildTable(true);
            out += parent->RenderXML(ProjectName, Variant(true)) + vbCrLf;
        }
        {
            auto child = std::make_shared<Table>();
            child->Load(ProjectName, relationships.field(QStringLiteral("ChildConnection")),
                        relationships.field(QStringLiteral("ChildObject")));
            child->setIsChildTable(true);
            out += child->RenderXML(ProjectName) + vbCrLf;
        }
        out += relationshipColumnBlocks(ProjectName, relationships, QStringLiteral("LINK"));
        out += relationshipColumnBlocks(ProjectName, relationships, QStringLiteral("OUTPUT"));
        out += doc::endLine(QStringLiteral("Relationship"));
    }
    relationships.close();
    return out;
}

QString Table::relationshipColumnBlocks(const QString &ProjectName, const ado::Recordset &relationship,
                                        const QString &type)
{
    const bool link = type == QLatin1String("LINK");
    const QString element = link ? QStringLiteral("RelationshipLinkColumn") : QStringLiteral("RelationshipOutputColumn");
    QString out;
    ado::Recordset columns = KavoGenGetRecordSet(
        QStringLiteral("SELECT * FROM tblRelationshipColumn WHERE ProjectName = '") + SQLQuote(ProjectName)
        + QStringLiteral("' AND ParentConnection = '") + SQLQuote(m_connection)
        + QStringLiteral("' AND RelationshipName = '") + SQLQuote(relationship.field(QStringLiteral("RelationshipName")))
        + QStringLiteral("' AND RelationshipType = '") + type + QStringLiteral("' AND ParentObject = '")
        + SQLQuote(relationship.field(QStringLiteral("ParentObject"))) + QStringLiteral("' ORDER BY Sequence"));
    for (; !columns.eof(); columns.moveNext()) {
        out += doc::startLine(element);
        out += singleColumn(ProjectName, QStringLiteral("ParentColumn"), m_connection, m_storedName,
                            columns.field(QStringLiteral("ParentObjectColumn")));
        out += doc::valueLine(QStringLiteral("LinkOperator"), columns.field(QStringLiteral("LinkOperator")));
        out += singleColumn(ProjectName, QStringLiteral("ChildColumn"),
                            relationship.field(QStringLiteral("ChildConnection")),
                            relationship.field(QStringLiteral("ChildObject")),
                            columns.field(QStringLiteral("ChildObjectColumn")));
        if (link)
            out += doc::valueLine(QStringLiteral("Sequence"), columns.field(QStringLiteral("Sequence")));
        out += doc::valueLine(QStringLiteral("ValidationValue"), columns.field(QStringLiteral("ValidationValue")));
        out += doc::endLine(element);
    }
    columns.close();
    return out;
}

QString Table::validatorBlocks(const QString &ProjectName)
{
    QString out;
    ado::Recordset validators = KavoGenGetRecordSet(
        QStringLiteral("SELECT * From tblValidator Where ProjectName = '") + SQLQuote(ProjectName)
        + QStringLiteral("' And [Connection] = '") + SQLQuote(m_connection) + QStringLiteral("' And TableName = '")
        + SQLQuote(m_storedName) + QStringLiteral("' ORDER BY ValidatorName"));
    for (; !validators.eof(); validators.moveNext()) {
        out += doc::startLine(QStringLiteral("Validator"));
        for (const char *field : {"ValidatorName", "ValidatorErrorText", "SystemGenerated"})
            out += doc::valueLine(QString::fromLatin1(field), validators.field(QString::fromLatin1(field)));

        ado::Recordset fields = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblValidatorColumn WHERE ProjectName = '") + SQLQuote(ProjectName)
            + QStringLiteral("' AND [Connection] = '") + SQLQuote(m_connection)
            + QStringLiteral("' AND ValidatorName = '") + SQLQuote(validators.field(QStringLiteral("ValidatorName")))
            + QStringLiteral("' AND TableName = '") + SQLQuote(validators.field(QStringLiteral("TableName")))
            + QStringLiteral("' ORDER BY Sequence"));
        for (; !fields.eof(); fields.moveNext()) {
            out += doc::startLine(QStringLiteral("ValidatorColumn"));
            out += singleColumn(ProjectName, QStringLiteral("ValidationColumn"), m_connection, m_storedName,
                                fields.field(QStringLiteral("Column")));
            out += doc::valueLine(QStringLiteral("ValidationOperator"), fields.field(QStringLiteral("LinkOperator")));
            out += doc::valueLine(QStringLiteral("ValidationAndOr"),
                                  fields.field(QStringLiteral("AndOr")).toString().toUpper());
            const Variant related = fields.field(QStringLiteral("RelatedColumn"));
            if (!related.toString().isEmpty())
                out += singleColumn(ProjectName, QStringLiteral("RelatedColumn"), m_connection, m_storedName, related);
            else
                out += doc::valueLine(QStringLiteral("RelatedColumn"), QString());
            out += doc::valueLine(QStringLiteral("ValidationValue"), fields.field(QStringLiteral("ValidationValue")));
            out += doc::valueLine(QStringLiteral("Sequence"), fields.field(QStringLiteral("Sequence")));
            out += doc::endLine(QStringLiteral("ValidatorColumn"));
        }
        fields.close();
        out += doc::endLine(QStringLiteral("Validator"));
    }
    validators.close();
    return out;
}

QString Table::singleColumn(const QString &ProjectName, const QString &wrapper, const Variant &connection,
                            const Variant &tableName, const Variant &columnName)
{
    auto column = std::make_shared<Column>();
    column->LoadSingleCol(ProjectName, connection, tableName, columnName);
    frmScriptor::instance().setCurrentColumn(column);
    return QLatin1Char('<') + wrapper + QLatin1Char('>') + column->RenderXML(ProjectName) + QLatin1String("</")
           + wrapper + QLatin1Char('>') + vbCrLf;
}
