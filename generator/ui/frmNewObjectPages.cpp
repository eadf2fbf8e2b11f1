// The main window's pages of one database object: its relationships, validators, procedure
// parameters, columns and column lookups. One skeleton fills them all.
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/AttributeValueCell.h"
#include "generator/ui/MainWindowLayout.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/SpreadGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <initializer_list>

namespace {

// Passed to guardHandler as the module name by the handlers below. The text names the class, so it
// differs from the file name.
const QString ObjectPagesModule = QStringLiteral("frmNew");

// Holds repainting off for one scope. The destructor turns it on again on a normal exit and also
// when a query or cell write throws, so a failed fill cannot leave the grid frozen. It sets redraw
// to true rather than restoring an earlier state, so a second guard nested on the same grid would
// end the quiet period early.
struct ObjectGridRedraw
{
    explicit ObjectGridRedraw(SpreadGrid &g) : grid(g) { grid.setRedraw(false); }
    ~ObjectGridRedraw() { grid.setRedraw(true); }
    SpreadGrid &grid;
};

// The SQL Server definition of a column or parameter: its type's mapping with the size macros
// replaced by the row's figures ("{$CappedDefinedSize}" stays as it is).
QString objectFieldDefinition(const ado::Recordset &rows)
{
    // Starts from the mapping text and replaces the macros in place. "varchar({$DefinedSize})"
    // with DefinedSize 50 gives "varchar(50)". The search text includes the opening "{$", which is
    // why it does not match inside "{$CappedDefinedSize}".
    QString definition = recordText(rows, QStringLiteral("Mapping"));
    definition.replace(QLatin1String("{$DefinedSize}"), recordText(rows, QStringLiteral("DefinedSize")));
    // Precision and scale are replaced one after the other:
    // "decimal({$Precision},{$NumericScale})" with 10 and 2 ends as "decimal(10,2)". A mapping
    // without macros passes through unchanged.
    definition.replace(QLatin1String("{$Precision}"), recordText(rows, QStringLiteral("Precision")));
    definition.replace(QLatin1String("{$NumericScale}"), recordText(rows, QStringLiteral("NumericScale")));
    return definition;
}

// One entry of a page's column list. Its position in the list decides the grid column, starting at
// 1.
struct ObjectPageColumn
{
    // Converted with fromLatin1 when the page is prepared, so keep these captions within Latin-1.
    const char *header;
    double width;
};

} // namespace

// Shows frame, captions it, prepares grid with the page's columns and fits the stretch column.
static void prepareObjectPage(frmNew &window, const QString &frameName, const QString &caption, SpreadGrid &grid,
                              std::initializer_list<ObjectPageColumn> columns, int stretchCol)
{
    window.ShowFrame(frameName);
    window.frame(frameName)->setTitle(caption);
    grid.setTabMovesCells(true);
    // Room to write into during the fill. Each page cuts the grid down to the rows it really wrote
    // once its loop ends.
    grid.setMaxRows(2000);
    grid.setMaxCols(int(columns.size()));
    // -1 addresses every column and every row, so the row locks left by the previous fill are
    // lifted before the new one.
    grid.setLocked(-1, -1, false);
    grid.clearCells();
    grid.setActiveCell(1, 1);
    // Column 0 holds the row headers; zero width hides it. Row 0 holds the column captions and
    // stays visible.
    grid.setColWidth(0, 0);
    int col = 0;
    for (const ObjectPageColumn &column : columns) {
        // Raised before use, so the first list entry lands in column 1.
        ++col;
        grid.setColWidth(col, column.width);
        grid.setText(col, 0, QString::fromLatin1(column.header));
    }
    // stretchCol counts from 1 and the list from 0. For relationships, stretchCol 2 reads element
    // 1, width 25.5. The value must lie between 1 and the number of columns.
    const double stretchWidth = columns.begin()[stretchCol - 1].width;
    // Comes after the fixed widths are set, because that loop would otherwise overwrite the fitted
    // one. The load width is looked up by the grid's object name.
    ResizeGridColumn(grid, MainWindowLayout::gridLoadWidth(grid.objectName()), stretchCol, stretchWidth);
}

