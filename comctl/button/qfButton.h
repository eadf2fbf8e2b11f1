// qfButton: a push button that draws itself in three styles (flat, standard, soft) and three
// looks (normal, hot, pressed), with an optional picture, a caption with an access key, an
// embossed caption when disabled, a focus rectangle and a default-button frame.
#pragma once

#include "comctl/ComControl.h"
#include "comctl/Enumerations.h"

#include <QFont>
#include <QPixmap>

#include <cstdint>

// Declares the button as its host sees it: properties with stored values, signals for pointer and
// click, and overrides that feed both. Getters only return members, and the painting methods read
// the same members, so what the host reads is what the next paint uses. The look, focus and
// pointer fields are working state that changes with input and is not saved. The picture size is
// the exception among the private values, since it goes into the property bag too.
class QPainter;

class qfButton : public ComControl
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "qfComCtl.qfButton")
    Q_CLASSINFO("ClassID", "{7DAFCDFB-5BE6-421A-807C-37688BB3D5B4}")
    Q_PROPERTY(bool ShowDefaultRect READ ShowDefaultRect WRITE setShowDefaultRect)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledValue)
    Q_PROPERTY(qfComCtl::qfTextAlignment TextAlignment READ TextAlignment WRITE setTextAlignment)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)
    Q_PROPERTY(quint32 MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qfComCtl::qfPictureAlignment PictureAlignment READ PictureAlignment WRITE setPictureAlignment)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ Font WRITE setFontValue)
    Q_PROPERTY(qfComCtl::qfButtonStyle ButtonStyle READ ButtonStyle WRITE setButtonStyle)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
public:
    // The paint methods and look() pass these values as plain int.
    enum Look { LookNormal = 0, LookHot = 1, LookPressed = 2 };

    explicit qfButton(QWidget *parent = nullptr);

    // A newly placed button: its caption is the name the host gave it, its font the host window's.
    void InitProperties() override;
    void ReadProperties(const PropertyBag &bag) override;
    void WriteProperties(PropertyBag &bag) const override;

    bool ShowDefaultRect() const { return m_showDefaultRect; }
    void setShowDefaultRect(bool value);
    // This is the control's own flag. QWidget::isEnabled() can differ, as it is also false while a
    // parent is disabled.
    bool Enabled() const { return m_enabled; }
    void setEnabledValue(bool value);
    qfComCtl::qfTextAlignment TextAlignment() const { return m_textAlignment; }
    void setTextAlignment(qfComCtl::qfTextAlignment value);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool value);
    quint32 MaskColor() const { return m_maskColor; }
    void setMaskColor(quint32 value);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 value);
    qfComCtl::qfPictureAlignment PictureAlignment() const { return m_pictureAlignment; }
    void setPictureAlignment(qfComCtl::qfPictureAlignment value);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &value);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void setShowFocusRect(bool value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &value);
    QFont Font() const { return m_font; }
    void setFontValue(const QFont &value);
    qfComCtl::qfButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(qfComCtl::qfButtonStyle value);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 value);

    Q_INVOKABLE void AboutBox();

    // The look last recorded by pointer, focus loss or resize; a repaint by itself does not change
    // it.
    int look() const { return m_look; }
    bool pointerOver() const { return m_pointerOver; }
    // The key that clicks the button with Alt, or 0.
    QChar accessKey() const { return m_accessKey; }

signals:
    void Click();
    // Sent when the pointer crosses the border, and with false whenever the button loses the
    // focus.
    void MouseOver(bool IsOver);
    // Button is the one that changed: left 1, right 2, middle 4. Shift adds up Shift 1, Ctrl 2 and
    // Alt 4. X and Y are twips from the top left corner.
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);
    // Here Button is the sum of the held buttons, 0 for a plain hover. Positions outside the
    // button arrive only while one is held.
    void MouseMove(short Button, short Shift, float X, float Y);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void ambientChanged(const QString &name) override;

private:
    // Shared by press, release, move and leave, so that the look and the MouseOver signal follow
    // one rule.
    void trackPointer(short button, float X, float Y, short shift);
    // Paints the button in a look: its edges, its picture, its caption, then the focus rectangle.
    void paintLook(int look);
    void paintEdges(QPainter &painter, int look);
    void paintPicture(QPainter &painter, int look);
    void paintCaption(QPainter &painter, int look);
    void clickHandling();
    // To be called after each direct change of m_caption.
    void setAccessKey();

    qfComCtl::qfButtonStyle m_buttonStyle = qfComCtl::qfButtonSoft;
    QString m_caption;
    qfComCtl::qfTextAlignment m_textAlignment = qfComCtl::qfTextCentreMiddle;
    QPixmap m_picture;
    qfComCtl::qfPictureAlignment m_pictureAlignment = qfComCtl::qfPictureCentreLeft;
    bool m_useMaskColor = false;
    quint32 m_maskColor = 0;
    // Colours stay in their numeric form and are resolved against the palette when painting.
    quint32 m_backColor = 0x8000000F;
    quint32 m_foreColor = 0x80000012;
    QFont m_font;
    bool m_enabled = true;
    bool m_showFocusRect = true;
    bool m_showDefaultRect = true;

    int m_look = LookNormal;
    bool m_hasFocus = false;
    bool m_pointerOver = false;
    // False only while a press or release is being handled, which holds back MouseMove from
    // trackPointer.
    bool m_allowMouseMove = true;
    // In pixels. setPicture derives them from the pixmap, but ReadProperties takes them from their
    // own entries.
    float m_pictureWidth = 0, m_pictureHeight = 0;
    QChar m_accessKey;
    // The id that event() compares with; 0 means no shortcut is held.
    int m_shortcutId = 0;
    // True from a left press until the next release or the press of another button.
    bool m_leftPressedInside = false;
};
