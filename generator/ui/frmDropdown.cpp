// The lookup editor.
#include "generator/ui/frmDropdown.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/EditorChecks.h"
#include "generator/ui/EditorGrids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/SpreadGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Edits the lookup attached to one column: either a related table in a database or a typed list of
// key and display pairs. edit() puts the column's identity into a new dialog, lets Form_Load read
// the stored lookup, and then runs the dialog modally. The combo boxes form a chain in which
// choosing a connection loads its tables and choosing a table loads its columns, so stored values
// have to be selected in that order. OK checks and stores the choice and Remove clears it, and
// both accept the dialog; OK, Remove and Cancel all empty the str members on the way out.
const QString DropdownModule = QStringLiteral("frmDropdown");

// Selects the last entry equal to value; a value in no entry leaves the list without a selection.
void selectLastEntry(QComboBox &box, const QString &value)
{
    // Searching from the end makes the last of several equal entries win: with A, B, A and the
    // value A, index 2 is selected. The comparison is case-sensitive.
    for (int i = box.count() - 1; i >= 0; --i)
        if (box.itemText(i) == value) {
            box.setCurrentIndex(i);
            return;
        }
    box.setCurrentIndex(-1);
}
} // namespace

// Loads no data: Form_Load needs the selected connection, table and column, which edit() sets
// after construction.
frmDropdown::frmDropdown(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
}

// Both group boxes take the same rectangle, so only one may be visible at a time; the radio button
// handlers swap them. The database side is the starting state.
void frmDropdown::buildControls()
{
    setWindowTitle(DropdownCaption);
    applyDialogLook(*this, 6690, 6330);

    addLabel(*this, QStringLiteral("Selected Connection:"), 165, 120, 2200, 240);
    lblSelectedConnection = addLabel(*this, QStringLiteral("< unknown >"), 2400, 120, 4150, 240);
    addLabel(*this, QStringLiteral("Selected Table:"), 165, 390, 2200, 240);
    lblSelectedTable = addLabel(*this, QStringLiteral("< unknown >"), 2400, 390, 4150, 240);
    addLabel(*this, QStringLiteral("Selected Column:"), 165, 660, 2200, 240);
    lblSelectedColumn = addLabel(*this, QStringLiteral("< unknown >"), 2400, 660, 4150, 240);
    addSeparator(*this, 120, 6570, 990);

    addLabel(*this, QStringLiteral("Lookup Source:"), 165, 1140, 1600, 240);
    optDatabase = new QRadioButton(QStringLiteral("Database"), this);
    useCaptionStyle(*optDatabase);
    placeTwips(*optDatabase, 2400, 1110, 1400, 300);
    optList = new QRadioButton(QStringLiteral("List"), this);
    useCaptionStyle(*optList);
    placeTwips(*optList, 3900, 1110, 1200, 300);
    optDatabase->setChecked(true);

    fraDatabaseLookup = new QGroupBox(QStringLiteral("Database Lookup Details:"), this);
    useCaptionStyle(*fraDatabaseLookup);
    placeTwips(*fraDatabaseLookup, 120, 1530, 6450, 4110);
    // Adds one caption and combo box pair. The caption sits 45 twips below the top of its box to
    // line up with the text in it, so a row at 360 has its caption at 405. The parameter value row
    // further down follows the same offset by hand, with 2760 and 2805.
    auto row = [&](const QString &caption, int top) {
        addLabel(*fraDatabaseLookup, caption, 165, top + 45, 2100, 240);
        auto *box = new QComboBox(fraDatabaseLookup);
        box->setEditable(false);
        placeTwips(*box, 2280, top, 3960, 330);
        return box;
    };
    cboRelatedConnection = row(QStringLiteral("Related Connection:"), 360);
    cboRelatedTable = row(QStringLiteral("Related Table:"), 840);
    cboRelatedColumn = row(QStringLiteral("Related Column:"), 1320);
    cboDisplayColumn = row(QStringLiteral("Display Column:"), 1800);
    cboRelatedParameterColumn = row(QStringLiteral("Parameter Column:"), 2280);
    addLabel(*fraDatabaseLookup, QStringLiteral("Parameter Value:"), 165, 2805, 2100, 240);
    txtRelatedParameterValue = new QLineEdit(fraDatabaseLookup);
    placeTwips(*txtRelatedParameterValue, 2280, 2760, 2360, 330);
    addLabel(*fraDatabaseLookup, QStringLiteral("(e.g. ='Value')"), 4740, 2805, 1500, 240);
    // These stay disabled until LoadColumnDropdowns has columns to offer, which needs a chosen
    // table.
    for (QComboBox *box : {cboRelatedColumn, cboDisplayColumn, cboRelatedParameterColumn})
        box->setEnabled(false);

    fraListLookup = new QGroupBox(QStringLiteral("List Lookup Details:"), this);
    useCaptionStyle(*fraListLookup);
    placeTwips(*fraListLookup, 120, 1530, 6450, 4110);
    spdList = new SpreadGrid(fraListLookup);
    spdList->setObjectName(QStringLiteral("spdList"));
    placeTwips(*spdList, 120, 300, 6210, 3240);
    btnDeleteRow = new QPushButton(QStringLiteral("Delete"), fraListLookup);
    placeTwips(*btnDeleteRow, 120, 3630, 1100, 330);
    btnMoveUp = new QPushButton(QStringLiteral("Move Up"), fraListLookup);
    placeTwips(*btnMoveUp, 1280, 3630, 1100, 330);
    btnMoveDown = new QPushButton(QStringLiteral("Move Down"), fraListLookup);
    placeTwips(*btnMoveDown, 2440, 3630, 1100, 330);
    fraListLookup->hide();

    btnDelete = new QPushButton(QStringLiteral("&Remove"), this);
    placeTwips(*btnDelete, 120, 5820, 1125, 360);
    // Form_Load shows this button only when a stored lookup exists to be removed.
    btnDelete->hide();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 4140, 5820, 1125, 360);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 5445, 5820, 1125, 360);
}