// Rebuilds the whole page from the repository: prepare the grid, write one locked row per record,
// trim the spare rows. The name goes into column 1 because spdRelationships_Click reads it back
// from there as the key for the editor, so moving that column means changing the click handler
// too.
void frmNew::PageDisplay_Relationships(const QString &Connection, const QString &TableName)
{
    guardHandler(QStringLiteral("PageDisplay_Relationships"), ObjectPagesModule, [&] {
        SpreadGrid &grid = *spdRelationships;
        // Created before the grid is prepared, so the clearing goes unpainted as well as the fill.
        ObjectGridRedraw redraw(grid);
        prepareObjectPage(*this, QStringLiteral("frmRelationships"),
                          QStringLiteral("Relationships for table '") + TableName + QStringLiteral("':"), grid,
                          {{"Name", 23}, {"Type", 25.5}, {"Edit", 4}}, 2);
        int row = 0;
        for (auto rows = gUIDataLayer->GetRelationships(Connection, TableName); !rows.eof(); rows.moveNext()) {
            // Raised before the first write, so records begin at row 1, below the captions in row
            // 0.
            ++row;
            grid.setText(1, row, recordText(rows, QStringLiteral("RelationshipName")));
            grid.setBold(1, row, true);
            grid.setText(2, row, recordText(rows, QStringLiteral("RelationshipType")));
            // The button column must stay the one that spdRelationships_Click tests for, column 3.
            grid.setButtonCell(3, row, QStringLiteral("Edit"));
            grid.setLocked(-1, row, true);
        }
        // After three records the grid has three rows; with no records it has none and just the
        // captions remain. The click handler relies on this count to reject clicks below the data.
        grid.setMaxRows(row);
    });
}

// Works like the relationships page, with the error text as the stretch column. Column 1 holds the
// validator name that spdValidators_Click hands to the editor, and column 3 the button it reacts
// to.
void frmNew::PageDisplay_Validators(const QString &Connection, const QString &TableName)
{
    guardHandler(QStringLiteral("PageDisplay_Validators"), ObjectPagesModule, [&] {
        SpreadGrid &grid = *spdValidators;
        ObjectGridRedraw redraw(grid);
        prepareObjectPage(*this, QStringLiteral("frmValidators"),
                          QStringLiteral("Validators for table '") + TableName + QStringLiteral("':"), grid,
                          {{"Validator Name", 23}, {"Error Text", 25.5}, {"Edit", 4}}, 2);
        int row = 0;
        for (auto rows = gUIDataLayer->GetValidators(Connection, TableName); !rows.eof(); rows.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(rows, QStringLiteral("ValidatorName")));
            grid.setBold(1, row, true);
            grid.setText(2, row, recordText(rows, QStringLiteral("ValidatorErrorText")));
            grid.setButtonCell(3, row, QStringLiteral("Edit"));
            grid.setLocked(-1, row, true);
        }
        grid.setMaxRows(row);
    });
}

// TableName carries the name of a stored procedure here, as the caption and the query show. The
// page is for reading: it has no button column and its rows are locked throughout. The name column
// takes the stretch.
void frmNew::PageDisplay_Parameters(const QString &Connection, const QString &TableName)
{
    guardHandler(QStringLiteral("PageDisplay_Parameters"), ObjectPagesModule, [&] {
        SpreadGrid &grid = *spdParameters;
        ObjectGridRedraw redraw(grid);
        prepareObjectPage(*this, QStringLiteral("frmParameters"),
                          QStringLiteral("Parameters for Stored Procedure '") + TableName + QStringLiteral("':"), grid,
                          {{"Parameter Name", 23}, {"Definition", 14.5}, {"Parameter Type", 15}}, 1);
        int row = 0;
        for (auto rows = gUIDataLayer->GetProcedureParameters(Connection, TableName); !rows.eof(); rows.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(rows, QStringLiteral("ColumnName")));
            grid.setBold(1, row, true);
            // The query has to deliver Mapping, DefinedSize, Precision and NumericScale, since
            // objectFieldDefinition reads these from the current record.
            grid.setText(2, row, objectFieldDefinition(rows));
            grid.setText(3, row, recordText(rows, QStringLiteral("ParameterType")));
            grid.setLocked(-1, row, true);
        }
        grid.setMaxRows(row);
    });
}

// Same fill as the parameters page without the parameter type, leaving two columns, of which the
// name stretches.
void frmNew::PageDisplay_Columns(const QString &Connection, const QString &TableName)
{
    guardHandler(QStringLiteral("PageDisplay_Columns"), ObjectPagesModule, [&] {
        SpreadGrid &grid = *spdColumns;
        ObjectGridRedraw redraw(grid);
        prepareObjectPage(*this, QStringLiteral("frmColumns"),
                          QStringLiteral("Columns for Object '") + TableName + QStringLiteral("':"), grid,
                          {{"Column Name", 38}, {"Definition", 14.5}}, 1);
        int row = 0;
        for (auto rows = gUIDataLayer->GetColumns(Connection, TableName); !rows.eof(); rows.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(rows, QStringLiteral("ColumnName")));
            grid.setBold(1, row, true);
            grid.setText(2, row, objectFieldDefinition(rows));
            grid.setLocked(-1, row, true);
        }
        grid.setMaxRows(row);
    });
}

