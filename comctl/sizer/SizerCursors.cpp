// The splitter bar's pointers, drawn once as monochrome bitmaps with an outline mask.
#include "comctl/sizer/SizerCursors.h"

#include <QBitmap>
#include <QImage>

namespace {

// Black pixels of the shape for a vertical bar: the double line across x and the two arrows.
QImage verticalShape()
{
    QImage shape(32, 32, QImage::Format_Mono);
    shape.fill(0);
    auto set = [&](int x, int y) { shape.setPixel(x, y, 1); };
    for (int y = 8; y <= 21; ++y) {
        set(14, y);
        set(16, y);
    }
    for (int x = 6; x <= 13; ++x)
        set(x, 15);
    for (int x = 17; x <= 24; ++x)
        set(x, 15);
    for (int d = 1; d <= 3; ++d) {
        for (int y = 15 - d; y <= 15 + d; ++y) {
            set(6 + d, y);
            set(24 - d, y);
        }
    }
    return shape;
}

QImage transposed(const QImage &shape)
{
    QImage out(32, 32, QImage::Format_Mono);
    out.fill(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (shape.pixelIndex(x, y))
                out.setPixel(y, x, 1);
    return out;
}

QCursor cursorFrom(const QImage &shape)
{
    // The mask is the shape grown by one pixel: shape pixels show black, the rim white.
    QImage mask(32, 32, QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (shape.pixelIndex(x, y))
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < 32 && y + dy >= 0 && y + dy < 32)
                            mask.setPixel(x + dx, y + dy, 1);
    return QCursor(QBitmap::fromImage(shape), QBitmap::fromImage(mask), 15, 15);
}

} // namespace

QCursor sizeVertCursor()
{
    return cursorFrom(verticalShape());
}

QCursor sizeHorzCursor()
{
    return cursorFrom(transposed(verticalShape()));
}
