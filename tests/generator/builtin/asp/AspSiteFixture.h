// A project whose repository holds what the classic ASP pages have to cope with, and the pages
// rendered from it as a generation run renders them: the delivered code mappings and the
// built-in catalogue are loaded, the twelve ASP templates selected, and the project document
// assembled from the property block and the Table elements that the schema model renders (the
// built-in table and column scripts running), then every template compiled and applied to it.
//
// Connection "Main" (SQL Server provider) holds:
// - "Order Lines": a two-column key (Order ID, Line-No), required and nullable text, number,
//   decimal, yes/no and date columns, a text area, an auto-increment column, a column shown
//   only, a hidden one and one of a type the pages cannot show; "Product" looks up Products of
//   connection "Stock" (a TABLE look-up filtered on Active), "Status" a two-item LIST;
// - "Shipments", the child of the relationship "Lines to Shipments" over two link columns (a
//   number and a text);
// - "Open Lines", a view without key whose rows link to the pages of "Order Lines";
// - "Big Orders", a saved query with WHERE, GROUP BY, HAVING and ORDER BY;
// - "GetOrderTotals", a stored procedure with two input and one output parameter.
#pragma once

#include "tests/generator/schema/SchemaFixture.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/RepositorySeed.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/Template.h"
#include "generator/engine/XSLProcess.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/Table.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QMap>

class AspSiteTest : public SchemaTest
{
protected:
    static inline const QStringList aspTemplates = {
        "Asp_Default_css.kvt", "Asp_Edit.kvt",      "Asp_ExecuteStoredProcedure.kvt", "Asp_Globalasa.kvt",
        "Asp_Grid.kvt",        "Asp_Index.kvt",     "Asp_List.kvt",                   "Asp_PageFooter.kvt",
        "Asp_PageHeader.kvt",  "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt",    "Asp_View.kvt",
    };
    static inline const QStringList dataAccessMethods = {"RecordSets", "Direct SQL", "COM+", "Stored Procedures"};

    void SetUp() override
    {
        SchemaTest::SetUp();
        if (HasFatalFailure())
            return;
        // The pages read the delivered code mappings, which the schema fixture takes out.
        for (const QString &statement : RepositorySeed::statements()) {
            if (statement.startsWith(QLatin1String("INSERT INTO tblExtAttributeMapping ")))
                run(statement);
        }
        LoadBuiltInTemplates();
        for (const QString &name : aspTemplates)
            gUIDataLayer->SetSelectedTemplate(name, true);
        fillProject();
    }

