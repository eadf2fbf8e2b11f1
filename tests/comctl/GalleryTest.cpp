// Draws every control in each of its styles and looks into one picture per control: each picture
// is checked for what it must show (the edge colours of each style and look, the pressed arrow's
// sunken edge, captions and pictures present, the list open); with KAVO_SCREENSHOTS set the
// pictures are written there to be looked at.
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
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace qfComCtl;

namespace {

// The picture of a sheet as the screen shows it, and it written out when asked.
QImage save(QWidget &sheet, const QString &name)
{
    // The 32-bit format without alpha makes a pixel comparable with an opaque QColor by plain
    // equality. The checks use widget coordinates as image coordinates, so they need a picture
    // with one image pixel per widget pixel.
    const QImage image = sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns an image.
    EXPECT_FALSE(image.isNull());
    screenshotIfAsked(image, name);
    return image;
}

QLabel *caption(QWidget *sheet, const QString &text, int x, int y)
{
    // The sheet is the label's parent and deletes it, so callers may drop the returned pointer.
    auto *label = new QLabel(text, sheet);
    label->setGeometry(x, y, 190, 16);
    return label;
}

// A disc 12 pixels across on a mask-coloured ground. The painter runs without antialiasing, so the
// picture holds just two colours with no blends at the rim. That is what lets the tests demand
// zero mask pixels and an exact bounding box of the disc.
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
// These two must stay equal to the colours used in samplePicture(). If the ink drifted, boundsOf()
// would find nothing; if the mask drifted, the check for zero mask pixels would pass without
// testing anything.
const QColor samplePictureInk(30, 120, 200);
const QColor sampleMask(255, 0, 255);

// The classic three-dimensional colours, each its own, so that a picture tells every edge line
// apart; the sheet itself is a colour no control draws.
enum Role { Face, Light, Midlight, Dark, Shadow, Text, GreyText, Black, Sheet };
// A value outside the enumeration gives an invalid QColor, which equals no pixel of a picture, so
// a check against it fails instead of matching by chance.
QColor colour(Role role)
{
    switch (role) {
    case Face: return {212, 208, 200};
    case Light: return {255, 255, 255};
    case Midlight: return {241, 239, 226};
    case Dark: return {128, 128, 128};
    case Shadow: return {64, 64, 64};
    case Text: return {0, 0, 128};
    case GreyText: return {160, 160, 160};
    case Black: return {0, 0, 0};
    case Sheet: return {236, 236, 236};
    }
    return {};
}

// Sets the palette on the sheet, from which child controls inherit the roles they do not set
// themselves. Base is 250 grey rather than white, so that a field filled with Base can be told
// from an edge line drawn in Light.
void useClassicColours(QWidget &sheet)
{
    QPalette palette = sheet.palette();
    palette.setColor(QPalette::Window, colour(Sheet));
    palette.setColor(QPalette::Button, colour(Face));
    palette.setColor(QPalette::Light, colour(Light));
    palette.setColor(QPalette::Midlight, colour(Midlight));
    palette.setColor(QPalette::Dark, colour(Dark));
    palette.setColor(QPalette::Shadow, colour(Shadow));
    palette.setColor(QPalette::ButtonText, colour(Text));
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    // This overload changes the Disabled group alone, while the calls above set their role in each
    // group. ButtonText therefore stays dark blue even for a disabled control, and the button test
    // can tell a greyed caption from one drawn in the ordinary text colour.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour(GreyText));
    sheet.setPalette(palette);
    sheet.setAutoFillBackground(true);
}

// The colour the picture shows at a point of one of the sheet's controls.
QColor seen(const QImage &picture, const QWidget *sheet, const QWidget *control, QPoint point)
{
    // The sheet must be an ancestor of the control, as mapTo() requires. For a control placed at
    // (5, 23) its point (1, 1) is read at (6, 24) of the picture.
    return picture.pixelColor(control->mapTo(sheet, point));
}

// How many pixels of a control's part (its own coordinates) have the colour.
int pixelsOf(const QImage &picture, const QWidget *sheet, const QWidget *control, QRect part, const QColor &colour)
{
    // Clipping comes first, while both rectangles are in the control's coordinates, so that
    // neighbours on the sheet are never counted. QRect's right and bottom are the last pixels
    // inside, hence the <= in the loops; a part wholly outside the control leaves an empty
    // rectangle and a count of 0.
    part = part.intersected(control->rect()).translated(control->mapTo(sheet, QPoint(0, 0)));
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            count += picture.pixelColor(x, y) == colour;
    return count;
}

// How many pixels of a part differ from the colour (the ink on a background).
int pixelsOtherThan(const QImage &picture, const QWidget *sheet, const QWidget *control, QRect part,
                    const QColor &background)
{
    // The same clipping as in pixelsOf() is repeated because the area is computed here. An
    // unclipped area would count the pixels outside the control as ink.
    part = part.intersected(control->rect());
    return part.width() * part.height() - pixelsOf(picture, sheet, control, part, background);
}

// The bounding box of a colour in a control's part, in the control's coordinates.
QRect boundsOf(const QImage &picture, const QWidget *sheet, const QWidget *control, const QColor &colour)
{
    // A null rectangle united with a pixel gives that pixel, so the box grows from the first
    // match. If the colour is absent the box stays empty, which callers test with isEmpty() before
    // relying on its position.
    QRect box;
    for (int y = 0; y < control->height(); ++y)
        for (int x = 0; x < control->width(); ++x)
            if (seen(picture, sheet, control, {x, y}) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The colours of a box's edge lines: the outer line's top-left and bottom-right sides, and the
// line one pixel inside it.
struct EdgeLook { Role outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight; };

// Samples four points on the diagonal from the top left to the bottom right corner. The other two
// corners, where a light and a dark side meet, are left out because their colour depends on which
// side is drawn last. The caller names the control with SCOPED_TRACE, since the messages here tell
// only the line.
void expectEdge(const QImage &picture, const QWidget *sheet, const QWidget *control, const EdgeLook &look)
{
    const int w = control->width(), h = control->height();
    EXPECT_EQ(seen(picture, sheet, control, {0, 0}), colour(look.outerTopLeft)) << "outer top left";
    EXPECT_EQ(seen(picture, sheet, control, {w - 1, h - 1}), colour(look.outerBottomRight)) << "outer bottom right";
    EXPECT_EQ(seen(picture, sheet, control, {1, 1}), colour(look.innerTopLeft)) << "inner top left";
    EXPECT_EQ(seen(picture, sheet, control, {w - 2, h - 2}), colour(look.innerBottomRight)) << "inner bottom right";
}

} // namespace

TEST(Gallery, SizerInEveryBorderStyle)
{
    QWidget sheet;
    useClassicColours(sheet);
    sheet.resize(420, 330);
    struct Style { qfBorderStyleEnum style; const char *name; EdgeLook look; };
    // Each look lists the outer top-left, outer bottom-right, inner top-left and inner
    // bottom-right colours. The soft styles draw a single line, so their inner pair is already the
    // face; etched is a sunken line around a raised one, and bump the reverse.
    const Style styles[] = {
        {qfBorderRaised, "Raised", {Midlight, Shadow, Light, Dark}},
        {qfBorderSunken, "Sunken", {Dark, Light, Shadow, Midlight}},
        {qfBorderRaisedSoft, "RaisedSoft", {Light, Dark, Face, Face}},
        {qfBorderSunkenSoft, "SunkenSoft", {Dark, Light, Face, Face}},
        {qfBorderEtched, "Etched", {Dark, Light, Light, Dark}},
        {qfBorderBump, "Bump", {Midlight, Shadow, Shadow, Midlight}},
    };
    // Horizontal and vertical bar of one style, appended in the order of the styles table, so the
    // same index reaches a style and its two bars in the checks below.
    QList<std::pair<qfSizer *, qfSizer *>> bars;
    int y = 5;
    for (int i = 0; i < 6; ++i, y += 40) {
        caption(&sheet, styles[i].name, 5, y);
        auto *bar = new qfSizer(&sheet);
        // The height of 0 is left for the control to replace with its own thickness, which the
        // check after the picture expects to be 6. The vertical bars leave their width at 0 in the
        // same way, and have their orientation set first.
        bar->setGeometry(5, y + 18, 180, 0);
        bar->setBorderStyle(styles[i].style);
        auto *vertical = new qfSizer(&sheet);
        vertical->setOrientation(qfOrientationVertical);
        vertical->setGeometry(200 + i * 30, 5, 0, 150);
        vertical->setBorderStyle(styles[i].style);
        bars.append(std::make_pair(bar, vertical));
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
    // Combining two enumerators with | gives an int, which C++ does not turn back into the
    // enumeration by itself, hence the cast.
    sides->setBorderPosition(static_cast<qfBorderPositionEnum>(qfBorderPositionTop | qfBorderPositionBottom));
    sides->setGeometry(200, 218, 180, 0);
    sheet.show();
    const QImage picture = save(sheet, "qfSizer");

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(styles[i].name);
        for (const qfSizer *bar : {bars[i].first, bars[i].second}) {
            SCOPED_TRACE(bar->Orientation() == qfOrientationVertical ? "vertical" : "horizontal");
            ASSERT_EQ(std::min(bar->width(), bar->height()), 6) << "the bar is as thick as its Size";
            expectEdge(picture, &sheet, bar, styles[i].look);
            EXPECT_EQ(seen(picture, &sheet, bar, {bar->width() / 2, bar->height() / 2}), colour(Face)) << "its face";
        }
    }
    {
        SCOPED_TRACE("no border, designed: a black frame around the base colour");
        EXPECT_EQ(seen(picture, &sheet, designed, {0, 0}), colour(Black));
        EXPECT_EQ(seen(picture, &sheet, designed, {designed->width() - 1, designed->height() - 1}), colour(Black));
        // The inside is Base, not Face: a designed bar without a border is filled differently from
        // the bars above.
        EXPECT_EQ(seen(picture, &sheet, designed, {1, 1}), QColor(250, 250, 250));
    }
    {
        SCOPED_TRACE("top and bottom only: raised lines there, none at the ends");
        // The lines along the top and bottom are sampled halfway along the bar, and the ends
        // halfway down. At a corner the horizontal lines would be hit, and the ends could not be
        // shown to be free of vertical ones.
        const int w = sides->width(), h = sides->height();
        EXPECT_EQ(seen(picture, &sheet, sides, {w / 2, 0}), colour(Midlight));
        EXPECT_EQ(seen(picture, &sheet, sides, {w / 2, 1}), colour(Light));
        EXPECT_EQ(seen(picture, &sheet, sides, {w / 2, h - 2}), colour(Dark));
        EXPECT_EQ(seen(picture, &sheet, sides, {w / 2, h - 1}), colour(Shadow));
        EXPECT_EQ(seen(picture, &sheet, sides, {0, h / 2}), colour(Face));
        EXPECT_EQ(seen(picture, &sheet, sides, {w - 1, h / 2}), colour(Face));
    }
}

TEST(Gallery, ScrollBarBothOrientationsAndAPressedArrow)
{
    QWidget sheet;
    useClassicColours(sheet);
    sheet.resize(260, 170);
    auto *vertical = new qfScrollBar(&sheet);
    vertical->setGeometry(10, 10, 0, 150);
    auto *horizontal = new qfScrollBar(&sheet);
    horizontal->setOrientation(qfOrientationHorizontal);
    horizontal->setGeometry(40, 10, 200, 0);
    auto *pressed = new qfScrollBar(&sheet);
    pressed->setOrientation(qfOrientationHorizontal);
    pressed->setGeometry(40, 50, 200, 0);
    // A range of 100 with the value at 50 leaves room on both sides, so the pressed arrow has
    // somewhere to go.
    pressed->setMax(100);
    pressed->setValue(50);
    pressed->setSmallChange(1);
    sheet.show();
    // The picture has to be taken between press and release, as the sunken edge belongs to the
    // held state. With a width of 200 the point is (196, 5), inside the right arrow box, whose
    // side is asserted below to be more than 8.
    events::press(pressed, {pressed->width() - 4, 5});
    const QImage picture = save(sheet, "qfScrollBar");
    events::release(pressed, {pressed->width() - 4, 5});

    // The arrow boxes are squares at the bar's ends; a raised box is light above and left and
    // shadowed below and right, a pressed one the other way round; each shows its arrow.
    struct Arrow { const char *name; const qfScrollBar *bar; bool increment; bool sunken; };
    // The held bar appears twice: its left arrow must stay raised while its right one is sunken,
    // which shows that a press affects just the box it hits.
    const Arrow arrows[] = {
        {"vertical, up", vertical, false, false},
        {"vertical, down", vertical, true, false},
        {"horizontal, left", horizontal, false, false},
        {"horizontal, right", horizontal, true, false},
        {"held, left", pressed, false, false},
        {"held, right (pressed)", pressed, true, true},
    };
    for (const Arrow &a : arrows) {
        SCOPED_TRACE(a.name);
        // True for a vertical bar, whose thickness is its width. That thickness is also the side
        // of the arrow box, so a horizontal bar 200 wide with a side of 16 has its right box from
        // x = 184 to 199.
        const bool across = a.bar->Orientation() == qfOrientationVertical;
        const int side = across ? a.bar->width() : a.bar->height();
        ASSERT_GT(side, 8);
        const QRect box = !a.increment ? QRect(0, 0, side, side)
                          : across     ? QRect(0, a.bar->height() - side, side, side)
                                       : QRect(a.bar->width() - side, 0, side, side);
        EXPECT_EQ(seen(picture, &sheet, a.bar, box.topLeft()), colour(a.sunken ? Dark : Midlight));
        EXPECT_EQ(seen(picture, &sheet, a.bar, box.bottomRight()), colour(a.sunken ? Light : Shadow));
        EXPECT_EQ(seen(picture, &sheet, a.bar, box.topLeft() + QPoint(1, 1)), colour(a.sunken ? Shadow : Light));
        EXPECT_GE(pixelsOf(picture, &sheet, a.bar, box, colour(Text)), 10) << "the arrow";
    }
    // Between the arrows, the track's light pattern.
    for (const qfScrollBar *bar : {vertical, horizontal, pressed}) {
        // The track is what remains after taking one square off each end. A quarter of its area in
        // Light is a floor and not the expected share: a 168 by 16 track needs more than 672 such
        // pixels.
        const QRect track = bar->Orientation() == qfOrientationVertical
                                ? QRect(0, bar->width(), bar->width(), bar->height() - 2 * bar->width())
                                : QRect(bar->height(), 0, bar->width() - 2 * bar->height(), bar->height());
        EXPECT_GT(pixelsOf(picture, &sheet, bar, track, colour(Light)), track.width() * track.height() / 4);
    }
}

TEST(Gallery, ButtonInEveryStyleLookAndPlacement)
{
    QWidget sheet;
    useClassicColours(sheet);
    sheet.resize(560, 330);
    const qfButtonStyle styles[] = {qfButtonFlat, qfButtonStandard, qfButtonSoft};
    const char *styleNames[] = {"Flat", "Standard", "Soft"};
    const char *lookNames[] = {"normal", "hot", "pressed", "focused", "disabled"};
    // The button with the index of its look. Five looks are appended for each style, so position i
    // belongs to style i / 5; the checks rely on this nesting of the loops.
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
            // Red and blue are equal in this colour, so it means the same magenta whichever of the
            // two stands in the low byte.
            button->setMaskColor(0x00FF00FF);
            button->setUseMaskColor(true);
            looks.append({button, look});
        }
    }
    // Read in parallel with texts here and with the where table in the checks. A placement added
    // to one needs its partner in the others and a new bound in both loops.
    const qfPictureAlignment placements[] = {qfPictureCentreLeft, qfPictureCentreMiddle, qfPictureCentreRight,
                                             qfPictureTopMiddle};
    const qfTextAlignment texts[] = {qfTextCentreLeft, qfTextBottomMiddle, qfTextCentreRight, qfTextBottomMiddle};
    QList<qfButton *> placed;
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
        placed.append(button);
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
    // Delivers the pending show, resize and focus events now. One that arrived after the looks are
    // set could paint the normal look over them.
    QApplication::processEvents();
    // The looks after showing: a resize paints the normal look.
    for (auto [button, look] : looks) {
        // Look 0 gets no event and stays as shown. The press of look 2 is not followed by a
        // release, so the button is still down when the picture is taken.
        if (look == 1)
            events::move(button, {10, 10});
        else if (look == 2)
            events::press(button, {10, 10});
        else if (look == 3) {
            // Sent straight to the button, without moving the application's focus, which only one
            // widget can hold at a time. In this way three buttons, one of each style, can show
            // the focused look in the same picture.
            QFocusEvent focusIn(QEvent::FocusIn);
            QApplication::sendEvent(button, &focusIn);
        } else if (look == 4)
            button->setEnabledValue(false);
    }
    const QImage picture = save(sheet, "qfButton");

