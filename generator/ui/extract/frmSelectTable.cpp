// The object-selection window.
#include "generator/ui/extract/frmSelectTable.h"

#include "generator/core/MainWindowServices.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/extract/Extractor.h"
#include "generator/extract/ProcedureNumber.h"
#include "generator/ui/extract/frmWaitExtract.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

// Shows the tables, views and procedures of the project's connections as a tree of check boxes and
// starts an extraction of the checked ones. After the first show, Form_Activate calls
// LoadTableSchema, which opens the connections one after another through the shared m_connection
// while addTables and addProcedures hang object nodes under the groups. Node keys tie this
// together: their prefixes tell objects from groups, and the group keys are the parents the
// objects are added to. The buttons stay disabled until the whole tree is filled. btnExtract_Click
// then turns the check marks into text for frmWaitExtract.
const QString Module = QStringLiteral("frmSelectTable");
// Key prefixes of the object nodes; a procedure's own prefix keeps it apart from a table of
// the same name.
const QString TablePrefix = QStringLiteral("tbl-");
const QString ViewPrefix = QStringLiteral("tvw-");
const QString ProcedurePrefix = QStringLiteral("pro-");
// The error number of a provider that does not offer a schema rowset.
constexpr long NotSupported = 3251;

// Tells objects from the nodes that only group them. The root, connection and group keys begin
// with "KConnections", "con-", "KTable-", "KView-" or "KProcedure-", none of which starts with an
// object prefix; a new kind of group must keep it so, or it would be extracted as an object.
bool isObjectNode(const QTreeWidgetItem &node)
{
    const QString key = nodeKey(node);
    return key.startsWith(TablePrefix) || key.startsWith(ViewPrefix) || key.startsWith(ProcedurePrefix);
}

bool isChecked(const QTreeWidgetItem &node)
{
    // A partly checked node does not count as checked.
    return node.checkState(0) == Qt::Checked;
}

// The object's name as the repository stores it, which the extraction splits again.
QString fullName(const QString &schema, const QString &name)
{
    return QualifiedObjectName(schema, name);
}

QString text(const ado::Recordset &rows, const QString &column)
{
    const Variant value = rows.field(column);
    // Null becomes the empty text, so an object without a schema can be handled like the others.
    return value.isNull() ? QString() : value.toString();
}

// The rows of a rowset, counted; the rowset is left on its first row.
qint64 countRows(ado::Recordset &rows)
{
    // A negative count means that the rowset cannot tell its size, and the rows are then walked
    // once to count them.
    qint64 count = rows.recordCount();
    if (count >= 0)
        return count;
    count = 0;
    for (; !rows.eof(); rows.moveNext())
        ++count;
    // The callers loop from the current row to the end, so without going back they would find no
    // rows after a count by walking.
    rows.moveFirst();
    return count;
}

} // namespace

QString analyseFailedMessage(const QString &description)
{
    return QStringLiteral("The extractor failed to analyse your database.") + vbCrLf + vbCrLf
        + QStringLiteral("Please check that your database is fully operational and that your connection string is "
                         "correct.")
        + vbCrLf + vbCrLf + PasswordInConnectionStringHint + vbCrLf + vbCrLf + vbCrLf
        + QStringLiteral("THE ERROR THE DATABASE REPORTED WAS:") + vbCrLf + description;
}

frmSelectTable::frmSelectTable(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SelectTableCaption);
    buildControls();
    connectHandlers();
    // Only checks that a project is set. The databases are read after the window is shown, so
    // creating it does not wait for a connection.
    guardHandler(QStringLiteral("Form_Load"), Module, [this] { Form_Load(); });
}

void frmSelectTable::buildControls()
{
    applyDialogLook(*this, 6960, 6300);

    tvwTables = new KeyedTree(this);
    tvwTables->setCheckBoxes(true);
    placeTwips(*tvwTables, 120, 120, 5115, 5040);

    btnExtract = new QPushButton(QStringLiteral("&Extract"), this);
    btnExtract->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    btnExtract->setDefault(true);
    placeTwips(*btnExtract, 5400, 120, 1440, 495);
    btnTableAll = new QPushButton(QStringLiteral("Select All"), this);
    placeTwips(*btnTableAll, 5400, 780, 1440, 375);
    btnTableNone = new QPushButton(QStringLiteral("Deselect All"), this);
    placeTwips(*btnTableNone, 5400, 1260, 1440, 375);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    placeTwips(*btnClose, 5400, 4785, 1440, 375);
    // Close is disabled too. Loading lets pending events run in showProgress, so a click could
    // otherwise arrive while the tree is half filled. LoadTableSchema enables all four at its end.
    for (QPushButton *button : {btnExtract, btnTableAll, btnTableNone, btnClose})
        button->setEnabled(false);

    lblStatus = addLabel(*this, WaitExtractCaption, 120, 5295, 6720, 285);
    pbrExtract = new QProgressBar(this);
    // The bar works in percent, which showProgress computes.
    pbrExtract->setRange(0, 100);
    pbrExtract->setValue(0);
    pbrExtract->setTextVisible(false);
    placeTwips(*pbrExtract, 120, 5685, 6720, 375);
}

