// One stroke of a unified brush as XML: the "uStroke" element with its
// settings, its input-control children ("uSizeControl", "uOpacityControl",
// the three watercolour blocks and "uTextureEffectControl", each holding one
// "uInput" per switch that is on) and its tip list ("uTips" with one "uTip"
// per tip). The brush element (brush_xml.h) holds one "uStroke" per enabled
// stroke.
//
// Numbers are decimal: integers plain, reals in the default stream form (six
// significant digits). A present number that is not one of its form ends the
// read of the whole brush; keywords never fail (unknown ones leave their
// field as it was). Attributes the writer leaves out read back as their
// defaults. Curves keep at most kMaxStoredCurvePoints control points, ordered
// by x; a stroke at most CBrushStroke::kMaxTips tips.
#pragma once

class TiXmlElement;

namespace vemo {

class CBrushInputs;
class CBrushStroke;

constexpr int kMaxStoredCurvePoints = 256;

// Fills an empty "uStroke" element.
void writeStrokeXml(const CBrushStroke& stroke, TiXmlElement* element);

// Reads a "uStroke" element into the stroke. False at a malformed number,
// the stroke keeping what was read before it.
[[nodiscard]] bool readStrokeXml(CBrushStroke& stroke, const TiXmlElement* element);

// Appends one "uInput" per switch that is on, in input order; "uPoints"
// (x y x y ...) is left out for the identity curve. True when at least one
// was appended: only then does the caller keep the element.
bool writeInputCurves(const CBrushInputs& block, TiXmlElement* element);

// Every "uInput" child turns its input on (an unknown keyword is the
// pressure) and, with "uPoints", replaces its curve. The caller clears the
// block first. False at a number that does not parse.
[[nodiscard]] bool readInputCurves(CBrushInputs& block, const TiXmlElement* element);

} // namespace vemo
