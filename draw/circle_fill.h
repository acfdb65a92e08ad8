// Antialiased filled circles drawn straight into one plain image: round
// dabs on plain work images, brush previews, canvas marks and the circles
// of panels and filter previews. The circle is a TDabPoint; the value or
// colour, opacity, antialias switch and sub-sample grid come from the paint
// record of the image's depth.
//
// Pixels are classified by their corners in 1/32 pixel: all four inside the
// circle paints at the full opacity, none inside leaves the pixel alone,
// the rest are sub-sampled (subdivisions samples per side, spaced by the
// steps). Circles of radius 3 and less sub-sample every pixel of their
// bounds. Without antialias a sampled pixel is painted at full opacity when
// at least 128/255 of its samples lie inside, else left alone.
#pragma once

#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image8.h"

#include <type_traits>

namespace vemo {

// Each returns true when the circle's clipped bounds were not empty; false,
// with nothing drawn, for a radius of 0 or less, one above kMaxDabRadius, a
// centre or radius that is not a number, or a circle outside the image.

// The pixel moves toward the value by the weight (CImage8::blendPixel).
bool fillCircleAAImage8(const TDabPaint8& paint, CImage8& image, const TDabPoint& circle);
// maxMode: the pixel rises to value * weight / 65535 when it holds less;
// otherwise it moves toward the value by the weight.
bool fillCircleAAImage16(const TDabPaint16& paint, CImage16& image, const TDabPoint& circle);
// overMode: source-over (CImage32::blendPixel); otherwise the normal blend
// keeping the pixel's alpha, only where that alpha is not 0
// (CImage32::blendPixelLocked).
bool fillCircleAAImage32(const TDabPaint32& paint, CImage32& image, const TDabPoint& circle);

// The screen images (32-bit images over a Qt image) take the 32-bit fill. A
// template so that this header needs no screen-image header.
template <class View>
bool fillCircleAAImageView(const TDabPaint32& paint, View& image, const TDabPoint& circle)
{
    static_assert(std::is_base_of<CImage32, View>::value, "a screen image is a CImage32");
    return fillCircleAAImage32(paint, static_cast<CImage32&>(image), circle);
}
// The device-bitmap view of other platforms is here the same kind of Qt
// image view; the name is kept for its callers.
template <class View>
bool fillCircleAAImageViewWin32(const TDabPaint32& paint, View& image, const TDabPoint& circle)
{
    return fillCircleAAImageView(paint, image, circle);
}

// An antialiased disc in colour at opacity, source-over: the dots of the
// panels' lists.
void fillDiscAA(CImage32& image, double x, double y, double radius, uint32_t colour, int opacity);

} // namespace vemo
