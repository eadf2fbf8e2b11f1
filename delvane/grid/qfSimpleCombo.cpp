#include "delvane/grid/qfSimpleCombo.h"

#include "delvane/grid/frmAbout.h"
#include "platform/forms/GeneralFunctions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace {

// The key code reported for a sign typed as text, which no handler reads as a command.
constexpr short kSignKeyCode = 255;

// The drop-down button: a raised (or, while pressed, sunken) edge with a downward triangle.
class ComboDropButton : public QWidget
{
public:
    ComboDropButton(QWidget *parent, const bool *sunken) : QWidget(parent), m_sunken(sunken)
    {
        setEnabled(false); // takes no mouse input: a press on it reaches the combo box itself
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Active, QPalette::Button));
        const QColor tl = pal.color(*m_sunken ? QPalette::Mid : QPalette::Light);
        const QColor br = pal.color(*m_sunken ? QPalette::Light : QPalette::Mid);
        p.setPen(tl);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(br);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        const int cx = width() / 2, cy = height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(pal.color(QPalette::Active, QPalette::ButtonText));
        const QPoint triangle[3] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
        p.drawPolygon(triangle, 3);
    }

private:
    const bool *m_sunken;
};

} // namespace

namespace delvane {

qfSimpleCombo::qfSimpleCombo(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    cboList = new QComboBox(this);
    // The list drops below the control instead of over it.
    cboList->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    cboList->setFocusPolicy(Qt::NoFocus);
    txtCombo = new QLineEdit(this);
    txtCombo->setFrame(false);
    picButton = new ComboDropButton(this, &mButtonSunken);
    float w = 0;
    GetScrollBarSize(&w, nullptr);
    picButton->resize(static_cast<int>(std::nearbyint(w / 15)), 17);
    setFocusProxy(txtCombo);

    txtCombo->installEventFilter(this);
    connect(txtCombo, &QLineEdit::textChanged, this, [this] {
        if (mInListClick)
            emit Click();
        else
            emit Change();
    });
    connect(cboList, qOverload<int>(&QComboBox::activated), this, [this] { takeListItemOver(); });
    // The window the drop-down list opens in, and the list's own surface.
    mPopup = cboList->view()->window();
    mPopup->installEventFilter(this);
    cboList->view()->viewport()->installEventFilter(this);
}

void qfSimpleCombo::AboutBox() { showDelvaneAboutBox(); }

void qfSimpleCombo::AddItem(const QString &Text) { cboList->addItem(Text); }
void qfSimpleCombo::Clear() { cboList->clear(); }
int qfSimpleCombo::ListIndex() const { return cboList->currentIndex(); }

void qfSimpleCombo::setListIndex(int index)
{
    cboList->setCurrentIndex(index);
    takeListItemOver();
}

QString qfSimpleCombo::Text() const { return txtCombo->text(); }
void qfSimpleCombo::setText(const QString &text) { txtCombo->setText(text); }
int qfSimpleCombo::SelStart() const
{
    return txtCombo->hasSelectedText() ? txtCombo->selectionStart() : txtCombo->cursorPosition();
}
void qfSimpleCombo::setSelStart(int v)
{
    txtCombo->deselect();
    txtCombo->setCursorPosition(v);
}
int qfSimpleCombo::SelLength() const { return static_cast<int>(txtCombo->selectedText().size()); }
void qfSimpleCombo::setSelLength(int v) { txtCombo->setSelection(SelStart(), v); }
QString qfSimpleCombo::SelText() const { return txtCombo->selectedText(); }
void qfSimpleCombo::setSelText(const QString &v) { txtCombo->insert(v); }

void qfSimpleCombo::setFont(const QFont &font)
{
    QWidget::setFont(font);
    txtCombo->setFont(font);
    cboList->setFont(font);
}

bool qfSimpleCombo::isListOpen() const { return cboList->view() && cboList->view()->isVisible(); }

void qfSimpleCombo::setFocusToText() { txtCombo->setFocus(Qt::OtherFocusReason); }

void qfSimpleCombo::pressButton()
{
    mButtonSunken = true;
    picButton->repaint();
    txtCombo->selectAll();
    // The list opens with the edit text's item highlighted when there is one.
    const int match = cboList->findText(txtCombo->text());
    if (match >= 0)
        cboList->setCurrentIndex(match);
    // The list is as wide as its longest entry, at least as wide as the control.
    cboList->view()->setMinimumWidth(std::max(width(), cboList->view()->sizeHintForColumn(0) + 24));
    cboList->showPopup();
    mButtonSunken = false;
    picButton->update();
}

void qfSimpleCombo::takeListItemOver()
{
    // The list reports only committed choices (a click or Enter), never a selection that the
    // arrow keys move on the open list, so every report is taken over.
    mInListClick = true;
    txtCombo->setText(cboList->currentText());
    txtCombo->selectAll();
    mInListClick = false;
    if (mHasFocus || txtCombo->hasFocus())
        txtCombo->setFocus(Qt::OtherFocusReason);
}

void qfSimpleCombo::resizeEvent(QResizeEvent *)
{
    const int bw = picButton->width();
    picButton->setGeometry(std::max(0, width() - bw), 0, bw, height());
    txtCombo->setGeometry(0, 0, std::max(0, width() - bw), height());
    cboList->setGeometry(0, height() - cboList->sizeHint().height(), width(), cboList->sizeHint().height());
    cboList->lower();
}

void qfSimpleCombo::mousePressEvent(QMouseEvent *)
{
    pressButton();
    mKeepListOnRelease = isListOpen();
}

bool qfSimpleCombo::pickItemByTyping(const QString &typed)
{
    QString text = txtCombo->text();
    const int start = txtCombo->hasSelectedText() ? txtCombo->selectionStart() : txtCombo->cursorPosition();
    text.replace(start, txtCombo->selectedText().size(), typed);
    const int end = start + static_cast<int>(typed.size());
    // Only typing at the end completes: a character put in the middle stays where it was typed.
    if (end != text.size())
        return false;
    const int match = cboList->findText(text, Qt::MatchStartsWith);
    if (match < 0)
        return false;
    const QString item = cboList->itemText(match);
    cboList->setCurrentIndex(match);
    txtCombo->setText(item);
    txtCombo->setSelection(static_cast<int>(item.size()), end - static_cast<int>(item.size()));
    return true;
}

bool qfSimpleCombo::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = cboList->view();
    if (watched == mPopup || watched == view->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease && mKeepListOnRelease) {
            // The release of the press that opened the list: on an item it picks that item (the
            // press was dragged there); anywhere else the list stays open for a choice.
            mKeepListOnRelease = false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex item = view->indexAt(view->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()));
            if (item.isValid() && watched == view->viewport()) {
                cboList->setCurrentIndex(item.row());
                cboList->hidePopup();
                takeListItemOver();
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Hide)
            mKeepListOnRelease = false;
        return QWidget::eventFilter(watched, event);
    }
    if (watched != txtCombo)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A list whose value is one of its items has no caret to place: a click takes the whole
        // text, which the next typed character replaces.
        if (mTypingPicksItem) {
            txtCombo->setFocus(Qt::MouseFocusReason);
            txtCombo->selectAll();
            return true;
        }
        break;
    case QEvent::FocusIn:
        mHasFocus = true;
        break;
    case QEvent::FocusOut:
        mHasFocus = false;
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        mKeyDown = true;
        // F4 and Alt+Down open the list, as they do on every drop-down.
        if (key->key() == Qt::Key_F4
            || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier))) {
            pressButton();
            return true;
        }
        short code = 0;
        switch (key->key()) {
        case Qt::Key_Left: code = 37; break;
        case Qt::Key_Up: code = 38; break;
        case Qt::Key_Right: code = 39; break;
        case Qt::Key_Down: code = 40; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: code = 13; break;
        case Qt::Key_F2: code = 113; break;
        default:
            // A sign typed as text ("(", "%", "&", "'") has no key code of its own: its number
            // is that of an arrow key, which would move out of the cell instead of typing it.
            code = key->key() < Qt::Key_A && !key->text().isEmpty() && key->key() != Qt::Key_Space
                           && !(key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)
                       ? kSignKeyCode
                       : static_cast<short>(key->key() & 0xFFFF);
            break;
        }
        short shift = static_cast<short>((key->modifiers() & Qt::ShiftModifier ? 1 : 0)
                                         | (key->modifiers() & Qt::ControlModifier ? 2 : 0)
                                         | (key->modifiers() & Qt::AltModifier ? 4 : 0));
        emit KeyDown(code, shift);
        if (code == 0)
            return true;
        if (!key->text().isEmpty()) {
            short ascii = static_cast<short>(key->text().at(0).unicode());
            emit KeyPress(ascii);
            if (ascii == 0)
                return true;
            if (mTypingPicksItem && key->text().at(0).isPrint()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                && pickItemByTyping(QString(QChar(ascii))))
                return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        mKeyDown = false;
        short code = static_cast<short>(key->key() & 0xFFFF);
        short shift = 0;
        emit KeyUp(code, shift);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace delvane
