// The roller brush and the ribbon utilities it shares with the unified
// brush's roller strokes.
#include "brush/dab_renderers_ribbon.h"

#include "blend/color_model.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_dab.h"
#include "brush/stroke_engine.h"
#include "brush/tip_image_cache.h"
#include "core/numeric.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Slots as used here: 1 is a fixed hue turn, 2 the hue jitter, 3 ends the ribbon after the last
// tip, 4 repeats the tips and 5 picks them by hash. The slot must lie inside the value array.
int dabRenderersRollerOption(const CBrushInfo& brush, int slot)
{
    return brush.options.value[slot];
}

// The rounded quotient by 255 of a sum of two byte products.
int div255Round(int v)
{
    // The fraction is dropped: 254 gives 0, 255 gives 1, and 65025, which is 255 times 255, gives
    // exactly 255.
    return (v + 1 + ((v + 1) >> 8)) >> 8;
}

template <class Image>
void pasteAt(Image& strip, const Image& tile, int x, int y)
{
    // The tile is cut at the strip's right and bottom edges: a tile 40 wide at x 60 of a strip 80
    // wide copies 20 columns. x and y must not be negative.
    const int w = std::min(tile.width, strip.width - x);
    const int h = std::min(tile.height, strip.height - y);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            strip.setPixel(x + i, y + j, tile.getPixel(i, j));
}

// What one roller dab maps: the strip of tips from the ribbon's current tip
// on, and where along it this dab's part starts and how long it is.
struct TRollerStrip {
    int level = 0;
    int tipWidth = 0;  // C: the width of a tip at the level, the strip's step
    int tipHeight = 0; // D
    int width = 0;
    double start = 0.0; // J
};

bool measureStrip(const TTipImage& tip, double radius, uint8_t antialias, int n, double progress,
                  TRollerStrip& s)
{
    // Stamp diameter over the tip's full height: radius 16 on a tip 64 high gives 0.5, from which
    // the reduced level is chosen.
    const double scale = 2.0 * radius / std::max(1, tip.image.height);
    s.level = antialias ? tipLevelForScale(scale) : 0;
    const CImage32* level = tip.imageLevel(s.level);
    if (!level)
        return false;
    s.tipWidth = level->width;
    s.tipHeight = level->height;
    if (s.tipWidth <= 0 || s.tipHeight <= 0)
        return false;
    // One tip fills the strip by itself; several need room for the tips that follow, so tips of 40
    // by 30 get 80 pixels, two tips side by side.
    s.width = n <= 1 ? s.tipWidth : 2 * std::max(s.tipWidth, s.tipHeight);
    // The whole part of progress picks the tip and the rest the place in it: 2.25 with tips 40
    // wide starts at 10.
    s.start = s.tipWidth * (progress - std::floor(progress));
    return true;
}

bool wantsRecolour(const CBrushInfo& brush)
{
    // Option 0 only causes the per-tip copy; recolorTipImage asks appliesForegroundColor() whether
    // the two colours replace the tip's own.
    return dabRenderersRollerOption(brush, 0) > 0 || dabRenderersRollerOption(brush, 1) != 0 || dabRenderersRollerOption(brush, 2) != 0;
}

// The tips from u on pasted side by side at the strip's level, the colour
// pictures recoloured by the options.
void fillStrip32(CImage32& strip, const TRollerStrip& s, int u, int last, const CBrushInfo& brush,
                 const TStrokeDab& dab, uint32_t seed)
{
    const bool recolour = wantsRecolour(brush);
    // Tips go in at row 1, so the strip's cleared first and last rows stay transparent. If a tip
    // is missing, the rest of the strip stays cleared too.
    for (int k = u, filled = 0; filled < s.width; ++k, filled += s.tipWidth) {
        const TTipImage* tip = tipImageForDab(k, last, brush, int(seed));
        const CImage32* picture = tip ? tip->imageLevel(s.level) : nullptr;
        if (!picture)
            return;
        if (recolour) {
            // recolorTipImage writes in place, so it gets a copy and the stored picture keeps its
            // colours for later dabs.
            CImage32 copy(*picture);
            recolorTipImage(k, copy, dab, int(seed));
            pasteAt(strip, copy, filled, 1);
        } else {
            pasteAt(strip, *picture, filled, 1);
        }
    }
}

