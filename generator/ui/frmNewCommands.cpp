// The main window's commands: generate, extract, the table tree's schema commands, queries,
// connections, templates and the shell commands.
#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/UIDataLayer.h"
#include "generator/ui/app/frmAbout.h"
#include "generator/ui/app/frmNewProject.h"
#include "generator/ui/app/frmSettings.h"
#include "generator/ui/app/frmWait.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainCompact.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainProgramEnd.h"
#include "generator/core/UILogicLayer.h"
#include "generator/ui/generate/frmWaitGenerate.h"
#include "generator/extract/Extractor.h"
#include "generator/ui/extract/frmNewConnection.h"
#include "generator/ui/extract/frmSelectTable.h"
#include "generator/ui/extract/frmWaitExtract.h"
#include "generator/ui/GeneratePreconditions.h"
#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/HelpViewer.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Runs the main window's command buttons and the menu commands of the tables tree. A handler
// typically checks what it needs, runs a modal window or a data call, then redraws pages and the
// navigation tree from what is stored. The table and query commands take their connection from the
// text of lblTableConnection, so that label must already name the right one when they start. The
// extract button and the connection editor's extract request meet in extractAndShowTables. Handler
// bodies are passed to guardHandler together with the handler's name and the module name below.
const QString CommandsModule = QStringLiteral("frmNew");

} // namespace

void frmNew::btnGo_Click()
{
    guardHandler(QStringLiteral("btnGo_Click"), CommandsModule, [&] {
        if (!checkGeneratePreconditions(gstrProjectName))
            return;
        // Declared outside the block because the generation window is destroyed at the block's
        // end, before the outcome is used.
        bool completed = false;
        {
            frmWaitGenerate window(gstrProjectName, this);
            // Keeps the date label current while the modal run is still going on; the connection
            // ends with the window.
            connect(&window, &frmWaitGenerate::GenerationDateChanged, lblGenDate, &QLabel::setText);
            seams::runModal(window);
            completed = window.Completed();
        }
        // Only a run that wrote its output (all it could generate) counts as the last
        // generation; a failed or cancelled one leaves the recorded time as it was.
        if (completed)
            gUIDataLayer->SetProjectDetails(std::nullopt, QDateTime(), seams::clock().now());
        // isHidden tests the frame's own hidden flag, so the project page counts as shown even
        // while the main window itself is not visible. Another page is left in place.
        if (!frame(QStringLiteral("frmProject"))->isHidden())
            PageDisplay_Project();
    });
}

void frmNew::btnExtract_Click()
{
    guardHandler(QStringLiteral("btnExtract_Click"), CommandsModule, [&] {
        // A project without connections has nothing to extract from, so the user gets the message
        // and no selection window opens.
        if (gUIDataLayer->GetConnectionsForProject().eof()) {
            MsgBox(NoConnectionToExtractMessage, vb::Information);
            return;
        }
        // The empty name leaves the choice of connection to whatever lblTableConnection holds once
        // the extraction window has closed.
        extractAndShowTables(QString());
    });
}

// Runs the selection window, then refreshes whether or not anything was extracted, since the modal
// result is not consulted. The label is set before the tables page is drawn, and the tree node is
// looked up only after LoadNavTree, so the highlight lands on a node of the reloaded tree. With
// "Sales" in the label the key sought is "con-Sales"; if no node has it, the highlight is left
// alone.
void frmNew::extractAndShowTables(const QString &showConnection)
{
    {
        frmSelectTable window;
        if (window.Loaded())
            seams::runModal(window);
    }
    if (!showConnection.isEmpty())
        lblTableConnection->setText(showConnection);
    PageDisplay_Tables();
    LoadNavTree();
    // The tree highlights the connection whose tables are shown, not the node clicked before.
    if (QTreeWidgetItem *node = tvwMain->node(QStringLiteral("con-") + lblTableConnection->text()))
        tvwMain->setCurrentItem(node);
}

