// The extraction progress window.
#include "generator/ui/extract/frmWaitExtract.h"

#include "generator/core/MainWindowServices.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/extract/Extractor.h"
#include "generator/ui/extract/ProcedurePromptWindows.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// Runs one schema extraction while a dialog follows it. The constructor builds and wires the
// controls and checks that a project is current; showing the window then queues Form_Activate,
// which starts runExtraction a single time. ExtractSchema works inside that call and reports back
// through the extractor's signals, so clicks and repaints are handled while it is still on the
// stack. A successful run goes on to updateProjectAfterExtraction; a cancelled one closes the
// window. m_activated, m_running and the caption of btnOK together decide whether a click or
// Escape cancels the run or closes the window.
const QString Module = QStringLiteral("frmWaitExtract");
const QString CancelCaption = QStringLiteral("Cancel");
const QString OkCaption = QStringLiteral("Ok");
const QString CompletedStatus = QStringLiteral("Extraction Completed Successfully");
const QString CompletedWithErrorsStatus = QStringLiteral("Extraction Completed With Errors");
// The most errors the window names; the rest are counted.
constexpr int NamedErrors = 10;

// "Object: description" per error of the project, the first NamedErrors of them, then how many
// more there are.
QString schemaErrorLines()
{
    // Thirteen errors give ten named lines and then "... and 3 more."; exactly ten give no closing
    // line, and no errors give an empty text.
    QStringList lines;
    int more = 0;
    for (ado::Recordset errors = gUIDataLayer->GetSchemaErrors(); !errors.eof(); errors.moveNext()) {
        if (lines.size() == NamedErrors) {
            ++more;
            continue;
        }
        // simplified() folds line breaks inside a description into spaces, so each error stays one
        // paragraph of the status text.
        lines << errors.field(QStringLiteral("TableName")).toString() + QStringLiteral(": ")
                     + errors.field(QStringLiteral("ErrorDescription")).toString().simplified();
    }
    if (more > 0)
        lines << QStringLiteral("... and %1 more.").arg(more);
    return lines.join(vbCrLf);
}

// Each picture gets the same position and size, so the window shows its state by making one
// visible and hiding the others.
QLabel *addPicture(QWidget &parent, QStyle::StandardPixmap icon)
{
    auto *picture = new QLabel(&parent);
    picture->setPixmap(parent.style()->standardIcon(icon).pixmap(32, 32));
    picture->setAlignment(Qt::AlignCenter);
    placeTwips(*picture, 120, 150, 600, 600);
    return picture;
}

// QApplication::beep belongs to a widget application; under a plain QCoreApplication, or with no
// application object, this stays silent.
void beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace

// Without a main window the name is empty, which Form_Load treats like a project that is not set.
QString currentProjectName()
{
    const MainWindowServices *window = mainWindow();
    return window ? window->currentProjectName() : QString();
}

frmWaitExtract::frmWaitExtract(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(WaitExtractCaption);
    buildControls();
    connectHandlers();
    guardHandler(QStringLiteral("Form_Load"), Module, [this] { Form_Load(); });
}

// Defined here, where Extractor is a complete type; the header only forward-declares it, and the
// unique_ptr member needs the full type to delete it.
frmWaitExtract::~frmWaitExtract() = default;

void frmWaitExtract::buildControls()
{
    applyDialogLook(*this, 5760, 2130);

    picStart = addPicture(*this, QStyle::SP_BrowserReload);
    picEnd = addPicture(*this, QStyle::SP_DialogApplyButton);
    picEnd->setVisible(false);
    picFail = addPicture(*this, QStyle::SP_MessageBoxCritical);
    picFail->setVisible(false);

    lblStatus = addLabel(*this, WaitExtractCaption, 840, 150, 4800, 690);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9);
    lblStatus->setFont(arial);
    lblStatus->setWordWrap(true);

    pbrExtract = new QProgressBar(this);
    // The extractor's percentages go into the bar unscaled, hence the range of 0 to 100.
    pbrExtract->setRange(0, 100);
    pbrExtract->setValue(0);
    placeTwips(*pbrExtract, 120, 960, 5520, 315);

    addSeparator(*this, 120, 5640, 1425);
    chkCancel = addCheckBox(*this, QStringLiteral("Cancel"), 120, 1605, 1500, 315);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 4380, 1575, 1260, 375);
}

