// The stored-procedure parameter window.
#include "generator/extract/frmSPParameters.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modMainDialogLook.h"
#include "generator/core/modMainWindowHelpers.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UiHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// The widths of the two visible columns in grid units; together they fill the grid at load.
constexpr double ParameterUnits = 30.75;
constexpr double ValueUnits = 25;

const QString Module = QStringLiteral("frmSPParameters");

} // namespace

// The order is fixed: Form_Load measures the controls that buildControls creates. The grid is
// still empty afterwards; it is filled on the first show, from the connection and procedure name
// held by then. From there each edit goes straight to gUIDataLayer, and the buttons only record
// how the window was closed.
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

    // Form_Activate appends the procedure name to this text.
    lblProcName = new QLabel(QStringLiteral("Stored Procedure:"), this);
    useCaptionStyle(*lblProcName);
    placeTwips(*lblProcName, 120, 120, 6360, 285);
    lblPrompt = new QLabel(QStringLiteral("Please enter the values that you wish to use for the following parameters:"),
                           this);
    useCaptionStyle(*lblPrompt);
    lblPrompt->setWordWrap(true);
    placeTwips(*lblPrompt, 120, 450, 6360, 465);

    spdParam = new QTableWidget(this);
    spdParam->verticalHeader()->setVisible(false);
    spdParam->setSelectionMode(QAbstractItemView::SingleSelection);
    spdParam->horizontalHeader()->setHighlightSections(false);
    // The three columns exist from the start: the layout sizes the Value column before filling.
    spdParam->setColumnCount(3);
    placeTwips(*spdParam, 120, 960, 6360, 2490);

    // Stays in the layout whether needed or not; Form_Activate shows or hides it by m_showWarning.
    lblWarning = new QLabel(QStringLiteral("Warning this stored procedure appears to modify data."), this);
    useCaptionStyle(*lblWarning);
    lblWarning->setStyleSheet(QStringLiteral("color: #ffe680;"));
    placeTwips(*lblWarning, 120, 3555, 6360, 285);

    btnOK = new QPushButton(QStringLiteral("&Ok"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 3840, 3930, 1260, 375);
    btnCancel = new QPushButton(QStringLiteral("&Skip"), this);
    placeTwips(*btnCancel, 5220, 3930, 1260, 375);
}

void frmSPParameters::connectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // itemChanged also fires when code sets an item, so the flag keeps LoadParameterGrid from
    // writing loaded values back. The handler counts rows and columns from 1, the grid from 0.
    connect(spdParam, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            spdParam_Change(item->column() + 1, item->row() + 1);
    });
}

void frmSPParameters::Form_Load()
{
    // Closing the window by its title bar or Escape does not pass through finish, so the result
    // has to start out as canceled.
    m_canceled = true;
    // These sizes and positions, in twips, are the base from which Form_Resize works out each
    // later layout.
    m_load = {pixelsToTwips(width()), pixelsToTwips(height()), pixelsToTwips(spdParam->width()),
              pixelsToTwips(spdParam->height()), pixelsToTwips(btnOK->x()), pixelsToTwips(btnCancel->x()),
              pixelsToTwips(btnOK->y()), pixelsToTwips(lblWarning->y())};
    // The inner width is shared out over 55.75 units: 446 pixels give 8 pixels a unit, hence
    // columns of 246 and 200 pixels.
    m_gridUnit = double(spdParam->width() - 2 * spdParam->frameWidth()) / (ParameterUnits + ValueUnits);
    // Set last, because resize events that arrive earlier would find no measurements to work from.
    m_layoutTaken = true;
}

int frmSPParameters::gridUnits(double units) const
{
    // Rounding down keeps the two columns together from growing wider than the grid.
    return int(units * m_gridUnit);
}

void frmSPParameters::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window gets a show event each time it is shown again; without this test the procedure name
    // would be appended twice and the grid reloaded.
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
    m_filling = true;
    // This clears the header texts too, so they are set again below.
    spdParam->clear();
    spdParam->setColumnCount(3);
    spdParam->setRowCount(0);
    spdParam->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value"), QString()});
    spdParam->setColumnWidth(0, gridUnits(ParameterUnits));
    spdParam->setColumnWidth(1, gridUnits(ValueUnits));
    // Holds the parameter's sequence, kept with the row but not shown.
    spdParam->setColumnHidden(2, true);
    Resize_spdParam();

    int row = 0;
    for (auto parameters = gUIDataLayer->GetParametersOfProcedure(m_connection, m_storedProcedureName);
         !parameters.eof(); parameters.moveNext(), ++row) {
        spdParam->insertRow(row);
        auto *name = new QTableWidgetItem(parameters.field("ColumnName").toString());
        // Without the editable flag the name stays as loaded, which matters because
        // spdParam_Change finds the parameter by it.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        spdParam->setItem(row, 0, name);
        const Variant stored = parameters.field("UserValue");
        spdParam->setItem(row, 1, new QTableWidgetItem(stored.isNull() ? QString() : stored.toString()));
        auto *sequence = new QTableWidgetItem(parameters.field("Sequence").toString());
        sequence->setFlags(Qt::ItemIsEnabled);
        spdParam->setItem(row, 2, sequence);
    }
    // Cleared only after the last row, so that from here on changes come from the user and are
    // saved.
    m_filling = false;
    if (row > 0) {
        // Puts the user in the first Value cell; a procedure without parameters leaves the focus
        // alone.
        spdParam->setCurrentCell(0, 1);
        spdParam->setFocus();
    }
}

void frmSPParameters::spdParam_Change(int column, int row)
{
    Q_UNUSED(column);
    // Row counts from 1 here, so 1 is grid row 0 and the row count itself is still valid.
    if (row <= 0 || row > spdParam->rowCount())
        return;
    const QTableWidgetItem *name = spdParam->item(row - 1, 0);
    const QTableWidgetItem *value = spdParam->item(row - 1, 1);
    if (!name)
        return;
    // Saved at once, so values typed before Skip is pressed are kept as well.
    gUIDataLayer->SetParameterUserValue(m_connection, m_storedProcedureName, name->text(),
                                        value ? value->text() : QString());
}

// Sets the result before accept or reject, because those end the dialog and the caller may read it
// right after. The procedure name and connection are gone by then.
void frmSPParameters::finish(bool canceled)
{
    m_storedProcedureName.clear();
    m_connection.clear();
    m_canceled = canceled;
    m_showWarning = false;
    if (canceled)
        reject();
    else
        accept();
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
    // Growth since loading, never negative: a window smaller than at load keeps the load layout.
    // If 6600 twips grow to 7200, dW is 600 and the OK button moves from 3840 to about 4440.
    const int dW = std::max(pixelsToTwips(width()), m_load.width) - m_load.width;
    const int dH = std::max(pixelsToTwips(height()), m_load.height) - m_load.height;
    // The two upper labels start with the same width as the grid and so follow its growth.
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
        ResizeGridColumn(*spdParam, float(m_load.gridWidth), 1, float(gridUnits(ValueUnits)));
}
