// The strokes of a pen layer as the document's XML part stores them: a
// "Pen" child of the layer's "Layer" element holding one "Obj" per stroke,
// each with the stroke's brush ("Info", brush_xml.h), its colour record and
// one "V" per sample (x, y, and the pressure "p" when it is not 1). A pen
// layer's pixels are drawn from these, so no chunk is stored.
//
// Per stroke the file keeps the brush, the foreground colour (opaque), the
// anti-aliasing and eraser flags, the brush size and, per sample, x, y and
// pressure. Reading gives the rest its defaults (white background, first
// factor 1, sample time and tilt 0) and takes the opacity from the brush.
//
// The layer's stroke list (TPenLayerStroke) does not carry brushes, colours
// and samples yet, so the records are read into and written from
// TPenStrokeRecord lists; the layer forms below are what the document
// reader and writer call, and they can only be as complete as the layer.
#pragma once

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "canvas/pen_sample.h"

#include <vector>

class TiXmlElement;

namespace vemo {

class CMangaLayer;

// What the document keeps of one pen-layer stroke.
struct TPenStrokeRecord {
    TDabColor colour;                // radius is the brush size, opacity the brush alpha
    CBrushInfo brush;
    std::vector<TPenSample> samples; // pressure within 0..1
};

// Appends one "Obj" per stroke, in order, to the "Pen" element.
void writeKvpPenStrokes(const std::vector<TPenStrokeRecord>& strokes, TiXmlElement* pen);

// Appends the strokes under the first "Pen" child of the layer element (none
// without one). The brush size is kept within 0.1..2000, the pressure within
// 0..1, the colour channels to their low 8 bits; a malformed "Info" brush
// keeps what could be read of it. False, strokes untouched, when a present
// "width", "r", "g", "b", "x", "y" or "p" is not a finite number.
[[nodiscard]] bool readKvpPenStrokes(const TiXmlElement* layerElement,
                                     std::vector<TPenStrokeRecord>& strokes);

// The layer forms. Writing appends nothing while the layer's strokes hold
// no brush and samples. Reading checks the strokes as above (false, layer
// untouched, for a malformed one) and asks for the layer to be redrawn from
// its stroke list; the strokes themselves cannot join it yet.
void writeKvpPenStrokes(const CMangaLayer& layer, TiXmlElement* pen);
[[nodiscard]] bool readKvpPenStrokes(CMangaLayer& layer, const TiXmlElement* layerElement);

} // namespace vemo
