// The relationship editor.
#include "generator/ui/frmNewRelationship.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/EditorChecks.h"
#include "generator/ui/EditorGrids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {
// Edits one relationship of a schema object in a modal dialog and stores or deletes it through
// gUIDataLayer. edit() sets the input names and Form_Load reads the repository; the combo box
// signals then pull in the tables of the chosen connection and the columns of the chosen table.
// Stored links and outputs travel from the repository into m_links and m_outputs and from there
// into the two grids. Edits stay in the grids: the lists are not updated from them, and
// btnOK_Click reads the grids directly when it saves.
const QString RelationshipModule = QStringLiteral("frmNewRelationship");
// The position of an operator is its combo index in the link grid: ProcessLinks finds "<=" at
// index 2, for example. It falls back on index 0 for an operator not listed, so "=" has to stay
// first.
const QStringList RelationshipOperators{"=", "<", "<=", ">", ">=", "<>", "LIKE"};

// Selects the item equal to value (case counts); a value without one leaves the selection.
void selectEqualItem(QComboBox &box, const QString &value)
{
    // findText returns -1 when no item matches, so a stored text that is not offered leaves the
    // box as it was instead of clearing it.
    const int found = box.findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        box.setCurrentIndex(found);
}
} // namespace

frmNewRelationship::frmNewRelationship(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
}

// The dialog lives on the stack for this one call. The three names must be set before Form_Load,
// which reads them, and a Form_Load that guardHandler reports as failed ends the call with false
// before the dialog is run. Saving and deleting both end in accept(), so either gives true.
bool frmNewRelationship::edit(QWidget *owner, const QString &connection, const QString &tableName,
                              const QString &relationship)
{
    frmNewRelationship dialog(owner);
    dialog.mstrConnection = connection;
    dialog.mstrTableName = tableName;
    dialog.mstrRelationship = relationship;
    if (!guardHandler(QStringLiteral("Form_Load"), RelationshipModule, [&] { dialog.Form_Load(); }))
        return false;
    return seams::runModal(dialog) == QDialog::Accepted;
}

// Positions are in twips, nominally 1440 to the inch, so the tab control of 10260 is 7.125 inches
// wide. The tab pages are created without a parent because addTab hands them to the tab widget,
// which then owns them and their controls.
void frmNewRelationship::buildControls()
{
    setWindowTitle(RelationshipCaption);
    applyDialogLook(*this, 10500, 6000);

    addLabel(*this, QStringLiteral("Selected Connection:"), 165, 120, 2200, 240);
    lblSelectedConnection = addLabel(*this, QString(), 2400, 120, 7900, 240);
    addLabel(*this, QStringLiteral("Selected Table:"), 165, 390, 2200, 240);
    lblSelectedTable = addLabel(*this, QString(), 2400, 390, 7900, 240);

    tabRelationship = new QTabWidget(this);
    placeTwips(*tabRelationship, 120, 720, 10260, 4620);

    auto *properties = new QWidget;
    useDialogBackground(*properties);
    addLabel(*properties, QStringLiteral("Enter a name for the Relationship:"), 120, 150, 5000, 240);
    txtRelationship = new QLineEdit(properties);
    txtRelationship->setMaxLength(50);
    placeTwips(*txtRelationship, 120, 420, 4500, 330);
    const auto addList = [&](const QString &caption, int top) {
        addLabel(*properties, caption, 120, top + 45, 2500, 240);
        auto *box = new QComboBox(properties);
        box->setEditable(false);
        placeTwips(*box, 2700, top, 4500, 330);
        return box;
    };
    cboRelatedConnection = addList(QStringLiteral("Related Connection:"), 1000);
    cboRelatedTable = addList(QStringLiteral("Related Table:"), 1480);
    cboRelationshipType = addList(QStringLiteral("Relationship Type:"), 1960);
    cboRelationshipCardinality = addList(QStringLiteral("Relationship Cardinality:"), 2440);
    tabRelationship->addTab(properties, QStringLiteral("Relationship Properties"));

    const QString tabCaptions[2] = {QStringLiteral("Link Fields"), QStringLiteral("Output/Return Fields")};
    for (int index = 0; index < 2; ++index) {
        auto *page = new QWidget;
        useDialogBackground(*page);
        spdColumn[index] = new SpreadGrid(page);
        spdColumn[index]->setObjectName(QStringLiteral("spdColumn%1").arg(index));
        placeTwips(*spdColumn[index], 60, 60, 10080, 3700);
        btnMoveUp[index] = new QPushButton(QStringLiteral("Move Up"), page);
        placeTwips(*btnMoveUp[index], 60, 3850, 1100, 330);
        btnMoveDown[index] = new QPushButton(QStringLiteral("Move Down"), page);
        placeTwips(*btnMoveDown[index], 1220, 3850, 1100, 330);
        btnDeleteRow[index] = new QPushButton(QStringLiteral("Delete"), page);
        placeTwips(*btnDeleteRow[index], 2380, 3850, 1100, 330);
        tabRelationship->addTab(page, tabCaptions[index]);
    }

    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    placeTwips(*btnDelete, 120, 5520, 1125, 360);
    btnDelete->hide();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 7950, 5520, 1125, 360);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 9255, 5520, 1125, 360);

    QFont bold = lblSelectedConnection->font();
    bold.setBold(true);
    lblSelectedConnection->setFont(bold);
    lblSelectedTable->setFont(bold);
    txtRelationship->installEventFilter(this);
}

