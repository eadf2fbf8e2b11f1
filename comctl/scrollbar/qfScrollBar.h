// qfScrollBar: an arrow button at each end and a dithered track between them, no thumb. A held
// arrow steps Value by SmallChange at once and then again on a repeat timer; every step raises
// Change.
#pragma once

#include "comctl/ComControl.h"
#include "comctl/Enumerations.h"

#include <QTimer>

class qfScrollBar : public ComControl
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "qfComCtl.qfScrollBar")
    Q_CLASSINFO("ClassID", "{7EFF6A1B-DF87-40A0-9FA2-51E33AA9C11A}")
    Q_CLASSINFO("DefaultMember", "Value")
    Q_PROPERTY(qint32 Value READ Value WRITE setValue)
    Q_PROPERTY(qint32 LargeChange READ LargeChange WRITE setLargeChange)
    Q_PROPERTY(qint32 SmallChange READ SmallChange WRITE setSmallChange)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledValue)
    Q_PROPERTY(qint32 Max READ Max WRITE setMax)
    Q_PROPERTY(qint32 Min READ Min WRITE setMin)
    Q_PROPERTY(qfComCtl::qfOrientationEnum Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(qint32 hwnd READ hwnd)
public:
    // Time between two steps while an arrow is held.
    static constexpr int RepeatInterval = 50;

    explicit qfScrollBar(QWidget *parent = nullptr);

    qint32 Value() const { return m_value; }
    void setValue(qint32 value);
    // Kept and saved, used by nothing: the bar has no paging.
    qint32 LargeChange() const { return m_largeChange; }
    void setLargeChange(qint32 value);
    qint32 SmallChange() const { return m_smallChange; }
    void setSmallChange(qint32 value);
    // Stored only: it changes neither drawing nor mouse handling.
    bool Enabled() const { return m_enabled; }
    void setEnabledValue(bool value);
    qint32 Max() const { return m_max; }
    void setMax(qint32 value);
    qint32 Min() const { return m_min; }
    void setMin(qint32 value);
    qfComCtl::qfOrientationEnum Orientation() const { return m_orientation; }
    void setOrientation(qfComCtl::qfOrientationEnum value);
    qint32 hwnd() const;

    Q_INVOKABLE void AboutBox();

    void ReadProperties(const PropertyBag &bag) override;
    void WriteProperties(PropertyBag &bag) const override;

    bool isStepping() const { return m_pressed; }

signals:
    void Change();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Hit { None, Decrement, Increment };
    Hit hitTest(double X, double Y) const;
    void layoutControl();
    void paintControl();
    QRect arrowBox(Hit which) const;
    void drawArrowEdge(Hit which, unsigned kind);
    void pressAt(double X, double Y, Qt::MouseButtons buttons);
    void step();
    void release();

    qfComCtl::qfOrientationEnum m_orientation = qfComCtl::qfOrientationVertical;
    qint32 m_smallChange = 0, m_largeChange = 0;
    qint32 m_min = 0, m_max = 0, m_value = 0;
    bool m_enabled = false;
    double m_arrowVertical = 0, m_arrowHorizontal = 0; // twips
    bool m_pressed = false;
    Hit m_direction = Hit::None;
    bool m_laying = false;
    QTimer m_repeat;
    QImage m_pattern;
};
