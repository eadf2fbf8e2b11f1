// The main window's value pages: the project's global properties, a template's global
// attributes, and one object's table and column attribute values. Every edit of a value cell is
// written to the repository at once; when the repository refuses it, the cell shows again what
// is stored.
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/extract/Extractor.h"
#include "generator/ui/AttributeValueCell.h"
#include "generator/ui/MainWindowLayout.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Shows names and values in two grids and stores each edited value from its row. The two pages on
// spdProperties are told apart by the header of column 3, the rows of spdAttr by the start of
// their text in column 3; the change and description handlers choose their path by these marks.
// Columns of width 0 carry the names a save needs, so a row must be filled completely before it
// can be edited. After filling, each page records the values in m_storedProperties or
// m_storedAttributes, from which a refused edit is put back.
const QString ValuePagesModule = QStringLiteral("frmNew");
// The header of the properties grid's column 3 on the global template attributes page.
const QString TemplatePageMarker = QStringLiteral("TemplateFileName");
// Used for project properties and also for table attributes without a description.
const QString NoFurtherPropertyInformation = QStringLiteral("There is no further information available on this property");

// Holds back drawing of the grid while a page fills it. The destructor turns drawing on again on
// each way out of the block, an exception included, so the grid cannot stay frozen.
struct ValueGridRedraw
{
    explicit ValueGridRedraw(SpreadGrid &g) : grid(g) { grid.setRedraw(false); }
    ~ValueGridRedraw() { grid.setRedraw(true); }
    SpreadGrid &grid;
};

// A property row's display name: "Name", "Name*" when required, "(index)" after it when not 0.
struct PropertyRowName
{
    // The bare name, without the star and the index.
    QString name;
    // Stays 0 when the display name has no bracket, which matches the pages leaving out an index
    // of 0.
    qint16 arrayIndex = 0;
};

// Undoes the display name that PageDisplay_Properties builds, because the grid keeps no separate
// copy of name and index. "Path*(3)" gives "Path" and 3, and "Path" gives "Path" and 0.
PropertyRowName propertyFromDisplayName(const QString &display)
{
    PropertyRowName property;
    const int open = display.indexOf(QLatin1Char('('));
    // The bracket is cut off first, so that the star is the last character when it is looked for.
    property.name = open < 0 ? display : display.left(open);
    if (property.name.endsWith(QLatin1Char('*')))
        property.name.chop(1);
    if (open >= 0) {
        const int close = display.indexOf(QLatin1Char(')'), open + 1);
        // In "Path*(3)" open is 5 and close is 7, so one character from position 6 is read.
        // Without a closing bracket the length is -1, which takes the rest of the text; text that
        // is not a number gives 0.
        property.arrayIndex = qint16(display.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed().toInt());
    }
    return property;
}

// The value grids' cursor rule: the active cell always lands in column 2, and moving left out of
// a value cell goes to the value cell of the row above (row 1 stays). Returns the target row.
int redirectToValueColumn(SpreadGrid::LeaveCellArgs &args)
{
    // Only a step from column 2 to column 1 within one row counts as moving left. From row 5 it
    // leads to row 4, and from row 1 it stays in row 1; a move to column 1 of another row lands in
    // column 2 of that row.
    const bool leftOnRow = args.col == 2 && args.newCol == 1 && args.newRow == args.row;
    const int target = leftOnRow && args.row > 1 ? args.row - 1 : args.newRow;
    // The new position is written into the caller's arguments as well as returned, so that the
    // move itself is redirected.
    args.newCol = 2;
    args.newRow = target;
    return target;
}

// Stores a value cell's change through save; when the repository refuses it, the user is told
// and the cell shows again what is stored.
template <class Save>
void saveValueCell(SpreadGrid &grid, StoredValueCells &stored, int row, Save &&save)
{
    // A value that was saved becomes the one a later refusal returns to. Both value grids keep
    // their values in column 2.
    if (guardSave(std::forward<Save>(save)))
        stored.remember(grid, 2, row);
    else
        stored.restore(grid, 2, row);
}

} // namespace