    // The edge of each style in each look: a flat button shows one only under the pointer or
    // pressed; a focused standard or soft one is framed in black with its edge one pixel inside.
    const EdgeLook none{Face, Face, Face, Face};
    const EdgeLook raised{Midlight, Shadow, Light, Dark};
    const EdgeLook pressedIn{Dark, Shadow, Shadow, Dark};
    // Indexed by style, then by look, in the order of styleNames and lookNames. In the focused
    // entries the inner pair repeats the outer colours of that style's raised edge, since black
    // has taken the outermost line.
    const EdgeLook edges[3][5] = {
        {none, {Light, Dark, Face, Face}, {Dark, Light, Face, Face}, none, none},
        {raised, raised, pressedIn, {Black, Black, Midlight, Shadow}, raised},
        {{Light, Dark, Face, Face}, raised, pressedIn, {Black, Black, Light, Dark}, {Light, Dark, Face, Face}},
    };
    // The flat button in its normal look serves as the reference for all fifteen, which share one
    // size, picture and alignment. It must not be empty: otherwise buttons that draw no picture at
    // all would compare equal to it.
    const QRect normalPicture = boundsOf(picture, &sheet, looks[0].first, samplePictureInk);
    ASSERT_FALSE(normalPicture.isEmpty()) << "the picture shows";
    for (int i = 0; i < looks.size(); ++i) {
        const auto [button, look] = looks[i];
        // For i = 7 this names style 7 / 5 = 1, Standard, and look 2, pressed.
        SCOPED_TRACE(std::string(styleNames[i / 5]) + " " + lookNames[look]);
        expectEdge(picture, &sheet, button, edges[i / 5][look]);
        // The focused look draws the dotted focus rectangle inside the edge.
        const int dots = pixelsOf(picture, &sheet, button, QRect(5, 4, button->width() - 10, 1), colour(Text));
        // The row at y = 4 is 80 pixels long on a button 90 wide, so at least 26 must be dots. A
        // dotted line leaves gaps, which is why a full row is not asked for.
        if (look == 3) {
            EXPECT_GE(dots, (button->width() - 10) / 3) << "focus rectangle";
        } else {
            EXPECT_EQ(dots, 0) << "no focus rectangle";
        }
        // The picture without its mask colour, one pixel right and down while pressed.
        EXPECT_EQ(pixelsOf(picture, &sheet, button, button->rect(), sampleMask), 0);
        EXPECT_EQ(boundsOf(picture, &sheet, button, samplePictureInk),
                  look == 2 ? normalPicture.translated(1, 1) : normalPicture);
        // The caption: in the text colour, or greyed and embossed while disabled (the part is
        // inside the focus rectangle, beside the picture).
        const QRect text(normalPicture.right() + 3, 6, button->width() - 7 - (normalPicture.right() + 3),
                         button->height() - 12);
        // The part always ends at x = width - 8. With a picture ending at x = 20 it starts at 23
        // and is 90 - 7 - 23 = 60 wide, so its last column is 82, clear of the focus rectangle and
        // the edge.
        const int inked = pixelsOf(picture, &sheet, button, text, colour(Text));
        if (look == 4) {
            EXPECT_EQ(pixelsOf(picture, &sheet, button, text, colour(Text)), 0);
            EXPECT_GE(pixelsOf(picture, &sheet, button, text, colour(GreyText)), 20);
        } else {
            EXPECT_GE(inked, 20) << "the caption";
        }
    }

