// The watercolour-edge effect of a layer. While it is on, the layer is shown
// from a 32-bit copy of its pixels in which pixels near the rim of painted
// areas are more saturated and darker, as pigment gathers at the edge of a
// wash. Every layer embeds one; it is off (type 0) in a new layer.
//
// The effect keeps its settings and the images it computes: the edge map of
// the layer, a scratch edge map for partial updates, the output and the
// output's ten reduced levels. The layer hands it the grid of its kind after
// every change (CMangaLayer::updateEffect), over the changed rectangle or
// wholly; 1- and 8-bit layers get their pixels painted in the layer colour
// without edges, so the compositor can show every kind the same way.
//
// Used by the thread that works on its layer; nothing locks.
#pragma once

#include "core/rect.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CLayerEffect {
public:
    static constexpr int kNone = 0;
    static constexpr int kWcEdge = 1;  // stored as "wcEdge"
    static constexpr int kWcEdge2 = 2; // stored as "wcEdge2": darker rims

    CLayerEffect();
    CLayerEffect(const CLayerEffect&) = delete;
    CLayerEffect& operator=(const CLayerEffect&) = delete;

    int type() const { return m_type; }
    int width() const { return m_width; }
    int alpha() const { return m_alpha; }
    bool isEnabled() const { return m_type == kWcEdge || m_type == kWcEdge2; }
    void setType(int t) { m_type = t; }
    // Kept in 1..10.
    void setWidth(int w) { m_width = w < 1 ? 1 : (w > 10 ? 10 : w); }
    void setAlpha(int a) { m_alpha = a; }
    // The settings only; the copy computes its own images.
    void copySettings(const CLayerEffect& other);

    // The three images to w by h (all tiles released) and the output levels
    // to the level-size rule.
    void resize(int w, int h);
    // Every tile of the images and levels released; sizes stay.
    void clear();

    // Recompute the output (and its levels) from the layer grid over *rect,
    // or wholly for a null rect. With type 0 they only clear.
    void render32(const CImageTile32& grid, const TRect* rect);
    // 8-bit values become colour's red, green and blue with the value as
    // alpha; no edges.
    void render8(const CImageTile8& grid, const TRect* rect, uint32_t colour);
    // Set bits become colour, clear bits 0; no edges.
    void render1(const CImageTile1& grid, const TRect* rect, uint32_t colour);

    // Bytes held by present tiles of the two edge maps, the output and its levels.
    int64_t memoryUsage() const;

    CImageTile8 edgeMap;
    CImageTile8 edgeScratch;
    CImageTile32 output;
    CMipmap<CImage32> outputLevels; // level 0 is output

private:
    int m_type = kNone;
    int m_width = 3;
    int m_alpha = 255;

    // output to the grid's size, its levels following, when they differ.
    void fitOutputTo(int w, int h);
};

// The steps of the edge effect, over the whole image for a null rect.

// Edge strength of every source pixel with alpha inside rect: T[h] of the
// alpha gradient h (T[i] = trunc(255 (i / 255)^2.5)), 255 next to a
// transparent pixel or the border; stored only above threshold.
void edgeMapFromAlpha(const CImageTile32& src, CImageTile8& dst, const TRect* rect,
                      int threshold);
// Widens the edge map in place by a separable graded maximum of reach 1..9;
// false (nothing done) for another reach.
bool widenEdgeMap(CImageTile8& image, int reach, bool weighted, const TRect* rect);
// Raises the saturation and blends in black over the pixels of dst's present
// tiles where the map is above 0; darkenDivisor 10 for wcEdge, 3 for wcEdge2.
void applyEdgeMap(const CImageTile8& map, CImageTile32& dst, int darkenDivisor, int strength,
                  const TRect* rect);

} // namespace vemo
