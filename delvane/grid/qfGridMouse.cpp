// The grid's mouse: the cell-activation procedure (also run by GotoRowCol and the Enter key),
// row selection and row moves in the selector strip, column highlight in the caption row, and
// column borders dragged or double-clicked to resize.
#include "delvane/grid/qfGrid.h"

#include "delvane/grid/qfSimpleCombo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace {

// Turns Qt mouse events into button, shift and twip values and runs the grid's press, drag and
// release handling on them. A press ends the pending edit, updates the selection, scrolls the hit
// cell into view, loads its value and opens its editor. Moves and releases then act on state left
// behind earlier: mMovingRows and mSelStart from the press, mSizeCol from a move with no button
// down. A column border therefore has to be found by hovering before it can be dragged or
// double-clicked.
int mouseButtonMask(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int mouseButtonsMask(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0);
}

int mouseShiftMask(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

void qfGrid::mousePressEvent(QMouseEvent *event)
{
    mPressPos = event->position().toPoint();
    MouseDown(mouseButtonMask(event->button()), mouseShiftMask(event->modifiers()),
              static_cast<float>(event->position().x()) * TwipsPerPixel,
              static_cast<float>(event->position().y()) * TwipsPerPixel);
}

void qfGrid::mouseMoveEvent(QMouseEvent *event)
{
    MouseMove(mouseButtonsMask(event->buttons()), mouseShiftMask(event->modifiers()),
              static_cast<float>(event->position().x()) * TwipsPerPixel,
              static_cast<float>(event->position().y()) * TwipsPerPixel);
}

void qfGrid::mouseReleaseEvent(QMouseEvent *event)
{
    MouseUp(mouseButtonMask(event->button()), mouseShiftMask(event->modifiers()),
            static_cast<float>(event->position().x()) * TwipsPerPixel,
            static_cast<float>(event->position().y()) * TwipsPerPixel);
}

void qfGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is a press too, then the double-click itself.
    mousePressEvent(event);
    DblClick();
}

void qfGrid::MouseDown(int Button, int, float X, float Y)
{
    mCaretMode = false;
    mMouseDownX = X;
    const float H = sbHorz->isVisible() ? static_cast<float>(sbHorz->height()) * TwipsPerPixel : 0;
    // Cleared before AfterEdit goes out: if a handler activates a cell, the nested run with Button
    // 0 or less sets the flag, and the outer press gives way to it.
    mActivatedByCode = false;
    int row = -1, column = -1;
    GetRowColumnIndex(&row, &column, X, Y);

    // Finish a pending edit of another cell; the host may activate a cell itself meanwhile.
    if (mEditRow != 0 && mEditCol != 0 && (mEditRow != row || mEditCol != column)) {
        const int r = mEditRow, c = mEditCol;
        emit AfterEdit(r, c);
    }
    if (mActivatedByCode)
        return;

    mEditRow = mEditCol = 0;
    mActivatedByCode = Button <= 0;
    mCurrentRow.reset();
    HideEditors();
    // mRow and mCol still name the old cell here, so inverting its dotted rectangle again removes
    // it. This has to come before the scrolling and the reset below.
    if (mHasFocus)
        DrawCellFocus();
    selectAtMouse(row, column, X, Y);

    // No cell is current from here on unless the hit lies on a real row and column. Presses in the
    // caption row or selector strip end here, with their selection already made.
    mRow = mCol = 0;
    if (column < 1 || column > mColumns->Count() || row < 1 || row > mRows->Count())
        return;

    float x = -1, y = -1;
    GetRowColumnXY(row, column, &x, &y);
    const float w = columnWidth(column) - 2 * TwipsPerPixel;
    scrollCellIntoView(row, column, w, H, x, y);

    y += TwipsPerPixel;
    QWidget *editor = EditorFor(column);
    if (editor)
        moveEditor(editor, x, y - TwipsPerPixel, w);
    loadCell(row, column);
    // Shown after loadCell so that the selection covers the new text. ForwardMouseDown comes last
    // because childAt skips hidden widgets.
    if (editor) {
        showEditor(editor);
        ForwardMouseDown(Button);
    }

    // Set after loadCell: while mRow is 0, the row repaint that follows a check toggle leaves the
    // focus rectangle out, and the call below then draws it. Drawn twice, it would vanish.
    mRow = row;
    mCol = column;
    mCurrentRow = mRows->Item(row);
    if (mHasFocus)
        DrawCellFocus();
}

