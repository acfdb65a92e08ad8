#include "formats/kvp/brush_documents.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/brush_textures.h"
#include "brush/paint_state.h"
#include "core/file_system.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <memory>

namespace vemo {

namespace {

const wchar_t* const kPresetNames[kTexturePresetCount] = {
    L"preset_canvas.kvp", L"preset_cloth.kvp", L"preset_noise.kvp", L"preset_noise2.kvp", L"preset_sketch.kvp",
};
enum : int { kCanvas, kCloth, kNoise, kNoise2, kSketch };
// What the texture lists call each preset: the layer's name after the
// English prefix, which every interface language falls back to.
const wchar_t* const kPresetTitles[kTexturePresetCount] = {
    L"en:Canvas", L"en:Cloth", L"en:Noise", L"en:Noise 2", L"en:Sketch",
};

bool hasKvpSuffix(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || name.size() - dot != 4)
        return false;
    std::wstring suffix = name.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return suffix == L"kvp";
}

bool openDocument(CMangaDoc& doc, const std::wstring& path, bool pixels)
{
    TKvpLoadParam param;
    param.loadPixels = pixels;
    param.buildCaches = false;
    return openKvp(doc, path, param, nullptr);
}

// A repeatable stream of numbers 0..65535 for the presets' grain.
class CGrain {
public:
    explicit CGrain(uint32_t seed) : m_state(seed) {}
    int next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int(m_state >> 16);
    }

private:
    uint32_t m_state;
};

int clampInk(double v) { return std::max(0, std::min(255, int(std::lround(v)))); }

// Ink of the preset at (x, y) on a picture of side n, before the grain.
double presetInk(int preset, int x, int y, int n, int grain)
{
    const double pi = 3.14159265358979323846;
    const double g = grain / 65535.0;
    switch (preset) {
    case kCanvas: {
        // A plain weave: threads every 8 pixels, over and under in turn.
        const bool over = ((x / 8) + (y / 8)) % 2 == 0;
        const double thread = over ? std::sin(pi * (x % 8) / 8.0) : std::sin(pi * (y % 8) / 8.0);
        return 40.0 + 110.0 * thread * thread + 40.0 * g;
    }
    case kNoise:
        return 255.0 * g * g;
    case kNoise2:
        return g > 0.82 ? 200.0 + 55.0 * g : 20.0 * g;
    case kSketch: {
        // Paper tooth: short diagonal streaks over a light grain.
        const double streak = std::sin(2.0 * pi * (x + 2 * y) / 23.0) * std::sin(2.0 * pi * (3 * x - y) / 97.0);
        return 30.0 + 120.0 * std::max(0.0, streak) + 50.0 * g;
    }
    case kCloth: {
        // A twill: diagonal ribs that repeat across the picture's side.
        const double period = double(n) / 62.0;
        const double rib = std::sin(2.0 * pi * (x + y) / period);
        return 60.0 + 70.0 * rib * rib + 60.0 * g;
    }
    default:
        return 0.0;
    }
}

// The preset as a document of one 8-bit layer holding the ink, as
// texture documents hold their texture.
bool writeTexturePreset(int preset, const std::wstring& path)
{
    CImage8 ink;
    if (!drawTexturePreset(preset, ink))
        return false;
    auto parts = std::make_unique<TPartsBundle>();
    CMangaDoc doc(parts.get());
    TKvpSaveParam param;
    doc.initNew(ink.width, ink.height, kLayerType8Bit);
    CMangaLayer* layer = doc.layerAt(0);
    if (doc.layerCount() != 1 || !layer || !layer->is8bpp() || layer->grid8.width != ink.width ||
        layer->grid8.height != ink.height)
        return false;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            layer->grid8.setPixel(x, y, ink.getPixel(x, y));
    layer->setName(kPresetTitles[preset]);
    return saveKvpFile(doc, path, param);
}

// Whether the file is a preset as earlier builds wrote it: one 32-bit layer
// under the preset's title at the preset's size. Such a file is the
// program's own, not a user's, and takes the 8-bit form a texture needs.
bool isOlderPreset(int preset, const std::wstring& path)
{
    auto parts = std::make_unique<TPartsBundle>();
    CMangaDoc doc(parts.get());
    if (!openDocument(doc, path, false) || doc.layerCount() != 1)
        return false;
    const CMangaLayer* layer = doc.layerAt(0);
    const int side = preset == kCloth ? 746 : 512;
    return layer && layer->type() == kLayerType32Bit && layer->name() == kPresetTitles[preset] &&
           doc.width() == side && doc.height() == side;
}

} // namespace

