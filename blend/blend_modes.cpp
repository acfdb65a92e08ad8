/*
 * Translates layer modes to and from their stored names and to span ops, all through one constant
 * table whose row index is the mode number. Values and names it does not know fall back to normal,
 * so no lookup here reports an error.
 */
#include "blend/blend_modes.h"

namespace vemo {

namespace {

struct TModeEntry {
    const char* name;
    // Op numbers follow another order than mode numbers (mul is mode 2 but op 8), so each row
    // stores its op.
    TBlendOp keepAlphaOp;
};

// One row per mode, indexed by the mode number. Source-over ops are the
// keep-alpha ones plus 23.
constexpr TModeEntry kModes[kBlendModeCount] = {
    {"through", kBlendNormal},   {"normal", kBlendNormal},       {"mul", kBlendMul},
    {"add", kBlendAdd},          {"sub", kBlendSub},             {"inverse", kBlendInverse},
    {"div", kBlendDiv},          {"overlay", kBlendOverlay},     {"screen", kBlendScreen},
    {"light", kBlendLight},      {"dark", kBlendDark},           {"diff", kBlendDiff},
    {"exclusion", kBlendExclusion}, {"dodge", kBlendDodge},      {"burn", kBlendBurn},
    {"ldodge", kBlendLDodge},    {"lburn", kBlendLBurn},         {"softlight", kBlendSoftLight},
    {"hardlight", kBlendHardLight}, {"hue", kBlendHue},          {"saturation", kBlendSaturation},
    {"color", kBlendColor},      {"luminosity", kBlendLuminosity},
};

// The mode is a plain int, so negative values must be refused too before indexing.
bool validMode(TBlendMode mode) { return mode >= 0 && mode < kBlendModeCount; }

} // namespace

std::string blendModeName(TBlendMode mode)
{
    return validMode(mode) ? kModes[mode].name : kModes[kModeNormal].name;
}

TBlendMode blendModeFromName(const std::string& name)
{
    for (int i = 0; i < kBlendModeCount; ++i) {
        if (name == kModes[i].name)
            return i;
    }
    return kModeNormal;
}

TBlendOp blendOpForLayerMode(TBlendMode mode, bool protectAlpha)
{
    const TBlendOp op = validMode(mode) ? kModes[mode].keepAlphaOp : kBlendNormal;
    // Mul gives 8 with alpha protected, else 8 + 23 = 31, kBlendMulOver.
    return protectAlpha ? op : op + kBlendOverOffset;
}

} // namespace vemo