void qfGrid::selectAtMouse(int row, int column, float X, float Y)
{
    // A press in the caption row away from a resizable border highlights the column. The shape
    // covers the caption and the rows from mTopRow down: with mTopRow 3 and 10 rows, 8 row
    // heights.
    if (mSizeCol == 0 && row == -1 && column != -1 && Y >= 0 && Y <= mHeaderHeight) {
        float x = -1;
        GetRowColumnXY(0, column, &x, nullptr);
        const float w = columnWidth(column);
        const float h = mRowHeight * static_cast<float>(mRows->Count() - mTopRow + 1) + mHeaderHeight + 3 * TwipsPerPixel;
        setSelectionShape(true, QRect(static_cast<int>(std::nearbyint(x / TwipsPerPixel)), 0,
                                      static_cast<int>(std::nearbyint(w / TwipsPerPixel)),
                                      static_cast<int>(std::nearbyint(h / TwipsPerPixel))));
        setFocus(Qt::MouseFocusReason);
    } else if (row != -1 && column == -1 && X >= 0 && X <= mRowSelectorWidth) {
        // An upward drag leaves the ends reversed. Ends 7 and 4 become 4 and 7, so a press on row
        // 5 starts a move of the block, while a press on row 8 selects that row alone.
        if (mSelStart != 0 && mSelEnd != 0 && mSelEnd < mSelStart)
            std::swap(mSelStart, mSelEnd);
        if (row < mSelStart || row > mSelEnd) {
            mSelStart = mSelEnd = row;
            ShowRowSelection();
            setFocus(Qt::MouseFocusReason);
        } else {
            setMoveLine(true, mMoveLineY);
            mMovingRows = true;
        }
    } else {
        mSelStart = mSelEnd = 0;
        setSelectionShape(false, {});
    }
}

// x and y are updated in place after each scroll step, because the caller positions the editor
// with them afterwards.
void qfGrid::scrollCellIntoView(int row, int column, float w, float H, float &x, float &y)
{
    // Every loop stops at the end of its scroll range.
    if (x <= mRowSelectorWidth) {
        while (x <= mRowSelectorWidth && column != 1 && sbHorz->value() > sbHorz->minimum()) {
            sbHorz->setValue(sbHorz->value() - 1);
            GetRowColumnXY(row, column, &x, &y);
        }
    } else if (x + w > scaleWidth() && w < scaleWidth()) {
        while (x + w > scaleWidth() && sbHorz->value() < sbHorz->maximum()) {
            sbHorz->setValue(sbHorz->value() + 1);
            GetRowColumnXY(row, column, &x, &y);
        }
    }
    while (y + mRowHeight + H > scaleHeight() && sbVert->value() < sbVert->maximum()) {
        sbVert->setValue(sbVert->value() + 1);
        GetRowColumnXY(row, column, &x, &y);
    }
}

void qfGrid::loadCell(int row, int column)
{
    const auto rowObject = mRows->Item(row);
    switch (mColumns->Item(column)->Style()) {
    case qfGridColumn::StyleText:
        mLoadingEditor = true;
        txtText->setText(rowObject->Value(Variant(column)).toString());
        mLoadingEditor = false;
        break;
    case qfGridColumn::StyleCombo:
        emit BeforeComboDropDown(row, column);
        FillComboList(column);
        cboList->setTypingPicksItem(mColumns->Item(column)->typingPicksItem());
        mLoadingEditor = true;
        cboList->setText(rowObject->Value(Variant(column)).toString());
        mLoadingEditor = false;
        break;
    case qfGridColumn::StyleCheck:
        // A click toggles the box; an activation by code just moves to it. An empty value counts
        // as False, so the first click asks setValue to store True, which BeforeChange can still
        // cancel.
        if (!mActivatedByCode) {
            const Variant v = rowObject->Value(Variant(column));
            rowObject->setValue(Variant(column), Variant::logicalNot(v.isEmpty() ? Variant(false) : v));
        }
        if (mHasFocus)
            setFocus(Qt::MouseFocusReason);
        break;
    default:
        break;
    }
}

void qfGrid::showEditor(QWidget *editor)
{
    if (editor == txtText) {
        txtText->setSelection(0, static_cast<int>(txtText->text().size()));
    } else {
        cboList->setSelStart(0);
        cboList->setSelLength(static_cast<int>(cboList->Text().size()));
    }
    editor->show();
    editor->raise();
    if (editor == txtText)
        txtText->setFocus(Qt::MouseFocusReason);
    else
        cboList->setFocusToText();
}

