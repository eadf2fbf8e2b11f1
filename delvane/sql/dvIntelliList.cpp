// The completion list's items, word finding, popup placement and the keys of the bound box.
#include "delvane/sql/dvIntelliList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {
// ShowPopup sizes the window for at most this many rows; a longer list also gets the width of a
// scroll bar.
const int kIntelliListMaxRows = 10;
}

dvIntelliList::dvIntelliList(QObject *parent) : QObject(parent), lstList(new QListWidget)
{
    // A frameless tool window that is never activated: the keyboard focus stays in the box.
    lstList->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                            | Qt::WindowDoesNotAcceptFocus);
    lstList->setAttribute(Qt::WA_ShowWithoutActivating);
    lstList->setFocusPolicy(Qt::NoFocus);
    lstList->setFrameShape(QFrame::Box);
    // Sorting moves rows as items arrive, so a row's index says nothing about its Data; AddItem
    // stores the item's number in the row for that.
    lstList->setSortingEnabled(true);
    lstList->setSelectionMode(QAbstractItemView::SingleSelection);
    lstList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    lstList->setFont(tahoma);
    mSeparators << QStringLiteral(" ") << QStringLiteral(":") << QStringLiteral("\n") << QStringLiteral("\t")
                << QStringLiteral(";") << QStringLiteral(".") << QStringLiteral(",");
    // A row pressed with the mouse is the user's choice, which a blank or Tab then inserts.
    connect(lstList, &QListWidget::itemPressed, this, [this](QListWidgetItem *row) { chooseRow(lstList->row(row)); });
}

// The list is created without a parent widget, so nothing else deletes it.
dvIntelliList::~dvIntelliList() { delete lstList; }

void dvIntelliList::AddItem(const QString &Text, const Variant &Data)
{
    // Items with empty Data are not keyed, so they may repeat. The others are compared by the
    // string form of their Data.
    if (!Data.isEmpty()) {
        const QString key = Data.toString();
        if (mItemKeys.contains(key))
            return;
        mItemKeys.insert(key, mItemCount + 1);
    }
    // The count and mItemData grow together: the third item added carries number 3 and finds its
    // Data at mItemData[2], wherever sorting puts its row.
    ++mItemCount;
    mItemData << Data;
    auto *row = new QListWidgetItem(Text);
    row->setData(Qt::UserRole, mItemCount);
    lstList->addItem(row);
    // The longest text is kept beside its width because ShowPopup measures it again in the font
    // the list has by then.
    const int width = QFontMetrics(lstList->font()).horizontalAdvance(Text);
    if (width > mLongestWidth) {
        mLongest = Text;
        mLongestWidth = width;
    }
}

void dvIntelliList::Clear()
{
    // Rows, keys, data and the count go together: item numbers start again at 1 and must index the
    // new mItemData.
    lstList->clear();
    mItemKeys.clear();
    mItemData.clear();
    mItemCount = 0;
    mLongest.clear();
    mLongestWidth = 0;
    mRowChosen = false;
}

int dvIntelliList::rowCount() const { return lstList->count(); }

QString dvIntelliList::selectedText() const
{
    // A row can be current without being selected, so both are checked before it counts.
    const QListWidgetItem *row = lstList->currentItem();
    return row && row->isSelected() ? row->text() : QString();
}

QString dvIntelliList::textBeforeCaret(int signs, bool &whole) const
{
    whole = true;
    if (!mBox)
        return QString();
    QTextCursor c = mBox->textCursor();
    const int caret = c.position();
    // With the caret at 300 and 256 signs asked for, reading starts at 44 and whole is false; the
    // next round asks for 512, starts at 0 and sets whole.
    const int from = std::max(0, caret - signs);
    whole = from == 0;
    c.setPosition(from);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    // As the box's plain text reads: every line break a "\n", a no-break space a blank.
    QString text = c.selectedText();
    // Each sign is replaced by exactly one other, so lengths in this text still equal distances in
    // the document, which SetAutoText relies on when it selects the typed letters.
    for (QChar &sign : text) {
        if (sign == QChar::ParagraphSeparator || sign == QChar::LineSeparator)
            sign = QLatin1Char('\n');
        else if (sign == QChar::Nbsp)
            sign = QLatin1Char(' ');
    }
    return text;
}

