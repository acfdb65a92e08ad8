#pragma once

#include <string>

#include "blend/blend_op.h"

namespace vemo {

// The user-visible way a layer or a brush combines with what lies below,
// 0..22. Documents and brush files store a mode only by its name.
using TBlendMode = int;

enum : TBlendMode {
    kModeThrough = 0,
    kModeNormal = 1,
    kModeMul = 2,
    kModeAdd = 3,
    kModeSub = 4,
    kModeInverse = 5,
    kModeDiv = 6,
    kModeOverlay = 7,
    kModeScreen = 8,
    kModeLight = 9,
    kModeDark = 10,
    kModeDiff = 11,
    kModeExclusion = 12,
    kModeDodge = 13,
    kModeBurn = 14,
    kModeLDodge = 15,
    kModeLBurn = 16,
    kModeSoftLight = 17,
    kModeHardLight = 18,
    kModeHue = 19,
    kModeSaturation = 20,
    kModeColor = 21,
    kModeLuminosity = 22,
};

constexpr int kBlendModeCount = 23;

// The stored name of a mode; any value outside 0..22 gives "normal".
std::string blendModeName(TBlendMode mode);

// The mode whose stored name equals name exactly (case-sensitive, whole
// string); any other string gives normal (1).
TBlendMode blendModeFromName(const std::string& name);

// The span op carrying out a mode: protectAlpha selects the ops keeping the
// destination alpha (4..26), else the source-over ops (27..49). Through and
// unknown values act as normal.
TBlendOp blendOpForLayerMode(TBlendMode mode, bool protectAlpha);

} // namespace vemo
