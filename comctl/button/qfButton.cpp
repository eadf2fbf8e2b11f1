// The flat button control.
#include "comctl/button/qfButton.h"

#include "comctl/Drawing.h"
#include "platform/forms/OleColor.h"
#include "comctl/frmAbout.h"
#include "platform/forms/GeneralFunctions.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <cmath>

using namespace qfComCtl;

namespace {

// Draws a push button into an image and turns mouse, focus and shortcut input into the control's
// signals. The pointer handlers convert their event to twips and codes and pass it to
// trackPointer, which picks the look, repaints when something changed and emits MouseMove and
// MouseOver. paintLook rebuilds the whole picture from the members, so a setter has to store its
// value before it repaints. A left click and the access key meet in clickHandling, which emits
// Click. ReadProperties and WriteProperties carry the same members to and from a property bag.
short buttonCode(Qt::MouseButtons buttons)
{
    short code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

short shiftCode(Qt::KeyboardModifiers modifiers)
{
    // The bits add up, so Shift and Alt together give 1 + 4 = 5.
    short code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

int truncated(double v)
{
    // Rounds toward zero, so a picture larger than the button gets a smaller negative offset: -2.5
    // becomes -2, where floor would give -3.
    return static_cast<int>(std::trunc(v));
}

} // namespace

qfButton::qfButton(QWidget *parent) : ComControl(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and the hot look would not
    // follow a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_font = font();
}

void qfButton::InitProperties()
{
    // The name must already be set when this runs, because it is copied once and later renames do
    // not reach the caption.
    m_caption = objectName();
    if (QWidget *host = parentWidget())
        m_font = host->window()->font();
    // m_caption was assigned directly, not through setCaption, so the access key has to be derived
    // here.
    setAccessKey();
    paintLook(LookNormal);
}

void qfButton::AboutBox()
{
    showAboutBox();
}

void qfButton::setShowDefaultRect(bool value)
{
    m_showDefaultRect = value;
    PropertyChanged(QStringLiteral("ShowDefaultRect"));
}

void qfButton::setShowFocusRect(bool value)
{
    m_showFocusRect = value;
    PropertyChanged(QStringLiteral("ShowFocusRect"));
}

void qfButton::setEnabledValue(bool value)
{
    // The flag is stored before the repaint because paintCaption chooses between plain and
    // embossed text by m_enabled, not by the widget's own state.
    m_enabled = value;
    QWidget::setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
    paintLook(m_look);
}

void qfButton::setTextAlignment(qfTextAlignment value)
{
    m_textAlignment = value;
    PropertyChanged(QStringLiteral("TextAlignment"));
    paintLook(m_look);
}

void qfButton::setUseMaskColor(bool value)
{
    m_useMaskColor = value;
    PropertyChanged(QStringLiteral("UseMaskColor"));
    paintLook(m_look);
}

void qfButton::setMaskColor(quint32 value)
{
    m_maskColor = value;
    PropertyChanged(QStringLiteral("MaskColor"));
    paintLook(m_look);
}

void qfButton::setBackColor(quint32 value)
{
    // The number is kept as it is and turned into a colour on each paint, so a colour that depends
    // on the palette follows a palette change.
    m_backColor = value;
    PropertyChanged(QStringLiteral("BackColor"));
    paintLook(m_look);
}

void qfButton::setForeColor(quint32 value)
{
    m_foreColor = value;
    PropertyChanged(QStringLiteral("ForeColor"));
    paintLook(m_look);
}

void qfButton::setPictureAlignment(qfPictureAlignment value)
{
    m_pictureAlignment = value;
    PropertyChanged(QStringLiteral("PictureAlignment"));
    paintLook(LookNormal);
}

void qfButton::setPicture(const QPixmap &value)
{
    m_picture = value;
    // The size is kept in pixels beside the pixmap. A null picture gives 0 by 0, which makes
    // paintPicture draw nothing and paintCaption reserve no width for it.
    m_pictureWidth = static_cast<float>(value.isNull() ? 0 : value.width());
    m_pictureHeight = static_cast<float>(value.isNull() ? 0 : value.height());
    paintLook(m_look);
    PropertyChanged(QStringLiteral("Picture"));
}

void qfButton::setCaption(const QString &value)
{
    m_caption = value;
    paintLook(LookNormal);
    // Reads m_caption, so it must come after the assignment above.
    setAccessKey();
    PropertyChanged(QStringLiteral("Caption"));
}

void qfButton::setFontValue(const QFont &value)
{
    m_font = value;
    paintLook(LookNormal);
    PropertyChanged(QStringLiteral("Font"));
}

void qfButton::setButtonStyle(qfButtonStyle value)
{
    m_buttonStyle = value;
    PropertyChanged(QStringLiteral("ButtonStyle"));
    paintLook(LookNormal);
}

void qfButton::setAccessKey()
{
    const qsizetype amp = m_caption.indexOf(QLatin1Char('&'));
    // A caption without '&', or with its first '&' as the last character, stops here; this keeps
    // at(amp + 1) below within range.
    if (amp < 0 || amp + 1 >= m_caption.size())
        return;
    // For "E&xit" the '&' is at index 1, so the character at index 2 is taken and stored as 'X'.
    m_accessKey = m_caption.at(amp + 1).toUpper();
    // The earlier shortcut is given up before the new one is grabbed; otherwise the old key would
    // go on sending shortcut events to this widget. An id of 0 means that none is held.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = grabShortcut(QKeySequence::mnemonic(m_caption));
}

bool qfButton::event(QEvent *event)
{
    // The type test must come first, since the cast is valid only for a shortcut event. Shortcuts
    // with another id go on to the base class.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        // Focus moves before the click, so a Click handler already finds the button focused, as it
        // does after a mouse click.
        setFocus(Qt::ShortcutFocusReason);
        clickHandling();
        return true;
    }
    return ComControl::event(event);
}

void qfButton::clickHandling()
{
    // Paints and moves queued by the release run before the host hears of the click.
    DoEvents();
    emit Click();
}

void qfButton::trackPointer(short button, float X, float Y, short shift)
{
    // Both borders count as inside: X equal to scaleWidth() is still in, while -1 is out.
    const bool inside = X >= 0 && X <= scaleWidth() && Y >= 0 && Y <= scaleHeight();
    int newLook;
    // Only the left button alone (1) or the right alone (2) presses the button. The middle button
    // (4), or left and right together (3), falls through to the hover rule. Dragging out with the
    // button held gives the hot look, not the normal one.
    if (button == 1 || button == 2)
        newLook = inside ? LookPressed : LookHot;
    else
        newLook = inside ? LookHot : LookNormal;
    // Moves that change neither the look nor the side of the border cost no repaint.
    if (newLook != m_look || inside != m_pointerOver) {
        paintLook(newLook);
        // paintLook only draws the look it is given. It is recorded here so that later repaints,
        // such as those from setters, can use it again.
        m_look = newLook;
    }
    // A drag is reported outside the button too, a plain hover only inside. During a press or
    // release the flag is off, so the host hears MouseDown or MouseUp without a MouseMove in front
    // of it.
    if ((button != 0 || inside) && m_allowMouseMove)
        emit MouseMove(button, shift, X, Y);
    if (inside != m_pointerOver) {
        // Stored before the signal, so a handler that calls pointerOver() gets the new state.
        m_pointerOver = inside;
        emit MouseOver(inside);
    }
}

void qfButton::mousePressEvent(QMouseEvent *event)
{
    const float X = static_cast<float>(drawing::twips(event->position().x()));
    const float Y = static_cast<float>(drawing::twips(event->position().y()));
    // button() is the one button that changed, so the code here is a single bit and not the sum of
    // all held buttons.
    const short button = buttonCode(event->button()), shift = shiftCode(event->modifiers());
    m_allowMouseMove = false;
    trackPointer(button, X, Y, shift);
    emit MouseDown(button, shift, X, Y);
    m_allowMouseMove = true;
    // The last press decides: pressing the right button while the left is held clears the flag,
    // and the left release that follows is then no click.
    m_leftPressedInside = event->button() == Qt::LeftButton;
}

void qfButton::mouseReleaseEvent(QMouseEvent *event)
{
    const float X = static_cast<float>(drawing::twips(event->position().x()));
    const float Y = static_cast<float>(drawing::twips(event->position().y()));
    const short button = buttonCode(event->button()), shift = shiftCode(event->modifiers());
    m_allowMouseMove = false;
    trackPointer(button, X, Y, shift); // the released button still counts as held
    emit MouseUp(button, shift, X, Y);
    m_allowMouseMove = true;
    // A click needs the left button as the last one pressed here, its release, and a pointer still
    // within the widget. Pressing inside and releasing outside gives MouseUp but no Click.
    const bool click = m_leftPressedInside && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before clickHandling, because DoEvents there can deliver a new press; clearing
    // afterwards would wipe out the flag that press had set.
    m_leftPressedInside = false;
    if (click)
        clickHandling();
}

void qfButton::mouseMoveEvent(QMouseEvent *event)
{
    // A move event has no changed button, so the set of held buttons is used, and several held
    // ones add up.
    trackPointer(buttonCode(event->buttons()), static_cast<float>(drawing::twips(event->position().x())),
                 static_cast<float>(drawing::twips(event->position().y())), shiftCode(event->modifiers()));
}

// While a button is held Qt keeps sending moves to this widget, so mouseMoveEvent looks after the
// look. Otherwise the position -1, -1 fails the inside test and trackPointer returns to
// LookNormal.
void qfButton::leaveEvent(QEvent *)
{
    // The pointer left without a button held: the next position is outside.
    if (QApplication::mouseButtons() == Qt::NoButton)
        trackPointer(0, -1, -1, 0);
}

void qfButton::focusInEvent(QFocusEvent *)
{
    // Must be set before the repaint, which tests it for the focus rectangle and for the default
    // frame.
    m_hasFocus = true;
    paintLook(m_look);
}

void qfButton::focusOutEvent(QFocusEvent *)
{
    m_hasFocus = false;
    m_look = LookNormal;
    paintLook(LookNormal);
    emit MouseOver(false);
}

void qfButton::resizeEvent(QResizeEvent *)
{
    m_look = LookNormal;
    paintLook(LookNormal);
}

void qfButton::ambientChanged(const QString &)
{
    // The name is ignored: whatever ambient property changed, the button is redrawn in its present
    // look with freshly resolved colours.
    paintLook(m_look);
}

void qfButton::paintLook(int look)
{
    const QPalette &pal = palette();
    // Held by reference, so the painter draws straight into the control's image and not into a
    // copy.
    QImage &image = clearImage(oleColor::toQColor(m_backColor, pal));
    QPainter painter(&image);
    painter.setFont(m_font);
    paintEdges(painter, look);
    paintPicture(painter, look);
    paintCaption(painter, look);
    if (m_hasFocus && m_showFocusRect) {
        // A pen of width 0 is one pixel wide at any scale; with the pattern below, every second
        // pixel is drawn.
        QPen dotted(oleColor::toQColor(oleColor::ButtonText, pal), 0);
        dotted.setDashPattern({1, 1});
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // An outline covers one pixel more than the width given, hence the extra -1. At width 100
        // the argument is 91 and the line runs from column 4 to column 95, leaving 4 free pixels
        // on either side.
        painter.drawRect(4, 4, width() - 4 - 4 - 1, height() - 4 - 4 - 1);
    }
    showImage();
}

void qfButton::paintEdges(QPainter &painter, int look)
{
    const int W = width(), H = height();
    // Focus marks a button of any style as default, while being the host's default button counts
    // only for the styles that are not flat. Either way m_showDefaultRect must be on.
    const bool isDefault = ((m_buttonStyle != qfButtonFlat && displayAsDefault()) || m_hasFocus) && m_showDefaultRect;
    // A flat button at rest has no edge, so in design mode a frame shows where it lies.
    bool frame = m_buttonStyle == qfButtonFlat && designMode();
    const QPalette &pal = palette();
    int eL = 0, eT = 0, eR = W, eB = H;
    // The edges move in by one pixel to leave room for the black frame drawn further down. A
    // pressed button gets no such frame and uses the full area.
    if (look != LookPressed && m_buttonStyle != qfButtonFlat && isDefault) {
        eL = 1;
        eT = 1;
        eR = W - 1;
        eB = H - 1;
    }
    auto edge = [&](unsigned kind, unsigned flags) { drawing::drawEdge(painter, eL, eT, eR, eB, kind, flags, pal); };
    if (m_buttonStyle == qfButtonFlat) {
        // Kinds 4 and 2 are a single raised and a single sunken line, thinner than the two-line
        // edges of the other styles. At rest nothing is drawn.
        if (look == LookHot)
            edge(4, drawing::SidesAll);
        else if (look == LookPressed)
            edge(2, drawing::SidesAll);
    } else if (look == LookPressed) {
        // Flags 12 are right and bottom (4 + 8), flags 3 are left and top (1 + 2): a pressed
        // button is sunken on two sides and raised on the other two.
        edge(drawing::EdgeRaised, 12);
        edge(drawing::EdgeSunken, 3);
    } else {
        const bool soft = m_buttonStyle == qfButtonSoft;
        // The soft style shows a thin edge at rest and the full raised edge once hot; the standard
        // style shows the full edge in both looks.
        edge(soft && look == LookNormal ? 4 : drawing::EdgeRaised, drawing::SidesAll);
        if (isDefault)
            frame = true;
    }

    if (frame && m_showDefaultRect) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // One pixel is taken off because the outline covers one more than its width: a button 100
        // pixels wide passes 99 and the line ends in column 99.
        painter.drawRect(0, 0, drawing::px(scaleWidth() - drawing::TwipsPerPixel),
                         drawing::px(scaleHeight() - drawing::TwipsPerPixel));
    }
}

