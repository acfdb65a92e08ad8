// The comic page guide of a document: trim size, inner (safe) frame, bleed
// and, for a two-page spread, the spine, each size with its own unit.
//
// The record is embedded in the document and stored in the document file as
// the element "ComicGuide", whose attribute names are the field names; the
// unit codes are stored as their texts ("px", "cm", "inch").
#pragma once

#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;

// Length units of the guide's sizes.
enum TGuideUnit : int32_t {
    kGuideUnitPixel = 0,
    kGuideUnitCm = 1,
    kGuideUnitInch = 2,
};

// The stored text of a unit: 0 "px", 2 "inch", anything else "cm".
std::string unitName(int unit);
// The unit of a stored text, compared exactly: "inch" 2, "px" 0, anything
// else (an empty text too) 1.
int unitFromName(const std::string& name);

// One crop mark: a straight segment in image pixels.
struct TCropMark {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

struct TComicGuide {
    uint8_t visible = 0;  // the guide is shown
    uint8_t defined = 0;  // the document has a page guide (the file holds the element)
    uint8_t spread = 0;   // two-page spread
    double nuritashi = 0.3;  // bleed on each outer side, centimetres
    double spineWidth = 0.0; // spine between the pages of a spread, centimetres
    double innerWidth = 5.0;
    double innerHeight = 5.0;
    double outerWidth = 10.0; // trim width of one page
    double outerHeight = 10.0;
    int32_t innerWidthUnit = kGuideUnitCm;
    int32_t innerHeightUnit = kGuideUnitCm;
    int32_t outerWidthUnit = kGuideUnitCm;
    int32_t outerHeightUnit = kGuideUnitCm;

    // Every field back to its default.
    void init() { *this = TComicGuide(); }

    // Sizes in pixels at dpi: centimetres times dpi / 2.54, inches times dpi,
    // pixels (and unknown unit codes) unchanged.
    double outerWidthPx(int dpi) const;
    double outerHeightPx(int dpi) const;
    double innerWidthPx(int dpi) const;
    double innerHeightPx(int dpi) const;

    // Fits the trim size to the canvas in centimetres at the document's dpi,
    // the inner frame 3 cm smaller on each axis (at least 0.1 cm), all units
    // centimetres. Bleed, spine and the three flags stay.
    void fitToDocument(const CMangaDoc& doc);
    void fitToSize(int width, int height, int dpi);

    // The printer's crop marks for an image of width by height at dpi, the
    // page centred in it, in drawing order: 20 for a single page, 24 for a
    // spread, 28 for a spread with a spine.
    std::vector<TCropMark> cropMarks(int width, int height, int dpi) const;

    // Draws the crop marks into the image as 2-pixel opaque black lines.
    // The inner frame is not drawn.
    void draw(CImageTile<CImage32, 128>& image, int dpi) const;
};

} // namespace vemo
