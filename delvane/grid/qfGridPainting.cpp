// Painting of the grid onto its kept surface (selector strip, cells, grid lines, caption row,
// the current cell's focus rectangle), the inverted row selection and drag lines, and the
// layout of the two scroll bars.
#include "delvane/grid/qfGrid.h"

#include "delvane/grid/qfSimpleCombo.h"
#include "platform/forms/GeneralFunctions.h"

#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace {

// Paints the grid into the image mSurface and copies that image to the screen. PaintGrid lays down
// the background, then the rows, and last the caption row with the column borders; it then settles
// the scroll bars and drops a current cell that no longer exists. Sizes are kept in twips and
// rounded to whole pixels, and a cell's left edge follows from the rounded end of its neighbour.
// The inverted selection and drag lines stay out of the image and are laid over it in paintEvent,
// so hiding them needs no repaint of the grid.
int paintNearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// The window system's raised inner edge around a pixel rectangle (right and bottom exclusive).
void paintRaisedEdge(QPainter &p, int left, int top, int right, int bottom, const QPalette &palette)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    p.setPen(palette.color(QPalette::Light));
    // drawLine includes its end points, hence the - 1 on the exclusive sides. The darker lines
    // come second and so win the shared corners.
    p.drawLine(left, top, right - 1, top);
    p.drawLine(left, top, left, bottom - 1);
    p.setPen(palette.color(QPalette::Mid));
    p.drawLine(left, bottom - 1, right - 1, bottom - 1);
    p.drawLine(right - 1, top, right - 1, bottom - 1);
}

// Single line, vertically centred; 37 centres horizontally as well.
// Fills a rectangle given in twips, its corners rounded to the nearest pixel.
void fillTwips(QPainter &p, float x1, float y1, float x2, float y2, const QColor &c)
{
    const float px = qfGrid::TwipsPerPixel;
    const int l = paintNearest(x1 / px), t = paintNearest(y1 / px);
    const int r = paintNearest(x2 / px), b = paintNearest(y2 / px);
    // Both corner pixels belong to the rectangle, so corners 0 and 9 fill 10 pixels. Callers that
    // want an exclusive far edge take a pixel off it, and a reversed rectangle fills nothing.
    if (r >= l && b >= t)
        p.fillRect(l, t, r - l + 1, b - t + 1, c);
}

int paintTextFlags(int format)
{
    int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    // Bit value 1 centres and wins over bit value 2, which aligns right. The 36 passed for cell
    // text has neither and aligns left.
    flags |= (format & 1) ? Qt::AlignHCenter : ((format & 2) ? Qt::AlignRight : Qt::AlignLeft);
    return flags;
}

} // namespace

void qfGrid::drawCheckPicture(QPainter &p, bool on, int x, int y) const
{
    // An 11 x 11 pixel box, sunken, with a tick when on.
    p.fillRect(x, y, 11, 11, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(x, y, x + 10, y);
    p.drawLine(x, y, x, y + 10);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x + 10, y, x + 10, y + 10);
    p.drawLine(x, y + 10, x + 10, y + 10);
    if (on) {
        p.setPen(palette().color(QPalette::Text));
        // The same two strokes drawn three times, one pixel lower each time, make the tick three
        // pixels thick.
        for (int i = 0; i < 3; ++i) {
            p.drawLine(x + 2, y + 4 + i, x + 4, y + 6 + i);
            p.drawLine(x + 4, y + 6 + i, x + 8, y + 2 + i);
        }
    }
}

