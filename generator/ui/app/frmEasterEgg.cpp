// The picture window: a quokka under a bright moon, drawn once when the window opens.
#include "generator/ui/app/frmEasterEgg.h"

#include "generator/ui/app/modMainDialogLook.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace {

QPixmap nightPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(12, 20, 48));
    sky.setColorAt(1, QColor(52, 70, 110));
    p.fillRect(pixmap.rect(), sky);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 60; ++i) // a fixed scatter of stars
        p.drawEllipse(QPointF(std::fmod(i * 97.3, w), std::fmod(i * 41.7, h * 0.6)), 1.2, 1.2);

    p.setBrush(QColor(255, 250, 215, 60));
    p.drawEllipse(QPointF(w * 0.8, h * 0.28), h * 0.22, h * 0.22);
    p.setBrush(QColor(255, 248, 200));
    p.drawEllipse(QPointF(w * 0.8, h * 0.28), h * 0.15, h * 0.15);

    p.setBrush(QColor(30, 48, 36));
    p.drawRect(QRectF(0, h * 0.82, w, h * 0.18));

    // The quokka: body, head, ears and a round tail, in silhouette.
    const QPointF base(w * 0.3, h * 0.82);
    p.setBrush(QColor(20, 24, 30));
    p.drawEllipse(QPointF(base.x(), base.y() - h * 0.14), h * 0.13, h * 0.15);
    p.drawEllipse(QPointF(base.x() + h * 0.1, base.y() - h * 0.33), h * 0.08, h * 0.075);
    p.drawEllipse(QPointF(base.x() + h * 0.06, base.y() - h * 0.41), h * 0.03, h * 0.035);
    p.drawEllipse(QPointF(base.x() + h * 0.13, base.y() - h * 0.41), h * 0.03, h * 0.035);
    p.drawEllipse(QPointF(base.x() - h * 0.14, base.y() - h * 0.05), h * 0.05, h * 0.04);

    return pixmap;
}

} // namespace

frmEasterEgg::frmEasterEgg(QWidget *parent) : QDialog(parent)
{
    applyDialogLook(*this, 9000, 3810);
    // A thin border and no title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    Picture1 = new QLabel(this);
    placeTwips(*Picture1, 0, 0, 9000, 3360);
    Picture1->setPixmap(nightPicture(Picture1->size()));
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setDefault(true);
    placeTwips(*btnOk, 60, 3360, 8895, 405);
    connect(btnOk, &QPushButton::clicked, this, &frmEasterEgg::btnOk_Click);
}

void frmEasterEgg::btnOk_Click()
{
    QDialog::reject();
}

// The button is both the default and the cancel button: Esc closes the window the same way.
void frmEasterEgg::reject()
{
    btnOk_Click();
}
