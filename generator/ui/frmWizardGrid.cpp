// The attribute wizard's grid: the table attributes of the chosen template, or one column
// attribute for every column of the object, each value written at once.
#include "generator/ui/frmWizard.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/AttributeValueCell.h"
#include "platform/forms/UiHelpers.h"

#include <QPlainTextEdit>

namespace {

// Fills one grid for two kinds of page and writes its values back row by row. Each filled row
// carries its own address in locked columns of zero width: column 3 holds the mark atbl- or the
// attribute name, 4 the table, 5 the owner kind and 6 the template file. That lets spdWiz_Change
// pass on nothing but a row number, and writeWizardRow picks the storing call from column 3.
// SetAttributeDescription and setAllChecks also depend on intCurrentStep, so the step must be set
// before a page is filled.
const QString WizardGridModule = QStringLiteral("frmWizard");
// Owner kind of every row of this window: attributes declared by a template.
const QString TemplateOwner = QStringLiteral("TEMPLATE");

} // namespace

void frmWizard::prepareWizardGrid(const QStringList &headers)
{
    SpreadGrid &grid = *spdWiz;
    grid.resetGrid();
    grid.setTabMovesCells(true);
    // Gives the fill loop room; the calling method cuts the grid to the rows it filled.
    grid.setMaxRows(2000);
    grid.setMaxCols(7);
    grid.setLocked(-1, -1, false);
    grid.clearCells();
    grid.setActiveCell(1, 1);
    // Indexed by column number, 0 being the header column, so the array needs eight entries. Only
    // the name and value columns have a width.
    const double widths[] = {0, 25, 25, 0, 0, 0, 0, 0};
    for (int col = 0; col <= 7; ++col)
        grid.setColWidth(col, widths[col]);
    for (int col = 1; col <= 7; ++col)
        grid.setText(col, 0, col <= headers.size() ? headers.at(col - 1) : QString());
    Resize_spdWiz();
}

void frmWizard::Step3_TableAttributes_Template(const QString &TableName, const QString &TemplateFileName)
{
    guardHandler(QStringLiteral("Step3_TableAttributes_Template"), WizardGridModule, [&] {
        SpreadGrid &grid = *spdWiz;
        grid.setRedraw(false);
        // The destructor turns drawing on again on every way out, also when a query throws halfway
        // through the fill.
        struct Resume { SpreadGrid &g; ~Resume() { g.setRedraw(true); } } resume{grid};
        prepareWizardGrid({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("ArrayIndex")});
        int row = 0;
        for (auto attributes = gUIDataLayer->GetTemplateTableAttributes(m_strConnection, TableName, TemplateFileName);
             !attributes.eof(); attributes.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(attributes, QStringLiteral("AttributeName")));
            grid.setBold(1, row, true);
            grid.setText(3, row, QStringLiteral("atbl-"));
            grid.setText(4, row, TableName);
            grid.setText(5, row, TemplateOwner);
            grid.setText(6, row, TemplateFileName);
            for (int col : {1, 3, 4, 5, 6})
                grid.setLocked(col, row, true);
            fillAttributeValueCell(grid, 2, row, recordFlag(attributes, QStringLiteral("Check")),
                                   recordText(attributes, QStringLiteral("List")),
                                   recordText(attributes, QStringLiteral("Value")));
        }
        grid.setMaxRows(row);
        if (row > 0)
            grid.setActiveCell(2, 1);
        // Comes after setMaxRows, whose count it checks: with no rows, row 1 is out of range and
        // the description box stays as it is.
        SetAttributeDescription(1);
        grid.setFocus();
    });
}

