// General functions that the control libraries share: scroll-bar metrics, packing two
// 16-bit values, drawing a picture with a transparent colour, selecting a control's text,
// emptying a collection and unloading a window.
#pragma once

#include <QColor>
#include <QPointer>

#include <cstdint>

class QObject;
class QPainter;
class QPixmap;
class QWidget;

// Sets Width (when given) to the width of a vertical scroll bar and Height (when given) to the
// height of a horizontal one, both in twips.
void GetScrollBarSize(float *Width = nullptr, float *Height = nullptr);

// High in the upper 16 bits, Low (taken unsigned) in the lower 16 bits.
std::int32_t MakeLong(std::int16_t Low, std::int16_t High);

// Draws bitmap at (X, Y) of dc in its own size; pixels of MaskColor leave dc's content visible.
void CreateMaskedPicture(QPainter &DC, const QPixmap &Bitmap, int X, int Y, const QColor &MaskColor);

// A window: selects the whole text of its focused control; a text box or an editable combo
// box: selects its whole text; anything else (or a window without a focused control): nothing.
void SelectActiveText(QObject *Control);

// Removes the first item until the collection is empty, so the same collection object stays.
template <class Collection>
void ClearCollection(Collection &Items)
{
    while (Items.Count() > 0)
        Items.Remove(1);
}

// Closes the window (a modal dialog's showing ends with it) and clears the reference. A window
// that deletes itself on close is gone afterwards.
void UnloadForm(QPointer<QWidget> &Window);
