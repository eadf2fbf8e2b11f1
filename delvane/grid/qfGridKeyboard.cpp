// The grid's keyboard (arrows, Enter, F2, Delete and Insert of rows), the events of its two
// in-cell editors, its scroll bars, entering and leaving the focus, and OLE drag and drop
// handed to the host.
#include "delvane/grid/qfGrid.h"

#include "delvane/grid/GridKeyHook.h"
#include "delvane/grid/qfSimpleCombo.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

namespace {

// The platform's key codes of the keys the grid handles.
int keyboardCodeOf(const QKeyEvent *event)
{
    // Keys outside this list give -1, which the callers leave to normal handling; both Enter keys
    // give 13.
    switch (event->key()) {
    case Qt::Key_F2:
        return 113;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        return -1;
    }
}

int keyboardShiftOf(Qt::KeyboardModifiers m)
{
    // The bits add up: Shift with Ctrl gives 3, and 0 means no modifier, which KeyDown requires
    // before it moves the cell.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int dragButtons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

// Shared by the grid's own key events, the text box filter and the combo's key handler. Callers
// read KeyCode back: 0 means the key was used here, any other value lets the editor have it.
void qfGrid::KeyDown(int &KeyCode, int Shift)
{
    switch (KeyCode) {
    case 113:
        toggleCaretMode();
        return;
    case 46:
        // Both ends are 0 when no rows are selected; Delete then falls through unchanged and stays
        // an editing key for the cell.
        if (mAllowRowInsert && mSelStart != 0 && mSelEnd != 0) {
            deleteSelectedRows();
            return;
        }
        break;
    case 45:
        if (mAllowRowInsert && mSelStart != 0 && mSelEnd != 0) {
            insertRowsBeforeSelection();
            return;
        }
        break;
    default:
        break;
    }
    if (Shift != 0)
        return;
    switch (KeyCode) {
    case 37:
        // In caret mode Left and Right keep their code, so they move the caret inside the editor
        // instead of changing cell.
        if (!mCaretMode) {
            KeyCode = 0;
            GotoRowCol(Variant(mRow), Variant(mCol - 1), true);
        }
        break;
    case 38:
        KeyCode = 0;
        GotoRowCol(Variant(mRow - 1), Variant(mCol), true);
        break;
    case 13:
    case 39:
        // Enter is consumed even in caret mode, where it does not move; only Right is left to the
        // editor there.
        if (KeyCode == 13)
            KeyCode = 0;
        if (!mCaretMode) {
            KeyCode = 0;
            // Hidden columns are stepped over: from column 1 with column 2 at width 0, c becomes
            // 3. When no visible column follows, c ends at Count() + 1 and GotoRowCol gets it with
            // AutoFix set.
            int c = mCol + 1;
            while (c <= mColumns->Count() && columnWidth(c) <= 0)
                ++c;
            GotoRowCol(Variant(mRow), Variant(c), true);
        }
        break;
    case 40:
        KeyCode = 0;
        GotoRowCol(Variant(mRow + 1), Variant(mCol), true);
        break;
    default:
        break;
    }
}

void qfGrid::toggleCaretMode()
{
    if (mRow == 0 || mCol == 0)
        return;
    QWidget *editor = EditorFor(mCol);
    if (!editor)
        return;
    // The mode flips only when the current cell has an editor. Turning it on puts the caret after
    // the text; turning it off selects the whole text, so typing replaces it.
    mCaretMode = !mCaretMode;
    if (editor == txtText) {
        if (mCaretMode)
            txtText->setCursorPosition(static_cast<int>(txtText->text().size()));
        else
            txtText->setSelection(0, static_cast<int>(txtText->text().size()));
    } else {
        if (mCaretMode) {
            cboList->setSelStart(static_cast<int>(cboList->Text().size()));
        } else {
            cboList->setSelStart(0);
            cboList->setSelLength(static_cast<int>(cboList->Text().size()));
        }
    }
}

void qfGrid::deleteSelectedRows()
{
    // A selection may run upwards, so its ends are put in order first: 5 to 3 becomes 3 to 5, and
    // the events report it that way.
    if (mSelEnd < mSelStart)
        std::swap(mSelStart, mSelEnd);
    const int start = mSelStart, end = mSelEnd;
    bool cancel = false;
    emit BeforeRowDelete(start, end, cancel);
    if (cancel)
        return;
    // Each removal moves the following rows up by one, so the same position is removed every time:
    // for rows 3 to 5, position 3 goes three times. The count check stops the loop if the rows run
    // out.
    for (int i = start; i <= end && mRows->Count() >= start; ++i)
        mRows->Remove(Variant(start));
    // The grid keeps at least one row, so a cell remains to type in after everything was deleted.
    if (mRows->Count() == 0)
        mRows->Add();
    emit AfterRowDelete(start, end);
    mSelStart = mSelEnd = 0;
    ShowRowSelection();
}

void qfGrid::insertRowsBeforeSelection()
{
    if (mSelEnd < mSelStart)
        std::swap(mSelStart, mSelEnd);
    const int start = mSelStart, end = mSelEnd;
    bool cancel = false;
    emit BeforeRowInsert(start, end, cancel);
    if (cancel)
        return;
    // One row is added for each selected row, at the same position each time. The selection
    // numbers are not reset, so after inserting at 3 to 4 those two positions stay selected.
    for (int i = start; i <= end; ++i)
        mRows->Add({}, Variant(), Variant(start));
    emit AfterRowInset(start, end);
    ShowRowSelection();
}

void qfGrid::keyPressEvent(QKeyEvent *event)
{
    int code = keyboardCodeOf(event);
    // A key the editor passed on after the grid saw it first is not handled twice.
    if (code < 0 || event == mPreviewedKey) {
        QWidget::keyPressEvent(event);
        return;
    }
    KeyDown(code, keyboardShiftOf(event->modifiers()));
    event->accept();
}

bool qfGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtText && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = keyboardCodeOf(key);
        if (code < 0)
            return false;
        const int shift = keyboardShiftOf(key->modifiers());
        // A key the line edit ignores, such as F2, travels on to the grid as the same event.
        // Remembering it lets keyPressEvent skip it; otherwise caret mode would toggle twice and
        // end unchanged.
        mPreviewedKey = key;
        KeyDown(code, shift);
        if (code == 0)
            return true;
        if (code == 13) {
            // Enter with a modifier: the editor closes and no cell stays current.
            txtText_KeyDown(code, shift);
            return true;
        }
        // Plain Enter never reaches the editor as a character.
        return code == 13;
    }
    return QWidget::eventFilter(watched, event);
}

