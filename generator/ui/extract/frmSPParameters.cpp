// The stored-procedure parameter window.
#include "generator/ui/extract/frmSPParameters.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The widths of the two visible columns in grid units; together they fill the grid at load.
constexpr double ParameterUnits = 30.75;
constexpr double ValueUnits = 25;

const QString Module = QStringLiteral("frmSPParameters");

} // namespace

// The procedure, connection and warning flag are not known yet: the caller sets them between
// construction and showing, and Form_Activate uses them at the first show. Only work that does not
// need them belongs here. Form_Load comes after buildControls because it measures the finished
// controls.
frmSPParameters::frmSPParameters(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SPParametersCaption);
    buildControls();
    connectHandlers();
    Form_Load();
}

void frmSPParameters::buildControls()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, dialogBackground);
    setPalette(palette);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(twipsToPixels(6600), twipsToPixels(4440));

    lblProcName = new QLabel(QStringLiteral("Stored Procedure:"), this);
    useCaptionStyle(*lblProcName);
    placeTwips(*lblProcName, 120, 120, 6360, 285);
    lblPrompt = new QLabel(QStringLiteral("Please enter the values that you wish to use for the following parameters:"),
                           this);
    useCaptionStyle(*lblPrompt);
    lblPrompt->setWordWrap(true);
    placeTwips(*lblPrompt, 120, 450, 6360, 465);

    spdParam = new SpreadGrid(this);
    spdParam->setColWidth(0, 0);
    spdParam->setSelectionMode(QAbstractItemView::SingleSelection);
    // The three columns exist from the start: the layout sizes the Value column before filling.
    spdParam->setMaxCols(3);
    placeTwips(*spdParam, 120, 960, 6360, 2490);

    lblWarning = new QLabel(QStringLiteral("Warning this stored procedure appears to modify data."), this);
    useCaptionStyle(*lblWarning);
    lblWarning->setStyleSheet(QStringLiteral("color: #ffe680;"));
    placeTwips(*lblWarning, 120, 3555, 6360, 285);

    btnOK = new QPushButton(QStringLiteral("&Ok"), this);
    // Enter presses OK unless another control takes the key.
    btnOK->setDefault(true);
    placeTwips(*btnOK, 3840, 3930, 1260, 375);
    btnCancel = new QPushButton(QStringLiteral("&Skip"), this);
    placeTwips(*btnCancel, 5220, 3930, 1260, 375);
}

void frmSPParameters::connectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // The grid's changes are stored through this connection as they happen; OK itself writes
    // nothing.
    connect(spdParam, &SpreadGrid::Change, this, &frmSPParameters::spdParam_Change);
}

void frmSPParameters::Form_Load()
{
    // Until OK is pressed the answer is "skipped", so closing the window by Escape or its title
    // bar also counts as a skip.
    m_canceled = true;
    // The values are matched to Layout's fields by position: width, height, grid width, grid
    // height, the left edges of OK and Skip, then the tops of the buttons and the warning. All are
    // ints, so a swapped pair would compile unnoticed. One top serves both buttons, which stand in
    // the same row.
    m_load = {pixelsToTwips(width()), pixelsToTwips(height()), pixelsToTwips(spdParam->width()),
              pixelsToTwips(spdParam->height()), pixelsToTwips(btnOK->x()), pixelsToTwips(btnCancel->x()),
              pixelsToTwips(btnOK->y()), pixelsToTwips(lblWarning->y())};
    // Opens the way for Form_Resize and Resize_spdParam, which do nothing before the starting
    // geometry is recorded.
    m_layoutTaken = true;
}

void frmSPParameters::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once. Form_Activate appends the procedure's name to the
    // label, so a second run would show it twice.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmSPParameters::Form_Activate()
{
    lblProcName->setText(lblProcName->text() + QLatin1Char(' ') + m_storedProcedureName);
    LoadParameterGrid();
    lblWarning->setVisible(m_showWarning);
}

