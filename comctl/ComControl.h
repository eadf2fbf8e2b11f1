// What the four controls share: the host's ambient values (design mode, default button), the
// host's view of the control's position in twips, the persistent image the control draws
// into, property-changed notices and the property-bag entry points.
#pragma once

#include "platform/com/PropertyBag.h"

#include <QImage>
#include <QWidget>

class ComControl : public QWidget
{
    Q_OBJECT
public:
    explicit ComControl(QWidget *parent = nullptr);
    ~ComControl() override;

    // A newly placed control takes its first values; a loaded one reads them from the bag.
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag &bag) = 0;
    virtual void WriteProperties(PropertyBag &bag) const = 0;

    // Ambient values of the host.
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool design);
    bool displayAsDefault() const { return m_displayAsDefault; }
    void setDisplayAsDefault(bool isDefault);

    // The control's left and top as the host sees them, in twips.
    float hostLeft() const;
    float hostTop() const;
    void setHostLeft(float left);
    void setHostTop(float top);
    // Inner size in twips.
    double scaleWidth() const;
    double scaleHeight() const;

    // The persistent image the control draws into; shown by every paint of the widget.
    const QImage &image() const { return m_image; }

    // Controls alive in this process; the library may be unloaded when it is 0.
    static int liveObjects();

signals:
    // The host saves its property bag when told that a property changed.
    void propertyChanged(const QString &name);

protected:
    void PropertyChanged(const QString &name) { emit propertyChanged(name); }
    virtual void ambientChanged(const QString &) {}
    // Clears the image to colour (keeping its size in step with the widget) and returns it.
    QImage &clearImage(const QColor &color);
    QImage &imageForDrawing() { return m_image; }
    void showImage() { update(); }

    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_designMode = false;
    bool m_displayAsDefault = false;
};
