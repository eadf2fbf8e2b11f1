// The six enumerations of the common controls. Their values are handed unchanged to the
// drawing helpers: text format flags, edge kinds and edge side flags.
#pragma once

#include <QObject>

namespace qfComCtl {
Q_NAMESPACE

enum qfButtonStyle { qfButtonFlat = 0, qfButtonStandard = 1, qfButtonSoft = 2 };
Q_ENUM_NS(qfButtonStyle)

enum qfPictureAlignment {
    qfPictureCentreLeft = 0,
    qfPictureCentreMiddle = 1,
    qfPictureCentreRight = 2,
    qfPictureTopLeft = 3,
    qfPictureTopMiddle = 4,
    qfPictureTopRight = 5,
    qfPictureBottomRight = 6,
    qfPictureBottomMiddle = 7,
    qfPictureBottomLeft = 8,
};
Q_ENUM_NS(qfPictureAlignment)

// Text format flags: single line 32, vertical centre 4, bottom 8, centre 1, right 2.
enum qfTextAlignment { qfTextCentreLeft = 36, qfTextCentreMiddle = 37, qfTextCentreRight = 38, qfTextBottomMiddle = 41 };
Q_ENUM_NS(qfTextAlignment)

enum qfOrientationEnum { qfOrientationVertical = 0, qfOrientationHorizontal = 1 };
Q_ENUM_NS(qfOrientationEnum)

// Edge kinds: raised outer 1, sunken outer 2, raised inner 4, sunken inner 8.
enum qfBorderStyleEnum {
    qfBorderRaised = 5,
    qfBorderSunken = 10,
    qfBorderRaisedSoft = 4,
    qfBorderSunkenSoft = 2,
    qfBorderEtched = 6,
    qfBorderBump = 9,
};
Q_ENUM_NS(qfBorderStyleEnum)

// Edge side flags: left 1, top 2, right 4, bottom 8.
enum qfBorderPositionEnum {
    qfBorderPositionNone = 0,
    qfBorderPositionRect = 15,
    qfBorderPositionLeft = 1,
    qfBorderPositionTop = 2,
    qfBorderPositionBottom = 8,
    qfBorderPositionRight = 4,
};
Q_ENUM_NS(qfBorderPositionEnum)

} // namespace qfComCtl