void qfGrid::txtText_KeyDown(int &KeyCode, int)
{
    if (KeyCode == 13) {
        KeyCode = 0;
        // The press position is cleared because this MouseDown comes from code, not from a
        // pointer.
        mPressPos = QPoint();
        MouseDown(0, 0, 0, 0);
    }
}

void qfGrid::txtText_Change()
{
    // Text put in by the grid, or set while the box is hidden, is not an edit: it is only selected
    // and the row is not written.
    if (!txtText->isVisible() || mLoadingEditor) {
        txtText->setSelection(0, static_cast<int>(txtText->text().size()));
        return;
    }
    if (!mCurrentRow || mCol == 0)
        return;
    mEditRow = mRow;
    mEditCol = mCol;
    // The value goes into the row at every change of the text, not when the cell is left.
    mCurrentRow->setValue(Variant(mCol), Variant(txtText->text()));
}

void qfGrid::cboList_Change()
{
    if (!cboList->isVisible() || mLoadingEditor || mCol == 0 || !mCurrentRow)
        return;
    mEditRow = mRow;
    mEditCol = mCol;
    mCurrentRow->setValue(Variant(mCol), Variant(cboList->Text()));
}

void qfGrid::cboList_Click()
{
    if (mCol == 0 || !mCurrentRow || mLoadingEditor)
        return;
    // The row is held and its numbers copied first, because handlers run by the calls below may
    // change the current cell. The value, the tag and AfterEdit then all concern the cell that was
    // clicked.
    const auto row = mCurrentRow;
    const int r = mRow, c = mCol;
    row->setValue(Variant(c), Variant(cboList->Text()));
    row->setTagVariant(Variant(c), Variant(cboList->ListIndex()));
    emit AfterEdit(r, c);
    GotoRowCol(Variant(mRow), Variant(mCol), false);
}

void qfGrid::cboList_KeyDown(short &KeyCode, short &Shift)
{
    // Only the four arrows go to the grid; Enter and the other keys stay with the combo.
    if (KeyCode < 37 || KeyCode > 40)
        return;
    int code = KeyCode;
    KeyDown(code, Shift);
    KeyCode = static_cast<short>(code);
}

