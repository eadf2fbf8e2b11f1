// General functions shared by the control libraries.
#include "platform/forms/GeneralFunctions.h"

#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

// Small stateless helpers that convert between Qt's units and objects and what callers expect:
// pixels become twips, two 16-bit halves become one value, and a mask colour becomes transparency.
// Text selection tries the control itself first and a window's focused child second.
void GetScrollBarSize(float *Width, float *Height)
{
    int extent = 16;
    if (auto *style = QApplication::style())
        extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (Width)
        *Width = static_cast<float>(pixelsToTwips(extent));
    if (Height)
        *Height = static_cast<float>(pixelsToTwips(extent));
}

std::int32_t MakeLong(std::int16_t Low, std::int16_t High)
{
    // Both halves pass through uint16_t first, so a negative Low cannot spread its sign into the
    // upper half: MakeLong(-1, 1) gives 0x0001FFFF, or 131071.
    const auto packed = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(High)) << 16)
                        | static_cast<std::uint16_t>(Low);
    return static_cast<std::int32_t>(packed);
}

void CreateMaskedPicture(QPainter &DC, const QPixmap &Bitmap, int X, int Y, const QColor &MaskColor)
{
    if (Bitmap.isNull())
        return;
    QImage image = Bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison, so a pixel matches on its red, green and blue alone.
    const QRgb mask = MaskColor.rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == mask)
                line[x] = 0;
    }
    DC.drawImage(X, Y, image);
}

namespace {

bool selectAllText(QObject *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->selectAll();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
        // A combo box without a line edit still counts as handled; there is merely nothing to
        // select.
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(control)) {
        text->selectAll();
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        plain->selectAll();
        return true;
    }
    return false;
}

} // namespace

void SelectActiveText(QObject *Control)
{
    if (!Control || selectAllText(Control))
        return;
    auto *widget = qobject_cast<QWidget *>(Control);
    if (widget && widget->isWindow()) {
        if (QWidget *active = widget->focusWidget())
            selectAllText(active);
    }
}

void UnloadForm(QPointer<QWidget> &Window)
{
    // The window may already have deleted itself, in which case the QPointer reads as null.
    if (Window)
        Window->close();
    Window = nullptr;
}
