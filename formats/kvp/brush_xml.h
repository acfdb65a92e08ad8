// A brush (CBrushInfo) as the attributes and children of one XML element:
// "Brush" in the brush list and in brush files, "Info" inside a pen-layer
// stroke of a document. The element carries the general settings, the
// stroke-0 settings of the brushes that are not unified (size and opacity
// pressure switches, tip image, texture, soft edge, colour and
// anti-aliasing), the option values, the pressure post-processing and, for a
// unified brush, a "uUnified" child and one "uStroke" child per enabled
// stroke (unified_stroke_xml.h).
//
// Number forms and failures are those of unified_stroke_xml.h. A script
// brush keeps the file-name part of its script's name and its option values
// as stored; the script itself is not run here (a brush read from a file
// must not execute code), so its labels and ranges come when the brush
// panel loads the script. Every value is brought into the editor's ranges
// after a read (CBrushInfo::clampStoredValues), also after a failed one.
#pragma once

#include <string>

class TiXmlElement;

namespace vemo {

class CBrushInfo;

// Adds the brush to an existing, empty element. withGroup writes "group",
// withName "name".
void writeBrushXml(TiXmlElement* element, const CBrushInfo& brush, bool withGroup, bool withName);

// Reads the element into a newly constructed brush (the unified block is not
// reset first). readGroup takes "group"; noUpgrade keeps option values of
// the older "bitmap", "bitmapwc", "scatter" and "scatterwc" layouts as they
// are. False at a malformed number: the brush keeps what was read before it.
[[nodiscard]] bool readBrushXml(const TiXmlElement* element, CBrushInfo& brush, bool readGroup,
                                bool noUpgrade);

// "mul", "sub", "mul2" for 0, 1, 2; empty for any other operation.
std::string textureOpName(int operation);
// The inverse; 0 for any other text.
int textureOpFromName(const std::string& name);

} // namespace vemo