void qfGrid::sbHorz_Change()
{
    mLeftCol = sbHorz->value();
    PaintGrid(Missing, Missing, Missing, false);
    // The editor is a child control, not part of the painted surface, so it has to be moved
    // separately after scrolling.
    PlaceEditor();
    if (mHasFocus) {
        ShowRowSelection();
        DrawCellFocus();
    }
}

void qfGrid::sbVert_Change()
{
    mTopRow = sbVert->value();
    PaintGrid(Missing, Missing, Missing, false);
    PlaceEditor();
    if (mHasFocus) {
        ShowRowSelection();
        DrawCellFocus();
    }
}

bool qfGrid::isInside(const QWidget *w) const
{
    // Walks parents across window boundaries too, so the combo's drop-down list counts.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void qfGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    // A null widget counts as outside. When the window is deactivated, now is null and neither
    // branch runs, so the grid keeps its focus state.
    const bool was = isInside(old), is = isInside(now);
    if (!was && is)
        EnterFocus();
    else if (was && !is && now) // focus that goes nowhere (the window deactivated) is kept
        ExitFocus();
}

void qfGrid::EnterFocus()
{
    // Still set when a deactivated window becomes active again, so GotFocus is not emitted a
    // second time.
    if (mHasFocus)
        return;
    InstallGridKeyHook(this);
    mHasFocus = true;
    emit GotFocus();
    const QWidget *focus = QApplication::focusWidget();
    // The cell is reopened only if the grid itself or nothing has the keyboard; a child control
    // that was clicked keeps it.
    if (mRow != 0 && mCol != 0 && (focus == this || !focus))
        GotoRowCol(Variant(mRow), Variant(mCol), false);
    DrawCellFocus();
    // Once the window's own focus moves have settled (a view switched, a pane shown), typing
    // goes into a framed cell.
    QTimer::singleShot(0, this, [this] { placeKeyboard(); });
}

void qfGrid::placeKeyboard()
{
    // Checked again because this runs later from the event loop, when the focus may have moved on
    // or rows may have been selected.
    if (!mHasFocus || QApplication::focusWidget() != this || mSelStart != 0 || mSelectionVisible)
        return;
    int r = mRow, c = mCol;
    if (r == 0 || c == 0) {
        r = 1;
        c = 1;
        while (c <= mColumns->Count() && columnWidth(c) <= 0)
            ++c;
        // With no rows, or with all columns hidden, there is no cell to make current.
        if (mRows->Count() == 0 || c > mColumns->Count())
            return;
    }
    GotoRowCol(Variant(r), Variant(c), false);
}

void qfGrid::ExitFocus()
{
    if (!mHasFocus)
        return;
    // Another grid may already have installed its own hook, which must stay.
    if (hookedGrid() == this)
        RemoveGridKeyHook();
    mSelStart = mSelEnd = 0;
    ShowRowSelection();
    mHasFocus = false;
    // Emitted for the current cell whether or not its value changed.
    if (mRow != 0 && mCol != 0)
        emit AfterEdit(mRow, mCol);
    HideEditors();
    // Runs after mHasFocus is cleared, since the frame is shown only while the grid has the focus.
    DrawCellFocus();
}

void qfGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Every drag is let in here; the host decides at each move.
    event->acceptProposedAction();
}

void qfGrid::dragMoveEvent(QDragMoveEvent *event)
{
    // The host receives the effect by reference and refuses the drop at this point by setting it
    // to 0.
    int effect = static_cast<int>(event->proposedAction());
    emit OLEDragOver(event->mimeData(), effect, dragButtons(event->buttons()), keyboardShiftOf(event->modifiers()),
                     static_cast<float>(event->position().x()) * TwipsPerPixel,
                     static_cast<float>(event->position().y()) * TwipsPerPixel, 2);
    if (effect == 0)
        event->ignore();
    else
        event->acceptProposedAction();
}

void qfGrid::dropEvent(QDropEvent *event)
{
    int effect = static_cast<int>(event->proposedAction());
    // Positions go out in twips: a drop at pixel 10 is reported as 150.
    emit OLEDragDrop(event->mimeData(), effect, dragButtons(event->buttons()), keyboardShiftOf(event->modifiers()),
                     static_cast<float>(event->position().x()) * TwipsPerPixel,
                     static_cast<float>(event->position().y()) * TwipsPerPixel);
    event->acceptProposedAction();
}
