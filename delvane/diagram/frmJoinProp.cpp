#include "delvane/diagram/frmJoinProp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

QRect twipsRectOfJoinProp(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

// The designed width of the window and of its check boxes, in twips.
constexpr int kJoinPropWidth = 4995, kJoinPropCheckWidth = 4275;

} // namespace

frmJoinProp::frmJoinProp(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("#200#"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kJoinPropWidth / 15, (1380 + 315 + 120) / 15);
    Frame1 = new QGroupBox(QStringLiteral("#201#"), this);
    Frame1->setGeometry(twipsRectOfJoinProp(120, 60, 4755, 1215));
    chkLeft = new QCheckBox(QStringLiteral("#202#"), Frame1);
    chkLeft->setGeometry(twipsRectOfJoinProp(240, 360, kJoinPropCheckWidth, 255));
    chkRight = new QCheckBox(QStringLiteral("#203#"), Frame1);
    chkRight->setGeometry(twipsRectOfJoinProp(240, 720, kJoinPropCheckWidth, 255));
    cmdAccept = new QPushButton(QStringLiteral("#204#"), this);
    cmdAccept->setGeometry(twipsRectOfJoinProp(2220, 1380, 1275, 315));
    cmdAccept->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("#205#"), this);
    cmdCancel->setGeometry(twipsRectOfJoinProp(3600, 1380, 1275, 315));
    connect(cmdAccept, &QPushButton::clicked, this, &frmJoinProp::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJoinProp::cmdCancel_Click);
}

namespace {

// A caption as the user reads it: "&&" shows one "&", a single "&" marks the shortcut key.
QString captionAsShown(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

} // namespace

void frmJoinProp::fitCaptions()
{
    const int designed = kJoinPropWidth / 15;
    const int checkWidth = kJoinPropCheckWidth / 15;
    int needed = 0;
    for (QCheckBox *box : {chkLeft, chkRight}) {
        box->setToolTip(captionAsShown(box->text()));
        needed = qMax(needed, box->sizeHint().width());
    }
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    // The window's frame is not known before it shows: a tenth of the screen is left for it.
    const int room = shownOn ? shownOn->availableGeometry().width() * 9 / 10 : designed;
    const int extra = qBound(0, needed - checkWidth, qMax(0, room - designed));
    setFixedWidth(designed + extra);
    Frame1->resize(twipsRectOfJoinProp(120, 60, 4755, 1215).width() + extra, Frame1->height());
    for (QCheckBox *box : {chkLeft, chkRight}) {
        box->resize(checkWidth + extra, box->height());
        // What still does not fit keeps both ends of the name: the tooltip has it whole.
        if (box->sizeHint().width() > box->width()) {
            const int textRoom = box->width() - (box->sizeHint().width() - box->fontMetrics().horizontalAdvance(box->text()));
            box->setText(box->fontMetrics()
                             .elidedText(box->toolTip(), Qt::ElideMiddle, qMax(0, textRoom))
                             .replace(QLatin1Char('&'), QStringLiteral("&&")));
        }
    }
    cmdAccept->move(twipsRectOfJoinProp(2220, 1380, 1275, 315).left() + extra, cmdAccept->y());
    cmdCancel->move(twipsRectOfJoinProp(3600, 1380, 1275, 315).left() + extra, cmdCancel->y());
}

void frmJoinProp::cmdAccept_Click() { done(QDialog::Accepted); }

void frmJoinProp::cmdCancel_Click()
{
    Tag = QStringLiteral("CANCEL");
    done(QDialog::Rejected);
}

void frmJoinProp::reject() { cmdCancel_Click(); }

void frmJoinProp::closeEvent(QCloseEvent *event)
{
    // Only Accept, Cancel, Enter and Esc end the dialog.
    event->ignore();
}
