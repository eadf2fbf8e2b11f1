/*
 * Shows the modal about box: a painted banner, version texts, a sorted credits list that a button
 * shows or hides, and two labels that act as links. The constructor builds and places the child
 * widgets in pixels converted from twips, then calls Form_Load, which needs them all in place to
 * fit the list, set the pointer, fill in the version and centre the window. Clicks on the link
 * labels arrive through an event filter and go to the program starter. The pointer override set on
 * loading lasts until the destructor removes it.
 */
#include "delvane/grid/frmAbout.h"

#include "delvane/model/dvDelvane.h"
#include "platform/forms/Seams.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Fifteen twips make one pixel, whatever the screen's scaling. The result is rounded, not cut off:
// 1000 twips give 66.67, so 67 pixels.
int aboutPx(int twips) { return static_cast<int>(std::nearbyint(twips / 15.0)); }

QRect aboutRect(int left, int top, int width, int height)
{
    return QRect(aboutPx(left), aboutPx(top), aboutPx(width), aboutPx(height));
}

// The banner: a white band with the product's mark, a small grid and a diagram in miniature.
class AboutBanner : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Later painting covers earlier painting, so the white fill comes first. Child widgets such as
    // the version label are drawn on top afterwards.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        QFont big(QStringLiteral("Tahoma"));
        big.setPointSize(20);
        big.setBold(true);
        p.setFont(big);
        p.setPen(QColor(0x1F, 0x4E, 0x79));
        p.drawText(QRect(aboutPx(120), aboutPx(60), aboutPx(3000), aboutPx(560)), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Delvane"));
        // Copied from the large font to keep its family, so the bold setting has to be switched
        // off again.
        QFont small = big;
        small.setPointSize(9);
        small.setBold(false);
        p.setFont(small);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(aboutPx(120), aboutPx(600), aboutPx(3000), aboutPx(300)), Qt::AlignLeft,
                   QStringLiteral("visual query designer"));
        // Two table boxes joined by a line.
        const QRect a(aboutPx(3300), aboutPx(200), aboutPx(1000), aboutPx(1000));
        const QRect b(aboutPx(4900), aboutPx(450), aboutPx(1000), aboutPx(800));
        p.setPen(QColor(0x1F, 0x4E, 0x79));
        // The body is filled before its outline is drawn, since a fill afterwards would cover the
        // left and top edges. The title strip, 12 pixels high, comes last in the outline's colour.
        for (const QRect &r : {a, b}) {
            p.fillRect(r, QColor(0xEE, 0xF3, 0xF8));
            p.drawRect(r);
            p.fillRect(QRect(r.left(), r.top(), r.width(), aboutPx(180)), QColor(0x1F, 0x4E, 0x79));
        }
        p.drawLine(a.right(), a.center().y(), b.left(), b.center().y());
    }
};

} // namespace

namespace delvane {

const char *const kDelvaneSupportAddress = "support@vorozezazod.example";
const char *const kDelvaneWebPage = "https://www.vorozezazod.example/delvane.htm";

DelvaneVersion qfDelvaneVersion() { return {dvDelvane::VersionMajor, dvDelvane::VersionMinor, dvDelvane::VersionRevision}; }

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quenfor Delvane"));
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Gives 420 by 407 pixels. It must come before the layout below, which reads width() for the
    // banner and the links.
    setFixedSize(aboutPx(6300), aboutPx(6105));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    Picture1 = new AboutBanner(this);
    Picture1->setGeometry(0, 0, width(), aboutPx(1515));
    // A child of the banner, so its position counts from the banner's corner and it shows above
    // the painting.
    lblVer = new QLabel(Picture1);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    arial.setBold(true);
    lblVer->setFont(arial);
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVer->setGeometry(aboutRect(1980, 960, 945, 225));

    lblApp = new QLabel(QStringLiteral("Quenfor Delvane"), this);
    QFont bold = tahoma;
    bold.setBold(true);
    lblApp->setFont(bold);
    lblApp->move(aboutPx(180), aboutPx(1680));
    lblVersion = new QLabel(this);
    lblVersion->move(aboutPx(180), aboutPx(1920));

    lstCredits = new QListWidget(this);
    // With sorting on before the names go in, each is inserted at its alphabetical place, whatever
    // its order in the array.
    lstCredits->setSortingEnabled(true);
    for (const char *c : {"Aino Lehtovaara", "Bastian Quell (Quell Software)", "Cora Imbert", "Dario Vence",
                          "Edda Rusk (Rusk & Partner)", "Filip Ostrander", "Greta Molnar", "Hanno Brixen",
                          "Ilse Varga (Varga Data)", "Jonas Telford", "Kira Anselm", "Lorenz Pijl",
                          "Mira Sandor (Sandor Systems)", "Nils Orvad", "Olga Trembly"})
        lstCredits->addItem(QString::fromUtf8(c));
    lstCredits->hide();

