// The tip pictures of the built-in image brushes, drawn by code: each is a
// few simple shapes (ellipses, polygons, curves by their outlines) sampled
// nine times per pixel, so the edges come out smooth.
#include "brush/brush_tip_images.h"

#include "core/replacing_file.h"
#include "image/image32.h"
#include "core/numeric.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

enum : int {
    kFlatBrush,
    kLeaf,
    kLeaf2,
    kFlower,
    kParticle,
    kStar,
    kStar2,
    kStar3,
    kStalk,
    kStalk2,
    kStalk3,
    kArrow,
    kFret,
    kLark,
    kLarkPattern,
    kLarkBanner,
};

struct TTipPreset {
    const wchar_t* name;
    int width;
    int height;
};

const TTipPreset kTips[kTipPresetCount] = {
    {L"bb_hirafude_rnd.png", 256, 256}, {L"bb_leaf.png", 230, 230},      {L"bb_leaf2.png", 192, 192},
    {L"bb_flower.png", 256, 256},       {L"bb_particle.png", 256, 256},  {L"bb_star.png", 256, 256},
    {L"bb_star2.png", 256, 256},        {L"bb_star3.png", 256, 256},     {L"bb_stalk.png", 512, 197},
    {L"bb_stalk2.png", 512, 111},       {L"bb_stalk3.png", 512, 192},    {L"bb_arrow.png", 512, 512},
    {L"bb_ramen.png", 512, 512},        {L"bb_marrowlark.png", 512, 512}, {L"bb_marrowlark2.png", 64, 64},
    {L"bb_marrowlark3.png", 778, 320},
};

// A repeatable number in [0, 1) for an integer, for bristles and blades.
double hashUnit(int n)
{
    uint32_t h = uint32_t(n) * 2654435761u + 0x9e3779b9u;
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return (h & 0xFFFFFFu) / double(0x1000000);
}

bool inEllipse(double x, double y, double cx, double cy, double rx, double ry, double angle = 0.0)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double u = ((x - cx) * c + (y - cy) * s) / rx;
    const double v = (-(x - cx) * s + (y - cy) * c) / ry;
    return u * u + v * v <= 1.0;
}