// Sets the height of the properties grid in twips for the page about to be shown. It keeps the
// difference from the height at load, so that the page's wish can be added to a laid-out height:
// with 3345 at load, asking for 3750 keeps 405, and a laid-out height of 5000 becomes 5405.
void frmNew::setPropertiesGridHeight(int twips)
{
    const int atLoad = MainWindowLayout::atLoad().value(QStringLiteral("spdProperties")).height();
    m_propertiesGridExtra = twips - atLoad;
    // Before a layout exists the rectangle is empty; then the difference is kept and the grid is
    // not resized.
    const QRect laidOut = m_layout.value(QStringLiteral("spdProperties"));
    if (!laidOut.isEmpty())
        spdProperties->resize(spdProperties->width(), twipsToPixels(laidOut.height() + m_propertiesGridExtra));
}

// --- Global properties page ---

void frmNew::PageDisplay_Properties()
{
    guardHandler(QStringLiteral("PageDisplay_Properties"), ValuePagesModule, [&] {
        // The focus goes to the navigation tree here, while the other value pages give it to their
        // grid.
        tvwMain->setFocus();
        setPropertiesGridHeight(3345);
        ShowFrame(QStringLiteral("frmProperties"));
        frame(QStringLiteral("frmProperties"))->setTitle(QStringLiteral("Project Global Properties:"));
        txtPropDesc->setPlainText(QStringLiteral("< Click on a property name to view a description >"));

        SpreadGrid &grid = *spdProperties;
        // Declared before the first change to the grid, so that drawing resumes when the block
        // ends and everything is filled in.
        ValueGridRedraw redraw(grid);
        grid.resetGrid();
        prepareGrid(grid, 3);
        grid.setColWidth(0, 0);
        grid.setColWidth(1, 22.5);
        grid.setText(1, 0, QStringLiteral("Property Attribute"));
        grid.setText(2, 0, QStringLiteral("Value"));
        // This header also matters to the handlers: as it differs from TemplatePageMarker, edits
        // and cell moves are treated as those of project properties.
        grid.setText(3, 0, QStringLiteral("Edit"));
        btnPropertyAdd->setVisible(false);
        // A width of 0 hides the column together with its Edit buttons.
        grid.setColWidth(3, 0);
        grid.setColWidth(2, 31);
        Resize_spdProperties();

        int row = 0;
        for (auto properties = gUIDataLayer->GetPropertiesForProject(); !properties.eof(); properties.moveNext()) {
            ++row;
            const QString indexText = recordText(properties, QStringLiteral("ArrayIndex"));
            // A missing index is treated as 0 and is then not shown in the name.
            const int arrayIndex = indexText.isEmpty() ? 0 : indexText.toInt();
            QString display = recordText(properties, QStringLiteral("Name"));
            // The star goes before the bracket, as in "Path*(3)"; propertyFromDisplayName depends
            // on this order.
            if (recordFlag(properties, QStringLiteral("Required")))
                display += QLatin1Char('*');
            if (arrayIndex != 0)
                display += QLatin1Char('(') + QString::number(arrayIndex) + QLatin1Char(')');
            grid.setText(1, row, display);
            grid.setBold(1, row, true);
            // Locked because the name in this cell decides which property a changed value is
            // stored under.
            grid.setLocked(1, row, true);
            grid.setButtonCell(3, row, QStringLiteral("Edit"));
            grid.setLocked(3, row, true);
            fillAttributeValueCell(grid, 2, row, recordFlag(properties, QStringLiteral("Check")),
                                   recordText(properties, QStringLiteral("List")),
                                   recordText(properties, QStringLiteral("Value")));
        }
        // Cuts the grid to the number of records read, which is 0 when there are none.
        grid.setMaxRows(row);
        // Has to come after the last cell is filled, since a refused edit gets its value from
        // here.
        m_storedProperties.rememberAll(grid, 2);
        if (row > 0)
            grid.setActiveCell(2, 1);
        // Replaces the click hint set above by the description of the first row.
        SetPropertiesDescription(1);
    });
}

