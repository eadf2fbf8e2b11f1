// The general functions the control libraries share.
#include "platform/com/KeyedCollection.h"
#include "platform/forms/GeneralFunctions.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// These tests cover small helpers that work on whatever the caller passes in: output pointers, a
// painter, a widget, a collection or a window reference. Each test sets up a state that the call
// must visibly change, and several add the null or empty input that must pass without effect.
TEST(GeneralFunctions, ScrollBarSizeIsTheStyleExtentInTwips)
{
    const float expected = static_cast<float>(pixelsToTwips(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    // No scroll bar has a size of -1, so a value that was not written can be recognised.
    float width = -1, height = -1;
    GetScrollBarSize(&width, nullptr);
    EXPECT_EQ(width, expected);
    EXPECT_EQ(height, -1); // not asked for: untouched
    GetScrollBarSize(nullptr, &height);
    EXPECT_EQ(height, expected);
    GetScrollBarSize(); // neither: no failure
}

TEST(GeneralFunctions, MakeLongPacksHighOverUnsignedLow)
{
    struct Case { std::int16_t low, high; std::int32_t packed; };
    // The high half is shifted up by 16 bits and the low half fills the rest: 20 * 65536 + 10 =
    // 1310730. A low value of -1 must first be cut to its 16 bits, or its sign would fill the high
    // half with ones as well.
    const Case cases[] = {
        {0, 0, 0},
        {10, 20, (20 << 16) | 10},
        {-1, 0, 0xFFFF},               // low taken unsigned
        {5, -1, static_cast<std::int32_t>(0xFFFF0005u)},
        {-32768, 32767, static_cast<std::int32_t>(0x7FFF8000u)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.low);
        EXPECT_EQ(MakeLong(c.low, c.high), c.packed);
    }
}

TEST(GeneralFunctions, MaskedPictureLeavesTheMaskColourTransparent)
{
    QPixmap picture(2, 1);
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 255)); // the mask colour
    source.setPixel(1, 0, qRgb(0, 0, 255));
    picture = QPixmap::fromImage(source);

    QImage target(4, 3, QImage::Format_RGB32);
    target.fill(qRgb(0, 255, 0));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter dc(&target);
        CreateMaskedPicture(dc, picture, 1, 2, QColor(255, 0, 255));
    }
    // The picture's left pixel lands at (1, 2) and has the mask colour, so the green stays; the
    // blue one beside it lands at (2, 2).
    EXPECT_EQ(target.pixel(1, 2), qRgb(0, 255, 0)); // the background shows through
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 255, 0));
}

TEST(GeneralFunctions, SelectActiveTextSelectsTheWholeTextOfTextBoxesAndWindows)
{
    QLineEdit edit("hello");
    // Starts with only the "e" selected, so that the full selection checked below must come from
    // the call.
    edit.setSelection(1, 1);
    SelectActiveText(&edit);
    EXPECT_EQ(edit.selectionStart(), 0);
    EXPECT_EQ(edit.selectedText(), "hello");

    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("abc");
    SelectActiveText(&combo);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "abc");

    QWidget window;
    auto *inner = new QLineEdit("inside", &window);
    window.show();
    // For a window the text is found through its focused control, so the focus has to be set, and
    // the events handled, before the call.
    inner->setFocus();
    QApplication::processEvents();
    SelectActiveText(&window);
    EXPECT_EQ(inner->selectedText(), "inside");

    QWidget empty; // a window without a focused control: nothing happens
    SelectActiveText(&empty);
    // A control without text to select and a null pointer are both passed over; these calls only
    // have to return.
    QPushButton other("x");
    SelectActiveText(&other);
    SelectActiveText(nullptr);
}

TEST(GeneralFunctions, ClearCollectionEmptiesTheSameCollection)
{
    KeyedCollection<int> items;
    items.Add(1, "a");
    items.Add(2);
    items.Add(3, "c");
    auto *same = &items;
    ClearCollection(items);
    // The item added without a key must go as well, so clearing cannot rely on keys alone.
    EXPECT_EQ(same->Count(), 0);
    EXPECT_FALSE(items.Exists("a"));
    items.Add(4, "a"); // keys are free again
    EXPECT_EQ(items.Count(), 1);
}

TEST(GeneralFunctions, UnloadFormEndsAModalShowingAndClearsTheReference)
{
    QDialog dialog;
    QPointer<QWidget> self(&dialog);
    // The timer fires only once exec runs its event loop, so the dialog is unloaded while it is
    // being shown modally.
    QTimer::singleShot(0, &dialog, [&] { UnloadForm(self); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Only the reference is cleared. The dialog lives on the stack and is still used on the next
    // line, so UnloadForm must not delete it.
    EXPECT_TRUE(self.isNull());
    EXPECT_FALSE(dialog.isVisible());

    QPointer<QWidget> nothing;
    UnloadForm(nothing); // no window: no failure
}