// Even-odd rule over a closed outline of n points.
bool inPolygon(double x, double y, const double (*pts)[2], int n)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = pts[i][0], yi = pts[i][1], xj = pts[j][0], yj = pts[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// A star of the given points, outer radius 1 and inner radius inner, in
// coordinates centred on it (point up).
bool inStar(double u, double v, int points, double inner)
{
    const double r = std::hypot(u, v);
    if (r > 1.0)
        return false;
    double a = std::atan2(u, -v); // 0 at the top
    const double sector = 2.0 * kPi / points;
    a = std::fmod(a + 2.0 * kPi, sector);
    const double t = std::fabs(a / sector * 2.0 - 1.0); // 1 at a point, 0 between
    // The edge between a point (radius 1) and a notch (radius inner) is a
    // straight line; its radius at angle t follows from the two corners.
    const double half = sector / 2.0;
    const double ang = (1.0 - t) * half;
    const double px = 0.0, py = 1.0;
    const double qx = inner * std::sin(half), qy = inner * std::cos(half);
    const double dx = std::sin(ang), dy = std::cos(ang);
    const double ex = qx - px, ey = qy - py;
    const double denom = dx * ey - dy * ex;
    const double edge = denom == 0.0 ? 1.0 : (px * ey - py * ex) / denom;
    return r <= std::fabs(edge);
}

// A leaf pointed at both ends along s in [-1, 1], half width w at its middle.
bool inLeafBlade(double s, double t, double w, double bend)
{
    if (s < -1.0 || s > 1.0)
        return false;
    const double half = w * std::pow(std::max(0.0, 1.0 - s * s), 0.75);
    const double mid = bend * (1.0 - s * s);
    return std::fabs(t - mid) <= half;
}

// A grass blade rising from the bottom edge at x0 to height h, leaning lean
// pixels at its tip, base half width bw.
bool inBlade(double x, double y, int height, double x0, double h, double lean, double bw)
{
    const double up = height - y; // 0 at the bottom
    if (up < 0.0 || up > h)
        return false;
    const double f = up / h;
    const double centre = x0 + lean * f * f;
    return std::fabs(x - centre) <= bw * (1.0 - f);
}

// The small bird of the program's own brushes, in a unit box: body, head,
// beak, tail and wing.
double larkInk(double u, double v)
{
    if (inEllipse(u, v, 0.52, 0.30, 0.055, 0.055))
        return 0.0; // the eye
    const double beak[][2] = {{0.66, 0.28}, {0.80, 0.33}, {0.66, 0.36}};
    const double tail[][2] = {{0.22, 0.52}, {0.02, 0.44}, {0.06, 0.62}};
    const bool wing = inEllipse(u, v, 0.38, 0.52, 0.20, 0.08, -0.35);
    if (wing)
        return 0.55;
    if (inEllipse(u, v, 0.40, 0.55, 0.26, 0.17, -0.25) || inEllipse(u, v, 0.55, 0.33, 0.12, 0.11) ||
        inPolygon(u, v, beak, 3) || inPolygon(u, v, tail, 3))
        return 1.0;
    // Legs: two thin strokes under the body.
    if (v > 0.68 && v < 0.86 && (std::fabs(u - 0.38) < 0.012 || std::fabs(u - 0.46) < 0.012))
        return 1.0;
    return 0.0;
}

// Ink 0..1 of a preset at the sample point (x, y) of a w by h picture.
double inkAt(int preset, double x, double y, int w, int h)
{
    const double u = 2.0 * x / w - 1.0; // -1..1 across
    const double v = 2.0 * y / h - 1.0;
    switch (preset) {
    case kFlatBrush: {
        // A flat brush's round stamp: a wide ellipse of bristles, each of
        // its own strength, thinning towards the ends.
        if (!inEllipse(u, v, 0.0, 0.0, 0.92, 0.42))
            return 0.0;
        const int bristle = int((u + 1.0) * 40.0);
        return 0.45 + 0.55 * hashUnit(bristle) * (1.0 - 0.4 * std::fabs(u));
    }
    case kLeaf: {
        // A willow leaf along the diagonal with a pale midrib and a stem.
        const double s = (u + v) / std::sqrt(2.0) / 0.95, t = (v - u) / std::sqrt(2.0);
        if (s < -1.0 && s > -1.25 && std::fabs(t) < 0.02)
            return 1.0;
        if (!inLeafBlade(s, t, 0.32, 0.06))
            return 0.0;
        const double rib = std::fabs(t - 0.06 * (1.0 - s * s));
        return rib < 0.015 ? 0.35 : 0.95;
    }
    case kLeaf2: {
        // A broad leaf with a toothed edge and side veins.
        const double s = -v / 0.9, t = u;
        const double teeth = 1.0 + 0.07 * std::fabs(std::sin(s * 9.0 * kPi));
        if (!inLeafBlade(s, t / teeth, 0.62, 0.0))
            return std::fabs(t) < 0.025 && s < -1.0 && s > -1.12 ? 1.0 : 0.0;
        const bool vein = std::fabs(t) < 0.02 || std::fabs(std::fmod(s + 2.0 - 0.8 * std::fabs(t), 0.3)) < 0.02;
        return vein ? 0.45 : 0.9;
    }
    case kFlower: {
        // Five round petals around a pale heart.
        const double r = std::hypot(u, v), a = std::atan2(v, u);
        if (r < 0.2)
            return 0.5;
        if (r < 0.24)
            return 0.0;
        const double petal = 0.42 + 0.5 * std::fabs(std::cos(2.5 * a));
        return r <= petal ? 0.9 : 0.0;
    }
    case kParticle: {
        // A soft glowing grain.
        const double r = std::hypot(u, v);
        return r >= 1.0 ? 0.0 : std::pow(1.0 - r, 2.2);
    }
    case kStar:
        return inStar(u / 0.95, (v - 0.05) / 0.95, 5, 0.42) ? 1.0 : 0.0;
    case kStar2: {
        // A four-pointed sparkle with a glow at its heart.
        const double c = std::sqrt(std::fabs(u)) + std::sqrt(std::fabs(v));
        if (c <= 0.98)
            return 1.0;
        const double r = std::hypot(u, v);
        return r < 0.5 ? 0.5 * (1.0 - r / 0.5) : 0.0;
    }
    case kStar3:
        // A six-pointed star with a hollow heart.
        if (std::hypot(u, v) < 0.18)
            return 0.0;
        return inStar(u / 0.95, v / 0.95, 6, 0.55) ? 0.9 : 0.0;
    case kStalk:
    case kStalk2:
    case kStalk3: {
        // A strip of grass blades of random height and lean.
        const int blades = preset == kStalk ? 28 : (preset == kStalk2 ? 44 : 18);
        const int seed = preset * 1000;
        double ink = 0.0;
        for (int i = 0; i < blades; ++i) {
            const double x0 = (i + hashUnit(seed + i)) * w / blades;
            const double height = h * (0.45 + 0.55 * hashUnit(seed + 100 + i));
            const double lean = (hashUnit(seed + 200 + i) - 0.5) * h * 0.8;
            const double base = preset == kStalk3 ? 3.0 : 6.0 + 4.0 * hashUnit(seed + 300 + i);
            if (inBlade(x, y, h, x0, height, lean, base))
                ink = std::max(ink, 0.6 + 0.4 * hashUnit(seed + 400 + i));
            // Reeds carry a seed head at the top.
            if (preset == kStalk3 && inEllipse(x, y, x0 + lean, h - height, 5.0, 16.0))
                ink = 1.0;
        }
        return ink;
    }
    case kArrow: {
        const double arrow[][2] = {{-0.9, -0.12}, {0.3, -0.12}, {0.3, -0.4}, {0.92, 0.0},
                                   {0.3, 0.4},    {0.3, 0.12},  {-0.9, 0.12}};
        return inPolygon(u, v, arrow, 7) ? 1.0 : 0.0;
    }
    case kFret: {
        // A square-spiral fret in cells of 128 pixels.
        const double cell = 128.0;
        const double cx = std::fmod(x, cell) / cell * 8.0; // 0..8 in each cell
        const double cy = std::fmod(y, cell) / cell * 8.0;
        const int ix = int(cx), iy = int(cy);
        // The spiral on an 8 by 8 grid: 1 is ink.
        static const char* const spiral[8] = {
            "11111111", "10000001", "10111101", "10100101", "10101101", "10100001", "10111111", "10000000",
        };
        return spiral[iy][ix] == '1' ? 1.0 : 0.0;
    }
    case kLark:
        return larkInk(x / w * 1.05 + 0.03, y / h * 1.05 + 0.02);
    case kLarkPattern: {
        // A tile of one small bird and a dot, seamless when repeated.
        const double ink = larkInk(x / w * 1.2, y / h * 1.2);
        if (ink > 0.0)
            return ink;
        return inEllipse(x, y, w * 0.85, h * 0.85, w * 0.06, h * 0.06) ? 0.7 : 0.0;
    }
    case kLarkBanner: {
        // Two birds over a wavy ribbon.
        const double band = 0.72 + 0.08 * std::sin(x / w * 4.0 * kPi);
        const double vy = y / h;
        if (std::fabs(vy - band) < 0.07)
            return 0.6;
        for (int i = 0; i < 2; ++i) {
            const double left = w * (0.08 + 0.48 * i);
            const double size = h * 0.8;
            const double ink = larkInk((x - left) / size, (y - h * 0.02) / size);
            if (ink > 0.0)
                return ink;
        }
        return 0.0;
    }
    default:
        return 0.0;
    }
}

} // namespace

