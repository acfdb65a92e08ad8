/*
 * Keeps a gradient's live stops and settings beside a source copy, and turns the live stops into
 * lookup tables of 32-bit or 64-bit colour entries. Both builders follow one path: a stop's colour
 * is resolved against the given foreground and background, neighbouring stops are blended with the
 * left stop's easing, then the ends and repeats are filled. With fewer than two stops they write a
 * grey ramp instead. The source copy lets isModified compare, revert restore and commitSource
 * store a state. normalizeGradient brings both sets of values into the ranges the rest works with.
 */
#include "brush/gradient.h"

#include "blend/pixel_color.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Drops the fraction toward zero, so 0.5 * 65535.0 = 32767.5 becomes 32767. The value must fit an
// int, since the conversion is undefined for NaN or anything larger.
int truncToInt(double v) { return int(v); }

// Single-precision hue turn of one 8-bit colour, alpha kept.
uint32_t shiftHue(uint32_t argb, int hue)
{
    const float r = float((argb >> 16) & 0xFF) / 255.0f;
    const float g = float((argb >> 8) & 0xFF) / 255.0f;
    const float b = float(argb & 0xFF) / 255.0f;
    const float v = std::max({r, g, b});
    const float m = std::min({r, g, b});
    const float d = v - m;
    const float s = v == 0.0f ? 0.0f : d / v;
    const uint32_t alpha = argb & 0xFF000000u;
    auto pack = [alpha](float rr, float gg, float bb) {
        return alpha | uint32_t(int(rr * 255.0f)) << 16 | uint32_t(int(gg * 255.0f)) << 8 |
               uint32_t(int(bb * 255.0f));
    };
    // Grey has no hue, and d is 0 here, so going on would divide by zero.
    if (s == 0.0f)
        return pack(v, v, v);
    float h;
    // Exact float comparison works because v is a copy of one of the three channels. On a tie red
    // is tested first, then green.
    if (r == v)
        h = (g - b) / d;
    else if (g == v)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h *= 60.0f;
    if (h < 0.0f)
        h += 360.0f;
    // With hue in 0 to 359 the sum stays below 720, so a single subtraction brings it back under a
    // full turn.
    h += float(hue);
    if (h >= 360.0f)
        h -= 360.0f;
    int sector = 0;
    float f = 0.0f;
    if (h < 360.0f) {
        sector = std::clamp(int(std::floor(h / 60.0f)), 0, 5);
        f = h / 60.0f - float(sector);
    }
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // Pure red turned by 120 gives h = 120, sector 2 and f = 0; p and t are then 0 and v is 1, so
    // the result is pure green.
    switch (sector) {
    case 0: return pack(v, t, p);
    case 1: return pack(q, v, p);
    case 2: return pack(p, v, t);
    case 3: return pack(p, q, v);
    case 4: return pack(t, p, v);
    default: return pack(v, p, q);
    }
}

// Four channels (blue, green, red, alpha) of one stop at either depth.
struct TChannels {
    // Signed and wide, so that the difference of two stops can go negative while blending.
    int64_t c[4];
};

TChannels resolve32(const TGradientStop& s, uint32_t fore, uint32_t back)
{
    const uint32_t rgb = gradientStopColor(s, fore, back);
    TChannels out{{int64_t(rgb & 0xFF), int64_t((rgb >> 8) & 0xFF), int64_t((rgb >> 16) & 0xFF), 0}};
    // Only a specified stop has an alpha of its own in the word, and it is scaled: 128 with
    // s.alpha 0.5 gives 64. For the other kinds the alpha byte of fore or back is ignored and
    // s.alpha alone decides.
    if (s.colorKind == kGradientSpecified)
        out.c[3] = truncToInt(double(s.color >> 24) * s.alpha);
    else
        out.c[3] = truncToInt(s.alpha * 255.0);
    return out;
}