QString dvIntelliList::fromTextBeforeCaret(const std::function<QString(const QString &, bool &)> &read) const
{
    // A word ends a few signs before the caret: the text read grows only while the answer
    // needs signs before what was read.
    for (int signs = 256;; signs *= 2) {
        // Each round calls read afresh on a longer text, so a reader must not carry results over
        // from the round before. The loop ends at the latest when the start of the text is
        // reached; with no box bound that is the first round.
        bool whole = true;
        const QString head = textBeforeCaret(signs, whole);
        bool needsMore = false;
        const QString answer = read(head, needsMore);
        if (whole || !needsMore)
            return answer;
    }
}

int dvIntelliList::lastSeparator(const QString &text, int minPosition, int *length) const
{
    int best = -1;
    for (const QString &separator : mSeparators) {
        // An empty separator would be found in every text and could hide the real ones.
        if (separator.isEmpty())
            continue;
        const int at = static_cast<int>(text.lastIndexOf(separator));
        // The strict comparison lets the earlier list entry win when two separators start at the
        // same place. A separator not found gives -1, which minPosition of 0 or more rules out;
        // length is then left untouched.
        if (at >= minPosition && at > best) {
            best = at;
            *length = static_cast<int>(separator.size());
        }
    }
    return best;
}

QString dvIntelliList::GetWordFromCursor(int Index) const
{
    // A separator this close to the start of the text read may belong to a longer one.
    constexpr int kMargin = 8;
    return fromTextBeforeCaret([&](const QString &text, bool &needsMore) {
        QString head = text;
        if (head.isEmpty())
            return QString();
        int from = 0;
        // In "from orders o", Index 0 cuts at the blank at 11 and takes "orders" after the blank
        // at 4. Index 1 goes round again on "from orders" and gives "from"; Index 2 finds no
        // separator left and gives "". Two adjacent separators enclose an empty word: "a, b" gives
        // "" for Index 0.
        const int steps = std::abs(Index) + 1;
        for (int i = 0; i < steps; ++i) {
            int length = 0;
            const int last = lastSeparator(head, 0, &length);
            // The flag is only ever raised, since a doubtful cut in one step makes the later steps
            // doubtful too. A missing separator (-1) also counts as too close to the start.
            needsMore = needsMore || last < kMargin;
            if (last < 0)
                return QString();
            const QString rest = head.left(last);
            // A separator in the first position does not start a word.
            const int before = lastSeparator(rest, 1, &length);
            needsMore = needsMore || before < kMargin;
            from = before >= 0 ? before + length : 0;
            head = rest;
        }
        return head.mid(from);
    });
}

QString dvIntelliList::SearchText()
{
    // Tells "no text before the caret" from "caret right after a separator": both return an empty
    // string, but only the second updates the window title.
    bool empty = true;
    const QString search = fromTextBeforeCaret([&](const QString &head, bool &needsMore) {
        empty = head.isEmpty();
        if (empty)
            return QString();
        int length = 0;
        const int last = lastSeparator(head, 0, &length);
        needsMore = last < 8;
        // "select na" has its last separator at 6, so the search text is "na"; without a separator
        // the whole text is the word.
        return last < 0 ? head : head.mid(last + length);
    });
    if (empty)
        return QString();
    lstList->setWindowTitle(QStringLiteral("Search: ") + search);
    return search;
}

void dvIntelliList::selectRow(int row)
{
    // Any selection starts out as not chosen by the user; only chooseRow sets the flag again.
    mRowChosen = false;
    if (row < 0 || row >= lstList->count()) {
        lstList->setCurrentRow(-1);
        lstList->clearSelection();
        return;
    }
    lstList->setCurrentRow(row);
    lstList->scrollToItem(lstList->item(row));
}

void dvIntelliList::chooseRow(int row)
{
    // selectRow clears mRowChosen, so the flag must be set after it.
    selectRow(row);
    mRowChosen = row >= 0 && row < lstList->count();
}

