/*
 * Turns the image data of one PNG frame, deflated or already inflated, into a 32-bit, 64-bit or
 * 8-bit image. begin checks the size and prepares the buffer and the zlib stream, feed or
 * setInflated fills the buffer with filtered rows, and finish unfilters them in place, expands
 * them to pixels and stores them pass by pass. The buffer and the stream stay with the decoder and
 * serve the next frame after another begin. Rows that are missing or badly filtered come out
 * black, and the result code tells the caller. The two functions at the end run the whole sequence
 * for data held in one block.
 */
#include "formats/png/png_frame_decoder.h"

#include "blend/pixel_color.h"
#include "formats/png/png_unfilter.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/image_base.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace vemo {

// ---- Colours

void TPngColorInfo::reset()
{
    // With all entries opaque black, an index past the palette that was read still gives a defined
    // colour.
    for (uint32_t& entry : palette)
        entry = 0xFF000000u;
    paletteSize = 0;
    hasKey = false;
    keyGrey = keyRed = keyGreen = keyBlue = 0;
}

// Replaces only the colour bits, while setTransparency replaces only the alpha bits, so the two
// may come in either order after reset.
void TPngColorInfo::setPalette(const uint8_t* rgb, size_t n)
{
    // An incomplete last triple is dropped: 8 bytes give 2 entries. Entries beyond 256 are
    // ignored.
    const size_t count = std::min<size_t>(n / 3, 256);
    for (size_t i = 0; i < count; ++i)
        palette[i] = (palette[i] & 0xFF000000u) | uint32_t(rgb[3 * i]) << 16
                     | uint32_t(rgb[3 * i + 1]) << 8 | uint32_t(rgb[3 * i + 2]);
    paletteSize = int(count);
}

// For a palette, data holds one alpha per entry, and entries past n keep the alpha they had. For
// grey and RGB it holds one 16-bit colour key, and data too short for it changes nothing.
void TPngColorInfo::setTransparency(int colorType, const uint8_t* data, size_t n)
{
    switch (colorType) {
    case kPngPalette:
        for (size_t i = 0; i < std::min<size_t>(n, 256); ++i)
            palette[i] = (palette[i] & 0x00FFFFFFu) | uint32_t(data[i]) << 24;
        break;
    case kPngGrey:
        if (n >= 2) {
            hasKey = true;
            keyGrey = loadBE16(data);
        }
        break;
    case kPngRgb:
        if (n >= 6) {
            hasKey = true;
            keyRed = loadBE16(data);
            keyGreen = loadBE16(data + 2);
            keyBlue = loadBE16(data + 4);
        }
        break;
    default:
        break; // colour types with alpha have no tRNS
    }
}

namespace {

z_stream* zs(void* p)
{
    return static_cast<z_stream*>(p);
}

constexpr uint32_t kBlack32 = 0xFF000000u;
constexpr uint64_t kBlack64 = 0xFFFF000000000000ull;

// 16-bit sample to 8 bits, rounded.
inline uint32_t to8(uint32_t v)
{
    // 65535 is 255 x 257, so one 8-bit step is 257: 128 gives 0, 129 gives 1 and 65535 gives 255.
    return (v + 128) / 257;
}

inline uint64_t pack64(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return uint64_t(b) | uint64_t(g) << 16 | uint64_t(r) << 32 | uint64_t(a) << 48;
}

inline uint64_t widen32(uint32_t c)
{
    // Multiplying by 257 repeats the byte, 0xAB to 0xABAB, so 255 becomes exactly 65535 and
    // narrow64 restores the original value.
    return pack64(((c >> 16) & 0xFF) * 257, ((c >> 8) & 0xFF) * 257, (c & 0xFF) * 257,
                  (c >> 24) * 257);
}

inline uint32_t narrow64(uint64_t c)
{
    // The shifts leave the higher channels in place, hence the masks; alpha is already the top 16
    // bits and needs none.
    return to8(uint32_t(c >> 48)) << 24 | to8(uint32_t(c >> 32) & 0xFFFF) << 16
           | to8(uint32_t(c >> 16) & 0xFFFF) << 8 | to8(uint32_t(c) & 0xFFFF);
}

// A sample of depth 1, 2 or 4 bits: leftmost pixel in the high bits.
inline uint32_t smallSample(const uint8_t* row, uint32_t i, int depth)
{
    // At depth 2, pixel 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 3, which picks bits
    // 5 and 4 of that byte.
    const uint32_t bit = i * uint32_t(depth);
    const int shift = 8 - depth - int(bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << depth) - 1);
}