// Same rules as resolve32 on 16-bit channels, so a foreground or background stop at full alpha
// gets 65535.
TChannels resolve64(const TGradientStop& s, uint32_t fore, uint32_t back)
{
    const uint64_t w = color32To64(gradientStopColor(s, fore, back));
    TChannels out{{int64_t(w & 0xFFFF), int64_t((w >> 16) & 0xFFFF), int64_t((w >> 32) & 0xFFFF), 0}};
    if (s.colorKind == kGradientSpecified)
        out.c[3] = truncToInt(double((w >> 48) & 0xFFFF) * s.alpha);
    else
        out.c[3] = truncToInt(s.alpha * 65535.0);
    return out;
}

// The shared walk of both builders: pairs, head, tail and repeat. Resolve
// gives a stop's channels, Pack an entry from channels, Head the word
// before the first stop.
template <class Entry, class Resolve, class Pack>
void fillTable(std::vector<Entry>& t, const std::vector<TGradientStop>& stops, int repeat,
               Entry headColor, Resolve resolve, Pack pack)
{
    t.resize(kGradientTableSize);
    int head = 0;
    int last = 0;
    Entry lastEntry = 0;
    // Each pair fills the half-open range from a up to but excluding b. A stop at 0.5 ends one
    // pair at 32767 and starts the next there, so no entry is left out or computed twice.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const TGradientStop& s0 = stops[i];
        const TGradientStop& s1 = stops[i + 1];
        const int a = std::clamp(truncToInt(s0.position * 65535.0), 0, kGradientTableSize - 1);
        const int b = std::clamp(truncToInt(s1.position * 65535.0), 0, kGradientTableSize - 1);
        if (i == 0)
            head = a;
        // Stops that land on the same entry make a hard colour edge; skipping them also keeps n
        // above zero for the division below.
        if (b <= a)
            continue;
        const TChannels c0 = resolve(s0);
        const TChannels c1 = resolve(s1);
        const int n = b - a;
        for (int k = 0; k < n; ++k) {
            // tt starts at 0 and stays below 1, so the right stop's exact colour comes from the
            // next pair, not from this one.
            double tt = double(k) / double(n);
            if (s0.interp != kGradientLinear)
                tt = gradientEase(s0, tt);
            TChannels c;
            for (int ch = 0; ch < 4; ++ch)
                c.c[ch] = c0.c[ch] + int64_t((c1.c[ch] - c0.c[ch]) * tt);
            t[size_t(a + k)] = pack(c);
        }
        last = b - 1;
        lastEntry = t[size_t(b - 1)];
    }
    // Nothing is filled here when the first stop sits at position 0.
    std::fill(t.begin(), t.begin() + head, headColor);
    // The tail repeats the last blended entry, not the last stop's own colour, so a flat last
    // segment stays flat to the end.
    std::fill(t.begin() + last, t.end(), lastEntry);
    const int r = std::min(repeat, kGradientMaxRepeat);
    if (r <= 1)
        return;
    // Later repeats read low indices that the first repeat has already overwritten, so the single
    // pass must be copied before writing.
    const std::vector<Entry> scratch(t.begin(), t.end() - 1);
    // Each repeat takes every r-th entry. For r = 4, n is 16383 and the copies cover 65532
    // entries; those after them keep the single-pass tail.
    const int n = 65535 / r;
    for (int rr = 0; rr < r; ++rr)
        for (int k = 0; k < n; ++k)
            t[size_t(rr * n + k)] = scratch[size_t(std::min(k * r, 65534))];
}

bool equalFields(const std::wstring& n1, int t1, int s1, bool a1, int h1, int r1,
                 const std::wstring& n2, int t2, int s2, bool a2, int h2, int r2)
{
    return n1 == n2 && t1 == t2 && s1 == s2 && a1 == a2 && h1 == h2 && r1 == r2;
}

double clamp01(double v)
{
    // Comparisons with NaN are false, so the negated test catches it, where v < 0.0 would let it
    // through.
    if (!(v >= 0.0)) // NaN too
        return 0.0;
    return std::min(v, 1.0);
}

