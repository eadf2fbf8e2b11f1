// qfGrid: the designer library's own editable grid. A caption row, a row selector strip and the
// cells of qfGridRows under the columns of qfGridColumns; a cell is edited in place by a text
// box, by the library's combo box or by toggling a check picture. Positions are twips (15 per
// pixel); everything is painted onto a kept surface, and each cell change repaints its row only.
#pragma once

#include "delvane/grid/qfGridColumns.h"
#include "delvane/grid/qfGridRows.h"

#include <QFont>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QWidget>

#include <memory>

class PropertyBag;
class QLineEdit;
class QMimeData;
class QScrollBar;

namespace delvane {
class qfSimpleCombo;
}

class qfGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr float TwipsPerPixel = 15.0f;
    // An argument of PaintGrid that is not given.
    static constexpr int Missing = -1;

    explicit qfGrid(QWidget *parent = nullptr);
    ~qfGrid() override;

    // Public members.
    QFont Font() const { return mFont; }
    void setFont(const QFont &NewFont);
    bool AllowColumnResize() const { return mAllowColumnResize; }
    void setAllowColumnResize(bool v);
    bool AllowRowInsert() const { return mAllowRowInsert; }
    void setAllowRowInsert(bool v);
    int Column() const { return mCol; }
    int Row() const { return mRow; }
    qfGridColumns *Columns() { return mColumns.get(); }
    qfGridRows *Rows() { return mRows.get(); }
    // Hit test: the row and column under (X, Y) twips, -1 where none; a null pointer skips a half.
    void GetRowColumnIndex(int *Row, int *Column, float X, float Y, bool FromLeftCol = true, bool FromTopRow = true) const;
    // Left edge of a column and top edge of a row (twips), -1 when out of view; null skips a half.
    void GetRowColumnXY(int Row, int Column, float *X, float *Y, bool FromLeftCol = true, bool FromTopRow = true) const;
    // Makes the cell (index or key each) current, scrolls it into view and opens its editor.
    void GotoRowCol(const Variant &Row, const Variant &Column, bool AutoFix = false);
    // A full repaint, also while AutoRedraw is off.
    void Refresh();
    void SetFocus();
    bool AutoRedraw() const { return mAutoRedraw; }
    void setAutoRedraw(bool v);

    // Members the library's collections and windows use.
    // Moves to the next (previous) visible cell; false, and nothing moves, past the last (before
    // the first) cell.
    bool TabToNextCell(bool shiftDown);
    // Hands the keyboard to the next (previous) control of the window, out of the grid.
    void leaveGrid(bool forward);
    void RaiseBeforeChange(int row, int column, bool &cancel);
    void RaiseAfterChange(int row, int column);
    void HideEditors();
    // Row, Column, Clear: Missing when not given (Clear given as 0 or 1).
    void PaintGrid(int Row, int Column, int Clear, bool Force);
    void ResizeRows();

    // Design-time properties in the host's property bag.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The child controls, by their names.
    QScrollBar *sbVert;
    QScrollBar *sbHorz;
    delvane::qfSimpleCombo *cboList;
    QWidget *picCorner;
    QLineEdit *txtText;

    // The event handlers of the control, in twips; Button and Shift are the platform's masks
    // (Button 0 is an activation by code).
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void DblClick();
    // KeyCode set to 0: the key is consumed.
    void KeyDown(int &KeyCode, int Shift);

    // What the control shows (for tests and screenshots).
    // The frame around the cell that has the keyboard, in pixels; empty while the grid has no
    // focus or no current cell in view.
    QRect focusFrame() const;
    const QImage &surface() const { return mSurface; }
    int topRow() const { return mTopRow; }
    int leftCol() const { return mLeftCol; }
    float rowHeight() const { return mRowHeight; }
    float rowSelectorWidth() const { return mRowSelectorWidth; }
    int selStart() const { return mSelStart; }
    int selEnd() const { return mSelEnd; }
    bool hasGridFocus() const { return mHasFocus; }
    bool caretMode() const { return mCaretMode; }
    bool selectionShown() const { return mSelectionVisible; }
    QRect selectionRect() const { return mSelectionRect; }
    // Inner size in twips.
    float scaleWidth() const { return static_cast<float>(width()) * TwipsPerPixel; }
    float scaleHeight() const { return static_cast<float>(height()) * TwipsPerPixel; }