void qfButton::paintPicture(QPainter &painter, int look)
{
    const QPalette &pal = palette();
    const double pw = m_pictureWidth, ph = m_pictureHeight;
    if (!m_picture.isNull() && pw != 0 && ph != 0) {
        // A pressed button moves its picture one pixel right and down.
        const int p = look == LookPressed ? 1 : 0;
        const double w = scaleWidth() / drawing::TwipsPerPixel, h = scaleHeight() / drawing::TwipsPerPixel;
        int x = 0, y = 0;
        switch (m_pictureAlignment) {
        // With a height of 30 and a picture of 16, (30 - 16) / 2 = 7 and y is 8, or 9 when
        // pressed.
        case qfPictureCentreLeft: x = 5 + p; y = truncated((h - ph) / 2) + 1 + p; break;
        case qfPictureCentreMiddle: x = truncated((w - pw) / 2) + 1 + p; y = truncated((h - ph) / 2) + 1 + p; break;
        // With a width of 100 and a picture of 16, x is 100 - 16 - 6 = 78, so six pixels stay free
        // on the right.
        case qfPictureCentreRight: x = static_cast<int>(std::nearbyint(w - pw - 6 + p)); y = truncated((h - ph) / 2) + 1 + p; break;
        case qfPictureTopMiddle: x = truncated((w - pw) / 2) + 1 + p; y = 2 + p; break;
        default: break;
        }
        if (m_useMaskColor)
            CreateMaskedPicture(painter, m_picture, x, y, oleColor::toQColor(m_maskColor, pal));
        else
            painter.drawPixmap(x, y, m_picture);
    }
}