// Qt gave the original press to the grid, so a copy is sent to the child that now lies at that
// point and the same click also reaches the editor. Activations with Button 0 or less send none.
void qfGrid::ForwardMouseDown(int Button)
{
    Qt::MouseButton button;
    switch (Button) {
    case 1:
        button = Qt::LeftButton;
        break;
    case 2:
        button = Qt::RightButton;
        break;
    case 4:
        button = Qt::MiddleButton;
        break;
    default:
        return;
    }
    QWidget *target = childAt(mPressPos);
    if (!target || target == this)
        return;
    const QPoint local = target->mapFrom(this, mPressPos);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(target->mapToGlobal(local)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void qfGrid::MouseMove(int Button, int, float X, float Y)
{
    if (Button == 1) {
        if (mMovingRows) {
            int r = -1;
            GetRowColumnIndex(&r, nullptr, X, Y);
            float y = -1;
            if (r != -1)
                GetRowColumnXY(r, 0, nullptr, &y);
            setMoveLine(true, y < 0 ? -10 : static_cast<int>(std::nearbyint(y / TwipsPerPixel)));
        } else if (mSelStart != 0) {
            int r = -1;
            GetRowColumnIndex(&r, nullptr, X, Y);
            mSelEnd = r;
            ShowRowSelection();
        } else if (mSizeCol != 0) {
            float L = 0;
            GetRowColumnXY(0, mSizeCol, &L, nullptr);
            mSizeLineX[0] = static_cast<int>(std::nearbyint(L / TwipsPerPixel));
            mSizeLineX[1] = static_cast<int>(std::nearbyint(std::max(X, L) / TwipsPerPixel));
            update();
        }
    } else if (Button == 0) {
        // Looked up while no button is down, so the column chosen by hovering stays fixed through
        // a drag.
        const int hot = mAllowColumnResize ? ColumnBorderAt(X, Y) : 0;
        if (hot != 0)
            setCursor(Qt::SplitHCursor); // the horizontal sizing cursor
        else
            unsetCursor();
        mSizeCol = hot;
    }
    const bool lines = mSizeCol != 0 && Button == 1;
    if (lines != mSizeLinesVisible) {
        mSizeLinesVisible = lines;
        update();
    }
}

void qfGrid::MouseUp(int Button, int, float X, float Y)
{
    if (Button == 1 && mSizeCol != 0) {
        float L = 0;
        GetRowColumnXY(0, mSizeCol, &L, nullptr);
        const auto column = mColumns->Item(mSizeCol);
        // The width changes by the distance dragged: 1200 twips, pressed at 3000 and released at
        // 3300, gives 1500. A release left of the column's left edge gives width 0, which hides
        // it.
        column->setWidth(X >= L ? std::max(0.0f, column->Width() + (X - mMouseDownX)) : 0.0f);
        PaintGrid(Missing, Missing, Missing, false);
        mSizeLinesVisible = false;
        unsetCursor();
        update();
        return;
    }
    if (mMovingRows) {
        mMovingRows = false;
        setMoveLine(false, mMoveLineY);
        int T = -1;
        GetRowColumnIndex(&T, nullptr, X, Y);
        const int start = mSelStart, end = mSelEnd, k = end - start + 1;
        // Stays 0, and nothing moves, when the drop is on no row or on a row from start to end +
        // 1, where the block already stands.
        int newStart = 0;
        if (T >= 1 && T < start) {
            // Moving up, the rows go in one by one in order: rows 5 and 6 dropped on 2 run Move(5,
            // 2) and Move(6, 3).
            for (int i = start; i <= end; ++i)
                mRows->Move(i, i - start + T);
            newStart = T;
        } else if (T > end + 1) {
            // Moving down, the next row of the block slides into position start after each move.
            // Rows 2 and 3 dropped on 6 run Move(2, 5) twice and end at 4 and 5, in front of the
            // old row 6.
            for (int i = 0; i < k; ++i)
                mRows->Move(start, T - 1);
            newStart = T - k;
        }
        if (newStart != 0) {
            emit AfterRowMove(start, end, newStart, newStart + k - 1);
            mSelStart = newStart;
            mSelEnd = newStart + k - 1;
        }
        ShowRowSelection();
    }
}

void qfGrid::DblClick()
{
    if (mSizeCol == 0)
        return;
    const auto column = mColumns->Item(mSizeCol);
    const QFontMetrics metrics(mFont);
    float w = static_cast<float>(metrics.horizontalAdvance(column->Caption())) * TwipsPerPixel;
    for (int i = 1; i <= mRows->Count(); ++i) {
        const float t =
            static_cast<float>(metrics.horizontalAdvance(mRows->Item(i)->Value(Variant(mSizeCol)).toString())) * TwipsPerPixel;
        if (t > w)
            w = t;
    }
    // The 8 pixels cover the margins used in painting, where cell text gets the column width less
    // 4 pixels and a caption the width less 6.
    column->setWidth(w + 8 * TwipsPerPixel);
    PaintGrid(Missing, Missing, Missing, false);
}