// Pixels of one unfiltered row of depth 8 or less as 0xAARRGGBB.
void expandRow8(const uint8_t* row, uint32_t width, const TPngHeader& h, const TPngColorInfo& c,
                uint32_t* out)
{
    const int depth = h.bitDepth;
    switch (h.colorType) {
    case kPngGrey: {
        // Divides evenly for each valid depth: 255, 85, 17 and 1 for 1, 2, 4 and 8 bits, so the
        // largest sample becomes 255.
        const uint32_t scale = 255 / ((1u << depth) - 1);
        for (uint32_t i = 0; i < width; ++i) {
            const uint32_t v = depth == 8 ? row[i] : smallSample(row, i, depth);
            // The key is given at the file's own depth, so it is compared before the sample is
            // scaled.
            const uint32_t a = (c.hasKey && v == c.keyGrey) ? 0u : 0xFF000000u;
            // The multiplication copies the grey value into red, green and blue; v x scale is at
            // most 255, so nothing carries over.
            out[i] = a | (v * scale) * 0x010101u;
        }
        break;
    }
    // paletteSize is not consulted: an index beyond it takes what the entry holds, opaque black
    // after reset.
    case kPngPalette:
        for (uint32_t i = 0; i < width; ++i)
            out[i] = c.palette[depth == 8 ? row[i] : smallSample(row, i, depth)];
        break;
    case kPngRgb:
        for (uint32_t i = 0; i < width; ++i, row += 3) {
            const bool key = c.hasKey && row[0] == c.keyRed && row[1] == c.keyGreen
                             && row[2] == c.keyBlue;
            out[i] = (key ? 0u : 0xFF000000u) | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8
                     | row[2];
        }
        break;
    case kPngGreyAlpha:
        for (uint32_t i = 0; i < width; ++i, row += 2)
            out[i] = uint32_t(row[1]) << 24 | uint32_t(row[0]) * 0x010101u;
        break;
    case kPngRgba:
        for (uint32_t i = 0; i < width; ++i, row += 4)
            out[i] = uint32_t(row[3]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8
                     | row[2];
        break;
    default:
        std::fill(out, out + width, kBlack32);
        break;
    }
}

// Pixels of one unfiltered row of depth 16 as four 16-bit channels.
void expandRow16(const uint8_t* row, uint32_t width, const TPngHeader& h, const TPngColorInfo& c,
                 uint64_t* out)
{
    switch (h.colorType) {
    case kPngGrey:
        for (uint32_t i = 0; i < width; ++i, row += 2) {
            // The key is compared at full 16 bits, before any narrowing. With key 0x1234, a sample
            // of 0x1235 stays opaque though both round to 18 in 8 bits.
            const uint32_t v = loadBE16(row);
            out[i] = pack64(v, v, v, (c.hasKey && v == c.keyGrey) ? 0u : 0xFFFFu);
        }
        break;
    case kPngRgb:
        for (uint32_t i = 0; i < width; ++i, row += 6) {
            const uint32_t r = loadBE16(row), g = loadBE16(row + 2), b = loadBE16(row + 4);
            const bool key = c.hasKey && r == c.keyRed && g == c.keyGreen && b == c.keyBlue;
            out[i] = pack64(r, g, b, key ? 0u : 0xFFFFu);
        }
        break;
    case kPngGreyAlpha:
        for (uint32_t i = 0; i < width; ++i, row += 4) {
            const uint32_t v = loadBE16(row);
            out[i] = pack64(v, v, v, loadBE16(row + 2));
        }
        break;
    case kPngRgba:
        for (uint32_t i = 0; i < width; ++i, row += 8)
            out[i] = pack64(loadBE16(row), loadBE16(row + 2), loadBE16(row + 4), loadBE16(row + 6));
        break;
    default:
        std::fill(out, out + width, kBlack64);
        break;
    }
}

// Writing expanded rows into each image kind at a pass's positions.
void storeRow(CImage32& image, const TPngPass& pass, uint32_t j, const uint32_t* px)
{
    // Row j of the pass goes to image row y0 + j x dy: with y0 = 1 and dy = 2, j = 3 lands on row
    // 7. Columns follow the same rule with x0 and dx.
    uint32_t* dst = image.pixelAddress(0, int(pass.y0 + j * pass.dy));
    if (!dst)
        return;
    // With a column step of 1 the pixels are adjacent, so one copy replaces the loop.
    if (pass.dx == 1) {
        std::memcpy(dst + pass.x0, px, size_t(pass.width) * 4);
        return;
    }
    for (uint32_t i = 0; i < pass.width; ++i)
        dst[pass.x0 + i * pass.dx] = px[i];
}

void storeRow(CImage32& image, const TPngPass& pass, uint32_t j, const uint64_t* px)
{
    uint32_t* dst = image.pixelAddress(0, int(pass.y0 + j * pass.dy));
    if (dst)
        for (uint32_t i = 0; i < pass.width; ++i)
            dst[pass.x0 + i * pass.dx] = narrow64(px[i]);
}

void storeRow(CImage64& image, const TPngPass& pass, uint32_t j, const uint32_t* px)
{
    uint64_t* dst = image.pixelAddress(0, int(pass.y0 + j * pass.dy));
    if (dst)
        for (uint32_t i = 0; i < pass.width; ++i)
            dst[pass.x0 + i * pass.dx] = widen32(px[i]);
}

void storeRow(CImage64& image, const TPngPass& pass, uint32_t j, const uint64_t* px)
{
    uint64_t* dst = image.pixelAddress(0, int(pass.y0 + j * pass.dy));
    if (dst)
        for (uint32_t i = 0; i < pass.width; ++i)
            dst[pass.x0 + i * pass.dx] = px[i];
}

void storeRow(CImage8& image, const TPngPass& pass, uint32_t j, const uint32_t* px)
{
    uint8_t* dst = image.pixelAddress(0, int(pass.y0 + j * pass.dy));
    if (dst)
        for (uint32_t i = 0; i < pass.width; ++i) {
            // The pixel is 0xAARRGGBB, so the arguments go in as blue, green, red. Alpha is
            // dropped: a fully transparent pixel keeps the luma of its colour.
            const uint32_t c = px[i];
            dst[pass.x0 + i * pass.dx] =
                uint8_t(lumaColor(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)));
        }
}

