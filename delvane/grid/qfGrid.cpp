// The grid's state, creation, properties, geometry and hit tests, cell navigation and the
// change-event protocol. Painting, mouse and keyboard live in their own files.
#include "delvane/grid/qfGrid.h"

#include "delvane/grid/GridKeyHook.h"
#include "delvane/grid/qfSimpleCombo.h"
#include "platform/com/PropertyBag.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

namespace {
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. SnapX
// and SnapY cut off instead.
float gridNearest(float v) { return static_cast<float>(std::nearbyint(v)); }
} // namespace

qfGrid::qfGrid(QWidget *parent) : QWidget(parent)
{
    // Initialize.
    mColumns = std::make_unique<qfGridColumns>(this);
    mRows = std::make_unique<qfGridRows>(this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    mFont = tahoma;
    QWidget::setFont(tahoma);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt no longer erases the background before painting, so the paint code has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(static_cast<int>(6930 / TwipsPerPixel), static_cast<int>(3525 / TwipsPerPixel));

    sbVert = new QScrollBar(Qt::Vertical, this);
    sbHorz = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar *bar : {sbVert, sbHorz}) {
        // The range starts at 1, in line with rows and columns, which are numbered from 1.
        bar->setRange(1, 1);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // A click on a scroll bar must not take the focus away from the grid or its open editor.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    connect(sbHorz, &QScrollBar::valueChanged, this, [this] { sbHorz_Change(); });
    connect(sbVert, &QScrollBar::valueChanged, this, [this] { sbVert_Change(); });
    picCorner = new QWidget(this);
    picCorner->setEnabled(false);
    picCorner->setAutoFillBackground(true);
    picCorner->setBackgroundRole(QPalette::Button);
    picCorner->hide();

    txtText = new QLineEdit(this);
    txtText->setFrame(false);
    txtText->setFont(mFont);
    txtText->hide();
    txtText->installEventFilter(this); // key preview: the grid sees the editor's keys first
    connect(txtText, &QLineEdit::textChanged, this, [this] { txtText_Change(); });

    cboList = new delvane::qfSimpleCombo(this);
    cboList->setFont(mFont);
    cboList->hide();
    connect(cboList, &delvane::qfSimpleCombo::Click, this, [this] { cboList_Click(); });
    connect(cboList, &delvane::qfSimpleCombo::Change, this, [this] { cboList_Change(); });
    // The key and shift state are passed by reference so that the handler can change them. That
    // needs a direct connection, which is what Qt uses within one thread.
    connect(cboList, &delvane::qfSimpleCombo::KeyDown, this, [this](short &k, short &s) { cboList_KeyDown(k, s); });

    // Editors are three pixels lower than a row; moveEditor relies on the same figure.
    const int editorHeight = static_cast<int>(gridNearest((mRowHeight - 3 * TwipsPerPixel) / TwipsPerPixel));
    txtText->setFixedHeight(editorHeight);
    cboList->setFixedHeight(editorHeight);
    mHeaderHeight = mRowHeight;

    // This signal reports focus changes in the whole application, so the grid also hears of moves
    // to and from its child editors.
    connect(qApp, &QApplication::focusChanged, this, &qfGrid::onFocusChanged);
    PaintGrid(Missing, Missing, Missing, false);
}

qfGrid::~qfGrid()
{
    // The hook may belong to another grid by now. Only its owner removes it, and must do so before
    // it is destroyed.
    if (hookedGrid() == this)
        RemoveGridKeyHook();
}

// ---- properties ----

void qfGrid::setFont(const QFont &NewFont)
{
    mFont = NewFont;
    QWidget::setFont(NewFont);
    txtText->setFont(mFont);
    cboList->setFont(mFont);
    // "Wq" has both a tall letter and a descender. If it measures 13 pixels, rows and header
    // become 17 pixels high and the editors 14.
    const float h = static_cast<float>(QFontMetrics(mFont).boundingRect(QStringLiteral("Wq")).height()) * TwipsPerPixel
                    + 4 * TwipsPerPixel;
    // The height is rounded to whole pixels, because row positions are multiples of it.
    mRowHeight = gridNearest(h / TwipsPerPixel) * TwipsPerPixel;
    mHeaderHeight = mRowHeight;
    const int editorHeight = static_cast<int>(gridNearest((mRowHeight - 3 * TwipsPerPixel) / TwipsPerPixel));
    txtText->setFixedHeight(editorHeight);
    cboList->setFixedHeight(editorHeight);
    Refresh();
    emit PropertyChanged(QStringLiteral("Font"));
}

void qfGrid::setAllowColumnResize(bool v)
{
    // The signal is sent even if the value stays the same.
    mAllowColumnResize = v;
    emit PropertyChanged(QStringLiteral("AllowColumnResize"));
}

void qfGrid::setAllowRowInsert(bool v)
{
    mAllowRowInsert = v;
    emit PropertyChanged(QStringLiteral("AllowRowInsert"));
}

void qfGrid::setAutoRedraw(bool v)
{
    mAutoRedraw = v;
    // Switching redraw back on paints at once, so changes made in the meantime show up.
    if (v)
        Refresh();
}

void qfGrid::Refresh() { PaintGrid(Missing, Missing, Missing, true); }

void qfGrid::SetFocus() { setFocus(Qt::OtherFocusReason); }

void qfGrid::InitProperties()
{
    // Sets the fields directly, without signals. The values match the defaults in ReadProperties
    // and have to stay in step with them.
    mAllowColumnResize = true;
    mAllowRowInsert = true;
}

void qfGrid::ReadProperties(const PropertyBag &bag)
{
    mAllowColumnResize = bag.ReadProperty(QStringLiteral("AllowColumnResize"), true).toBool();
    mAllowRowInsert = bag.ReadProperty(QStringLiteral("AllowRowInsert"), true).toBool();
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"));
    // A missing or unusable font falls back to the application's. Unlike the two flags above, the
    // font goes through its setter, because row and editor heights depend on it; this also
    // repaints and sends PropertyChanged.
    setFont(font.canConvert<QFont>() && font.isValid() ? font.value<QFont>() : QApplication::font());
}

void qfGrid::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("AllowColumnResize"), mAllowColumnResize);
    bag.WriteProperty(QStringLiteral("AllowRowInsert"), mAllowRowInsert);
    // The default given here is the font ReadProperties falls back to, so the two belong together.
    bag.WriteProperty(QStringLiteral("Font"), mFont, QApplication::font());
}

