// What the box and kernel pass drivers share: the averaging format of each
// pixel type, range clamping and the progress reports by line. Internal to
// the filters.
#pragma once

#include "core/progress.h"
#include "filter/filter_scope.h"
#include "filter/line_windows.h"
#include "filter/tile_lines.h"
#include "image/tile_image.h"

#include <cstddef>
#include <cstdint>

namespace vemo::line_driver {

template <class T>
struct TFormatOf;
template <>
struct TFormatOf<CImage32> {
    using F = line_windows::TFormat32;
};
template <>
struct TFormatOf<CImage64> {
    using F = line_windows::TFormat64;
};
template <>
struct TFormatOf<CImage8> {
    using F = line_windows::TFormatPlain<uint8_t>;
};
template <>
struct TFormatOf<CImage16> {
    using F = line_windows::TFormatPlain<uint16_t>;
};

inline int clampTo(int64_t v, int low, int high)
{
    return v < low ? low : (v > high ? high : int(v));
}

// Entries of the output block of a group.
constexpr size_t kGroupOut = size_t(128) * tile_lines::kGroupLines;

// Whether the group fits both images.
template <class T>
bool groupFitsBoth(bool columns, int first, int g, const CImageTile<T, 128>& a,
                   const CImageTile<T, 128>& b)
{
    return tile_lines::groupFits(a, columns, first, g) && tile_lines::groupFits(b, columns, first, g);
}

// base + (line - first line of the work rectangle) / its height * scale per
// cent, through reportProgress; nothing without a callback.
inline void reportRows(const TFilterScope& scope, int line, double base, double scale)
{
    if (scope.progress)
        (void)reportProgress(scope.progress,
                             base + double(line - scope.workRect.y) / scope.workRect.height * scale);
}

// The same by columns.
inline void reportColumns(const TFilterScope& scope, int line, double base, double scale)
{
    if (scope.progress)
        (void)reportProgress(scope.progress,
                             base + double(line - scope.workRect.x) / scope.workRect.width * scale);
}

// Calls f(x) for every line x of [x0, x0 + g) that is a multiple of step
// (x0 >= 0): the drivers report on such lines once the group holding them
// is done.
template <class F>
void forEachReportingLine(int x0, int g, int step, F f)
{
    for (int x = (x0 + step - 1) / step * step; x < x0 + g; x += step)
        f(x);
}

} // namespace vemo::line_driver
