// A bitmap brush's tip file made from an open document: either its picture
// flattened into one layer, or the document with all its layers (each
// layer then one material of the tip).
#pragma once

#include <string>

namespace vemo {

class CMangaDoc;

enum TCanvasTipKind : int {
    kCanvasTipMerged = 0, // the flattened picture, one layer
    kCanvasTipLayers = 1, // every layer as it stands
};

// A tip is at most this wide and high.
constexpr int kMaxCanvasTipSide = 1024;

bool canvasTipTooLarge(const CMangaDoc& doc);

// Writes the tip file at path (a native document). The document itself is
// left as it was, its changed marks included, so its own next save still
// writes every changed layer. False, with nothing written, for a document
// over kMaxCanvasTipSide on a side, an unknown kind or a failed write.
[[nodiscard]] bool writeCanvasTipFile(CMangaDoc& doc, int kind, const std::wstring& path);

} // namespace vemo
