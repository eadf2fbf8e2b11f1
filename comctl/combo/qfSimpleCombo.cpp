// The simple combo box control.
#include "comctl/combo/qfSimpleCombo.h"

#include "comctl/Drawing.h"
#include "platform/forms/OleColor.h"
#include "comctl/combo/ComboParts.h"
#include "comctl/combo/KeyCodes.h"
#include "comctl/frmAbout.h"
#include "comctl/scrollbar/qfScrollBar.h"
#include "platform/forms/GeneralFunctions.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <cmath>

using drawing::px;

namespace {

// Joins a text field, a drop-down button and a separate list window into one combo box. Pressing
// the button sizes, draws and shows the list; releasing it gives the list the mouse grab, so that
// presses anywhere arrive in picList_MouseDown, which picks an item, closes the list or forwards
// the press. Items and m_topItem count from 1, and positions are in twips. Keys for the field pass
// through eventFilter, where the host may change or drop them before the field sees them.
QFont tahoma()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    return font;
}

// Hands a press or release on to another widget, at the pointer's position relative to it.
void forwardMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, const QPointF &global)
{
    if (!target)
        return;
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent forwarded(type, local, global, button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &forwarded);
}

} // namespace

qfSimpleCombo::qfSimpleCombo(QWidget *parent) : ComControl(parent)
{
    setFont(tahoma());
    txtCombo = new QLineEdit(this);
    txtCombo->setObjectName(QStringLiteral("txtCombo"));
    txtCombo->setFrame(false);
    txtCombo->installEventFilter(this);
    connect(txtCombo, &QLineEdit::textChanged, this, [this] { emit Change(); });

    picButton = new ComboButton(this);
    picList = new ComboList(this);
    // A child of the list window, so it moves, shows and hides with it.
    sbList = new qfScrollBar(picList);
    sbList->setObjectName(QStringLiteral("sbList"));
    sbList->setSmallChange(1);
    sbList->hide();
    connect(sbList, &qfScrollBar::Change, this, &qfSimpleCombo::sbList_Change);

    float width = 0;
    GetScrollBarSize(&width);
    // Kept in twips; resizeEvent turns it into pixels.
    m_buttonWidth = width;
    m_topItem = 1;
    setFocusProxy(txtCombo);
}

qfSimpleCombo::~qfSimpleCombo()
{
    // Gives the mouse back while picList still exists, and only if the list is the holder, so that
    // another widget's grab is left alone.
    if (QWidget::mouseGrabber() == picList)
        picList->releaseMouse();
}

QString qfSimpleCombo::Text() const
{
    return txtCombo->text();
}

void qfSimpleCombo::setText(const QString &text)
{
    txtCombo->setText(text);
}

void qfSimpleCombo::AddItem(const QString &Text)
{
    m_items.append(Text);
}

void qfSimpleCombo::Clear()
{
    // The items go first: if changing the scroll bar raises its Change signal, drawList already
    // finds an empty list.
    m_items.clear();
    m_topItem = 1;
    sbList->setMax(0);
    sbList->setValue(0);
    sbList->setEnabledValue(false);
}

void qfSimpleCombo::AboutBox()
{
    showAboutBox();
}

bool qfSimpleCombo::isListOpen() const
{
    return picList->isVisible();
}

void qfSimpleCombo::resizeEvent(QResizeEvent *)
{
    const int buttonWidth = px(m_buttonWidth);
    picButton->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    // A control narrower than its button would give a negative width, which is cut to 0.
    txtCombo->setGeometry(0, 0, std::max(0, width() - buttonWidth), height());
}

void qfSimpleCombo::picButton_MouseDown()
{
    picButton->paintButton(true);
    SelectActiveText(txtCombo);

    const int listWidth = width();
    const int rows = m_items.size() > MaxRows ? MaxRows : static_cast<int>(m_items.size());
    int listHeight = px(double(RowHeight) * rows);
    // An empty list still opens, one row high.
    if (listHeight == 0)
        listHeight = px(RowHeight);
    listHeight += 1;

    const QRect control(mapToGlobal(QPoint(0, 0)), size());
    int top = control.top() + control.height();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // On a screen 1000 high, a control ending at 950 with a list of 105 would reach 1055, so the
    // list opens above the control.
    if (screen && screen->geometry().height() < top + listHeight)
        top = control.top() - listHeight;
    // Must come before drawList, which takes the image size from the list's inner area.
    picList->setGeometry(control.left(), top, listWidth, listHeight);

    picList->setBand(QRect());
    drawList();
    picList->show();
    picList->raise();
    // With the focus in the field, its loss is what closes the list when the user turns to another
    // control.
    txtCombo->setFocus();
}