void frmNew::PageDisplay_GlobalTemplateAttribute(const QString &TemplateFileName)
{
    guardHandler(QStringLiteral("PageDisplay_GlobalTemplateAttribute"), ValuePagesModule, [&] {
        btnPropertyAdd->setVisible(false);
        // Taller than the 3345 of the project properties page, which shares this grid.
        setPropertiesGridHeight(3750);
        ShowFrame(QStringLiteral("frmProperties"));
        frame(QStringLiteral("frmProperties"))
            ->setTitle(QStringLiteral("Global Template Attributes - ") + TemplateFileName + QLatin1Char(':'));
        txtPropDesc->setPlainText(QStringLiteral("< Click on an attribute name to view a description >"));

        SpreadGrid &grid = *spdProperties;
        ValueGridRedraw redraw(grid);
        grid.resetGrid();
        prepareGrid(grid, 4);
        // Columns 3 and 4 are hidden. Column 3 has two uses: its header marks the page and its
        // cells hold the template file name needed for saving.
        const double widths[] = {0, 23, 31, 0, 0};
        for (int col = 0; col <= 4; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("Property Attribute"));
        grid.setText(2, 0, QStringLiteral("Value"));
        grid.setText(3, 0, TemplatePageMarker);
        Resize_spdProperties();

        int row = 0;
        for (auto attributes = gUIDataLayer->GetTemplateGlobalAttributes(TemplateFileName); !attributes.eof();
             attributes.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(attributes, QStringLiteral("AttributeName")));
            grid.setBold(1, row, true);
            grid.setLocked(1, row, true);
            grid.setText(3, row, TemplateFileName);
            // These two choices belong to other data access set-ups and are not offered here.
            QString list = recordText(attributes, QStringLiteral("List"));
            // Removes the entry together with the bar before it, so the rest stays a well-formed
            // list: "Inline|COM+|Stored Procedures" ends as "Inline". An entry at the very start
            // has no bar before it and stays.
            list.remove(QStringLiteral("|COM+"));
            list.remove(QStringLiteral("|Stored Procedures"));
            fillAttributeValueCell(grid, 2, row, recordFlag(attributes, QStringLiteral("Check")), list,
                                   recordText(attributes, QStringLiteral("Value")));
        }
        grid.setMaxRows(row);
        m_storedProperties.rememberAll(grid, 2);
        if (row > 0)
            grid.setActiveCell(2, 1);
        SetGlobalTemplateAttributeDescription(1);
        // Puts the cursor in the first value cell, selected above, so the user can type at once.
        grid.setFocus();
    });
}

void frmNew::spdProperties_Change(int, int Row)
{
    guardHandler(QStringLiteral("spdProperties_Change"), ValuePagesModule, [&] {
        // The header is tested on each change, because both pages use the same grid and signal.
        if (spdProperties->text(3, 0) != TemplatePageMarker)
            UpdateGrid_Property(Row);
        else
            UpdateGrid_TemplateGlobalAttribute(Row);
    });
}

void frmNew::UpdateGrid_Property(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_Property"), ValuePagesModule, [&] {
        const PropertyRowName property = propertyFromDisplayName(spdProperties->text(1, Row));
        const QString value = attributeCellStoredText(*spdProperties, 2, Row);
        // A row without a name has nothing to store under and is passed over.
        if (!property.name.isEmpty())
            saveValueCell(*spdProperties, m_storedProperties, Row,
                          [&] { gUIDataLayer->SetPropertyValue(property.name, property.arrayIndex, value); });
    });
}

void frmNew::UpdateGrid_TemplateGlobalAttribute(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_TemplateGlobalAttribute"), ValuePagesModule, [&] {
        const QString attribute = spdProperties->text(1, Row);
        const QString value = attributeCellStoredText(*spdProperties, 2, Row);
        // The template comes from the hidden column of the row itself, so no other record of the
        // current template is needed.
        const QString templateFile = attributeCellStoredText(*spdProperties, 3, Row);
        // Both names are needed to address the value; if either is empty, nothing is stored.
        if (!templateFile.isEmpty() && !attribute.isEmpty())
            saveValueCell(*spdProperties, m_storedProperties, Row,
                          [&] { gUIDataLayer->SetTemplateGlobalAttributeValue(templateFile, attribute, value); });
    });
}

// Follows the cursor with the description of the row it moves to. Unlike spdAttr_LeaveCell, it
// leaves the move as it is.
void frmNew::spdProperties_LeaveCell(SpreadGrid::LeaveCellArgs *args)
{
    if (spdProperties->text(3, 0) != TemplatePageMarker)
        SetPropertiesDescription(args->newRow);
    else
        SetGlobalTemplateAttributeDescription(args->newRow);
}