signals:
    void OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, float X, float Y, int State);
    void OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, float X, float Y);
    void AfterChange(int Row, int Column);
    void BeforeChange(int Row, int Column, bool &Cancel);
    void BeforeComboDropDown(int Row, int Column);
    void AfterEdit(int Row, int Column);
    void BeforeRowDelete(int RowStart, int RowEnd, bool &Cancel);
    void AfterRowDelete(int RowStart, int RowEnd);
    void BeforeRowInsert(int RowStart, int RowEnd, bool &Cancel);
    void AfterRowInset(int RowStart, int RowEnd);
    void AfterRowMove(int RowStart, int RowEnd, int NewStart, int NewEnd);
    // The grid takes the keyboard from outside it, before any cell is made current for it.
    void GotFocus();
    // A persisted property changed (the host saves it).
    void PropertyChanged(const QString &PropertyName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridKeyHook;
    // Geometry and editors.
    int ColumnBorderAt(float X, float Y) const;
    void ForwardMouseDown(int Button);
    // The steps of a mouse press: the header, row-selector or no selection it makes; the cell
    // scrolled into view (x, y its position, updated); the cell's value loaded into its editor
    // (or a check box toggled); the editor shown with its text selected.
    void selectAtMouse(int row, int column, float X, float Y);
    void scrollCellIntoView(int row, int column, float w, float H, float &x, float &y);
    void loadCell(int row, int column);
    void showEditor(QWidget *editor);
    void DrawCellFocus(int Row = 0, int Column = 0);
    QWidget *EditorFor(int Column);
    float ColumnsRight(bool FromFirst) const;
    static float SnapX(float v);
    static float SnapY(float v);
    void PlaceEditor();
    void moveEditor(QWidget *editor, float x, float y, float w);
    void FillComboList(int Column);
    void ShowRowSelection();
    void LayoutScrollBars();
    float columnWidth(int column) const;
    int editorHeightTwips(QWidget *editor) const;
    void setSelectionShape(bool visible, const QRect &pixels);
    void setMoveLine(bool visible, int y);
    bool isInside(const QWidget *w) const;

    // Handlers of the children and of the focus.
    void sbHorz_Change();
    void sbVert_Change();
    void txtText_Change();
    void txtText_KeyDown(int &KeyCode, int Shift);
    void cboList_Click();
    void cboList_Change();
    void cboList_KeyDown(short &KeyCode, short &Shift);
    void EnterFocus();
    void ExitFocus();
    // Puts the keyboard into the current cell's editor, making the first visible cell current
    // when none is; nothing while a row or column is selected or a cell's editor has it.
    void placeKeyboard();
    void onFocusChanged(QWidget *old, QWidget *now);
    void deleteSelectedRows();
    void insertRowsBeforeSelection();
    void toggleCaretMode();
    void drawCheckPicture(class QPainter &p, bool on, int x, int y) const;
    // The steps of PaintGrid: the background of the grid or of one row (returns the top pixel of
    // the first row to paint), the rows' cells and lines, one cell (returns the next cell's
    // left pixel), then the caption row over everything.
    int paintRowBackground(class QPainter &p, int Row, int Column, int Clear);
    void paintRows(class QPainter &p, int rowFirst, int rowLast, int colFirst, int colLast, int top);
    int paintCell(class QPainter &p, class qfGridRow &row, int i, int j, int left);
    void paintCaptionRow(class QPainter &p, int colFirst);

    std::unique_ptr<qfGridColumns> mColumns;
    std::unique_ptr<qfGridRows> mRows;
    float mRowHeight = 255;
    int mTopRow = 1;
    int mLeftCol = 1;
    float mHeaderHeight = 255;
    float mRowSelectorWidth = 225;
    float mMouseDownX = 0;
    int mRow = 0;
    int mCol = 0;
    int mEditRow = 0;
    int mEditCol = 0;
    int mSizeCol = 0;
    int mSelStart = 0;
    int mSelEnd = 0;
    std::shared_ptr<qfGridRow> mCurrentRow;
    bool mHasFocus = false;
    bool mActivatedByCode = false;
    bool mMovingRows = false;
    bool mAllowColumnResize = true;
    bool mAllowRowInsert = true;
    bool mAutoRedraw = true;
    bool mCaretMode = false;
    QFont mFont;

    QImage mSurface;
    bool mSelectionVisible = false;
    QRect mSelectionRect;        // pixels
    bool mMoveLineVisible = false;
    int mMoveLineY = 0;          // pixels
    bool mSizeLinesVisible = false;
    int mSizeLineX[2] = {0, 0};  // pixels
    QPoint mPressPos;            // pixels, of the press being handled
    bool mLoadingEditor = false;
    const QEvent *mPreviewedKey = nullptr; // the editor's key the grid has already handled
    bool mSettingScroll = false;
};