void frmSelectTable::connectHandlers()
{
    setHelpKey(*this, ExtractionHelpContext);
    connect(tvwTables, &KeyedTree::NodeCheck, this, &frmSelectTable::tvwTables_NodeCheck);
    connect(btnTableAll, &QPushButton::clicked, this,
            [this] { guardHandler(QStringLiteral("btnTableAll_Click"), Module, [this] { btnTableAll_Click(); }); });
    connect(btnTableNone, &QPushButton::clicked, this,
            [this] { guardHandler(QStringLiteral("btnTableNone_Click"), Module, [this] { btnTableNone_Click(); }); });
    connect(btnExtract, &QPushButton::clicked, this,
            [this] { guardHandler(QStringLiteral("btnExtract_Click"), Module, [this] { btnExtract_Click(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
}

void frmSelectTable::Form_Load()
{
    m_filled = false;
    if (currentProjectName().trimmed().isEmpty()) {
        MsgBox(ProjectNotSetMessage, vb::Exclamation);
        // A constructor cannot close its own window, so the flag leaves that to showEvent.
        m_loaded = false;
    }
}

void frmSelectTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        // Queued, not called directly: in a dialog run by exec, a reject during the show event
        // comes before there is a modal loop to end.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    // The databases are read once the window is on the screen.
    if (!m_filled && !m_activationPending) {
        // Keeps a second show event from queuing another load while the first is waiting or
        // running, since m_filled becomes true only at the end of a successful load.
        m_activationPending = true;
        QTimer::singleShot(0, this, [this] {
            guardHandler(QStringLiteral("Form_Activate"), Module, [this] { Form_Activate(); });
            m_activationPending = false;
        });
    }
}

void frmSelectTable::Form_Activate()
{
    if (m_filled)
        return;
    bool loaded = false;
    {
        // The block limits the wait pointer to the loading and restores the normal one before the
        // window may close.
        const WaitCursor wait;
        loaded = LoadTableSchema();
    }
    // The user has already seen the reason in LoadTableSchema's message, and a partly filled tree
    // is not offered for selection.
    if (!loaded)
        done(QDialog::Rejected);
}

QTreeWidgetItem *frmSelectTable::addNode(const QString &parentKey, const QString &key, const QString &text,
                                         const QString &image)
{
    QTreeWidgetItem *node = tvwTables->addNode(parentKey, key, text, image);
    // Every node starts checked, so an untouched tree means "extract everything" and the user only
    // takes away.
    tvwTables->setChecked(node, true);
    return node;
}

void frmSelectTable::setStatus(const QString &text)
{
    lblStatus->setText(text);
}

void frmSelectTable::showProgress(qint64 row, qint64 count)
{
    // Row 37 of 150 gives 3700 / 150, cut to 24. The product is computed in 64 bits before it is
    // narrowed, and a count of zero gives 0 instead of a division by zero.
    pbrExtract->setValue(count > 0 ? int(row * 100 / count) : 0);
    // Lets the window repaint the status and the bar, as the loading runs on the same thread as
    // the window.
    DoEvents();
}

QString frmSelectTable::GetConnectionString(const QString &connectionName)
{
    return withTrail(QStringLiteral("frmSelectTable.GetConnectionString"), [&] {
        ado::Recordset details = gUIDataLayer->GetConnectionDetails(connectionName);
        // A name without a stored connection gives the empty text. The value is taken before the
        // rowset is closed.
        const QString connectionString =
            details.eof() ? QString() : details.field(QStringLiteral("ConnectionString")).toString().trimmed();
        details.close();
        return connectionString;
    });
}

// Fills the tree and returns whether that succeeded for all connections. The try block encloses
// the whole loop, so one connection that fails to open or list its objects ends the load with a
// message, and Form_Activate closes the window.
bool frmSelectTable::LoadTableSchema()
{
    try {
        setStatus(QStringLiteral("Initializing extractor"));
        // Starts from an empty tree, since a new attempt would otherwise add nodes under keys
        // already in use.
        tvwTables->clearNodes();
        QTreeWidgetItem *root = addNode(QString(), QStringLiteral("KConnections"), QStringLiteral("Connections"),
                                        QStringLiteral("Connect"));
        root->setExpanded(true);
        for (ado::Recordset connections = gUIDataLayer->GetConnections(); !connections.eof(); connections.moveNext()) {
            const QString name = text(connections, QStringLiteral("Connection"));
            const QString connectionString = text(connections, QStringLiteral("ConnectionString"));
            // The connection's name is part of this key and of the three group keys below, so the
            // groups of two connections stay apart. addTables and addProcedures build the same
            // group keys again to find their parent; both places must change together.
            const QString connectionKey = QStringLiteral("con-") + name;
            QTreeWidgetItem *connection =
                addNode(QStringLiteral("KConnections"), connectionKey, name, QStringLiteral("Connect"));
            QTreeWidgetItem *tables =
                addNode(connectionKey, QStringLiteral("KTable-") + name, QStringLiteral("Tables"), QStringLiteral("Table"));
            QTreeWidgetItem *views =
                addNode(connectionKey, QStringLiteral("KView-") + name, QStringLiteral("Views"), QStringLiteral("View"));
            QTreeWidgetItem *procedures = addNode(connectionKey, QStringLiteral("KProcedure-") + name,
                                                  QStringLiteral("Procedures"), QStringLiteral("StoredProc"));
            for (QTreeWidgetItem *node : {connection, tables, views, procedures})
                node->setExpanded(true);

            setStatus(QStringLiteral("Connecting to database"));
            // The one connection object is used for each database in turn, so the previous one is
            // closed before its string is replaced.
            if (m_connection.isOpen())
                m_connection.close();
            m_connection.setConnectionString(connectionString);
            // Limits the wait for a server that does not answer. Like the string, it has to be set
            // before open.
            m_connection.setConnectionTimeout(10);
            m_connection.open();
            addTables(name);
            addProcedures(name);
        }
        if (m_connection.isOpen())
            m_connection.close();
    } catch (const ComError &e) {
        MsgBox(analyseFailedMessage(e.description()), vb::Exclamation);
        return false;
    } catch (const std::exception &e) {
        MsgBox(analyseFailedMessage(QString::fromUtf8(e.what())), vb::Exclamation);
        return false;
    }
    setStatus(QStringLiteral("Processing Complete"));
    for (QPushButton *button : {btnExtract, btnTableAll, btnTableNone, btnClose})
        button->setEnabled(true);
    // Set only after everything succeeded; from then on showing the window again does not reload
    // the tree and lose the user's choices.
    m_filled = true;
    return true;
}

void frmSelectTable::addTables(const QString &connectionName)
{
    ado::Recordset rows = m_connection.openSchema(ado::adSchemaTables);
    const qint64 count = countRows(rows);
    for (qint64 i = 1; !rows.eof(); rows.moveNext(), ++i) {
        const QString schema = text(rows, QStringLiteral("TABLE_SCHEMA"));
        const QString name = text(rows, QStringLiteral("TABLE_NAME"));
        const QString type = text(rows, QStringLiteral("TABLE_TYPE"));
        const QString full = fullName(schema, name);
        setStatus(QStringLiteral("Processing '") + full + QStringLiteral("' ") + type.toLower());
        // Reported before the filters below, so skipped rows advance the bar as well and it
        // reaches 100 on the last row.
        showProgress(i, count);
        // Other kinds that the provider lists, such as system tables, are passed over.
        if (type != QLatin1String("TABLE") && type != QLatin1String("VIEW"))
            continue;
        // Oracle's spatial and sample schemas are not the user's objects.
        if (schema == QLatin1String("MDSYS") || (schema == QLatin1String("SCOTT") && name.startsWith(QLatin1String("SM"))))
            continue;
        // For a full name Orders in connection Shop the key is "tbl-Orders-Shop" under the parent
        // "KTable-Shop". The connection at the end keeps the same table name in two databases from
        // giving the same key.
        if (type == QLatin1String("TABLE"))
            addNode(QStringLiteral("KTable-") + connectionName, TablePrefix + full + QLatin1Char('-') + connectionName, full, QStringLiteral("Table"));
        else
            addNode(QStringLiteral("KView-") + connectionName, ViewPrefix + full + QLatin1Char('-') + connectionName, full, QStringLiteral("View"));
    }
}

void frmSelectTable::addProcedures(const QString &connectionName)
{
    ado::Recordset rows;
    try {
        rows = m_connection.openSchema(ado::adSchemaProcedures);
    } catch (const ComError &e) {
        // A database that knows no stored procedures has none to list.
        if (e.number() == NotSupported)
            return;
        // Any other error goes on unchanged to LoadTableSchema, which reports it and gives up the
        // load.
        throw;
    }
    const qint64 count = countRows(rows);
    for (qint64 i = 1; !rows.eof(); rows.moveNext(), ++i) {
        const QString schema = text(rows, QStringLiteral("PROCEDURE_SCHEMA"));
        const QString name = text(rows, QStringLiteral("PROCEDURE_NAME"));
        const QString full = fullName(schema, name);
        setStatus(QStringLiteral("Processing '") + full + QStringLiteral("' Procedure"));
        showProgress(i, count);
        // Access's hidden queries and SQL Server's design-tool procedures.
        if (name.startsWith(QLatin1String("~sq")) || (schema == QLatin1String("dbo") && name.startsWith(QLatin1String("dt_"))))
            continue;
        // The node's key and caption use the name without its number, while the filters above look
        // at the name as the provider gave it.
        const QString shown = fullName(schema, withoutProcedureNumber(name));
        addNode(QStringLiteral("KProcedure-") + connectionName, ProcedurePrefix + shown + QLatin1Char('-') + connectionName, shown,
                QStringLiteral("StoredProc"));
    }
}

// The order matters: the new state first goes down to all nodes below, then the parents are worked
// out from it. Clearing "Tables" clears each table, and the connection then shows partly checked
// if its views are still checked.
void frmSelectTable::tvwTables_NodeCheck(QTreeWidgetItem *node)
{
    const bool checked = isChecked(*node);
    SetChildNodesChecked(node, checked);
    guardHandler(QStringLiteral("SyncParentNode_Table"), Module, [&] { SyncParentNode_Table(node); });
}

void frmSelectTable::SetChildNodesChecked(QTreeWidgetItem *node, bool checked)
{
    for (int i = 0; i < node->childCount(); ++i) {
        tvwTables->setChecked(node->child(i), checked);
        // Goes on to the next level, so a click on the root reaches the objects three levels
        // further down.
        SetChildNodesChecked(node->child(i), checked);
    }
}

void frmSelectTable::SyncParentNode_Table(QTreeWidgetItem *node)
{
    // A group or connection shows partly checked when only some of the objects below it are.
    tvwTables->syncParentChecks(node);
}

void frmSelectTable::setAllChecked(bool checked)
{
    // Visits groups and objects alike, so all of them end in the same state and no parent has to
    // be worked out.
    for (QTreeWidgetItemIterator it(tvwTables); *it; ++it)
        tvwTables->setChecked(*it, checked);
}

void frmSelectTable::btnTableAll_Click()
{
    setAllChecked(true);
}

void frmSelectTable::btnTableNone_Click()
{
    setAllChecked(false);
}

// Writes three fields for each checked object (connection, object type, shown name), joined by
// tabs; two checked objects give six fields. The result is empty in two opposite cases: when no
// object is unchecked, which stands for the whole project, and when none is checked. Only
// anyChecked tells them apart, so a caller must look at it before using an empty text.
QString frmSelectTable::selectedTablesText(bool *anyChecked) const
{
    QStringList fields;
    bool someUnchecked = false;
    for (QTreeWidgetItemIterator it(tvwTables); *it; ++it) {
        const QTreeWidgetItem &node = **it;
        // Groups are left out of both the list and the test for unchecked nodes; only the state of
        // real objects counts.
        if (!isObjectNode(node))
            continue;
        if (isChecked(node))
            fields << GetConnectionFromNode(&node) << GetNodeObjectType(&node) << node.text(0);
        else
            someUnchecked = true;
    }
    if (anyChecked)
        *anyChecked = !fields.isEmpty();
    // If two of three objects are checked the list is returned; once the third is checked too, the
    // text is empty and no longer names them.
    return someUnchecked ? fields.join(QLatin1Char('\t')) : QString();
}

void frmSelectTable::btnExtract_Click()
{
    bool anyChecked = false;
    const QString selected = selectedTablesText(&anyChecked);
    // Without this test an empty selection would be passed on as the empty text that stands for
    // everything. The window stays open for another choice.
    if (!anyChecked) {
        MsgBox(NothingSelectedMessage, vb::Exclamation, QStringLiteral("Table Select"));
        return;
    }
    // The tables page shows the connection of the last object extracted.
    QString lastConnection;
    // Runs to the end without stopping, so the last checked object in tree order decides: with
    // objects checked in Shop and then in Stock, the caption names Stock.
    for (QTreeWidgetItemIterator it(tvwTables); *it; ++it) {
        if (isObjectNode(**it) && isChecked(**it))
            lastConnection = GetConnectionFromNode(*it);
    }
    if (MainWindowServices *window = mainWindow())
        window->setTableConnectionCaption(lastConnection);

    {
        frmWaitExtract wait(this);
        // Has to be set before the modal run, as the extraction window receives the selection only
        // through this member.
        wait.SelectedTables = selected;
        // A window that reports it did not load is not run.
        if (wait.Loaded())
            seams::runModal(wait);
    }
    // Reached whether or not the extraction window was run, so Accepted says that the user chose
    // to extract, not that the extraction succeeded.
    done(QDialog::Accepted);
}

void frmSelectTable::btnClose_Click()
{
    done(QDialog::Rejected);
}
