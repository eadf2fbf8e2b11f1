/*
 * Runs one code generation inside a dialog and shows how it ended. Showing the window queues
 * Form_Activate, which creates the Generator, hands it this window and waits in Generate until the
 * run is over; meanwhile progress arrives by signals, and cancel state and overwrite questions
 * pass through the GenerationMonitor overrides. The cancel check box is the shared cancel state,
 * and the caption of btnOK decides whether a click cancels or closes. Afterwards the window closes
 * after a cancel, or stays open with a success, warning or failure picture and the run's summary.
 */
#include "generator/ui/generate/frmWaitGenerate.h"

#include "generator/engine/Generator.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/generate/frmOverwritePrompt.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QScrollBar>
#include <QVBoxLayout>

const QString frmWaitGenerate::Caption = QStringLiteral("Code generation in progress");
const QString frmWaitGenerate::SuccessText = QStringLiteral("Code Generation completed Successfully!");
const QString frmWaitGenerate::FailureText = QStringLiteral("Generation Failed.");
const QString frmWaitGenerate::NoProjectText = QStringLiteral("Project details not set!");

namespace {
const QString kModule = QStringLiteral("frmWaitGenerate");
// Both the button's label during a run and the value btnOK_Click compares with, so the two have to
// stay the same string.
const QString kCancelCaption = QStringLiteral("Cancel");

QLabel *picture(QWidget *parent, QStyle::StandardPixmap icon)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(32, 32);
    label->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    return label;
}
} // namespace

frmWaitGenerate::frmWaitGenerate(const QString &projectName, QWidget *parent)
    : QDialog(parent), m_projectName(projectName)
{
    setWindowTitle(Caption);
    picStart = picture(this, QStyle::SP_FileIcon);
    picEnd = picture(this, QStyle::SP_DialogApplyButton);
    picFail = picture(this, QStyle::SP_MessageBoxCritical);
    picWarn = picture(this, QStyle::SP_MessageBoxWarning);
    picWarn->hide();
    lblStatus = new QLabel(QStringLiteral("Code generation is progress......................."), this);
    lblStatus->setMinimumWidth(twipsToPixels(5400));
    lblSummary = new QLabel(this);
    lblSummary->setWordWrap(true);
    // Plain text keeps angle brackets in names or messages as typed instead of having them read as
    // markup.
    lblSummary->setTextFormat(Qt::PlainText);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrSummary = new QScrollArea(this);
    scrSummary->setWidget(lblSummary);
    // The label follows the width of the scroll area and wraps, so with the horizontal bar off
    // long text grows downwards only.
    scrSummary->setWidgetResizable(true);
    scrSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrSummary->setFrameShape(QFrame::NoFrame);
    scrSummary->hide();
    pbrGenerate = new QProgressBar(this);
    pbrGenerate->setRange(0, 100);
    // The run's cancel request: ticked by the user or by the button, read by the run.
    chkCancel = new QCheckBox(QStringLiteral("Cancel"), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);

    auto *pictures = new QHBoxLayout;
    pictures->addWidget(picStart);
    pictures->addWidget(picEnd);
    pictures->addWidget(picFail);
    pictures->addWidget(picWarn);
    pictures->addWidget(lblStatus, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addWidget(scrSummary, 1);
    layout->addWidget(pbrGenerate);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkCancel);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    connectHandlers();
    Form_Load();
}

// Defined here because destroying the unique_ptr needs the complete Generator type, which the
// header just declares.
frmWaitGenerate::~frmWaitGenerate() = default;

void frmWaitGenerate::connectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this,
            [this] { guardHandler(QStringLiteral("btnOK_Click"), kModule, [this] { btnOK_Click(); }); });
}

void frmWaitGenerate::Form_Load()
{
    m_running = false;
    // A name of blanks counts as no project. The refusal is only noted here; showEvent reports it.
    m_loadRefused = m_projectName.trimmed().isEmpty();
}

void frmWaitGenerate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loadRefused) {
        // Delayed until the event loop runs, so the box comes up after the window is shown and
        // done closes a dialog whose modal loop has started.
        QTimer::singleShot(0, this, [this] {
            MsgBox(NoProjectText, vb::OKOnly | vb::Exclamation);
            done(0);
        });
        return;
    }
    // The run starts after the window has been painted, and only once. The refusal above is
    // the load's own message; anything failing while the window loads is shown by its box.
    if (!m_running)
        QTimer::singleShot(0, this, &frmWaitGenerate::Form_Activate);
}

int frmWaitGenerate::cancelValue() const
{
    return chkCancel->isChecked() ? 1 : 0;
}