// ---- geometry ----

float qfGrid::columnWidth(int column) const { return mColumns->Item(column)->Width(); }

// Cuts a position in twips to a whole pixel, towards zero: 2.7 pixels become 2, and -2.7 become
// -2.
float qfGrid::SnapX(float v) { return std::trunc(v / TwipsPerPixel) * TwipsPerPixel; }
float qfGrid::SnapY(float v) { return std::trunc(v / TwipsPerPixel) * TwipsPerPixel; }

// Gives the right edge of the last column in twips. Counting from the first column yields the full
// width, however wide; counting from mLeftCol stops at the visible width.
float qfGrid::ColumnsRight(bool FromFirst) const
{
    float right = mRowSelectorWidth;
    const int count = mColumns->Count();
    for (int j = FromFirst ? 1 : mLeftCol; j <= count; ++j) {
        right += columnWidth(j);
        if (!FromFirst && right >= scaleWidth())
            return scaleWidth();
    }
    return right;
}

// Finds the cell at a point given in twips. Either pointer may be null if that part is not wanted,
// and -1 means nothing was hit.
void qfGrid::GetRowColumnIndex(int *Row, int *Column, float X, float Y, bool FromLeftCol, bool) const
{
    if (Column) {
        *Column = -1;
        float edge = mRowSelectorWidth;
        for (int j = FromLeftCol ? mLeftCol : 1; j <= mColumns->Count(); ++j) {
            const float w = columnWidth(j);
            // Both edges count as inside, so a point exactly on a border belongs to the column on
            // its left.
            if (edge <= X && X <= edge + w) {
                *Column = j;
                break;
            }
            edge += w;
        }
    }
    if (Row) {
        *Row = -1;
        if (Y > mHeaderHeight) {
            // Subtracting mRowHeight skips the header, which the constructor and setFont make
            // equally high. With 17-pixel rows, mTopRow 5 and Y at 40 pixels, 23 / 17 is cut to 1
            // and the row is 6. Below the last row the result is -1.
            const int r = mTopRow + static_cast<int>(std::trunc((Y - mRowHeight) / mRowHeight));
            *Row = r > mRows->Count() ? -1 : r;
        }
    }
}