void frmNewRelationship::connectHandlers()
{
    setHelpKey(*this, RelationshipHelpContext);
    connect(btnOK, &QPushButton::clicked, this, &frmNewRelationship::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmNewRelationship::btnCancel_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmNewRelationship::btnDelete_Click);
    for (int index = 0; index < 2; ++index) {
        connect(btnMoveUp[index], &QPushButton::clicked, this, [this, index] { btnMoveUp_Click(index); });
        connect(btnMoveDown[index], &QPushButton::clicked, this, [this, index] { btnMoveDown_Click(index); });
        connect(btnDeleteRow[index], &QPushButton::clicked, this, [this, index] { btnDeleteRow_Click(index); });
    }
    // Choosing in a list, by the user or by the program, runs its handler as a click would.
    connect(cboRelatedConnection, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing a list or setting its index to -1 emits the signal too. There is no choice to
        // act on then, so the handler is skipped.
        if (index >= 0)
            guardHandler(QStringLiteral("cboRelatedConnection_Click"), RelationshipModule,
                         [&] { cboRelatedConnection_Click(); });
    });
    connect(cboRelatedTable, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            guardHandler(QStringLiteral("cboRelatedTable_Click"), RelationshipModule, [&] { cboRelatedTable_Click(); });
    });
}

bool frmNewRelationship::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtRelationship && event->type() == QEvent::FocusIn)
        SelectAllText(*txtRelationship);
    return QDialog::eventFilter(watched, event);
}

void frmNewRelationship::InitArrays()
{
    m_parentColumns.clear();
    InitRelatedArrays();
}

// Drops only what depends on the related table. m_parentColumns is kept, because the parent object
// stays the same while the dialog is open.
void frmNewRelationship::InitRelatedArrays()
{
    m_relatedColumns.clear();
    m_links.clear();
    m_outputs.clear();
}

QStringList frmNewRelationship::LoadColumnArray(const QString &connection, const QString &object)
{
    return withTrail(RelationshipModule + QStringLiteral(".LoadColumnArray"), [&] {
        QStringList columns;
        for (auto rs = gUIDataLayer->GetColumnsForProject(connection, object); !rs.eof(); rs.moveNext())
            columns.append(rs.field("ColumnName").toString());
        return columns;
    });
}

