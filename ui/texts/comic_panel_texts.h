// The texts of the three comic panel dialogs: dividing a panel, adding
// panels and a panel's line. comicPanelTexts answers the text of id in the
// current interface language, English where that language has none, "" for
// an id without a row. The few captions that read the same in every
// language come from comicPanelFixedText.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TComicPanelTextId : int {
    kComicPanelDivideTitle = 0,
    kComicPanelVerticalCount = 1,
    kComicPanelHorizontalCount = 2,
    kComicPanelPropertyTitle = 1300,
    kComicPanelLineWidth = 1301,
    kComicPanelBorderColor = 1302,
    kComicPanelBlack = 1303, // the colour choices, in the order of the box
    kComicPanelForeground = 1304,
    kComicPanelPosition = 1305,
    kComicPanelUnspecified = 1306, // the positions, in the order of the box
    kComicPanelInnerFrame = 1307,
    kComicPanelOuterFrame = 1308,
};
QString comicPanelTexts(int id);

enum TComicPanelFixedText : int {
    kComicPanelPixel = 0,      // after the line width box: "pixel"
    kComicPanelOneMm = 1,      // the width caption before its first update: "1 mm"
    kComicPanelAntialias = 2,  // the check box "AA"
};
QString comicPanelFixedText(int which);

// The width caption of a line width in pixels at dpi: the millimetres with
// at most two decimals, fewer when they are zero ("0.73 mm", "1.5 mm",
// "2 mm"). Empty for a dpi of 0 or less, when the caption keeps its text.
QString comicPanelWidthCaption(int pixels, int dpi);

} // namespace vemo