void frmNew::SetPropertiesDescription(int Row)
{
    guardHandler(QStringLiteral("SetPropertiesDescription"), ValuePagesModule, [&] {
        // The star and the index are dropped for the lookup, so "Path*(3)" and "Path*(4)" share
        // the description of "Path".
        const PropertyRowName property = propertyFromDisplayName(spdProperties->text(1, Row));
        const QString description =
            gUIDataLayer->GetAttributeDescription(property.name, QStringLiteral("PROPERTY"), QStringLiteral("TABLE"));
        txtPropDesc->setPlainText(description.isEmpty() ? NoFurtherPropertyInformation : description);
    });
}

void frmNew::SetGlobalTemplateAttributeDescription(int Row)
{
    // The lookup also gets the file name from column 3, which ties the description to this
    // template.
    guardHandler(QStringLiteral("SetGlobalTemplateAttributeDescription"), ValuePagesModule, [&] {
        const QString description = gUIDataLayer->GetAttributeDescription(
            spdProperties->text(1, Row), QStringLiteral("GLOBALTEMPLATE"), QStringLiteral("TABLE"),
            spdProperties->text(3, Row));
        txtPropDesc->setPlainText(description.isEmpty()
                                      ? QStringLiteral("There is no further information available on this attribute")
                                      : description);
    });
}

// --- Table and column attribute value pages ---

void frmNew::PageDisplay_AttributesGlobal(const QString &Connection, const QString &TableName,
                                          const QString &AttributeName)
{
    guardHandler(QStringLiteral("PageDisplay_AttributesGlobal"), ValuePagesModule, [&] {
        // Read before ShowFrame, so that an unknown attribute does not replace the visible page.
        auto definition = gUIDataLayer->GetColumnAttributeDetails(AttributeName);
        if (definition.eof())
            return; // no such definition: the previous page stays
        // The choice list and the check flag belong to the attribute and not to a column, so they
        // are read once and used for all rows.
        const bool check = recordFlag(definition, QStringLiteral("Check"));
        const QString list = recordText(definition, QStringLiteral("List"));
        txtAttrDesc->setPlainText(recordText(definition, QStringLiteral("Description")));
        definition.close();
        ShowFrame(QStringLiteral("frmAttributes"));
        frame(QStringLiteral("frmAttributes"))->setTitle(QLatin1Char('\'') + AttributeName + QStringLiteral("' Attribute:"));

        SpreadGrid &grid = *spdAttr;
        ValueGridRedraw redraw(grid);
        grid.setReadOnlyMode(false);
        prepareGrid(grid, 8);
        // Columns 3 to 8 are hidden. Of these, 3, 4, 5 and 8 hold the attribute, the table, the
        // kind of row and the connection.
        const double widths[] = {0, 27, 27, 0, 0, 0, 0, 0, 0};
        for (int col = 0; col <= 8; ++col)
            grid.setColWidth(col, widths[col]);
        // All headers are blanked first, so the hidden columns, which get no header on this page,
        // hold no leftover text.
        for (int col = 1; col <= 8; ++col)
            grid.setText(col, 0, QString());
        grid.setText(1, 0, QStringLiteral("Column"));
        grid.setText(2, 0, AttributeName);
        Resize_spdAttr();

        int row = 0;
        for (auto columns = gUIDataLayer->GetColumnAttributeValues(Connection, TableName, AttributeName);
             !columns.eof(); columns.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(columns, QStringLiteral("ColumnName")));
            grid.setBold(1, row, true);
            // Column 3 must hold the attribute name here: it is what UpdateGrid_ColumnAttributes
            // saves under, and a text starting with "atbl-" would send the row to the table
            // attributes.
            grid.setText(3, row, AttributeName);
            grid.setText(4, row, TableName);
            // UpdateGrid_ColumnAttributes stores nothing for a row without this kind.
            grid.setText(5, row, QStringLiteral("COLUMN"));
            grid.setText(8, row, Connection);
            for (int col : {1, 3, 4, 5})
                grid.setLocked(col, row, true);
            fillAttributeValueCell(grid, 2, row, check, list, recordText(columns, QStringLiteral("Value")));
        }
        grid.setMaxRows(row);
        m_storedAttributes.rememberAll(grid, 2);
        if (row > 0)
            grid.setActiveCell(2, 1);
        // Leaves the description from the definition in place unless column 3 starts with one of
        // the two prefixes it tests for; without rows it returns at once.
        SetAttributesDescription(1);
        grid.setFocus();
    });
}