void frmDropdown::connectHandlers()
{
    setHelpKey(*this, DropdownHelpContext);
    connect(btnOK, &QPushButton::clicked, this, &frmDropdown::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmDropdown::btnCancel_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmDropdown::btnDelete_Click);
    connect(btnDeleteRow, &QPushButton::clicked, this, &frmDropdown::btnDeleteRow_Click);
    connect(btnMoveUp, &QPushButton::clicked, this, &frmDropdown::btnMoveUp_Click);
    connect(btnMoveDown, &QPushButton::clicked, this, &frmDropdown::btnMoveDown_Click);
    // clicked is emitted for the user's clicks but not for setChecked, so Form_Load has to call
    // the option handlers itself.
    connect(optDatabase, &QRadioButton::clicked, this, &frmDropdown::optDatabase_Click);
    connect(optList, &QRadioButton::clicked, this, &frmDropdown::optList_Click);
    // Choosing in a list, by the user or by the program, runs its handler as a click would.
    connect(cboRelatedConnection, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means the list was cleared or deselected, and there is nothing to load
        // for it.
        if (index >= 0)
            guardHandler(QStringLiteral("cboRelatedConnection_Click"), DropdownModule, [&] { cboRelatedConnection_Click(); });
    });
    connect(cboRelatedTable, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            guardHandler(QStringLiteral("cboRelatedTable_Click"), DropdownModule, [&] { cboRelatedTable_Click(); });
    });
}

