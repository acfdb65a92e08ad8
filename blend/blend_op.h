#pragma once

namespace vemo {

// The operation a span function performs. A plain integer: selectors give
// their default span function for any value they do not list, so values
// outside the named range are not an error.
using TBlendOp = int;

enum : TBlendOp {
    kBlendCopy = 0,
    kBlendAnd = 1,
    kBlendOr = 2,
    kBlendInvert = 3,

    // Layer modes keeping the destination alpha (4..26).
    kBlendNormal = 4,
    kBlendAdd = 5,
    kBlendAddWeighted = 6,
    kBlendSub = 7,
    kBlendMul = 8,
    kBlendDiv = 9,
    kBlendOverlay = 10,
    kBlendScreen = 11,
    kBlendLight = 12,
    kBlendDark = 13,
    kBlendDiff = 14,
    kBlendExclusion = 15,
    kBlendDodge = 16,
    kBlendBurn = 17,
    kBlendLDodge = 18,
    kBlendLBurn = 19,
    kBlendSoftLight = 20,
    kBlendHardLight = 21,
    kBlendHue = 22,
    kBlendSaturation = 23,
    kBlendColor = 24,
    kBlendLuminosity = 25,
    kBlendInverse = 26,

    // The same modes composited source-over (keep-alpha op + 23).
    kBlendNormalOver = 27,
    kBlendAddOver = 28,
    kBlendAddWeightedOver = 29,
    kBlendSubOver = 30,
    kBlendMulOver = 31,
    kBlendDivOver = 32,
    kBlendOverlayOver = 33,
    kBlendScreenOver = 34,
    kBlendLightOver = 35,
    kBlendDarkOver = 36,
    kBlendDiffOver = 37,
    kBlendExclusionOver = 38,
    kBlendDodgeOver = 39,
    kBlendBurnOver = 40,
    kBlendLDodgeOver = 41,
    kBlendLBurnOver = 42,
    kBlendSoftLightOver = 43,
    kBlendHardLightOver = 44,
    kBlendHueOver = 45,
    kBlendSaturationOver = 46,
    kBlendColorOver = 47,
    kBlendLuminosityOver = 48,
    kBlendInverseOver = 49,

    // Operations chosen directly by tools, selections, masks and filters.
    kBlendErase = 50,
    kBlendEraseOutside = 51,
    kBlendEraseProportional = 52,
    kBlendEraseProportionalOutside = 53,
    kBlendOverAlphaMix = 54,
    kBlendOverAlphaMix2 = 55,
    kBlendMax = 56,
    kBlendIntersect = 57,
    kBlendEraseProportionalValue = 58,
    kBlendPaintOutside = 59,
    kBlendFadeToMiddle = 60,
    kBlendSkipKey = 61,
    kBlendColorBySourceAlpha = 62,
    kBlendKeyMask = 63,
    kBlendLowerAlphaToCoverage = 64,
    kBlendExtractAlpha = 65,
    kBlendNormalWhereSet = 66,
    kBlendNormalOverWhereSet = 67,
    kBlendEraseWhereSet = 68,
};

// Distance from a keep-alpha layer op to its source-over twin.
constexpr TBlendOp kBlendOverOffset = 23;

// True when a source value of zero (no coverage, a clear mask bit, a
// transparent pixel) leaves the destination unchanged under op, so a region
// blend may skip a source row holding no data. The ops listed change the
// destination where the source is zero.
constexpr bool blendOpSkipsEmptySource(int op)
{
    switch (op) {
    case kBlendCopy:
    case kBlendAnd:
    case kBlendMul:
    case kBlendEraseOutside:
    case kBlendEraseProportionalOutside:
    case kBlendIntersect:
    case kBlendPaintOutside:
    case kBlendLowerAlphaToCoverage:
        return false;
    default:
        return true;
    }
}

} // namespace vemo