void qfSimpleCombo::picButton_MouseUp()
{
    picButton->paintButton(false);
    // From here on presses outside the list reach it too, which is how it learns that it has to
    // close.
    if (picList->isVisible())
        picList->grabMouse();
}

void qfSimpleCombo::drawList()
{
    const QSize inner = picList->innerSize();
    QImage &image = picList->image();
    image = QImage(inner.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(oleColor::toQColor(oleColor::Window, palette()));
    // Starts without the scroll bar; it comes back below only if the rows do not fit.
    sbList->hide();
    sbList->setEnabledValue(false);

    const double innerHeight = drawing::twips(inner.height());
    QPainter painter(&image);
    painter.setFont(tahoma());
    painter.setPen(oleColor::toQColor(oleColor::WindowText, palette()));
    for (int item = m_topItem; item <= m_items.size(); ++item) {
        const double y = double(item - m_topItem) * RowHeight;
        const int top = px(y);
        // Format 36 is a single line (32) centred vertically (4).
        drawing::drawText(painter, m_items.at(item - 1), 2, top, inner.width() - 2, top + px(RowHeight), 36);
        // The row that crosses the lower border is still drawn, cut off by the image, and ends the
        // loop.
        if (y + RowHeight > innerHeight)
            break;
    }
    painter.end();

    // The list is made one pixel higher than its rows, and its border takes two. Eight rows of 13
    // pixels would leave 104 + 1 - 2 = 103 inside; 103 / 13 rounds down to 7, and adding 1 gives
    // the 8 rows again.
    const int visibleRows = static_cast<int>(std::floor(innerHeight / RowHeight)) + 1;
    if (visibleRows < m_items.size()) {
        sbList->show();
        sbList->setEnabledValue(true);
        // With 20 items and 8 visible the maximum is 12. At that value sbList_Change sets
        // m_topItem to 13, and rows 13 to 20 fill the list.
        sbList->setMax(static_cast<qint32>(m_items.size()) - visibleRows);
    }
    picList->update();
}

void qfSimpleCombo::sbList_Change()
{
    m_topItem = static_cast<short>(sbList->Value() + 1);
    drawList();
    // The list takes the mouse back after the scroll bar was used, so that the next press outside
    // still arrives here.
    if (picList->isVisible())
        picList->grabMouse();
}

void qfSimpleCombo::placeScrollBar()
{
    const QSize inner = picList->innerSize();
    const QPoint origin = picList->contentsRect().topLeft();
    sbList->setGeometry(origin.x() + inner.width() - sbList->width(), origin.y(), sbList->width(), inner.height());
}

void qfSimpleCombo::picList_Resize()
{
    placeScrollBar();
}

bool qfSimpleCombo::insideList(double X, double Y) const
{
    const QSize inner = picList->innerSize();
    return X >= 0 && X <= drawing::twips(inner.width()) && Y >= 0 && Y <= drawing::twips(inner.height());
}

bool qfSimpleCombo::overScrollColumn(double X, double Y) const
{
    const QSize inner = picList->innerSize();
    const double listWidth = drawing::twips(inner.width());
    return X >= listWidth - drawing::twips(sbList->width()) && X <= listWidth && Y >= 0
           && Y <= drawing::twips(inner.height());
}

void qfSimpleCombo::picList_MouseMove(double X, double Y)
{
    if (insideList(X, Y) && !overScrollColumn(X, Y)) {
        // Rows count from 1: a pointer two and a half rows down gives 2 + 1 = 3.
        const int row = static_cast<int>(std::floor(Y / RowHeight)) + 1;
        if (m_items.size() < row) {
            picList->setBand(QRect());
            // Below the last item there is nothing to pick, and the empty tag makes a press there
            // do nothing.
            m_hiliteTag.clear();
        } else {
            const QRect band(0, px(double(row - 1) * RowHeight), picList->innerSize().width(), px(RowHeight));
            picList->setBand(band);
            // The row on screen, not the item number; picList_MouseDown adds the scroll position.
            m_hiliteTag = QString::number(row);
        }
    }
    if (picList->isVisible())
        picList->grabMouse();
}

void qfSimpleCombo::picList_MouseDown(QMouseEvent *event, double X, double Y)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return; // no window-system message for other buttons
    // Released first, so that a widget receiving a forwarded press can take the mouse itself.
    picList->releaseMouse();
    const QPointF global = event->globalPosition();
    QWidget *under = QApplication::widgetAt(global.toPoint());

    if (overScrollColumn(X, Y)) {
        // The scroll bar's arrows work while the list holds the mouse: the press goes on to it.
        forwardMouse(sbList, QEvent::MouseButtonPress, button, global);
        if (picList->isVisible())
            picList->grabMouse();
        return;
    }
    if (!insideList(X, Y) && under != txtCombo) {
        closeList();
        // widgetAt gives null where no widget of this application lies; then the press only closes
        // the list.
        if (under && under != picList && !picList->isAncestorOf(under))
            forwardMouse(under, QEvent::MouseButtonPress, button, global); // the click is not lost
        return;
    }
    if (insideList(X, Y)) {
        if (m_hiliteTag.isEmpty())
            return;
        // With m_topItem 5 and row 3 this is item 7, stored at index 6.
        const int item = m_topItem + m_hiliteTag.toInt() - 1;
        if (item < 1 || item > m_items.size())
            return;
        // The text is set before Change goes out, so a handler that calls Text() reads the chosen
        // item.
        txtCombo->setText(m_items.at(item - 1));
        emit Change();
        closeList();
        SelectActiveText(txtCombo);
        txtCombo->setFocus();
        return;
    }
    // A press on the text field while the list is open reaches the field; the list stays.
    forwardMouse(txtCombo, QEvent::MouseButtonPress, button, global);
}

