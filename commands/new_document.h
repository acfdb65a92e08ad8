// A new document from the choices of the new canvas dialog: a blank canvas
// with its resolution and background, or an animation with its frames. No
// undo record is written; the document was empty.
#pragma once

#include "_manga/comic_guide.h"

#include <cstdint>
#include <string>

namespace vemo {

class CMangaDoc;

struct TNewDocumentSpec {
    static constexpr int kMaxSide = 20000;
    static constexpr int kMaxDpi = 2400;
    static constexpr int kMaxFrames = 180;

    int width = 1600;
    int height = 1200;
    int dpi = 350;
    int layerKind = 4;          // the first layer's kind, 1..10
    bool transparent = true;    // the checkerboard background
    uint32_t background = 0xFFFFFFFFu;
    bool setBackground = false; // background replaces the document's colour

    bool animation = false;
    int frames = 1;
    bool folderPerFrame = false;
    int fps = 8;
    std::wstring frameName = L"Frame"; // a frame folder is this, a blank, its number

    bool comic = false;         // guide becomes the document's comic guide
    TComicGuide guide;
    // Four-panel pages: 0 none, 1 four panels, 2 four panels under a title
    // panel, in two columns inside the safe line, drawn as frames of
    // frameWidth pixels on the first layer (named panelsName) under a new
    // drawing layer.
    int fourPanel = 0;
    int frameWidth = 16;
    std::wstring panelsName = L"Panels";
};

// The spec limited as the document accepts it: sides 1..20000, resolution
// 1..2400, frames 1..180. Settings edited by hand reach here unchecked.
TNewDocumentSpec clampedSpec(const TNewDocumentSpec& spec);

// Fills doc from the clamped spec. Animation frames: with a folder per frame
// the first layer gives way to frame folders of one 32-bit layer each, named
// "Layer", else frame - 1 32-bit layers are added over the first. Adding
// stops quietly at the layer limit.
void buildNewDocument(CMangaDoc& doc, const TNewDocumentSpec& spec);

} // namespace vemo
