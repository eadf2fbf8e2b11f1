// The main window's first form: project selector, tables page and the shell commands.
#include "generator/ui/frmNew.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/frmAbout.h"
#include "generator/core/frmNewProject.h"
#include "generator/core/frmSettings.h"
#include "generator/core/frmWait.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modMain.h"
#include "generator/core/modMainCompact.h"
#include "generator/core/modMainHandlerGuard.h"
#include "generator/core/modMainWindowHelpers.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("frmNew");
const QString NoObjectsText = QStringLiteral("You have not extracted any objects from your database database");
} // namespace

frmNew::frmNew(QWidget *parent) : QMainWindow(parent)
{
    buildControls();
    connectHandlers();
    setMainWindow(this);
}

frmNew::~frmNew()
{
    if (mainWindow() == this)
        setMainWindow(nullptr);
}

void frmNew::buildControls()
{
    setWindowTitle(ProgramTitle);
    auto *central = new QWidget(this);
    setCentralWidget(central);

    cmdProject = new QComboBox(central);
    cmdProject->setEditable(true); // a drop-down combo: its text can name a project not in the list
    cmdProject->setInsertPolicy(QComboBox::NoInsert);
    cmdProject->setMinimumWidth(220);
    btnNewProject = new QPushButton(QStringLiteral("New Project..."), central);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Project:"), central));
    left->addWidget(cmdProject);
    left->addWidget(btnNewProject);
    left->addStretch();

    auto *frmTables = new QGroupBox(QStringLiteral("Tables"), central);
    frmTables->setObjectName(QStringLiteral("frmTables"));
    lblTableConnection = new QLabel(frmTables);
    txtTableNameFilter = new QLineEdit(frmTables);
    txtTableNameFilter->setPlaceholderText(QStringLiteral("Name filter"));
    tvwTables = new KeyedTree(frmTables);
    auto *page = new QVBoxLayout(frmTables);
    page->addWidget(lblTableConnection);
    page->addWidget(txtTableNameFilter);
    page->addWidget(tvwTables);

    btnGo = new QPushButton(QStringLiteral("Generate"), central);
    btnGo->setEnabled(false);
    btnSettings = new QPushButton(QStringLiteral("Settings..."), central);
    btnExit = new QPushButton(QStringLiteral("Exit"), central);
    btnAbout = new QPushButton(QStringLiteral("About..."), central);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnGo);
    bottom->addWidget(btnSettings);
    bottom->addStretch();
    bottom->addWidget(btnExit);
    bottom->addStretch();
    bottom->addWidget(btnAbout);

    auto *grid = new QGridLayout(central);
    grid->addLayout(left, 0, 0);
    grid->addWidget(frmTables, 0, 1);
    grid->addLayout(bottom, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    resize(760, 520);
}

void frmNew::connectHandlers()
{
    connect(cmdProject, &QComboBox::activated, this, &frmNew::cmdProject_Click);
    connect(btnNewProject, &QPushButton::clicked, this, &frmNew::btnNewProject_Click);
    connect(btnSettings, &QPushButton::clicked, this, &frmNew::btnSettings_Click);
    connect(btnAbout, &QPushButton::clicked, this, &frmNew::btnAbout_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmNew::btnExit_Click);
}

void frmNew::Show()
{
    Form_Load();
    show();
}

void frmNew::Form_Load()
{
    guardHandler(QStringLiteral("Form_Load"), Module, [&] {
        if (gUIDataLayer->CountTemplates() == 0) {
            // A fresh repository: fill it from the built-in catalogue first.
            frmWait wait(this);
            wait.show();
            QCoreApplication::processEvents();
            WaitCursor busy;
            LoadBuiltInTemplates();
        }
        reloadProjects();
        CurrentProjectName = gUIDataLayer->GetCurrentProject();
        if (!CurrentProjectName.isEmpty() && cmdProject->findText(CurrentProjectName) >= 0) {
            cmdProject->setCurrentText(CurrentProjectName);
            btnGo->setEnabled(true);
            cmdProject_Click();
        } else {
            cmdProject->setCurrentIndex(-1);
        }
    });
}

void frmNew::reloadProjects()
{
    cmdProject->clear();
    for (auto projects = gUIDataLayer->GetProjects(); !projects.eof(); projects.moveNext())
        cmdProject->addItem(projects.field(QStringLiteral("ProjectName")).toString());
}

void frmNew::setCurrentProject(const QString &projectName)
{
    guardHandler(QStringLiteral("CurrentProject"), Module, [&] {
        btnGo->setEnabled(true);
        reloadProjects();
        cmdProject->setCurrentText(projectName);
        cmdProject_Click();
    });
}

void frmNew::cmdProject_Click()
{
    guardHandler(QStringLiteral("cmdProject_Click"), Module, [&] {
        const QString name = cmdProject->currentText();
        if (name.isEmpty())
            return;
        gUIDataLayer->SetCurrentProject(name);
        CurrentProjectName = gUIDataLayer->ProjectName();
        auto connections = gUIDataLayer->GetConnectionsForProject();
        lblTableConnection->setText(connections.eof() ? QString()
                                                      : connections.field(QStringLiteral("Connection")).toString());
        PageDisplay_Tables();
    });
}

void frmNew::setTableConnectionCaption(const QString &caption)
{
    lblTableConnection->setText(caption);
}

void frmNew::PageDisplay_Tables()
{
    guardHandler(QStringLiteral("PageDisplay_Tables"), Module, [&] {
        tvwTables->setCheckBoxes(true);
        tvwTables->clearNodes();
        const QString filter = gUIDataLayer->GetPropertyValue(QStringLiteral("_TableNameFilter"), 0);
        txtTableNameFilter->setText(filter);
        const QString connection = lblTableConnection->text();
        struct Group { const char *type, *caption, *prefix, *key, *icon; };
        const Group groups[] = {{"TABLE", "Tables", "tbl-", "KTable", "Table"},
                                {"VIEW", "Views", "tvw-", "KView", "View"},
                                {"PROCEDURE", "Procedures", "pro-", "KProcedure", "StoredProc"},
                                {"QUERY", "Queries", "qry-", "KQuery", "Query"}};
        bool any = false;
        for (const Group &group : groups) {
            auto objects = gUIDataLayer->GetTablesForProject(connection, QString::fromLatin1(group.type), filter);
            if (objects.eof())
                continue;
            QTreeWidgetItem *node = tvwTables->addNode(QString(), group.key, group.caption, group.icon);
            for (; !objects.eof(); objects.moveNext()) {
                const QString name = objects.field(QStringLiteral("TableName")).toString();
                QTreeWidgetItem *item = tvwTables->addNode(group.key, group.prefix + name, name, group.icon);
                tvwTables->setChecked(item, !objects.field(QStringLiteral("Selected")).isNull());
            }
            node->setExpanded(true);
            any = true;
        }
        if (!any) {
            tvwTables->setCheckBoxes(false);
            tvwTables->addNode(QString(), QStringLiteral("KNoTables"), NoObjectsText);
        }
    });
}

QIcon frmNew::listImage(const QString &key) const
{
    return ImageList::icon(key);
}

void frmNew::btnNewProject_Click()
{
    frmNewProject dialog(this);
    seams::runModal(dialog);
}

void frmNew::btnSettings_Click()
{
    frmSettings dialog(this);
    seams::runModal(dialog);
}

void frmNew::btnAbout_Click()
{
    frmAbout dialog(this);
    seams::runModal(dialog);
}

void frmNew::btnExit_Click()
{
    CompactAccessDB(gInternalDBPath, gInternalConnectionString);
    QApplication::exit(0);
}
