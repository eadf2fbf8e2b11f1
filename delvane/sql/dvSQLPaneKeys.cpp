// The SQL pane's text box events: keys passed to the host as key codes and shift masks after the
// predictive-text handling, and the focus entries that reload the table names.
#include "delvane/sql/dvSQLPane.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// The key code reported for a sign typed as text, or a key without a code of its own, which no
// handler reads as a command.
constexpr int kSignKeyCode = 255;

// The host's key code of a Qt key: letters, digits and the space bar keep their codes; the keys
// of "=", "," and "." (with their shifted characters) become 187, 188 and 190, other signs 255.
int sqlPaneKeyCode(const QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return key;
    // Any other key that types a sign ("(", "%", "$", a letter beyond A-Z) has no code of its
    // own: the low byte of its character's number is another key's code (an arrow, Home, End,
    // the blank, "="), which predictive text would obey instead of taking the sign as typed.
    // So has a key of no code here that types nothing (Caps Lock, Num Lock, the menu key): the
    // low byte of its number is another key's code (Caps Lock's is Home's). Neither is reported
    // as 0, which would swallow the key.
    if (!event->text().isEmpty() || key >= Qt::Key_Escape)
        return kSignKeyCode;
    return key & 0xFF;
}

// Shift 1, Ctrl 2, Alt 4; the shifted characters of the "=", "," and "." keys carry Shift.
int sqlPaneShiftMask(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Less || event->key() == Qt::Key_Greater)
        shift |= 1;
    return shift;
}

} // namespace

bool dvSQLPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtSQL)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyDown(key))
            return true;
        return keyPress(key);
    }
    case QEvent::KeyRelease:
        return keyUp(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        textBoxGotFocus();
        break;
    case QEvent::FocusOut:
        textBoxLostFocus();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool dvSQLPane::keyDown(QKeyEvent *event)
{
    int code = sqlPaneKeyCode(event);
    if (mPredictiveText) {
        try {
            predictiveKeyDown(code);
        } catch (const std::exception &) {
            // Predictive text never stops the key.
        }
    }
    short keyCode = static_cast<short>(code);
    short shift = static_cast<short>(sqlPaneShiftMask(event));
    emit KeyDown(keyCode, shift);
    return keyCode == 0;
}

bool dvSQLPane::keyPress(QKeyEvent *event)
{
    if (event->text().isEmpty() || event->text().at(0).unicode() > 0xFF)
        return false;
    short ascii = static_cast<short>(event->text().at(0).unicode());
    emit KeyPress(ascii);
    return ascii == 0;
}

bool dvSQLPane::keyUp(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return false;
    const int code = sqlPaneKeyCode(event);
    const int mask = sqlPaneShiftMask(event);
    if (mPredictiveText) {
        try {
            predictiveKeyUp(code, mask);
        } catch (const std::exception &) {
            // Predictive text never stops the key.
        }
    }
    short keyCode = static_cast<short>(code);
    short shift = static_cast<short>(mask);
    emit KeyUp(keyCode, shift);
    return keyCode == 0;
}

void dvSQLPane::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    txtSQL->setFocus(event->reason());
}

void dvSQLPane::textBoxGotFocus()
{
    if (mPredictiveText)
        bindCompletionList(true);
    mHasFocus = true;
    reloadTableNames();
    reloadTextReading();
}

void dvSQLPane::textBoxLostFocus()
{
    // Focus moving to the completion list's own popup keeps the list bound.
    bindCompletionList(false);
    mHasFocus = false;
}

void dvSQLPane::hideEvent(QHideEvent *event)
{
    bindCompletionList(false);
    QWidget::hideEvent(event);
}

void dvSQLPane::setPredictiveText(bool v)
{
    mPredictiveText = v;
    emit PropertyChanged(QStringLiteral("PredictiveText"));
    if (v && mHasFocus)
        bindCompletionList(true);
}