void frmNewRelationship::LoadTableDropdowns(const QString &connection)
{
    withTrail(RelationshipModule + QStringLiteral(".LoadTableDropdowns"), [&] {
        // Qt selects the first item added to an empty combo box. Without the blocker that would
        // run cboRelatedTable_Click and load the columns of a table nobody chose.
        QSignalBlocker quiet(cboRelatedTable);
        cboRelatedTable->clear();
        // Only tables: views, procedures and queries are not offered.
        for (auto rs = gUIDataLayer->GetTablesForProject(connection, QStringLiteral("TABLE"), QString()); !rs.eof();
             rs.moveNext())
            cboRelatedTable->addItem(rs.field("TableName").toString());
        cboRelatedTable->setCurrentIndex(-1);
        cboRelatedTable->setEnabled(true);
    });
}

// The order is connection, table, stored rows. Selecting the connection runs
// cboRelatedConnection_Click at once, which fills the table list; selecting the table runs
// cboRelatedTable_Click, which loads m_relatedColumns but empties m_links and m_outputs.
// LoadRelatedArrays therefore has to come after both, and the two Process calls then draw the
// grids again with the stored rows.
void frmNewRelationship::Form_Load()
{
    InitArrays();
    {
        // The blocker ends with this block: filling the list must not load the tables of the first
        // connection, but the selection further down must emit its signal.
        const QSignalBlocker quiet(cboRelatedConnection);
        cboRelationshipType->addItems({QStringLiteral("Parent-Child"), QStringLiteral("Sibling")});
        cboRelationshipCardinality->addItems({QStringLiteral("[1..1]"), QStringLiteral("[1..*]"), QStringLiteral("[*..*]")});
        for (auto rs = gUIDataLayer->GetConnectionsForProject(); !rs.eof(); rs.moveNext())
            cboRelatedConnection->addItem(rs.field("Connection").toString());
        // Index -1 makes the later selection a real change. If the first connection stayed current
        // and was also the wanted one, no signal would follow and the table list would stay empty.
        cboRelatedConnection->setCurrentIndex(-1);
    }
    lblSelectedConnection->setText(mstrConnection);
    lblSelectedTable->setText(mstrTableName);
    m_parentColumns = LoadColumnArray(mstrConnection, mstrTableName);

    cboRelationshipType->setCurrentIndex(0);
    cboRelationshipCardinality->setCurrentIndex(0);
    if (!mstrRelationship.isEmpty()) {
        // A saved relationship keeps its name and its related object.
        txtRelationship->setText(mstrRelationship);
        // btnOK_Click and btnDelete_Click take the name from this field to address the stored
        // relationship, so an edited name would point them at a different one.
        txtRelationship->setEnabled(false);
        auto rs = gUIDataLayer->GetRelationship(mstrConnection, mstrTableName, mstrRelationship);
        if (!rs.eof()) {
            mstrRelatedConnection = rs.field("ChildConnection").toString();
            mstrRelatedTable = rs.field("ChildObject").toString();
            selectEqualItem(*cboRelationshipType, rs.field("RelationshipType").toString());
            selectEqualItem(*cboRelationshipCardinality, rs.field("Cardinality").toString());
            cboRelatedConnection->setEnabled(false);
            cboRelatedTable->setEnabled(false);
        }
        rs.close();
        btnDelete->show();
    } else {
        txtRelationship->clear();
        txtRelationship->setEnabled(true);
        // A new relationship starts on the parent's own connection, so its tables are offered at
        // once, with none chosen yet.
        mstrRelatedConnection = mstrConnection;
        mstrRelatedTable.clear();
        btnDelete->hide();
    }

    if (!mstrRelatedConnection.isEmpty())
        selectEqualItem(*cboRelatedConnection, mstrRelatedConnection);
    if (!mstrRelatedTable.isEmpty()) {
        selectEqualItem(*cboRelatedTable, mstrRelatedTable);
        // Needed a second time: selecting the connection ran LoadTableDropdowns, which enabled the
        // box again.
        cboRelatedTable->setEnabled(false);
    }
    LoadRelatedArrays();
    ProcessLinks();
    ProcessOutputs();
}

