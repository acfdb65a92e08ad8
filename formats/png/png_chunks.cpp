/*
 * Converts the fixed records of a PNG file between big-endian payload bytes and host-order
 * structs, and checks their fields. The parse methods copy bytes without judging them, so a caller
 * asks isValid, isDecodable, isValidFor or pngSizeAllowed before it relies on the numbers. The
 * functions keep no state and take no lengths: the caller makes sure the bytes are there.
 */
#include "formats/png/png_chunks.h"

#include <cstring>

namespace vemo {

namespace {

struct TKindName {
    const char* name;
    int kind;
};

// Searched from the top by pngChunkKind. Letter case counts, so "idat" is not IDAT and gives
// kPngChunkOther.
constexpr TKindName kKinds[] = {
    {"IHDR", kPngChunkIHDR}, {"IEND", kPngChunkIEND}, {"IDAT", kPngChunkIDAT},
    {"tRNS", kPngChunkTRNS}, {"iCCP", kPngChunkICCP}, {"PLTE", kPngChunkPLTE},
    {"acTL", kPngChunkACTL}, {"fcTL", kPngChunkFCTL}, {"fdAT", kPngChunkFDAT},
};

bool isLetter(uint8_t c)
{
    // Plain ASCII ranges, so the answer does not depend on the locale as std::isalpha does.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool isPngSignature(const uint8_t* bytes)
{
    // A null pointer gives false; otherwise eight bytes must be readable.
    return bytes && std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) == 0;
}

void writePngSignature(uint8_t* out)
{
    std::memcpy(out, kPngSignature, sizeof(kPngSignature));
}

bool isChunkType(const uint8_t* type, const char* name)
{
    // Exactly four bytes are compared, because a chunk type in a file has no terminating zero.
    return std::memcmp(type, name, 4) == 0;
}

void copyChunkType(uint8_t* out, const char* name)
{
    std::memcpy(out, name, 4);
}

bool isValidChunkType(const uint8_t* type)
{
    return isLetter(type[0]) && isLetter(type[1]) && isLetter(type[2]) && isLetter(type[3]);
}

int pngChunkKind(const uint8_t* type)
{
    for (const TKindName& k : kKinds)
        if (isChunkType(type, k.name))
            return k.kind;
    return kPngChunkOther;
}

// ---- Header

void TPngHeader::parse(const uint8_t* p)
{
    width = loadBE32(p);
    height = loadBE32(p + 4);
    bitDepth = p[8];
    colorType = p[9];
    compression = p[10];
    filterMethod = p[11];
    interlace = p[12];
}

void TPngHeader::store(uint8_t* p) const
{
    storeBE32(p, width);
    storeBE32(p + 4, height);
    p[8] = bitDepth;
    p[9] = colorType;
    p[10] = compression;
    p[11] = filterMethod;
    p[12] = interlace;
}

int TPngHeader::channels() const
{
    switch (colorType) {
    case kPngGrey:
    case kPngPalette:
        return 1;
    case kPngGreyAlpha:
        return 2;
    case kPngRgb:
        return 3;
    case kPngRgba:
        return 4;
    default:
        // An unknown type makes bitsPerPixel 0 and pngRowBytes 0 as well.
        return 0;
    }
}

int TPngHeader::bitsPerPixel() const
{
    return channels() * bitDepth;
}

bool TPngHeader::isValid() const
{
    // The upper bound is 2^31 - 1, the same number as for chunk lengths; tighter caps are left to
    // pngSizeAllowed.
    if (width == 0 || height == 0 || width > kPngMaxChunkLength || height > kPngMaxChunkLength)
        return false;
    switch (colorType) {
    case kPngGrey:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case kPngPalette:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgba:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

bool TPngHeader::isDecodable() const
{
    // Colour type and depth are not looked at here, so a decoder needs isValid too.
    return compression == 0 && filterMethod == 0 && interlace <= 1;
}

size_t pngRowBytes(const TPngHeader& header, uint32_t width)
{
    // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. The product is formed in
    // size_t, not in 32 bits.
    return (size_t(width) * size_t(header.bitsPerPixel()) + 7) / 8;
}

bool pngSizeAllowed(uint32_t width, uint32_t height, const TPngLimits& limits)
{
    // The area needs 64 bits: 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits and pass the
    // pixel cap.
    return width >= 1 && height >= 1 && width <= limits.maxSide && height <= limits.maxSide
           && uint64_t(width) * height <= limits.maxPixels;
}

// ---- Animation control

void TApngAnimationControl::parse(const uint8_t* p)
{
    frameCount = loadBE32(p);
    playCount = loadBE32(p + 4);
}

void TApngAnimationControl::store(uint8_t* p) const
{
    storeBE32(p, frameCount);
    storeBE32(p + 4, playCount);
}

// ---- Frame control

void TApngFrameControl::parse(const uint8_t* p)
{
    sequence = loadBE32(p);
    width = loadBE32(p + 4);
    height = loadBE32(p + 8);
    xOffset = loadBE32(p + 12);
    yOffset = loadBE32(p + 16);
    delayNumerator = loadBE16(p + 20);
    delayDenominator = loadBE16(p + 22);
    disposeOp = p[24];
    blendOp = p[25];
}

void TApngFrameControl::store(uint8_t* p) const
{
    storeBE32(p, sequence);
    storeBE32(p + 4, width);
    storeBE32(p + 8, height);
    storeBE32(p + 12, xOffset);
    storeBE32(p + 16, yOffset);
    storeBE16(p + 20, delayNumerator);
    storeBE16(p + 22, delayDenominator);
    p[24] = disposeOp;
    p[25] = blendOp;
}

bool TApngFrameControl::isValidFor(uint32_t canvasWidth, uint32_t canvasHeight) const
{
    // The sums are 64-bit so that an offset of 0xFFFFFFFF with width 2 does not wrap to 1 and seem
    // to fit.
    return width >= 1 && height >= 1 && uint64_t(xOffset) + width <= canvasWidth
           && uint64_t(yOffset) + height <= canvasHeight && disposeOp <= kApngDisposePrevious
           && blendOp <= kApngBlendOver;
}

double TApngFrameControl::delaySeconds() const
{
    // A numerator of 5 with denominator 0 gives 5 / 100 = 0.05 seconds.
    return double(delayNumerator) / double(delayDenominator ? delayDenominator : 100);
}

} // namespace vemo