void fillStrip8(CImage8& strip, const TRollerStrip& s, int u, int last, const CBrushInfo& brush,
                uint32_t seed)
{
    for (int k = u, filled = 0; filled < s.width; ++k, filled += s.tipWidth) {
        const TTipImage* tip = tipImageForDab(k, last, brush, int(seed));
        const CImage8* mask = tip ? tip->maskLevel(s.level) : nullptr;
        if (!mask)
            return;
        pasteAt(strip, *mask, filled, 1);
    }
}

} // namespace

// Past the last tip the index stays at last unless repeating is on. With last 3, index 5 gives 3,
// or 5 with repeat, which is handed on unreduced. With option 5 the same rule picks the hash
// input, so without repeat the end of the ribbon keeps one hashed tip.
const TTipImage* tipImageForDab(int index, int last, const CBrushInfo& brush, int seed)
{
    const CBrushStroke& stroke = brush.unified.stroke[0];
    const bool repeat = dabRenderersRollerOption(brush, 4) > 0;
    int i = index;
    if (dabRenderersRollerOption(brush, 5) > 0)
        i = hashInt(uint32_t(index < last || repeat ? index : last), uint32_t(seed));
    else if (index >= last && !repeat)
        i = last;
    return stroke.tipImage(i);
}

// The two-colour mapping runs first, then the hue turn on its result; alpha is kept. Without a
// brush the image stays as it is.
void recolorTipImage(int seed, CImage32& image, const TStrokeDab& dab, int seed2)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    if (!brush)
        return;
    const bool duotone = brush->appliesForegroundColor();
    const int hue = dabRenderersRollerOption(*brush, 1);
    const int hueJitter = dabRenderersRollerOption(*brush, 2);
    const bool shift = hue != 0 || hueJitter != 0;
    static const TDabColor kDefaultColours;
    const TDabColor& colours = dab.colors ? *dab.colors : kDefaultColours;
    const int h0 = hashInt(uint32_t(seed), uint32_t(seed2));
    // A full circle is 3600 here, so a hue option of 5 alone turns by 1800, half the circle.
    const int turn = hueJitter * (h0 % 1800 - 3600) / 100 + hue * 36;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.getPixel(x, y);
            int rgb[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
            if (duotone) {
                // Black becomes the foreground and white the background. For g 51, foreground 200
                // and background 100: (204 * 200 + 51 * 100) / 255 = 180.
                const int g = (rgb[0] + rgb[1] + rgb[2]) / 3;
                for (int c = 0; c < 3; ++c) {
                    const int shiftBits = 16 - 8 * c;
                    const int f = int((colours.foreground >> shiftBits) & 0xFF);
                    const int b = int((colours.background >> shiftBits) & 0xFF);
                    rgb[c] = std::min(255, div255Round((255 - g) * f + g * b));
                }
            }
            // Greys have no hue to turn and pass unchanged.
            if (shift && !(rgb[0] == rgb[1] && rgb[1] == rgb[2])) {
                int h = 0, s = 0, v = 0;
                (void)rgbToHsv(uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]), h, s, v);
                h += turn;
                while (h < 0)
                    h += 3600;
                while (h >= 3600)
                    h -= 3600;
                hsvToRgbInts(h, s, v, rgb[0], rgb[1], rgb[2]);
            }
            p = (p & 0xFF000000u) | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8
                | uint32_t(rgb[2]);
            image.setPixel(x, y, p);
        }
    }
}

// Keeps the last three centres and outlines the segment between the older two, so the ribbon
// trails the newest dab by one and the first two calls return false. The far edge uses the
// direction of the next segment, which makes it the near edge of the next quad and leaves no gap
// at bends.
bool ribbonQuad(std::vector<TPointD>& points, double x, double y, double w,
                std::vector<TPointD>& corners, double& ratio)
{
    points.emplace_back(x, y);
    if (points.size() < 3)
        return false;
    if (points.size() > 3)
        points.erase(points.begin());
    const TPointD p0 = points[0], p1 = points[1], p2 = points[2];
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    // Segment length in ribbon widths: centres 20 apart with w 10 give 1.
    ratio = w > 0.0 ? length / (2.0 * w) : 0.0;
    auto unit = [](double dx, double dy) {
        const double l = std::hypot(dx, dy);
        // Repeated centres give a zero direction, so that edge shrinks to its centre instead of
        // dividing by zero.
        return l != 0.0 ? TPointD(dx / l, dy / l) : TPointD(dx, dy);
    };
    const TPointD d1 = unit(p1.x - p0.x, p1.y - p0.y);
    const TPointD d2 = unit(p2.x - p1.x, p2.y - p1.y);
    corners.clear();
    corners.emplace_back(p0.x + w * d1.y, p0.y - w * d1.x);
    corners.emplace_back(p1.x + w * d2.y, p1.y - w * d2.x);
    corners.emplace_back(p1.x - w * d2.y, p1.y + w * d2.x);
    corners.emplace_back(p0.x - w * d1.y, p0.y + w * d1.x);
    return true;
}