// The reverse of GetRowColumnIndex: gives a cell's top left corner in twips, or -1 for a part that
// is scrolled out of view. A column beyond the right edge still gets its position.
void qfGrid::GetRowColumnXY(int Row, int Column, float *X, float *Y, bool FromLeftCol, bool) const
{
    if (X) {
        *X = -1;
        if (Column >= mLeftCol) {
            float x = mRowSelectorWidth;
            for (int j = FromLeftCol ? mLeftCol : 1; j <= Column - 1; ++j)
                x += columnWidth(j);
            *X = x;
        }
    }
    if (Y) {
        // With 17-pixel rows and mTopRow 5, row 7 starts at 17 + 2 * 17 = 51 pixels.
        float y = SnapY(mHeaderHeight + static_cast<float>(Row - mTopRow) * mRowHeight);
        if (y < mHeaderHeight || y > scaleHeight())
            y = -1;
        *Y = y;
    }
}

// Finds the column whose right border lies within two pixels of X, in the header only. 0 means
// none, as columns count from 1.
int qfGrid::ColumnBorderAt(float X, float Y) const
{
    if (Y < 0 || Y > mHeaderHeight)
        return 0;
    int result = 0;
    float edge = mRowSelectorWidth;
    for (int j = mLeftCol; j <= mColumns->Count(); ++j) {
        const float w = columnWidth(j);
        if (w <= 0)
            continue;
        edge += w;
        // The loop goes on after a match, so where narrow columns put two borders in reach, the
        // one further right wins.
        if (edge - 2 * TwipsPerPixel <= X && X <= edge + 2 * TwipsPerPixel)
            result = j;
    }
    return result;
}

// ---- navigation ----

void qfGrid::GotoRowCol(const Variant &Row, const Variant &Column, bool AutoFix)
{
    // Row and column may each be an index or a key. Each reading has its own try, so one that
    // fails leaves the others' results alone.
    int r = 0, c = 0;
    try { r = Row.toInteger(); } catch (...) { /* not an index: the key reading below may name it */ }
    try { c = Column.toInteger(); } catch (...) { /* not an index: the key reading below may name it */ }
    try { r = mRows->Item(Row)->Index(); } catch (...) { /* not a key: the index reading above stands */ }
    try { c = mColumns->Item(Column)->Index(); } catch (...) { /* not a key: the index reading above stands */ }
    // AutoFix wraps around: with 10 rows, 0 leads to row 10 and 11 to row 1. Columns wrap the same
    // way, without changing the row.
    if (AutoFix) {
        if (r <= 0) {
            r = mRows->Count();
            sbVert->setValue(sbVert->maximum());
        }
        if (r > mRows->Count()) {
            r = 1;
            sbVert->setValue(1);
        }
        if (c <= 0) {
            c = mColumns->Count();
            sbHorz->setValue(sbHorz->maximum());
        }
        if (c > mColumns->Count()) {
            c = 1;
            sbHorz->setValue(1);
        }
    }
    float x = -1, y = -1;
    GetRowColumnXY(r, c, &x, &y);
    // Both loops stop at the end of the scroll range, whatever the geometry says.
    while (y < mHeaderHeight && sbVert->value() > sbVert->minimum()) {
        sbVert->setValue(sbVert->value() - 1);
        // The scroll bar's handler runs inside setValue, so the position is worked out afresh
        // after each step.
        GetRowColumnXY(r, c, &x, &y);
    }
    while (x < mRowSelectorWidth && sbHorz->value() > sbHorz->minimum()) {
        sbHorz->setValue(sbHorz->value() - 1);
        GetRowColumnXY(r, c, &x, &y);
    }
    float w = 0;
    try { w = columnWidth(c); } catch (...) { /* no such column: the click lands at its left edge */ }
    // The move is made as a click in the middle of the cell, so keyboard and mouse share one path.
    MouseDown(0, 0, x + w / 2, y + mRowHeight / 2);
}

// Moves one cell on, or back with Shift, and changes rows at the ends. With three columns, row 2
// column 3 leads to row 3 column 1. False means that no cell was found and the caller has to deal
// with the key.
bool qfGrid::TabToNextCell(bool shiftDown)
{
    int r = mRow, c = mCol;
    // 0 means there is no current cell to start from.
    if (r == 0 || c == 0)
        return false;
    const int rows = mRows->Count(), cols = mColumns->Count();
    // Hidden columns (width 0) are stepped over; past the last cell (before the first) the
    // key belongs to the window, so the keyboard can leave the grid.
    do {
        if (!shiftDown) {
            if (c < cols) {
                ++c;
            } else if (r < rows) {
                ++r;
                c = 1;
            } else {
                return false;
            }
        } else {
            if (c > 1) {
                --c;
            } else if (r > 1) {
                --r;
                c = cols;
            } else {
                return false;
            }
        }
    } while (columnWidth(c) == 0);
    // The target is already within range, so no wrapping is wanted.
    GotoRowCol(Variant(r), Variant(c), false);
    return true;
}

