/*
 * Puts up a fixed-size modal question and turns the button pressed into a return code plus an
 * apply-to-all flag. The name stored before the window is shown decides which question appears:
 * showing it runs Form_Activate, which writes the message and passes a designed height to
 * fitToTexts to place the controls. Every button handler goes through answer, which stores the
 * result and closes the dialog, so the caller reads the result after the modal loop has ended.
 * Closing by the title bar bypasses answer and leaves the code at 0.
 */
#include "generator/ui/generate/frmOverwritePrompt.h"

#include "platform/com/VbConstants.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

const QString frmOverwritePrompt::Caption = QStringLiteral("Generate");

OverwriteAnswer frmOverwritePrompt::askAboutFile(const QString &path, QWidget *parent)
{
    frmOverwritePrompt prompt(parent);
    DoEvents();
    prompt.setFileName(path);
    // A named object, so it lives until the function returns and covers the whole modal loop; a
    // temporary would be gone before the question appeared.
    const WaitCursor arrow(Qt::ArrowCursor);
    seams::runModal(prompt);
    return {prompt.ReturnCode(), prompt.ApplyToAll()};
}

namespace {

// Designed positions are in twips, 1440 to the inch. At 15 twips to the pixel, a button of 1215 by
// 375 becomes 81 by 25 pixels.
void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// All buttons share one row and one size; only left differs. The lefts step by 1320, which leaves
// 105 twips between neighbours. The parent owns the button.
QPushButton *button(QWidget *parent, const QString &caption, int left)
{
    auto *b = new QPushButton(caption, parent);
    place(b, left, 1110, 1215, 375);
    return b;
}

constexpr int kClientWidth = 6750;
constexpr int kClientHeight = 2610;
// The outer heights include the caption bar; the client keeps what lies below it.
constexpr int kCaptionTwips = 450;
constexpr int kFileQuestionHeight = 2160;
constexpr int kProcedureQuestionHeight = 3060;
// Space kept between the message and the buttons, the buttons and the warning, and below
// the last control, when the texts need more room than the designed sizes give them.
constexpr int kGapTwips = 165;

} // namespace

frmOverwritePrompt::frmOverwritePrompt(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    // CustomizeWindowHint drops the default title bar hints, so just the title and the close box
    // named here remain.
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
    // Enter on the freshly opened window answers No to All, so a reflex overwrites nothing.
    cmdNoAll->setDefault(true);

    lblWarning = new QLabel(QStringLiteral("WARNING: If the stored procedure modifies data (e.g. if it contains INSERT, "
                                           "UPDATE or DELETE statements etc.) then your data will be modified "
                                           "accordingly when Kavogen runs the stored procedure"),
                            this);
    place(lblWarning, 120, 1800, 6495, 615);
    lblWarning->setWordWrap(true);
    QFont bold = lblWarning->font();
    bold.setBold(true);
    lblWarning->setFont(bold);

    // Each call puts its second widget straight after its first, so the calls must follow the
    // chain: No to All, Cancel, Yes, Yes to All, No.
    setTabOrder(cmdNoAll, cmdCancel);
    setTabOrder(cmdCancel, cmdYes);
    setTabOrder(cmdYes, cmdYesAll);
    setTabOrder(cmdYesAll, cmdNo);
    connectHandlers();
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

// Clears both names, so a name has to be set after construction and before the window is shown.
void frmOverwritePrompt::Form_Load()
{
    m_fileName.clear();
    m_storedProcedureName.clear();
    m_returnCode = 0;
    m_applyToAll = false;
}

// The text is worked out here and not in the setters; a name changed while the window is open has
// no effect until it is shown again.
void frmOverwritePrompt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
    cmdNoAll->setFocus();
}

// A file name wins when both names are set. With neither, outerHeight stays 0 and the size and the
// empty message from the constructor remain.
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
    // For a file, 2160 - 450 leaves a client height of 1710 twips, which ends above the warning at
    // 1800. For a procedure, 3060 - 450 gives 2610, room for the warning's end at 2415.
    if (outerHeight > 0)
        fitToTexts(twipsToPixels(outerHeight - kCaptionTwips), outerHeight == kProcedureQuestionHeight);
}

void frmOverwritePrompt::fitToTexts(int designedHeight, bool showWarning)
{
    // The designed sizes suit a small system font; with a larger one the wrapped message and
    // warning need more lines, so the buttons and the warning move down and the window grows
    // rather than cutting the texts off.
    const int gap = twipsToPixels(kGapTwips);
    const int messageHeight = std::max(lblMessage->height(), lblMessage->heightForWidth(lblMessage->width()));
    lblMessage->resize(lblMessage->width(), messageHeight);
    // At the designed sizes this gives 150 + 795 + 165 = 1110, the buttons' own place; just a
    // taller message pushes them down.
    const int buttonsTop = std::max(twipsToPixels(1110), lblMessage->y() + messageHeight + gap);
    for (QPushButton *b : {cmdYes, cmdYesAll, cmdNo, cmdNoAll, cmdCancel})
        b->move(b->x(), buttonsTop);
    const int buttonsBottom = buttonsTop + cmdYes->height();
    const int warningTop = std::max(twipsToPixels(1800), buttonsBottom + gap);
    const int warningHeight = std::max(lblWarning->height(), lblWarning->heightForWidth(lblWarning->width()));
    lblWarning->setGeometry(lblWarning->x(), warningTop, lblWarning->width(), warningHeight);
    const int needed = showWarning ? warningTop + warningHeight + gap : buttonsBottom + gap;
    // Without the warning the window ends above it (the warning starts at least a gap below
    // the buttons), so it stays out of view.
    setFixedSize(twipsToPixels(kClientWidth), std::max(designedHeight, needed));
}

// The fields are set before done, because done ends the modal loop and the caller reads them next.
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
    // QDialog would answer Esc with reject, closing with code 0 as the close box does. Clicking
    // Cancel gives code 2 instead.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
