// Native documents (.kvp) used by brushes: as stroke textures of the
// brush-texture folder, as the material files a brush is made from, and
// the texture presets the program ships, which are drawn here by code.
//
// The brush engine reads PNG textures itself (brush/brush_textures.h); a
// document needs the reader of this folder, so the full texture load of a
// brush is here.
#pragma once

#include <string>

namespace vemo {

class CBrushInfo;
class CImage8;
struct TBrushImageSet;

// The canvas size of a native document, read without its pixels. False for
// a file that is no sound document.
[[nodiscard]] bool readKvpDocumentSize(const std::wstring& path, int* width, int* height);

// The first layer's 8-bit pixels of a document (a texture document holds
// its texture there; the layers after it only carry titles). False, image
// unchanged, for a file that is no sound document or whose first layer is
// of another kind.
[[nodiscard]] bool loadKvpFirstLayer8(const std::wstring& path, CImage8& image);
// loadKvpFirstLayer8 that also refuses a texture wider or taller than
// kMaxTextureSide before its pixels are read.
[[nodiscard]] bool readKvpTexture(const std::wstring& path, CImage8& out);

// The stroke's texture cleared and, when the brush's kind takes a texture
// and the stroke names a file, loaded from folder + name into texture (work
// the stroke's working copy); a load that fails leaves it untextured.
void loadStrokeTexture(CBrushInfo& brush, int strokeIndex, CImage8& texture, CImage8& work,
                       const std::wstring& folder);

// loadBrushTextures, with the strokes that name a native document bound to
// its flattened texture; a document that does not read leaves its stroke
// untextured. Returns the number of texture files found.
int loadBrushTexturesWithDocuments(CBrushInfo& brush, TBrushImageSet& set, const std::wstring& folder);

// The texture presets, in the order they are installed.
constexpr int kTexturePresetCount = 5;
// "preset_canvas.kvp", "preset_cloth.kvp", "preset_noise.kvp",
// "preset_noise2.kvp", "preset_sketch.kvp"; null outside 0..4.
const wchar_t* texturePresetName(int preset);
// The preset's picture: grey ink of the preset's side (746 for the cloth,
// 512 for the others), the same on every call.
[[nodiscard]] bool drawTexturePreset(int preset, CImage8& out);

// Writes every preset that is missing from the folder (ending with a
// separator); a file of that name already there is the user's and stays,
// unless it is a preset as earlier builds wrote it (one 32-bit layer under
// the preset's title at its size), which is written again as a texture.
// Returns how many were written. One thread at a time (the GUI thread): a
// run keeps the files it wrote to copy them the next time.
int installTexturePresets(const std::wstring& folder);

} // namespace vemo
