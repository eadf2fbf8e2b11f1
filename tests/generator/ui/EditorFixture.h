// What the editor tests share: a repository with project Web, its connections Shop and Archive,
// the tables Orders and Customers and a view of Shop, and helpers to read rows back as text.
#pragma once

#include "generator/core/modKavoGenGeneral.h"
#include "platform/forms/SpreadGrid.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/TestSeams.h"

#include <QStringList>

class EditorFixture : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        gUIDataLayer->SetNewProject("Web");
        gUIDataLayer->SetCurrentProject("Web");
        gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
        gUIDataLayer->SetConnection("Archive", "Provider=SQLite;Data Source=archive.db", "SQLITE");
        addObject("Shop", "TABLE", "Orders", {"Id", "CustomerId", "Qty", "Price", "Status"});
        addObject("Shop", "TABLE", "Customers", {"Id", "Name", "Region"});
        addObject("Shop", "VIEW", "BigOrders", {"Id"});
        addObject("Archive", "TABLE", "OldOrders", {"Id", "Total"});
    }

    static void addObject(const QString &connection, const QString &type, const QString &name,
                          const QStringList &columns)
    {
        KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                          "VALUES ('Web', '" + connection + "', '" + name + "', '" + type + "', 0, 0)");
        for (int i = 0; i < columns.size(); ++i)
            KavoGenExecuteSQL("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) "
                              "VALUES ('Web', '" + connection + "', '" + name + "', " + QString::number(i + 1) + ", '"
                              + columns.at(i) + "')");
    }

    // The rows of a query, each as its fields joined by "|", Null as "<null>".
    static QStringList rows(const QString &sql)
    {
        QStringList out;
        for (auto rs = KavoGenGetRecordSet(sql); !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fields().count(); ++i)
                fields << (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    // The texts of grid rows first..last, columns joined by "|".
    static QStringList gridTexts(const SpreadGrid &grid, int first, int last)
    {
        QStringList out;
        for (int row = first; row <= last; ++row) {
            QStringList cells;
            for (int col = 1; col <= grid.maxCols(); ++col)
                cells << grid.text(col, row);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Fills grid rows from row 1 with the texts given, as a user picks and types them.
    static void fillGrid(SpreadGrid &grid, const QList<QStringList> &texts)
    {
        for (int row = 1; row <= texts.size(); ++row)
            for (int col = 1; col <= texts.at(row - 1).size(); ++col)
                grid.setText(col, row, texts.at(row - 1).at(col - 1));
    }

    ScriptedMessages messages;
};
