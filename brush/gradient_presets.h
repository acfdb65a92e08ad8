// The gradients made in code rather than read from files: the foreground to
// background blends, the barber poles, the stripes and the spectra. Their
// foreground and background stops take whatever colours are current when a
// table is built, so one preset serves every colour pair. Each comes back
// finished: ends pinned and the source copy committed, so it shows as
// unmodified.
#pragma once

#include "brush/gradient.h"

#include <string>
#include <vector>

namespace vemo {

CGradient makeGradientForeToBack(const std::wstring& name);
CGradient makeGradientForeToBack2(const std::wstring& name);
CGradient makeGradientBackToFore(const std::wstring& name);
CGradient makeGradientBackToFore2(const std::wstring& name);
CGradient makeGradientBarberPole(const std::wstring& name);
CGradient makeGradientBarberPole2(const std::wstring& name);
CGradient makeGradientStripe50(const std::wstring& name);
CGradient makeGradientStripe34(const std::wstring& name);
CGradient makeGradientStripe25(const std::wstring& name);
CGradient makeGradientStripe10(const std::wstring& name);
CGradient makeGradientStripeB50(const std::wstring& name);
CGradient makeGradientStripeB34(const std::wstring& name);
CGradient makeGradientStripeB25(const std::wstring& name);
CGradient makeGradientStripeB10(const std::wstring& name);
CGradient makeGradientSpectrum(const std::wstring& name);
CGradient makeGradientSpectrum2(const std::wstring& name);

// The interface texts the preset names are made of, in the current
// language; the builders add their suffixes.
struct TGradientPresetNames {
    std::wstring foreToBack;
    std::wstring backToFore;
    std::wstring barberPole;
    std::wstring stripe;
    std::wstring spectrum;
};

// Appends the built-in set in its fixed order: the four blends, then the
// gradients read from the program's own files (fileGradients), then the
// barber poles, the stripes and the spectra.
void appendBuiltinGradients(std::vector<CGradient>& list, const TGradientPresetNames& names,
                            const std::vector<CGradient>& fileGradients);

} // namespace vemo