// Missing for Row or Column stands for all of them. Force paints even while redraw is off or the
// grid is hidden.
void qfGrid::PaintGrid(int Row, int Column, int Clear, bool Force)
{
    if (!Force && (!mAutoRedraw || !isVisible()))
        return;
    if (mSurface.size() != size()) {
        // At least 1 x 1, because a zero-size QImage is null and cannot be painted on.
        mSurface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        mSurface.fill(palette().color(QPalette::Base));
    }
    const int rowCount = mRows->Count();
    const int colCount = mColumns->Count();
    if (Row != Missing && Row < mTopRow)
        return;
    const int colFirst = Column == Missing ? mLeftCol : Column;

    QPainter p(&mSurface);
    p.setFont(mFont);
    const int top = paintRowBackground(p, Row, Column, Clear);
    paintRows(p, Row == Missing ? mTopRow : Row, Row == Missing ? rowCount : Row, colFirst,
              Column == Missing ? colCount : Column, top);
    paintCaptionRow(p, colFirst);
    p.end();

    if (Row != Missing) {
        // The row's fresh background has wiped the dotted rectangle from the current cell, so it
        // is inverted in again. When another row was painted it is still there, and one more
        // inversion would erase it.
        if (mHasFocus && Row == mRow)
            DrawCellFocus();
    } else if (Force && mHasFocus) {
        DrawCellFocus();
    }
    LayoutScrollBars();
    if (mCol > colCount || mRow > rowCount) {
        HideEditors();
        mRow = 0;
        mCol = 0;
        mCurrentRow.reset();
    }
    update();
}

int qfGrid::paintRowBackground(QPainter &p, int Row, int Column, int Clear)
{
    const int rowCount = mRows->Count();
    const float px = TwipsPerPixel;
    const float R = ColumnsRight(false);
    const QPalette pal = palette();
    const QColor face = pal.color(QPalette::Button), window = pal.color(QPalette::Base);
    const int selectorRight = paintNearest(mRowSelectorWidth / px);
    // A grid with a single row is cleared as a whole, even when just that row is asked for.
    const bool full = (Row == Missing && Column == Missing) || rowCount == 1;
    if (full) {
        mSurface.fill(window);
        fillTwips(p, 0, 0, mRowSelectorWidth - px,
                  mHeaderHeight + static_cast<float>(rowCount - mTopRow + 1) * mRowHeight, face);
        paintRaisedEdge(p, 0, 0, selectorRight, paintNearest(mHeaderHeight / px + 1), pal);
    }
    if (Row == Missing)
        return paintNearest(mHeaderHeight / px + 1);
    // In pixels, with a header of 20, rows of 17 and mTopRow 3, row 5 starts at 2 * 17 + 20 + 1 =
    // 55. paintRows takes the result as its first top.
    const int top = paintNearest(static_cast<float>(Row - mTopRow) * mRowHeight / px + mHeaderHeight / px + 1);
    const float yTop = static_cast<float>(top) * px;
    if (!full && Clear != 0)
        fillTwips(p, 0, yTop, mRowSelectorWidth - px, yTop + mRowHeight - px, face);
    // Leaves out the row's last pixel line, which is kept for the grid line: with top 55 and rows
    // of 17, pixels 55 to 70 are filled.
    if (!full)
        fillTwips(p, mRowSelectorWidth, yTop, R, yTop + mRowHeight - 2 * px, window);
    return top;
}

void qfGrid::paintRows(QPainter &p, int rowFirst, int rowLast, int colFirst, int colLast, int top)
{
    const float px = TwipsPerPixel;
    const float R = ColumnsRight(false);
    const QPalette pal = palette();
    const QColor light = pal.color(QPalette::Light);
    const int selectorRight = paintNearest(mRowSelectorWidth / px);
    p.setPen(pal.color(QPalette::Text));
    for (int i = rowFirst; i <= rowLast && i >= 1; ++i) {
        const int bottom = paintNearest(mRowHeight / px + static_cast<float>(top));
        // Cell contents begin 3 pixels inside the column, and paintCell carries that offset on
        // from cell to cell.
        int left = selectorRight + 3;
        std::shared_ptr<qfGridRow> row;
        try {
            row = mRows->Item(i);
        } catch (...) {
            break;
        }
        for (int j = colFirst; j <= colLast && j >= 1; ++j) {
            if (static_cast<float>(left) * px > scaleWidth())
                break;
            try {
                left = paintCell(p, *row, i, j, left);
            } catch (...) {
                // A column or value that cannot be read leaves its cell blank; painting must not stop.
            }
        }
        const float y = SnapY(mHeaderHeight + static_cast<float>(i - mTopRow + 1) * mRowHeight);
        p.setPen(light);
        p.drawLine(paintNearest(mRowSelectorWidth / px), paintNearest(y / px), paintNearest(R / px), paintNearest(y / px));
        paintRaisedEdge(p, 0, top, selectorRight, bottom, pal);
        p.setPen(pal.color(QPalette::Text));
        // The next row starts at this row's rounded end, so rounding leaves no gap between the
        // raised edges in the selector strip.
        top = bottom;
        if (static_cast<float>(top) * px > scaleHeight())
            break;
    }
}