void frmWaitExtract::connectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this,
            [this] { guardHandler(QStringLiteral("btnOK_Click"), Module, [this] { btnOK_Click(); }); });
    // toggled also fires when the box is checked from code. btnOK_Click and reject rely on that:
    // they only check the box, and this connection passes the cancellation on.
    connect(chkCancel, &QCheckBox::toggled, this, [this] { chkCancel_Click(); });
}

void frmWaitExtract::Form_Load()
{
    if (currentProjectName().trimmed().isEmpty()) {
        MsgBox(ProjectNotSetMessage, vb::Exclamation);
        // Nothing is closed here because the constructor is still running; the flag tells the
        // caller, through Loaded(), and showEvent.
        m_loaded = false;
        return;
    }
    m_activated = false;
}

void frmWaitExtract::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        // Closing waits for the event loop, so the show event has finished before the dialog is
        // hidden again.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    // The run starts once the window is on the screen, from the event loop.
    if (!m_activated && !m_activationQueued) {
        // A second show event before the timer fires finds this flag set and does not queue
        // another run.
        m_activationQueued = true;
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void frmWaitExtract::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Coming back to the window after the run only beeps; activations before the queued run
    // starts, or during it, are the window's own showing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated && !m_running)
        Form_Activate();
}

void frmWaitExtract::Form_Activate()
{
    if (m_activated) {
        beep();
        return;
    }
    // Set before the run, which lets events through: a second activation can then never start a
    // second extraction. A run that fails is not repeated by this window either.
    m_activated = true;
    // A false result means the run ended with an error. The caption is then still "Cancel", so the
    // branch below has to restore it, or the button would go on cancelling instead of closing.
    const bool ran = guardHandler(QStringLiteral("Form_Activate"), Module, [this] { runExtraction(); });
    if (!ran) {
        beep();
        // The window stays with what it reached, but can always be closed.
        m_running = false;
        btnOK->setText(OkCaption);
        btnOK->setEnabled(true);
    }
}

// There are three ways out: a cancellation closes the window as rejected, any other error travels
// on to the guard in Form_Activate, and a normal return shows success or failure and leaves the
// window open.
void frmWaitExtract::runExtraction()
{
    bool succeeded = false;
    {
        // The arrow with the hourglass: the window stays usable during the run.
        const WaitCursor pointer(Qt::BusyCursor);
        // btnOK_Click reads this caption to choose its action, so from here a click means cancel.
        btnOK->setText(CancelCaption);
        btnOK->setEnabled(true);
        objKavoExtractor = std::make_unique<Extractor>();
        // Each slot has its own guard, so an error while updating the display does not pass
        // through the extractor's signal into the extraction itself.
        connect(objKavoExtractor.get(), &Extractor::PercentageChanged, this, [this](qint16 percentage) {
            guardHandler(QStringLiteral("objKavoExtractor_PercentageChanged"), Module,
                         [&] { objKavoExtractor_PercentageChanged(percentage); });
        });
        connect(objKavoExtractor.get(), &Extractor::StatusChanged, this, [this](const QString &text) {
            guardHandler(QStringLiteral("objKavoExtractor_StatusChanged"), Module,
                         [&] { objKavoExtractor_StatusChanged(text); });
        });
        // The extractor clears the project's schema errors itself, together with the new
        // schema, so a cancelled or failed run keeps them.
        const ProcedurePromptWindows::Installation prompts(this);
        // From here reject() turns Escape and the close box into a cancellation. The flag has to
        // be cleared on each way out, or the window would refuse to close.
        m_running = true;
        try {
            succeeded = objKavoExtractor->ExtractSchema(gInternalDBPath, currentProjectName(), SelectedTables);
        } catch (const ComError &e) {
            m_running = false;
            // Cancellation arrives as a ComError with its own number; other numbers are real
            // failures and are rethrown.
            if (e.number() != Extractor::ExtractionCancelled)
                throw;
            objKavoExtractor.reset();
            done(QDialog::Rejected);
            return;
        }
        m_running = false;
        if (succeeded) {
            updateProjectAfterExtraction();
        } else {
            lblStatus->setText(QStringLiteral("Extraction Failed."));
            picStart->setVisible(false);
            picEnd->setVisible(false);
            picFail->setVisible(true);
            btnOK->setText(OkCaption);
        }
        btnOK->setEnabled(true);
    }
    // Sounded after the block has ended, when the busy pointer and the prompt installation are
    // already gone.
    beep();
}

