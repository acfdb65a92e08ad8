// The object records of a vector layer: one "S" element per object under the
// layer's "Layer" element, and for image and text objects one chunk of row
// blocks with their pixels in the document's chunk file. The same records,
// without chunks, make the object list file (root "VL").
//
// "type" names the kind: "rect", "poly", "ellipse", "frame", "frect", "img",
// "text", "line", "comic", "3d"; a curve has no "type". Coordinates, sizes
// and zoom factors are written in the short number form (numberText), point
// lists as numbers joined by commas, colours as RRGGBB. The chunk of object i
// is named by the caller's prefix followed by i ("layer3vector0").
//
// A curve's points are (x, y, z) triples; a list that ends in a lone pair
// keeps that pair as a point with z 0. A comic page carries its page size. A
// 3D object carries its view flags and three children: "ObjectCount" (the
// naming counters), "Camera" (the view) and "Objects" (one "Object" per
// solid, camera or mesh; a mesh with "Vertices" and "Mesh" children).
//
// Point lists hold at most kMaxObjectPoints points, as do a mesh's vertex
// and face lists: the reader takes the first kMaxObjectPoints and does not
// look at the rest, the writer writes no more. A scene holds at most
// C3DScene::kCapacity objects; further "Object" elements are skipped.
//
// An image object also keeps what its picture was made from: the source's
// name in "srcName" and, in the chunk file, its bytes in a deflated chunk
// named like the picture's with kObjectSourceChunkSuffix after it
// ("layer3vector0src"), that name in "srcBin". These come after every other
// attribute of the record and readers that do not know them pass them over.
// A source chunk larger than kMaxObjectSourceBytes is refused unread.
//
// A text object whose chunk is missing or unreadable, or that is read
// without a chunk file or without "bpp", is drawn again from its text
// (CVectorObject::rebuild; without an installed rasteriser it stays without
// content). A 3D object's picture is rendered from its scene once read.
// Every object read gets its thumbnail drawn.
//
// Reading is all or nothing: the objects are built apart and join the layer
// only when every record read cleanly. A present number that does not parse
// (outside "alpha", "ofsx" and "ofsy", which are passed over as before), an
// image size out of range, or an image or source chunk that is present but
// unreadable or cut short makes the read fail with the layer untouched. A
// missing or empty chunk is no failure: the image object then has no content.
#pragma once

#include "core/progress.h"

#include <cstddef>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace vemo {

class CMangaLayer;
class CPacReader;
class CPacWriter;

// A layer holds at most this many objects; further records are skipped.
constexpr int kMaxVectorObjects = 1024;
// Positions, sizes and points read from records are kept within
// +-kKvpMaxOffset (kvp_options.h), so that a position plus a size stays
// inside int; line widths within 0..kMaxVectorLineWidth and repeat counts
// within 1..kMaxVectorRepeat.
constexpr int kMaxVectorLineWidth = 65535;
constexpr int kMaxVectorRepeat = 1024;
// Appended to an image object's chunk name to name its source chunk.
constexpr const char* kObjectSourceChunkSuffix = "src";

// The short number form: a whole value as its integer, any other with at
// most three decimals (formatDouble). A value that is not finite, which no
// object holds, is written as 0.
std::string numberText(double value);

// Appends one object for each "S" child of parent to the layer's object
// list, as far as the list has room; each becomes the current object and the
// only selected one. chunks: the document's chunk file, or null (image
// objects then get no content or source bytes, text objects are drawn from
// their text). Progress is reported per record read. False (layer
// untouched) for a malformed record.
[[nodiscard]] bool readVectorObjects(CMangaLayer& layer, const TiXmlElement* parent,
                                     CPacReader* chunks, const std::string& prefix,
                                     TProgressFunc progress = nullptr);

// Appends one "S" element per object of the layer, in list order. With a
// chunk writer, image and text objects also get their chunk (zlib) and the
// chunk's name in "bin", image objects with source bytes their source chunk.
// False when a chunk could not be written (a name of 64 bytes or more,
// memory, or a write error of the writer).
[[nodiscard]] bool writeVectorObjects(const CMangaLayer& layer, TiXmlElement* parent,
                                      CPacWriter* chunks, const std::string& prefix);

// ---- The object list file

// Writes an XML file whose root "VL" holds the given size ("w", "h") and the
// layer's records (no chunks). The file is replaced only when the new one is
// complete; false (any previous file untouched) when it cannot be written.
[[nodiscard]] bool saveVectorObjectsFile(int width, int height, const CMangaLayer& layer,
                                         const std::wstring& path);

// Reads the records of an object list file into the layer (no chunks, so
// image objects come back without content and text objects are drawn from
// their text). "w" and "h" are not read back.
// False, layer untouched, when the file is missing, larger than
// kMaxVectorObjectsFileBytes, nested too deeply, not XML, without "VL", or
// holds a malformed record.
[[nodiscard]] bool loadVectorObjectsFile(CMangaLayer& layer, const std::wstring& path,
                                         TProgressFunc progress = nullptr);
// The records of the first "VL" element of a parsed file; false without one.
[[nodiscard]] bool readVectorObjectsXml(CMangaLayer& layer, const TiXmlDocument& document,
                                        TProgressFunc progress = nullptr);

constexpr long long kMaxVectorObjectsFileBytes = 64ll << 20;
// Deepest element nesting an object list file may have: TinyXML parses and
// frees elements recursively, so depth must be bounded before it parses.
constexpr int kMaxXmlDepth = 64;

// Whether the XML text nests elements at most maxDepth deep (an estimate on
// the safe side: it may overcount, never undercount).
bool xmlDepthWithin(const char* text, size_t length, int maxDepth);

// Parses XML from outside: refused (false) when nested deeper than
// maxDepth, otherwise parsed from a copy followed by a run of NUL bytes, as
// TinyXML steps over the end of a truncated UTF-8 sequence by up to three
// bytes. The text ends at its first NUL. False when TinyXML reports an error.
[[nodiscard]] bool parseUntrustedXml(TiXmlDocument& document, const char* text, size_t length,
                                     int maxDepth = kMaxXmlDepth);

// ---- Snapping helpers of the object editor (not used by the records)

// value x 8 (128, 1024) truncated toward zero, divided again.
double snapToEighth(double value);
double snapTo128th(double value);
double snapTo1024th(double value);

} // namespace vemo
