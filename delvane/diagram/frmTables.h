// frmTables: the add-tables window. It lists the tables and views of the designer's connection
// on three tabs, adds the chosen ones to the diagram (each with its columns, key columns in
// bold) and then draws the joins that the connection's foreign keys describe. A new window is
// made for every use, so no state of an earlier (possibly failed) use carries over.
#pragma once

#include "platform/com/Variant.h"

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class QTabBar;
class dvDelvane;
class dvEntity;

class frmTables : public QDialog
{
    Q_OBJECT
public:
    explicit frmTables(QWidget *parent = nullptr);

    // True: binding only stores the designer (no captions, no lists, no schema read).
    bool HiddenCall = false;

    // Binds the window; unless HiddenCall, translates it and fills the three lists.
    void setDelvane(dvDelvane *designer);
    // Adds one table by name (the designer's AddTable); nullptr when the diagram refused it.
    dvEntity *AddTable(const QString &TableName);
    // Draws a join for every foreign-key column pair between two tables of the diagram.
    void RefreshRelationships();
    // Runs the window modally.
    void ShowTables();

    QTabBar *tabTables;
    QListWidget *lstTables[3];
    QPushButton *cmdAddClose;
    QPushButton *cmdClose;

private:
    void AddSelectedTables();
    void showList(int index);
    void cmdAddClose_Click();
    void cmdClose_Click();

    QPointer<dvDelvane> mDelvane;
    Variant mCatalog;
    Variant mSchema;
};
