// Decoding of one PNG image or APNG frame: the zlib stream of its IDAT or
// fdAT chunks is inflated piece by piece as the chunks are read into one
// buffer of exactly the frame's data size, then the rows are unfiltered
// (Adam7 passes included) and written as 8-bit grey, 32-bit or 64-bit pixels.
// Every colour type and bit depth of the format is decoded, with PLTE/tRNS
// colours and tRNS colour keys.
//
// Damaged data never reaches past the buffer: output beyond the frame's size
// is refused, and rows the data does not complete come out opaque black.
#pragma once

#include "formats/png/png_chunks.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage8;
class CImage32;
class CImage64;

// The colours that PLTE and tRNS chunks give a frame.
struct TPngColorInfo {
    // 0xAARRGGBB; entries the PLTE chunk does not reach stay opaque black.
    uint32_t palette[256];
    int paletteSize = 0;
    // A tRNS colour key of a grey or RGB image, in the image's sample range.
    bool hasKey = false;
    uint16_t keyGrey = 0;
    uint16_t keyRed = 0;
    uint16_t keyGreen = 0;
    uint16_t keyBlue = 0;

    TPngColorInfo() { reset(); }
    void reset();
    // PLTE payload: entries 0 .. n / 3 - 1 (at most 256) take R, G, B and
    // keep their alpha.
    void setPalette(const uint8_t* rgb, size_t n);
    // tRNS payload for the colour type: palette alphas (at most 256 entries)
    // or the grey / RGB key. Payloads too short for a key are ignored.
    void setTransparency(int colorType, const uint8_t* data, size_t n);
};

class CPngFrameDecoder {
public:
    CPngFrameDecoder();
    ~CPngFrameDecoder();
    CPngFrameDecoder(const CPngFrameDecoder&) = delete;
    CPngFrameDecoder& operator=(const CPngFrameDecoder&) = delete;

    // Starts a frame of width x height in the header's format (limits
    // checked by the caller). kPngNoMemory when the data buffer cannot be
    // had; a header with unknown methods starts a frame that decodes to
    // opaque black.
    // bytesLeft is what the source can still give: image data that could
    // not inflate from so few bytes, even at deflate's best ratio, is
    // refused as kPngTruncated before its buffer is allocated.
    [[nodiscard]] TPngError begin(const TPngHeader& header, uint32_t width, uint32_t height,
                                  uint64_t bytesLeft = UINT64_MAX);
    bool active() const { return m_active; }

    // Inflates the next piece of the zlib stream. Bytes after the stream's
    // end are ignored; damage or output past the frame's size stops the
    // inflation (the frame then reports kPngBadData).
    void feed(const uint8_t* data, size_t n);

    // Unfilters what arrived into the image, resized to the frame's size,
    // and ends the frame. kPngOk for a complete, undamaged frame;
    // kPngBadData when rows were missing or badly filtered (they are opaque
    // black) or the stream was damaged, incomplete or too long;
    // kPngUnsupported for unknown methods (all black); kPngNoMemory when
    // the image could not be allocated. 8-bit images take the grey level
    // (luma for colour data); 16-bit samples round to 8 bits for 8 and 32-bit
    // images.
    [[nodiscard]] TPngError finish(const TPngColorInfo& colors, CImage32& image);
    [[nodiscard]] TPngError finish(const TPngColorInfo& colors, CImage64& image);
    [[nodiscard]] TPngError finish(const TPngColorInfo& colors, CImage8& image);

    // Takes rows inflated elsewhere in place of feed (at most the frame's
    // size is used; the stream counts as complete).
    void setInflated(const uint8_t* rows, size_t size);

    // Ends the frame without decoding; the data buffer is kept for reuse.
    void reset();

    // Test view of the inflated data so far.
    size_t inflatedSize() const { return m_produced; }

private:
    void endInflate();
    template <class TImage>
    TPngError finishInto(const TPngColorInfo& colors, TImage& image);

    TPngHeader m_header;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_active = false;
    bool m_decodable = false;
    uint8_t* m_buffer = nullptr; // imageMalloc block, kept between frames
    size_t m_capacity = 0;
    size_t m_size = 0;     // bytes the frame's data must have
    size_t m_produced = 0; // bytes inflated so far
    bool m_ended = false;  // the zlib stream ended
    bool m_damaged = false;
    void* m_zlib = nullptr; // z_stream, owned
    bool m_zlibOpen = false;
};

// Unfilters `size` inflated bytes of a width x height image in the header's
// format into the image (the bytes are copied first; the caller's stay as
// they are). The result codes are those of CPngFrameDecoder::finish.
[[nodiscard]] TPngError decodePngRows(const TPngHeader& header, uint32_t width, uint32_t height,
                                      const uint8_t* rows, size_t size,
                                      const TPngColorInfo& colors, CImage32& image);

// Inflates a whole zlib stream of a width x height image in the header's
// format and decodes it (the frame decoder over one piece).
[[nodiscard]] TPngError decodePngImageData(uint32_t width, uint32_t height,
                                           const TPngHeader& header, const uint8_t* data,
                                           size_t size, const TPngColorInfo& colors,
                                           CImage32& image);

} // namespace vemo
