// The look the generator's dialogs share: a steel-blue background, white bold Verdana captions,
// a fixed size taken from the client area in twips, centred on the screen.
#pragma once

#include <QColor>
#include <QFont>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

inline const QColor dialogBackground(131, 149, 169);

// Fixes the dialog's client area (twips), paints the shared background, centres it on the screen and
// marks the keyboard focus on its push buttons clearly (markKeyboardFocus).
void applyDialogLook(QDialog &dialog, int clientWidthTwips, int clientHeightTwips);
// Places a control at left, top, width, height given in twips.
void placeTwips(QWidget &control, int left, int top, int width, int height);
// A Verdana font of the given point size (8.25 for the shared captions).
QFont verdanaFont(double points, bool bold);
// White bold Verdana 8.25 pt, the caption style of labels and check boxes on the shared background.
void useCaptionStyle(QWidget &control);
// A label in the caption style at a twips position.
QLabel *addLabel(QWidget &parent, const QString &caption, int left, int top, int width, int height);
// A horizontal separator from (x1, y) to (x2, y), in twips.
QFrame *addSeparator(QWidget &parent, int x1Twips, int x2Twips, int yTwips);
// A check box in the caption style at a twips position whose caption wraps onto further lines
// when it is wider than the box, as long captions of the shared dialogs do.
QCheckBox *addCheckBox(QWidget &parent, const QString &caption, int left, int top, int width, int height);
// In a multi-line box Enter starts a new line; Ctrl+Enter presses the button (the dialog's OK).
void clickOnCtrlEnter(QPlainTextEdit &box, QAbstractButton &button);
// The width (pixels) a push button needs to show its caption (and icon) whole in its style.
int captionWidth(const QPushButton &button);
// Widens a button that is too narrow for its caption, keeping its right edge where it is.
void widenLeftToCaption(QPushButton &button);
// Draws a clear mark (a solid frame in the highlight colour) inside the button while it has the
// keyboard focus, on top of the style's own faint one; the steel-blue background hides that.
void markKeyboardFocus(QAbstractButton &button);