// Repairs stops in place. An empty list is accepted, while a single stop is refused and left
// untouched.
bool normalizeStops(std::vector<TGradientStop>& stops)
{
    if (stops.empty())
        return true;
    if (stops.size() < 2)
        return false;
    double floor = 0.0;
    for (TGradientStop& s : stops) {
        // A position may not fall below the one before it, so the list order wins over the
        // numbers: 0.2, 0.6, 0.4 becomes 0.2, 0.6, 0.6, and the end stops are then pinned to give
        // 0, 0.6, 1.
        s.position = std::max(clamp01(s.position), floor);
        floor = s.position;
        s.alpha = clamp01(s.alpha);
        if (s.interp < kGradientFlat || s.interp > kGradientQuint)
            s.interp = kGradientLinear;
        if (s.colorKind < kGradientFore || s.colorKind > kGradientSpecified)
            s.colorKind = kGradientFore;
        // Makes the word opaque, so a specified stop's opacity comes from its alpha field alone.
        s.color |= 0xFF000000u;
    }
    stops.front().position = 0.0;
    stops.back().position = 1.0;
    return true;
}

// Out-of-range values fall back to 0 instead of the nearest choice: 3 gives 0, not 2.
int clampChoice(int v) { return v >= 0 && v <= 2 ? v : 0; }

int positiveModHue(int h)
{
    // The remainder keeps the sign of h, so -30 stays -30 and needs 360 added to reach 330.
    const int r = h % 360;
    return r < 0 ? r + 360 : r;
}

} // namespace

// Maps t in 0 to 1 to a blend weight. Flat returns 0, which holds the left stop's colour through
// the segment. Smooth50 averages linear and smooth: t = 0.25 gives (0.25 + 0.15625) / 2 =
// 0.203125. The cubic and quint halves both reach 0.5 at t = 0.5, so they join without a jump.
double gradientEase(const TGradientStop& stop, double t)
{
    switch (stop.interp) {
    case kGradientFlat: return 0.0;
    case kGradientSmooth50: return (t + t * t * (3.0 - 2.0 * t)) * 0.5;
    case kGradientSmooth: return t * t * (3.0 - 2.0 * t);
    case kGradientCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(2.0 - 2.0 * t, 3) * 0.5;
    case kGradientQuint:
        return t < 0.5 ? 16.0 * std::pow(t, 5) : 1.0 - std::pow(2.0 - 2.0 * t, 5) * 0.5;
    default: return t;
    }
}

uint32_t gradientStopColor(const TGradientStop& stop, uint32_t fore, uint32_t back)
{
    if (stop.colorKind == kGradientFore)
        return fore;
    if (stop.colorKind == kGradientBack)
        return back;
    return stop.color;
}

CGradient::CGradient() { reset(); }

// Leaves the stops, the source copy and the import file name as they are; init clears the stops
// itself.
void CGradient::reset()
{
    m_name.clear();
    m_type = 0;
    m_spread = 0;
    m_antialias = true;
    m_hue = 0;
    m_repeat = 1;
}

void CGradient::init(const std::wstring& name, int type, int spread)
{
    reset();
    m_name = name;
    m_type = type;
    m_spread = spread;
    m_stops.clear();
}

const std::wstring& CGradient::displayName() const
{
    return m_importFileName.empty() ? m_name : m_importFileName;
}

// The pointer refers into the vector, so adding, inserting or removing stops can invalidate it. An
// index out of range gives null.
TGradientStop* CGradient::stopAt(int index)
{
    return index >= 0 && index < stopCount() ? &m_stops[size_t(index)] : nullptr;
}

const TGradientStop* CGradient::stopAt(int index) const
{
    return index >= 0 && index < stopCount() ? &m_stops[size_t(index)] : nullptr;
}

const TGradientStop* CGradient::sourceStopAt(int index) const
{
    return index >= 0 && index < sourceStopCount() ? &m_source.stops[size_t(index)] : nullptr;
}

