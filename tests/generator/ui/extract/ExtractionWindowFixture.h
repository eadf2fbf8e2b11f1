// The extraction windows' test setting: the extraction fixture's repository and project made
// the program's current ones, and a main window that records what the windows set on it.
#pragma once

#include "generator/core/MainWindowServices.h"
#include "tests/generator/extract/ExtractionFixture.h"

class RecordingMainWindow : public MainWindowServices
{
public:
    void Show() override {}
    void setCurrentProject(const QString &) override {}
    void PageDisplay_Tables() override {}
    QString currentProjectName() const override { return project; }
    void setTableConnectionCaption(const QString &caption) override { tableConnection = caption; }
    void setExtractDateCaption(const QString &caption) override { extractDate = caption; }

    QString project;
    QString tableConnection;
    QString extractDate;
};

class ExtractionWindowTest : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        gInternalDBPath = path;
        gUIDataLayer = std::make_unique<UIDataLayer>();
        gUIDataLayer->setConnectionString(connectionString);
        gUIDataLayer->setProjectName(project);
        mainWindowState.project = project;
        setMainWindow(&mainWindowState);
    }

    void TearDown() override
    {
        setMainWindow(nullptr);
        gUIDataLayer.reset();
        gInternalDBPath.clear();
        ExtractionTest::TearDown();
    }

    // The fixture database: two tables (one without a primary key) and a view.
    QString fixtureDatabase()
    {
        return sqliteDatabase(QStringLiteral("shop.db"),
                              {QStringLiteral("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT)"),
                               QStringLiteral("CREATE TABLE Orders (Id INTEGER, CustomerId INTEGER)"),
                               QStringLiteral("CREATE VIEW OrderList AS SELECT Id FROM Orders")});
    }

    RecordingMainWindow mainWindowState;
};
