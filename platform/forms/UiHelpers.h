// Small user-interface helpers: the yield hook, the wait cursor and twips.
#pragma once

#include <QRect>
#include <Qt>

#include <functional>

class QWidget;

// Lets the message loop run during long work. The program installs processEvents;
// logic tests leave the default, which does nothing.
void DoEvents();
void setYieldHook(std::function<void()> hook);

// Shows the hourglass (or another pointer shape) while alive (when there is a GUI application).
class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active = false;
};

// A read-only box (a description) that a click still enters, to select and copy its text, but
// that Tab and Shift+Tab pass by.
void noTabStop(QWidget &box);

// Keeps a top-level window whole on the screen it shows on (near's screen when given): no
// larger than the screen's free area, and moved inside it where it stands out.
void keepOnScreen(QWidget &window, const QWidget *near = nullptr);
// The top left corner of a window whose outside size is whole, centred on over and then moved
// inside area as far as it fits (a window larger than area starts at area's top left).
QPoint centredPlace(const QSize &whole, const QRect &over, const QRect &area);
// Gives a top-level window its first place: centred on owner (on the free area of the screen
// when there is no owner), no larger than that screen's free area.
void placeCentredOn(QWidget &window, const QWidget *owner);

// Positions and sizes are twips in the system's terms: 15 twips per pixel at 96 dpi.
int twipsToPixels(int twips); // half to even
int pixelsToTwips(int pixels);
