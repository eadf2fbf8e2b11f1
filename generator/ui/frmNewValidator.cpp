// The validator editor.
#include "generator/ui/frmNewValidator.h"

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

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {
// Builds the validator editor, fills it from the repository and saves or deletes the validator on
// request. The static edit sets the three names and runs Form_Load before the window is shown;
// Form_Load reads the columns and the stored conditions into lists, from which ProcessLinks draws
// the grid. From then on the grid holds the conditions, and nothing is written until OK hands its
// rows to the repository. An empty mstrValidator means a new validator: it decides whether the
// name can be typed, whether Delete shows and whether OK looks for a validator of the same name.
const QString ValidatorModule = QStringLiteral("frmNewValidator");
const QStringList ValidatorOperators{"=", "<", "<=", ">", ">=", "<>", "LIKE"};
const QStringList ValidatorConnectives{"And", "Or"};
} // namespace

frmNewValidator::frmNewValidator(QWidget *parent) : QDialog(parent)
{
    // The controls have to exist before connectHandlers can connect their signals.
    buildControls();
    connectHandlers();
}

bool frmNewValidator::edit(QWidget *owner, const QString &connection, const QString &tableName,
                           const QString &validator)
{
    frmNewValidator dialog(owner);
    dialog.mstrConnection = connection;
    dialog.mstrTableName = tableName;
    dialog.mstrValidator = validator;
    // When loading fails the window is not shown at all, and the caller gets the same false as
    // after a cancel.
    if (!guardHandler(QStringLiteral("Form_Load"), ValidatorModule, [&] { dialog.Form_Load(); }))
        return false;
    // Saving and deleting both end in accept(), so both give true here.
    return seams::runModal(dialog) == QDialog::Accepted;
}

void frmNewValidator::buildControls()
{
    setWindowTitle(ValidatorCaption);
    applyDialogLook(*this, 10500, 5790);

    addLabel(*this, QStringLiteral("Selected Connection:"), 165, 120, 2200, 240);
    lblSelectedConnection = addLabel(*this, QStringLiteral("< unknown >"), 2400, 120, 7900, 240);
    addLabel(*this, QStringLiteral("Selected Table:"), 165, 390, 2200, 240);
    lblSelectedTable = addLabel(*this, QStringLiteral("< unknown >"), 2400, 390, 7900, 240);
    addSeparator(*this, 120, 10380, 720);

    tabValidator = new QTabWidget(this);
    placeTwips(*tabValidator, 120, 840, 10260, 4260);

    auto *properties = new QWidget;
    useDialogBackground(*properties);
    addLabel(*properties, QStringLiteral("Enter a name for the Validator:"), 120, 150, 5000, 240);
    txtValidator = new QLineEdit(properties);
    txtValidator->setMaxLength(50);
    placeTwips(*txtValidator, 120, 420, 4500, 330);
    addLabel(*properties, QStringLiteral("Enter the Validator Error Text:"), 120, 900, 5000, 240);
    txtValidatorErrorText = new QPlainTextEdit(properties);
    txtValidatorErrorText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of putting a tab character into the error text.
    txtValidatorErrorText->setTabChangesFocus(true);
    placeTwips(*txtValidatorErrorText, 120, 1170, 9900, 2500);
    tabValidator->addTab(properties, QStringLiteral("Validator Properties"));

    auto *fields = new QWidget;
    useDialogBackground(*fields);
    spdColumn = new SpreadGrid(fields);
    spdColumn->setObjectName(QStringLiteral("spdColumn"));
    placeTwips(*spdColumn, 60, 60, 10080, 3300);
    btnDeleteRow = new QPushButton(QStringLiteral("Delete"), fields);
    placeTwips(*btnDeleteRow, 60, 3450, 1100, 330);
    btnMoveUp = new QPushButton(QStringLiteral("Move Up"), fields);
    placeTwips(*btnMoveUp, 1220, 3450, 1100, 330);
    btnMoveDown = new QPushButton(QStringLiteral("Move Down"), fields);
    placeTwips(*btnMoveDown, 2380, 3450, 1100, 330);
    tabValidator->addTab(fields, QStringLiteral("Validation Fields"));

    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    placeTwips(*btnDelete, 120, 5280, 1125, 360);
    // Stays hidden unless Form_Load gets the name of a stored validator.
    btnDelete->hide();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    placeTwips(*btnOK, 7950, 5280, 1125, 360);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 9255, 5280, 1125, 360);
    // OK is not the default button: Enter in the grid or the text boxes does not save.
    for (QPushButton *b : {btnDeleteRow, btnMoveUp, btnMoveDown, btnDelete, btnOK, btnCancel})
        b->setAutoDefault(false);

    setTabOrder(txtValidator, txtValidatorErrorText);
    // Lets eventFilter see the name box gain the focus.
    txtValidator->installEventFilter(this);
}