bool readKvpDocumentSize(const std::wstring& path, int* width, int* height)
{
    auto parts = std::make_unique<TPartsBundle>();
    CMangaDoc doc(parts.get());
    if (!openDocument(doc, path, false))
        return false;
    if (width)
        *width = doc.width();
    if (height)
        *height = doc.height();
    return true;
}

bool loadKvpFirstLayer8(const std::wstring& path, CImage8& image)
{
    auto parts = std::make_unique<TPartsBundle>();
    CMangaDoc doc(parts.get());
    if (!openDocument(doc, path, true) || doc.layerCount() < 1)
        return false;
    const CMangaLayer* layer = doc.layerAt(0);
    if (!layer || !layer->is8bpp())
        return false;
    const CImageTile8& grid = layer->grid8;
    CImage8 copy;
    if (!copy.resize(grid.width, grid.height))
        return false;
    // getPixel reads a missing tile as its uniform value.
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            copy.setPixelUnchecked(x, y, grid.getPixel(x, y));
    return image.copyFrom(copy);
}

bool readKvpTexture(const std::wstring& path, CImage8& out)
{
    int width = 0;
    int height = 0;
    if (!readKvpDocumentSize(path, &width, &height) || width > kMaxTextureSide || height > kMaxTextureSide)
        return false;
    CImage8 texture;
    if (!loadKvpFirstLayer8(path, texture) || texture.width > kMaxTextureSide ||
        texture.height > kMaxTextureSide)
        return false;
    return out.copyFrom(texture);
}

void loadStrokeTexture(CBrushInfo& brush, int strokeIndex, CImage8& texture, CImage8& work,
                       const std::wstring& folder)
{
    if (strokeIndex < 0 || strokeIndex >= CBrushUnified::kStrokeCount)
        return;
    CBrushStroke& stroke = brush.unified.stroke[strokeIndex];
    stroke.setTexture(nullptr, nullptr);
    const std::wstring& name = stroke.textureFile();
    if (!brush.supportsTexture() || name.empty())
        return;
    if (readKvpTexture(folder + name, texture))
        stroke.setTexture(&texture, &work);
}

int loadBrushTexturesWithDocuments(CBrushInfo& brush, TBrushImageSet& set, const std::wstring& folder)
{
    const int found = loadBrushTextures(brush, set, folder);
    for (int i = 0; i < CBrushUnified::kStrokeCount; ++i) {
        const std::wstring& name = brush.unified.stroke[i].textureFile();
        // The name is one file name (the brush keeps no other), so the
        // document is looked for in the folder only.
        if (name.empty() || !hasKvpSuffix(name) || !fileExists(folder + name))
            continue;
        loadStrokeTexture(brush, i, set.textures[i], set.textures[i + CBrushUnified::kStrokeCount], folder);
    }
    return found;
}

const wchar_t* texturePresetName(int preset)
{
    return preset >= 0 && preset < kTexturePresetCount ? kPresetNames[preset] : nullptr;
}

bool drawTexturePreset(int preset, CImage8& out)
{
    if (!texturePresetName(preset))
        return false;
    const int n = preset == kCloth ? 746 : 512;
    if (!out.resize(n, n))
        return false;
    CGrain grain(0x5eed0000u + uint32_t(preset));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            out.setPixelUnchecked(x, y, clampInk(presetInk(preset, x, y, n, grain.next())));
    return true;
}

int installTexturePresets(const std::wstring& folder)
{
    // Drawing and saving a preset takes a while; a copy of one written
    // before in this run, while it is still there and whole, takes none.
    static std::wstring written[kTexturePresetCount];
    static int64_t writtenSize[kTexturePresetCount] = {};
    int count = 0;
    for (int preset = 0; preset < kTexturePresetCount; ++preset) {
        const std::wstring path = folder + texturePresetName(preset);
        if (fileExists(path) && !isOlderPreset(preset, path))
            continue;
        std::wstring& earlier = written[size_t(preset)];
        if (!earlier.empty() && fileSize(earlier) == writtenSize[preset] && copyFile(earlier, path) &&
            fileSize(path) == writtenSize[preset]) {
            ++count;
            continue;
        }
        removeFile(path);
        if (writeTexturePreset(preset, path)) {
            earlier = path;
            writtenSize[preset] = fileSize(path);
            ++count;
        }
    }
    return count;
}

} // namespace vemo
