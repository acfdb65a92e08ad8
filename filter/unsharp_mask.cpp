#include "filter/unsharp_mask.h"

#include "core/parallel_items.h"
#include "filter/gauss_blur.h"
#include "filter/gauss_kernel.h"
#include "filter/unsharp_mask_avx2.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kSharpenTile = 128;
// The largest whole radius the Gaussian blur takes its kernel path for.
constexpr double kKernelRadiusMax = 8.0;

// Channel layout per pixel type: channel count below alpha, bits per
// channel.
template <class T>
struct TSharpenTraits;
template <>
struct TSharpenTraits<CImage8> {
    static constexpr int kChannels = 1, kBits = 8, kMax = 255;
};
template <>
struct TSharpenTraits<CImage32> {
    static constexpr int kChannels = 3, kBits = 8, kMax = 255;
};
template <>
struct TSharpenTraits<CImage64> {
    static constexpr int kChannels = 3, kBits = 16, kMax = 65535;
};

template <class T>
struct TUnsharpJob {
    T* tile = nullptr;
    const CImageTile<T, 128>* blurred = nullptr;
    int originX = 0, originY = 0;
    int amount = 0;
};

// The first w pixels of a line pushed away from their blurred values.
template <class T>
void sharpenLine(typename CImageTile<T, 128>::Pixel* line, const typename CImageTile<T, 128>::Pixel* blurred,
                 int w, int amount)
{
    using Traits = TSharpenTraits<T>;
    using Pixel = typename CImageTile<T, 128>::Pixel;
    constexpr Pixel kChannelMask = Pixel((uint64_t(1) << Traits::kBits) - 1);
    int j = 0;
    if constexpr (std::is_same_v<T, CImage32>)
        j = unsharpLine32Avx2(line, blurred, w, amount);
    for (; j < w; ++j) {
        const Pixel u = line[j];
        const Pixel b = blurred[j];
        if (u == b)
            continue;
        Pixel out = u;
        for (int c = 0; c < Traits::kChannels; ++c) {
            const int sh = c * Traits::kBits;
            const int v = unsharpChannel(int((u >> sh) & kChannelMask), int((b >> sh) & kChannelMask), amount,
                                         Traits::kMax);
            out = Pixel((out & ~Pixel(kChannelMask << sh)) | Pixel(Pixel(v) << sh));
        }
        line[j] = out;
    }
}

template <class T>
void unsharpWorker(TUnsharpJob<T>& job, int /*slot*/)
{
    using Pixel = typename CImageTile<T, 128>::Pixel;
    // Edge tiles reach past the layer; those pixels are not the layer's.
    const int w = std::min(kSharpenTile, job.blurred->width - job.originX);
    const int h = std::min(kSharpenTile, job.blurred->height - job.originY);
    // The blurred copy's tile at the same place, or its uniform value.
    const int col = job.originX / kSharpenTile, row = job.originY / kSharpenTile;
    const T* blurredTile = job.blurred->tile(col, row);
    const Pixel blurredFill = job.blurred->fillValue(col, row);
    // A uniform blurred tile as a row of its value.
    Pixel fillRow[kSharpenTile];
    if (!blurredTile)
        std::fill(fillRow, fillRow + kSharpenTile, blurredFill);
    for (int k = 0; k < h; ++k) {
        Pixel* line = job.tile->pixelAddress(0, k);
        const Pixel* blurredLine = blurredTile ? blurredTile->pixelAddress(0, k) : nullptr;
        if (line)
            sharpenLine<T>(line, blurredLine ? blurredLine : fillRow, w, job.amount);
    }
}

void sharpenMix32(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* blurred, int count, int rows,
                  const void* context)
{
    const int amount = *static_cast<const int*>(context);
    const int done = unsharpRows32Avx2(pixels, stride, blurred, count, rows, amount);
    if (done < count)
        for (int r = 0; r < rows; ++r)
            sharpenLine<CImage32>(pixels + r * stride + done, blurred + size_t(r) * size_t(count) + done,
                                  count - done, amount);
}