void frmNew::mnuTableExtract_Click()
{
    guardHandler(QStringLiteral("mnuTableExtract_Click"), CommandsModule, [&] {
        QTreeWidgetItem *node = tvwTables->selectedNode();
        if (tvwTables->topLevelItemCount() == 0 || !node)
            return;
        const QString connection = lblTableConnection->text();
        const QString parentText = node->parent() ? node->parent()->text(0) : QString();
        // The kind is read from the caption of the parent node: exactly "Procedures" gives
        // PROCEDURE, and any other parent, or none, gives TABLE. Changing that caption where the
        // tree is filled would turn procedures into tables here.
        const QString type = parentText == QLatin1String("Procedures") ? QStringLiteral("PROCEDURE") : QStringLiteral("TABLE");
        // Node keys carry a four-character prefix, so "tbl-Orders" yields "Orders". A key of four
        // characters or fewer yields an empty name and the command stops.
        const QString name = KeyedTree::keyOf(node).mid(4);
        if (name.isEmpty())
            return;
        {
            frmWaitExtract window;
            // One object is described as connection, type and name separated by tabs, for example
            // Sales, TABLE, Orders. It is assigned before Loaded is asked and before the window
            // runs.
            window.SelectedTables = connection + QLatin1Char('\t') + type + QLatin1Char('\t') + name;
            if (window.Loaded())
                seams::runModal(window);
        }
        PageDisplay_Tables();
    });
}

void frmNew::mnuTableDelete_Click()
{
    guardHandler(QStringLiteral("mnuTableDelete_Click"), CommandsModule, [&] {
        QTreeWidgetItem *node = tvwTables->selectedNode();
        const QString key = KeyedTree::keyOf(node);
        // Only an object node names an object; group and message nodes remove nothing.
        static const QStringList objectPrefixes = {"tbl-", "tvw-", "pro-", "qry-"};
        if (tvwTables->topLevelItemCount() == 0 || !node
            || std::none_of(objectPrefixes.begin(), objectPrefixes.end(), [&](const QString &p) { return key.startsWith(p); }))
            return;
        // The accepted prefixes are all four characters long, so one cut serves them all:
        // "pro-GetOrders" becomes "GetOrders". A new prefix of another length would break this.
        const QString name = key.mid(4);
        if (name.isEmpty())
            return;
        // A refused removal leaves the object listed.
        if (!guardSave([&] {
                WaitCursor busy;
                Extractor extractor;
                extractor.ClearTableSchema(gInternalDBPath, gstrProjectName, lblTableConnection->text(), name);
            }))
            return;
        {
            WaitCursor busy;
            // Removal goes by key, and node must not be used from here on because its item has
            // been taken out of the tree.
            tvwTables->removeNode(key);
            LoadNavTree();
        }
        PageDisplay_Tables();
    });
}

void frmNew::btnQuery_Click()
{
    guardHandler(QStringLiteral("btnQuery_Click"), CommandsModule, [&] {
        const QString connection = lblTableConnection->text();
        // The empty test comes first, so no lookup is made without a name. A label whose text
        // matches no stored connection ends in the same message.
        if (connection.isEmpty() || gUIDataLayer->GetConnectionDetails(connection).eof()) {
            MsgBox(NoQueryConnectionMessage, vb::Information);
            return;
        }
        const QString connectionString = connectionStringOf(connection);
        // Kept outside the block so that the busy cursor covers only the connection test and is
        // gone before a message box appears.
        bool reachable = false;
        {
            WaitCursor busy;
            reachable = TestConnection(connectionString);
        }
        if (!reachable) {
            MsgBox(QStringLiteral("Unable to connect to the database you have specified for this project") + vbCrLf
                       + vbCrLf
                       + QStringLiteral("Please check your connection string in project settings and ensure that your "
                                        "database is fully operational"),
                   vb::Information, QStringLiteral("Unable to open the Delvane"));
            return;
        }
        // The query window is opened with an empty query name, whatever query was selected before.
        // Until a query is selected again, btnDeleteQuery_Click returns at its first check.
        m_selectedQuery.clear();
        openQueryWindow(this, connection, m_selectedQuery);
    });
}