// Any nonzero value ticks the box and reads back as 1, so setting 5 gives 1 from cancelValue.
void frmWaitGenerate::setCancelValue(int value)
{
    chkCancel->setChecked(value != 0);
}

void frmWaitGenerate::showFileTypeIcon(const QString &outputFileName)
{
    // Matches on the extension alone, so the output file need not exist yet. The type's own theme
    // icon is tried first, then its generic one, then the plain file icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(outputFileName, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    picStart->setPixmap(icon.pixmap(32, 32));
}

OverwriteAnswer frmWaitGenerate::askOverwrite(const QString &path)
{
    return frmOverwritePrompt::askAboutFile(path);
}

void frmWaitGenerate::Form_Activate()
{
    if (m_running)
        return;
    // Set before any work, so a second activation during the run returns at once. It goes back to
    // false only on the success path; after a cancel, a refusal or an error a later activation
    // does nothing.
    m_running = true;
    try {
        // Override cursors stack: the overwrite question can put an arrow on top, and this one
        // returns when that question closes.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        picStart->show();
        picEnd->hide();
        picFail->hide();
        picWarn->hide();
        // Kept as a member after the run, because the summary and objKavoGenerator still read from
        // it.
        m_generator = std::make_unique<Generator>(this);
        // A failing progress handler shows its box and does not stop the run.
        connect(m_generator.get(), &Generator::PercentageChanged, this, [this](qint16 percentage) {
            guardHandler(QStringLiteral("objKavoGenerator_PercentageChanged"), kModule,
                         [&] { objKavoGenerator_PercentageChanged(percentage); });
        });
        connect(m_generator.get(), &Generator::StatusChanged, this, [this](const QString &status) {
            guardHandler(QStringLiteral("objKavoGenerator_StatusChanged"), kModule,
                         [&] { objKavoGenerator_StatusChanged(status); });
        });
        btnOK->setText(kCancelCaption);
        btnOK->setEnabled(true);
        const QString programFolder = QCoreApplication::applicationDirPath();
        // Returns only when the run is over, so everything below judges a finished run. A ComError
        // skips all of it and goes to the catch, which restores the cursor itself.
        m_generator->Generate(programFolder, programFolder + QStringLiteral("/Build"), m_projectName);
        QApplication::restoreOverrideCursor();

        // Tested before any outcome, so a box ticked as late as the last file still counts as a
        // cancel and m_completed stays false.
        if (chkCancel->isChecked()) {
            // A cancelled run closes its window at once.
            done(0);
            return;
        }
        const RunReport &report = m_generator->report();
        // Both conditions are needed: a run that refused something but wrote, say, three files
        // goes on to the partial result below.
        if (m_generator->Refused() && report.filesWritten == 0) {
            // Nothing could be done; the run has said why: no second box.
            showFailedState();
            return;
        }
        // A run that left objects or files out says so beside what it wrote.
        lblStatus->setText(report.refusals.isEmpty() ? SuccessText : report.partialStatus());
        showSummary();
        btnOK->setText(QStringLiteral("Ok"));
        btnOK->setEnabled(true);
        // Set before the signal, so a slot that asks Completed() already gets true. Runs with
        // refusals count as completed too.
        m_completed = true;
        // Shown on the main window until it stores the time itself after this window closes.
        emit GenerationDateChanged(QLocale().toString(seams::clock().now(), QLocale::ShortFormat));
        picStart->hide();
        // A run that left something out has not completed what was asked: it warns, it does not tick.
        (report.refusals.isEmpty() ? picEnd : picWarn)->show();
        m_running = false;
        QApplication::beep();
    } catch (const ComError &error) {
        QApplication::restoreOverrideCursor();
        showFailure(error);
    }
}

// Sorts the error by markers in its source and description, the template case first, so an error
// matching both is shown as a template error. The box comes before the failed state, so the last
// status stays visible behind it while the user reads.
void frmWaitGenerate::showFailure(const ComError &error)
{
    const QString &source = error.source();
    const QString &description = error.description();
    if (source.contains(QLatin1String("XSLParse"))) {
        MsgBox(QStringLiteral("TEMPLATE ERROR") + vbCrLf + vbCrLf
                   + QStringLiteral("A syntax error was found in one of your templates.") + vbCrLf + vbCrLf + description,
               vb::OKOnly | vb::Information);
    } else if (source.contains(QLatin1String("SCRIPTKVSFILE"))
               || description.contains(QLatin1String("'TableScripts.kvs' file"))
               || description.contains(QLatin1String("'ColumnScripts.kvs' file"))) {
        MsgBox(QStringLiteral("SCRIPT FILE ERROR") + vbCrLf + vbCrLf + description, vb::OKOnly | vb::Exclamation);
    } else {
        showErrorBox(QStringLiteral("Form_Activate"), kModule, error);
    }
    showFailedState();
}