void frmNewRelationship::cboRelatedConnection_Click()
{
    LoadTableDropdowns(cboRelatedConnection->currentText());
}

// Only a change of index leads here, so picking the table that is already chosen keeps the rows
// entered so far.
void frmNewRelationship::cboRelatedTable_Click()
{
    // Another related table: both grids start afresh with its columns.
    InitRelatedArrays();
    m_relatedColumns = LoadColumnArray(cboRelatedConnection->currentText(), cboRelatedTable->currentText());
    ProcessLinks();
    ProcessOutputs();
}

// Splits the stored column records into links and outputs. The kind is compared in upper case, so
// "Link" counts as LINK, and a record of any other kind is left out. Both lists are emptied first,
// so a repeated call does not double the rows.
void frmNewRelationship::LoadRelatedArrays()
{
    withTrail(RelationshipModule + QStringLiteral(".LoadRelatedArrays"), [&] {
        m_links.clear();
        m_outputs.clear();
        for (auto rs = gUIDataLayer->GetRelationshipColumns(mstrConnection, mstrTableName, mstrRelationship);
             !rs.eof(); rs.moveNext()) {
            const QString kind = rs.field("RelationshipType").toString().toUpper();
            if (kind == QStringLiteral("LINK"))
                m_links.append({rs.field("ParentObjectColumn").toString(), rs.field("LinkOperator").toString(),
                                rs.field("ChildObjectColumn").toString()});
            else if (kind == QStringLiteral("OUTPUT"))
                m_outputs.append({rs.field("ParentObjectColumn").toString(), rs.field("ChildObjectColumn").toString()});
        }
    });
}

// Rebuilds the link grid from m_links and the two column lists, which must be loaded before.
// Entries the user has made in the grid are lost, since nothing copies them back to m_links.
void frmNewRelationship::ProcessLinks()
{
    withTrail(RelationshipModule + QStringLiteral(".ProcessLinks"), [&] {
        SpreadGrid &grid = *spdColumn[0];
        // Every stored link gets its row, however many there are.
        const int rows = editorGridRows(m_links.size());
        grid.resetGrid();
        grid.setMaxRows(rows);
        grid.setMaxCols(3);
        grid.setLocked(-1, -1, false);
        grid.clearText();
        grid.setActiveCell(1, 1);
        const double widths[] = {4, 31.5, 10, 31.5};
        for (int col = 0; col <= 3; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("From column"));
        grid.setText(2, 0, QStringLiteral("Join Type"));
        grid.setText(3, 0, QStringLiteral("To Column"));
        const QString operators = RelationshipOperators.join(QLatin1Char('\t'));
        for (int row = 1; row <= rows; ++row) {
            // Grid rows count from 1 and the list from 0: with two links, rows 1 and 2 show
            // entries 0 and 1. A further row gets an empty list, for which value() returns a
            // default instead of failing.
            const QStringList link = row <= m_links.size() ? m_links.at(row - 1) : QStringList();
            fillListCell(grid, 1, row, m_parentColumns, link.value(0), false);
            fillListCell(grid, 3, row, m_relatedColumns, link.value(2), false);
            grid.setComboCell(2, row, operators, true);
            // A row without a stored link joins with "=".
            const QString op = link.value(1, QStringLiteral("="));
            // A stored link with an empty operator selects nothing here. For an unlisted operator
            // indexOf gives -1, which max lifts to 0, so the cell shows "="; "LIKE" gives 6.
            if (!op.isEmpty())
                grid.setComboIndex(2, row, std::max(0, static_cast<int>(RelationshipOperators.indexOf(op))));
        }
    });
}