void frmNew::btnDeleteQuery_Click()
{
    guardHandler(QStringLiteral("btnDeleteQuery_Click"), CommandsModule, [&] {
        if (SelectedQuery().isEmpty())
            return;
        if (MsgBox(QStringLiteral("Do you wish to delete this Query?"), vb::YesNo | vb::Question) == vb::No)
            return;
        // Only the query of the connection the page shows; a refused deletion leaves it listed.
        if (!guardSave([&] { gUIDataLayer->DeleteTable(SelectedQuery(), lblTableConnection->text()); }))
            return;
        // Both the tables page and the navigation tree are redrawn, and only after the deletion
        // went through.
        PageDisplay_Tables();
        LoadNavTree();
    });
}

void frmNew::btnNewConnection_Click()
{
    guardHandler(QStringLiteral("btnNewConnection_Click"), CommandsModule, [&] {
        editConnection(QString());
    });
}

// Shows the editor, then redraws the connections page and the tree however the editor was closed.
// The extraction comes last, so the tables page is the one left showing. It runs under the extract
// button's handler name, not that of the command which opened the editor.
void frmNew::editConnection(const QString &connectionName)
{
    bool extract = false;
    QString connection = connectionName;
    {
        frmNewConnection editor(connectionName, this);
        seams::runModal(editor);
        // The extract request and the typed name are copied out while the editor still exists. For
        // a new connection the name is known only now, because the caller passed an empty one.
        extract = editor.ExtractNow;
        if (connection.isEmpty())
            connection = editor.txtConnection->text();
    }
    PageDisplay_Connections();
    LoadNavTree();
    // The tables page then shows the connection just added or changed, whichever objects the
    // extraction window was left to extract.
    if (extract)
        guardHandler(QStringLiteral("btnExtract_Click"), CommandsModule, [&] { extractAndShowTables(connection); });
}

void frmNew::btnReloadTemplates_Click()
{
    guardHandler(QStringLiteral("btnReloadTemplates_Click"), CommandsModule, [&] {
        WaitCursor busy;
        // The wait window is shown without a modal loop and disappears when the handler's scope
        // ends.
        frmWait wait(this);
        wait.show();
        // The work below blocks the event loop, so pending events are handled here to get the wait
        // window painted first. The later calls keep it repainting between steps.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        LoadBuiltInTemplates();
        QCoreApplication::processEvents();
        // Must follow the load, so that the page lists the templates as just reloaded.
        PageDisplay_Templates();
        QCoreApplication::processEvents();
        gUIDataLayer->SyncInternalDatabase();
    });
}

void frmNew::btnExit_Click()
{
    guardHandler(QStringLiteral("btnExit_Click"), CommandsModule, [&] {
        // The query windows are asked first: Cancel there leaves everything as it was.
        if (!closeQueryFrame())
            return;
        // Compacting waits until closeQueryFrame has agreed, so a cancelled exit never reaches the
        // database.
        CompactAccessDB(gInternalDBPath, gInternalConnectionString);
        close();
        // This only asks the event loop to end with code 0; control returns here and the handler
        // still finishes normally.
        QApplication::exit(0);
    });
}

void frmNew::btnHelp_Click()
{
    guardHandler(QStringLiteral("btnHelp_Click"), CommandsModule, [&] { ShowHelpFile(gHelpFile, HelpContextID); });
}

void frmNew::btnSettings_Click()
{
    frmSettings dialog(this);
    seams::runModal(dialog);
}

void frmNew::btnAbout_Click()
{
    guardHandler(QStringLiteral("btnAbout_Click"), CommandsModule, [&] {
        frmAbout dialog(this);
        seams::runModal(dialog);
    });
}

void frmNew::btnNewProject_Click()
{
    guardHandler(QStringLiteral("btnNewProject_Click"), CommandsModule, [&] {
        frmNewProject dialog(this);
        // A dialog that was not accepted leaves the tree's selection and the keyboard focus where
        // they were.
        if (seams::runModal(dialog) != QDialog::Accepted)
            return;
        // The way on from a new project is its tree: the project's node, with the keyboard
        // (never a command such as Generate Code that the project is not ready for).
        if (QTreeWidgetItem *project = tvwMain->node(QStringLiteral("KProject")))
            tvwMain->setCurrentItem(project);
        // The tree takes the focus even when it has no project node to select.
        tvwMain->setFocus(Qt::OtherFocusReason);
    });
}
