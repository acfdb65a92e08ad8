// The records the brush engine hands to every dab and circle renderer: the
// paint record (what to paint and how, one layout per target depth) and the
// render context of the tile dabs (selection mask and texture).
//
// The four layouts share their leading fields, in the same order, so the
// renderers of every depth read them alike:
//   value, opacity, antialias, rimWidth, subdivisions, stepX, stepY,
//   overMode, unionMode, lockAlpha, soft, kernelKind, exponent, noise, maxMode
// value is a byte for 1-bit (bit 0 is the bit) and 8-bit targets, a 16-bit
// value for 16-bit targets, and the colour for 32-bit (0xAARRGGBB) and 64-bit
// targets (four 16-bit channels, blue lowest, alpha highest). The opacity is
// the full weight: 0..255 for 1-, 8- and 32-bit targets, 0..65535 for 16- and
// 64-bit ones. Only the 64-bit layout carries the clone and liquify fields.
//
// Defaults: antialias softness (rimWidth) 0, kernel kind 0, exponent 1.0,
// every flag off, sub-sampling 5 positions per pixel side with steps of 1,
// value 0 at full opacity.
#pragma once

#include "blend/blend_param.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// 1-bit and 8-bit targets.
struct TDabPaint8 {
    uint8_t value = 0;
    uint8_t opacity = 255;
    uint8_t antialias = 0;
    int rimWidth = 0;       // antialias softness in pixels
    int subdivisions = 5;   // sub-sample positions per pixel side, at least 1
    int stepX = 1;          // sample spacing in 1/subdivisions pixel, at least 1
    int stepY = 1;
    uint8_t overMode = 0;   // copy dabs: the weighted plot instead of the plain one
    uint8_t unionMode = 0;  // alpha union instead of interpolation (8-bit)
    uint8_t lockAlpha = 0;  // not read by the 1- and 8-bit renderers
    uint8_t soft = 0;       // the soft coverage table instead of the hard edge
    int kernelKind = 0;     // handed to TDabKernel::build
    double exponent = 1.0;  // handed to TDabKernel::build
    uint8_t noise = 0;      // dither the weight against the noise texture
    uint8_t maxMode = 0;    // keep the larger of the old and the new value (8-bit)
};

// 16-bit targets.
struct TDabPaint16 {
    uint16_t value = 0;
    uint16_t opacity = 65535;
    uint8_t antialias = 0;
    int rimWidth = 0;
    int subdivisions = 5;
    int stepX = 1;
    int stepY = 1;
    uint8_t overMode = 0;   // not read by the 16-bit renderers
    uint8_t unionMode = 0;  // alpha union instead of interpolation
    uint8_t lockAlpha = 0;  // not read by the 16-bit renderers
    uint8_t soft = 0;
    int kernelKind = 0;
    double exponent = 1.0;
    uint8_t noise = 0;
    uint8_t maxMode = 0;    // keep the larger of the old value and the weight
};

// 32-bit targets.
struct TDabPaint32 {
    uint32_t value = 0;     // the colour, 0xAARRGGBB
    uint8_t opacity = 255;
    uint8_t antialias = 0;
    int rimWidth = 0;
    int subdivisions = 5;
    int stepX = 1;
    int stepY = 1;
    uint8_t overMode = 0;   // source-over with the colour's alpha instead of the keep-alpha mix
    uint8_t unionMode = 0;  // not read by the 32-bit renderers
    uint8_t lockAlpha = 0;  // not read by the 32-bit renderers
    uint8_t soft = 0;
    int kernelKind = 0;
    double exponent = 1.0;
    uint8_t noise = 0;
    uint8_t maxMode = 0;    // not read by the 32-bit renderers
};