    Label4 = new QLabel(QStringLiteral("For more info about this product or to submit a bug, mail us:"), this);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->setGeometry(aboutRect(180, 4980, 4335, 195));
    lblSupport = new QLabel(QString::fromLatin1(kDelvaneSupportAddress), this);
    Label5 = new QLabel(QStringLiteral("Visit our website at:"), this);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5->setGeometry(aboutRect(2790, 5280, 1725, 195));
    lblWeb = new QLabel(QStringLiteral("www.vorozezazod.example"), this);
    // Plain labels have no click signal, hence the event filter. The sizes must be settled here
    // because the left edge of both links is worked out from the wider one.
    for (QLabel *link : {lblSupport, lblWeb}) {
        QPalette blue = link->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(blue);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        link->adjustSize();
    }
    // The links end at the right margin when the system's font makes them wider than planned;
    // the mail line then wraps in front of its link.
    const int linkLeft = std::min(aboutPx(4560), width() - aboutPx(165) - std::max(lblSupport->width(), lblWeb->width()));
    const int line = lblSupport->height();
    // With a widest link of 120 pixels, 420 - 11 - 120 = 289 is less than the planned 304, so both
    // links start at 289.
    lblSupport->move(linkLeft, aboutPx(4980));
    lblWeb->move(linkLeft, aboutPx(5280));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // Two text lines high, with its bottom level with the link's. For a line of 13 pixels the top
    // is 332 + 13 - 26 - 2 = 317 and the height 28, ending at 345, as the link does.
    Label4->setGeometry(aboutPx(180), aboutPx(4980) + line - 2 * line - 2, linkLeft - 4 - aboutPx(180), 2 * line + 2);
    Label5->setGeometry(aboutPx(180), aboutPx(5280), linkLeft - 4 - aboutPx(180), line);
    for (QLabel *l : {lblApp, lblVersion})
        l->adjustSize();

    cmdCredits = new QPushButton(QStringLiteral("C&redits"), this);
    cmdCredits->setGeometry(aboutRect(180, 5640, 1275, 315));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setGeometry(aboutRect(4860, 5640, 1275, 315));
    connect(cmdCredits, &QPushButton::clicked, this, &frmAbout::cmdCredits_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAbout::cmdClose_Click);

    Form_Load();
}

frmAbout::~frmAbout()
{
    // Override cursors form a stack, so this removes one entry only if Form_Load pushed one;
    // otherwise it could take away another caller's.
    if (mRestoreCursor)
        QApplication::restoreOverrideCursor();
}

void frmAbout::Form_Load()
{
    // The list spans 180 to 324. If the mail line starts at 317, the height becomes 317 - 180 - 4
    // = 133, which leaves a small gap.
    lstCredits->setGeometry(aboutRect(180, 2700, 5955, 2175));
    // The credits end above the contact lines.
    if (lstCredits->geometry().bottom() >= Label4->geometry().top())
        lstCredits->setFixedHeight(Label4->geometry().top() - lstCredits->y() - 4);
    // The default pointer while the box shows; the earlier one comes back when it goes.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        mRestoreCursor = true;
    }
    const DelvaneVersion v = qfDelvaneVersion();
    lblVersion->setText(QStringLiteral("Version %1.%2, Build %3").arg(v.major).arg(v.minor).arg(v.revision));
    lblVersion->adjustSize();
    lblVer->setText(QStringLiteral("Version %1.%2").arg(v.major).arg(v.minor));
    // Sizes itself, keeping its right edge.
    const int right = lblVer->geometry().right();
    lblVer->adjustSize();
    // QRect::right() is left + width - 1, hence the + 1. With a right edge of 194 and a new width
    // of 80, the label moves to 115 and still ends at 194.
    lblVer->move(right - lblVer->width() + 1, lblVer->y());
    if (auto *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// isHidden() reads the list's own hidden flag, set by hide() in the constructor, so the first
// click shows the list and the next hides it.
void frmAbout::cmdCredits_Click() { lstCredits->setVisible(lstCredits->isHidden()); }

void frmAbout::cmdClose_Click() { close(); }

void frmAbout::lblSupport_Click()
{
    seams::programStarter().open(QStringLiteral("mailto:") + QString::fromLatin1(kDelvaneSupportAddress)
                                 + QStringLiteral("?subject=Delvane Support"));
}

void frmAbout::lblWeb_Click() { seams::programStarter().open(QString::fromLatin1(kDelvaneWebPage)); }

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of any mouse button over a link. The event is still passed on to the
    // base class, so the label handles it as usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblSupport)
            lblSupport_Click();
        else if (watched == lblWeb)
            lblWeb_Click();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace delvane

void showDelvaneAboutBox()
{
    // Lives on the stack: closing only hides it, and its destructor gives back the earlier pointer
    // when this function returns.
    delvane::frmAbout box;
    seams::runModal(box);
}