void dvIntelliList::GetMatch(const QString &Text)
{
    // Selecting through selectRow drops an earlier pick by the user, so after more typing a plain
    // Enter breaks the line again.
    for (int i = 0; !Text.isEmpty() && i < lstList->count(); ++i) {
        if (lstList->item(i)->text().startsWith(Text, Qt::CaseInsensitive)) {
            selectRow(i);
            return;
        }
    }
    selectRow(-1);
}

void dvIntelliList::updateMatch()
{
    // Runs on each text change of the box; a hidden list spares it the reading of the text.
    if (lstList->isVisible())
        GetMatch(SearchText());
}

void dvIntelliList::RaiseBeforePopup()
{
    bool cancel = false;
    emit BeforePopup(cancel);
}

void dvIntelliList::SetControl(QPlainTextEdit *box)
{
    // HidePopup does nothing without a box, so it must run while the former one is still bound.
    if (mBox) {
        HidePopup();
        mBox->removeEventFilter(this);
        disconnect(mBox, nullptr, this, nullptr);
    }
    if (mViewport)
        mViewport->removeEventFilter(this);
    mBox = box;
    mViewport = box ? box->viewport() : nullptr;
    if (!box)
        return;
    lstList->setFont(box->font());
    // Keys and focus changes arrive at the box itself, mouse presses at its viewport, so both are
    // watched.
    box->installEventFilter(this);
    mViewport->installEventFilter(this);
    connect(box, &QPlainTextEdit::textChanged, this, &dvIntelliList::updateMatch);
}

void dvIntelliList::HidePopup()
{
    if (!mBox)
        return;
    lstList->hide();
    mPoppedUp = false;
    mRowChosen = false;
    // Emitted even if the list was not showing; ShowPopup therefore causes it before each popup.
    emit PopupHidden();
}

void dvIntelliList::ShowPopup(bool PopupAtCursor)
{
    HidePopup();
    // A single candidate pops up like any other list: what the user types next is never
    // joined to a value nobody chose.
    if (!mBox || lstList->count() == 0)
        return;
    const QFontMetrics fm(lstList->font());
    const QRect caret = mBox->cursorRect();
    // Moves the list left by the width of the typed letters, so that it lines up with the start of
    // the word.
    const int indent = PopupAtCursor ? 0 : fm.horizontalAdvance(SearchText());
    const QRect screen = (mBox->screen() ? mBox->screen() : QApplication::primaryScreen())->geometry();
    int width = fm.horizontalAdvance(mLongest) + 10 + 2 * lstList->frameWidth();
    if (width > screen.width())
        width = screen.width() - 20;
    const int rowHeight = std::max(lstList->sizeHintForRow(0), fm.height());
    const int rows = std::min(lstList->count(), kIntelliListMaxRows);
    // One spare row is added: 4 rows of 18 pixels give 90, and 25 rows are capped at 10 and give
    // 198.
    const int height = (rows + 1) * rowHeight;
    if (lstList->count() > kIntelliListMaxRows)
        width += lstList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint at = mBox->viewport()->mapToGlobal(caret.topLeft());
    const int caretTop = at.y();
    int x = at.x() - indent;
    int y = caretTop + static_cast<int>(std::lround(1.2 * QFontMetrics(mBox->font()).height()));
    // QRect::right() and bottom() name the last pixel inside, so the edge itself is one further.
    if (x + width > screen.right() + 1)
        x = screen.right() + 1 - width;
    // No room below puts the list above the caret: with a bottom edge at 1080, a caret top at 1000
    // and a height of 198, y becomes 810.
    if (y + height > screen.bottom() + 1)
        y = caretTop - height + 8;
    lstList->setGeometry(x, y, width, height);
    lstList->show();
    GetMatch(SearchText());
    mPoppedUp = true;
}

