// The HSV, HLS, hue (HLS2) and colour-balance filters against the colour
// models written out here from their definitions, without the program's own
// conversions: worked pixels across the six hue sectors, at the saturation
// and lightness edges and with factors that cap, and for the colour balance
// one case per target colour chosen so that exchanging any two targets
// changes the result.
#include "filter/color_tile_filters.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

struct TRgb {
    int r, g, b;
};

TRgb rgbOf(uint32_t p) { return {int((p >> 16) & 255u), int((p >> 8) & 255u), int(p & 255u)}; }
uint32_t pack(uint32_t alpha, TRgb c)
{
    return alpha << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

std::string hex(uint32_t p)
{
    char s[16];
    std::snprintf(s, sizeof s, "%08X", p);
    return s;
}

uint32_t runOne(uint32_t pixel, void (*filter)(const TFilterScope&, CImageTile32&, double, double, double),
                double p1, double p2, double p3)
{
    CImageTile32 g(1, 1);
    g.setPixel(0, 0, pixel);
    TFilterScope s;
    s.workRect.setSize(1, 1);
    filter(s, g, p1, p2, p3);
    return g.getPixel(0, 0);
}

// ---- Integer HSV: hue in tenths of a degree, saturation in thousandths.

void intHsvOf(TRgb c, int& h, int& s, int& v)
{
    v = std::max({c.r, c.g, c.b});
    const int mn = std::min({c.r, c.g, c.b});
    h = s = 0;
    if (v == 0)
        return;
    const int d = v - mn;
    s = 1000 * d / v;
    if (s == 0)
        return;
    int t = 0;
    if (c.r == v)
        t = 100 * (c.g - c.b) / d;
    else if (c.g == v)
        t = 100 * (c.b - c.r) / d + 200;
    else
        t = 100 * (c.r - c.g) / d + 400;
    h = 6 * t;
    if (h < 0)
        h += 3600;
}

TRgb intRgbOf(int h, int s, int v)
{
    if (s == 0)
        return {v, v, v};
    if (h == 3600)
        return {v, v * (1000 - s) / 1000, v * (1000 - s) / 1000};
    if (h < 0 || h > 3600)
        return {0, 0, 0};
    const int sector = h / 600;
    const int f = (h / 6 - 100 * sector) * 10;
    const int p = (1000 - s) * v / 1000;
    const int q = (1000 - s * f / 1000) * v / 1000;
    const int t = (1000 - s * (1000 - f) / 1000) * v / 1000;
    switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

uint32_t referenceHsv32(uint32_t p, double turn, double saturation, double value)
{
    int h = 0, s = 0, v = 0;
    intHsvOf(rgbOf(p), h, s, v);
    h += int(turn * 10);
    if (h >= 3600)
        h -= 3600;
    s = std::min(int(saturation * 1000) * s / 1000, 1000);
    v = std::min(int(value * 1000) * v / 1000, 255);
    return pack(p >> 24, intRgbOf(h, s, v));
}

// ---- HLS with channels scaled to 0..1, in doubles. The filters keep hue,
// lightness and saturation as floats, so a channel whose exact value is a
// whole level may come out one below it: each channel is given as the range
// of levels within a rounding margin of the exact value, a single level
// everywhere else.

struct TLevels {
    int lo[3], hi[3];
};

TLevels levelsOf(const double v[3], double full, double margin)
{
    TLevels t{};
    for (int i = 0; i < 3; ++i) {
        t.lo[i] = int(std::clamp(std::floor(v[i] * full - margin), 0.0, full));
        t.hi[i] = int(std::clamp(std::floor(v[i] * full + margin), 0.0, full));
    }
    return t;
}

// "" when the pixel's channels lie in the ranges and its alpha is kept.
std::string outsideLevels(uint32_t got, uint32_t before, const TLevels& t)
{
    const TRgb c = rgbOf(got);
    const int v[3] = {c.r, c.g, c.b};
    std::string out;
    if ((got >> 24) != (before >> 24))
        out += "alpha changed; ";
    for (int i = 0; i < 3; ++i)
        if (v[i] < t.lo[i] || v[i] > t.hi[i])
            out += "channel " + std::to_string(i) + " is " + std::to_string(v[i]) + ", not " +
                   std::to_string(t.lo[i]) + ".." + std::to_string(t.hi[i]) + "; ";
    return out;
}

constexpr double kMargin8 = 1e-3;
// Single precision holds about 7 digits: on 65535 levels a few hundredths.
constexpr double kMargin16 = 0.05;

// Channels of 8 or 16 bits, scaled to 0..1.
void hlsOf(int red, int green, int blue, double full, double& h, double& l, double& s)
{
    const double r = red / full, g = green / full, b = blue / full;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = (mx + mn) * 0.5;
    h = s = 0;
    if (mx == mn)
        return;
    const double d = mx - mn;
    s = l <= 0.5 ? d / (mx + mn) : d / (2 - (mx + mn));
    double t = 0;
    if (r == mx)
        t = (g - b) / d;
    else if (g == mx)
        t = (b - r) / d + 2;
    else
        t = (r - g) / d + 4;
    h = t * 60;
    if (h < 0)
        h += 360;
}

double hueRamp(double low, double high, double hue)
{
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    if (hue < 60)
        return low + (high - low) * hue / 60;
    if (hue < 180)
        return high;
    if (hue < 240)
        return low + (high - low) * (240 - hue) / 60;
    return low;
}

void rgbOfHls(double h, double l, double s, double out[3])
{
    if (s == 0) {
        out[0] = out[1] = out[2] = l;
        return;
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    out[0] = hueRamp(m1, m2, h + 120);
    out[1] = hueRamp(m1, m2, h);
    out[2] = hueRamp(m1, m2, h - 120);
}

// The HLS and HLS2 adjustments of channels of `full` levels.
TLevels referenceHls(int r, int g, int b, double full, bool hls2, double turn, double second, double saturation)
{
    double h = 0, l = 0, s = 0, out[3];
    hlsOf(r, g, b, full, h, l, s);
    h += turn;
    if (h >= 360)
        h -= 360;
    rgbOfHls(h, hls2 ? l : std::min(l * second, 1.0), std::min(s * saturation, 1.0), out);
    TLevels t = levelsOf(out, full, full > 255 ? kMargin16 : kMargin8);
    if (!hls2)
        return t;
    // Brightness works on the whole levels, so each end of a range maps on.
    const double d = std::clamp(second, 0.0, 2.0);
    const int top = int(full);
    const auto bright = [d, top](int v) { return d <= 1 ? int(d * v) : v + int((d - 1) * (top - v)); };
    for (int i = 0; i < 3; ++i) {
        t.lo[i] = bright(t.lo[i]);
        t.hi[i] = bright(t.hi[i]);
    }
    return t;
}

TLevels referenceHls32(uint32_t p, double turn, double lightness, double saturation)
{
    const TRgb c = rgbOf(p);
    return referenceHls(c.r, c.g, c.b, 255, false, turn, lightness, saturation);
}

TLevels referenceHls2(uint32_t p, double turn, double brightness, double saturation)
{
    const TRgb c = rgbOf(p);
    return referenceHls(c.r, c.g, c.b, 255, true, turn, brightness, saturation);
}

// Colours with every hue sector as the largest channel and both orders of
// the two others, the greys, the saturation edges (one channel 0, or all
// three nearly equal) and lightness near both ends.
const uint32_t kColours[] = {
    0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFC83214u, 0xFFC81432u, 0xFF32C814u, 0xFF14C832u,
    0xFF3214C8u, 0xFF1432C8u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0xFF000000u,
    0xFFFFFFFFu, 0xFF817F80u, 0xFF050102u, 0xFFFEF9FDu, 0xFF9AF0C3u, 0x80E06010u, 0xFF66CC33u,
};

// The colours of the table side by side in one row, twice, so that the
// row loops that convert groups of pixels at once do the work too.
std::vector<uint32_t> runRow(const uint32_t* colours, size_t n,
                             void (*filter)(const TFilterScope&, CImageTile32&, double, double, double),
                             double p1, double p2, double p3)
{
    const int w = int(2 * n);
    CImageTile32 g(w, 1);
    for (int x = 0; x < w; ++x)
        g.setPixel(x, 0, colours[size_t(x) % n]);
    TFilterScope s;
    s.workRect.setSize(w, 1);
    filter(s, g, p1, p2, p3);
    std::vector<uint32_t> out;
    for (int x = 0; x < w; ++x)
        out.push_back(g.getPixel(x, 0));
    return out;
}

// A few pixels worked by hand, so the written-out models are checked too.
TEST(ColourModelReference, HandWorkedPixels)
{
    // HSV of (200, 50, 20): v 200, c 180, s 900, hue 6 (100 * 30 / 180) = 96.
    // Turned by 120 degrees: hue 1296, sector 2, f = (216 - 200) * 10 = 160;
    // p = 100 * 200 / 1000 = 20, t = (1000 - 900 * 840 / 1000) * 200 / 1000
    // = (1000 - 756) / 5 = 48: (p, v, t) = (20, 200, 48).
    EXPECT_EQ(hex(runOne(0xFFC83214u, hsvAdjustTile32, 120, 1, 1)), "FF14C830");
    // The same at value factor 1.5 caps v at 255 (300 > 255) and halves s:
    // s 450, p = 550 * 255 / 1000 = 140, t = (1000 - 450 * 840 / 1000) * 255
    // / 1000 = 622 * 255 / 1000 = 158.
    EXPECT_EQ(hex(runOne(0xFFC83214u, hsvAdjustTile32, 120, 0.5, 1.5)), "FF8CFF9E");
    // HLS of pure blue turned by 60: hue 300 (magenta), l 0.5, s 1.
    EXPECT_EQ(hex(runOne(0xFF0000FFu, hlsAdjustTile32, 60, 1, 1)), "FFFF00FF");
    // HLS of red at lightness 0.5 x 1.5 = 0.75, s 1: m2 = 1, m1 = 0.5, so
    // (255, 127, 127).
    EXPECT_EQ(hex(runOne(0xFFFF0000u, hlsAdjustTile32, 0, 1.5, 1)), "FFFF7F7F");
    // HLS2 of red turned by 240 (blue) at brightness 0.5: (0, 0, 127).
    EXPECT_EQ(hex(runOne(0xFFFF0000u, hueAdjustTile32, 240, 0.5, 1)), "FF00007F");
    // HLS2 of red at brightness 1.5: 255 stays, 0 becomes trunc(0.5 x 255).
    EXPECT_EQ(hex(runOne(0xFFFF0000u, hueAdjustTile32, 0, 1.5, 1)), "FFFF7F7F");
}

// Every colour under turns landing in each sector, factors that cap and
// factors that empty the saturation or value.
TEST(ColourModelReference, ColourModelsOverATableOfColours)
{
    const struct {
        double turn, second, third;
    } settings[] = {{0, 1, 1},     {37, 1, 1},     {60, 1.3, 0.8}, {120, 0.5, 1.5}, {180, 2, 2},
                    {240, 0, 1},   {300, 1, 0},    {359, 0.7, 1.2}, {90, 1.8, 0.4}, {210, 0.25, 3}};
    int changed = 0;
    const size_t n = sizeof kColours / sizeof kColours[0];
    for (const auto& st : settings) {
        const std::vector<uint32_t> hsvRow = runRow(kColours, n, hsvAdjustTile32, st.turn, st.second, st.third);
        const std::vector<uint32_t> hlsRow = runRow(kColours, n, hlsAdjustTile32, st.turn, st.second, st.third);
        const std::vector<uint32_t> hueRow = runRow(kColours, n, hueAdjustTile32, st.turn, st.second, st.third);
        for (size_t i = 0; i < hsvRow.size(); ++i) {
            const uint32_t p = kColours[i % n];
            EXPECT_EQ(hex(hsvRow[i]), hex(referenceHsv32(p, st.turn, st.second, st.third)))
                << "HSV row " << i << " " << hex(p) << " turn " << st.turn;
            EXPECT_EQ(outsideLevels(hlsRow[i], p, referenceHls32(p, st.turn, st.second, st.third)), "")
                << "HLS row " << i << " " << hex(p) << " turn " << st.turn;
            EXPECT_EQ(outsideLevels(hueRow[i], p, referenceHls2(p, st.turn, st.second, st.third)), "")
                << "HLS2 row " << i << " " << hex(p) << " turn " << st.turn;
        }
        for (const uint32_t p : kColours) {
            const uint32_t hsv = runOne(p, hsvAdjustTile32, st.turn, st.second, st.third);
            EXPECT_EQ(hex(hsv), hex(referenceHsv32(p, st.turn, st.second, st.third)))
                << "HSV " << hex(p) << " turn " << st.turn << " s " << st.second << " v " << st.third;
            const uint32_t hls = runOne(p, hlsAdjustTile32, st.turn, st.second, st.third);
            EXPECT_EQ(outsideLevels(hls, p, referenceHls32(p, st.turn, st.second, st.third)), "")
                << "HLS " << hex(p) << " turn " << st.turn << " l " << st.second << " s " << st.third;
            const uint32_t hue = runOne(p, hueAdjustTile32, st.turn, st.second, st.third);
            EXPECT_EQ(outsideLevels(hue, p, referenceHls2(p, st.turn, st.second, st.third)), "")
                << "HLS2 " << hex(p) << " turn " << st.turn << " b " << st.second << " s " << st.third;
            changed += (hsv != p) + (hls != p) + (hue != p);
        }
    }
    // The table is there to exercise the work, not identities.
    EXPECT_GT(changed, 500);
}

// ---- 64-bit HSV, computed in doubles on 16-bit channels.

// Channels as 0..1 values; the filter works in single precision, so each
// channel may lie a rounding margin below or above the exact level.
TLevels referenceHsv64(uint64_t p, double turn, double saturation, double value)
{
    const double r = double((p >> 32) & 0xFFFF) / 65535, g = double((p >> 16) & 0xFFFF) / 65535,
                 b = double(p & 0xFFFF) / 65535;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), c = mx - mn;
    double h = 0, s = mx == 0 ? 0 : c / mx;
    if (c == 0)
        h = s = 0;
    else if (r == mx)
        h = 60 * ((g - b) / c);
    else if (g == mx)
        h = 60 * ((b - r) / c + 2);
    else
        h = 60 * ((r - g) / c + 4);
    if (h < 0)
        h += 360;
    h += turn;
    if (h >= 360)
        h -= 360;
    s = std::min(s * saturation, 1.0);
    const double v = std::min(mx * value, 1.0);
    double out[3];
    if (s == 0) {
        out[0] = out[1] = out[2] = v;
    } else {
        const int k = int(std::floor(h / 60));
        const double f = h / 60 - k;
        const double P = v * (1 - s), Q = v * (1 - s * f), T = v * (1 - s * (1 - f));
        const double table[6][3] = {{v, T, P}, {Q, v, P}, {P, v, T}, {P, Q, v}, {T, P, v}, {v, P, Q}};
        for (int i = 0; i < 3; ++i)
            out[i] = k >= 0 && k < 6 ? table[k][i] : (i == 0 ? v : P);
    }
    return levelsOf(out, 65535, kMargin16);
}

// The 64-bit members on 16-bit channels: HSV in its own real model, HLS
// and HLS2 in the same model as the 32-bit ones.
TEST(ColourModelReference, WideMembersOverATableOfColours)
{
    const struct {
        double turn, saturation, value;
    } settings[] = {{0, 1, 1}, {50, 1, 1}, {130, 0.6, 1.4}, {200, 1.5, 0.7}, {290, 0, 1}, {345, 1, 2}};
    const uint64_t colours[] = {0xFFFF'FFFF'0000'0000ull, 0xFFFF'0000'FFFF'0000ull, 0xFFFF'0000'0000'FFFFull,
                                0xFFFF'C8C8'3232'1414ull, 0xFFFF'1234'FEDC'5678ull, 0xFFFF'4000'2000'E000ull,
                                0x8000'9999'9999'9999ull, 0xFFFF'0101'0000'0002ull, 0xFFFF'F000'F100'0F00ull};
    for (const auto& st : settings)
        for (const uint64_t p : colours) {
            CImageTile64 g(1, 1);
            g.setPixel(0, 0, p);
            TFilterScope s;
            s.workRect.setSize(1, 1);
            hsvAdjustTile64(s, g, st.turn, st.saturation, st.value);
            const int r = int((p >> 32) & 0xFFFF), gr = int((p >> 16) & 0xFFFF), b = int(p & 0xFFFF);
            const auto expectIn = [&](const char* what, uint64_t got, const TLevels& want) {
                EXPECT_EQ(got >> 48, p >> 48) << what;
                for (int i = 0; i < 3; ++i) {
                    const int v = int((got >> (32 - 16 * i)) & 0xFFFF);
                    EXPECT_TRUE(v >= want.lo[i] && v <= want.hi[i])
                        << what << " " << std::hex << p << std::dec << " turn " << st.turn << " channel " << i
                        << ": " << v << " not in " << want.lo[i] << ".." << want.hi[i];
                }
            };
            expectIn("HSV", g.getPixel(0, 0), referenceHsv64(p, st.turn, st.saturation, st.value));
            for (const bool hls2 : {false, true}) {
                g.setPixel(0, 0, p);
                (hls2 ? hueAdjustTile64 : hlsAdjustTile64)(s, g, st.turn, st.saturation, st.value);
                expectIn(hls2 ? "HLS2" : "HLS", g.getPixel(0, 0),
                         referenceHls(r, gr, b, 65535, hls2, st.turn, st.saturation, st.value));
            }
        }
}

// ---- Colour balance

// The pixel-normal mix of an opaque colour at opacity o.
TRgb mixTowards(TRgb c, TRgb target, int o)
{
    if (o == 0)
        return c;
    if (o == 255)
        return target;
    const auto mix = [o](int a, int t) { return (a * (255 - o) + t * o) / 255; };
    return {mix(c.r, target.r), mix(c.g, target.g), mix(c.b, target.b)};
}

// Hue (degrees, -1 for grey), chroma and luma on channels scaled to 0..1.
void hueChromaLuma(TRgb c, float& hue, float& chroma, float& luma)
{
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    hue = -1;
    chroma = 0;
    if (r == 1 && g == 1 && b == 1) {
        luma = 1;
        return;
    }
    if (r == 0 && g == 0 && b == 0) {
        luma = 0;
        return;
    }
    luma = 0.59f * g + 0.3f * r + 0.11f * b;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn)
        return;
    chroma = mx - mn;
    if (r == mx)
        hue = (g - b) * 60 / chroma;
    else if (g == mx)
        hue = (b - r) * 60 / chroma + 120;
    else
        hue = (r - g) * 60 / chroma + 240;
    if (hue < 0)
        hue += 360;
}

TRgb rgbOfHueChromaLuma(float hue, float chroma, float luma)
{
    if (chroma == 0 || hue == -1) {
        const int v = int(255 * luma);
        return {v, v, v};
    }
    const int k = int(hue / 60);
    float x = hue / 60 - 2 * float(k / 2) - 1;
    x = x < 0 ? x + 1 : 1 - x;
    // Largest, middle and smallest channel of each sector: 0 red, 1 green, 2 blue.
    static const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};
    static const float weight[3] = {0.3f, 0.59f, 0.11f};
    if (k < 0 || k > 5)
        return {0, 0, 0};
    const float wX = weight[order[k][0]], wY = weight[order[k][1]];
    float X = 0, Y = 0, Z = luma - (wX * chroma + wY * x * chroma);
    if (Z < 0) {
        X = luma / (wX + wY * x);
        Y = x * X;
        Z = 0;
    } else {
        X = chroma + Z;
        if (X > 1) {
            const float c2 = (1 - luma) / (1 - wX - wY * x);
            Z = luma - (wX * c2 + wY * x * c2);
            Y = x * c2 + Z;
            X = c2 + Z;
        } else {
            Y = x * chroma + Z;
        }
    }
    int v[3];
    v[order[k][0]] = int(X * 255);
    v[order[k][1]] = int(Y * 255);
    v[order[k][2]] = int(Z * 255);
    return {v[0], v[1], v[2]};
}

uint32_t referenceBalance(uint32_t p, const TBalanceAmounts& a)
{
    const TRgb c = rgbOf(p);
    const int l = (std::min({c.r, c.g, c.b}) + std::max({c.r, c.g, c.b})) / 2;
    if (l < 2 || l > 253)
        return p;
    const int k = 128 - std::abs(l - 128);
    const int amounts[6] = {a.red, a.yellow, a.green, a.cyan, a.blue, a.magenta};
    const TRgb targets[6] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
    TRgb mixed = c;
    for (int i = 0; i < 6; ++i)
        if (amounts[i] > 0)
            mixed = mixTowards(mixed, targets[i], (amounts[i] * k >> 9) & 255);
    float hue = 0, chroma = 0, luma = 0, before = 0, ignored = 0;
    hueChromaLuma(mixed, hue, chroma, luma);
    hueChromaLuma(c, ignored, ignored, before);
    return pack(p >> 24, rgbOfHueChromaLuma(hue, chroma, before));
}

// The filter writes the balanced colour with the pixel's own alpha through
// the keep-alpha normal blend at the selection's coverage m: the weight is
// m when the pixel is opaque, its alpha when m is 255, floor(m alpha / 255)
// otherwise, so a pixel of alpha below 255 moves only by its alpha fraction.
uint32_t referenceBalanceTile(uint32_t p, const TBalanceAmounts& a, int m = 255)
{
    const uint32_t n = referenceBalance(p, a);
    const int alpha = int(p >> 24);
    if (alpha == 0 || m == 0)
        return p;
    const int w = alpha == 255 ? m : m == 255 ? alpha : m * alpha / 255;
    return pack(p >> 24, mixTowards(rgbOf(p), rgbOf(n), w));
}

uint32_t runBalance(uint32_t p, const TBalanceAmounts& a)
{
    CImageTile32 g(1, 1);
    g.setPixel(0, 0, p);
    TFilterScope s;
    s.workRect.setSize(1, 1);
    colorBalanceTile32(s, g, a);
    return g.getPixel(0, 0);
}

TBalanceAmounts single(int target, int amount)
{
    TBalanceAmounts a;
    int* fields[6] = {&a.red, &a.yellow, &a.green, &a.cyan, &a.blue, &a.magenta};
    *fields[target] = amount;
    return a;
}

TEST(ColourModelReference, ColourBalanceEachTargetMovesTheColour)
{
    // Hand-worked: grey (128, 128, 128) towards red at 255. l = 128, k = 128,
    // opacity (255 x 128 >> 9) & 255 = 63; the mix is (128 x 192 + 255 x 63)
    // / 255 = 159 for red and 128 x 192 / 255 = 96 for green and blue. Its hue
    // is 0 and its chroma 63/255; at the grey's luma 128/255 the smallest
    // channel is Z = 0.50196 - 0.3 x 0.24706 = 0.42784, so the colour
    // becomes (0.67490, 0.42784, 0.42784) x 255 = (172, 109, 109).
    EXPECT_EQ(hex(runBalance(0xFF808080u, single(0, 255))), "FFAC6D6D");

    const char* const names[6] = {"red", "yellow", "green", "cyan", "blue", "magenta"};
    // Mid tones, dark and light ones (where the weight k is small), and
    // colours already near a target.
    const uint32_t pixels[] = {0xFF808080u, 0xFF6A7A8Au, 0xFF203040u, 0xFFD0C8B0u,
                               0xFF9A3020u, 0xFF2050B0u, 0x80608040u};
    const int amounts[] = {60, 160, 255};
    for (const uint32_t p : pixels)
        for (const int amount : amounts) {
            uint32_t got[6];
            for (int t = 0; t < 6; ++t) {
                got[t] = runBalance(p, single(t, amount));
                EXPECT_EQ(hex(got[t]), hex(referenceBalanceTile(p, single(t, amount))))
                    << names[t] << " " << amount << " on " << hex(p);
            }
            // Where the weight leaves room, every target moves the pixel, each
            // to a colour of its own, so no two targets can be exchanged.
            if (amount >= 160)
                for (int t = 0; t < 6; ++t) {
                    EXPECT_NE(got[t], p) << names[t] << " " << amount << " on " << hex(p);
                    for (int u = 0; u < t; ++u)
                        EXPECT_NE(got[t], got[u])
                            << names[t] << " and " << names[u] << " " << amount << " on " << hex(p);
                }
        }
    // Under a selection the coverage and the pixel's alpha weigh together.
    {
        const int coverage[] = {255, 200, 77, 1, 0};
        const uint32_t layered[] = {0xFF6A7A8Au, 0x80608040u, 0xC0203040u, 0x109A3020u};
        const TBalanceAmounts a{0, 220, 0, 0, 130, 0};
        CImageTile8 mask(5, 4);
        CImageTile32 g(5, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                mask.setPixel(x, y, uint8_t(coverage[x]));
                g.setPixel(x, y, layered[y]);
            }
        TFilterScope s;
        s.workRect.setSize(5, 4);
        s.mask = &mask;
        colorBalanceTile32(s, g, a);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(hex(g.getPixel(x, y)), hex(referenceBalanceTile(layered[y], a, coverage[x])))
                    << hex(layered[y]) << " at coverage " << coverage[x];
    }
    // Several targets at once mix in their order.
    const TBalanceAmounts mixes[] = {{200, 0, 0, 90, 0, 0}, {0, 120, 0, 0, 240, 30}, {50, 60, 70, 80, 90, 100}};
    for (const TBalanceAmounts& a : mixes)
        for (const uint32_t p : pixels)
            EXPECT_EQ(hex(runBalance(p, a)), hex(referenceBalanceTile(p, a))) << hex(p);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
