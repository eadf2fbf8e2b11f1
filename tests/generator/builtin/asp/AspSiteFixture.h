// A project whose repository holds what the classic ASP pages have to cope with, and the site a
// generation run writes for it: the delivered code mappings and the built-in catalogue are
// loaded, the twelve ASP templates selected, and the run builds the project document through the
// schema model (the built-in table and column scripts running), applies every template and
// writes the files, which the tests read back by name.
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
// - "GetOrderTotals", a stored procedure with two input and one output parameter, and "ListAll",
//   one with only a return value.
// "Order Lines" is the parent of two relationships to "Shipments".
#pragma once

#include "tests/generator/schema/SchemaFixture.h"
#include "tests/asphost/AspServerScript.h"
#include "tests/support/TestSeams.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"
#include "generator/engine/Template.h"
#include "generator/engine/modGenerateOutput.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

using asp::engineForm;

// The page with every server-side include replaced by the generated file it names.
inline QString withIncludes(const QString &page, const QMap<QString, QString> &site, int depth = 0)
{
    static const QRegularExpression include(QStringLiteral("<!--#INCLUDE FILE=\"([^\"]+)\" -->"));
    QString out;
    qsizetype from = 0;
    for (auto it = include.globalMatch(page); it.hasNext();) {
        const auto match = it.next();
        out += page.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        EXPECT_TRUE(site.contains(name)) << name.toStdString();
        if (depth < 4)
            out += withIncludes(site.value(name), site, depth + 1);
        from = match.capturedEnd();
    }
    return out + page.mid(from);
}

// The program the web server compiles for the page, which must close every server block.
inline QString serverScript(const QString &page)
{
    const asp::ServerScript out = asp::serverScript(page);
    EXPECT_FALSE(out.unclosedBlock) << "a server block is not closed";
    return out.script;
}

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
        restoreDeliveredCodeMappings();
        LoadBuiltInTemplates();
        for (const QString &name : aspTemplates)
            gUIDataLayer->SetSelectedTemplate(name, true);
        fillProject();
        // The run writes without asking and replaces files without recycling them.
        m_previousOverwriteAsk = gGenOverwriteAsk;
        m_previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
    }

    void TearDown() override
    {
        gGenOverwriteAsk = m_previousOverwriteAsk;
        gGenRecycle = m_previousRecycle;
        SchemaTest::TearDown();
    }

    void fillProject()
    {
        UIDataLayer &data = *gUIDataLayer;
        addConnection("Stock", "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Stock", "SQL Server");
        // The project's servers are not reached here: their last extraction recorded what they are.
        run("UPDATE tblConnection SET DBMSName = 'Microsoft SQL Server' WHERE ProjectName = 'Sales'");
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
        addObject("ListAll", "PROCEDURE", {{"Name", "varchar", 40}});
        addParameter("ListAll", 1, "@RETURN_VALUE", "RETURNVALUE", "int", 4);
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
        data.SetRelationship("Main", "Order Lines", "Lines to Shipments Later", "Main", "Shipments", "USER", "1:n",
                             false, {{"Order ID", "<", "Order ID"}}, {});
        data.SetTemplateColumnAttributeValue("Asp_Edit.kvt", "Main", "Order Lines", "Comment", "DisplayLevel",
                                             "Display Only");
        data.SetTemplateColumnAttributeValue("Asp_Edit.kvt", "Main", "Order Lines", "Internal Code", "DisplayLevel",
                                             "Hidden");
        data.SetTemplateColumnAttributeValue("Asp_List.kvt", "Main", "Order Lines", "Notes", "ShowOnSearch", "0");
        data.SetTemplateColumnAttributeValue("Asp_View.kvt", "Main", "Shipments", "Carrier", "Display", "0");
        setDataAccessMethod(QStringLiteral("RecordSets"));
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
        if (method == m_method)
            return;
        for (const char *name : {"Asp_Edit.kvt", "Asp_List.kvt", "Asp_View.kvt"})
            gUIDataLayer->SetTemplateGlobalAttributeValue(QString::fromUtf8(name), "DataAccessMethod", method);
        m_method = method;
    }

    // --- The generated site ---

    // Every file a generation run writes with the current data access method, by file name;
    // the run takes place once per method until forgetSite.
    QMap<QString, QString> site()
    {
        if (!m_sites.contains(m_method)) {
            const QString folder = dir.filePath(QStringLiteral("Site%1").arg(++m_runs));
            EXPECT_TRUE(QDir().mkpath(folder));
            run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = ") + sqlText(folder)
                + QStringLiteral(" WHERE ProjectName = 'Sales'"));
            // The page banners carry the day of the run.
            FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(13, 0)));
            Generator generator;
            generator.Generate(dir.path(), folder, QStringLiteral("Sales"));
            QMap<QString, QString> files;
            for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                QFile file(it.next());
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                files.insert(QDir(folder).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
            }
            m_sites.insert(m_method, files);
        }
        return m_sites.value(m_method);
    }

    // Generates again on the next use, after the repository changed.
    void forgetSite() { m_sites.clear(); }

    // The file a global template writes.
    QString renderGlobal(const QString &templateFile)
    {
        Template record;
        record.Load(templateFile);
        return generatedFile(record.OutputFileName().toString());
    }

    // The file a table template writes for one object.
    QString renderTable(const QString &templateFile, const QString &objectName)
    {
        Template record;
        record.Load(templateFile);
        return generatedFile(ExpandTableFileNameMacros(record.OutputFileName().toString(), objectName, "Sales"));
    }

    QString generatedFile(const QString &name)
    {
        const QMap<QString, QString> files = site();
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
        return files.value(name);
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
    QString m_method;
    QMap<QString, QMap<QString, QString>> m_sites;
    int m_runs = 0;
    QString m_previousOverwriteAsk;
    QString m_previousRecycle;
};
