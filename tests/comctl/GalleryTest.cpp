// Draws every control in each of its styles and looks into one picture per control; with
// KAVO_SCREENSHOTS set the pictures are written there to be looked at.
#include "comctl/button/qfButton.h"
#include "comctl/combo/ComboParts.h"
#include "comctl/combo/qfSimpleCombo.h"
#include "comctl/frmAbout.h"
#include "comctl/scrollbar/qfScrollBar.h"
#include "comctl/sizer/qfSizer.h"
#include "platform/forms/Screenshot.h"
#include "tests/comctl/ControlEvents.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace qfComCtl;

namespace {

void save(QWidget &sheet, const QString &name)
{
    const QImage image = sheet.grab().toImage();
    EXPECT_FALSE(image.isNull());
    screenshotIfAsked(image, name);
}

QLabel *caption(QWidget *sheet, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, sheet);
    label->setGeometry(x, y, 190, 16);
    return label;
}

QPixmap samplePicture()
{
    QPixmap picture(16, 16);
    picture.fill(QColor(255, 0, 255));
    QPainter p(&picture);
    p.setBrush(QColor(30, 120, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    return picture;
}

} // namespace

TEST(Gallery, SizerInEveryBorderStyle)
{
    QWidget sheet;
    sheet.resize(420, 330);
    const qfBorderStyleEnum styles[] = {qfBorderRaised, qfBorderSunken, qfBorderRaisedSoft, qfBorderSunkenSoft,
                                        qfBorderEtched, qfBorderBump};
    const char *names[] = {"Raised", "Sunken", "RaisedSoft", "SunkenSoft", "Etched", "Bump"};
    int y = 5;
    for (int i = 0; i < 6; ++i, y += 40) {
        caption(&sheet, names[i], 5, y);
        auto *bar = new qfSizer(&sheet);
        bar->setGeometry(5, y + 18, 180, 0);
        bar->setBorderStyle(styles[i]);
        auto *vertical = new qfSizer(&sheet);
        vertical->setOrientation(qfOrientationVertical);
        vertical->setGeometry(200 + i * 30, 5, 0, 150);
        vertical->setBorderStyle(styles[i]);
    }
    caption(&sheet, "No border, designed", 5, y);
    auto *designed = new qfSizer(&sheet);
    designed->setBorderPosition(qfBorderPositionNone);
    designed->setDesignMode(true);
    designed->setGeometry(5, y + 18, 180, 0);
    caption(&sheet, "Top and bottom only", 200, 200);
    auto *sides = new qfSizer(&sheet);
    sides->setBorderStyle(qfBorderRaised);
    sides->setBorderPosition(qfBorderPositionNone);
    sides->setBorderPosition(static_cast<qfBorderPositionEnum>(qfBorderPositionTop | qfBorderPositionBottom));
    sides->setGeometry(200, 218, 180, 0);
    sheet.show();
    save(sheet, "qfSizer");
}

TEST(Gallery, ScrollBarBothOrientationsAndAPressedArrow)
{
    QWidget sheet;
    sheet.resize(260, 170);
    auto *vertical = new qfScrollBar(&sheet);
    vertical->setGeometry(10, 10, 0, 150);
    auto *horizontal = new qfScrollBar(&sheet);
    horizontal->setOrientation(qfOrientationHorizontal);
    horizontal->setGeometry(40, 10, 200, 0);
    auto *pressed = new qfScrollBar(&sheet);
    pressed->setOrientation(qfOrientationHorizontal);
    pressed->setGeometry(40, 50, 200, 0);
    pressed->setMax(100);
    pressed->setValue(50);
    pressed->setSmallChange(1);
    sheet.show();
    events::press(pressed, {pressed->width() - 4, 5});
    save(sheet, "qfScrollBar");
    events::release(pressed, {pressed->width() - 4, 5});
}

TEST(Gallery, ButtonInEveryStyleLookAndPlacement)
{
    QWidget sheet;
    sheet.resize(560, 330);
    const qfButtonStyle styles[] = {qfButtonFlat, qfButtonStandard, qfButtonSoft};
    const char *styleNames[] = {"Flat", "Standard", "Soft"};
    const char *lookNames[] = {"normal", "hot", "pressed", "focused", "disabled"};
    QList<std::pair<qfButton *, int>> looks;
    for (int s = 0; s < 3; ++s) {
        caption(&sheet, styleNames[s], 5, 30 + s * 40);
        for (int look = 0; look < 5; ++look) {
            if (s == 0)
                caption(&sheet, lookNames[look], 80 + look * 95, 5);
            auto *button = new qfButton(&sheet);
            button->setGeometry(80 + look * 95, 25 + s * 40, 90, 30);
            button->setButtonStyle(styles[s]);
            button->setCaption("&Apply");
            button->setPicture(samplePicture());
            button->setMaskColor(0x00FF00FF);
            button->setUseMaskColor(true);
            looks.append({button, look});
        }
    }
    const qfPictureAlignment placements[] = {qfPictureCentreLeft, qfPictureCentreMiddle, qfPictureCentreRight,
                                             qfPictureTopMiddle};
    const qfTextAlignment texts[] = {qfTextCentreLeft, qfTextBottomMiddle, qfTextCentreRight, qfTextBottomMiddle};
    caption(&sheet, "Picture and caption placements", 5, 150);
    for (int i = 0; i < 4; ++i) {
        auto *button = new qfButton(&sheet);
        button->setGeometry(5 + i * 135, 170, 130, 44);
        button->setButtonStyle(qfButtonStandard);
        button->setCaption("Caption");
        button->setPicture(samplePicture());
        button->setMaskColor(0x00FF00FF);
        button->setUseMaskColor(true);
        button->setPictureAlignment(placements[i]);
        button->setTextAlignment(texts[i]);
    }
    caption(&sheet, "Default button; flat designed", 5, 225);
    auto *isDefault = new qfButton(&sheet);
    isDefault->setGeometry(5, 245, 90, 30);
    isDefault->setButtonStyle(qfButtonStandard);
    isDefault->setCaption("OK");
    isDefault->setDisplayAsDefault(true);
    auto *designed = new qfButton(&sheet);
    designed->setGeometry(105, 245, 90, 30);
    designed->setButtonStyle(qfButtonFlat);
    designed->setDesignMode(true);
    designed->setCaption("");
    auto *focusSink = new QWidget(&sheet); // keeps the focus off the buttons
    focusSink->setGeometry(550, 320, 1, 1);
    focusSink->setFocusPolicy(Qt::StrongFocus);
    sheet.show();
    focusSink->setFocus();
    QApplication::processEvents();
    // The looks after showing: a resize paints the normal look.
    for (auto [button, look] : looks) {
        if (look == 1)
            events::move(button, {10, 10});
        else if (look == 2)
            events::press(button, {10, 10});
        else if (look == 3) {
            QFocusEvent focusIn(QEvent::FocusIn);
            QApplication::sendEvent(button, &focusIn);
        } else if (look == 4)
            button->setEnabledValue(false);
    }
    save(sheet, "qfButton");
}

TEST(Gallery, SimpleComboClosedAndOpen)
{
    QWidget sheet;
    sheet.resize(240, 80);
    auto *combo = new qfSimpleCombo(&sheet);
    combo->setGeometry(10, 10, 180, 20);
    for (int i = 1; i <= 9; ++i)
        combo->AddItem(QString("Choice %1").arg(i));
    combo->setText("Choice 1");
    sheet.show();
    save(sheet, "qfSimpleCombo");

    const QPoint middle = combo->picButton->rect().center();
    events::press(combo->picButton, middle);
    events::release(combo->picButton, middle);
    events::move(combo->picList, {20, 1 + 17 + 8});
    // The open list is a window of its own; the picture puts it below the control.
    QImage open(240, 150, QImage::Format_RGB32);
    open.fill(Qt::white);
    {
        QPainter p(&open);
        p.drawImage(0, 0, sheet.grab().toImage());
        p.drawImage(10, 30, combo->picList->grab().toImage());
    }
    combo->picList->hide();
    combo->picList->releaseMouse();
    screenshotIfAsked(open, QStringLiteral("qfSimpleCombo-open"));
}

TEST(Gallery, AboutBox)
{
    frmAbout about;
    about.show();
    save(about, "frmAbout");
}
