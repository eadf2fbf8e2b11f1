// qfSizer: a thin bar the user drags to move the border between two panes. While a button is
// held it shows where the bar will go as an inverted band; on release it moves itself along
// its axis and raises Moved; the host then lays out its panes around it.
#pragma once

#include "comctl/ComControl.h"
#include "comctl/Enumerations.h"

#include <QList>
#include <QPointer>

class qfSizer : public ComControl
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "qfComCtl.qfSizer")
    Q_CLASSINFO("ClassID", "{B3C99B4A-E7ED-4940-84DA-90E69C7E6E5B}")
    Q_PROPERTY(qfComCtl::qfOrientationEnum Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(float Size READ Size WRITE setSize)
    Q_PROPERTY(float MaxX READ MaxX WRITE setMaxX)
    Q_PROPERTY(float MaxY READ MaxY WRITE setMaxY)
    Q_PROPERTY(float MinX READ MinX WRITE setMinX)
    Q_PROPERTY(float MinY READ MinY WRITE setMinY)
    Q_PROPERTY(qfComCtl::qfBorderStyleEnum BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(qfComCtl::qfBorderPositionEnum BorderPosition READ BorderPosition WRITE setBorderPosition)
    Q_PROPERTY(qint32 hwnd READ hwnd)
public:
    explicit qfSizer(QWidget *parent = nullptr);
    ~qfSizer() override;

    qfComCtl::qfOrientationEnum Orientation() const { return m_orientation; }
    void setOrientation(qfComCtl::qfOrientationEnum value);
    float Size() const { return m_size; }
    void setSize(float value);
    float MaxX() const { return m_maxX; }
    void setMaxX(float value);
    float MaxY() const { return m_maxY; }
    void setMaxY(float value);
    float MinX() const { return m_minX; }
    void setMinX(float value);
    float MinY() const { return m_minY; }
    void setMinY(float value);
    qfComCtl::qfBorderStyleEnum BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qfComCtl::qfBorderStyleEnum value);
    qfComCtl::qfBorderPositionEnum BorderPosition() const { return m_borderPosition; }
    void setBorderPosition(qfComCtl::qfBorderPositionEnum value);
    qint32 hwnd() const;

    // Inverts the band the bar would cover with the pointer at (X, Y) of the control (twips)
    // and the press at the stored press position; the same call again restores the screen.
    Q_INVOKABLE void DrawSizerLine(float X, float Y);

    void ReadProperties(const PropertyBag &bag) override;
    void WriteProperties(PropertyBag &bag) const override;

    // The inverted bands now shown, in screen pixels (what a user sees during a drag).
    QList<QRect> shownBands() const;

signals:
    void Moved(float NewTop, float NewLeft);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void ambientChanged(const QString &name) override;

private:
    void layoutControl();
    void paintControl();
    void checkBounds(float &X, float &Y) const;
    void UserControl_MouseUp(float X, float Y);

    qfComCtl::qfOrientationEnum m_orientation = qfComCtl::qfOrientationHorizontal;
    float m_size = 90;
    float m_maxX = 0, m_maxY = 0, m_minX = 0, m_minY = 0;
    qfComCtl::qfBorderStyleEnum m_borderStyle = qfComCtl::qfBorderRaisedSoft;
    qfComCtl::qfBorderPositionEnum m_borderPosition = qfComCtl::qfBorderPositionRect;

    float m_pressX = 0, m_pressY = 0;
    float m_lineX = 0, m_lineY = 0;
    bool m_laying = false;
    QList<QPointer<QWidget>> m_bands;
};
