// The main window's code-map page (one code-mapping attribute against every field type) and
// attribute-definitions page (the user's table or column attribute definitions).
#include "generator/core/UIDataLayer.h"
#include "generator/ui/app/frmSelectFileTag.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/AttributeValueCell.h"
#include "generator/ui/MainWindowLayout.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/Seams.h"
#include "platform/forms/SpreadGrid.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Fills the two definition grids and writes code-map edits back through gUIDataLayer. Both grids
// keep what identifies a row in zero-width columns, so the handlers need only a row number to know
// what to store or open. A code-map fill ends by recording column 2 in m_storedCodeMap; an edited
// row then goes through UpdateGrid_CodeMap, which saves it and either records the new value or
// puts the recorded one back. The attribute-definitions grid is read-only: its changes happen in
// the property editor, after which the page is filled again.
const QString DefinitionPagesModule = QStringLiteral("frmNew");
// The add button's captions, which also tell which level the page shows.
const QString AddColumnAttributeCaption = QStringLiteral("Add New Column A&ttribute");
const QString AddTableAttributeCaption = QStringLiteral("Add New Table A&ttribute");

// Suspends a grid's drawing for a fill and resumes it however the fill ends.
struct DefinitionGridRedraw
{
    // Holds a reference, so the grid must outlive this object; as a local it also resumes drawing
    // on an early return or an exception.
    explicit DefinitionGridRedraw(SpreadGrid &g) : grid(g) { grid.setRedraw(false); }
    ~DefinitionGridRedraw() { grid.setRedraw(true); }
    SpreadGrid &grid;
};

} // namespace

// --- Code-map page ---

void frmNew::PageDisplay_CodeMap(const QString &AttributeName)
{
    guardHandler(QStringLiteral("PageDisplay_CodeMap"), DefinitionPagesModule, [&] {
        // The field types are read before the frame is switched, so a query that throws here
        // leaves the earlier page showing.
        auto types = gUIDataLayer->GetFieldTypesForAttribute(AttributeName);
        ShowFrame(QStringLiteral("frmCodeMap"));
        frame(QStringLiteral("frmCodeMap"))->setTitle(AttributeName + QLatin1Char(':'));
        txtCodeMapDesc->setPlainText(gUIDataLayer->GetMappingDescription(AttributeName));
        btnCodeMapEdit->setVisible(!gUIDataLayer->GetAttribute_CodeMap_SystemGenerated(AttributeName));
        const QString list = gUIDataLayer->GetAttribute_CodeMap_List(AttributeName);
        const bool check = gUIDataLayer->GetAttribute_CodeMap_Check(AttributeName);

        SpreadGrid &grid = *spdCodeMap;
        DefinitionGridRedraw redraw(grid);
        // Stays off after the fill, unlike on the attribute-definitions page, because column 2 is
        // edited in place.
        grid.setReadOnlyMode(false);
        prepareGrid(grid, 4);
        // Indexed by column, with column 0 first. Columns 3 and 4 get width 0 but still matter:
        // UpdateGrid_CodeMap and btnCodeMapEdit_Click read the attribute name from column 4.
        const double widths[] = {0, 16, 38, 0, 0};
        for (int col = 0; col <= 4; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("Data Type"));
        grid.setText(2, 0, QStringLiteral("Maps To"));
        grid.setText(3, 0, QStringLiteral("AttributeName"));
        grid.setText(4, 0, QStringLiteral("AttributeName"));
        Resize_spdCodeMap();

        int row = 0;
        for (; !types.eof(); types.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(types, QStringLiteral("FieldType")));
            grid.setBold(1, row, true);
            // Columns 1, 3 and 4 are locked in each row, which leaves "Maps To" as the one column
            // to edit.
            grid.setLocked(1, row, true);
            grid.setText(3, row, QStringLiteral("cmd-"));
            grid.setLocked(3, row, true);
            grid.setText(4, row, AttributeName);
            grid.setLocked(4, row, true);
            // The check flag and the choice list belong to the attribute, not to the field type,
            // so they are read once above and are the same for each row; only the mapping differs.
            fillAttributeValueCell(grid, 2, row, check, list, recordText(types, QStringLiteral("Mapping")));
        }
        // The counter ends at the number of records, so this cuts the grid to the filled rows: 12
        // field types give 12 rows, none gives 0.
        grid.setMaxRows(row);
        // Must follow the fill. Taken earlier, it would record other values than those just
        // loaded, and a refused edit would restore the wrong text.
        m_storedCodeMap.rememberAll(grid, 2);
        if (row > 0)
            grid.setActiveCell(2, 1);
        grid.setFocus();
    });
}

