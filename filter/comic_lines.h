// The comic line generators: many thin wedge-shaped strokes drawn into a
// tile image.
//   - Concentration lines converge from beyond the drawing rectangle's
//     farthest corner towards a centre and leave a free area around it.
//   - Sea-urchin flash lines are a ring of spikes on the ellipse of the
//     rectangle's half size around a centre.
//   - Speed lines are a band of parallel strokes covering the rectangle in
//     one direction.
//
// Each effect is a parameter record with a common leading part, a reset to
// the defaults, and drawing entries for a 32-, an 8- or a 1-bit target. A
// line's geometry comes from the record's own generator, started from its
// seed at every drawing (the sequence of core/random.h), so that nothing
// else drawing random numbers meanwhile (a progress report lets events run)
// moves the lines; every line draws the same number of values in the same
// order whether it is drawn or skipped, so a clipped preview and the full
// drawing show the same lines, at any scale.
//
// The line count is the integer part of each effect's expression; below 1
// it is 1 and the step is the whole period (a full turn, or the band's
// length). A line whose two end points lie beyond the same side of the clip
// rectangle (when it is not all zero) is skipped. A drawing entry stores
// only its own target; a target stored by an earlier call stays and is
// drawn into too, so callers reset a record before each drawing. With a
// mask, the drawing rectangle is replaced by the mask's content bounds.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

// One line as the generator made it: end points and half width, already
// scaled, with whether the clip test kept it.
struct TComicLine {
    TPointD first, second;
    double halfWidth = 0;
    bool drawn = false;
};

struct TMangaLines {
    TRect clipRect;           // document coordinates; all zero: no clipping
    bool lineMode = false;    // a one-pixel band between the end points instead of the outline
    bool antialias = false;   // outlines sampled at quality 4
    CImageTile32* target32 = nullptr;
    CImageTile8* target8 = nullptr;
    CImageTile1* target1 = nullptr;
    uint32_t colour32 = 0xFF000000u; // not reset
    uint8_t value8 = 255;            // not reset
    uint8_t value1 = 1;              // not reset
    const CImageTile8* mask = nullptr;
    int offsetX = 0, offsetY = 0; // the target's origin in document coordinates
    TProgressFunc progress = nullptr;
    uint8_t edgeAntialias = 1;
    double length = 0.5;
    double lineWidth = 10.0; // half the broad end's width; the spacing unit
    double density = 0.5;
    double lengthRandom = 0.1;
    double densityRandom = 0.2;
    double widthRandom = 0.0;
    int waveCount = 0;
    double waveAmplitude = 0.1;
    double wavePhase = 0.0;
    uint32_t seed = 1; // where every drawing's random sequence starts

    // The lines of the last render, for callers and tests that look at the
    // geometry; filled by render.
    std::vector<TComicLine> lines;

    void reset();

protected:
    // Shared by the effects: the clip test, the outline fill into every
    // target and the progress report.
    enum class TOutline { wedge, band, spindle };
    void drawLine(TPointD p, TPointD q, double scale, double widthRandomValue, TOutline kind, double position,
                  int index, int count);
    void applyOffsets(double& cx, double& cy);
    bool clipped(const TPointD& p, const TPointD& q, int grow) const;
    void adoptMaskBounds(TRect* rect) const;
    // The drawing's random numbers: 0..1 in steps of 1/32767.
    void startRandom() { m_random = seed; }
    double random01();

private:
    uint32_t m_random = 1;
};

struct TConcentLines : TMangaLines {
    double aspect = 0.0;

    void reset();
    void drawTile32(CImageTile32& target, TRect* rect, double scale, double cx, double cy, uint32_t colour);
    void drawTile8(CImageTile8& target, TRect* rect, double scale, double cx, double cy, uint8_t value);
    void drawPreview(CImageTile1& target, TRect* rect, double scale, double cx, double cy, uint8_t value);
    void render(TRect* rect, double scale, double cx, double cy);
};

struct TUrchinLines : TMangaLines {
    bool pointedOuter = true;
    bool pointedInner = true;
    double fadePosition = 0.5;
    double offsetRandom = 0.0;

    void reset();
    void drawTile32(CImageTile32& target, TRect* rect, double scale, double cx, double cy, uint32_t colour);
    void drawTile8(CImageTile8& target, TRect* rect, double scale, double cx, double cy, uint8_t value);
    void drawPreview(CImageTile1& target, TRect* rect, double scale, double cx, double cy, uint8_t value);
    void render(TRect* rect, double scale, double cx, double cy);
};

struct TRyusenLines : TMangaLines {
    bool pointedEnd = true;
    double direction = 0.0; // radians: the way the lines run

    void reset();
    void drawTile32(CImageTile32& target, TRect* rect, double scale, uint32_t colour);
    void drawTile8(CImageTile8& target, TRect* rect, double scale, uint8_t value);
    void drawPreview(CImageTile1& target, TRect* rect, double scale, uint8_t value);
    void render(TRect* rect, double scale);
};

// The largest distance from (cx, cy) to the rectangle's four corners.
double farthestCorner(double cx, double cy, const TRect& rect);

} // namespace vemo