const wchar_t* tipPresetName(int preset)
{
    return preset >= 0 && preset < kTipPresetCount ? kTips[preset].name : nullptr;
}

bool drawTipPreset(int preset, CImage32& out)
{
    if (!tipPresetName(preset))
        return false;
    const int w = kTips[preset].width, h = kTips[preset].height;
    CImage32 picture;
    if (!picture.resize(w, h))
        return false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double ink = 0.0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    ink += inkAt(preset, x + (sx + 0.5) / 3.0, y + (sy + 0.5) / 3.0, w, h);
            const int alpha = std::max(0, std::min(255, int(std::lround(ink / 9.0 * 255.0))));
            // Black ink: the brushes take the darkness as their coverage.
            picture.setPixelUnchecked(x, y, uint32_t(alpha) << 24);
        }
    }
    return out.copyFrom(picture);
}

int installTipPresets(const std::wstring& folder)
{
    int count = 0;
    for (int preset = 0; preset < kTipPresetCount; ++preset) {
        const QString path = QString::fromStdWString(folder + tipPresetName(preset));
        if (QFileInfo::exists(path))
            continue;
        CImage32 picture;
        if (!drawTipPreset(preset, picture))
            continue;
        QImage image(picture.width, picture.height, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < picture.width; ++x)
                row[x] = picture.getPixel(x, y);
        }
        // Written whole beside the target, then moved in; the move fails
        // rather than replace a file that appeared meanwhile.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            continue;
        if (createFileWith(path.toStdWString(), png.constData(), size_t(png.size())))
            ++count;
    }
    return count;
}

} // namespace vemo