// True means the lookup was stored or removed, since both end in accept(). Cancelling gives false,
// and so does a failed load, in which case the dialog is never shown.
bool frmDropdown::edit(QWidget *owner, const QString &connection, const QString &tableName, const QString &column)
{
    frmDropdown dialog(owner);
    dialog.strSelectedConnection = connection;
    dialog.strSelectedTable = tableName;
    dialog.strSelectedColumn = column;
    if (!guardHandler(QStringLiteral("Form_Load"), DropdownModule, [&] { dialog.Form_Load(); }))
        return false;
    return seams::runModal(dialog) == QDialog::Accepted;
}

void frmDropdown::Form_Load()
{
    lblSelectedConnection->setText(strSelectedConnection);
    lblSelectedTable->setText(strSelectedTable);
    lblSelectedColumn->setText(strSelectedColumn);
    // A column without a stored lookup starts with its own connection as the related one.
    strRelatedConnection = strSelectedConnection;

    {
        // Adding the first item to an empty combo box selects it and emits currentIndexChanged.
        // Unblocked, that would load the tables of a connection nobody chose.
        QSignalBlocker quiet(cboRelatedConnection);
        cboRelatedConnection->clear();
        auto rs = gUIDataLayer->GetConnectionsForProject();
        for (; !rs.eof(); rs.moveNext())
            cboRelatedConnection->addItem(rs.field("Connection").toString());
        // Undoes that automatic selection, so that selecting any entry later, even the first,
        // counts as a change and runs the handler.
        cboRelatedConnection->setCurrentIndex(-1);
    }

    auto stored = gUIDataLayer->GetDropdownForColumn(strSelectedConnection, strSelectedTable, strSelectedColumn);
    if (!stored.eof()) {
        strRelatedConnection = stored.field("RelatedConnection").toString();
        strRelatedTable = stored.field("RelatedTable").toString();
        strRelatedColumn = stored.field("RelatedColumn").toString();
        strDisplayColumn = stored.field("DisplayColumn").toString();
        // Upper-cased because the test below is exact: a stored "list" has to match "LIST".
        strLookupDataSource = stored.field("LookupDataSource").toString().toUpper();
        strRelatedParameterColumn = stored.field("RelatedParameterColumn").toString();
        strRelatedParameterValue = stored.field("RelatedParameterValue").toString();
        btnDelete->show();
    }
    // Anything other than LIST, including the empty text of a column with no stored lookup, opens
    // the database side.
    if (strLookupDataSource == QStringLiteral("LIST")) {
        optList->setChecked(true);
        optList_Click();
    } else {
        optDatabase->setChecked(true);
        optDatabase_Click();
    }

    // Fills the tables even when the connection is not among the listed ones. If it is listed,
    // selecting it on the next lines runs cboRelatedConnection_Click and loads them again, still
    // before a table is selected.
    LoadTableDropdowns(strRelatedConnection);
    if (!strRelatedConnection.isEmpty())
        selectLastEntry(*cboRelatedConnection, strRelatedConnection);
    if (!strRelatedTable.isEmpty()) {
        // Selecting the table runs cboRelatedTable_Click before this call returns, and that fills
        // the column boxes. The three selections after it depend on this; made earlier, they would
        // find no entries.
        selectLastEntry(*cboRelatedTable, strRelatedTable);
        selectLastEntry(*cboRelatedColumn, strRelatedColumn);
        selectLastEntry(*cboDisplayColumn, strDisplayColumn);
        // An empty stored parameter column matches the blank entry that LoadColumnDropdowns puts
        // first, so "none" shows as a real selection.
        selectLastEntry(*cboRelatedParameterColumn, strRelatedParameterColumn);
    }
    txtRelatedParameterValue->setText(strRelatedParameterValue);
    // The grid is filled whichever source is stored, so switching to the list side shows any items
    // the column already has.
    ProcessLookupList(strSelectedConnection, strSelectedTable, strSelectedColumn);
}

void frmDropdown::optDatabase_Click()
{
    fraDatabaseLookup->show();
    fraListLookup->hide();
}

void frmDropdown::optList_Click()
{
    fraListLookup->show();
    fraDatabaseLookup->hide();
}

