// The strokes of a pen layer as the document's XML part stores them: a
// "Pen" child of the layer's "Layer" element holding one "Obj" per stroke,
// each with the stroke's brush ("Info", brush_xml.h), its colour record and
// one "V" per sample (x, y, and the pressure "p" when it is not 1). A pen
// layer's pixels are drawn from these, so no chunk is stored.
//
// That record keeps the brush, the foreground colour (opaque), the
// anti-aliasing and eraser flags, the brush size and, per sample, x, y and
// pressure, all numbers with six significant digits. So that a stroke comes
// back exactly as it was (and draws the same pixels), each "Obj" ends with
// an "Exact" child carrying what that record rounds or leaves out:
//
//   attributes: "seed", "curved" (false), "window" (smoothing window),
//   "fgAlpha" (foreground alpha 0..255), "bg" (background, 8 hex digits
//   AARRGGBB), "pressureExp", "sizeExp", "opacityExp", "interpolation",
//   "name" and "group", each only when it is not its default; "radius" and
//   "opacity" (the colour record's size and opacity) and "curR", "R" and
//   "alpha" (the brush's radii and opacity) always; reals in their shortest
//   exact form;
//   "n" and the element's text: the n samples, 60 bytes each in Base64 (x,
//   y, pressure, altitude, twist, azimuth, extra as IEEE doubles and the
//   time as int32, all little-endian).
//
// Readers that do not know "Exact" read the plain record as before. This
// reader takes an exact value only where it agrees with the plain one
// (rounded the same way), so a plain record edited by another program
// keeps the edit; exact values are limited like plain ones.
#pragma once

#include "_manga/pen_layer_strokes.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace vemo {

class CMangaLayer;

// Limits on what one pen layer may hold when read: each stroke carries a
// brush copy of several kilobytes, so a few bytes of "Obj" must not turn
// into gigabytes.
constexpr int kKvpMaxPenStrokes = 1 << 15;        // strokes per layer
constexpr int kKvpMaxPenStrokeSamples = 1 << 18;  // samples per stroke
constexpr int64_t kKvpMaxPenLayerSamples = 1 << 22; // samples per layer

// Appends one "Obj" per stroke, in order, to the "Pen" element. Numbers
// that are not finite are written as 0 (1 for the brush size), so that
// every record reads back.
void writeKvpPenStrokes(const std::vector<TPenLayerStroke>& strokes, TiXmlElement* pen);

// Appends the strokes under the first "Pen" child of the layer element (none
// without one), each flagged for rebuild, its samples drawing with its own
// brush. The brush size is kept within 0.1..2000, the pressure within 0..1,
// the colour channels to their low 8 bits; a malformed "Info" brush keeps
// what could be read of it. False, strokes untouched, when a present number
// is malformed or not finite, the "Exact" samples are not sound Base64 of
// "n" samples, or a limit above is passed.
[[nodiscard]] bool readKvpPenStrokes(const TiXmlElement* layerElement,
                                     std::vector<TPenLayerStroke>& strokes);

// The layer forms. Writing stores the layer's stroke list. Reading checks
// the strokes as above (false, layer untouched, for a malformed one or when
// the layer would pass kKvpMaxPenStrokes), appends them to the layer's list
// and starts the layer's redraw from its whole list (also when no stroke
// was read).
void writeKvpPenStrokes(const CMangaLayer& layer, TiXmlElement* pen);
[[nodiscard]] bool readKvpPenStrokes(CMangaLayer& layer, const TiXmlElement* layerElement);

} // namespace vemo
