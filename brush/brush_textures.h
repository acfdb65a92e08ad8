// The textures of a brush's strokes, read from the brush-texture folder into
// the paint state's images when the brush becomes current.
//
// A stroke names its texture by a file name only; the file is looked for in
// the folder and nowhere else. PNG images become 8-bit textures by
// textureValue; native documents need the document reader, which sits above
// this folder, and leave the stroke untextured here.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

class CBrushInfo;
class CImage8;
struct TBrushImageSet;

// Larger images are refused as textures: a texture tiles, and a file this
// big is no texture but a way to exhaust memory.
constexpr int kMaxTextureSide = 8192;

// The texture value of a straight-alpha pixel 0xAARRGGBB: dark opaque
// pixels give high values, white or transparent ones 0.
int textureValue(uint32_t argb);

// Reads a PNG file into out as texture values. False, out unchanged, for a
// file that is missing, no PNG, undecodable or larger than the limit.
[[nodiscard]] bool readPngTexture(const std::wstring& path, CImage8& out);

// For strokes 0..2: no texture name or no such file removes the stroke's
// texture; a PNG is read into the set's images of the stroke and bound; a
// native document removes it; a PNG that does not read and any other
// suffix leave the binding as it was. Returns the number of texture files
// found. folder ends with a separator.
int loadBrushTextures(CBrushInfo& brush, TBrushImageSet& set, const std::wstring& folder);

} // namespace vemo