// Appends without sorting or clamping, so callers must add stops in position order.
void CGradient::addStop(uint32_t color, double alpha, int interp, double position)
{
    m_stops.push_back(TGradientStop{position, kGradientSpecified, color, alpha, interp});
}

void CGradient::addKindStop(int colorKind, double alpha, int interp, double position)
{
    m_stops.push_back(TGradientStop{position, colorKind, 0xFF000000u, alpha, interp});
}

// May leave fewer than two stops, in which case the builders switch to the grey ramp.
void CGradient::removeStop(int index)
{
    if (index >= 0 && index < stopCount())
        m_stops.erase(m_stops.begin() + index);
}

// Needs a right neighbour, so the last index is refused. The colours are resolved now, which means
// the new stop no longer follows later foreground or background changes.
void CGradient::insertStopBetween(int index, uint32_t fore, uint32_t back)
{
    if (index < 0 || index >= stopCount() - 1)
        return;
    const TGradientStop& a = m_stops[size_t(index)];
    const TGradientStop& b = m_stops[size_t(index) + 1];
    const uint32_t ca = gradientStopColor(a, fore, back);
    const uint32_t cb = gradientStopColor(b, fore, back);
    uint32_t mixed = 0;
    // Averages byte by byte, alpha included, rounding down: 0xFF and 0x00 give 0x7F.
    for (int shift = 0; shift < 32; shift += 8)
        mixed |= ((((ca >> shift) & 0xFF) + ((cb >> shift) & 0xFF)) >> 1) << shift;
    const TGradientStop s{(a.position + b.position) * 0.5, kGradientSpecified, mixed,
                          (a.alpha + b.alpha) * 0.5, a.interp};
    m_stops.insert(m_stops.begin() + index + 1, s);
}

// A flat segment shows its left stop, which becomes the right one after reversal, so colour and
// flatness move one stop along first. With A and B flat, then C, the result is B, A, A, showing B
// and then A.
void CGradient::invertStops()
{
    // Reads come from m_stops and writes go to the copy; done in place, the first flat colour
    // would spread through a run of flat stops.
    std::vector<TGradientStop> copy = m_stops;
    for (size_t j = 0; j + 1 < m_stops.size(); ++j) {
        if (m_stops[j].interp != kGradientFlat)
            continue;
        copy[j + 1].colorKind = m_stops[j].colorKind;
        copy[j + 1].color = m_stops[j].color;
        copy[j + 1].alpha = m_stops[j].alpha;
        copy[j + 1].interp = kGradientFlat;
    }
    m_stops.clear();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        TGradientStop s = *it;
        s.position = 1.0 - s.position;
        m_stops.push_back(s);
    }
}

void CGradient::finishStops(std::vector<TGradientStop>& stops, bool commit)
{
    // Too few stops also means no commit, even when one was asked for.
    if (stops.size() < 2)
        return;
    stops.front().position = 0.0;
    stops.back().position = 1.0;
    // A flat last segment shows the colour of the stop before the last: only
    // a stop of the specified kind holds that colour in its word (the others
    // take the foreground or background, and their word is never written),
    // so only its word passes on, and a file read back gives the same stops.
    const TGradientStop& beforeLast = stops[stops.size() - 2];
    if (beforeLast.interp == kGradientFlat && beforeLast.colorKind == kGradientSpecified)
        stops.back().color = beforeLast.color;
    // Comes last so that the source includes the pinned ends. It stores m_stops, so changes made
    // to another list passed in are not part of it.
    if (commit)
        commitSource();
}

// Sets the source's fields but not its stops, which are handled separately.
void CGradient::setSource(const std::wstring& name, int type, int spread, bool antialias, int hue,
                          int repeat)
{
    m_source.name = name;
    m_source.type = type;
    m_source.spread = spread;
    m_source.antialias = antialias;
    m_source.hue = hue;
    m_source.repeat = repeat;
}

