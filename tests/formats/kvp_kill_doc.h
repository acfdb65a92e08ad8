// The documents the kill test saves, built the same way by the test and by
// the child process it kills: a few layers of noise, large enough that a
// save takes a while, different for each version.
#pragma once

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

#include <cstdint>

namespace vemo::test {

constexpr int kKillDocSide = 384;
constexpr int kKillDocLayers = 4;

inline void buildKillDoc(CMangaDoc& doc, int version)
{
    doc.resetWithSize(kKillDocSide, kKillDocSide);
    uint32_t seed = 12345u + uint32_t(version) * 7919u;
    for (int i = 0; i < kKillDocLayers; ++i) {
        int pos = doc.layerCount();
        CMangaLayer* layer = doc.addLayer32(pos, false, false);
        if (!layer)
            return;
        for (int y = 0; y < kKillDocSide; ++y)
            for (int x = 0; x < kKillDocSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                layer->grid32.setPixel(x, y, 0xFF000000u | (seed >> 8));
            }
    }
    doc.setModified();
}

} // namespace vemo::test