// Used both after an error box and for a refused run that wrote nothing, so it sets every picture
// itself and relies on no earlier state.
void frmWaitGenerate::showFailedState()
{
    picEnd->hide();
    picStart->hide();
    picWarn->hide();
    picFail->show();
    lblStatus->setText(FailureText);
    showSummary();
    // The bar shows how far a run got; beside a failure it would read as done.
    pbrGenerate->reset();
    QApplication::beep();
    btnOK->setText(QStringLiteral("Close"));
    btnOK->setEnabled(true);
}

void frmWaitGenerate::showSummary()
{
    // The generator is still null when creating it was what failed; the failure then shows without
    // a summary.
    if (!m_generator)
        return;
    lblSummary->setText(m_generator->report().summary());
    // Shown before fitOnScreen, because a layout leaves hidden widgets out of its size hint and
    // the heights worked out there would be wrong.
    scrSummary->show();
    fitOnScreen();
}

// Sizes the window for the summary, then moves it. With 1001 pixels of height available inside the
// frame and 120 taken by the other rows, the words may have 881: a text of 300 is shown whole, one
// of 2000 scrolls.
void frmWaitGenerate::fitOnScreen()
{
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn) {
        adjustSize();
        return;
    }
    const QRect available = shownOn->availableGeometry();
    // The title bar and borders the window system adds around the window.
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    const int maxWidth = available.width() - frameWidth;
    const int maxHeight = available.height() - frameHeight;
    // The words take the height they need at the window's width, up to what leaves the rest of the
    // window on the screen; beyond that they scroll.
    const int width = qMin(qMax(sizeHint().width(), this->width()), maxWidth);
    // The scroll bar's width is taken off even when no bar is needed, so the words are not
    // measured too short if one appears. The floor of 1 keeps the width positive.
    const int wordsWidth = qMax(1, width - (layout() ? layout()->contentsMargins().left() + layout()->contentsMargins().right() : 0)
                                       - scrSummary->verticalScrollBar()->sizeHint().width());
    const int wordsHeight = lblSummary->heightForWidth(wordsWidth);
    // What the pictures, progress bar, buttons, margins and spacing need together.
    const int others = sizeHint().height() - scrSummary->sizeHint().height();
    // At least three lines of text stay visible, even on a screen too low for them.
    const int wordsRoom = qMax(lblSummary->fontMetrics().height() * 3, maxHeight - others);
    scrSummary->setMinimumHeight(qMin(wordsHeight + 2, wordsRoom));
    setMaximumHeight(qMax(maxHeight, minimumSizeHint().height()));
    // The size hint is read again here because the new minimum height has changed it.
    resize(width, qMin(sizeHint().height(), maxHeight));
    // The frame's top left corner is placed so that the whole frame lies on the screen.
    QRect frame = frameGeometry();
    // Uses the size the window really got, which its minimum may have made larger than asked. The
    // local width hides the method, hence this->width().
    frame.setSize(QSize(this->width() + frameWidth, height() + frameHeight));
    // Right and bottom are corrected first, so left and top win when the frame is larger than the
    // screen. A frame 1100 high on a screen of 1040 is first moved up to -60 and then back to 0,
    // which keeps the title bar in reach.
    if (frame.right() > available.right())
        frame.moveRight(available.right());
    if (frame.bottom() > available.bottom())
        frame.moveBottom(available.bottom());
    if (frame.left() < available.left())
        frame.moveLeft(available.left());
    if (frame.top() < available.top())
        frame.moveTop(available.top());
    // For a window, move takes the frame's corner, not the client area's.
    move(frame.topLeft());
}

// During a run a click just asks for the end: it ticks the box and disables the button, and
// Form_Activate closes the window once Generate returns. Under any other caption it closes at
// once. The dialog result is 0 either way, so callers have to ask Completed().
void frmWaitGenerate::btnOK_Click()
{
    if (btnOK->text() == kCancelCaption) {
        chkCancel->setChecked(true);
        btnOK->setEnabled(false);
        return;
    }
    done(0);
}

void frmWaitGenerate::objKavoGenerator_PercentageChanged(qint16 Percentage)
{
    pbrGenerate->setValue(Percentage);
    // Paints at once instead of waiting for the event loop, which is held up while Generate works.
    pbrGenerate->repaint();
}

void frmWaitGenerate::objKavoGenerator_StatusChanged(const QString &Status)
{
    lblStatus->setText(Status);
}
