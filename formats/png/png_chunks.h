// The PNG container as the readers and writers of this folder see it: the
// signature, the chunk kinds the program acts on, the header, animation and
// frame-control records, big-endian fields and the limits that every reader
// of outside bytes applies before it allocates anything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// ---- Limits

// Longest side and largest area of any image or frame a reader decodes. The
// area cap keeps one decoded 32-bit image at 512 MiB, so a tiny file that
// claims a giant canvas fails cleanly instead of exhausting memory.
constexpr uint32_t kPngMaxSide = 1u << 16;
constexpr uint64_t kPngMaxPixels = uint64_t(1) << 27;
// Most frames an animation may announce.
constexpr uint32_t kApngMaxFrames = 1u << 20;
// A chunk length has its top bit clear.
constexpr uint32_t kPngMaxChunkLength = 0x7FFFFFFFu;
// Largest payload of one data chunk the writer emits.
constexpr size_t kPngDataChunkSize = 8192;

// Caps a reader checks a header or frame against; tests and the fuzz target
// lower them.
struct TPngLimits {
    uint32_t maxSide = kPngMaxSide;
    uint64_t maxPixels = kPngMaxPixels;
};

// ---- Failure codes of the readers (first problem met)

enum TPngError {
    kPngOk = 0,
    kPngNotPng,           // missing file or no PNG signature
    kPngTruncated,        // the bytes end inside a chunk or before IEND's data is complete
    kPngBadChunk,         // chunk length over 2^31 - 1 or past the end, or a non-letter type
    kPngBadCrc,           // a chunk the reader uses fails its CRC
    kPngBadHeader,        // IHDR missing, repeated, of the wrong size or with invalid fields
    kPngTooLarge,         // the image or a frame exceeds the limits
    kPngBadOrder,         // chunks in an order the format forbids
    kPngBadAnimation,     // acTL or fcTL invalid, frame outside the canvas, wrong sequence
    kPngBadData,          // image data damaged, short, too long or badly filtered
    kPngUnsupported,      // compression, filter or interlace method unknown
    kPngNoMemory,         // an image could not be allocated
};

// ---- Signature and chunk kinds

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Kind codes of pngChunkKind.
enum TPngChunkKind {
    kPngChunkOther = -1,
    kPngChunkIHDR = 1,
    kPngChunkIEND = 2,
    kPngChunkIDAT = 3,
    kPngChunkTRNS = 4,
    kPngChunkICCP = 5,
    kPngChunkPLTE = 6,
    kPngChunkACTL = 10,
    kPngChunkFCTL = 11,
    kPngChunkFDAT = 12,
};

// True when the eight bytes are the PNG signature.
bool isPngSignature(const uint8_t* bytes);
// Writes the eight signature bytes.
void writePngSignature(uint8_t* out);
// The kind code of a four-byte chunk type; -1 for every other type.
int pngChunkKind(const uint8_t* type);
// Four-byte chunk type helpers.
bool isChunkType(const uint8_t* type, const char* name);
void copyChunkType(uint8_t* out, const char* name);
// Chunk types are four ASCII letters.
bool isValidChunkType(const uint8_t* type);

// ---- Big-endian fields

inline uint32_t loadBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t loadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline void storeBE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void storeBE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// ---- Records

// Colour types of the header.
enum TPngColorType {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6,
};

// The IHDR chunk, width and height in host order.
struct TPngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    uint8_t compression = 0;
    uint8_t filterMethod = 0;
    uint8_t interlace = 0;

    // From the 13 payload bytes.
    void parse(const uint8_t* payload);
    void store(uint8_t* payload) const;
    // Samples per pixel (1 to 4); 0 for an unknown colour type.
    int channels() const;
    // Bits per pixel: channels x bit depth.
    int bitsPerPixel() const;
    // Whether the colour type and bit depth form one of the combinations
    // the format defines and the size is not 0.
    bool isValid() const;
    // Whether the methods are the ones this reader decodes (deflate, the
    // adaptive filters, no interlace or Adam7).
    bool isDecodable() const;
};

// Bytes of one filtered row of `width` pixels without its filter byte.
size_t pngRowBytes(const TPngHeader& header, uint32_t width);

// The acTL chunk.
struct TApngAnimationControl {
    uint32_t frameCount = 0;
    uint32_t playCount = 0;

    void parse(const uint8_t* payload);
    void store(uint8_t* payload) const;
};

// Dispose and blend operations of a frame.
enum TApngDispose { kApngDisposeNone = 0, kApngDisposeBackground = 1, kApngDisposePrevious = 2 };
enum TApngBlend { kApngBlendSource = 0, kApngBlendOver = 1 };

// The fcTL chunk, numbers in host order.
struct TApngFrameControl {
    uint32_t sequence = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;
    uint16_t delayNumerator = 0;
    uint16_t delayDenominator = 0;
    uint8_t disposeOp = 0;
    uint8_t blendOp = 0;

    void parse(const uint8_t* payload);
    void store(uint8_t* payload) const;
    // A non-empty frame inside a canvas of that size, with known operations.
    bool isValidFor(uint32_t canvasWidth, uint32_t canvasHeight) const;
    // Seconds; a denominator of 0 means hundredths.
    double delaySeconds() const;
};

// Whether width x height is within the limits (both sides at least 1).
bool pngSizeAllowed(uint32_t width, uint32_t height, const TPngLimits& limits);

} // namespace vemo