    // Each placement puts the picture where it is asked, and the caption beside or below it.
    struct Placement { const char *name; Qt::Alignment picture; };
    const Placement where[] = {{"left", Qt::AlignLeft}, {"middle", Qt::AlignHCenter}, {"right", Qt::AlignRight},
                               {"top", Qt::AlignTop}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(where[i].name);
        const qfButton *button = placed[i];
        const QRect shown = boundsOf(picture, &sheet, button, samplePictureInk);
        ASSERT_FALSE(shown.isEmpty());
        // On a button 130 wide the middle is 65: a left picture must end before 45 and a right one
        // start after 85. The last branch also covers the top placement, which is centred
        // horizontally as well.
        const int middle = button->width() / 2;
        if (where[i].picture == Qt::AlignLeft) {
            EXPECT_LT(shown.right(), middle - 20);
        } else if (where[i].picture == Qt::AlignRight) {
            EXPECT_GT(shown.left(), middle + 20);
        } else {
            EXPECT_NEAR(shown.center().x(), middle, 2);
        }
        if (where[i].picture == Qt::AlignTop) {
            EXPECT_LT(shown.bottom(), button->height() / 2);
        }
        // Starts inside the two edge lines and is then cut at the picture. setLeft(), setRight()
        // and setTop() move one side and keep the others, so what remains is the area beside or
        // below the picture, and a caption drawn on the wrong side is not counted.
        QRect captionPart = button->rect().adjusted(2, 2, -2, -2);
        if (where[i].picture == Qt::AlignLeft)
            captionPart.setLeft(shown.right() + 2);
        else if (where[i].picture == Qt::AlignRight)
            captionPart.setRight(shown.left() - 2);
        else
            captionPart.setTop(shown.bottom() + 1);
        EXPECT_GE(pixelsOf(picture, &sheet, button, captionPart, colour(Text)), 20) << "the caption";
    }
    {
        SCOPED_TRACE("default button: black frame, raised edge inside, its caption");
        expectEdge(picture, &sheet, isDefault, {Black, Black, Midlight, Shadow});
        EXPECT_GE(pixelsOf(picture, &sheet, isDefault, isDefault->rect().adjusted(3, 3, -3, -3), colour(Text)), 20);
    }
    {
        SCOPED_TRACE("flat designed: a black frame, no caption");
        expectEdge(picture, &sheet, designed, {Black, Black, Face, Face});
        // One pixel is trimmed to leave out the black frame; within it even a single pixel that is
        // not Face fails the check.
        EXPECT_EQ(pixelsOtherThan(picture, &sheet, designed, designed->rect().adjusted(1, 1, -1, -1), colour(Face)),
                  0);
    }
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
    const QImage closed = save(sheet, "qfSimpleCombo");
    // Closed: the text in its box, the button with its arrow, no list.
    EXPECT_FALSE(combo->picList->isVisible());
    // This sheet keeps the default palette, so the expected colours are read from the parts
    // themselves instead of from colour().
    const QColor base = combo->txtCombo->palette().color(QPalette::Base);
    const QColor glyph = combo->picButton->palette().color(QPalette::ButtonText);
    // Two pixels are trimmed on each side so that the box's edge does not count as text.
    EXPECT_GE(pixelsOtherThan(closed, &sheet, combo->txtCombo, combo->txtCombo->rect().adjusted(2, 2, -2, -2), base),
              20)
        << "the text shows";
    EXPECT_GE(pixelsOf(closed, &sheet, combo->picButton, combo->picButton->rect(), glyph), 6) << "the arrow";