void qfButton::paintCaption(QPainter &painter, int look)
{
    const int W = width(), H = height();
    const QPalette &pal = palette();
    int tL = 0, tT = 0, tR = W, tB = H;
    const quint32 textColor = m_enabled ? m_foreColor : oleColor::Highlight3D;
    const int pwr = static_cast<int>(std::nearbyint(m_pictureWidth));
    // Keeps the caption clear of the picture. A picture 16 wide at the centre left fills columns 5
    // to 20, and the text starts at 8 + 16 = 24.
    switch (m_pictureAlignment) {
    case qfPictureCentreLeft: tL = 8 + pwr; tT = 2; tR = W - 6; tB = H - 3; break;
    case qfPictureCentreRight: tL = 4; tT = 2; tR = W - 8 - pwr; tB = H - 3; break;
    case qfPictureTopMiddle: tB = H - 3; break;
    default: break;
    }

    const int format = m_textAlignment;
    // The shift of the caption in the pressed look and of the embossed copy: one pixel right and down.
    auto shift = [&](int &top, int &bottom, bool onTop) {
        int &vertical = onTop ? top : bottom;
        // Moving one side of the rectangle by 2 moves centred text by 1: from 0 to 100 the middle
        // is 50, from 2 to 100 it is 51. Text that lies against the moved side follows it fully,
        // so there 1 is enough.
        switch (format) {
        case qfTextCentreLeft: tL += 1; vertical += 2; break;
        case qfTextCentreRight: tR += 1; vertical += 2; break;
        case qfTextBottomMiddle: tL += 2; vertical += onTop ? 2 : 1; break;
        default: tL += 2; vertical += 2; break;
        }
    };
    auto draw = [&](quint32 color) {
        painter.setPen(oleColor::toQColor(color, pal));
        drawing::drawText(painter, m_caption, tL, tT, tR, tB, format);
    };
    if (look == LookPressed) {
        shift(tT, tB, false);
        draw(textColor);
    } else if (m_enabled) {
        draw(textColor);
    } else {
        // shift changes the rectangle itself through its captured references, so the original
        // sides are kept for the second copy.
        const int sL = tL, sT = tT, sR = tR, sB = tB;
        shift(tT, tB, true);
        draw(oleColor::Highlight3D);
        tL = sL; tT = sT; tR = sR; tB = sB;
        // The grey copy comes last, so that it lies over the highlight and only the offset rim
        // shows.
        draw(oleColor::GrayText);
    }
}