    void fillProject()
    {
        UIDataLayer &data = *gUIDataLayer;
        addConnection("Stock", "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Stock", "SQL Server");
        for (const auto &[name, value] : {std::pair<const char *, const char *>{"SystemName", "Shop & Co"},
                                          {"FilePrefix", "kv_"},
                                          {"Author", "Ann Smith"},
                                          {"VBCOMProject", "ShopCOM"}})
            data.SetPropertyValue(QString::fromUtf8(name), 0, QString::fromUtf8(value));

        addObject("Order Lines", "TABLE",
                  {{"Order ID", "int", 4, false, true},
                   {"Line-No", "smallint", 2, false, true},
                   {"Product", "int", 4},
                   {"Status", "char", 1, true},
                   {"Product Code", "varchar", 20},
                   {"Comment", "varchar", 40, true},
                   {"Quantity", "int", 4},
                   {"Pack Size", "smallint", 2, true},
                   {"Unit Price", "decimal", 9},
                   {"Discount", "decimal", 9, true},
                   {"Shipped", "bit", 1},
                   {"Gift", "bit", 1, true},
                   {"Order Date", "datetime", 8},
                   {"Ship Date", "datetime", 8, true},
                   {"Notes", "text", 16, true},
                   {"Row Id", "int", 4, false, false, true},
                   {"Internal Code", "varchar", 10, true},
                   {"Stamp", "timestamp", 8}});
        addPrimaryKey("Order Lines", {"Order ID", "Line-No"});
        addObject("Shipments", "TABLE",
                  {{"Shipment ID", "int", 4, false, true},
                   {"Order ID", "int", 4},
                   {"Line Ref", "varchar", 10},
                   {"Carrier", "varchar", 30, true}});
        addPrimaryKey("Shipments", {"Shipment ID"});
        addObject("Open Lines", "VIEW", {{"Order ID", "int", 4}, {"Line-No", "smallint", 2}, {"Product Code", "varchar", 20}});
        addObject("Big Orders", "QUERY", {{"OrderNo", "int", 4}, {"Qty", "int", 4}});
        run("UPDATE tblTable SET QueryText = '[Query]' || char(13,10) || 'Begin SQLData' || char(13,10) || "
            "'SQLStatement=SELECT o.[Order ID] AS OrderNo, Sum(o.Quantity) AS Qty FROM [Order Lines] o "
            "WHERE o.Shipped = 1 OR o.Gift = 1 GROUP BY o.[Order ID] HAVING Sum(o.Quantity) > 10 "
            "ORDER BY o.[Order ID]' || char(13,10) || 'End SQLData' || char(13,10) WHERE TableName = 'Big Orders'");
        run("UPDATE tblColumn SET SQLColumnFullName = 'o.[Order ID]' WHERE TableName = 'Big Orders' AND ColumnName = 'OrderNo'");
        run("UPDATE tblColumn SET SQLColumnFullName = 'Sum(o.Quantity)' WHERE TableName = 'Big Orders' AND ColumnName = 'Qty'");
        addObject("GetOrderTotals", "PROCEDURE", {{"Customer", "varchar", 40}, {"Total", "money", 8}, {"Raw", "varbinary", 16}});
        addParameter("GetOrderTotals", 1, "@CustomerID", "INPUT", "int", 4);
        addParameter("GetOrderTotals", 2, "@Since", "INPUT", "datetime", 8);
        addParameter("GetOrderTotals", 3, "@Total", "OUTPUT", "money", 8);
        // The look-up's table, in the other connection and not selected.
        addTable("Products", "TABLE", "Stock");
        addColumn("Products", 1, {"ProductID", "int", 4, false, true}, "Stock");
        addColumn("Products", 2, {"Product Name", "varchar", 50}, "Stock");

        data.SetDefaultDescription();
        data.SetTableAttributeValue("Main", "Open Lines", "ViewLinkTable", "OrderLines");
        data.SetDropDown("Main", "Order Lines", "Product", "Stock", "Products", "ProductID", "Product Name", "TABLE",
                         "Active", "<> 0", {});
        // The look-up dialog passes the column's own connection for a list as well.
        data.SetDropDown("Main", "Order Lines", "Status", "Main", QString(), QString(), QString(), "LIST", QString(),
                         QString(), {{"N", "New"}, {"S", "Shipped & paid"}});
        data.SetRelationship("Main", "Order Lines", "Lines to Shipments", "Main", "Shipments", "USER", "1:n", false,
                             {{"Order ID", "=", "Order ID"}, {"Line-No", "=", "Line Ref"}}, {});
        data.SetTemplateColumnAttributeValue("Asp_Edit.kvt", "Main", "Order Lines", "Comment", "DisplayLevel",
                                             "Display Only");
        data.SetTemplateColumnAttributeValue("Asp_Edit.kvt", "Main", "Order Lines", "Internal Code", "DisplayLevel",
                                             "Hidden");
        data.SetTemplateColumnAttributeValue("Asp_List.kvt", "Main", "Order Lines", "Notes", "ShowOnSearch", "0");
        data.SetTemplateColumnAttributeValue("Asp_View.kvt", "Main", "Shipments", "Carrier", "Display", "0");
    }

    struct ObjectColumn
    {
        QString name;
        QString type;
        int size = 4;
        bool allowNull = false;
        bool primaryKey = false;
        bool autoIncrement = false;
    };

