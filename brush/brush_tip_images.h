// The tip images of the image-tip brushes (bitmap, scatter, pattern, roller
// and unified), read from the brush-tip folder into a brush image set when
// the brush becomes current.
//
// A tip names its picture by a file name only; the file is looked for in
// the folder and nowhere else, and a name with a folder part is taken as
// missing. Pictures Qt decodes (PNG and the like) are read here; a native
// document (.kvp) needs the document reader above this folder and leaves
// its slot empty.
#pragma once

#include <string>

namespace vemo {

class CBrushInfo;
class CImage32;
struct TBrushImageSet;

// Larger pictures are refused as tips: a tip is stamped whole at every dab,
// and a file this big is a way to exhaust memory rather than a tip.
constexpr int kMaxTipSide = 4096;

// Reads the picture into out as straight-alpha 0xAARRGGBB. False, out
// unchanged, for a file that is missing, undecodable or over the limit.
[[nodiscard]] bool readTipPicture(const std::wstring& path, CImage32& out);

// Stroke i's tips into cache i of the set, tip j into slot j, and the stroke
// pointed at the cache. Tips of other types are skipped; a bitmap tip whose
// file is missing, refused or a document leaves its slot empty. Returns the
// number of pictures read. folder ends with a separator.
int loadStrokeTipImages(TBrushImageSet& set, CBrushInfo& brush, int stroke, const std::wstring& folder);

// A unified brush: every enabled stroke's tips. Any other kind that draws
// with an image tip: stroke 0's first tip into cache 0. Other kinds keep no
// cache. Returns the number of pictures read.
int loadBrushTipImages(TBrushImageSet& set, CBrushInfo& brush, const std::wstring& folder);

// The tips the built-in brushes name, drawn here: grey ink with alpha on a
// transparent ground, each of its own size.
constexpr int kTipPresetCount = 16;
// "bb_hirafude_rnd.png", "bb_leaf.png", ...; null outside the range.
const wchar_t* tipPresetName(int preset);
// The preset's picture, the same on every call; false outside the range.
[[nodiscard]] bool drawTipPreset(int preset, CImage32& out);
// Writes every preset tip missing from the folder (ending with a separator)
// as a PNG file; a file of that name already there is the user's and stays.
// Returns how many were written.
int installTipPresets(const std::wstring& folder);

} // namespace vemo
