/*
 * Turns a TIFF file into pixels in stages: readLayout gathers the first directory's tags, classify
 * picks the output kind, decodeLayout unpacks the strips or tiles in turn, and TPlacer converts
 * them into the picture. decodeTiff runs these on bytes in memory and checks sizes in between;
 * readTiff loads the file, calls it and fills the image that matches the depth. The order matters,
 * because later stages index and divide by values that earlier ones have limited. Grey and 1-bit
 * output holds darkness, colour output brightness. A cut file can still give a picture, with
 * damaged set.
 */
#include "formats/tiff/tiff_reader.h"

#include "core/file_stream.h"
#include "core/zlib_codec.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace vemo {

namespace {

enum : int {
    kTagWidth = 256,
    kTagHeight = 257,
    kTagBitsPerSample = 258,
    kTagCompression = 259,
    kTagPhotometric = 262,
    kTagStripOffsets = 273,
    kTagSamplesPerPixel = 277,
    kTagRowsPerStrip = 278,
    kTagStripByteCounts = 279,
    kTagXResolution = 282,
    kTagYResolution = 283,
    kTagPlanar = 284,
    kTagResolutionUnit = 296,
    kTagPredictor = 317,
    kTagTileWidth = 322,
    kTagTileLength = 323,
    kTagTileOffsets = 324,
    kTagTileByteCounts = 325,
    kTagExtraSamples = 338,
    kTagSampleFormat = 339,
    kTagColorMap = 320,
};

// Deflate has two numbers in use, 8 and 32946; decompress treats them alike in its default case,
// so classify must let nothing else through to it.
enum : int { kNoCompression = 1, kLzw = 5, kDeflate = 8, kDeflateOld = 32946, kPackBits = 32773 };
enum : int { kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2, kPalette = 3, kSeparated = 5 };

// Upper bound on the bytes one packed byte may yield. It limits the picture's allocation in
// decodeTiff and each chunk's buffer in decodeLayout.
constexpr uint64_t kMaxPackRatio = 4096;
// More chunks than this are not a picture anyone made.
constexpr uint64_t kMaxChunks = uint64_t(1) << 24;

// A view of the file in its own byte order. It does not own the bytes, and at, u16 and u32 check
// nothing, so a caller must have asked holds about the range first.
class CTiffBytes {
public:
    CTiffBytes(const uint8_t* data, size_t n, bool bigEndian) : m_data(data), m_size(n), m_big(bigEndian) {}
    size_t size() const { return m_size; }
    const uint8_t* at(size_t offset) const { return m_data + offset; }
    // Subtracting instead of adding avoids overflow: with 100 bytes, offset 90 and length 20 fail
    // because 20 is more than the 10 left.
    bool holds(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
    uint32_t u16(size_t o) const
    {
        return m_big ? uint32_t(m_data[o]) << 8 | m_data[o + 1] : uint32_t(m_data[o + 1]) << 8 | m_data[o];
    }
    uint32_t u32(size_t o) const
    {
        return m_big ? u16(o) << 16 | u16(o + 2) : u16(o + 2) << 16 | u16(o);
    }
    bool bigEndian() const { return m_big; }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_big;
};

struct TEntry {
    int type = 0;
    uint64_t count = 0;
    size_t valueAt = 0; // where the values are: in the entry or at its offset
};

// An unknown type has size 0. readLayout then points such an entry at its own value field, and
// entryValues refuses it if the tag is one that matters.
int typeSize(int type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// The entry's values as unsigned integers (BYTE, SHORT or LONG); false when
// they lie outside the file or are of another type.
bool entryValues(const CTiffBytes& file, const TEntry& e, std::vector<uint64_t>& values)
{
    const int size = typeSize(e.type);
    // The cap on the count limits the vector to 2^24 values of 8 bytes, 128 MiB, however large the
    // count in the entry is.
    if ((e.type != 1 && e.type != 3 && e.type != 4) || e.count > kMaxChunks
        || !file.holds(e.valueAt, e.count * uint64_t(size)))
        return false;
    values.resize(size_t(e.count));
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t o = e.valueAt + i * size_t(size);
        values[i] = size == 1 ? *file.at(o) : size == 2 ? file.u16(o) : file.u32(o);
    }
    return true;
}

// An entry with no values fails here, and value then keeps what it held, which for most callers is
// the default in TLayout.
bool firstValue(const CTiffBytes& file, const TEntry& e, uint64_t& value)
{
    std::vector<uint64_t> v;
    if (!entryValues(file, e, v) || v.empty())
        return false;
    value = v[0];
    return true;
}

// The directory's tags as plain values. The defaults stand for tags the file leaves out, and
// nothing here is checked for sense until classify, decodeTiff and decodeLayout look at it.
struct TLayout {
    uint64_t width = 0;
    uint64_t height = 0;
    std::vector<uint64_t> bits{1};
    int compression = kNoCompression;
    // -1 means the tag was absent; classify and TPlacer::place then derive it from the sample
    // count and must use the same rule.
    int photometric = -1;
    int samples = 1;
    int planar = 1;
    int predictor = 1;
    int sampleFormat = 1;
    int extraSamples = 0;
    bool associatedAlpha = false;
    // Without the tag the whole picture is one strip, since decodeLayout clamps this to the
    // height.
    uint64_t rowsPerStrip = UINT32_MAX;
    uint64_t tileWidth = 0;
    uint64_t tileLength = 0;
    std::vector<uint64_t> offsets;
    std::vector<uint64_t> byteCounts;
    bool hasByteCounts = false;
    bool tiled = false;
    double xResolution = 0;
    int resolutionUnit = 2;
    std::vector<uint64_t> colorMap; // 3 x 2^bits 16-bit values: reds, greens, blues
};

// A fraction of two 32-bit numbers: 3000000 over 10000 gives 300. On a wrong type or a zero
// denominator value is left as it was.
bool rational(const CTiffBytes& file, const TEntry& e, double& value)
{
    if (e.type != 5 || e.count < 1 || !file.holds(e.valueAt, 8))
        return false;
    const uint32_t den = file.u32(e.valueAt + 4);
    if (den == 0)
        return false;
    value = double(file.u32(e.valueAt)) / den;
    return true;
}

// Whether the chain of directories after the first one ends: each next
// offset 0 or a new directory inside the file. Only the first directory is
// read, but a chain that loops or leaves the file marks a damaged file.
bool directoryChainEnds(const CTiffBytes& file, uint64_t ifd)
{
    std::vector<uint64_t> seen;
    while (ifd != 0) {
        // The list of offsets already visited catches a loop, and the limit of 4096 directories
        // bounds the linear search through it.
        if (!file.holds(ifd, 2) || std::find(seen.begin(), seen.end(), ifd) != seen.end() || seen.size() >= 4096)
            return false;
        seen.push_back(ifd);
        const uint64_t count = file.u16(size_t(ifd));
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte offset of the next
        // directory; that last offset is read just below.
        if (!file.holds(ifd + 2, count * 12 + 4))
            return false;
        ifd = file.u32(size_t(ifd + 2 + count * 12));
    }
    return true;
}

// Walks the entries of the first directory and fills the layout, skipping tags it does not know.
// The read at offset 4 relies on decodeTiff having refused files under 8 bytes.
TTiffError readLayout(const CTiffBytes& file, TLayout& t)
{
    const uint64_t ifd = file.u32(4);
    if (!file.holds(ifd, 2))
        return kTiffDamaged;
    const uint32_t count = file.u16(size_t(ifd));
    if (!file.holds(ifd + 2, uint64_t(count) * 12))
        return kTiffDamaged;
    for (uint32_t k = 0; k < count; ++k) {
        const size_t o = size_t(ifd) + 2 + size_t(k) * 12;
        const int tag = int(file.u16(o));
        TEntry e;
        e.type = int(file.u16(o + 2));
        e.count = file.u32(o + 4);
        const uint64_t bytes = e.count * uint64_t(typeSize(e.type));
        // Values of up to 4 bytes sit in the entry itself, longer ones at the offset stored there.
        // Two SHORTs (4 bytes) are inline; the three bit depths of an RGB file (6 bytes) are
        // elsewhere. The offset is not yet checked: entryValues and rational do that.
        e.valueAt = bytes <= 4 ? o + 8 : size_t(file.u32(o + 8));
        uint64_t v = 0;
        bool ok = true;
        switch (tag) {
        case kTagWidth: ok = firstValue(file, e, t.width); break;
        case kTagHeight: ok = firstValue(file, e, t.height); break;
        case kTagBitsPerSample: ok = entryValues(file, e, t.bits) && !t.bits.empty(); break;
        case kTagCompression: ok = firstValue(file, e, v); t.compression = int(v); break;
        case kTagPhotometric: ok = firstValue(file, e, v); t.photometric = int(v); break;
        // The cap of 64 keeps the later row size arithmetic small.
        case kTagSamplesPerPixel: ok = firstValue(file, e, v); t.samples = int(std::min<uint64_t>(v, 64)); break;
        case kTagRowsPerStrip: ok = firstValue(file, e, t.rowsPerStrip); break;
        case kTagPlanar: ok = firstValue(file, e, v); t.planar = int(v); break;
        case kTagPredictor: ok = firstValue(file, e, v); t.predictor = int(v); break;
        case kTagSampleFormat: ok = firstValue(file, e, v); t.sampleFormat = int(v); break;
        case kTagResolutionUnit: ok = firstValue(file, e, v); t.resolutionUnit = int(v); break;
        case kTagTileWidth: ok = firstValue(file, e, t.tileWidth); break;
        case kTagTileLength: ok = firstValue(file, e, t.tileLength); break;
        // Strips and tiles share one pair of lists; tiled records how decodeLayout has to lay the
        // chunks out.
        case kTagStripOffsets:
        case kTagTileOffsets:
            ok = entryValues(file, e, t.offsets);
            t.tiled = tag == kTagTileOffsets;
            break;
        case kTagStripByteCounts:
        case kTagTileByteCounts:
            ok = entryValues(file, e, t.byteCounts);
            t.hasByteCounts = ok;
            break;
        case kTagExtraSamples: {
            std::vector<uint64_t> extra;
            ok = entryValues(file, e, extra);
            t.extraSamples = int(std::min<size_t>(extra.size(), 64));
            // 1 marks colours already multiplied by alpha, which TPlacer::place divides back out.
            // The first extra sample alone decides.
            t.associatedAlpha = ok && !extra.empty() && extra[0] == 1;
            break;
        }
        // A broken resolution is no reason to refuse the picture: the result is dropped and
        // xResolution stays 0, meaning none.
        case kTagXResolution: (void)rational(file, e, t.xResolution); break;
        case kTagColorMap: ok = entryValues(file, e, t.colorMap); break;
        default: break;
        }
        if (!ok)
            return kTiffDamaged;
    }
    return kTiffOk;
}

// What the picture becomes: its kind and the samples taken per pixel.
struct TKind {
    int bitsPerPixel = 0;
    int colourSamples = 0; // 1 grey, 3 RGB, 4 CMYK
    bool alpha = false;
    bool palette = false; // one 8-bit index into the colour map
};

// Decides whether the layout can be decoded and what it becomes: 1-bit, 8-bit grey, 24-bit or
// 32-bit with alpha. It must run before decodeLayout, which relies on equal bit depths,
// interleaved samples and a known compression.
TTiffError classify(const TLayout& t, TKind& kind)
{
    // bits cannot be empty here: it starts with one value, and readLayout reports damage if the
    // tag gives none.
    const uint64_t bps = t.bits[0];
    for (uint64_t b : t.bits)
        if (b != bps)
            return kTiffUnsupported;
    if (t.samples < 1 || (bps != 1 && bps != 8 && bps != 16) || t.sampleFormat != 1 || t.planar != 1
        || (t.predictor != 1 && t.predictor != 2))
        return kTiffUnsupported;
    if (t.compression != kNoCompression && t.compression != kLzw && t.compression != kDeflate
        && t.compression != kDeflateOld && t.compression != kPackBits)
        return kTiffUnsupported;
    // With the tag missing, three or more samples are taken as RGB and fewer as grey where 0 is
    // black.
    const int photometric = t.photometric < 0 ? (t.samples >= 3 ? kRgb : kBlackIsZero) : t.photometric;
    if (photometric == kWhiteIsZero || photometric == kBlackIsZero) {
        kind.colourSamples = 1;
        if (bps == 1 && t.samples == 1) {
            kind.bitsPerPixel = 1;
            return kTiffOk;
        }
    } else if (photometric == kRgb) {
        kind.colourSamples = 3;
    } else if (photometric == kSeparated) {
        kind.colourSamples = 4;
    } else if (photometric == kPalette && bps == 8 && t.samples == 1) {
        // place indexes the map up to 3 * 256 - 1 without a check, so its size has to be exact.
        if (t.colorMap.size() != 3 * 256)
            return kTiffDamaged;
        kind.bitsPerPixel = 24;
        kind.palette = true;
        return kTiffOk;
    } else {
        return kTiffUnsupported;
    }
    // Guarantees that place finds every colour sample in a pixel. One-bit data has already
    // returned above if it was plain single-sample grey.
    if (bps == 1 || t.samples < kind.colourSamples)
        return kTiffUnsupported;
    // A fourth RGB sample counts as alpha only if the file declares extra samples; otherwise the
    // result is 24-bit and the sample is skipped. Grey with alpha becomes 32-bit, as there is no
    // grey output with alpha.
    kind.alpha = t.samples > kind.colourSamples && t.extraSamples > 0;
    kind.bitsPerPixel = kind.colourSamples == 1 && !kind.alpha ? 8 : (kind.alpha ? 32 : 24);
    return kTiffOk;
}

// ---- Decompression into exactly `expected` bytes; fewer bytes than that
// mean a cut stream, whose missing part the caller leaves white.

bool unpackBits(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t expected)
{
    out.clear();
    size_t i = 0;
    while (i < n && out.size() < expected) {
        // The control byte is signed: 2 copies the next 3 bytes, -3 (0xFD) repeats the next byte 4
        // times, and -128 does nothing.
        const int c = int(int8_t(in[i++]));
        if (c >= 0) {
            // A literal run that claims more than the input has left is cut to what is there.
            const size_t run = std::min<size_t>(size_t(c) + 1, n - i);
            out.insert(out.end(), in + i, in + i + run);
            i += run;
        } else if (c != -128) {
            if (i >= n)
                break;
            out.insert(out.end(), size_t(1 - c), in[i++]);
        }
    }
    // The last run may go past the expected size, so the surplus is trimmed.
    out.resize(std::min(out.size(), expected));
    return true;
}

// The string table of the LZW decoder. Every string but the 256 single
// bytes is a run of the output already written (the previous string and
// one byte more), so an entry is where that run starts and its length.
struct TLzwTables {
    uint32_t start[4096];
    uint16_t length[4096];
};

// Room past the expected bytes for the longest string and the 8-byte
// blocks it is copied in, so no write is checked.
constexpr size_t kLzwSlack = 4096 + 8;

// TIFF's LZW: codes most significant bit first, the width growing one code
// early, 256 clear and 257 end. `length` gets the bytes decoded.
bool unpackLzw(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t expected, TLzwTables& t,
               size_t& length)
{
    // The buffer only grows and is reused from chunk to chunk, so its size says nothing about the
    // result; length does.
    if (out.size() < expected + kLzwSlack)
        out.resize(expected + kLzwSlack);
    uint8_t* o = out.data();
    size_t at = 0;
    int width = 9;
    int next = 258;
    int previous = -1;
    size_t previousStart = 0;
    uint64_t bits = 0;
    int bitCount = 0;
    size_t pos = 0;
    while (at < expected) {
        if (bitCount < width) {
            // Tops the 64-bit store up to at least 57 bits while input lasts. Used bits stay above
            // bitCount and are masked off when a code is taken.
            while (bitCount <= 56 && pos < n) {
                bits = bits << 8 | in[pos++];
                bitCount += 8;
            }
            if (bitCount < width)
                break;
        }
        bitCount -= width;
        const int code = int(bits >> bitCount) & ((1 << width) - 1);
        // After a clear the table counts as empty. Its old entries need no wiping, since codes
        // beyond next are refused until they are defined again.
        if (code == 256) {
            width = 9;
            next = 258;
            previous = -1;
            continue;
        }
        if (code == 257)
            break;
        // The first code after a clear, or at the start, must be a plain byte. It adds no table
        // entry because there is no previous string to extend.
        if (previous < 0) {
            if (code > 255)
                return false;
            previousStart = at;
            o[at++] = uint8_t(code);
            previous = code;
            continue;
        }
        // code equal to next is valid: it names the entry made just below. The second test keeps
        // the writes inside the 4096-entry tables.
        if (code > next || next >= 4096)
            return false;
        // The new string is the previous one plus the first byte of the current one, which lands
        // right behind it in the output. After "A" at 0 followed by "B", entry 258 starts at 0
        // with length 2. So it can be recorded before the current string is written.
        const size_t previousLength = previous < 256 ? 1 : t.length[previous];
        t.start[next] = uint32_t(previousStart);
        t.length[next] = uint16_t(previousLength + 1);
        ++next;
        previousStart = at;
        if (code < 256) {
            o[at++] = uint8_t(code);
        } else {
            // The source ends before `at` except for the string just made,
            // which repeats its own first byte: blocks only when they
            // cannot overlap.
            const size_t from = t.start[code];
            const size_t count = t.length[code];
            uint8_t* d = o + at;
            const uint8_t* s = o + from;
            if (at - from >= 8) {
                for (size_t i = 0; i < count; i += 8)
                    std::memcpy(d + i, s + i, 8);
            } else {
                for (size_t i = 0; i < count; ++i)
                    d[i] = s[i];
            }
            at += count;
        }
        // The early change: once entry 510 is made and next is 511, codes are read with 10 bits,
        // one entry before 9 bits would run out. The width stops at 12.
        if (next + 1 >= (1 << width) && width < 12)
            ++width;
        previous = code;
    }
    // The last string is written whole and can end past expected, into the slack.
    length = std::min(at, expected);
    return true;
}

// Decompresses into `out`, whose first `length` bytes (at most `expected`)
// are the result; fewer than expected mean a cut stream.
bool decompress(int compression, const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t expected,
                TLzwTables& lzw, size_t& length)
{
    switch (compression) {
    case kNoCompression:
        // Stored data is copied too, so that unpredict can change it in place without touching the
        // file's bytes.
        out.assign(in, in + std::min(n, expected));
        length = out.size();
        return true;
    case kPackBits:
        if (!unpackBits(in, n, out, expected))
            return false;
        length = out.size();
        return true;
    case kLzw:
        return unpackLzw(in, n, out, expected, lzw, length);
    default: {
        out.resize(expected);
        length = 0;
        // A stream longer than what is asked for (a tile's rows past the
        // picture) fills the buffer, and the rest is not wanted.
        const bool whole = zlibInflate(in, n, out.data(), &length, expected);
        // A failed inflate is accepted only when it reports more than the expected bytes. A stream
        // that ends properly but short passes, and decodeLayout then marks the picture damaged.
        if (length == 0 || (!whole && length <= expected))
            return false;
        length = std::min(length, expected);
        return true;
    }
    }
}

// Running sums of 8-bit samples kept in registers, one per sample of a pixel.
template <int Samples>
void unpredictRow8(uint8_t* p, size_t rowBytes)
{
    uint8_t sum[Samples];
    for (int c = 0; c < Samples; ++c)
        sum[c] = p[c];
    // The first pixel is stored as it is and each later one as a difference: 10 20 30 followed by
    // 1 2 3 gives 11 22 33. Sums wrap at 256 by design of the scheme.
    for (size_t i = Samples; i + Samples <= rowBytes; i += Samples)
        for (int c = 0; c < Samples; ++c)
            p[i + size_t(c)] = sum[c] = uint8_t(sum[c] + p[i + size_t(c)]);
}

// Undoes horizontal differencing in each whole row of a chunk.
void unpredict(uint8_t* chunk, size_t length, size_t rowBytes, int samples, int bps, bool bigEndian)
{
    // A cut last row is left as it is; place drops it as well, so it never shows.
    for (size_t row = 0; row + rowBytes <= length; row += rowBytes) {
        uint8_t* p = chunk + row;
        if (bps == 8) {
            // The two common pixel sizes use the versions with a fixed sample count; the loop
            // after them gives the same result for other counts.
            if (samples == 3 && rowBytes % 3 == 0)
                unpredictRow8<3>(p, rowBytes);
            else if (samples == 4 && rowBytes % 4 == 0)
                unpredictRow8<4>(p, rowBytes);
            else
                for (size_t i = size_t(samples); i < rowBytes; ++i)
                    p[i] = uint8_t(p[i] + p[i - size_t(samples)]);
            continue;
        }
        // 16-bit samples are summed as whole numbers modulo 65536 and put back in the file's byte
        // order, because sample in TPlacer expects that order. 0xFFFF plus a difference of 2 gives
        // 1.
        const size_t values = rowBytes / 2;
        auto get = [&](size_t i) {
            return bigEndian ? uint32_t(p[2 * i]) << 8 | p[2 * i + 1] : uint32_t(p[2 * i + 1]) << 8 | p[2 * i];
        };
        for (size_t i = size_t(samples); i < values; ++i) {
            const uint32_t v = (get(i) + get(i - size_t(samples))) & 0xFFFF;
            p[2 * i] = uint8_t(bigEndian ? v >> 8 : v);
            p[2 * i + 1] = uint8_t(bigEndian ? v : v >> 8);
        }
    }
}

// One decoded chunk (a strip, or a tile) placed into the picture at
// (x0, y0), w x h pixels of which the part inside the picture is kept.
struct TPlacer {
    // The references are borrowed from decodeLayout's arguments, so a placer must not outlive that
    // call.
    const TLayout& t;
    const TKind& kind;
    TTiffPicture& out;
    int outSamples;
    bool bigEndian;

