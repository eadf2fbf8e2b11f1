/*
 * Asks whether to overwrite an existing file or to run a stored procedure, and keeps the answer as
 * a return code plus an apply-to-all flag. The constructor builds the widgets and clears the
 * state; the wording and height are chosen when the dialog is shown, from whichever name is
 * filled, so the name must be set after construction and before showing. The button handlers all
 * go through answer(), which stores both values and then closes the dialog.
 */
#include "generator/engine/frmOverwritePrompt.h"

#include "platform/com/VbConstants.h"
#include "platform/forms/UiHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

const QString frmOverwritePrompt::Caption = QStringLiteral("Generate");

namespace {

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QPushButton *button(QWidget *parent, const QString &caption, int left)
{
    auto *b = new QPushButton(caption, parent);
    // With auto-default off, Enter goes to the dialog's default button, No to All, even while
    // another button has the focus.
    b->setAutoDefault(false);
    place(b, left, 1110, 1215, 375);
    return b;
}

constexpr int kClientWidth = 6750;
constexpr int kClientHeight = 2610;
// The outer heights include the caption bar; the client keeps what lies below it.
constexpr int kCaptionTwips = 450;
// Less the caption this leaves 2160 - 450 = 1710 twips, which ends above the warning label at
// 1800, so the file question hides it; the procedure question gets 3060 - 450 = 2610 and shows it.
constexpr int kFileQuestionHeight = 2160;
constexpr int kProcedureQuestionHeight = 3060;

} // namespace

frmOverwritePrompt::frmOverwritePrompt(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));

    imgQuestion = new QLabel(this);
    place(imgQuestion, 120, 150, 480, 480);
    imgQuestion->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblMessage = new QLabel(this);
    place(lblMessage, 720, 150, 5895, 795);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdYes = button(this, QStringLiteral("Yes"), 120);
    cmdYesAll = button(this, QStringLiteral("Yes to All"), 1440);
    cmdNo = button(this, QStringLiteral("No"), 2760);
    cmdNoAll = button(this, QStringLiteral("No to All"), 4080);
    cmdCancel = button(this, QStringLiteral("Cancel"), 5400);
    cmdNoAll->setDefault(true);

    lblWarning = new QLabel(QStringLiteral("WARNING: If the stored procedure modifies data (e.g. if it contains INSERT, "
                                           "UPDATE or DELETE statements etc.) then your data will be modified "
                                           "accordingly when the Kavo runs the stored procedure"),
                            this);
    place(lblWarning, 120, 1800, 6495, 615);
    lblWarning->setWordWrap(true);
    QFont bold = lblWarning->font();
    bold.setBold(true);
    lblWarning->setFont(bold);

    // Tab starts from the default button and goes on to Cancel before the Yes buttons; without
    // these calls it would follow the order of creation.
    setTabOrder(cmdNoAll, cmdCancel);
    setTabOrder(cmdCancel, cmdYes);
    setTabOrder(cmdYes, cmdYesAll);
    setTabOrder(cmdYesAll, cmdNo);
    connectHandlers();
    // Clears both names, so it belongs here and not in showEvent, where it would wipe the name the
    // question needs.
    Form_Load();
}

void frmOverwritePrompt::connectHandlers()
{
    connect(cmdYes, &QPushButton::clicked, this, &frmOverwritePrompt::cmdYes_Click);
    connect(cmdYesAll, &QPushButton::clicked, this, &frmOverwritePrompt::cmdYesAll_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmOverwritePrompt::cmdNo_Click);
    connect(cmdNoAll, &QPushButton::clicked, this, &frmOverwritePrompt::cmdNoAll_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOverwritePrompt::cmdCancel_Click);
}

void frmOverwritePrompt::Form_Load()
{
    m_fileName.clear();
    m_storedProcedureName.clear();
    m_returnCode = 0;
    m_applyToAll = false;
}

void frmOverwritePrompt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
    cmdNoAll->setFocus();
}

// The file name wins when both names are set. With neither set, the label and the size stay as
// they were.
void frmOverwritePrompt::Form_Activate()
{
    int outerHeight = 0;
    if (!m_fileName.isEmpty()) {
        lblMessage->setText(QStringLiteral("The file ") + m_fileName + QStringLiteral(" already exists") + vbCrLf
                            + QStringLiteral("Do you wish to overwrite it?"));
        outerHeight = kFileQuestionHeight;
    } else if (!m_storedProcedureName.isEmpty()) {
        lblMessage->setText(QStringLiteral("The stored procedure '") + m_storedProcedureName
                            + QStringLiteral("' must be executed in order to extract it's return columns. To do this "
                                             "you must enter values for it's parameters.")
                            + vbCrLf + QStringLiteral("Do you wish to do this now?"));
        outerHeight = kProcedureQuestionHeight;
    }
    if (outerHeight > 0)
        setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(outerHeight - kCaptionTwips));
}

// Both values are stored before done() ends the dialog, so they are ready when exec() returns. The
// "to All" buttons give the same code as their single forms, so a caller needs the flag as well to
// tell them apart.
void frmOverwritePrompt::answer(int returnCode, bool applyToAll)
{
    m_returnCode = returnCode;
    m_applyToAll = applyToAll;
    done(returnCode);
}

void frmOverwritePrompt::cmdYes_Click() { answer(vb::Yes, false); }
void frmOverwritePrompt::cmdYesAll_Click() { answer(vb::Yes, true); }
void frmOverwritePrompt::cmdNo_Click() { answer(vb::No, false); }
void frmOverwritePrompt::cmdNoAll_Click() { answer(vb::No, true); }
void frmOverwritePrompt::cmdCancel_Click() { answer(vb::Cancel, false); }

void frmOverwritePrompt::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own Escape handling would reject the dialog without passing through answer();
    // clicking Cancel records vb::Cancel first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
