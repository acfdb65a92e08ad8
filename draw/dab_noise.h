// The noise texture: one process-wide 512 by 512 image of random bytes that
// the dabs use as a dither threshold. Its value at target pixel (x, y) is
// pixel (x & 511, y & 511), so the pattern is anchored to the target's own
// coordinates and a dab drawn twice dithers the same pixels.
//
// The bytes come from the program's generator (core/random.h) under a fixed
// seed per build, so the textures repeat on every run: build number g (0 for
// the first) is filled from noiseTextureSeed(g). The first lookup builds the
// texture once under a guard, even when buildNoiseTexture ran before; every
// later buildNoiseTexture gives new values. Rebuilding and destroying must
// not overlap a running dab (the stroke engine rebuilds between strokes).
#pragma once

#include <cstdint>

namespace vemo {

constexpr int kNoiseTextureSize = 512;

// The texture's value for target pixel (x, y), 0..255; builds it first when
// this is the first lookup. 0 when its pixels could not be had.
int noiseAt(unsigned x, unsigned y);

// The texture's 512 x 512 bytes, row after row, built first when this is
// the first lookup; null when they could not be had or were destroyed. The
// texture owns them.
const uint8_t* noiseTexturePixels();

// Sizes the texture to 512 by 512 and fills it with new values.
void buildNoiseTexture();

// Releases the texture's pixels (at process exit).
void destroyNoiseTexture();

// Builds made so far, and the seed that build number g uses.
uint32_t noiseTextureGeneration();
constexpr uint32_t noiseTextureSeed(uint32_t generation)
{
    return 0x6E6F6973u + generation * 0x9E3779B9u;
}

} // namespace vemo