void frmDropdown::cboRelatedConnection_Click()
{
    LoadTableDropdowns(cboRelatedConnection->currentText());
}

void frmDropdown::cboRelatedTable_Click()
{
    LoadColumnDropdowns();
}

// Refills the table list for a connection and leaves it without a selection. Signals are blocked
// throughout, so neither the clearing nor the first added item starts a column load; that happens
// once a table is actually selected.
void frmDropdown::LoadTableDropdowns(const QString &connection)
{
    withTrail(DropdownModule + QStringLiteral(".LoadTableDropdowns"), [&] {
        QSignalBlocker quiet(cboRelatedTable);
        cboRelatedTable->clear();
        auto rs = gUIDataLayer->GetTablesForProject(connection, QStringLiteral("TABLE"), QString());
        for (; !rs.eof(); rs.moveNext())
            cboRelatedTable->addItem(rs.field("TableName").toString());
        cboRelatedTable->setCurrentIndex(-1);
        cboRelatedTable->setEnabled(true);
    });
}

// Takes connection and table from the current selections, not from the str members, so it serves
// both the user's choices and the loading of a stored lookup.
void frmDropdown::LoadColumnDropdowns()
{
    withTrail(DropdownModule + QStringLiteral(".LoadColumnDropdowns"), [&] {
        // Queried before the boxes are cleared: if the query raises an error, the lists keep their
        // contents.
        auto rs = gUIDataLayer->GetColumnsForProject(cboRelatedConnection->currentText(), cboRelatedTable->currentText());
        for (QComboBox *box : {cboRelatedColumn, cboRelatedParameterColumn, cboDisplayColumn})
            box->clear();
        // Only this box gets a blank entry, so its columns sit one place further down: the first
        // column is at index 0 in the other two and at index 1 here.
        cboRelatedParameterColumn->addItem(QString()); // no parameter column
        for (; !rs.eof(); rs.moveNext()) {
            const QString name = rs.field("ColumnName").toString();
            for (QComboBox *box : {cboRelatedColumn, cboRelatedParameterColumn, cboDisplayColumn})
                box->addItem(name);
        }
        for (QComboBox *box : {cboRelatedColumn, cboRelatedParameterColumn, cboDisplayColumn}) {
            // The first item added to each box became its selection; this removes it, so OK cannot
            // store a column the user never picked.
            box->setCurrentIndex(-1);
            box->setEnabled(true);
        }
    });
}

// Reads all items into memory first, because the grid's row count has to be set before the rows
// are written. A column without items leaves just the headings and whatever empty rows
// editorGridRows allows.
void frmDropdown::ProcessLookupList(const QString &connection, const QString &table, const QString &column)
{
    withTrail(DropdownModule + QStringLiteral(".ProcessLookupList"), [&] {
        GridRows items;
        auto rs = gUIDataLayer->GetDropdownLists(connection, table, column);
        for (; !rs.eof(); rs.moveNext())
            items.append({rs.field("ItemKeyValue").toString(), rs.field("ItemDisplayValue").toString()});

        SpreadGrid &grid = *spdList;
        grid.resetGrid();
        // Every stored item gets its row, however many there are.
        grid.setMaxRows(editorGridRows(items.size()));
        grid.setMaxCols(2);
        grid.setLocked(-1, -1, false);
        grid.clearText();
        grid.setActiveCell(1, 1);
        grid.setColWidth(0, 4);
        grid.setColWidth(1, 15);
        grid.setColWidth(2, 26.125);
        // Arguments are column first, then row; row 0 holds the headings and the data starts at
        // row 1.
        grid.setText(1, 0, QStringLiteral("Key"));
        grid.setText(2, 0, QStringLiteral("Display Value"));
        for (int row = 1; row <= items.size(); ++row) {
            grid.setEditCell(1, row);
            grid.setEditCell(2, row);
            // Grid rows count from 1 and the list from 0, so items.at(0) lands in row 1. value()
            // gives an empty text should a cell be absent.
            grid.setText(1, row, items.at(row - 1).value(0));
            grid.setText(2, row, items.at(row - 1).value(1));
        }
        grid.setActiveCell(2, 1);
    });
}

