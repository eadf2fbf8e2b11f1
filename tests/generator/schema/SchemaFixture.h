// A fresh repository for each test with one project ("Sales") and one connection ("Main"),
// helpers that add schema rows, and script texts the test chooses for the script host.
#pragma once

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySeed.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/schema/frmScriptor.h"
#include "tests/support/QStringPrinter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("KavoTool.dat"));
        RepositorySchema::createRepository(path);
        gInternalConnectionString = RepositorySchema::connectionString(path);
        gUIDataLayer = std::make_unique<UIDataLayer>();
        gUIDataLayer->setConnectionString(gInternalConnectionString);
        // The delivered code mappings would add elements to every column; tests add their own.
        run("DELETE FROM tblExtAttributeMapping");
        run("INSERT INTO tblProject (ProjectName) VALUES ('Sales')");
        gUIDataLayer->setProjectName(QStringLiteral("Sales"));
        addConnection("Main", "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales", "SQL Server");
    }

    void TearDown() override
    {
        frmScriptor::unload();
        RepositorySession::closeAll();
        gUIDataLayer.reset();
        gInternalConnectionString.clear();
    }

    static QString sqlText(const QString &value) { return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

    void run(const QString &sql) { RepositorySession::execute(gInternalConnectionString, sql); }
    void run(const char *sql) { run(QString::fromUtf8(sql)); }

    // Puts back the delivered code mappings that SetUp takes out, for tests that render the
    // generated pages (they read each column's display type, numeric flags and the like).
    void restoreDeliveredCodeMappings()
    {
        for (const QString &statement : RepositorySeed::statements()) {
            if (statement.startsWith(QLatin1String("INSERT INTO tblExtAttributeMapping ")))
                run(statement);
        }
    }

    // INSERT INTO table (fields) VALUES (values): values are SQL literals as written.
    void insert(const char *table, const char *fields, const QStringList &values)
    {
        run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(table), QLatin1String(fields), values.join(QLatin1Char(','))));
    }

    // dbmsName: what the connection's server called itself at its last extraction (none when empty).
    void addConnection(const QString &name, const QString &connectionString, const QString &type,
                       const QString &project = QStringLiteral("Sales"), const QString &dbmsName = QString())
    {
        insert("tblConnection", "ProjectName, Connection, ConnectionString, ConnectionType, DBMSName",
               {sqlText(project), sqlText(name), sqlText(connectionString), sqlText(type),
                dbmsName.isEmpty() ? QStringLiteral("NULL") : sqlText(dbmsName)});
    }

    void addTable(const QString &name, const QString &type = QStringLiteral("TABLE"),
                  const QString &connection = QStringLiteral("Main"), const QString &project = QStringLiteral("Sales"))
    {
        insert("tblTable", "ProjectName, Connection, TableName, TableType, RootObject, Selected",
               {sqlText(project), sqlText(connection), sqlText(name), sqlText(type), QStringLiteral("1"),
                QStringLiteral("1")});
    }

    struct ColumnSpec
    {
        QString name;
        QString type = QStringLiteral("int");
        int size = 4;
        bool allowNull = false;
        bool primaryKey = false;
        bool autoIncrement = false;
    };

    void addColumn(const QString &table, int sequence, const ColumnSpec &c,
                   const QString &connection = QStringLiteral("Main"), const QString &project = QStringLiteral("Sales"))
    {
        insert("tblColumn",
               "ProjectName, Connection, TableName, Sequence, ColumnName, Type, NativeType, Fixed, AllowNull, "
               "[AutoIncrement], DefinedSize, NumericScale, Precision, PrimaryKeyField",
               {sqlText(project), sqlText(connection), sqlText(table), QString::number(sequence), sqlText(c.name),
                sqlText(c.type), sqlText(c.type), QStringLiteral("0"), c.allowNull ? "1" : "0",
                c.autoIncrement ? "1" : "0", QString::number(c.size), QStringLiteral("0"), QStringLiteral("10"),
                c.primaryKey ? "1" : "0"});
    }

    // A primary-key index over the columns, in key order.
    void addPrimaryKey(const QString &table, const QStringList &columns,
                       const QString &connection = QStringLiteral("Main"), const QString &project = QStringLiteral("Sales"))
    {
        const QString index = QStringLiteral("PK_") + table;
        insert("tblIndex", "ProjectName, Connection, TableName, IndexName, PrimaryKey, Clustered, [Unique]",
               {sqlText(project), sqlText(connection), sqlText(table), sqlText(index), "1", "1", "1"});
        for (int i = 0; i < columns.size(); ++i)
            insert("tblIndexColumn", "ProjectName, Connection, TableName, IndexName, Sequence, ColumnName",
                   {sqlText(project), sqlText(connection), sqlText(table), sqlText(index), QString::number(i + 1),
                    sqlText(columns[i])});
    }

    void addAttribute(const QString &table, const QString &column, const QString &attribute, const QString &value)
    {
        insert("tblColumnAttributeValue", "ProjectName, Connection, TableName, ColumnName, AttributeName, Value",
               {"'Sales'", "'Main'", sqlText(table), sqlText(column), sqlText(attribute), sqlText(value)});
    }

    // Script texts for the host in place of the built-in ones.
    void useScripts(const QString &tableScript, const QString &columnScript)
    {
        frmScriptor &host = frmScriptor::instance();
        host.setBuiltinTextSource([=](const QString &file) {
            return file == frmScriptor::TableScriptFile ? tableScript : columnScript;
        });
        host.ClearScriptFiles();
        host.ResetFromFile();
    }

    // Text written with LF line ends, as the document's CR LF lines.
    static QString crlf(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")); }

    // The first block from "<element>" up to and including its "</element>" line.
    static QString block(const QString &text, const QString &element)
    {
        const QString start = QLatin1Char('<') + element + QLatin1Char('>');
        const QString end = QLatin1String("</") + element + QLatin1String(">\r\n");
        const qsizetype from = text.indexOf(start);
        const qsizetype to = text.indexOf(end, from);
        return from < 0 || to < 0 ? QString() : text.mid(from, to + end.size() - from);
    }

    QTemporaryDir dir;
};