void storeRow(CImage8& image, const TPngPass& pass, uint32_t j, const uint64_t* px)
{
    uint8_t* dst = image.pixelAddress(0, int(pass.y0 + j * pass.dy));
    if (dst)
        for (uint32_t i = 0; i < pass.width; ++i) {
            // Narrowed to 8 bits a channel first, so 16-bit files go through the same lumaColor as
            // the others.
            const uint32_t c = narrow64(px[i]);
            dst[pass.x0 + i * pass.dx] =
                uint8_t(lumaColor(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)));
        }
}

void fillBlack(CImage32& image)
{
    image.fill(kBlack32);
}
void fillBlack(CImage64& image)
{
    image.fill(kBlack64);
}
void fillBlack(CImage8& image)
{
    image.fill(0);
}

} // namespace

// ---- Decoder

CPngFrameDecoder::CPngFrameDecoder() = default;

CPngFrameDecoder::~CPngFrameDecoder()
{
    endInflate();
    std::free(m_buffer);
}

void CPngFrameDecoder::endInflate()
{
    // A stream can exist without being open, when inflateInit failed after the allocation;
    // inflateEnd is then skipped, but the memory is still deleted.
    if (m_zlib) {
        if (m_zlibOpen)
            inflateEnd(zs(m_zlib));
        delete zs(m_zlib);
    }
    m_zlib = nullptr;
    m_zlibOpen = false;
}

// Clears only the progress of a frame. The buffer, its capacity and the zlib stream survive for
// reuse by begin.
void CPngFrameDecoder::reset()
{
    m_active = false;
    m_produced = 0;
    m_ended = false;
    m_damaged = false;
}

