// The parts of the simple combo box that draw themselves: the drop-down button and the list
// window. Both hand their mouse events to the combo box, which decides what they do.
#pragma once

#include <QFrame>
#include <QImage>
#include <QWidget>

class qfSimpleCombo;

class ComboButton : public QWidget
{
    Q_OBJECT
public:
    explicit ComboButton(qfSimpleCombo *owner);
    // Clears and draws the edge (raised or sunken) with the down arrow centred.
    void paintButton(bool sunken);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qfSimpleCombo *m_owner;
    QImage m_image;
};

// A desktop-level tool window with a single border; its inner area holds the drawn rows.
class ComboList : public QFrame
{
    Q_OBJECT
public:
    explicit ComboList(qfSimpleCombo *owner);
    QImage &image() { return m_image; }
    // The inner area, in pixels and in twips.
    QSize innerSize() const { return contentsRect().size(); }
    // The band that inverts the hot row, in inner pixels; empty when hidden.
    void setBand(const QRect &band);
    QRect band() const { return m_band; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qfSimpleCombo *m_owner;
    QImage m_image;
    QRect m_band;
};
