// The text and comic-page attributes of the document's XML part, and the
// value forms the object records share.
//
// A text (CTextInfo) is stored as attributes plus one "Line" child per line,
// on the "S" record of a text object and on the "Layer" record of a text
// layer. A comic page object stores its page size (TComicPageSize) as seven
// attributes; the document summary reads the same attributes.
//
// Value forms of the object records: colours are six upper-case hex digits
// RRGGBB and always read back opaque; booleans are "true" (anything else is
// false unless a default is named); numbers are decimal. A present number
// that does not parse, or is not finite, is a malformed record: the readers
// then report failure and leave their target as it was, so that a
// half-read document never replaces the open one.
#pragma once

#include "objects/comic_page_size.h"
#include "objects/text_info.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace vemo {

// ---- Value forms of the object records

// Six upper-case hex digits of the red, green and blue bytes.
std::string recordColorText(uint32_t color);
// The hex digits as parseHex reads them, made opaque.
uint32_t recordColorFromText(const std::string& text);
// True only for exactly "true".
bool recordBool(const TiXmlElement* element, const char* name);

// ---- Text attributes

// Sets the text's fields from the attributes and "Line" children of the
// element. Face, style flags, unit and alignment keywords never fail. The
// numbers "cs", "cm", "lm" (missing gives 0), "rotRad", "edgePixel",
// "edgePixel2" (only when present) form one group: a value that is not a
// number ends the group there, keeping what was read before it, and reading
// goes on with the lines. Edge widths are kept within 0..kMaxTextEdgeWidth.
void readTextInfo(const TiXmlElement* element, CTextInfo& text);

// Writes "type"="text", the attributes and one "Line" child per line.
void writeTextInfo(TiXmlElement* element, const CTextInfo& text);

// Edge widths beyond this many pixels are taken as this: a text is never
// larger than 5000 pixels either.
constexpr int kMaxTextEdgeWidth = 5000;

// ---- Comic page attributes

// Reads all seven attributes; a missing number gives 0 (not the template),
// a missing "open" false. False, with page unchanged, when a present number
// does not parse.
[[nodiscard]] bool readComicPageSize(const TiXmlElement* element, TComicPageSize& page);

// The seven attributes, numbers in the default stream form.
void writeComicPageSize(TiXmlElement* element, const TComicPageSize& page);

} // namespace vemo
