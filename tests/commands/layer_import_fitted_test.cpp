// An image imported fitted: shrunk to the canvas keeping its aspect when it
// is larger, centred when asked, as one new layer.
#include "edit_command_fixture.h"

#include "commands/layer_import.h"
#include "image/image32.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr uint32_t kBlue = 0xFF0000FFu;

TEST(ImportImageFitted, ShrinksToTheCanvasAndCentres)
{
    const struct {
        const char* what;
        int w, h;
        bool centre;
        TRect painted; // on the 256 by 256 canvas
    } rows[] = {
        {"wider than the canvas, centred", 512, 256, true, TRect(0, 64, 256, 128)},
        {"wider than the canvas, at the corner", 512, 256, false, TRect(0, 0, 256, 128)},
        {"smaller, centred, not scaled", 100, 50, true, TRect(78, 103, 100, 50)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 256, 256);
        CImage32 picture(row.w, row.h);
        picture.fill(kBlue);
        expectRecordedAndReversible(
            b, [&] { return importImageFitted(&b.controller, picture, row.centre, "Import", nullptr); },
            {"Import", kUndoLayerAdd}, row.what);
        ASSERT_EQ(b->layerCount(), 2);
        const CMangaLayer& added = *b->currentLayer();
        EXPECT_EQ(added.grid32.contentBounds(), row.painted);
        EXPECT_EQ(added.grid32.getPixel(row.painted.x + row.painted.width / 2,
                                        row.painted.y + row.painted.height / 2),
                  kBlue);
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