bool CGradient::isModified() const
{
    // The import file name takes no part in the comparison.
    if (!equalFields(m_name, m_type, m_spread, m_antialias, m_hue, m_repeat, m_source.name,
                     m_source.type, m_source.spread, m_source.antialias, m_source.hue,
                     m_source.repeat))
        return true;
    return m_stops != m_source.stops;
}

CGradient::TFields CGradient::current() const
{
    return TFields{m_name, m_type, m_spread, m_antialias, m_hue, m_repeat, m_stops};
}

void CGradient::assign(const TFields& f)
{
    m_name = f.name;
    m_type = f.type;
    m_spread = f.spread;
    m_antialias = f.antialias;
    m_hue = f.hue;
    m_repeat = f.repeat;
    m_stops = f.stops;
}

void CGradient::revert() { assign(m_source); }

void CGradient::commitSource() { m_source = current(); }

void CGradient::buildTable(TGradientTable& table, uint32_t fore, uint32_t back) const
{
    if (m_stops.size() < 2) {
        table.entries.resize(kGradientTableSize);
        for (int i = 0; i < kGradientTableSize; ++i) {
            // Multiplies in 64 bits before dividing; dividing first would give 0 for every i.
            const uint32_t g = uint32_t(int64_t(i) * table.fullScale / kGradientTableSize) & 0xFF;
            table.entries[size_t(i)] = 0xFF000000u | g << 16 | g << 8 | g;
        }
        return;
    }
    const int hue = m_hue;
    fillTable<uint32_t>(
        table.entries, m_stops, m_repeat, m_stops.front().color,
        [&](const TGradientStop& s) { return resolve32(s, fore, back); },
        [hue](const TChannels& c) {
            const uint32_t e = uint32_t(c.c[3] & 0xFF) << 24 | uint32_t(c.c[2] & 0xFF) << 16 |
                               uint32_t(c.c[1] & 0xFF) << 8 | uint32_t(c.c[0] & 0xFF);
            // The hue is turned on the blended entry, not on the stops, and before the repeats are
            // copied.
            return hue != 0 ? shiftHue(e, hue) : e;
        });
}

void CGradient::buildTable64(TGradientTable64& table, uint32_t fore, uint32_t back) const
{
    if (m_stops.size() < 2) {
        table.entries.resize(kGradientTableSize);
        for (int i = 0; i < kGradientTableSize; ++i) {
            const uint64_t g = uint64_t(int64_t(i) * table.fullScale / kGradientTableSize) & 0xFFFF;
            table.entries[size_t(i)] = uint64_t(0xFFFF) << 48 | g << 32 | g << 16 | g;
        }
        return;
    }
    fillTable<uint64_t>(
        table.entries, m_stops, m_repeat, color32To64(m_stops.front().color),
        [&](const TGradientStop& s) { return resolve64(s, fore, back); },
        [](const TChannels& c) {
            return uint64_t(c.c[3] & 0xFFFF) << 48 | uint64_t(c.c[2] & 0xFFFF) << 32 |
                   uint64_t(c.c[1] & 0xFFFF) << 16 | uint64_t(c.c[0] & 0xFFFF);
        });
}

bool normalizeGradient(CGradient& g)
{
    g.setType(clampChoice(g.type()));
    g.setSpread(clampChoice(g.spread()));
    g.setHue(positiveModHue(g.hue()));
    g.setRepeat(std::clamp(g.repeat(), 1, kGradientMaxRepeat));
    g.setSource(g.sourceName(), clampChoice(g.sourceType()), clampChoice(g.sourceSpread()),
                g.sourceAntialias(), positiveModHue(g.sourceHue()),
                std::clamp(g.sourceRepeat(), 1, kGradientMaxRepeat));
    // If the live stops are refused, the source stops are not normalized at all.
    const bool ok = normalizeStops(g.stops()) && normalizeStops(g.sourceStops());
    // An empty live list passes normalizeStops but still gives false here, while an empty source
    // list is accepted.
    return ok && g.stopCount() >= 2;
}

} // namespace vemo
