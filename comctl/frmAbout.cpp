// The about box of the common controls library.
#include "comctl/frmAbout.h"

#include "comctl/Drawing.h"
#include "platform/forms/GeneralFunctions.h"
#include "platform/forms/Seams.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// Each of the four numbers is converted on its own, so the right and bottom edges follow from the
// converted position plus the converted size.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(drawing::px(left), drawing::px(top), drawing::px(width), drawing::px(height));
}

// The logo: the library's four controls in miniature.
QPixmap logo(QSize size, const QPalette &palette)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const int w = size.width();
    p.fillRect(10, 12, w - 20, 22, palette.color(QPalette::Button));
    // drawEdge is given the far corner where fillRect is given a size: x 10 with width w - 20 ends
    // at w - 10, and y 12 with height 22 ends at 34. Change both calls together.
    drawing::drawEdge(p, 10, 12, w - 10, 34, drawing::EdgeRaised, drawing::SidesAll, palette);
    p.setPen(palette.color(QPalette::ButtonText));
    p.drawText(QRect(10, 12, w - 20, 22), Qt::AlignCenter, QStringLiteral("qf"));
    p.fillRect(10, 44, w - 38, 18, palette.color(QPalette::Base));
    drawing::drawEdge(p, 10, 44, w - 28, 62, drawing::EdgeSunken, drawing::SidesAll, palette);
    // The drop-down button starts where the field ends. With w = 111 the field covers 10 to 83 and
    // the button 83 to 101.
    p.fillRect(w - 28, 44, 18, 18, palette.color(QPalette::Button));
    drawing::drawEdge(p, w - 28, 44, w - 10, 62, drawing::EdgeRaised, drawing::SidesAll, palette);
    drawing::drawArrow(p, QRect(w - 28, 44, 18, 18), drawing::Arrow::Down, palette.color(QPalette::ButtonText));
    p.fillRect(10, 72, w - 20, 6, palette.color(QPalette::Button));
    drawing::drawEdge(p, 10, 72, w - 10, 78, 4, drawing::SidesAll, palette);
    return QPixmap::fromImage(image);
}

} // namespace

LibraryVersion qfComCtlVersion()
{
    return {1, 1, 0};
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(drawing::px(4440), drawing::px(2220));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    picLogo = new QLabel(this);
    picLogo->setGeometry(twipsRect(60, 60, 1665, 1590));
    picLogo->setAutoFillBackground(true);
    QPalette white = picLogo->palette();
    white.setColor(QPalette::Window, Qt::white);
    picLogo->setPalette(white);
    picLogo->setPixmap(logo(picLogo->size(), palette()));

    auto label = [this](int top) {
        auto *l = new QLabel(this);
        // The width is what remains right of x 1860 with a margin of 60: 4440 - 1860 - 60 = 2520
        // twips.
        l->setGeometry(twipsRect(1860, top, 4440 - 1860 - 60, 195));
        return l;
    };
    lblProduct = label(60);
    QFont bold = tahoma;
    bold.setBold(true);
    lblProduct->setFont(bold);
    lblProduct->setText(QStringLiteral("qfComCtl Controls"));
    lblVersion = label(300);
    lblMaker = label(540);
    lblMaker->setText(QStringLiteral("\u00A9 VorozezAzod"));
    lblWeb = label(960);
    lblWeb->setText(QStringLiteral("www.vorozezazod.example"));
    lblSupport = label(1200);
    lblSupport->setText(QStringLiteral("help@vorozezazod.example"));
    lblInfo = label(1440);
    lblInfo->setText(QStringLiteral("info@vorozezazod.example"));

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setGeometry(twipsRect(3120, 1800, 1215, 315));
    connect(cmdClose, &QPushButton::clicked, this, &frmAbout::cmdClose_Click);

    // Must come last: it writes to lblVersion and centres the form by the size fixed above.
    Form_Load();
}

void frmAbout::Form_Load()
{
    const LibraryVersion v = qfComCtlVersion();
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    // Without a primary screen the form keeps its default position. On a 1920 x 1080 screen at the
    // origin a form of 296 x 148 pixels moves to (959 - 147, 539 - 73) = (812, 466).
    if (auto *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmAbout::cmdClose_Click()
{
    QPointer<QWidget> self(this);
    UnloadForm(self);
}

void showAboutBox()
{
    // The form lives on the stack, so it must not be given Qt::WA_DeleteOnClose, and no pointer to
    // it may be kept after this call.
    frmAbout box;
    seams::runModal(box);
}
