#include "formats/png/png_encoder.h"

#include "core/byte_array.h"
#include "core/zlib_codec.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/image_base.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace vemo {

namespace {

struct TDeflater {
    z_stream zs{};
    bool open = false;
    TDeflater() { open = deflateInit(&zs, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~TDeflater()
    {
        if (open)
            deflateEnd(&zs);
    }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
};

// A frame's whole buffer, from the pixel door: on 2 MB pages where the
// system gives them, since the export touches each page of the packed rows
// and the output once, and a first touch per 4 KB page cost a 4000 x 3000
// export about 4 %; its memory goes back when the buffer goes.
class TFrameBuffer {
public:
    explicit TFrameBuffer(size_t size)
        : m_data(static_cast<uint8_t*>(allocateFrameBuffer(size))), m_size(size)
    {
    }
    ~TFrameBuffer() { reset(); }
    TFrameBuffer(const TFrameBuffer&) = delete;
    TFrameBuffer& operator=(const TFrameBuffer&) = delete;
    uint8_t* get() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }
    void reset()
    {
        freeFrameBuffer(m_data, m_size);
        m_data = nullptr;
    }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// Row packers: the pixels x .. x + n - 1 of row y in the file's sample order.
void packRow(const CImage32& image, int x, int y, int n, uint8_t* out)
{
    const uint32_t* src = image.pixelAddress(x, y);
    for (int i = 0; i < n; ++i, out += 4) {
        const uint32_t c = src[i];
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
        out[3] = uint8_t(c >> 24);
    }
}

void packRow(const TPngOpaqueImage& opaque, int x, int y, int n, uint8_t* out)
{
    const uint32_t* src = opaque.image.pixelAddress(x, y);
    for (int i = 0; i < n; ++i, out += 3) {
        const uint32_t c = src[i];
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
    }
}

void packRow(const CImage64& image, int x, int y, int n, uint8_t* out)
{
    const uint64_t* src = image.pixelAddress(x, y);
    for (int i = 0; i < n; ++i, out += 8) {
        const uint64_t c = src[i];
        const uint16_t channels[4] = {uint16_t(c >> 32), uint16_t(c >> 16), uint16_t(c),
                                      uint16_t(c >> 48)};
        for (int k = 0; k < 4; ++k) {
            out[2 * k] = uint8_t(channels[k] >> 8);
            out[2 * k + 1] = uint8_t(channels[k]);
        }
    }
}

void packRow(const CImage8& image, int x, int y, int n, uint8_t* out)
{
    const uint8_t* src = image.pixelAddress(x, y);
    for (int i = 0; i < n; ++i)
        out[i] = src[i];
}

// Largest filtered frame deflated in one call; a larger one, or one whose
// two copies memory cannot hold, streams through zlib a row at a time.
constexpr size_t kWholeFrameLimit = size_t(256) << 20;

// The whole frame's rows packed into one buffer and deflated in pieces on
// the workers, which is several times as fast as zlib's stream at the same
// size. The
// outcome is written to *ok; false, with nothing handed to the sink, when the
// frame is too large or memory for the two copies is short, so the caller
// streams instead.
template <class TImage>
bool encodeWhole(const TImage& image, const TRect& rect, size_t pieceSize, size_t rowBytes,
                 const TPngPieceSink& sink, bool* ok)
{
    const size_t total = rowBytes * size_t(rect.height);
    if (total > kWholeFrameLimit)
        return false;
    TFrameBuffer rows(total);
    const size_t capacity = zlibDeflateInPiecesBound(total);
    TFrameBuffer packed(capacity);
    if (!rows || !packed)
        return false;
    for (int j = 0; j < rect.height; ++j) {
        uint8_t* row = rows.get() + size_t(j) * rowBytes;
        row[0] = 0; // no filter
        packRow(image, rect.x, rect.y + j, rect.width, row + 1);
    }
    size_t length = 0;
    if (!zlibDeflateInPieces(rows.get(), total, packed.get(), &length, capacity) || length == 0)
        return false; // nothing has reached the sink: the stream can still go

    rows.reset();
    for (size_t at = 0; at < length; at += pieceSize)
        if (!sink(packed.get() + at, std::min(pieceSize, length - at))) {
            *ok = false;
            return true;
        }
    *ok = true;
    return true;
}

template <class TImage>
bool encodeRows(const TImage& image, const TRect& rect, size_t pieceSize, int bytesPerPixel,
                const TPngPieceSink& sink)
{
    if (rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0
        || int64_t(rect.x) + rect.width > image.width
        || int64_t(rect.y) + rect.height > image.height || pieceSize == 0 || pieceSize > (1u << 30))
        return false;
    const size_t rowBytes = size_t(rect.width) * size_t(bytesPerPixel) + 1;
    bool wholeOk = false;
    if (encodeWhole(image, rect, pieceSize, rowBytes, sink, &wholeOk))
        return wholeOk;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[pieceSize]);
    TDeflater deflater;
    if (!row || !piece || !deflater.open)
        return false;
    z_stream& zs = deflater.zs;
    zs.next_out = piece.get();
    zs.avail_out = uInt(pieceSize);

    // Runs deflate over the input given; every full piece goes to the sink.
    auto pump = [&](int flush) {
        for (;;) {
            const int rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR
                || (rc == Z_BUF_ERROR && zs.avail_in > 0 && zs.avail_out > 0))
                return false;
            if (zs.avail_out == 0) {
                if (!sink(piece.get(), pieceSize))
                    return false;
                zs.next_out = piece.get();
                zs.avail_out = uInt(pieceSize);
                continue;
            }
            if (flush == Z_FINISH) {
                if (rc != Z_STREAM_END)
                    continue;
                const size_t left = pieceSize - zs.avail_out;
                return left == 0 || sink(piece.get(), left);
            }
            if (zs.avail_in == 0)
                return true;
        }
    };

    row[0] = 0; // no filter
    for (int j = 0; j < rect.height; ++j) {
        packRow(image, rect.x, rect.y + j, rect.width, row.get() + 1);
        zs.next_in = row.get();
        zs.avail_in = uInt(rowBytes);
        if (!pump(Z_NO_FLUSH))
            return false;
    }
    return pump(Z_FINISH);
}

} // namespace

TPngOpaqueImage::TPngOpaqueImage(const CImage32& pixels)
    : image(pixels), width(pixels.width), height(pixels.height)
{
}

bool pngEncodeRows(const CImage32& image, const TRect& rect, size_t pieceSize,
                   const TPngPieceSink& sink)
{
    return encodeRows(image, rect, pieceSize, 4, sink);
}

bool pngEncodeRows(const CImage64& image, const TRect& rect, size_t pieceSize,
                   const TPngPieceSink& sink)
{
    return encodeRows(image, rect, pieceSize, 8, sink);
}

bool pngEncodeRows(const TPngOpaqueImage& image, const TRect& rect, size_t pieceSize,
                   const TPngPieceSink& sink)
{
    return encodeRows(image, rect, pieceSize, 3, sink);
}

bool pngEncodeRows(const CImage8& image, const TRect& rect, size_t pieceSize,
                   const TPngPieceSink& sink)
{
    return encodeRows(image, rect, pieceSize, 1, sink);
}

bool pngEncodeImageData(CByteArray& out, const CImage32& image, const TRect& rect)
{
    const size_t start = out.size();
    const bool ok = pngEncodeRows(image, rect, size_t(1) << 16, [&out](const uint8_t* d, size_t n) {
        out.append(d, n);
        return true;
    });
    if (!ok)
        out.truncate(start);
    return ok;
}

} // namespace vemo