int qfGrid::paintCell(QPainter &p, qfGridRow &row, int i, int j, int left)
{
    const float px = TwipsPerPixel;
    const QPalette pal = palette();
    const auto column = mColumns->Item(j);
    const float w = column->Width();
    const int textTop = paintNearest(mRowHeight / px * static_cast<float>(i - mTopRow) + mHeaderHeight / px);
    // The text ends 4 pixels short of the next cell's left. With left 23 and a width of 80 pixels,
    // right is 99 and 103 is returned.
    const int right = paintNearest(w / px + static_cast<float>(left) - 4);
    const int textBottom = paintNearest(mRowHeight / px + static_cast<float>(textTop));
    // A column of width 0 paints nothing and returns left unchanged, so it takes up no room.
    if (w > 0) {
        const Variant v = row.Value(Variant(j));
        const int style = column->Style();
        if (style == qfGridColumn::StyleCheck) {
            bool on = false;
            try {
                on = !v.isEmpty() && v.toBool();
            } catch (...) {
                // A value that is no truth value paints as unticked.
            }
            drawCheckPicture(p, on, left + ((right - left + 3) - 11) / 2, textTop + ((textBottom - textTop) - 11) / 2);
        } else if (style == qfGridColumn::StyleText || style == qfGridColumn::StyleCombo
                   || style == qfGridColumn::StylePlain || style == qfGridColumn::StyleReadOnly) {
            QString text;
            try {
                text = v.toString();
            } catch (...) {
                // A value without a text form paints as an empty cell.
            }
            p.setPen(pal.color(QPalette::Text)); // a check picture changed the pen
            if (!text.isEmpty() && right > left)
                p.drawText(QRect(left, textTop, right - left, textBottom - textTop), paintTextFlags(0x24), text);
        }
    }
    return right + 4;
}

void qfGrid::paintCaptionRow(QPainter &p, int colFirst)
{
    // Over everything, with every column border from the first painted column on.
    const int rowCount = mRows->Count();
    const int colCount = mColumns->Count();
    const float px = TwipsPerPixel;
    const float R = ColumnsRight(false);
    const QPalette pal = palette();
    const QColor face = pal.color(QPalette::Button), light = pal.color(QPalette::Light);
    const int capBottom = paintNearest(mHeaderHeight / px + 1);
    int left = paintNearest(mRowSelectorWidth / px);
    fillTwips(p, mRowSelectorWidth, 0, R, static_cast<float>(capBottom - 1) * px, face);
    for (int j = colFirst; j <= colCount && j >= 1; ++j) {
        try {
            const auto column = mColumns->Item(j);
            const float w = column->Width();
            const int right = paintNearest(w / px + static_cast<float>(left));
            if (w > 0) {
                paintRaisedEdge(p, left, 0, right, capBottom, pal);
                p.setPen(pal.color(QPalette::ButtonText));
                if (right - 3 > left + 3)
                    p.drawText(QRect(left + 3, 1, right - 3 - (left + 3), capBottom - 2),
                               paintTextFlags(column->Alignment()), column->Caption());
                p.setPen(light);
                // The borders are drawn here rather than with the cells, because repainting a row
                // wipes its stretch of them and this method runs after the rows each time.
                const float bottomY = mHeaderHeight + static_cast<float>(rowCount - mTopRow + 1) * mRowHeight;
                p.drawLine(right, paintNearest(mHeaderHeight / px), right, paintNearest(bottomY / px));
            }
            left = right;
        } catch (...) {
            // A column that cannot be read paints no caption; painting must not stop.
        }
        if (left > width())
            break;
    }
}