// Works as ProcessLinks does, for pairs without an operator, and likewise discards what was
// entered in its grid.
void frmNewRelationship::ProcessOutputs()
{
    withTrail(RelationshipModule + QStringLiteral(".ProcessOutputs"), [&] {
        SpreadGrid &grid = *spdColumn[1];
        const int rows = editorGridRows(m_outputs.size());
        grid.resetGrid();
        grid.setMaxRows(rows);
        grid.setMaxCols(2);
        grid.setLocked(-1, -1, false);
        grid.clearText();
        grid.setActiveCell(1, 1);
        const double widths[] = {4, 36.5, 36.5};
        for (int col = 0; col <= 2; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("From column"));
        grid.setText(2, 0, QStringLiteral("To Column"));
        for (int row = 1; row <= rows; ++row) {
            const QStringList output = row <= m_outputs.size() ? m_outputs.at(row - 1) : QStringList();
            fillListCell(grid, 1, row, m_parentColumns, output.value(0), false);
            fillListCell(grid, 2, row, m_relatedColumns, output.value(1), false);
        }
    });
}

// All checks come before the write: first relationshipMessage on the name, the table and the
// links, then, for a new relationship only, whether the name is taken. The first message found is
// shown, and the return leaves the dialog open with its contents.
void frmNewRelationship::btnOK_Click()
{
    guardHandler(QStringLiteral("btnOK_Click"), RelationshipModule, [&] {
        const QString name = txtRelationship->text();
        const GridRows links = spdColumn[0]->gridRows();
        QString message = editorChecks::relationshipMessage(name, cboRelatedTable->currentText(), links);
        // A new relationship may not silently replace one the object already has.
        if (message.isEmpty() && mstrRelationship.isEmpty()
            && !gUIDataLayer->GetRelationship(mstrConnection, mstrTableName, name).eof())
            message = editorChecks::relationshipExistsMessage();
        if (!message.isEmpty()) {
            MsgBox(message, vb::Information);
            return;
        }
        gUIDataLayer->SetRelationship(mstrConnection, mstrTableName, name, cboRelatedConnection->currentText(),
                                      cboRelatedTable->currentText(), cboRelationshipType->currentText(),
                                      cboRelationshipCardinality->currentText(), false, links,
                                      spdColumn[1]->gridRows());
        accept();
    });
}

// Reached only for a saved relationship, as Form_Load hides the button for a new one. It ends in
// accept() so that the caller of edit learns that the repository has changed.
void frmNewRelationship::btnDelete_Click()
{
    guardHandler(QStringLiteral("btnDelete_Click"), RelationshipModule, [&] {
        if (MsgBox(QStringLiteral("Are you sure you wish to delete this Relationship?"), vb::YesNo | vb::Question,
                   RelationshipCaption)
            == vb::No)
            return;
        WaitCursor wait;
        gUIDataLayer->DeleteRelationship(mstrConnection, mstrTableName, txtRelationship->text(), true);
        accept();
    });
}

void frmNewRelationship::btnCancel_Click()
{
    // The qualified call matters: a plain reject() would reach the override below, which calls
    // this method again without end.
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they take the same path as Cancel.
void frmNewRelationship::reject()
{
    btnCancel_Click();
}

void frmNewRelationship::btnMoveUp_Click(int Index)
{
    cmdMoveRow_Click(Index, false);
}

void frmNewRelationship::btnMoveDown_Click(int Index)
{
    cmdMoveRow_Click(Index, true);
}

void frmNewRelationship::btnDeleteRow_Click(int Index)
{
    guardHandler(QStringLiteral("btnDeleteRow_Click"), RelationshipModule,
                 [&] { deleteSelectedRows(*spdColumn[Index], RelationshipCaption); });
}

// Shared by both Move buttons of both grids. btnOK_Click passes the rows on as the grids then hold
// them, so a move counts only once the dialog is saved.
void frmNewRelationship::cmdMoveRow_Click(int Index, bool down)
{
    guardHandler(QStringLiteral("cmdMoveRow_Click"), RelationshipModule,
                 [&] { moveActiveRow(*spdColumn[Index], down); });
}