// The steps run synchronously, so each status text is followed by DoEvents to get it painted
// before the next step blocks. The error summary is taken early but shown last, because the texts
// in between would overwrite it.
void frmWaitExtract::updateProjectAfterExtraction()
{
    gUIDataLayer->LoadErrors();
    objKavoExtractor.reset();

    lblStatus->setText(CompletedStatus);
    DoEvents();
    const QString summary = gUIDataLayer->CheckErrorCounts();
    lblStatus->setText(QStringLiteral("Saving project details"));
    DoEvents();
    gUIDataLayer->SetProjectDetails(std::nullopt, seams::clock().now());
    lblStatus->setText(QStringLiteral("Setting Default Attributes"));
    DoEvents();
    gUIDataLayer->SetDefaultDescription();
    gUIDataLayer->SyncInternalDatabase();
    if (summary.isEmpty()) {
        lblStatus->setText(CompletedStatus);
    } else {
        lblStatus->setText(CompletedWithErrorsStatus + vbCrLf + summary + schemaErrorLines());
        growStatusToItsText();
    }
    DoEvents();

    btnOK->setText(OkCaption);
    picStart->setVisible(false);
    picEnd->setVisible(true);

    // The extraction time is read back from the project rather than reused from the clock call, so
    // the main window shows what is stored. A missing row or a null time gives the "no schema"
    // caption.
    ado::Recordset details = gUIDataLayer->GetProjectDetails();
    const Variant extracted = details.eof() ? Variant::null() : details.field(QStringLiteral("LastExtractedDateTime"));
    const QString text = extracted.isNull() ? QString() : extracted.toString();
    if (MainWindowServices *window = mainWindow())
        window->setExtractDateCaption(text.isEmpty() ? NoSchemaExtractedCaption : text);
}

void frmWaitExtract::growStatusToItsText()
{
    // With a label 46 pixels high and wrapped text needing 130, extra is 84: the label, the window
    // and the controls below all shift or grow by 84. Text that already fits changes nothing.
    const int extra = lblStatus->heightForWidth(lblStatus->width()) - lblStatus->height();
    if (extra <= 0)
        return;
    // Everything below the status moves down by what it grows; the window grows with it.
    const int below = lblStatus->geometry().bottom();
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != lblStatus && control->y() > below)
            control->move(control->x(), control->y() + extra);
    lblStatus->resize(lblStatus->width(), lblStatus->height() + extra);
    setFixedHeight(height() + extra);
}

void frmWaitExtract::btnOK_Click()
{
    // The caption is the state here. A second click on "Cancel" does nothing more, since checking
    // a box that is already checked emits no toggled signal.
    if (btnOK->text() == CancelCaption)
        chkCancel->setChecked(true);
    else
        done(QDialog::Accepted);
}

void frmWaitExtract::chkCancel_Click()
{
    // Without an extractor (before or after the run) there is nothing to cancel.
    if (objKavoExtractor)
        objKavoExtractor->Cancel();
}

void frmWaitExtract::reject()
{
    // The window stays open until the extractor gives up; runExtraction then closes it through
    // done().
    if (m_running) {
        chkCancel->setChecked(true);
        return;
    }
    QDialog::reject();
}

void frmWaitExtract::objKavoExtractor_PercentageChanged(qint16 percentage)
{
    pbrExtract->setValue(percentage);
    // Paints at once, since the extraction may not return to the event loop for some time.
    pbrExtract->repaint();
}

void frmWaitExtract::objKavoExtractor_StatusChanged(const QString &text)
{
    lblStatus->setText(text);
}
