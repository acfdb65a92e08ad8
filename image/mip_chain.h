// The mip chain of a plain image (brush tips): a base image the owner keeps
// and ten owned levels, level i meant to be the base reduced by 2^i. Unlike
// the tile pyramid (image/mipmap.h) a level is ceil(side / 2^i) pixels, at
// least 1, so no edge pixel of the base is dropped, and the 32-bit rebuild
// reads a block that leaves the image as its edge pixel.
//
// Chains exist for CImage8 (sizing only) and CImage32 (sizing and rebuild).
#pragma once

#include "image/image32.h"
#include "image/image8.h"

#include <cstdint>
#include <new>

namespace vemo {

template <class TImage>
class CMipChain {
public:
    static constexpr int kLevelCount = 10;

    TImage* base = nullptr;             // the owner's, may be null
    TImage* levels[kLevelCount] = {};   // levels 1..10, owned; null when gone

    // No base; ten 1 by 1 levels (a level that cannot be allocated stays
    // null until resizeLevels tries again).
    CMipChain()
    {
        for (TImage*& l : levels)
            l = new (std::nothrow) TImage();
    }
    ~CMipChain() { destroyLevels(); }
    CMipChain(const CMipChain&) = delete;
    CMipChain& operator=(const CMipChain&) = delete;

    void destroyLevels()
    {
        for (TImage*& l : levels) {
            delete l;
            l = nullptr;
        }
    }

    // 0: the base; 1..10: that level; null otherwise. The chain keeps
    // ownership of the levels.
    TImage* level(unsigned i) const
    {
        if (i == 0)
            return base;
        return i <= unsigned(kLevelCount) ? levels[i - 1] : nullptr;
    }

    // max(1, ceil(n / 2^k)).
    static int levelSize(int n, int k)
    {
        if (n <= 1 || k <= 0)
            return n < 1 ? 1 : n;
        if (k >= 31)
            return 1;
        const int64_t step = int64_t(1) << k;
        return int((int64_t(n) + step - 1) / step);
    }

    // With a base, every level becomes its size and is filled with 0. True
    // without a base (nothing to do); false when a level could not be had
    // (it is then missing or the 1 by 1 fallback).
    [[nodiscard]] bool resizeLevels()
    {
        if (!base)
            return true;
        bool ok = true;
        for (int k = 0; k < kLevelCount; ++k) {
            if (!levels[k])
                levels[k] = new (std::nothrow) TImage();
            if (!levels[k]) {
                ok = false;
                continue;
            }
            if (!levels[k]->resize(levelSize(base->width, k + 1), levelSize(base->height, k + 1)))
                ok = false;
            levels[k]->fill(0);
        }
        return ok;
    }

    // Rebuilds every level from the one before (32-bit chains only; false
    // without a base). Each level is cleared; a 1 by 1 source gives its pixel
    // with a quarter of its alpha; otherwise each even block's clamped
    // alpha-weighted mean is written where it is not 0.
    bool rebuild();
};

template <>
bool CMipChain<CImage32>::rebuild();

using CMipChain8 = CMipChain<CImage8>;
using CMipChain32 = CMipChain<CImage32>;

} // namespace vemo