void frmNewValidator::connectHandlers()
{
    setHelpKey(*this, ValidatorHelpContext);
    connect(btnOK, &QPushButton::clicked, this, &frmNewValidator::btnOK_Click);
    // Plain Enter starts a new line in this box, so Ctrl+Enter is the key that presses OK from
    // here.
    clickOnCtrlEnter(*txtValidatorErrorText, *btnOK);
    connect(btnCancel, &QPushButton::clicked, this, &frmNewValidator::btnCancel_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmNewValidator::btnDelete_Click);
    connect(btnDeleteRow, &QPushButton::clicked, this, &frmNewValidator::btnDeleteRow_Click);
    connect(btnMoveUp, &QPushButton::clicked, this, &frmNewValidator::btnMoveUp_Click);
    connect(btnMoveDown, &QPushButton::clicked, this, &frmNewValidator::btnMoveDown_Click);
}

bool frmNewValidator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtValidator && event->type() == QEvent::FocusIn)
        SelectAllText(*txtValidator);
    // The event is passed on, so the text box still does its own focus handling after the text was
    // selected.
    return QDialog::eventFilter(watched, event);
}

void frmNewValidator::Form_Load()
{
    lblSelectedConnection->setText(mstrConnection);
    lblSelectedTable->setText(mstrTableName);
    // Has to run before ProcessLinks, which offers these names in the grid's column lists.
    LoadColumnArray();
    if (!mstrValidator.isEmpty()) {
        // The name of a saved validator cannot change.
        txtValidator->setText(mstrValidator);
        txtValidator->setReadOnly(true);
        txtValidator->setEnabled(false);
        auto rs = gUIDataLayer->GetValidator(mstrConnection, mstrTableName, mstrValidator);
        // Without a record the error text stays empty and the editor still opens.
        if (!rs.eof())
            txtValidatorErrorText->setPlainText(rs.field("ValidatorErrorText").toString());
        rs.close();
        btnDelete->show();
    } else {
        txtValidator->clear();
        txtValidator->setReadOnly(false);
        txtValidator->setEnabled(true);
        txtValidatorErrorText->clear();
        btnDelete->hide();
    }
    // Also runs for a new validator, with an empty name. It must come before ProcessLinks, which
    // sizes and fills the grid from the conditions.
    LoadRelatedArrays();
    ProcessLinks();
}

void frmNewValidator::LoadColumnArray()
{
    withTrail(ValidatorModule + QStringLiteral(".LoadColumnArray"), [&] {
        // Cleared first, so that loading again does not list the columns twice.
        m_columns.clear();
        auto rs = gUIDataLayer->GetColumnsForProject(mstrConnection, mstrTableName);
        for (; !rs.eof(); rs.moveNext())
            m_columns.append(rs.field("ColumnName").toString());
    });
}

void frmNewValidator::LoadRelatedArrays()
{
    withTrail(ValidatorModule + QStringLiteral(".LoadRelatedArrays"), [&] {
        m_conditions.clear();
        auto rs = gUIDataLayer->GetValidatorColumns(mstrConnection, mstrTableName, mstrValidator);
        for (; !rs.eof(); rs.moveNext()) {
            const QString related = rs.field("RelatedColumn").toString();
            // The order of the four texts matters: ProcessLinks reads them by index 0 to 3. The
            // last holds the related column if there is one, otherwise the value: an empty related
            // column with the value "10" gives "10".
            m_conditions.append({rs.field("AndOr").toString(), rs.field("Column").toString(),
                                 rs.field("LinkOperator").toString(),
                                 related.isEmpty() ? rs.field("ValidationValue").toString() : related});
        }
    });
}