void qfButton::ReadProperties(const PropertyBag &bag)
{
    // Held back until the end: the other members are assigned directly, without notice or repaint,
    // and setEnabledValue then paints once with all of them in place.
    const bool enabled = bag.ReadProperty("Enabled", true).toBool();
    m_useMaskColor = bag.ReadProperty("UseMaskColor", false).toBool();
    m_maskColor = bag.ReadProperty("MaskColor", 0u).toUInt();
    m_backColor = bag.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    m_foreColor = bag.ReadProperty("ForeColor", 0x80000012u).toUInt();
    m_pictureHeight = bag.ReadProperty("PictureHeight", 0.0f).toFloat();
    m_pictureWidth = bag.ReadProperty("PictureWidth", 0.0f).toFloat();
    // The fallbacks here differ from the member initialisers: a bag without these entries gives no
    // rectangles and the flat style, while a newly built button starts with both rectangles and
    // the soft style.
    m_showFocusRect = bag.ReadProperty("ShowFocusRect", false).toBool();
    m_showDefaultRect = bag.ReadProperty("ShowDefaultRect", false).toBool();
    // A missing entry keeps the present caption; the font below works the same way.
    m_caption = bag.ReadProperty("Caption", m_caption).toString();
    m_buttonStyle = static_cast<qfButtonStyle>(bag.ReadProperty("ButtonStyle", 0).toInt());
    m_pictureAlignment = static_cast<qfPictureAlignment>(bag.ReadProperty("PictureAlignment", 0).toInt());
    m_textAlignment = static_cast<qfTextAlignment>(bag.ReadProperty("TextAlignment", 37).toInt());
    m_picture = bag.ReadProperty("Picture", QVariant::fromValue(QPixmap())).value<QPixmap>();
    m_font = bag.ReadProperty("Font", QVariant::fromValue(m_font)).value<QFont>();
    setAccessKey();
    setEnabledValue(enabled);
}