void frmNew::spdCodeMap_Change(int, int Row)
{
    // The changed column is ignored because a row is stored as a whole, and column 2 is its only
    // unlocked cell.
    guardHandler(QStringLiteral("spdCodeMap_Change"), DefinitionPagesModule, [&] { UpdateGrid_CodeMap(Row); });
}

void frmNew::UpdateGrid_CodeMap(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_CodeMap"), DefinitionPagesModule, [&] {
        const QString fieldType = spdCodeMap->text(1, Row);
        // Column 2 can be a list or a check box as well as plain text, so its value comes from
        // attributeCellStoredText and not from text(), as the two other columns do.
        const QString mapping = attributeCellStoredText(*spdCodeMap, 2, Row);
        const QString attribute = spdCodeMap->text(4, Row);
        if (attribute.isEmpty())
            return;
        // A refused mapping shows again what is stored.
        if (guardSave([&] { gUIDataLayer->SetCodeMappingValue(attribute, fieldType, mapping); }))
            m_storedCodeMap.remember(*spdCodeMap, 2, Row);
        else
            m_storedCodeMap.restore(*spdCodeMap, 2, Row);
    });
}

// Keeps the cursor in the "Maps To" column: moving left out of it goes up one row.
void frmNew::spdCodeMap_LeaveCell(SpreadGrid::LeaveCellArgs *args)
{
    if (args->col == 0)
        return;
    // Leaving column 2 of row 5 for column 1 of row 5 lands on row 4. In row 1 there is no row
    // above, so the target stays row 1. Other moves keep their target row and are only forced back
    // into column 2.
    const bool leftOnRow = args->col == 2 && args->newCol == 1 && args->newRow == args->row;
    const int target = leftOnRow && args->row > 1 ? args->row - 1 : args->newRow;
    args->newCol = 2;
    args->newRow = target;
}

void frmNew::btnCodeMapAttribute_Click()
{
    frmSelectFileTag picker(this);
    seams::runModal(picker);
    // Read after the modal run has ended; the picker is a local and still exists here. An empty
    // tag means there is nothing to insert.
    const QString tag = picker.SelectedTag;
    if (tag.isEmpty())
        return;
    SpreadGrid &grid = *spdCodeMap;
    const int col = grid.activeCol(), row = grid.activeRow();
    // The bounds are tested before the cell is asked about its lock and kind, so a grid without
    // rows or without an active cell ends here.
    if (col < 1 || row < 1 || row > grid.maxRows() || grid.isLocked(col, row)
        || grid.cellKind(col, row) != SpreadGrid::CellKind::Edit)
        return; // a macro belongs in a mapping text, not in a list choice or a check box
    grid.setText(col, row, grid.text(col, row) + tag);
    // A text the program sets raises no Change: store the row here, as an edit would.
    UpdateGrid_CodeMap(row);
}

void frmNew::btnCodeMapEdit_Click()
{
    // Copied from the first row before the editor opens, since the refill below rewrites the grid
    // it comes from.
    mstrCurrentCodeMap = spdCodeMap->maxRows() >= 1 ? spdCodeMap->text(4, 1) : QString();
    openPropertyEditor(mstrCurrentCodeMap, QStringLiteral("CODEMAP"));
    // The tree is rebuilt first, so that filling the page comes last and leaves the focus in the
    // grid.
    LoadNavTree();
    PageDisplay_CodeMap(mstrCurrentCodeMap);
}

// --- Attribute-definitions page ---

