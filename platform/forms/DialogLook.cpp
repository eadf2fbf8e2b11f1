// The shared dialog look.
#include "platform/forms/DialogLook.h"

#include "platform/forms/UiHelpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QDialog>
#include <QFontMetrics>
#include <QStyle>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QFrame>
#include <QLabel>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

// Builds the parts of a dialog whose layout is given in twips, turning each coordinate into pixels
// through twipsToPixels. The add functions create a child of the parent passed in, which owns it,
// and return it for further setup. Keyboard and focus behaviour comes from event filters, each a
// child of the widget it watches, so it goes when that widget does. applyDialogLook installs one
// on the dialog that, at each show, hands the push buttons to markKeyboardFocus, which gives each
// a paint filter of its own.
void placeTwips(QWidget &control, int left, int top, int width, int height)
{
    control.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QFont verdanaFont(double points, bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void useCaptionStyle(QWidget &control)
{
    control.setFont(verdanaFont(8.25, true));
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, Qt::white); // captions; a check box's tick keeps its own colour
    control.setPalette(palette);
    if (auto *label = qobject_cast<QLabel *>(&control))
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel *addLabel(QWidget &parent, const QString &caption, int left, int top, int width, int height)
{
    auto *label = new QLabel(caption, &parent);
    useCaptionStyle(*label);
    placeTwips(*label, left, top, width, height);
    return label;
}

QFrame *addSeparator(QWidget &parent, int x1Twips, int x2Twips, int yTwips)
{
    auto *line = new QFrame(&parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The frame is two pixels high and starts one pixel above the converted position, so the
    // sunken line straddles yTwips.
    line->setGeometry(twipsToPixels(x1Twips), twipsToPixels(yTwips) - 1, twipsToPixels(x2Twips - x1Twips), 2);
    return line;
}

namespace {

// Breaks caption between words so that no line is wider than width pixels in font.
QString wrapCaption(const QString &caption, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    QString line;
    for (const QString &word : caption.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is taken whatever its width, so a word wider than the limit
        // stands alone and overflows instead of leaving an empty line. With width 100, a 4-pixel
        // space and words of 60, 30 and 50, the first two fit at 94 and the third would reach 148,
        // so it starts a new line.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QCheckBox *addCheckBox(QWidget &parent, const QString &caption, int left, int top, int width, int height)
{
    auto *box = new QCheckBox(&parent);
    useCaptionStyle(*box);
    placeTwips(*box, left, top, width, height);
    QStyleOptionButton option;
    option.initFrom(box);
    const QStyle *style = box->style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, box)
                        + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    // The text comes last because wrapping measures with the font and width set above. A check box
    // does not wrap its own caption, so the breaks are put in here, after taking off the tick box,
    // its spacing and two spare pixels.
    box->setText(wrapCaption(caption, box->font(), box->width() - indicator - 2));
    return box;
}

namespace {

class CtrlEnterClicks : public QObject
{
public:
    CtrlEnterClicks(QObject *parent, QAbstractButton &button) : QObject(parent), m_button(&button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & Qt::ControlModifier)) {
                // The button may be destroyed before the text box; the QPointer is then null and
                // nothing is clicked.
                if (m_button && m_button->isEnabled() && !m_button->isHidden())
                    m_button->click();
                // The key is consumed even when the button is disabled or hidden, so Ctrl+Enter
                // does not reach the text box in either case.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> m_button;
};

} // namespace

void clickOnCtrlEnter(QPlainTextEdit &box, QAbstractButton &button)
{
    // Qt runs the filter installed last first, so after a second call for the same box only the
    // newer button is clicked.
    box.installEventFilter(new CtrlEnterClicks(&box, button));
}

int captionWidth(const QPushButton &button)
{
    // The style and font a button draws with are settled once it is polished.
    const_cast<QPushButton &>(button).ensurePolished();
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // The style's own size for the caption, without the minimum width some styles add.
    QString shown = button.text();
    // Drops each ampersand not followed by another, leaving the text as drawn: "&Save && Close" is
    // measured as "Save & Close".
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    QSize contents(button.fontMetrics().horizontalAdvance(shown), button.fontMetrics().height());
    if (!button.icon().isNull())
        contents.rwidth() += button.iconSize().width() + 4;
    const QStyle *style = button.style();
    // A 60-pixel caption with a 16-pixel icon, a margin of 6 and a frame of 2 gives 60 + 20 + 10 +
    // 4 = 94.
    const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button)
                        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    return contents.width() + margins + 4;
}

void widenLeftToCaption(QPushButton &button)
{
    const int need = captionWidth(button);
    // The right edge stays put and the button grows to the left; it never shrinks. At x 100 and
    // width 80, a need of 94 moves it to x 86, still ending at 180.
    if (button.width() < need)
        button.setGeometry(button.x() + button.width() - need, button.y(), need, button.height());
}

namespace {
// Paints the button as usual, then the mark on top while the button holds the focus.
class KeyboardFocusMark : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (m_painting || event->type() != QEvent::Paint || !button || !button->hasFocus())
            return false;
        // The event sent below comes back through this filter. The flag lets that inner pass reach
        // the button's own painting; without it the filter would call itself endlessly.
        m_painting = true;
        QCoreApplication::sendEvent(button, event);
        m_painting = false;
        QPainter painter(button);
        painter.setPen(QPen(button->palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The two-pixel pen is centred on a line three pixels in, so the mark covers the band from
        // two to four pixels inside the edge.
        painter.drawRect(QRectF(button->rect()).adjusted(3, 3, -3, -3));
        // The button has already painted itself; letting the event go on would paint it again over
        // the mark.
        return true;
    }

private:
    bool m_painting = false;
};

const char *const FocusMarkedProperty = "keyboardFocusMarked";

// Marks the push buttons of a dialog with the shared look each time it is shown, so that
// buttons made after the look was applied are marked too.
class DialogButtonFocusMarks : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The search covers nested children too. A button added while the dialog is visible stays
        // unmarked until the next show, unless markKeyboardFocus is called for it.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QWidget *>(watched))
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    markKeyboardFocus(*button);
        return false;
    }
};
} // namespace

void markKeyboardFocus(QAbstractButton &button)
{
    // The flag is kept on the button itself, so repeated shows and direct calls add one filter
    // only. A second would paint the button and its mark again.
    if (button.property(FocusMarkedProperty).toBool())
        return;
    button.setProperty(FocusMarkedProperty, true);
    button.installEventFilter(new KeyboardFocusMark(&button));
}

void applyDialogLook(QDialog &dialog, int clientWidthTwips, int clientHeightTwips)
{
    dialog.setAutoFillBackground(true);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, dialogBackground);
    dialog.setPalette(palette);
    dialog.setFixedSize(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));
    // Changing window flags hides a widget that is already visible, so the look has to be applied
    // before the dialog is shown.
    dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The style's own focus mark does not show on the steel-blue background.
    dialog.installEventFilter(new DialogButtonFocusMarks(&dialog));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centring relies on the fixed size set above. Without a primary screen the position is
        // left alone.
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
}