void dvIntelliList::SetAutoText()
{
    // Hiding first keeps updateMatch from reselecting a row when the insertion changes the text.
    // The list keeps its current row while hidden, so the row can still be read below.
    HidePopup();
    QListWidgetItem *row = lstList->currentItem();
    if (!mBox || !row || !row->isSelected())
        return;
    QString text = row->text();
    const int number = row->data(Qt::UserRole).toInt();
    Variant data = number >= 1 && number <= mItemData.size() ? mItemData[number - 1] : Variant();
    // Handlers get both by reference and may change what is inserted and what TextSet later
    // reports.
    emit BeforeTextSet(text, data);
    // Counted after the signal, so that an edit made by a handler is taken into account. With the
    // caret at 25 and "na" typed, positions 23 to 25 are replaced.
    const int typed = static_cast<int>(SearchText().size());
    QTextCursor c = mBox->textCursor();
    const int end = c.position();
    c.setPosition(end - typed);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(text);
    mBox->setTextCursor(c);
    emit TextSet(text, data);
}

int dvIntelliList::rowsPerPage() const
{
    const int line = std::max(1, QFontMetrics(lstList->font()).height());
    // A list 198 pixels high with 18-pixel lines holds 11 rows, and the page keys then move by 10
    // to keep one row in view.
    return std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(lstList->height()) / line)));
}

bool dvIntelliList::boxKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is left out of the mask, so Ctrl with a keypad key still counts as Ctrl
    // alone.
    const bool ctrlOnly = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;
    const bool visible = lstList->isVisible();
    // Enter puts in only a row the user picked in the list (or asked for with Ctrl); a row the
    // typed letters merely matched stays out and the key breaks the line as it would without
    // the list.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (visible && enter && !mRowChosen && !ctrlOnly) {
        HidePopup();
        return false;
    }
    // Tab, Enter and Esc belong to the popup while it shows (the keypad's Enter and Alt
    // combinations pass on).
    if (visible && mInterceptKeys && !keypad && !(modifiers & Qt::AltModifier)
        && (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Escape)) {
        if (key == Qt::Key_Escape)
            HidePopup();
        else
            SetAutoText();
        return true;
    }
    if (key == Qt::Key_Space && ctrlOnly) {
        bool cancel = false;
        emit BeforePopup(cancel);
        if (cancel)
            return false;
        // Counted after BeforePopup, whose handler may have filled or emptied the list.
        if (lstList->count() == 0)
            QApplication::beep();
        else
            ShowPopup(false);
        return true;
    }
    if (!visible)
        return false;
    // -1 stands for no selected row: Down then goes to row 0, and Up leaves nothing selected.
    const int current = lstList->currentItem() && lstList->currentItem()->isSelected() ? lstList->currentRow() : -1;
    const int last = lstList->count() - 1;
    if (enter && ctrlOnly) {
        SetAutoText();
    } else if (key == Qt::Key_Escape) {
        HidePopup();
    } else if (key == Qt::Key_Down) {
        // At the last row the selection stays put, but chooseRow still marks it as the user's
        // pick, so Enter will insert it.
        chooseRow(current < last ? current + 1 : current);
    } else if (key == Qt::Key_Up) {
        chooseRow(current > 0 ? current - 1 : current);
    } else if (key == Qt::Key_PageDown) {
        chooseRow(std::min(current + rowsPerPage() - 1, last));
    } else if (key == Qt::Key_PageUp) {
        chooseRow(std::max(current - (rowsPerPage() - 1), 0));
    } else if (key == Qt::Key_Home && ctrlOnly) {
        chooseRow(0);
    } else if (key == Qt::Key_End && ctrlOnly) {
        chooseRow(last);
    } else if (enter) {
        // Reached by Enter on a picked row that the interception above did not take, such as the
        // keypad's Enter.
        QApplication::beep();
        SetAutoText();
    } else {
        // Letters and other keys go on to the box; the text change they cause then brings
        // updateMatch to move the selection.
        return false;
    }
    return true;
}

bool dvIntelliList::eventFilter(QObject *watched, QEvent *event)
{
    if (!mBox || (watched != mBox && watched != mViewport))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps the key from the box.
        if (boxKeyDown(key->key(), key->modifiers()))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
        HidePopup();
        break;
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
        // The box lost the focus or moved: the popup would stand in the wrong place.
        if (lstList->isVisible())
            HidePopup();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
