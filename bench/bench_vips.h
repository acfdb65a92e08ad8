// Shared by the benchmarks that compare against libvips (built only when it
// is there).
#pragma once

#include <vips/vips.h>

#include <cstddef>

namespace vemo::bench {

// The image as 8-bit bands written to a new memory buffer (g_free it); takes
// the reference to `out`. Null on failure.
inline void* vipsWriteBytes(VipsImage* out, size_t& size)
{
    if (!out)
        return nullptr;
    VipsImage* bytes = out;
    if (out->BandFmt != VIPS_FORMAT_UCHAR) {
        bytes = nullptr;
        const int failed = vips_cast_uchar(out, &bytes, nullptr);
        g_object_unref(out);
        if (failed != 0)
            return nullptr;
    }
    void* memory = vips_image_write_to_memory(bytes, &size);
    g_object_unref(bytes);
    return memory;
}

} // namespace vemo::bench
