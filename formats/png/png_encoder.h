// The image data of a PNG frame: rows of a rectangle, each a filter byte 0
// and the pixels (8-bit grey, 8-bit RGB, 8-bit RGBA or 16-bit big-endian
// RGBA), deflated
// as one zlib stream and handed out in pieces of a fixed size. A frame of up
// to 256 MiB of rows is packed whole and deflated in one call (zlibDeflate);
// a larger one, or one whose two copies memory cannot hold, is deflated by
// zlib while the rows are built, costing one row and one piece of memory.
#pragma once

#include "core/rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vemo {

class CByteArray;
class CImage8;
class CImage32;
class CImage64;

// A 32-bit image whose alpha the file leaves out: 8-bit RGB samples. It
// refers to the image, which must outlive it.
struct TPngOpaqueImage {
    explicit TPngOpaqueImage(const CImage32& pixels);
    const CImage32& image;
    int width;
    int height;
};

// Receives each piece of the stream in order; false stops the encoding.
using TPngPieceSink = std::function<bool(const uint8_t* data, size_t n)>;

// Deflates the rows of the rectangle (which must lie inside the image) and
// passes the stream on in pieces of pieceSize bytes (the last one shorter).
// False when the rectangle is empty or outside, memory runs out, zlib fails
// or the sink refuses a piece.
[[nodiscard]] bool pngEncodeRows(const CImage32& image, const TRect& rect, size_t pieceSize,
                                 const TPngPieceSink& sink);
[[nodiscard]] bool pngEncodeRows(const CImage64& image, const TRect& rect, size_t pieceSize,
                                 const TPngPieceSink& sink);
[[nodiscard]] bool pngEncodeRows(const TPngOpaqueImage& image, const TRect& rect, size_t pieceSize,
                                 const TPngPieceSink& sink);
[[nodiscard]] bool pngEncodeRows(const CImage8& image, const TRect& rect, size_t pieceSize,
                                 const TPngPieceSink& sink);

// The whole stream of the rectangle appended to out.
[[nodiscard]] bool pngEncodeImageData(CByteArray& out, const CImage32& image, const TRect& rect);

} // namespace vemo