void frmWizard::Step4_ColumnAttributes_Template(const QString &TableName, const QString &AttributeName,
                                                const QString &TemplateFileName)
{
    guardHandler(QStringLiteral("Step4_ColumnAttributes_Template"), WizardGridModule, [&] {
        txtAttrDesc->setPlainText(gUIDataLayer->GetAttributeDescription(AttributeName, TemplateOwner,
                                                                        QStringLiteral("COLUMN"), TemplateFileName));
        auto definition = gUIDataLayer->GetTemplateColumnAttributeDetails(TemplateFileName, AttributeName);
        if (definition.eof())
            return;
        // The kind of value cell is the same for the whole page, so it is read once here; each row
        // then differs only in its name and value.
        const bool check = recordFlag(definition, QStringLiteral("Check"));
        const QString list = recordText(definition, QStringLiteral("List"));
        definition.close();

        SpreadGrid &grid = *spdWiz;
        grid.setRedraw(false);
        struct Resume { SpreadGrid &g; ~Resume() { g.setRedraw(true); } } resume{grid};
        prepareWizardGrid({QStringLiteral("Template Attribute"), AttributeName});
        int row = 0;
        for (auto columns = gUIDataLayer->GetTemplateColumnAttributeWithColumns(m_strConnection, TableName,
                                                                                TemplateFileName, AttributeName);
             !columns.eof(); columns.moveNext()) {
            ++row;
            grid.setText(1, row, recordText(columns, QStringLiteral("ColumnName")));
            grid.setBold(1, row, true);
            // The attribute name takes the place of the atbl- mark, which is how the writing code
            // recognises a column attribute.
            grid.setText(3, row, AttributeName);
            grid.setText(4, row, TableName);
            grid.setText(5, row, TemplateOwner);
            grid.setText(6, row, TemplateFileName);
            for (int col : {1, 3, 4, 5, 6})
                grid.setLocked(col, row, true);
            fillAttributeValueCell(grid, 2, row, check, list, recordText(columns, QStringLiteral("Value")));
        }
        grid.setMaxRows(row);
        if (row > 0)
            grid.setActiveCell(2, 1);
        grid.setFocus();
    });
}

void frmWizard::spdWiz_Change(int, int Row)
{
    guardHandler(QStringLiteral("spdWiz_Change"), WizardGridModule, [&] {
        // Both branches end in writeWizardRow, which makes the same test; they differ in the name
        // under which a failure is handled.
        if (spdWiz->text(3, Row).startsWith(QLatin1String("atbl-")))
            UpdateGrid_TableAttributes(Row);
        else
            UpdateGrid_ColumnAttributes(Row);
    });
}

// Stores the value of row Row; raises the repository's error when the write fails.
void frmWizard::writeWizardRow(int Row)
{
    const SpreadGrid &grid = *spdWiz;
    if (grid.text(5, Row) != TemplateOwner)
        return; // only template attributes are set here
    const QString value = attributeCellStoredText(grid, 2, Row);
    // Column 1 changes its meaning with the page: for a table attribute it is the attribute's
    // name, for a column attribute it is the database column and column 3 names the attribute.
    if (grid.text(3, Row).startsWith(QLatin1String("atbl-")))
        gUIDataLayer->SetTemplateTableAttributeValue(grid.text(6, Row), m_strConnection, grid.text(4, Row),
                                                     grid.text(1, Row), value);
    else
        gUIDataLayer->SetTemplateColumnAttributeValue(grid.text(6, Row), m_strConnection, grid.text(4, Row),
                                                      grid.text(1, Row), grid.text(3, Row), value);
}

void frmWizard::UpdateGrid_TableAttributes(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_TableAttributes"), WizardGridModule, [&] { writeWizardRow(Row); });
}

void frmWizard::UpdateGrid_ColumnAttributes(int Row)
{
    guardHandler(QStringLiteral("UpdateGrid_ColumnAttributes"), WizardGridModule, [&] { writeWizardRow(Row); });
}