void renderDabRoller(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    if (!brush || !brush->unified.stroke[0].tipImageCache())
        return;
    const int mode = engine.targetMode();
    CStrokeBuffers* buffers = engine.buffers();
    if ((mode != kTarget32 && mode != kTarget8 && mode != kTarget1) || !buffers)
        return;
    const int n = brush->unified.stroke[0].cachedTipCount();
    const int ox = engine.layerOffsetX(), oy = engine.layerOffsetY();
    TRibbonState& ribbon = engine.ribbonState(dab.brushStroke, dab.copy);
    std::vector<TPointD> corners;
    double travel = 0.0;
    if (!ribbonQuad(ribbon.points, dab.x + ox, dab.y + oy, dab.radius, corners, travel))
        return;
    dab.unitePoints(corners, -ox, -oy);

    const bool once = dabRenderersRollerOption(*brush, 3) > 0;
    const int u = int(std::floor(ribbon.progress));
    if (n <= 0 || (once && u >= n))
        return;
    const int last = n - 1;
    const uint32_t seed = engine.timeMark();
    const TTipImage* tip = tipImageForDab(u, last, *brush, int(seed));
    const uint8_t antialias = dab.colors ? dab.colors->antiAlias : 1;
    TRollerStrip s;
    if (!tip || !measureStrip(*tip, dab.radius, antialias, n, ribbon.progress, s))
        return;
    const double span = s.tipHeight * travel; // C x (D / C) x t
    // Progress counts tips, span counts strip pixels. Tips 40 by 30 with travel 0.5 give a span of
    // 15 and a progress step of 0.375, and 0.375 * 40 is 15, so the next dab starts where this one
    // ends.
    ribbon.progress += double(s.tipHeight) / s.tipWidth * travel;

    TTexMapParam param;
    param.colour = 0xFF000000u;
    param.sampling = antialias ? 1 : 0;
    param.wrap = !(once && n < 2);
    param.opacity = std::min(255, std::max(0, int(std::floor(dab.pressureOpacity * 255.0))));
    // On the last tip of a single run the next place would hold that tip again, so it is blanked
    // and the ribbon runs out into transparency.
    const bool clearSecond = once && n >= 2 && u >= last;
    const double h = s.tipHeight + 2;
    TTexQuad quad;
    (void)quad.addVertex(corners[0].x, corners[0].y, s.start, 0.0);
    (void)quad.addVertex(corners[1].x, corners[1].y, s.start + span, 0.0);
    (void)quad.addVertex(corners[2].x, corners[2].y, s.start + span, h);
    (void)quad.addVertex(corners[3].x, corners[3].y, s.start, h);
    const CImageTile8* selection = engine.selectionMask();
    if (mode == kTarget32) {
        CImage32 strip(s.width, s.tipHeight + 2);
        strip.fill(0);
        fillStrip32(strip, s, u, last, *brush, dab, seed);
        if (clearSecond)
            (void)strip.fillRect(s.tipWidth, 1, s.tipWidth, s.tipHeight, 0);
        (void)mapTextureImage32ToTile32(&param, buffers->color32, strip, selection, &quad);
    } else {
        CImage8 strip(s.width, s.tipHeight + 2);
        strip.fill(0);
        fillStrip8(strip, s, u, last, *brush, seed);
        if (clearSecond)
            (void)strip.fillRect(s.tipWidth, 1, s.tipWidth, s.tipHeight, 0);
        (void)mapTextureImage8ToTile8(&param, buffers->coverage8, strip, selection, &quad);
    }
    drew = 1;
}

} // namespace vemo