void frmSPParameters::LoadParameterGrid()
{
    spdParam->setMaxCols(3);
    // A hundred rows are prepared, then cut to the number filled: 3 parameters leave 3 rows, 120
    // make the grid grow from row 101 on, and none leaves it without rows.
    spdParam->setMaxRows(100);
    spdParam->clearCells();
    spdParam->setColWidth(0, 0);
    spdParam->setColWidth(1, ParameterUnits);
    spdParam->setColWidth(2, ValueUnits);
    spdParam->setColWidth(3, 0);
    spdParam->setText(1, 0, QStringLiteral("Parameter"));
    spdParam->setText(2, 0, QStringLiteral("Value"));
    spdParam->setText(3, 0, QString());
    // Has to follow the widths set above, which put the Value column back to its starting 25 units
    // whatever the size of the window.
    Resize_spdParam();

    int row = 0;
    for (auto parameters = gUIDataLayer->GetParametersOfProcedure(m_connection, m_storedProcedureName);
         !parameters.eof(); parameters.moveNext()) {
        ++row;
        if (row > spdParam->maxRows())
            spdParam->setMaxRows(row); // more than the hundred rows prepared
        spdParam->setText(1, row, parameters.field("ColumnName").toString());
        spdParam->setLocked(1, row, true);
        const Variant stored = parameters.field("UserValue");
        // A value never stored (null) and a stored empty text both appear as a blank cell.
        spdParam->setText(2, row, stored.isNull() ? QString() : stored.toString());
        spdParam->setLocked(2, row, false);
        spdParam->setText(3, row, parameters.field("Sequence").toString());
        spdParam->setLocked(3, row, true);
    }
    spdParam->setMaxRows(row);
    // Without parameters there is no cell to activate. Otherwise typing can start at once in the
    // first value.
    if (row > 0) {
        spdParam->setActiveCell(2, 1);
        spdParam->setFocus();
    }
}

// Stores the value of the changed row at once, under the parameter name in column 1. Nothing here
// takes it back, so values entered before Skip remain stored. The row test leaves out the heading
// row 0 and rows beyond the grid.
void frmSPParameters::spdParam_Change(int column, int row)
{
    Q_UNUSED(column);
    if (row <= 0 || row > spdParam->maxRows())
        return;
    gUIDataLayer->SetParameterUserValue(m_connection, m_storedProcedureName, spdParam->text(1, row),
                                        spdParam->text(2, row));
}

void frmSPParameters::finish(bool canceled)
{
    // Set before the window closes, as the caller asks Canceled when the modal run returns.
    m_canceled = canceled;
    m_showWarning = false;
    // Closing delivers the grid's last pending edit, which still needs the names.
    if (canceled)
        reject();
    else
        accept();
    m_storedProcedureName.clear();
    m_connection.clear();
}

void frmSPParameters::btnOK_Click()
{
    finish(false);
}

void frmSPParameters::btnCancel_Click()
{
    finish(true);
}

void frmSPParameters::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmSPParameters::Form_Resize()
{
    if (!m_layoutTaken)
        return;
    // The growth since load, never below zero. A window of 6600 twips widened to 7600 gives dW =
    // 1000: the grid goes from 6360 to 7360 and OK moves from 3840 to 4840, apart from pixel
    // rounding. At 6000 dW is 0 and the controls keep their starting places.
    const int dW = std::max(pixelsToTwips(width()), m_load.width) - m_load.width;
    const int dH = std::max(pixelsToTwips(height()), m_load.height) - m_load.height;
    const int labelWidth = twipsToPixels(m_load.gridWidth + dW);
    lblProcName->resize(labelWidth, lblProcName->height());
    lblPrompt->resize(labelWidth, lblPrompt->height());
    spdParam->resize(labelWidth, twipsToPixels(m_load.gridHeight + dH));
    lblWarning->move(lblWarning->x(), twipsToPixels(m_load.warningTop + dH));
    btnOK->move(twipsToPixels(m_load.okLeft + dW), twipsToPixels(m_load.buttonTop + dH));
    btnCancel->move(twipsToPixels(m_load.cancelLeft + dW), twipsToPixels(m_load.buttonTop + dH));
    Resize_spdParam();
}

void frmSPParameters::Resize_spdParam()
{
    // ResizeGridColumn shows its own error box.
    if (m_layoutTaken)
        ResizeGridColumn(*spdParam, m_load.gridWidth, 2, ValueUnits);
}