    // A selected object of connection "Main" with its columns in order.
    void addObject(const QString &name, const QString &type, const QList<ObjectColumn> &columns)
    {
        addTable(name, type);
        gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), name, true);
        int sequence = 0;
        for (const ObjectColumn &c : columns)
            addColumn(name, ++sequence, {c.name, c.type, c.size, c.allowNull, c.primaryKey, c.autoIncrement});
    }

    void addParameter(const QString &procedure, int sequence, const QString &name, const QString &direction,
                      const QString &type, int size)
    {
        insert("tblProcedureParameter",
               "ProjectName, Connection, TableName, Sequence, ColumnName, ParameterType, Type, NativeType, Fixed, "
               "AllowNull, [AutoIncrement], DefinedSize, NumericScale, Precision",
               {"'Sales'", "'Main'", sqlText(procedure), QString::number(sequence), sqlText(name), sqlText(direction),
                sqlText(type), sqlText(type), "0", "1", "0", QString::number(size), "0", "10"});
    }

    // The three templates that offer the choice all get the same data access method.
    void setDataAccessMethod(const QString &method)
    {
        for (const char *name : {"Asp_Edit.kvt", "Asp_List.kvt", "Asp_View.kvt"})
            gUIDataLayer->SetTemplateGlobalAttributeValue(QString::fromUtf8(name), "DataAccessMethod", method);
    }

    // --- The project document ---

    QString projectDocument()
    {
        return documentStart() + propertyBlock() + tablesBlock() + connectionsBlock() + templatesBlock()
               + doc::endLine("Body");
    }

    // A table template's document: the property block and the one object's Table element.
    QString tableDocument(const QString &objectName)
    {
        tablesBlock();
        EXPECT_TRUE(m_tableElements.contains(objectName)) << objectName.toStdString();
        return documentStart() + propertyBlock() + m_tableElements.value(objectName) + doc::endLine("Body");
    }

    static QString documentStart() { return QStringLiteral("<?xml version=\"1.0\"?>") + vbCrLf + doc::startLine("Body"); }

    // One element per property with this project's value, the run's folders and date, and the
    // values of the selected templates' global attributes.
    QString propertyBlock()
    {
        for (const QString &name : aspTemplates)
            gUIDataLayer->SetDefaultGlobalTemplateAttributes(name);
        QString out = doc::startLine("Property");
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 "SELECT tblProperty.Name, PV.Value FROM tblProperty LEFT JOIN (SELECT * FROM tblPropertyValue "
                 "WHERE ProjectName = 'Sales') AS PV ON tblProperty.ArrayIndex = PV.ArrayIndex AND "
                 "tblProperty.Name = PV.Name ORDER BY tblProperty.Name");
             !rs.eof(); rs.moveNext())
            out += doc::valueLine(rs.field("Name").toString(), rs.field("Value"));
        out += doc::valueLine("DeploymentDirectory", dir.filePath("Build"));
        out += doc::valueLine("ApplicationDirectory", dir.path());
        out += doc::valueLine("Date", "14-Dec-2026");
        out += doc::valueLine("ShortDate", "14/12/26");
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 "SELECT AttributeName, Value, TemplateFileName FROM tblTemplateGlobalAttributeValue "
                 "WHERE ProjectName = 'Sales' ORDER BY AttributeName");
             !rs.eof(); rs.moveNext())
            out += doc::valueLine(doc::templateAttributeElement(rs.field("TemplateFileName").toString(),
                                                                rs.field("AttributeName").toString()),
                                  rs.field("Value"));
        return out + doc::endLine("Property");
    }

    // The selected objects as the schema model renders them, once per test: the script host
    // is loaded with the built-in scripts for the rendering and unloaded afterwards.
    QString tablesBlock()
    {
        if (!m_tablesBlock.isEmpty())
            return m_tablesBlock;
        frmScriptor &host = frmScriptor::instance();
        host.ClearScriptFiles();
        host.setScriptPath(dir.path());
        host.ResetFromFile();
        QString out = doc::startLine("Tables");
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 "SELECT tblTable.[Connection], tblTable.TableName FROM tblTable INNER JOIN tblSelectedTable ON "
                 "tblTable.ProjectName = tblSelectedTable.ProjectName AND tblTable.[Connection] = "
                 "tblSelectedTable.[Connection] AND tblTable.TableName = tblSelectedTable.TableName "
                 "WHERE tblTable.ProjectName = 'Sales' ORDER BY tblTable.TableName");
             !rs.eof(); rs.moveNext()) {
            auto table = std::make_shared<Table>();
            table->Load("Sales", rs.field("Connection"), rs.field("TableName"));
            const QString element = table->RenderXML("Sales") + vbCrLf;
            m_tableElements.insert(table->TableName(), element);
            out += element;
        }
        frmScriptor::unload();
        m_tablesBlock = out + doc::endLine("Tables");
        return m_tablesBlock;
    }

    // Renders the objects again on the next use, after their attribute values changed.
    void forgetTables()
    {
        m_tablesBlock.clear();
        m_tableElements.clear();
    }

    QString connectionsBlock()
    {
        QString out = doc::startLine("Connections");
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 "SELECT * FROM tblConnection WHERE ProjectName = 'Sales' ORDER BY [Connection]");
             !rs.eof(); rs.moveNext()) {
            const QString connectionString = rs.field("ConnectionString").toString();
            out += doc::startLine("Connection") + doc::valueLine("ConnectionName", rs.field("Connection"))
                   + doc::valueLine("ConnectionString", connectionString)
                   + doc::valueLine("ConnectionString_NoProvider", GetProviderClause(connectionString))
                   + doc::valueLine("ConnectionType", rs.field("ConnectionType"))
                   + doc::valueLine("ConnectionProviderName", GetProviderName(connectionString))
                   + doc::endLine("Connection");
        }
        return out + doc::endLine("Connections");
    }

    QString templatesBlock()
    {
        QString out = doc::startLine("Templates");
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 "SELECT tblTemplate.* FROM tblSelectedTemplate INNER JOIN tblTemplate ON "
                 "tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFileName WHERE ProjectName = 'Sales' "
                 "ORDER BY tblTemplate.TemplateFileName");
             !rs.eof(); rs.moveNext()) {
            out += doc::startLine("Template");
            for (const char *field :
                 {"TemplateFileName", "TemplateName", "TemplateGroup", "OutputFileName", "TemplateType", "AttributeReference"})
                out += doc::valueLine(QString::fromUtf8(field), rs.field(QString::fromUtf8(field)));
            out += doc::valueLine("TemplateAccess", "FILE") + doc::valueLine("COMName", "") + doc::endLine("Template");
        }
        return out + doc::endLine("Templates");
    }

    // --- Rendering ---

    // The process set up as the run sets it up for the template (its record's type, name and
    // attribute reference) and the document; returns the template's record.
    Template prepare(XSLProcess &process, const QString &templateFile, const QString &document)
    {
        Template record;
        record.Load(templateFile);
        process.setTemplateFileName(templateFile);
        process.setTemplateType(record.TemplateType().toString());
        process.setTemplateName(record.TemplateName().toString());
        process.setAttributeReference(record.AttributeReference().toString());
        process.setTPAKCOMName(QString());
        process.Load("Sales", dir.path());
        process.setXMLSourceText(document);
        return record;
    }

    // The template compiled and applied to the document.
    QString render(const QString &templateFile, const QString &document)
    {
        XSLProcess process;
        prepare(process, templateFile, document);
        process.setXSLTemplateFile(dir.filePath(templateFile));
        return process.ApplyXSLStyleSheet();
    }

    QString renderGlobal(const QString &templateFile) { return render(templateFile, projectDocument()); }
    QString renderTable(const QString &templateFile, const QString &objectName)
    {
        return render(templateFile, tableDocument(objectName));
    }

    // A table template's output name: its name pattern applied to the object's document.
    QString outputName(const QString &templateFile, const QString &objectName)
    {
        XSLProcess process;
        const Template record = prepare(process, templateFile, tableDocument(objectName));
        process.compileTemplateText(record.OutputFileName().toString());
        return process.ApplyXSLStyleSheet();
    }

    // The lines of a generated file without their leading and trailing blanks and tabs.
    static QStringList trimmedLines(const QString &text)
    {
        QStringList out;
        for (const QString &line : text.split(vbCrLf))
            out << line.trimmed();
        return out;
    }

    static QString errorText(const ComError &e)
    {
        return QString::number(e.number()) + QLatin1Char(' ') + e.source() + QLatin1String(": ") + e.description();
    }

private:
    QString m_tablesBlock;
    QMap<QString, QString> m_tableElements;
};
