// Fuzz target: arbitrary bytes as a native document that a brush names as
// its tips (each layer a tip picture, cropped or, for the roller, at the
// canvas size) or as its stroke texture (the document flattened to ink).
// The tips fill the cache from slot 0 and none is larger than a tip may be;
// a texture that reads has the document's size within the texture limit,
// and one that does not read leaves the texture as it was.
#include "brush/brush_info.h"
#include "brush/brush_textures.h"
#include "brush/brush_tip_images.h"
#include "brush/tip_image_cache.h"
#include "formats/kvp/brush_documents.h"
#include "formats/kvp/tip_documents.h"
#include "image/image8.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace vemo;

// The seeds are a few kilobytes; larger inputs mostly make the reader
// allocate and inflate.
constexpr size_t kMaxInput = 64 << 10;

void loadTips(const std::wstring& path, int kind)
{
    TTipImageCache cache;
    const int n = loadKvpTipImages(cache, path, kind);
    if (n < 0 || n > TTipImageCache::kSlotCount || cache.occupiedCount() != n)
        std::abort();
    for (int i = 0; i < n; ++i) {
        const TTipImage* tip = cache.slot(i);
        if (!tip || tip->image.width < 1 || tip->image.height < 1 || tip->image.width > kMaxTipSide ||
            tip->image.height > kMaxTipSide)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "tips.kvp");
    if (path.empty())
        return 0;
    // One kind per input (the reading is the same, the crop differs): a
    // whole document's tips and mip levels are the slow part.
    loadTips(path, size % 2 ? kBrushKindRoller : kBrushKindBitmap);

    int width = 0;
    int height = 0;
    const bool sized = readKvpDocumentSize(path, &width, &height);
    CImage8 texture;
    if (!texture.resize(3, 2))
        return 0;
    texture.setPixelUnchecked(2, 1, 77);
    if (readKvpTexture(path, texture)) {
        if (!sized || texture.width != width || texture.height != height || width > kMaxTextureSide ||
            height > kMaxTextureSide)
            std::abort();
    } else if (texture.width != 3 || texture.height != 2 || texture.getPixel(2, 1) != 77) {
        std::abort();
    }
    return 0;
}