// Toggles the dotted rectangle of a cell; 0 stands for the current row or column. Check and
// read-only cells have it, while focusFrame serves the current cell whatever its style.
void qfGrid::DrawCellFocus(int Row, int Column)
{
    update(); // the focus frame follows the current cell and the focus
    if (Column == 0)
        Column = mCol;
    if (Row == 0)
        Row = mRow;
    if (Row == 0 || Column == 0 || mSurface.isNull())
        return;
    float w = 0;
    try {
        const auto column = mColumns->Item(Column);
        if (column->Style() != qfGridColumn::StyleCheck && column->Style() != qfGridColumn::StyleReadOnly)
            return;
        w = column->Width();
    } catch (...) {
        return;
    }
    float x = -1, y = -1;
    GetRowColumnXY(Row, Column, &x, &y);
    if (x < 0 || y < 0)
        return;
    const float px = TwipsPerPixel;
    const int top = paintNearest(y / px + 1), left = paintNearest(x / px + 1);
    const int right = paintNearest(w / px + static_cast<float>(left) - 1);
    const int bottom = paintNearest(mRowHeight / px + static_cast<float>(top) - 1);
    // A dotted rectangle drawn by inverting every other pixel: drawing it twice leaves no trace.
    auto invert = [this](int x0, int y0) {
        // The rectangle may reach past the image, where there is no pixel to read. The mask flips
        // the colour and leaves the top byte alone: 0x123456 becomes 0xEDCBA9, and a second pass
        // restores it.
        if (x0 >= 0 && y0 >= 0 && x0 < mSurface.width() && y0 < mSurface.height())
            mSurface.setPixel(x0, y0, mSurface.pixel(x0, y0) ^ 0x00FFFFFF);
    };
    for (int xi = left; xi < right; xi += 2) {
        invert(xi, top);
        invert(xi, bottom - 1);
    }
    // The sides leave out the top and bottom lines, since inverting a corner twice would cancel
    // it.
    for (int yi = top + 1; yi < bottom - 1; yi += 2) {
        invert(left, yi);
        invert(right - 1, yi);
    }
    update();
}

void qfGrid::setSelectionShape(bool visible, const QRect &pixels)
{
    mSelectionVisible = visible;
    // Hiding keeps the last rectangle, so callers can pass an empty one.
    if (visible)
        mSelectionRect = pixels;
    update();
}

void qfGrid::setMoveLine(bool visible, int y)
{
    mMoveLineVisible = visible;
    mMoveLineY = y;
    update();
}

void qfGrid::ShowRowSelection()
{
    // A drag that leaves the rows puts -1 into mSelEnd; that, or 0 in either end, drops the whole
    // selection.
    if (mSelEnd <= 0 || mSelStart <= 0) {
        mSelStart = mSelEnd = 0;
        setSelectionShape(false, {});
        return;
    }
    // Ordered in locals, so that mSelStart stays the anchor while a drag runs upwards.
    const int upper = std::min(mSelStart, mSelEnd), lower = std::max(mSelStart, mSelEnd);
    float yUpper = -1, yLower = -1;
    GetRowColumnXY(upper, 0, nullptr, &yUpper);
    GetRowColumnXY(lower, 0, nullptr, &yLower);
    if (yLower < 0 && yUpper >= 0 && lower >= mTopRow) {
        // The lower end lies below the view: the shape reaches to the bottom of the control.
        yLower = scaleHeight();
    }
    if (yLower >= 0) {
        // With the upper end scrolled out, the shape starts under the header. In pixels, y1 at 54,
        // yLower at 88 and rows of 17 make h 34 + 17 + 2 = 53.
        const float y1 = yUpper >= 0 ? yUpper : mHeaderHeight;
        const float h = yLower - y1 + mRowHeight + 2 * TwipsPerPixel;
        const float w = ColumnsRight(false) + TwipsPerPixel;
        setSelectionShape(true, QRect(0, paintNearest(y1 / TwipsPerPixel), paintNearest(w / TwipsPerPixel),
                                      paintNearest(h / TwipsPerPixel)));
        // Remembered as the place where selectAtMouse first shows the move line.
        mMoveLineY = paintNearest(y1 / TwipsPerPixel);
    } else {
        setSelectionShape(false, {});
    }
}