    uint8_t sample(const uint8_t* row, size_t index) const
    {
        if (t.bits[0] == 8)
            return row[index];
        // Scales 16 bits to 8 with rounding: 65535 gives 255, 32768 gives 128, and 257 * k gives
        // exactly k.
        const uint32_t v = bigEndian ? uint32_t(row[2 * index]) << 8 | row[2 * index + 1]
                                     : uint32_t(row[2 * index + 1]) << 8 | row[2 * index];
        return uint8_t((v + 128) / 257);
    }

    void place(const uint8_t* chunk, size_t length, size_t rowBytes, uint64_t x0, uint64_t y0, uint64_t w,
               uint64_t h) const
    {
        // Only whole rows are placed, so a cut stream loses its partial last row to the white
        // background.
        const uint64_t rows = std::min<uint64_t>(h, uint64_t(length / rowBytes));
        // Tiles at the right edge may reach past the picture; their extra columns are dropped
        // here, and extra rows by the loop condition below.
        const uint64_t xEnd = std::min<uint64_t>(x0 + w, uint64_t(out.width));
        const int photometric = t.photometric < 0 ? (t.samples >= 3 ? kRgb : kBlackIsZero) : t.photometric;
        // Eight-bit RGB or straight RGBA as stored: whole runs of bytes.
        const bool asStored = t.bits[0] == 8 && !kind.palette && kind.colourSamples == 3
                              && t.samples == outSamples && !t.associatedAlpha;
        for (uint64_t r = 0; r < rows && y0 + r < uint64_t(out.height); ++r) {
            const uint8_t* in = chunk + r * rowBytes;
            uint8_t* o = out.samples.data() + ((y0 + r) * uint64_t(out.width) + x0) * uint64_t(outSamples);
            if (asStored) {
                std::memcpy(o, in, size_t(xEnd - x0) * size_t(outSamples));
                continue;
            }
            for (uint64_t x = x0; x < xEnd; ++x, o += outSamples) {
                const size_t i = size_t(x - x0);
                if (kind.bitsPerPixel == 1) {
                    // The leftmost pixel is the highest bit: pixel 9 is bit 6 of byte 1.
                    const bool bit = (in[i / 8] >> (7 - i % 8)) & 1;
                    // 255 stands for black: a 0 bit where black is zero, a 1 bit where white is
                    // zero.
                    o[0] = (bit != (photometric == kBlackIsZero)) ? 255 : 0;
                    continue;
                }
                const size_t s = i * size_t(t.samples);
                if (kind.palette) {
                    // The map holds all reds, then all greens, then all blues, so index 5 reads
                    // entries 5, 261 and 517 and scales each from 16 bits.
                    for (int c = 0; c < 3; ++c)
                        o[c] = uint8_t((t.colorMap[size_t(c) * 256 + in[i]] + 128) / 257);
                    continue;
                }
                if (kind.colourSamples == 1) {
                    const uint8_t grey = sample(in, s);
                    // Eight-bit grey leaves as darkness, so black-is-zero data is inverted: 200
                    // becomes 55. Grey with alpha is turned back to brightness below, since colour
                    // output holds that.
                    const uint8_t darkness = photometric == kWhiteIsZero ? grey : uint8_t(255 - grey);
                    if (kind.bitsPerPixel == 8) {
                        o[0] = darkness;
                        continue;
                    }
                    o[0] = o[1] = o[2] = uint8_t(255 - darkness);
                } else if (kind.colourSamples == 3) {
                    for (int c = 0; c < 3; ++c)
                        o[c] = sample(in, s + size_t(c));
                } else {
                    // The samples are ink amounts and k is the light that black lets through. Cyan
                    // 55 with black 128 gives k = 127 and red (200 * 127 + 127) / 255 = 100.
                    const int k = 255 - sample(in, s + 3);
                    for (int c = 0; c < 3; ++c)
                        o[c] = uint8_t(((255 - sample(in, s + size_t(c))) * k + 127) / 255);
                }
                if (kind.alpha) {
                    const uint8_t a = sample(in, s + size_t(kind.colourSamples));
                    o[3] = a;
                    // Divides the alpha back out with rounding: colour 64 at alpha 128 gives 128.
                    // The cap at 255 covers colours larger than their alpha, and alpha 0 gives
                    // colour 0 instead of a division by zero.
                    if (t.associatedAlpha)
                        for (int c = 0; c < 3; ++c)
                            o[c] = a ? uint8_t(std::min(255, (o[c] * 255 + a / 2) / a)) : 0;
                }
            }
        }
    }
};

// Unpacks the chunks in file order into one reused buffer and places each. out must already have
// its size and white filling, and width and height must be at least 1, as decodeTiff ensures.
TTiffError decodeLayout(const CTiffBytes& file, const TLayout& t, const TKind& kind, TTiffPicture& out,
                        TProgressFunc progress)
{
    const uint64_t bps = t.bits[0];
    const uint64_t chunkWidth = t.tiled ? t.tileWidth : t.width;
    // A rowsPerStrip of 0 becomes 1, and one larger than the picture becomes its height.
    const uint64_t chunkHeight = t.tiled ? t.tileLength : std::clamp<uint64_t>(t.rowsPerStrip, 1, t.height);
    if (chunkWidth < 1 || chunkHeight < 1 || chunkWidth > uint64_t(kTiffMaxSide)
        || chunkHeight > uint64_t(kTiffMaxSide))
        return kTiffDamaged;
    // Rounded up, so a partly used last chunk counts: 1000 pixels in tiles of 256 need 4 across.
    const uint64_t across = (t.width + chunkWidth - 1) / chunkWidth;
    const uint64_t down = (t.height + chunkHeight - 1) / chunkHeight;
    const uint64_t chunks = across * down;
    if (chunks > kMaxChunks || t.offsets.size() < chunks)
        return kTiffDamaged;
    if (t.hasByteCounts && t.byteCounts.size() < chunks)
        return kTiffDamaged;
    // Without byte counts a length can be worked out only for a single uncompressed chunk.
    if (!t.hasByteCounts && (t.compression != kNoCompression || chunks != 1))
        return kTiffDamaged;
    // Rows are padded to whole bytes: 10 one-bit pixels take 2.
    const uint64_t rowBytes = (chunkWidth * uint64_t(t.samples) * bps + 7) / 8;
    if (rowBytes * chunkHeight > uint64_t(kTiffMaxPixels) * 8)
        return kTiffTooLarge;

    const TPlacer placer{t, kind, out, kind.bitsPerPixel == 1 || kind.bitsPerPixel == 8 ? 1
                                       : kind.bitsPerPixel / 8,
                         file.bigEndian()};
    std::vector<uint8_t> chunk;
    // The tables take 24 KiB, so they live on the heap and are made once for all chunks.
    std::unique_ptr<TLzwTables> lzw(new (std::nothrow) TLzwTables);
    if (!lzw)
        return kTiffNoMemory;
    for (uint64_t c = 0; c < chunks; ++c) {
        const uint64_t offset = t.offsets[size_t(c)];
        uint64_t length = t.hasByteCounts ? t.byteCounts[size_t(c)] : rowBytes * chunkHeight;
        // Past this test the subtraction below cannot wrap.
        if (offset > file.size())
            return kTiffDamaged;
        // A cut file keeps what it has; the rows it lacks stay white.
        if (length > file.size() - offset) {
            length = file.size() - offset;
            out.damaged = true;
        }
        // Only the chunk's rows inside the picture are decoded, and no more
        // bytes than its data can unpack to: a tile's header alone may claim
        // gigabytes that the file does not hold.
        const uint64_t rowsHere = std::min(chunkHeight, t.height - (c / across) * chunkHeight);
        // At height 1000 with strips of 256 rows, the fourth strip has 1000 - 768 = 232 rows to
        // decode.
        uint64_t expected = rowBytes * rowsHere;
        if (t.compression != kNoCompression)
            expected = std::min(expected, length * kMaxPackRatio);
        size_t decoded = 0;
        try {
            if (!decompress(t.compression, file.at(size_t(offset)), size_t(length), chunk,
                            size_t(expected), *lzw, decoded))
                return kTiffDamaged;
        } catch (const std::bad_alloc&) {
            return kTiffNoMemory;
        }
        // A short chunk is still placed as far as it goes; the flag tells the caller that rows are
        // missing.
        if (decoded < rowBytes * rowsHere)
            out.damaged = true;
        // Differences must be undone before placing, which converts samples and keeps no
        // neighbours to add.
        if (t.predictor == 2 && bps >= 8)
            unpredict(chunk.data(), decoded, size_t(rowBytes), t.samples, int(bps), file.bigEndian());
        // Chunks run left to right, then down: with 4 across, chunk 6 is column 2 of row 1.
        placer.place(chunk.data(), decoded, size_t(rowBytes), (c % across) * chunkWidth, (c / across) * chunkHeight, chunkWidth,
                     chunkHeight);
        // When the callback answers 0 the loop stops; chunks not yet placed stay white and the
        // result is still kTiffOk.
        if (progress && reportProgressRatio(progress, int(c + 1), int(chunks)) == 0)
            break;
    }
    return kTiffOk;
}

} // namespace

// Checks run from cheap to costly: signature, tags, kind, dimensions, then plausibility against
// the file size, and only after these is the picture allocated. out is untouched if a check before
// that fails.
TTiffError decodeTiff(const uint8_t* data, size_t n, TTiffPicture& out, TProgressFunc progress)
{
    if (!data || n < 8)
        return kTiffNotTiff;
    // MM marks big-endian and II little-endian; the number 42 after it has to be read in that
    // order.
    const bool big = data[0] == 'M' && data[1] == 'M';
    if (!big && !(data[0] == 'I' && data[1] == 'I'))
        return kTiffNotTiff;
    const CTiffBytes file(data, n, big);
    const uint32_t magic = file.u16(2);
    if (magic == 43)
        return kTiffUnsupported; // the 64-bit variant
    if (magic != 42)
        return kTiffNotTiff;
    TLayout t;
    TKind kind;
    TTiffError error = readLayout(file, t);
    if (error == kTiffOk)
        error = classify(t, kind);
    if (error != kTiffOk)
        return error;
    // Missing size tags leave these at 0 and end here as well.
    if (t.width < 1 || t.height < 1)
        return kTiffDamaged;
    if (t.width > uint64_t(kTiffMaxSide) || t.height > uint64_t(kTiffMaxSide)
        || t.width * t.height > uint64_t(kTiffMaxPixels))
        return kTiffTooLarge;
    if (t.tiled && (t.tileWidth == 0 || t.tileLength == 0))
        return kTiffDamaged;
    // No compression taken here packs more than 4096 bytes into one, so a
    // small file that claims a huge picture is refused before allocating.
    const uint64_t rawBytes = (t.width * uint64_t(t.samples) * t.bits[0] + 7) / 8 * t.height;
    // The extra 1 MiB leaves room for small files: 1000 bytes may claim up to 5144576 raw bytes.
    if (rawBytes > uint64_t(n) * kMaxPackRatio + (uint64_t(1) << 20))
        return kTiffDamaged;
    out = TTiffPicture();
    // A bad directory chain sets the flag but does not stop the decoding, since the first
    // directory has been read whole.
    out.damaged = !directoryChainEnds(file, file.u32(4));
    out.width = int(t.width);
    out.height = int(t.height);
    out.bitsPerPixel = kind.bitsPerPixel;
    // Unit 3 is dots per centimetre: 118.11 * 2.54 + 0.5 gives 300. Other units are taken as dots
    // per inch and cut to a whole number.
    if (t.xResolution > 0)
        out.dpi = int(t.resolutionUnit == 3 ? t.xResolution * 2.54 + 0.5 : t.xResolution);
    // Must agree with the sample count decodeLayout gives its placer, or rows would land at wrong
    // offsets.
    const int outSamples = kind.bitsPerPixel <= 8 ? 1 : kind.bitsPerPixel / 8;
    // White where the file gives nothing: darkness 0, or opaque white.
    try {
        out.samples.assign(size_t(t.width * t.height) * size_t(outSamples), kind.bitsPerPixel <= 8 ? 0 : 255);
    } catch (const std::bad_alloc&) {
        return kTiffNoMemory;
    }
    return decodeLayout(file, t, kind, out, progress);
}

// Fills the one target that fits the decoded depth; the others are not touched, and a null pointer
// there means that depth is not wanted. dpi, bitsPerPixel and damaged are set on success alone,
// error in both cases if given.
bool readTiff(CImage32* image32, CImage8* image8, CImage1* image1, int& dpi, int& bitsPerPixel,
              const std::wstring& path, TProgressFunc progress, TTiffError* error, bool* damaged)
{
    auto fail = [&](TTiffError why) {
        if (error)
            *error = why;
        return false;
    };
    std::vector<uint8_t> bytes;
    {
        CFileStream stream;
        if (!stream.openRead(path))
            return fail(kTiffOpenFailed);
        FILE* f = stream.handle();
        if (fseeko(f, 0, SEEK_END) != 0)
            return fail(kTiffOpenFailed);
        const int64_t size = int64_t(ftello(f));
        if (size < 0 || fseeko(f, 0, SEEK_SET) != 0)
            return fail(kTiffOpenFailed);
        // Tested before the buffer is allocated, so an oversized file costs no memory.
        if (size > kTiffMaxFileBytes)
            return fail(kTiffTooLarge);
        try {
            bytes.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            return fail(kTiffNoMemory);
        }
        if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            return fail(kTiffOpenFailed);
    }
    TTiffPicture picture;
    const TTiffError decoded = decodeTiff(bytes.data(), bytes.size(), picture, progress);
    if (decoded != kTiffOk)
        return fail(decoded);
    // Swapping with an empty vector really frees the file's bytes, which clear would not, before
    // the target image is allocated.
    std::vector<uint8_t>().swap(bytes);
    const int w = picture.width;
    const int h = picture.height;
    const uint8_t* s = picture.samples.data();
    if (picture.bitsPerPixel == 1) {
        if (!image1)
            return fail(kTiffNoTarget);
        // The size is compared after the resize because the loop writes w x h pixels and relies on
        // it.
        if (!image1->resize(w, h) || image1->width != w || image1->height != h)
            return fail(kTiffNoMemory);
        // Darkness 255 becomes bit 1, so a set bit is black.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image1->setPixel(x, y, *s++ ? 1 : 0);
    } else if (picture.bitsPerPixel == 8) {
        if (!image8)
            return fail(kTiffNoTarget);
        if (!image8->resize(w, h) || image8->width != w || image8->height != h)
            return fail(kTiffNoMemory);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image8->setPixel(x, y, *s++);
    } else {
        if (!image32)
            return fail(kTiffNoTarget);
        if (!image32->resize(w, h) || image32->width != w || image32->height != h)
            return fail(kTiffNoMemory);
        const bool alpha = picture.bitsPerPixel == 32;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = image32->pixelPtr(0, y);
            // Packs alpha, red, green and blue from the top byte down; 24-bit pictures get alpha
            // 255.
            for (int x = 0; x < w; ++x, s += alpha ? 4 : 3)
                row[x] = uint32_t(alpha ? s[3] : 255) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
        }
    }
    // Without a resolution in the file the caller's dpi stays as it was.
    if (picture.dpi > 0)
        dpi = picture.dpi;
    bitsPerPixel = picture.bitsPerPixel;
    if (damaged)
        *damaged = picture.damaged;
    if (error)
        *error = kTiffOk;
    return true;
}

} // namespace vemo
