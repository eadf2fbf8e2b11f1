// Banner and introduction pictures.
#include "generator/ui/MainWindowPictures.h"

#include "platform/forms/ImageList.h"

#include <QLinearGradient>
#include <QPainter>

// Paints two pictures in code: a banner for a given size and a fixed 466 by 318 welcome picture.
// Both work the same way: a painter on a new pixmap lays a gradient over the whole area, then
// icons from ImageList and text go on top in painting order, and the pixmap is returned by value.
// No state is kept between calls, so each call paints afresh. Positions are in pixels, and the
// banner's texts are laid out from the size passed in.
QPixmap bannerPicture(QSize size)
{
    // A pixmap with a zero side is null and cannot be painted on, so each side is at least 1.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0, QColor(38, 56, 84));
    sky.setColorAt(1, QColor(104, 126, 152));
    p.fillRect(pixmap.rect(), sky);
    p.drawPixmap(14, (size.height() - 40) / 2, ImageList::picture("Generate", 40));
    QFont title(QStringLiteral("Verdana"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(66, 0, size.width() - 70, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Kavogen"));
    QFont subtitle(QStringLiteral("Verdana"));
    subtitle.setPixelSize(12);
    p.setFont(subtitle);
    p.setPen(QColor(220, 228, 238));
    p.drawText(QRect(0, 0, size.width() - 16, size.height()), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("Database-driven source-code generator"));
    return pixmap;
}

QPixmap introductionPicture()
{
    const QSize size(466, 318);
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, size.height());
    paper.setColorAt(0, QColor(246, 248, 251));
    paper.setColorAt(1, QColor(214, 222, 232));
    p.fillRect(pixmap.rect(), paper);

    QFont heading(QStringLiteral("Verdana"));
    heading.setPixelSize(20);
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(QColor(38, 56, 84));
    p.drawText(QRect(0, 18, size.width(), 30), Qt::AlignHCenter, QStringLiteral("Welcome to Kavogen"));

    // The main job as a row of steps, each with its picture.
    struct Step { const char *image, *caption; };
    const Step steps[] = {{"Project", "Create a project"}, {"Connect", "Add a connection"},
                          {"Extract", "Extract the schema"}, {"Tables", "Select tables"},
                          {"Templates", "Select templates"}, {"Generate", "Generate the code"}};
    QFont small(QStringLiteral("Verdana"));
    small.setPixelSize(10);
    p.setFont(small);
    const int columns = 3, cellW = 140, cellH = 100;
    // The three columns are centred: (466 - 420) / 2 leaves 23 pixels at each side.
    const int left = (size.width() - columns * cellW) / 2;
    for (int i = 0; i < 6; ++i) {
        // Row and column follow from the index: i = 4 gives column 1 and row 1, so x = 163 and y =
        // 180; that box ends at 280, inside the height of 318.
        const int x = left + (i % columns) * cellW, y = 70 + (i / columns) * (cellH + 10);
        p.setPen(QColor(160, 174, 192));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRect(x + 8, y, cellW - 16, cellH), 8, 8);
        p.drawPixmap(x + cellW / 2 - 20, y + 14, ImageList::picture(steps[i].image, 40));
        p.setPen(QColor(38, 56, 84));
        p.drawText(QRect(x + 8, y + 62, cellW - 16, 32), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromLatin1(steps[i].caption)));
    }
    return pixmap;
}