void qfGrid::LayoutScrollBars()
{
    float vw = 0, hh = 0;
    GetScrollBarSize(&vw, &hh);
    const bool H = ColumnsRight(true) > ColumnsRight(false);
    // Lowering a maximum can clamp the bar's value and so emit valueChanged; the flag is up during
    // that time.
    mSettingScroll = true;
    sbHorz->setMaximum(H ? std::max(1, mColumns->Count()) : 1);
    // The horizontal bar is settled first, because its height takes room from the rows and can be
    // what makes the vertical bar necessary.
    const float hBar = H ? static_cast<float>(sbHorz->height()) * TwipsPerPixel : 0;
    const bool V = mHeaderHeight + mRowHeight * static_cast<float>(mRows->Count()) + hBar > scaleHeight();
    if (V) {
        const float a = scaleHeight() - mHeaderHeight - hBar;
        // The last scroll position still shows a full page: 100 rows with room for 10.6 give 100 -
        // 10 + 1 = 91, and rows 91 to 100 fit.
        sbVert->setMaximum(std::max(1, mRows->Count() - static_cast<int>(std::trunc(a / mRowHeight)) + 1));
    } else {
        sbVert->setMaximum(1);
    }
    mSettingScroll = false;
    const int vwPx = paintNearest(vw / TwipsPerPixel), hhPx = paintNearest(hh / TwipsPerPixel);
    picCorner->setVisible(H && V);
    sbHorz->setGeometry(0, height() - hhPx, width() - (V ? vwPx : 0), hhPx);
    sbVert->setGeometry(width() - vwPx, 0, vwPx, height() - (H ? hhPx : 0));
    picCorner->setGeometry(width() - vwPx, height() - hhPx, vwPx, hhPx);
    sbVert->setVisible(V);
    sbHorz->setVisible(H);
    PlaceEditor();
}

QRect qfGrid::focusFrame() const
{
    if (!mHasFocus || mRow == 0 || mCol == 0)
        return {};
    float x = -1, y = -1;
    GetRowColumnXY(mRow, mCol, &x, &y);
    const float w = columnWidth(mCol);
    if (x < 0 || y < 0 || w <= 0)
        return {};
    const float px = TwipsPerPixel;
    return QRect(paintNearest(x / px), paintNearest(y / px), paintNearest(w / px) + 1, paintNearest(mRowHeight / px) + 1);
}

void qfGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mSurface.isNull())
        p.fillRect(rect(), palette().color(QPalette::Base));
    else
        p.drawImage(0, 0, mSurface);
    // The cell that has the keyboard, framed on its borders, where the cell's editor leaves it seen.
    if (const QRect frame = focusFrame(); !frame.isEmpty()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }
    // White in difference mode inverts what lies beneath, so a colour part of 200 becomes 55. The
    // cell frame is drawn before the mode changes and keeps its own colour.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    if (mSelectionVisible)
        p.fillRect(mSelectionRect, Qt::white);
    if (mMoveLineVisible)
        p.fillRect(0, mMoveLineY, width(), 2, Qt::white);
    if (mSizeLinesVisible)
        for (int x : mSizeLineX)
            p.fillRect(x, 0, 1, height(), Qt::white);
}

void qfGrid::resizeEvent(QResizeEvent *)
{
    mSurface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    mSurface.fill(palette().color(QPalette::Base));
    // Forced, because the new image is blank and has to be filled even while mAutoRedraw is off.
    PaintGrid(Missing, Missing, Missing, true);
}