// The tiles that the per-tile step creates: missing ones of the range with
// a fill value other than 0 (a failure leaves the position out).
template <class T>
void createFilledTiles(const TFilterScope& scope, CImageTile<T, 128>& target)
{
    int firstCol = 0, firstRow = 0, colCount = 0, rowCount = 0;
    filterTileRange(scope.workRect, firstCol, firstRow, colCount, rowCount);
    for (int row = std::max(0, firstRow); row < std::min(target.rows, firstRow + rowCount); ++row)
        for (int col = std::max(0, firstCol); col < std::min(target.cols, firstCol + colCount); ++col)
            if (!target.tile(col, row) && target.fillValue(col, row) != 0)
                (void)target.getOrCreateTile(col, row);
}

template <class T>
bool blurCopy(const TFilterScope& scope, CImageTile<T, 128>& copy, double radius);
template <>
bool blurCopy<CImage8>(const TFilterScope& scope, CImageTile8& copy, double radius)
{
    return gaussBlurTile8(scope, copy, radius);
}
template <>
bool blurCopy<CImage32>(const TFilterScope& scope, CImageTile32& copy, double radius)
{
    return gaussBlurTile32(scope, copy, radius);
}
template <>
bool blurCopy<CImage64>(const TFilterScope& scope, CImageTile64& copy, double radius)
{
    return gaussBlurTile64(scope, copy, radius);
}

template <class T>
bool unsharpMask(const TFilterScope& scope, CImageTile<T, 128>& target, double radius, int amount,
                 bool parallel)
{
    if (!(radius > 0.0))
        return false;
    if constexpr (std::is_same_v<T, CImage32>) {
        // Without a mask the kernel blur's column pass sharpens each pixel
        // as it comes out: no blurred copy of the layer and no second pass
        // over it. Its row pass has read every pixel before any changes.
        if (parallel && !scope.mask && std::trunc(radius) <= kKernelRadiusMax) {
            if (target.width == 0 || target.height == 0)
                return true;
            createFilledTiles(scope, target);
            TKernelMix<uint32_t> mix;
            mix.fn = &sharpenMix32;
            mix.context = &amount;
            return gaussKernelBlurMixTile32(scope, target, radius, mix);
        }
    }
    CImageTile<T, 128> blurred(target);
    if (blurred.width != target.width || blurred.height != target.height)
        return false;
    if (target.width == 0 || target.height == 0)
        return true;
    if (!blurCopy<T>(scope, blurred, radius))
        return false; // the layer has not been touched yet
    int firstCol = 0, firstRow = 0, colCount = 0, rowCount = 0;
    filterTileRange(scope.workRect, firstCol, firstRow, colCount, rowCount);
    if (parallel)
        createFilledTiles(scope, target);
    std::vector<TUnsharpJob<T>> jobs;
    for (int row = firstRow; row < firstRow + rowCount; ++row)
        for (int col = firstCol; col < firstCol + colCount; ++col) {
            if (col < 0 || row < 0 || col >= target.cols || row >= target.rows)
                continue;
            T* tile = target.tile(col, row);
            if (!tile)
                continue;
            jobs.push_back({tile, &blurred, col * kSharpenTile, row * kSharpenTile, amount});
        }
    if (parallel) {
        (void)parallelForEach<TUnsharpJob<T>, &unsharpWorker<T>>(jobs, scope.progress);
    } else {
        for (TUnsharpJob<T>& job : jobs)
            unsharpWorker(job, 0);
    }
    return true;
}

} // namespace

bool unsharpMaskTile64(const TFilterScope& scope, CImageTile64& target, double radius, int amount)
{
    return unsharpMask(scope, target, radius, amount, true);
}

bool unsharpMaskTile32(const TFilterScope& scope, CImageTile32& target, double radius, int amount)
{
    return unsharpMask(scope, target, radius, amount, true);
}

bool unsharpMaskTile8(const TFilterScope& scope, CImageTile8& target, double radius, int amount)
{
    return unsharpMask(scope, target, radius, amount, false);
}

} // namespace vemo