void qfGrid::leaveGrid(bool forward)
{
    // The next (previous) control of the window that takes Tab, past the grid's own editors,
    // which follow the grid in the focus chain; within the sub-window that holds the grid.
    QWidget *scope = window();
    // The nearest enclosing sub-window, if there is one, replaces the top-level window as the
    // limit of the search.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (p->windowType() == Qt::SubWindow) {
            scope = p;
            break;
        }
    // The focus chain is a ring. Coming back to the grid means no other control qualifies, and the
    // focus stays where it is.
    for (QWidget *w = forward ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!isInside(w) && scope->isAncestorOf(w) && w->isVisibleTo(scope) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            // The Tab reason matters to the target: a line edit, for example, selects its text
            // when entered this way.
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
}

// ---- change events ----

void qfGrid::RaiseBeforeChange(int row, int column, bool &cancel)
{
    // A value left over from the caller must not count as a veto. Listeners refuse the change by
    // setting the flag through the reference.
    cancel = false;
    emit BeforeChange(row, column, cancel);
}

void qfGrid::RaiseAfterChange(int row, int column) { emit AfterChange(row, column); }

void qfGrid::ResizeRows()
{
    for (int i = 1; i <= mRows->Count(); ++i)
        mRows->Item(i)->ResizeCells();
}

// ---- editors ----

QWidget *qfGrid::EditorFor(int Column)
{
    // One text box and one combo serve the whole grid and are moved from cell to cell. Null means
    // that cells of this column cannot be edited.
    switch (mColumns->Item(Column)->Style()) {
    case qfGridColumn::StyleText:
        return txtText;
    case qfGridColumn::StyleCombo:
        return cboList;
    default:
        return nullptr;
    }
}

int qfGrid::editorHeightTwips(QWidget *editor) const
{
    return static_cast<int>(static_cast<float>(editor->height()) * TwipsPerPixel);
}

// Takes twips and sets pixels. The editor starts three pixels inside the cell; as PlaceEditor has
// already taken two pixels off the width, a 100-pixel column gets a 96-pixel editor.
void qfGrid::moveEditor(QWidget *editor, float x, float y, float w)
{
    // A hidden column has no room: the editor never gets a size below 0.
    const float width = std::max(0.0f, SnapX(w - 2 * TwipsPerPixel));
    // For a 17-pixel row and a 14-pixel editor this is 1.5 + 1 = 2.5 pixels, cut to 2 below the
    // row's top.
    const float top = SnapY((mRowHeight - static_cast<float>(editorHeightTwips(editor))) / 2 + y + TwipsPerPixel);
    editor->setGeometry(static_cast<int>(SnapX(x + 3 * TwipsPerPixel) / TwipsPerPixel),
                        static_cast<int>(top / TwipsPerPixel), static_cast<int>(width / TwipsPerPixel),
                        static_cast<int>(SnapY(mRowHeight - 3 * TwipsPerPixel) / TwipsPerPixel));
}

void qfGrid::PlaceEditor()
{
    if (mRow == 0 || mCol == 0)
        return;
    QWidget *editor = nullptr;
    // The current column may no longer exist, in which case there is nothing to place.
    try {
        editor = EditorFor(mCol);
    } catch (...) {
        return;
    }
    if (!editor)
        return;
    float x = -1, y = -1;
    GetRowColumnXY(mRow, mCol, &x, &y);
    const float w = columnWidth(mCol) - 2 * TwipsPerPixel;
    // A cell scrolled out of view reports -1, and a hidden column leaves no width; in both cases
    // the editor is hidden.
    if (x >= 0 && y >= 0 && w > 0) {
        moveEditor(editor, x, y, w);
        // The editor is positioned even without the focus, but shown only while the grid has it.
        editor->setVisible(mHasFocus);
    } else {
        editor->hide();
    }
}

void qfGrid::HideEditors()
{
    // Hiding the focused editor would push the focus out of the grid: keep it on the grid.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && isInside(focus) && mHasFocus)
        setFocus(Qt::OtherFocusReason);
    txtText->hide();
    cboList->hide();
}

void qfGrid::FillComboList(int Column)
{
    // The combo is shared between columns, so the previous column's entries have to go first.
    cboList->Clear();
    qfGridComboItems *items = mColumns->Item(Column)->ComboItems();
    for (int i = 1; i <= items->Count(); ++i)
        cboList->AddItem(items->Item(Variant(i))->Text());
}