void frmDropdown::btnOK_Click()
{
    guardHandler(QStringLiteral("btnOK_Click"), DropdownModule, [&] {
        // The database side is stored as "TABLE". Form_Load tests only for LIST, so it reopens on
        // the database side.
        strLookupDataSource = optList->isChecked() ? QStringLiteral("LIST") : QStringLiteral("TABLE");
        // The rows are read for either source, because SetDropDown receives them along with the
        // combo box values whichever side is chosen.
        const GridRows rows = spdList->gridRows(spdList->dataRowCount());
        const QString message = strLookupDataSource == QStringLiteral("LIST")
                                    ? editorChecks::lookupListMessage(rows)
                                    : editorChecks::lookupTableMessage(
                                          cboRelatedConnection->currentText(), cboRelatedTable->currentText(),
                                          cboRelatedColumn->currentText(), cboDisplayColumn->currentText());
        // A message from the checks keeps the dialog open with all entries intact and nothing
        // stored.
        if (!message.isEmpty()) {
            MsgBox(message, vb::Information);
            return;
        }
        gUIDataLayer->SetDropDown(strSelectedConnection, strSelectedTable, strSelectedColumn,
                                  cboRelatedConnection->currentText(), cboRelatedTable->currentText(),
                                  cboRelatedColumn->currentText(), cboDisplayColumn->currentText(),
                                  strLookupDataSource, cboRelatedParameterColumn->currentText(),
                                  txtRelatedParameterValue->text(), rows);
        // Must follow SetDropDown, which still needs the selected connection, table and column
        // that this empties.
        clearState();
        accept();
    });
}

void frmDropdown::btnDelete_Click()
{
    guardHandler(QStringLiteral("btnDelete_Click"), DropdownModule, [&] {
        gUIDataLayer->ClearDropDown(strSelectedConnection, strSelectedTable, strSelectedColumn, true);
        clearState();
        // Accepting, as OK does, lets edit() report to its caller that the lookup changed.
        accept();
    });
}

void frmDropdown::btnCancel_Click()
{
    clearState();
    // Calls the base class explicitly: the override of reject() leads back to this method, so a
    // plain reject() would recurse without end.
    QDialog::reject();
}

// Escape and the close box arrive here, so they empty the state just as the Cancel button does.
void frmDropdown::reject()
{
    btnCancel_Click();
}

void frmDropdown::clearState()
{
    // The list holds addresses so that the loop clears the members themselves; a list of QString
    // values would only clear copies.
    for (QString *s : {&strSelectedConnection, &strSelectedTable, &strSelectedColumn, &strRelatedConnection,
                       &strRelatedTable, &strRelatedColumn, &strDisplayColumn, &strLookupDataSource,
                       &strRelatedParameterColumn, &strRelatedParameterValue})
        s->clear();
}

void frmDropdown::btnDeleteRow_Click()
{
    guardHandler(QStringLiteral("btnDeleteRow_Click"), DropdownModule, [&] { deleteSelectedRows(*spdList, DropdownCaption); });
}

void frmDropdown::btnMoveUp_Click()
{
    cmdMoveRow_Click(false);
}

void frmDropdown::btnMoveDown_Click()
{
    cmdMoveRow_Click(true);
}

// Shared by both move buttons: false moves the active row up and true moves it down. The move
// changes the grid only; the new order is stored when OK passes the rows to SetDropDown.
void frmDropdown::cmdMoveRow_Click(bool down)
{
    guardHandler(QStringLiteral("cmdMoveRow_Click"), DropdownModule, [&] { moveActiveRow(*spdList, down); });
}