void qfButton::WriteProperties(PropertyBag &bag) const
{
    // Names and types must match those in ReadProperties, which falls back to its default for a
    // name it does not find. Enumerations are written as integers because they are read back with
    // toInt.
    bag.WriteProperty("UseMaskColor", m_useMaskColor);
    bag.WriteProperty("MaskColor", m_maskColor);
    bag.WriteProperty("Picture", QVariant::fromValue(m_picture));
    bag.WriteProperty("ShowFocusRect", m_showFocusRect);
    bag.WriteProperty("ShowDefaultRect", m_showDefaultRect);
    bag.WriteProperty("Caption", m_caption);
    bag.WriteProperty("ButtonStyle", static_cast<qint32>(m_buttonStyle));
    bag.WriteProperty("Font", QVariant::fromValue(m_font));
    bag.WriteProperty("PictureWidth", m_pictureWidth);
    bag.WriteProperty("PictureHeight", m_pictureHeight);
    bag.WriteProperty("PictureAlignment", static_cast<qint32>(m_pictureAlignment));
    bag.WriteProperty("BackColor", m_backColor);
    bag.WriteProperty("ForeColor", m_foreColor);
    bag.WriteProperty("TextAlignment", static_cast<qint32>(m_textAlignment));
    bag.WriteProperty("Enabled", m_enabled);
}
