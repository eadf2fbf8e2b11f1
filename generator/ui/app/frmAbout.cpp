// The about box.
#include "generator/ui/app/frmAbout.h"

#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/Settings.h"
#include "platform/forms/UiHelpers.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// The program's emblem: a code bracket on a rounded tile.
QPixmap emblem(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined; the fill leaves the corners outside the rounded tile
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(44, 62, 92));
    // The 2 pixel pen straddles the outline, so the 1 pixel inset keeps the whole border inside
    // the pixmap. Dividing by 6.0 keeps the fraction of the corner radius.
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    // Integer arithmetic: a size of 48 gives 96 / 5 = 19 pixels.
    font.setPixelSize(size * 2 / 5);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("</>"));
    return pixmap;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    // The controls must exist before the other two steps, which connect and fill them through
    // their pointers.
    buildControls();
    connectHandlers();
    Form_Load();
}

void frmAbout::buildControls()
{
    applyDialogLook(*this, 6495, 5145);

    Picture1 = new QLabel(this);
    placeTwips(*Picture1, 240, 240, 720, 720);
    // The emblem is drawn at the label's width, so the label has to be placed first.
    Picture1->setPixmap(emblem(Picture1->width()));

    lblTitle = new QLabel(this);
    useCaptionStyle(*lblTitle);
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    placeTwips(*lblTitle, 1200, 240, 5055, 480);

    lblVersion = new QLabel(this);
    useCaptionStyle(*lblVersion);
    lblVersion->setFont(verdanaFont(8.25, false));
    lblVersion->setWordWrap(true);
    placeTwips(*lblVersion, 1200, 780, 5055, 450);

    addSeparator(*this, 240, 6255, 3780);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setDefault(true);
    placeTwips(*cmdOK, 4980, 3930, 1260, 345);

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    placeTwips(*cmdSysInfo, 4995, 4380, 1245, 345);
    widenLeftToCaption(*cmdSysInfo);

    setTabOrder(cmdOK, cmdSysInfo);
}

void frmAbout::connectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + ProgramTitle);
    lblTitle->setText(ProgramTitle);
    lblVersion->setText(ProgramProductLine + QStringLiteral(" - Version ") + ProgramVersion);
}

void frmAbout::cmdOK_Click()
{
    // The base class must be named here: a plain reject() would reach the override below, which
    // calls this slot again without end. The dialog's result is therefore Rejected for OK too.
    QDialog::reject();
}

// OK is both the default and the cancel button: Esc closes the box the same way.
void frmAbout::reject()
{
    cmdOK_Click();
}

void frmAbout::cmdSysInfo_Click()
{
    RunSystemInformation();
}

// Starts the configured system information program without waiting for it.
void frmAbout::RunSystemInformation()
{
    const QString program = GetSetting(SystemInfoProgramKey).trimmed();
    // An empty setting skips the start, and a start that fails falls through as well, so both
    // cases end in the same message.
    if (!program.isEmpty() && seams::programStarter().start(program, {}))
        return;
    MsgBox(SystemInfoUnavailableMessage, vb::OKOnly);
}