TPngError CPngFrameDecoder::begin(const TPngHeader& header, uint32_t width, uint32_t height, uint64_t bytesLeft)
{
    reset();
    m_header = header;
    m_width = width;
    m_height = height;
    // A frame that cannot be decoded is not refused here: finish delivers a black image of its
    // size with kPngUnsupported.
    m_decodable = header.isDecodable() && header.isValid() && width > 0 && height > 0;
    m_size = 0;
    // Deflate gives at most 258 bytes for a match of about two bits, a ratio
    // just under 1032; the stream's own framing is allowed for on top. A
    // frame of unknown methods still stands for at least a bit a pixel.
    constexpr uint64_t kDeflateRatio = 1032;
    constexpr uint64_t kFramingBytes = 64;
    // Guards the multiplication below against overflow. For 100 bytes left, most is (100 + 64) x
    // 1032 = 169248; a byte count too large to multiply sets no bound.
    const bool bounded = bytesLeft < (UINT64_MAX / kDeflateRatio) - kFramingBytes;
    const uint64_t most = bounded ? (bytesLeft + kFramingBytes) * kDeflateRatio : UINT64_MAX;
    if (!m_decodable) {
        if (uint64_t(width) * uint64_t(height) / 8 > most)
            return kPngTruncated;
        m_active = true;
        return kPngOk;
    }
    if (!pngImageDataSize(header, width, height, m_size))
        return kPngTooLarge;
    // Refuses a frame that the remaining bytes could never fill, before memory is allocated for
    // it.
    if (m_size > most)
        return kPngTruncated;
    // The buffer only grows. The old one is freed first, so both never exist together, and the
    // capacity is zeroed so that a failed allocation leaves a consistent, empty state.
    if (m_capacity < m_size) {
        std::free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
        m_buffer = static_cast<uint8_t*>(imageMalloc(m_size));
        if (!m_buffer)
            return kPngNoMemory;
        m_capacity = m_size;
    }
    if (!m_zlib) {
        m_zlib = new (std::nothrow) z_stream{};
        if (!m_zlib)
            return kPngNoMemory;
    }
    // Resetting an open stream keeps zlib's own allocations. If that fails the stream is dropped,
    // and the next begin creates a new one.
    if (m_zlibOpen) {
        if (inflateReset(zs(m_zlib)) != Z_OK) {
            endInflate();
            return kPngNoMemory;
        }
    } else {
        if (inflateInit(zs(m_zlib)) != Z_OK)
            return kPngNoMemory;
        m_zlibOpen = true;
    }
    // Set last, so that after a failed begin, feed and setInflated do nothing and finish returns
    // kPngBadData.
    m_active = true;
    return kPngOk;
}

void CPngFrameDecoder::setInflated(const uint8_t* rows, size_t size)
{
    if (!m_active || !m_decodable)
        return;
    // Surplus bytes are cut off without an error; with too few, finish finds the missing rows
    // through m_produced.
    m_produced = std::min(size, m_size);
    if (m_produced)
        std::memcpy(m_buffer, rows, m_produced);
    // There is no stream whose end could be awaited, and finish reports kPngBadData unless this is
    // set.
    m_ended = true;
}

void CPngFrameDecoder::feed(const uint8_t* data, size_t n)
{
    // Once the stream has ended or proved damaged, further data is ignored, so callers can go on
    // passing chunks without checking.
    if (!m_active || !m_decodable || !m_zlibOpen || m_ended || m_damaged || n == 0)
        return;
    z_stream& z = *zs(m_zlib);
    while (n > 0) {
        // zlib counts in uInt, which can be narrower than size_t, so large input goes in by
        // pieces.
        const size_t piece = std::min<size_t>(n, UINT_MAX);
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(piece);
        while (z.avail_in > 0) {
            // Past the frame's size, output lands in a small block only to
            // learn that there is some: such data is too long.
            uint8_t probe[64];
            // Inflating goes on when the buffer is full because the stream's end and checksum may
            // still lie ahead, and zlib needs output space to report them.
            const bool full = m_produced >= m_size;
            z.next_out = full ? probe : m_buffer + m_produced;
            z.avail_out = full ? uInt(sizeof(probe)) : uInt(std::min<size_t>(m_size - m_produced, UINT_MAX));
            const uInt before = z.avail_out;
            const int rc = inflate(&z, Z_NO_FLUSH);
            const size_t written = size_t(before - z.avail_out);
            if (full && written > 0) {
                m_damaged = true;
                return;
            }
            m_produced += full ? 0 : written;
            if (rc == Z_STREAM_END) {
                m_ended = true;
                return;
            }
            // Means only that inflate could make no progress; the stream stays usable for the next
            // call.
            if (rc == Z_BUF_ERROR)
                break; // needs more input
            if (rc != Z_OK) {
                m_damaged = true;
                return;
            }
        }
        data += piece - z.avail_in;
        n -= piece - z.avail_in;
        // Input that inflate would not take ends the call, so the outer loop cannot spin on it.
        if (z.avail_in > 0)
            return;
    }
}