// 64-bit targets, with the clone and liquify fields.
struct TDabPaint64 {
    uint64_t value = 0;     // the colour: blue, green, red, alpha from the low end
    uint16_t opacity = 65535;
    uint8_t antialias = 0;
    int rimWidth = 0;
    int subdivisions = 5;
    int stepX = 1;
    int stepY = 1;
    uint8_t overMode = 0;   // source-over with the colour's alpha instead of the keep-alpha mix
    uint8_t unionMode = 0;  // not read by the 64-bit small dabs
    uint8_t lockAlpha = 0;  // keep the target's alpha (clone and soft dabs)
    uint8_t soft = 0;
    int kernelKind = 0;
    double exponent = 1.0;
    uint8_t noise = 0;
    uint8_t maxMode = 0;
    uint8_t alphaLerp = 0;
    // Clone source, not owned, or null; (sourceX, sourceY) is the source
    // point under the dab centre.
    const CImageTile64* source = nullptr;
    int sourceX = 0;
    int sourceY = 0;
    uint8_t sourceKeepAlpha = 0;
    // Liquify: a snapshot of the displacement map taken before the dab (not
    // owned, or null), the tool's mode 0..4, its strength in percent (up to
    // 100) and the stroke's movement since the previous dab.
    const CImageTile64* liquifySource = nullptr;
    int liquifyMode = 0;
    int liquifyStrength = 0;
    double directionX = 0.0;
    double directionY = 0.0;
};

namespace dab_detail {
template <class T>
struct TDabPaintFor;
template <>
struct TDabPaintFor<CImage1> {
    using type = TDabPaint8;
};
template <>
struct TDabPaintFor<CImage8> {
    using type = TDabPaint8;
};
template <>
struct TDabPaintFor<CImage16> {
    using type = TDabPaint16;
};
template <>
struct TDabPaintFor<CImage32> {
    using type = TDabPaint32;
};
template <>
struct TDabPaintFor<CImage64> {
    using type = TDabPaint64;
};
} // namespace dab_detail

// The paint record for tiles of the plain pixel type T (CImage1 .. CImage64).
template <class T>
using TDabPaint = typename dab_detail::TDabPaintFor<T>::type;

// The render context of the tile dab renderers. Target pixel (x, y) reads
// mask pixel (x + offsetX, y + offsetY); pixels whose mask position lies
// outside the mask are not painted. Neither image is owned.
struct TDabTarget {
    const CImageTile8* mask = nullptr; // selection mask, or null for none
    int offsetX = 0;
    int offsetY = 0;
    const CImage8* texture = nullptr;  // or null for none
    int textureOffsetX = 0;
    int textureOffsetY = 0;
    int textureMode = kTextureModeMix; // TTextureMode
    int textureStrength = 255;         // 0..255
};

// The brush engine's name for the same record.
using TDabMask = TDabTarget;

// ---- Paint value helpers: x * o / M rounded as ((x o + 1) + ((x o + 1) >> s)) >> s.

// An 8-bit value by an 8-bit opacity (M 255, s 8).
constexpr uint8_t scaleByOpacity8(uint32_t value, uint32_t opacity)
{
    const uint32_t v = (value & 0xFFu) * (opacity & 0xFFu) + 1;
    return uint8_t((v + (v >> 8)) >> 8);
}
// A 16-bit value by a 16-bit opacity (M 65535, s 16).
constexpr uint16_t scaleByOpacity16(uint32_t value, uint32_t opacity)
{
    const uint32_t v = (value & 0xFFFFu) * (opacity & 0xFFFFu) + 1;
    return uint16_t((v + (v >> 16)) >> 16);
}
// The alpha byte (bits 24..31) of a 32-bit colour by an 8-bit opacity.
constexpr uint32_t scaleAlphaByOpacity32(uint32_t color, uint32_t opacity)
{
    return (color & 0x00FFFFFFu) | uint32_t(scaleByOpacity8(color >> 24, opacity)) << 24;
}
// The alpha word (bits 48..63) of a 64-bit colour by a 16-bit opacity.
constexpr uint64_t scaleAlphaByOpacity64(uint64_t color, uint32_t opacity)
{
    return (color & 0x0000FFFFFFFFFFFFull)
           | uint64_t(scaleByOpacity16(uint32_t(color >> 48), opacity)) << 48;
}

// The same applied to a paint record: its value (or its colour's alpha)
// scaled by its own opacity.
inline void scaleByOpacity8(TDabPaint8& paint)
{
    paint.value = scaleByOpacity8(paint.value, paint.opacity);
}
inline void scaleByOpacity16(TDabPaint16& paint)
{
    paint.value = scaleByOpacity16(paint.value, paint.opacity);
}
inline void scaleAlphaByOpacity32(TDabPaint32& paint)
{
    paint.value = scaleAlphaByOpacity32(paint.value, paint.opacity);
}
inline void scaleAlphaByOpacity64(TDabPaint64& paint)
{
    paint.value = scaleAlphaByOpacity64(paint.value, paint.opacity);
}

} // namespace vemo