void frmNew::PageDisplay_AttributesTableGlobal(const QString &Connection, const QString &TableName)
{
    guardHandler(QStringLiteral("PageDisplay_AttributesTableGlobal"), ValuePagesModule, [&] {
        txtAttrDesc->setPlainText(QStringLiteral("Click on a attribute name to view a description"));
        ShowFrame(QStringLiteral("frmAttributes"));
        frame(QStringLiteral("frmAttributes"))->setTitle(QStringLiteral("Enter values for any table level attributes"));

        SpreadGrid &grid = *spdAttr;
        ValueGridRedraw redraw(grid);
        grid.setReadOnlyMode(false);
        prepareGrid(grid, 8);
        const double widths[] = {0, 27, 27, 0, 0, 0, 0, 0, 0};
        for (int col = 0; col <= 8; ++col)
            grid.setColWidth(col, widths[col]);
        for (int col = 1; col <= 8; ++col)
            grid.setText(col, 0, QString());
        grid.setText(1, 0, QStringLiteral("Table Attribute"));
        grid.setText(2, 0, QStringLiteral("Value"));
        grid.setText(3, 0, QStringLiteral("ArrayIndex"));
        Resize_spdAttr();

        // Asked once before the loop, since the answer depends on the object and not on the
        // attribute.
        const bool allowVirtualLink = gUIDataLayer->AllowVirtualPrimayKey(Connection, TableName);
        int row = 0;
        for (auto attributes = gUIDataLayer->GetTableAttributes(Connection, TableName); !attributes.eof();
             attributes.moveNext()) {
            const QString name = recordText(attributes, QStringLiteral("AttributeName"));
            // Compared in upper case, so the spelling of the stored name does not matter. The skip
            // comes before row is raised, which avoids an empty line in the grid.
            if (name.toUpper() == QLatin1String("VIEWLINKTABLE") && !allowVirtualLink)
                continue;
            ++row;
            grid.setText(1, row, name);
            grid.setBold(1, row, true);
            // Marks a table attribute. spdAttr_Change and SetAttributesDescription choose their
            // path by this prefix.
            grid.setText(3, row, QStringLiteral("atbl-"));
            grid.setText(4, row, TableName);
            // Table attributes carry this kind too, because UpdateGrid_TableAttributes saves a row
            // only if it finds it.
            grid.setText(5, row, QStringLiteral("COLUMN"));
            grid.setText(8, row, Connection);
            for (int col : {1, 3, 4, 5, 6, 8})
                grid.setLocked(col, row, true);
            fillAttributeValueCell(grid, 2, row, recordFlag(attributes, QStringLiteral("Check")),
                                   recordText(attributes, QStringLiteral("List")),
                                   recordText(attributes, QStringLiteral("Value")));
        }
        grid.setMaxRows(row);
        m_storedAttributes.rememberAll(grid, 2);
        // Without rows the click hint set at the start stays visible.
        if (row > 0) {
            grid.setActiveCell(2, 1);
            SetAttributesDescription(1);
        }
        grid.setFocus();
    });
}

void frmNew::spdAttr_Change(int, int Row)
{
    guardHandler(QStringLiteral("spdAttr_Change"), ValuePagesModule, [&] {
        // The choice is made by the changed row and not by the page, so a row must have its mark
        // in column 3 before it can be edited.
        if (spdAttr->text(3, Row).startsWith(QLatin1String("atbl-")))
            UpdateGrid_TableAttributes(Row);
        else
            UpdateGrid_ColumnAttributes(Row);
    });
}