// Fills the attribute grid with one row per column and a summary of its lookup. Columns 3 to 8
// have zero width and carry data for the row instead of showing it: 3 takes the "dd-" marker, 4
// the table, 8 the connection; 5 to 7 get no text here.
void frmNew::PageDisplay_Dropdowns(const QString &Connection, const QString &TableName)
{
    guardHandler(QStringLiteral("PageDisplay_Dropdowns"), ObjectPagesModule, [&] {
        txtAttrDesc->setPlainText(QStringLiteral("Click on any column you would like to use as a database lookup"));
        SpreadGrid &grid = *spdAttr;
        ObjectGridRedraw redraw(grid);
        // Set before the fill, so the page does not depend on the mode the grid was left in.
        grid.setReadOnlyMode(false);
        prepareObjectPage(*this, QStringLiteral("frmAttributes"),
                          QStringLiteral("Lookups for object '") + TableName + QStringLiteral("':"), grid,
                          {{"Column", 27}, {"Lookup", 27}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}, 2);
        int row = 0;
        for (auto rows = gUIDataLayer->GetDropdowns(Connection, TableName); !rows.eof(); rows.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(rows, QStringLiteral("ColumnName")));
            grid.setBold(1, row, true);
            // Locks the name cell alone. Column 2 stays unlocked, unlike on the other pages, where
            // the whole row is locked.
            grid.setLocked(1, row, true);
            const QString related = recordText(rows, QStringLiteral("RelatedTable"));
            QString summary;
            // A related table wins over a list: RelatedTable "Customer" gives "Lookup on
            // 'Customer' table" whatever LookupDataSource says. "LIST" is compared with case, and
            // anything else counts as no lookup yet.
            if (!related.isEmpty())
                summary = QStringLiteral("Lookup on '") + related + QStringLiteral("' table");
            else if (recordText(rows, QStringLiteral("LookupDataSource")) == QLatin1String("LIST"))
                summary = QStringLiteral("Lookup List");
            else
                summary = QStringLiteral("<click to add lookup>");
            grid.setText(2, row, summary);
            grid.setText(3, row, QStringLiteral("dd-"));
            grid.setText(4, row, TableName);
            grid.setText(8, row, recordText(rows, QStringLiteral("Connection")));
            for (int col : {3, 4, 8})
                grid.setLocked(col, row, true);
        }
        grid.setMaxRows(row);
    });
}

// Opens the editor for the row whose button was clicked, then refills the page from the
// repository, so a renamed or removed relationship shows at once.
void frmNew::spdRelationships_Click(int Col, int Row)
{
    guardHandler(QStringLiteral("spdRelationships_Click"), ObjectPagesModule, [&] {
        // Row 0 is the caption row. The upper bound works because the page trimmed the grid: with
        // three records, a click reported for row 4 is ignored.
        if (Col != 3 || Row <= 0 || Row > spdRelationships->maxRows())
            return;
        // Copied before the editor opens, so the refill afterwards uses the same connection and
        // table.
        const QString connection = lblRelationshipConnection->text(), table = lblRelationshipTable->text();
        openRelationshipEditor(connection, table, spdRelationships->text(1, Row));
        PageDisplay_Relationships(connection, table);
    });
}

void frmNew::btnNewRelationship_Click()
{
    guardHandler(QStringLiteral("btnNewRelationship_Click"), ObjectPagesModule, [&] {
        const QString connection = lblRelationshipConnection->text(), table = lblRelationshipTable->text();
        // The empty name is what sets a new relationship apart from the edit in
        // spdRelationships_Click.
        openRelationshipEditor(connection, table, QString());
        PageDisplay_Relationships(connection, table);
    });
}

// Validator counterpart of spdRelationships_Click, with the same bounds and the same refill, but
// reading its own pair of labels.
void frmNew::spdValidators_Click(int Col, int Row)
{
    guardHandler(QStringLiteral("spdValidators_Click"), ObjectPagesModule, [&] {
        if (Col != 3 || Row <= 0 || Row > spdValidators->maxRows())
            return;
        const QString connection = lblValidatorConnection->text(), table = lblValidatorTable->text();
        openValidatorEditor(connection, table, spdValidators->text(1, Row));
        PageDisplay_Validators(connection, table);
    });
}

void frmNew::btnNewValidator_Click()
{
    guardHandler(QStringLiteral("btnNewValidator_Click"), ObjectPagesModule, [&] {
        const QString connection = lblValidatorConnection->text(), table = lblValidatorTable->text();
        // An empty name again asks for a new entry; the refill then brings it into the grid.
        openValidatorEditor(connection, table, QString());
        PageDisplay_Validators(connection, table);
    });
}

// Refits the stretch columns of four pages. Column numbers and widths repeat those given to
// prepareObjectPage, so a change there has to be made here too. The lookups grid, spdAttr, is not
// among them.
void frmNew::Resize_spdObjectPages()
{
    // Each page fits its stretch column when it is shown; the visible one is fitted again here.
    const struct
    {
        SpreadGrid *grid;
        int col;
        double width;
    } pages[] = {{spdRelationships, 2, 25.5}, {spdValidators, 2, 25.5}, {spdParameters, 1, 23}, {spdColumns, 1, 38}};
    // A grid that has fewer columns than its stretch column is skipped.
    for (const auto &page : pages)
        if (page.grid->maxCols() >= page.col)
            ResizeGridColumn(*page.grid, MainWindowLayout::gridLoadWidth(page.grid->objectName()), page.col,
                             page.width);
}
