// The fixed parts of the PSD format as this program writes and reads them:
// limits, resource ids, blend keys, the image-resource blocks and the layer
// name fields. Every multi-byte field is big-endian; the builders take the
// swap flag of CByteArray's ordered appends and the PSD code always passes
// psdHostNeedsSwap.
//
// The builders append one complete block to a CByteArray. The parsers are
// their inverses over a block's data bytes; each checks the length it is
// given before touching a byte.
#pragma once

#include "core/byte_array.h"
#include "image/image32.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaLayer;
struct TGuideLine;

// True on a little-endian host, where every PSD field needs its bytes
// reversed.
inline constexpr bool psdHostNeedsSwap = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Version 1 limits: longer sides need the large-document variant, which is
// neither read nor written.
constexpr int kPsdMaxSide = 30000;
constexpr int kPsdMaxChannels = 56;
constexpr int kPsdHeaderBytes = 26;

// Colour modes of the header.
enum TPsdColorMode : int {
    kPsdModeBitmap = 0,
    kPsdModeGrayscale = 1,
    kPsdModeIndexed = 2,
    kPsdModeRgb = 3,
    kPsdModeCmyk = 4,
    // Kinds a file may have that are not read.
    kPsdModeMultichannel = 7,
    kPsdModeDuotone = 8,
    kPsdModeLab = 9,
};

// Image resources used.
enum TPsdResource : int {
    kPsdResResolution = 1005,
    kPsdResTargetLayer = 1024,
    kPsdResGuides = 1032,
    kPsdResThumbnail = 1036,
    kPsdResIccProfile = 1039,
};

// Section types of an "lsct" block.
enum TPsdSectionType : int {
    kPsdSectionOther = 0,
    kPsdSectionOpenFolder = 1,
    kPsdSectionClosedFolder = 2,
    kPsdSectionDivider = 3,
};

// Channel ids of a layer record.
constexpr int kPsdChannelAlpha = -1;
constexpr int kPsdChannelUserMask = -2;

// Big-endian loads from a byte block the caller has bounds-checked.
inline uint16_t psdLoad16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t psdLoad32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool is8BimSignature(const uint8_t* bytes);

// ---- Blend keys

// The four characters written for the layer's blend mode (table in
// psd_layout.cpp); modes without a key of their own get "norm". The pointer
// is to a static string.
const char* psdBlendKey(const CMangaLayer& layer);
const char* psdBlendKeyForMode(int mode);
// The blend mode a key stands for, or -1 for a key the table does not list
// ("norm" among them: a new layer is normal already).
int psdBlendModeForKey(const uint8_t* key);
// Sets the layer's blend mode from a listed key; any other key leaves it.
void psdBlendModeFromKey(const uint8_t* key, CMangaLayer& layer);

// ---- Image resources

// Signature, id, name padded to even, size and data padded to even.
void appendPsdResource(CByteArray& array, int id, const char* name, const void* data, size_t size,
                       bool swap);
void appendPsdResolution(CByteArray& array, int dpi, bool swap);
// index < 0 writes 65535 (no layers).
void appendPsdTargetLayer(CByteArray& array, int index, bool swap);

// The thumbnail encoder: the image as JPEG file bytes in a block from
// malloc, which the caller frees with free(). False when it cannot encode.
using TPsdJpegEncoder = bool (*)(const CImage32& image, uint8_t** data, size_t* size);
// The JPEG through the encoder behind the 28-byte thumbnail header. False,
// with nothing appended, when the encoder is null or fails; the builder
// frees the encoder's block.
bool appendPsdThumbnail(CByteArray& array, const CImage32& image, bool swap,
                        TPsdJpegEncoder encoder);
// Qt's JPEG writer at its default quality into memory; the block is the
// caller's (free()).
bool encodeJpegInMemory(const CImage32& image, uint8_t** data, size_t* size);
// Longest side a thumbnail may have: the format's own are 160 pixels at most.
constexpr int kPsdMaxThumbnailSide = 4096;
// JPEG file bytes into the image (resized to the picture) through Qt's
// reader; false when they do not decode. The declared size is checked against
// kPsdMaxThumbnailSide before anything is decoded.
bool decodePsdThumbnailJpeg(CImage32& image, const uint8_t* data, size_t size);

// Nothing when the document has no guides.
void appendPsdGuides(CByteArray& array, const CMangaDoc& document, bool swap);
void appendPsdGuideList(CByteArray& array, const std::vector<TGuideLine>& guides, bool swap);
// Nothing for an empty profile.
void appendPsdIccProfile(CByteArray& array, const std::vector<uint8_t>& profile, bool swap);

// The dpi of a resolution block's data: the integer part of the mean of the
// two 16.16 values. False for fewer than 16 bytes.
bool psdParseResolution(const uint8_t* data, size_t size, int& dpi);
// The guides of a guide block's data in file order; the count is capped by
// what the data holds. False for fewer than 16 bytes.
bool psdParseGuides(const uint8_t* data, size_t size, std::vector<TGuideLine>& guides);

// ---- Layer names

// The name in the legacy field: a length byte and the Shift-JIS bytes (at
// most 255: characters are dropped from the end until it fits), padded
// with zeros so that the field takes a multiple of 4 bytes.
void appendPsdLayerName(CByteArray& array, const CMangaLayer& layer);
void appendPsdLayerNameText(CByteArray& array, const std::wstring& name);
// The "luni" block: count of UTF-16 units, then the units, big-endian;
// nothing when the UTF-16BE codec is missing.
void appendPsdUnicodeName(CByteArray& array, const CMangaLayer& layer, bool swap);
void appendPsdUnicodeNameText(CByteArray& array, const std::wstring& name, bool swap);
// Decoders of the two fields: the Shift-JIS bytes up to the first zero, the
// UTF-16BE units without trailing zero units. False when the codec is
// missing (the name is then left alone).
bool psdDecodeShiftJis(const uint8_t* bytes, size_t size, std::wstring& name);
bool psdDecodeUtf16Be(const uint8_t* bytes, size_t units, std::wstring& name);
void setLayerNameUtf16Be(CMangaLayer& layer, const uint8_t* bytes, size_t units);

// Whether Qt's registry has both text codecs the layer names need.
bool psdTextCodecsAvailable();

// Whether bytesLeft can hold the merged image's first plane of height rows
// of rowBytes at its smallest encoding for the compression (0 raw, 1
// PackBits after the byte counts of every channel, 2 and 3 deflate at its
// best ratio). A picture of a few megabytes always passes, so that a cut
// small file still opens with what it holds; a large declared size must
// be backed by data before it is allocated.
bool psdMergedPlaneFits(int rowBytes, int height, int channels, int compression, int64_t bytesLeft,
                        uint64_t pictureBytes);

} // namespace vemo
