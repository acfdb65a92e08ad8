// The animation state of a document. A document doubles as a short frame
// animation: each top-level entry of the layer stack (a layer at top level,
// or a top-level folder with everything inside it) is one frame, the bottom
// one first. The state says whether the animation mode is on, the frame
// rate, the current frame, whether the bottom frame is a base drawn under
// every frame, the onion-skin switches, and holds the two onion-skin images
// of the frames before and after the current one.
//
// Nothing here follows the stack on its own: the frame list is recomputed
// from the stack at every query, and the onion images are rendered again
// only by updateOnionFrames, which the document calls whenever its current
// layer changes while the mode is on.
//
// An onion image holds the ink of its frame, 0 (nothing) to 255 (full), at
// the canvas size (0 by 0 when the frame is hidden), with a ten-level
// pyramid so that the view can draw it at any zoom. Empty areas stay
// uniform cells and cost no tile memory.
//
// The document owns its CMangaAnime and uses it from one thread at a time.
#pragma once

#include "image/image8.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaLayer;

class CMangaAnime {
public:
    static constexpr int kDefaultFps = 24;
    static constexpr int kMinFps = 1;
    static constexpr int kMaxFps = 120;

    // The document is not owned. The onion images start empty (0 by 0) with
    // their levels 1 by 1.
    explicit CMangaAnime(CMangaDoc* document);
    ~CMangaAnime();
    CMangaAnime(const CMangaAnime&) = delete;
    CMangaAnime& operator=(const CMangaAnime&) = delete;

    CMangaDoc* document() const { return m_doc; }

    // Switches stored with the document (element "Animation") and flipped
    // directly by the view menu.
    uint8_t enabled = 0;      // animation mode on
    uint8_t showNextPrev = 1; // onion skins of the neighbouring frames are drawn
    uint8_t baseLayer = 0;    // the bottom frame is a base drawn under every frame

    int fps() const { return m_fps; }
    // 0 or below stores 1, above 120 stores 120; returns what was stored.
    int setFps(int fps);
    int currentFrame() const { return m_currentFrame; }
    // Onion values measure the frames' opacity alone (true) or their
    // darkness weighted by opacity (false). Not stored with the document.
    bool onionByOpacity() const { return m_onionByOpacity != 0; }
    void setOnionByOpacity(bool on) { m_onionByOpacity = on ? 1 : 0; }

    // ---- The frame list

    // The number of top-level layers below the layer: 0 for index 0 of a
    // non-empty stack, -1 for an empty stack or an index outside it. A layer
    // inside a folder has the frame of its outermost folder.
    int frameIndexOf(int layerIndex) const;
    // The index of the frame-th top-level layer, bottom first; -1 when there
    // is none (also for a negative frame).
    int layerOfFrame(int frame) const;
    // The current frame becomes the frame of the layer.
    void setCurrentFrameFromLayer(int layerIndex);
    // The layer belongs to the current frame, or to the base frame while it
    // is on (the base then counts as current in every frame). False for an
    // index outside the stack.
    bool isCurrentFrame(int layerIndex) const;
    // Whether the view draws the previous frame's onion skin for a layer: not
    // when the previous frame is the base, which is drawn in full anyway.
    bool hasPreviousFrame(int layerIndex) const;
    // Whether the view draws the next frame's onion skin: not on the base.
    bool isNotBaseFrame(int layerIndex) const;
    // The top-level index of every layer from the bottom up with repeats
    // dropped: the index of every top-level layer and folder, bottom first.
    // A layer in no frame (its folder chain is broken) adds nothing.
    std::vector<int> frameLayers() const;
    // The frame list; with the base frame on and at least two frames, its
    // first entry is taken out of the list into baseIndex. baseIndex is 0
    // otherwise.
    std::vector<int> frameLayersWithoutBase(int& baseIndex) const;
    // The frame entry after (before) the current layer's top-level entry;
    // -1 with fewer than two frames, on the last (first) frame, or when the
    // current layer is in no frame.
    int nextFrameLayer() const;
    int prevFrameLayer() const;

    // ---- Onion skins

    CImageTile8& prevFrameTiles() { return m_prevFrame; }
    CImageTile8& nextFrameTiles() { return m_nextFrame; }
    CMipmap8& prevFrameImage() { return m_prevLevels; }
    CMipmap8& nextFrameImage() { return m_nextLevels; }
    const CImageTile8& prevFrameTiles() const { return m_prevFrame; }
    const CImageTile8& nextFrameTiles() const { return m_nextFrame; }
    const CMipmap8& prevFrameImage() const { return m_prevLevels; }
    const CMipmap8& nextFrameImage() const { return m_nextLevels; }

    // Renders the frames before and after the layer's frame into the two
    // onion images. A layer in no frame clears both.
    void updateOnionFrames(int layerIndex);
    // The frame's top-level layer or folder into the image, or the image
    // cleared when the frame does not exist.
    void renderFrame(int frame, CImageTile8& image, CMipmap8& levels);
    // Composes the layer (a folder with its contents) as the canvas shows it
    // and turns it into onion values: the image takes the canvas size, or
    // 0 by 0 when the layer's own visible flag is off. Then the levels.
    void renderFrameLayer(const CMangaLayer& layer, CImageTile8& image, CMipmap8& levels);
    // Empties the image (its size kept) and rebuilds the levels.
    void clearFrameImage(CImageTile8& image, CMipmap8& levels);

private:
    CMangaDoc* m_doc = nullptr; // not owned
    int32_t m_fps = kDefaultFps;
    int32_t m_currentFrame = 0;
    uint8_t m_onionByOpacity = 0;
    // Each pyramid is bound to the image declared before it.
    CImageTile8 m_prevFrame;
    CMipmap8 m_prevLevels;
    CImageTile8 m_nextFrame;
    CMipmap8 m_nextLevels;

    // The levels bound to the image, sized from it and rebuilt from it.
    static void rebuildLevels(CImageTile8& image, CMipmap8& levels);
};

} // namespace vemo