void qfSimpleCombo::picList_MouseUp(QMouseEvent *event, double X, double Y)
{
    // The counterpart of the press forwarded by picList_MouseDown; without it the scroll bar would
    // not learn that the button is up.
    if (overScrollColumn(X, Y))
        forwardMouse(sbList, QEvent::MouseButtonRelease, event->button(), event->globalPosition());
    if (picList->isVisible())
        picList->grabMouse();
}

void qfSimpleCombo::closeList()
{
    if (QWidget::mouseGrabber() == picList)
        picList->releaseMouse();
    picList->hide();
}

bool qfSimpleCombo::eventFilter(QObject *watched, QEvent *event)
{
    // While a replaced key is being delivered the filter steps aside, or the host would be asked
    // about its own replacement.
    if (watched == txtCombo && !m_replacingKey) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return filterKey(static_cast<QKeyEvent *>(event), false);
        case QEvent::KeyRelease:
            return filterKey(static_cast<QKeyEvent *>(event), true);
        case QEvent::FocusIn:
            placeScrollBar();
            break;
        case QEvent::FocusOut:
            if (isListOpen())
                closeList();
            break;
        default:
            break;
        }
    }
    return ComControl::eventFilter(watched, event);
}

// Hands the field a key the host changed, without showing it to the host a second time.
void qfSimpleCombo::sendReplacedKey(QKeyEvent &replaced)
{
    // sendEvent returns only after the field has handled the key, so the flag covers just that one
    // delivery.
    m_replacingKey = true;
    QCoreApplication::sendEvent(txtCombo, &replaced);
    m_replacingKey = false;
}

// The host sees every key first and may change it; what it leaves is what the field receives.
bool qfSimpleCombo::filterKey(QKeyEvent *event, bool release)
{
    const short original = keyCodes::fromQtKey(event->key());
    short code = original;
    short shift = keyCodes::shiftMask(event->modifiers());
    if (release) {
        emit KeyUp(code, shift);
        // Returning false lets the untouched event go on to the field; true stops it there.
        if (code == original)
            return false;
        // A host that sets the code to 0 drops the key.
        if (code == 0)
            return true;
        QKeyEvent replaced(QEvent::KeyRelease, keyCodes::toQtKey(code), event->modifiers());
        sendReplacedKey(replaced);
        return true;
    }

    emit KeyDown(code, shift);
    const QString text = event->text();
    // Backspace, Return and Escape count as characters too, so the host gets KeyPress for them;
    // keys such as Left carry no text and are settled by their code alone.
    const bool character = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\b' || text.at(0) == u'\r'
                                                || text.at(0) == u'\x1b');
    if (!character) {
        if (code == original)
            return false;
        if (code != 0) {
            QKeyEvent replaced(QEvent::KeyPress, keyCodes::toQtKey(code), event->modifiers());
            sendReplacedKey(replaced);
        }
        return true;
    }

    const short originalAscii = static_cast<short>(text.at(0).unicode());
    short ascii = originalAscii;
    emit KeyPress(ascii);
    if (ascii == originalAscii)
        return false;
    if (ascii != 0) {
        const QString replacement(QChar(static_cast<char16_t>(ascii)));
        // The key is filled in for letters only: 'a' (97) becomes 65, the same as Key_A. Other
        // characters use key 0 and reach the field through the event's text.
        const int key = replacement.at(0).isLetter() ? replacement.at(0).toUpper().unicode() : 0;
        // The replacement text already carries its case, so Shift is taken off the modifiers.
        QKeyEvent replaced(QEvent::KeyPress, key, event->modifiers() & ~Qt::ShiftModifier, replacement);
        sendReplacedKey(replaced);
    }
    return true;
}
