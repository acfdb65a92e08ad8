/*
 * Builds ready-made gradients from short tables of stops and appends them to a list in a fixed
 * order. The makers choose colours, widths and curves and pass them, directly or through a helper
 * for blends, poles or stripes, to one builder that fills a fresh gradient, pins its ends and
 * commits it. Foreground and background stops are stored as kinds, not colours, so they resolve
 * only when a table is built. No state is kept between calls.
 */
#include "brush/gradient_presets.h"

#include <initializer_list>

namespace vemo {

namespace {

// A stop of the presets' notation: a kind, or a colour word for the
// specified kind.
struct TPresetStop {
    // Must ascend from 0 to 1 within a preset: buildPreset neither sorts the stops nor runs
    // normalizeGradient on them.
    double position;
    int kind;
    // Read for the specified kind only; the blends and stripes write 0 here because addKindStop
    // takes no colour.
    uint32_t color;
    double alpha;
    int interp;
};

constexpr int kFore = kGradientFore;
constexpr int kBack = kGradientBack;
constexpr int kSpec = kGradientSpecified;

CGradient buildPreset(const std::wstring& name, int spread, std::initializer_list<TPresetStop> stops)
{
    CGradient g;
    g.reset();
    g.init(name, 0, spread);
    for (const TPresetStop& s : stops) {
        if (s.kind == kSpec)
            g.addStop(s.color, s.alpha, s.interp, s.position);
        else
            g.addKindStop(s.kind, s.alpha, s.interp, s.position);
    }
    // Has to follow the last added stop: the commit copies the list as it stands into the source
    // copy, and a stop added afterwards would make the new gradient count as modified.
    g.finishStops(g.stops(), true);
    return g;
}

CGradient blend(const std::wstring& name, int from, int to, int interp)
{
    // The first stop's curve shapes the whole blend; the last stop begins no segment, so its curve
    // has nothing to act on.
    return buildPreset(name, 0, {{0.0, from, 0, 1.0, interp}, {1.0, to, 0, 1.0, interp}});
}

CGradient barberPole(const std::wstring& name, double whiteAlpha)
{
    // Four flat bands, each a quarter long: red, white, blue, white. Spread 1 repeats them beyond
    // the ends. whiteAlpha reaches only the two white bands, so 0.0 leaves gaps between the red
    // and the blue.
    return buildPreset(name, 1,
                       {{0.0, kSpec, 0xFFE00000u, 1.0, kGradientFlat},
                        {0.25, kSpec, 0xFFFFFFFFu, whiteAlpha, kGradientFlat},
                        {0.5, kSpec, 0xFF0000E0u, 1.0, kGradientFlat},
                        {0.75, kSpec, 0xFFFFFFFFu, whiteAlpha, kGradientFlat},
                        {1.0, kSpec, 0xFFFFFFFFu, 1.0, kGradientFlat}});
}

// Foreground to background bands, or (transparent) opaque foreground to
// transparent foreground bands, the first band share long.
CGradient stripe(const std::wstring& name, double share, bool transparent)
{
    // A flat stop holds its colour up to the next one, so share 0.34 gives foreground from 0 to
    // 0.34 and the second band from there to 1. The transparent variant keeps the foreground kind
    // and drops only the opacity to 0.
    return buildPreset(name, 1,
                       {{0.0, kFore, 0, 1.0, kGradientFlat},
                        {share, transparent ? kFore : kBack, 0, transparent ? 0.0 : 1.0,
                         kGradientFlat},
                        {1.0, kFore, 0, 1.0, kGradientFlat}});
}

} // namespace

CGradient makeGradientForeToBack(const std::wstring& n) { return blend(n, kFore, kBack, kGradientLinear); }
CGradient makeGradientForeToBack2(const std::wstring& n) { return blend(n, kFore, kBack, kGradientSmooth50); }
CGradient makeGradientBackToFore(const std::wstring& n) { return blend(n, kBack, kFore, kGradientLinear); }
CGradient makeGradientBackToFore2(const std::wstring& n) { return blend(n, kBack, kFore, kGradientSmooth50); }
CGradient makeGradientBarberPole(const std::wstring& n) { return barberPole(n, 1.0); }
CGradient makeGradientBarberPole2(const std::wstring& n) { return barberPole(n, 0.0); }
CGradient makeGradientStripe50(const std::wstring& n) { return stripe(n, 0.5, false); }
CGradient makeGradientStripe34(const std::wstring& n) { return stripe(n, 0.34, false); }
CGradient makeGradientStripe25(const std::wstring& n) { return stripe(n, 0.25, false); }
CGradient makeGradientStripe10(const std::wstring& n) { return stripe(n, 0.1, false); }
CGradient makeGradientStripeB50(const std::wstring& n) { return stripe(n, 0.5, true); }
CGradient makeGradientStripeB34(const std::wstring& n) { return stripe(n, 0.34, true); }
CGradient makeGradientStripeB25(const std::wstring& n) { return stripe(n, 0.25, true); }
CGradient makeGradientStripeB10(const std::wstring& n) { return stripe(n, 0.1, true); }

CGradient makeGradientSpectrum(const std::wstring& n)
{
    const int s = kGradientSmooth;
    // Six stops make five equal segments, magenta to red, each eased by the stop it starts from.
    // 0.6000000000000001 is what 3 * 0.2 gives in double arithmetic.
    return buildPreset(n, 0,
                       {{0.0, kSpec, 0xFFFF00FFu, 1.0, s},
                        {0.2, kSpec, 0xFF0000FFu, 1.0, s},
                        {0.4, kSpec, 0xFF00FFFFu, 1.0, s},
                        {0.6000000000000001, kSpec, 0xFF00FF00u, 1.0, s},
                        {0.8, kSpec, 0xFFFFFF00u, 1.0, s},
                        {1.0, kSpec, 0xFFFF0000u, 1.0, s}});
}

CGradient makeGradientSpectrum2(const std::wstring& n)
{
    const int f = kGradientFlat;
    // Six flat bands, each a sixth long, need seven stops: the red band starts at 5/6 and the stop
    // at 1 only closes it, so it repeats the red.
    return buildPreset(n, 1,
                       {{0.0, kSpec, 0xFFFF00FFu, 1.0, f},
                        {1.0 / 6.0, kSpec, 0xFF0000FFu, 1.0, f},
                        {1.0 / 3.0, kSpec, 0xFF00FFFFu, 1.0, f},
                        {0.5, kSpec, 0xFF00FF00u, 1.0, f},
                        {2.0 / 3.0, kSpec, 0xFFFFFF00u, 1.0, f},
                        {5.0 / 6.0, kSpec, 0xFFFF0000u, 1.0, f},
                        {1.0, kSpec, 0xFFFF0000u, 1.0, f}});
}

// Adds 16 presets plus the file gradients and clears nothing first. The opaque and the transparent
// stripes carry the same four names, so only the position in the list tells them apart.
void appendBuiltinGradients(std::vector<CGradient>& list, const TGradientPresetNames& names,
                            const std::vector<CGradient>& fileGradients)
{
    list.push_back(makeGradientForeToBack(names.foreToBack));
    list.push_back(makeGradientForeToBack2(names.foreToBack + L" 2"));
    list.push_back(makeGradientBackToFore(names.backToFore));
    list.push_back(makeGradientBackToFore2(names.backToFore + L" 2"));
    // Copies the file gradients in behind the four blends: with an empty list and three of them,
    // they take indexes 4 to 6 and the first barber pole 7. fileGradients must not be the list
    // itself, as a vector cannot insert a range of its own elements.
    list.insert(list.end(), fileGradients.begin(), fileGradients.end());
    list.push_back(makeGradientBarberPole(names.barberPole));
    list.push_back(makeGradientBarberPole2(names.barberPole + L" 2"));
    list.push_back(makeGradientStripe50(names.stripe + L" (50:50)"));
    list.push_back(makeGradientStripe34(names.stripe + L" (34:66)"));
    list.push_back(makeGradientStripe25(names.stripe + L" (25:75)"));
    list.push_back(makeGradientStripe10(names.stripe + L" (10:90)"));
    list.push_back(makeGradientStripeB50(names.stripe + L" (50:50)"));
    list.push_back(makeGradientStripeB34(names.stripe + L" (34:66)"));
    list.push_back(makeGradientStripeB25(names.stripe + L" (25:75)"));
    list.push_back(makeGradientStripeB10(names.stripe + L" (10:90)"));
    list.push_back(makeGradientSpectrum(names.spectrum));
    list.push_back(makeGradientSpectrum2(names.spectrum + L" 2"));
}

} // namespace vemo
