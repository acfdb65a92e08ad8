// The comic page object: a vector object of kind 11 that marks out a printed
// page on the canvas. Its size (TComicPageSize, centimetres) comes from one of
// the page templates below; the page is drawn centred on the canvas as three
// blue guide rectangles (inner frame, trim, bleed) with centre crosses, and
// black crop and centre marks at the trim and bleed edges. An open page is a
// two-page spread drawn side by side.
//
// The page-size record is in objects/comic_page_size.h; the document
// attributes (formats/kvp/text_attributes.h) read and write it; the
// templates other than B4 are free functions here.
//
// The drawing is split in two: comicPageMarks lists every line and
// rectangle outline in view pixels, drawComicPage plots them. Both only read
// their inputs; drawing writes only its target, so bands may be drawn from
// several threads at once into different targets.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"
#include "objects/comic_page_size.h"
#include "objects/object_outline.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CVectorObject;

// ---- Templates: the members of TComicPageSize, as free functions for
// tables of templates. Each overwrites all seven fields ("open" false,
// offset 0).

void setB4Template2(TComicPageSize& page); // B4, the same values as the default
void setA4Template(TComicPageSize& page);
void setA5Template(TComicPageSize& page);
void setB5Template(TComicPageSize& page);

// ---- Paper sizes

constexpr int kPaperSizeCount = 18; // A0..A8 (ISO 216), then B0..B8 (JIS)

// Width and height in centimetres of paper `index`: 0..8 A0..A8, 9..17
// B0..B8; any other index gives 10 x 10.
void paperSizeCm(double& width, double& height, int index);

// ---- Drawing

constexpr uint32_t kComicGuideColor = 0xff0040ffu;
constexpr uint8_t kComicGuideOpacity = 96;
constexpr uint32_t kComicMarkColor = 0xff000000u;
constexpr uint8_t kComicMarkOpacity = 255;

// One stroke of the page drawing: a one-pixel line between two points, or a
// one-pixel rectangle outline.
struct TComicMark {
    enum TShape : int32_t { kLine = 0, kRect = 1 };
    int32_t shape = kLine;
    TPointD from; // a line's end points
    TPointD to;
    TRect rect;   // a rectangle outline
    uint32_t color = 0;
    uint8_t opacity = 0;
};

// Every stroke of the page on a canvas of width x height pixels at dpi, in
// view pixels under the transform's offsets and scales (its shifts play no
// part), moved down by yShift: guides first unless omitGuides, then the crop
// marks and the centre marks. Replaces the list's contents.
void comicPageMarks(const TComicPageSize& page, int width, int height, int dpi,
                    const TObjectTransform& transform, int yShift, bool omitGuides,
                    std::vector<TComicMark>& marks);

// Plots the marks into the target, clipped; tiles are created where a stroke
// needs them.
void drawComicMarks(CImageTile32& target, const std::vector<TComicMark>& marks);

// The page of a comic page object on its document's canvas; nothing without
// a document.
void drawComicPage(const CVectorObject& object, CImageTile32& target,
                   const TObjectRenderParam& param, int yShift);

} // namespace vemo
