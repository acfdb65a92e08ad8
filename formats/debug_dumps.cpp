/*
 * Writes intermediate images to numbered BMP files while the dump switch is on. The 32-, 8- and
 * 1-bit functions save directly, with a path from debugDumpPath; the 64- and 16-bit ones first
 * blend into a fresh image of lower depth and pass that on, and a dirty grid is drawn as a picture
 * first. The dump counter is the only state, shared by all of them. Save results are dropped, so a
 * failed dump goes unreported.
 */
#include "formats/debug_dumps.h"

#include "blend/blend_param.h"
#include "core/ui_utils.h"
#include "formats/image_dump_bmp.h"
#include "image/dirty_grid.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/region_blend.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace vemo {

namespace {

constexpr int kDumpDpi = 600;

// Atomic, so that dumps from several threads get different numbers and do not overwrite each
// other's files.
std::atomic<int> g_dumpCounter{0};

} // namespace

std::wstring debugDumpPath(const std::wstring& name)
{
    std::wstring number = std::to_wstring(g_dumpCounter.fetch_add(1));
    // Only short numbers are padded: 7 becomes 0007, while 12345 keeps its five digits.
    if (number.size() < 4)
        number.insert(0, 4 - number.size(), L'0');
    if (!name.empty())
        number += L"_" + name;
    // The folder is joined as it stands; no separator is added here.
    return debugFolder() + number + L".bmp";
}

void debugDumpImage32(const CImage32& image, const std::wstring& name)
{
    // The switch is tested before the path is built, so a disabled dump uses up no number.
    if (isDebugDumpEnabled())
        (void)saveImage32Bmp(image, debugDumpPath(name), kDumpDpi, nullptr);
}

void debugDumpImage8(const CImage8& image, const std::wstring& name)
{
    if (isDebugDumpEnabled())
        (void)saveImage8Bmp(image, debugDumpPath(name), kDumpDpi, nullptr);
}

void debugDumpImage1(const CImage1& image, const std::wstring& name)
{
    if (isDebugDumpEnabled())
        (void)saveImage1Bmp(image, debugDumpPath(name), kDumpDpi, nullptr);
}

void debugDumpTileImage32(const CImageTile32& image, const std::wstring& name)
{
    if (isDebugDumpEnabled())
        (void)saveTileImage32Bmp(image, debugDumpPath(name), kDumpDpi, nullptr);
}

void debugDumpTileImage8(const CImageTile8& image, const std::wstring& name)
{
    if (isDebugDumpEnabled())
        (void)saveTileImage8Bmp(image, debugDumpPath(name), kDumpDpi, nullptr);
}

void debugDumpTileImage1(const CImageTile1& image, const std::wstring& name)
{
    if (isDebugDumpEnabled())
        (void)saveTileImage1Bmp(image, debugDumpPath(name), kDumpDpi, nullptr);
}

void debugDumpImage64(const CImage64& image, const std::wstring& name)
{
    // Tested here as well as in debugDumpImage32, to spare the conversion when dumps are off. The
    // number is taken only in that last call, so one dump uses one number.
    if (!isDebugDumpEnabled())
        return;
    CImage32 converted;
    if (!converted.resize(image.width, image.height))
        return;
    TBlendParam32 param;
    (void)blendImage64ToImage32(param, converted, 0, 0, image, 0, 0, image.width, image.height);
    debugDumpImage32(converted, name);
}

void debugDumpImage16(const CImage16& image, const std::wstring& name)
{
    if (!isDebugDumpEnabled())
        return;
    CImage8 converted;
    // Without memory for the converted copy the dump is skipped and no number is used.
    if (!converted.resize(image.width, image.height))
        return;
    TBlendParam8 param;
    (void)blendImage16ToImage8(param, converted, 0, 0, image, 0, 0, image.width, image.height);
    debugDumpImage8(converted, name);
}

void debugDumpTileImage64(const CImageTile64& image, const std::wstring& name)
{
    if (!isDebugDumpEnabled())
        return;
    CImageTile32 converted;
    if (!converted.resize(image.width, image.height))
        return;
    // A default blend parameter is used, and source and target both start at 0, 0, so the whole
    // image is converted.
    TBlendParam32 param;
    (void)blendTile64ToTile32(param, converted, 0, 0, image, 0, 0, image.width, image.height);
    debugDumpTileImage32(converted, name);
}

void debugDumpTileImage16(const CImageTile16& image, const std::wstring& name)
{
    if (!isDebugDumpEnabled())
        return;
    CImageTile8 converted;
    if (!converted.resize(image.width, image.height))
        return;
    TBlendParam8 param;
    (void)blendTile16ToTile8(param, converted, 0, 0, image, 0, 0, image.width, image.height);
    debugDumpTileImage8(converted, name);
}

void debugDumpRegion(const CDirtyGrid& grid, const std::wstring& name)
{
    if (!isDebugDumpEnabled())
        return;
    CImage32 picture;
    // At least one pixel each way, so an empty grid still leaves a 1 x 1 black file rather than
    // none.
    if (!picture.resize(std::max(1, grid.width()), std::max(1, grid.height())))
        return;
    picture.fill(0xFF000000u);
    // A null cell counts as clean. The dirty cell in column 1, row 0 covers x 130 to 253 and y 2
    // to 125, so neighbouring dirty cells stay apart by a black gap of 4 pixels.
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            if (const TDirtyCell* cell = grid.cell(c, r); cell && cell->dirty)
                picture.fillRect(c * 128 + 2, r * 128 + 2, 124, 124, 0xFFFFFFFFu);
    debugDumpImage32(picture, name);
}

} // namespace vemo