void frmWizard::SetAttributeDescription(int Row)
{
    guardHandler(QStringLiteral("SetAttributeDescription"), WizardGridModule, [&] {
        // On a column page column 1 holds column names, so no description could be looked up by
        // it; Step4_ColumnAttributes_Template has already shown the one that fits all rows.
        if (intCurrentStep == 4 || Row < 1 || Row > spdWiz->maxRows())
            return;
        if (spdWiz->text(5, Row) != TemplateOwner)
            return;
        const QString description = gUIDataLayer->GetAttributeDescription(
            spdWiz->text(1, Row), TemplateOwner, QStringLiteral("Table"), spdWiz->text(6, Row));
        txtAttrDesc->setPlainText(description.isEmpty()
                                      ? QStringLiteral("There is no further information available on this property")
                                      : description);
    });
}

void frmWizard::spdWiz_LeaveCell(SpreadGrid::LeaveCellArgs *args)
{
    if (args->col == 0)
        return;
    // Movement is kept in column 2. Going from the value back to the name on the same row means
    // the row above: from column 2, row 5 the target is row 4, while on row 1 it stays 1. Other
    // moves keep their row and only have the column replaced.
    const bool leftOnRow = args->col == 2 && args->newCol == 1 && args->newRow == args->row;
    const int target = leftOnRow && args->row > 1 ? args->row - 1 : args->newRow;
    args->newCol = 2;
    args->newRow = target;
    SetAttributeDescription(target);
}

// Ticks or clears every check-box value and writes them in one transaction: either every row
// gets its value or, when a write fails, none does and the page shows what is stored.
void frmWizard::setAllChecks(bool ticked)
{
    SpreadGrid &grid = *spdWiz;
    const bool written = guardHandler(QStringLiteral("spdWiz_Change"), WizardGridModule, [&] {
        RepositoryTransaction transaction(gUIDataLayer->ConnectionString());
        for (int row = 1; row <= grid.maxRows(); ++row) {
            if (grid.cellKind(2, row) != SpreadGrid::CellKind::CheckBox)
                continue;
            grid.setText(2, row, ticked ? QStringLiteral("1") : QStringLiteral("0"));
            // Called directly and not through the UpdateGrid methods: those handle a failed write
            // themselves, and the loop would run on to the commit.
            writeWizardRow(row);
        }
        transaction.commit();
    });
    if (written)
        return;
    // The cells were changed before their writes, so after a failure the page is filled again from
    // the repository.
    if (intCurrentStep == 3)
        Step3_TableAttributes_Template(m_strSelectedTable, m_strSelectedTemplateFileName);
    else if (intCurrentStep == 4 && intCurrentAttribute >= 1 && intCurrentAttribute <= m_columnAttributes.size())
        Step4_ColumnAttributes_Template(m_strSelectedTable, m_columnAttributes.at(intCurrentAttribute - 1),
                                        m_strSelectedTemplateFileName);
}

void frmWizard::btnSelectAll_Click()
{
    setAllChecks(true);
}

void frmWizard::btnSelectNone_Click()
{
    setAllChecks(false);
}

void frmWizard::Resize_spdWiz()
{
    guardHandler(QStringLiteral("Resize_spdWiz"), WizardGridModule, [&] {
        const int base = m_baseGridTwips > 0 ? m_baseGridTwips : pixelsToTwips(spdWiz->width());
        ResizeGridColumn(*spdWiz, base, 2, 25);
        // The two visible columns never run past the grid's own width, so nothing scrolls sideways.
        SpreadGrid &grid = *spdWiz;
        const int available = grid.viewport()->width();
        // Here columnWidth counts from 0 and setColWidth from 1, so these are the name and value
        // columns. With 400 pixels available and widths of 180 and 230, the sum 410 is too wide
        // and the value column gets 400 - 180 - 1 = 219. A hidden grid is left alone, and max
        // keeps a very wide name column from giving a negative width.
        const int used = grid.columnWidth(0) + grid.columnWidth(1);
        if (grid.isVisible() && used > available)
            grid.setColWidth(2, grid.twipsToColWidth(pixelsToTwips(std::max(0, available - grid.columnWidth(0) - 1))));
    });
}
