// F1 in a window: it opens what the window's Help button opens, or the window's own topic of
// the help book where it has no button.
#pragma once

#include <functional>

class QWidget;

// F1 anywhere in window runs showHelp (the window's Help button handler).
void setHelpKey(QWidget &window, std::function<void()> showHelp);
// F1 anywhere in window opens the program's help at contextId.
void setHelpKey(QWidget &window, int contextId);
