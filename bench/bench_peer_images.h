// The layer of a filter benchmark handed to its peers: one buffer of the
// 32-bit pixels in rows (bytes B, G, R, A), seen as an OpenCV matrix and a
// libvips image over the same bytes. Each peer is compiled in only when its
// library was found.
#pragma once

#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#ifdef MARROWLARK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif
#ifdef MARROWLARK_HAVE_VIPS
#include "bench/bench_vips.h"
#endif

namespace vemo::bench {

struct TPeerImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
#ifdef MARROWLARK_HAVE_VIPS
    VipsImage* vips = nullptr; // sRGB, 4 bands of 8 bits; null when libvips failed
#endif

    explicit TPeerImage(const CImageTile32& layer) : width(layer.width), height(layer.height)
    {
        pixels.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = layer.getPixel(x, y);
#ifdef MARROWLARK_HAVE_VIPS
        if (VIPS_INIT("marrowlark-bench") != 0)
            return;
        // Every iteration must compute afresh, not find its result cached.
        vips_cache_set_max(0);
        VipsImage* raw = vips_image_new_from_memory(pixels.data(), pixels.size() * 4, width, height, 4,
                                                    VIPS_FORMAT_UCHAR);
        if (raw && vips_copy(raw, &vips, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0)
            vips = nullptr;
        if (raw)
            g_object_unref(raw);
#endif
    }

#ifdef MARROWLARK_HAVE_OPENCV
    // The pixels as a 4-channel matrix, not copied.
    cv::Mat mat() { return cv::Mat(height, width, CV_8UC4, pixels.data()); }
#endif
};

#ifdef MARROWLARK_HAVE_VIPS
// The peer's result written to memory, as our filters leave theirs in the
// layer; false on failure. Takes the reference to `out`.
inline bool vipsWriteOut(VipsImage* out)
{
    size_t size = 0;
    void* memory = vipsWriteBytes(out, size);
    benchmark::DoNotOptimize(memory);
    g_free(memory);
    return memory != nullptr;
}
#endif

} // namespace vemo::bench