void frmNew::PageDisplay_EditAttributes(const QString &Level)
{
    guardHandler(QStringLiteral("PageDisplay_EditAttributes"), DefinitionPagesModule, [&] {
        // Level is expected to be exactly "TABLE" or "COLUMN": the headings and rows test for the
        // first, the button caption for the second.
        const bool tableLevel = Level == QLatin1String("TABLE");
        ShowFrame(QStringLiteral("frmEditAttr"));
        frame(QStringLiteral("frmEditAttr"))->setTitle(QStringLiteral("Edit Global ") + Level + QStringLiteral(" Attributes:"));
        txtEditAttrDesc->setPlainText(QStringLiteral("< Click on an attribute to view a description >"));
        btnAddAttr->setText(Level == QLatin1String("COLUMN") ? AddColumnAttributeCaption : AddTableAttributeCaption);
        placeControl(QStringLiteral("btnAddAttr"), m_layout.value(QStringLiteral("btnAddAttr"))); // fits the caption

        SpreadGrid &grid = *spdEditAttr;
        DefinitionGridRedraw redraw(grid);
        grid.setReadOnlyMode(false);
        prepareGrid(grid, 3);
        // Switched on once the grid is prepared; the fill below still writes its cells, so the
        // mode holds back the user's typing and not the program's.
        grid.setReadOnlyMode(true);
        // Column 2 has width 0: it carries the level of each row, which spdEditAttr_Click reads to
        // know what kind of definition to open.
        const double widths[] = {0, 50, 0, 4};
        for (int col = 0; col <= 3; ++col)
            grid.setColWidth(col, widths[col]);
        Resize_spdEditAttr();
        grid.setText(1, 0, tableLevel ? QStringLiteral("Table Attributes") : QStringLiteral("Column Attributes"));
        grid.setText(2, 0, tableLevel ? QStringLiteral("Table") : QStringLiteral("Column"));
        grid.setText(3, 0, QStringLiteral("Edit"));

        int row = 0;
        for (auto definitions = tableLevel ? gUIDataLayer->GetAttributes_Table() : gUIDataLayer->GetAttributes_Column();
             !definitions.eof(); definitions.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(definitions, QStringLiteral("AttributeName")));
            grid.setBold(1, row, true);
            grid.setStaticTextCell(2, row);
            grid.setText(2, row, tableLevel ? QStringLiteral("TABLE") : QStringLiteral("COLUMN"));
            grid.setButtonCell(3, row, QStringLiteral("Edit"));
        }
        grid.setMaxRows(row);
        if (row > 0)
            grid.setActiveCell(1, 1);
    });
}

void frmNew::spdEditAttr_Click(int Col, int Row)
{
    guardHandler(QStringLiteral("spdEditAttr_Click"), DefinitionPagesModule, [&] {
        // Row 0 holds the headings, so a click there does nothing.
        if (Row <= 0 || Row > spdEditAttr->maxRows())
            return;
        // Name and level are copied out before the editor opens, because the page is refilled
        // afterwards and the row may then hold another definition.
        const QString name = spdEditAttr->text(1, Row);
        const QString level = spdEditAttr->text(2, Row);
        if (Col == 1) {
            txtEditAttrDesc->setPlainText(gUIDataLayer->GetAttributeDescription(name, QStringLiteral("COLUMN"), level));
        } else if (Col == 3) {
            // The Edit cell opens the definition in the property and attribute editor.
            openPropertyEditor(name, level);
            PageDisplay_EditAttributes(level);
            // Column attributes appear as nodes under each object in the tree, so a change to one
            // needs a rebuild; table attributes have no nodes of their own.
            if (level == QLatin1String("COLUMN"))
                LoadNavTree();
        }
    });
}

void frmNew::btnAddAttr_Click()
{
    // Compares with the same constant that PageDisplay_EditAttributes put on the button, ampersand
    // included; a caption set in some other way would count as "TABLE".
    const QString kind =
        btnAddAttr->text() == AddColumnAttributeCaption ? QStringLiteral("COLUMN") : QStringLiteral("TABLE");
    // An empty name asks for a new definition instead of an existing one.
    openPropertyEditor(QString(), kind);
    PageDisplay_EditAttributes(kind);
    if (kind == QLatin1String("COLUMN"))
        LoadNavTree();
}

void frmNew::Resize_spdCodeMap()
{
    // Does nothing while the grid has fewer than two columns, so a resize before the first fill is
    // harmless. The 38 repeats the width of column 2 in PageDisplay_CodeMap; change both together.
    if (spdCodeMap->maxCols() >= 2)
        ResizeGridColumn(*spdCodeMap, MainWindowLayout::gridLoadWidth(QStringLiteral("spdCodeMap")), 2, 38);
}

void frmNew::Resize_spdEditAttr()
{
    // The 50 repeats the width of column 1 in PageDisplay_EditAttributes; change both together.
    if (spdEditAttr->maxCols() >= 1)
        ResizeGridColumn(*spdEditAttr, MainWindowLayout::gridLoadWidth(QStringLiteral("spdEditAttr")), 1, 50);
}