// Stores the value of one attribute for one column, and rebuilds what depends on it for two
// special attributes. The names come from the hidden cells of the row; column 1 holds the database
// column here, but the attribute on the table page.
void frmNew::UpdateGrid_ColumnAttributes(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_ColumnAttributes"), ValuePagesModule, [&] {
        const SpreadGrid &grid = *spdAttr;
        const QString column = grid.text(1, Row);
        const QString value = attributeCellStoredText(grid, 2, Row);
        const QString attribute = grid.text(3, Row);
        const QString table = grid.text(4, Row);
        const QString kind = grid.text(5, Row);
        const QString connection = grid.text(8, Row);
        if (kind != QLatin1String("COLUMN"))
            return; // a lookup row: nothing to store
        // saveValueCell returns nothing, so this flag tells whether the write went through: it is
        // set after the call, a line that an exception skips.
        bool saved = false;
        saveValueCell(*spdAttr, m_storedAttributes, Row, [&] {
            gUIDataLayer->SetColumnAttributeValue(connection, table, column, attribute, value);
            saved = true;
        });
        // After a refusal the cell shows the old value again, and the schema must not be rebuilt
        // for a value that was not stored.
        if (!saved)
            return;
        // Two attributes shape the object's schema: its virtual key and its auto-increment columns.
        if (attribute == QLatin1String("VirtualPrimaryKey")) {
            // Runs after the value is stored and outside saveValueCell, so a failure here does not
            // put the cell back.
            Extractor extractor;
            extractor.CreateVirtualPK(gInternalDBPath, gstrProjectName, connection, table, false);
        } else if (attribute == QLatin1String("OracleSequence")) {
            // Has the same order as the virtual key: the stored value comes first, then the
            // rebuild.
            Extractor extractor;
            extractor.CreateOracleSequence(gInternalDBPath, gstrProjectName, connection, table, false);
        }
    });
}

void frmNew::UpdateGrid_TableAttributes(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_TableAttributes"), ValuePagesModule, [&] {
        const SpreadGrid &grid = *spdAttr;
        // On this page column 1 holds the attribute, and column 3 holds just the mark.
        const QString attribute = grid.text(1, Row);
        const QString value = attributeCellStoredText(grid, 2, Row);
        const QString connection = grid.text(8, Row), table = grid.text(4, Row);
        if (grid.text(5, Row) == QLatin1String("COLUMN"))
            saveValueCell(*spdAttr, m_storedAttributes, Row,
                          [&] { gUIDataLayer->SetTableAttributeValue(connection, table, attribute, value); });
    });
}

void frmNew::spdAttr_LeaveCell(SpreadGrid::LeaveCellArgs *args)
{
    // A move that starts in the row header is left as it is, without a redirect or a new
    // description.
    if (args->col == 0)
        return;
    // Changes args so that the grid goes to the value column. The target row is kept as a plain
    // number, which the delayed call copies, so that it does not need args after this event has
    // ended.
    const int target = redirectToValueColumn(*args);
    // The row's reaction may open the lookup editor and redraw the grid: run it once the grid
    // has finished moving.
    spdAttr->afterEvent([this, target] { SetAttributesDescription(target); });
}

// Reacts to the row the cursor reached: a table attribute shows its description, a "dd-" row opens
// the lookup editor, and a row with neither mark leaves the text as it is.
void frmNew::SetAttributesDescription(int Row)
{
    guardHandler(QStringLiteral("SetAttributesDescription"), ValuePagesModule, [&] {
        // Rows count from 1, so this covers the header as well as an empty grid, where the callers
        // still ask for row 1.
        if (Row < 1 || Row > spdAttr->maxRows())
            return;
        const QString kind = spdAttr->text(3, Row);
        if (kind.startsWith(QLatin1String("atbl-"))) {
            const QString description = gUIDataLayer->GetAttributeDescription(
                spdAttr->text(1, Row), QStringLiteral("COLUMN"), QStringLiteral("TABLE"));
            txtAttrDesc->setPlainText(description.isEmpty() ? NoFurtherPropertyInformation : description);
        } else if (kind.startsWith(QLatin1String("dd-"))) {
            // Copied out of the grid first, because both are needed again after the editor, when
            // the page is drawn anew.
            const QString connection = spdAttr->text(8, Row), table = spdAttr->text(4, Row);
            openLookupEditor(connection, table, spdAttr->text(1, Row));
            PageDisplay_Dropdowns(connection, table);
        }
    });
}

void frmNew::Resize_spdProperties()
{
    // Column 2 is the one that takes up the change in width, so a grid with fewer columns is left
    // alone. The 31 is the width the pages give this column.
    if (spdProperties->maxCols() >= 2)
        ResizeGridColumn(*spdProperties, MainWindowLayout::gridLoadWidth(QStringLiteral("spdProperties")), 2, 31);
}

void frmNew::Resize_spdAttr()
{
    // Works like Resize_spdProperties, with the 27 that both attribute pages set for their value
    // column.
    if (spdAttr->maxCols() >= 2)
        ResizeGridColumn(*spdAttr, MainWindowLayout::gridLoadWidth(QStringLiteral("spdAttr")), 2, 27);
}