template <class TImage>
TPngError CPngFrameDecoder::finishInto(const TPngColorInfo& colors, TImage& image)
{
    // Needs a successful begin and works once for each: the rows are unfiltered in place, so a
    // second run would apply the filters to finished bytes.
    if (!m_active)
        return kPngBadData;
    m_active = false;
    // The side check stands before the casts to int and before the image is resized.
    if (m_width > uint32_t(kMaxImageSide) || m_height > uint32_t(kMaxImageSide)
        || !image.resize(int(m_width), int(m_height)))
        return kPngNoMemory;
    if (!m_decodable) {
        fillBlack(image);
        return kPngUnsupported;
    }

    const bool wide = m_header.bitDepth == 16;
    // Filters look back one whole pixel, but at least one byte: 1-bit grey gives 1 / 8 = 0 and is
    // raised to 1, while 16-bit RGB gives 6.
    const int bytesPerPixel = std::max(1, m_header.bitsPerPixel() / 8);
    std::unique_ptr<uint32_t[]> px32;
    std::unique_ptr<uint64_t[]> px64;
    if (wide)
        px64.reset(new (std::nothrow) uint64_t[m_width]);
    else
        px32.reset(new (std::nothrow) uint32_t[m_width]);
    // Only the buffer for the frame's depth is requested, so both are null exactly when that
    // allocation failed.
    if (!px32 && !px64)
        return kPngNoMemory;

    TPngPass passes[7];
    const int passCount = pngPasses(m_width, m_height, m_header.interlace, passes);
    bool bad = false;
    // Runs on through all passes, since their rows lie back to back in the buffer, each behind its
    // filter byte.
    size_t offset = 0;
    for (int p = 0; p < passCount; ++p) {
        const TPngPass& pass = passes[p];
        const size_t rowBytes = pngRowBytes(m_header, pass.width);
        // Starts again as null for each pass: the first row of a pass has no row above it,
        // whatever the previous pass left.
        const uint8_t* prior = nullptr;
        for (uint32_t j = 0; j < pass.height; ++j, offset += rowBytes + 1) {
            uint8_t* row = m_buffer + offset + 1;
            // A row counts only when it is complete. With 30 row bytes, the third row starts at
            // offset 62 and needs 93 bytes produced.
            const bool present = offset + rowBytes + 1 <= m_produced;
            // The order matters: the filter byte and the row are read only if present, because the
            // buffer past m_produced holds no data of this frame.
            if (!present || !unfilterRow(row, prior, rowBytes, bytesPerPixel, m_buffer[offset])) {
                // Opaque black, and 0 for the row below.
                bad = true;
                std::memset(row, 0, rowBytes);
                if (wide) {
                    std::fill(px64.get(), px64.get() + pass.width, kBlack64);
                    storeRow(image, pass, j, px64.get());
                } else {
                    std::fill(px32.get(), px32.get() + pass.width, kBlack32);
                    storeRow(image, pass, j, px32.get());
                }
            } else if (wide) {
                expandRow16(row, pass.width, m_header, colors, px64.get());
                storeRow(image, pass, j, px64.get());
            } else {
                expandRow8(row, pass.width, m_header, colors, px32.get());
                storeRow(image, pass, j, px32.get());
            }
            // Still valid as the filter's reference, since expanding writes to px32 or px64 and
            // leaves the unfiltered bytes alone.
            prior = row;
        }
    }
    // The image is filled even when this reports kPngBadData. A stream that never reached its end
    // counts as bad although all its rows may be there.
    return (bad || !m_ended || m_damaged) ? kPngBadData : kPngOk;
}

TPngError CPngFrameDecoder::finish(const TPngColorInfo& colors, CImage32& image)
{
    return finishInto(colors, image);
}

TPngError CPngFrameDecoder::finish(const TPngColorInfo& colors, CImage64& image)
{
    return finishInto(colors, image);
}

TPngError CPngFrameDecoder::finish(const TPngColorInfo& colors, CImage8& image)
{
    return finishInto(colors, image);
}

// ---- Whole-block forms

TPngError decodePngRows(const TPngHeader& header, uint32_t width, uint32_t height,
                        const uint8_t* rows, size_t size, const TPngColorInfo& colors,
                        CImage32& image)
{
    // Checked against the default limits before begin can allocate anything.
    if (!pngSizeAllowed(width, height, TPngLimits()))
        return kPngTooLarge;
    CPngFrameDecoder decoder;
    const TPngError begun = decoder.begin(header, width, height);
    if (begun != kPngOk)
        return begun;
    // Null rows count as zero bytes, so the image comes out black with kPngBadData.
    decoder.setInflated(rows, rows ? size : 0);
    return decoder.finish(colors, image);
}

TPngError decodePngImageData(uint32_t width, uint32_t height, const TPngHeader& header,
                             const uint8_t* data, size_t size, const TPngColorInfo& colors,
                             CImage32& image)
{
    if (!pngSizeAllowed(width, height, TPngLimits()))
        return kPngTooLarge;
    CPngFrameDecoder decoder;
    // Passing the size lets begin refuse impossible claims. Null data counts as 0 bytes, which
    // still admits up to 64 x 1032 = 66048 bytes of rows; such a frame ends black in finish, a
    // larger one returns kPngTruncated here.
    const TPngError begun = decoder.begin(header, width, height, data ? size : 0);
    if (begun != kPngOk)
        return begun;
    if (data)
        decoder.feed(data, size);
    return decoder.finish(colors, image);
}

} // namespace vemo