// Sets up the grid from scratch. Grid rows and columns count from 1 with 0 for the headers, while
// the conditions count from 0.
void frmNewValidator::ProcessLinks()
{
    withTrail(ValidatorModule + QStringLiteral(".ProcessLinks"), [&] {
        SpreadGrid &grid = *spdColumn;
        // Every stored condition gets its row, however many there are.
        const int rows = editorGridRows(m_conditions.size());
        grid.resetGrid();
        grid.setMaxRows(rows);
        grid.setMaxCols(4);
        grid.setLocked(-1, -1, false);
        grid.clearText();
        grid.setActiveCell(1, 1);
        // Five widths for columns 0 to 4; the first belongs to the row header.
        const double widths[] = {4, 10, 26.5, 10, 26.5};
        for (int col = 0; col <= 4; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("And/Or"));
        grid.setText(2, 0, QStringLiteral("Column"));
        grid.setText(3, 0, QStringLiteral("Relation"));
        grid.setText(4, 0, QStringLiteral("Related Column/Value"));

        // The first condition joins nothing: its And/Or cell is a locked, empty button.
        grid.setButtonCell(1, 1, QString());
        grid.setLocked(1, 1, true);
        // Row 1 reads condition 0. With two conditions, rows 1 and 2 get stored texts and row 3
        // gets an empty one, which keeps spare rows from reading past the end of the list.
        const auto stored = [&](int row, int index) {
            return row <= m_conditions.size() ? m_conditions.at(row - 1).value(index) : QString();
        };
        // Starts at 2 because row 1 keeps the locked button set above.
        for (int row = 2; row <= rows; ++row) {
            grid.setComboCell(1, row, ValidatorConnectives.join(QLatin1Char('\t')), false);
            // Exactly "Or" selects the second entry; any other text, and a spare row, shows "And".
            grid.setComboIndex(1, row, stored(row, 0) == QStringLiteral("Or") ? 1 : 0);
        }

        // Kept for btnOK_Click, which passes it to the repository along with the rows.
        mstrToColumnList = m_columns.join(QLatin1Char('\t'));
        for (int row = 1; row <= rows; ++row) {
            fillListCell(grid, 2, row, m_columns, stored(row, 1), false);
            // The fourth text may be a plain value instead of a column name, hence the different
            // last argument from column 2.
            fillListCell(grid, 4, row, m_columns, stored(row, 3), true);
            grid.setComboCell(3, row, ValidatorOperators.join(QLatin1Char('\t')), false);
            const QString op = stored(row, 2);
            // A spare row gets no operator selected. For a stored one the position in the list is
            // used, so "<=" selects 2, and a result below 0 becomes 0, which is "=".
            if (!op.isEmpty())
                grid.setComboIndex(3, row, std::max(0, lastTrimmedMatch(ValidatorOperators, op)));
        }
    });
}

void frmNewValidator::btnOK_Click()
{
    guardHandler(QStringLiteral("btnOK_Click"), ValidatorModule, [&] {
        const QString name = txtValidator->text();
        const QString errorText = txtValidatorErrorText->toPlainText();
        const GridRows rows = spdColumn->gridRows();
        // An empty message means the input passed. The lookup for an existing name follows only
        // then, and only for a new validator, because a stored one would find itself.
        QString message = editorChecks::validatorMessage(name, errorText, rows);
        // A new validator may not silently replace one the object already has.
        if (message.isEmpty() && mstrValidator.isEmpty()
            && !gUIDataLayer->GetValidator(mstrConnection, mstrTableName, name).eof())
            message = editorChecks::validatorExistsMessage();
        // Returning without accept() keeps the window open with what the user typed.
        if (!message.isEmpty()) {
            MsgBox(message, vb::Information);
            return;
        }
        // accept() comes after the save, so an exception from the repository does not close the
        // window as if it had been saved.
        gUIDataLayer->SetValidator(mstrConnection, mstrTableName, name, errorText, false, rows, mstrToColumnList);
        accept();
    });
}

void frmNewValidator::btnDelete_Click()
{
    guardHandler(QStringLiteral("btnDelete_Click"), ValidatorModule, [&] {
        if (MsgBox(QStringLiteral("Are you sure you wish to delete this Validator?"), vb::YesNo | vb::Question,
                   ValidatorCaption)
            != vb::Yes)
            return;
        WaitCursor wait;
        // The name box holds the stored name here, since Form_Load locks it whenever it shows the
        // Delete button.
        gUIDataLayer->DeleteValidator(mstrConnection, mstrTableName, txtValidator->text(), true);
        accept();
    });
}

void frmNewValidator::btnCancel_Click()
{
    // The call names QDialog on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Qt calls this for Escape and for closing the window, so these take the same path as the Cancel
// button.
void frmNewValidator::reject()
{
    btnCancel_Click();
}

// Changes the grid alone; the repository learns of it when OK is pressed, and Cancel drops it.
void frmNewValidator::btnDeleteRow_Click()
{
    guardHandler(QStringLiteral("btnDeleteRow_Click"), ValidatorModule,
                 [&] { deleteSelectedRows(*spdColumn, ValidatorCaption); });
}

void frmNewValidator::btnMoveUp_Click()
{
    cmdMoveRow_Click(false);
}

void frmNewValidator::btnMoveDown_Click()
{
    cmdMoveRow_Click(true);
}

// Shared by both move buttons. Like deleting a row, it changes the grid and not the repository.
void frmNewValidator::cmdMoveRow_Click(bool down)
{
    guardHandler(QStringLiteral("cmdMoveRow_Click"), ValidatorModule, [&] { moveActiveRow(*spdColumn, down); });
}