    const QPoint middle = combo->picButton->rect().center();
    events::press(combo->picButton, middle);
    events::release(combo->picButton, middle);
    // One border line, one full row of 17 and 8 pixels more give y = 26, the middle of the second
    // row, which spans y = 18 to 34. No button is held, so this is plain hovering.
    events::move(combo->picList, {20, 1 + 17 + 8});
    // The open list is a window of its own; the picture puts it below the control.
    const QImage list = combo->picList->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage open(240, 150, QImage::Format_RGB32);
    open.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is written out. The list goes to (10,
        // 30) because the combo stands at (10, 10) and is 20 high.
        QPainter p(&open);
        p.drawImage(0, 0, sheet.grab().toImage());
        p.drawImage(10, 30, list);
    }
    // Visibility is noted before the list is hidden. Hiding it and releasing the mouse come before
    // the checks, because a failing ASSERT leaves the test at once and would otherwise leave the
    // mouse grabbed for the tests that follow.
    const bool listShown = combo->picList->isVisible();
    combo->picList->hide();
    combo->picList->releaseMouse();
    screenshotIfAsked(open, QStringLiteral("qfSimpleCombo-open"));

    // Open: the list shows its rows, the one under the pointer (the second) inverted.
    EXPECT_TRUE(listShown);
    ASSERT_GE(list.height(), 3 * 17);
    // Rows count from 1 and lie below a border line: row n covers y = 1 + (n - 1) * 17 up to n *
    // 17. The two leftmost and the twenty rightmost columns are left out.
    auto inRow = [&](int row, const QColor &c) {
        int count = 0;
        for (int y = 1 + (row - 1) * 17; y < 1 + row * 17; ++y)
            for (int x = 2; x < list.width() - 20; ++x)
                count += list.pixelColor(x, y) == c;
        return count;
    };
    // Must match the area that inRow() scans: x runs from 2 to below width - 20, which is width -
    // 22 columns.
    const int rowPixels = 17 * (list.width() - 22);
    EXPECT_EQ(list.pixelColor(5, 1 + 17 + 1), QColor(Qt::black)) << "the second row is inverted";
    EXPECT_NE(list.pixelColor(5, 1 + 1), QColor(Qt::black));
    EXPECT_GT(inRow(2, Qt::black), rowPixels / 2);
    EXPECT_GE(rowPixels - inRow(2, Qt::black), 20) << "the second row's text";
    for (int row : {1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_LT(inRow(row, Qt::black), rowPixels / 2);
        // The row's own ground colour is read near its top right, at a column inRow() still scans;
        // pixels that differ from it are the text.
        EXPECT_GE(rowPixels - inRow(row, list.pixelColor(list.width() - 25, 1 + (row - 1) * 17 + 1)), 20)
            << "the row's text";
    }
}

TEST(Gallery, AboutBox)
{
    frmAbout about;
    about.show();
    const QImage picture = save(about, "frmAbout");
    // Every line of text shows, and the close button's caption.
    const QColor background = about.palette().color(QPalette::Window);
    for (const QLabel *label : {about.lblProduct, about.lblVersion, about.lblMaker, about.lblWeb, about.lblSupport,
                                about.lblInfo}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_GE(pixelsOtherThan(picture, &about, label, label->rect(), background), 20);
    }
    const QColor face = about.cmdClose->palette().color(QPalette::Button);
    // Six pixels are trimmed so that the button's frame cannot pass for its caption.
    EXPECT_GE(pixelsOtherThan(picture, &about, about.cmdClose, about.cmdClose->rect().adjusted(6, 6, -6, -6), face),
              20);
    // The logo on white: the miniature button's face with its raised edge, its caption, and the
    // miniature combo's arrow.
    // (The logo is a picture of its own: its colours may differ from the palette's in the last bit.)
    const QPalette palette = about.palette();
    auto alike = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
               && std::abs(a.blue() - b.blue()) <= 2;
    };
    // The miniature button spans x = 10 to w - 11 and y = 12 to 33. The rectangle used for its
    // face and caption is that box less two edge lines on each side: x = 12 to w - 13 and y = 14
    // to 31.
    const int w = about.picLogo->width();
    EXPECT_EQ(seen(picture, &about, about.picLogo, {2, 2}), QColor(Qt::white));
    EXPECT_TRUE(alike(seen(picture, &about, about.picLogo, {10, 12}), palette.color(QPalette::Midlight)));
    EXPECT_TRUE(alike(seen(picture, &about, about.picLogo, {11, 13}), palette.color(QPalette::Light)));
    EXPECT_TRUE(alike(seen(picture, &about, about.picLogo, {w - 11, 33}), palette.color(QPalette::Shadow)));
    EXPECT_GT(pixelsOf(picture, &about, about.picLogo, QRect(12, 14, w - 24, 18), palette.color(QPalette::Button)), 100)
        << "the miniature button's face";
    EXPECT_GE(pixelsOf(picture, &about, about.picLogo, QRect(12, 14, w - 24, 18), palette.color(QPalette::ButtonText)),
              10)
        << "the caption qf";
    EXPECT_GE(pixelsOf(picture, &about, about.picLogo, QRect(w - 27, 45, 16, 16), palette.color(QPalette::ButtonText)),
              6)
        << "the arrow";
}
