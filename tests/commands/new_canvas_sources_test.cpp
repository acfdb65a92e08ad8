// New canvases from what the user already has: one 8-bit or 1-bit image,
// and the selected layers of a document (through the program's own
// clipboard). The pixels must come through exactly.
#include "commands/clipboard_commands.h"
#include "commands/document_from_plain.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_core.h"
#include "edit_command_fixture.h"
#include "image/image1.h"
#include "image/image8.h"
#include "support/canvas_app_services.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// Builds new canvases from existing pixels and compares the result with the source pixel by pixel.
// The first test turns plain 8-bit and 1-bit images into documents of one layer of the matching
// type. The second goes in two steps: copyLayersToOwnClipboard fills a separate document that
// serves as the clipboard, and initDocumentFromOwnClipboard then makes the canvas from it. The
// copy must succeed first, as the clipboard document starts without content of its own.
TEST(NewCanvasSources, AnEightAndAOneBitImageComeThroughExactly)
{
    // Sizes across tile edges and with a last byte of a 1-bit row half used.
    const std::pair<int, int> sizes[] = {{1, 1}, {131, 67}, {300, 129}};
    // 131 leaves 3 bits in the last byte of a 1-bit row and 300 leaves 4, so errors in the row's
    // tail would show up as wrong pixels.
    for (const auto& [w, h] : sizes) {
        CImage8 grey;
        CImage1 bits;
        ASSERT_TRUE(grey.resize(w, h));
        ASSERT_TRUE(bits.resize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A zero band keeps some tiles blank.
                grey.setPixel(x, y, x < 128 && y < 64 ? 0 : uint8_t(x * 7 + y * 13 + 1));
                // One column in five is set, and the set columns shift from row to row: 0, 5, 10
                // in row 0 and 3, 8, 13 in row 1. A period of 5 does not line up with 8-bit bytes,
                // so swapped bits or bytes cannot pass unnoticed.
                bits.setPixel(x, y, (x * 3 + y) % 5 == 0 ? 1 : 0);
            }
        // Declared before the cores that take its address, so it is destroyed after them.
        CCanvasServices services;
        CCanvasCore a(&services), b(&services);
        ASSERT_TRUE(initDocumentFromImage8(a, grey)) << w;
        ASSERT_TRUE(initDocumentFromImage1(b, bits)) << w;
        const CMangaLayer* la = a.document()->layerAt(0);
        const CMangaLayer* lb = b.document()->layerAt(0);
        ASSERT_EQ(a.document()->layerCount(), 1);
        EXPECT_EQ(la->type(), kLayerType8Bit);
        EXPECT_EQ(lb->type(), kLayerType1Bit);
        EXPECT_EQ(a.document()->width(), w);
        EXPECT_EQ(b.document()->height(), h);
        // Mismatches are counted and checked once per size, because a check per pixel could print
        // tens of thousands of failures.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                wrong += la->grid8.getPixel(x, y) != grey.getPixel(x, y);
                wrong += lb->grid1.getPixel(x, y) != bits.getPixel(x, y);
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

TEST(NewCanvasSources, TheSelectedLayersMakeANewCanvasWithTheirPixels)
{
    for (const bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection);
        // The first layer is selected, the second is current and the third is neither, so the copy
        // must take the first two.
        TCommandBench b(
            {{k32, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}, {k32, kTopLevel, 0}}, 200,
            150);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                // The largest sum, 199 * 65599 + 149 * 31 = 13058820, stays below 2^24, so it
                // never reaches the alpha byte. One column's step exceeds the whole range of the
                // rows, so no two pixels share a colour and any shift is noticed.
                b->layerAt(0)->grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 65599 + y * 31));
                b->layerAt(1)->grid8.setPixel(x, y, uint8_t(x ^ y));
                b->layerAt(2)->grid32.setPixel(x, y, 0xFFFFFFFFu);
            }
        const TRect cut(40, 30, 130, 100);
        if (withSelection)
            for (int y = cut.y; y < cut.y + cut.height; ++y)
                for (int x = cut.x; x < cut.x + cut.width; ++x)
                    b->currentSelection()->mask.setPixel(x, y, 255);

        TPartsBundle parts;
        CMangaDoc clipboard(&parts);
        TRect origin;
        ASSERT_TRUE(copyLayersToOwnClipboard(&b.controller, clipboard, origin));
        CCanvasServices services;
        CCanvasCore canvas(&services);
        ASSERT_TRUE(initDocumentFromOwnClipboard(canvas, clipboard));
        const CMangaDoc& made = *canvas.document();
        ASSERT_EQ(made.layerCount(), 2); // the unselected layer stays behind
        // Without a selection the whole canvas is expected. With one, pixel (0, 0) of the new
        // canvas must be (40, 30) of the source, hence the offset in the comparison.
        const TRect area = withSelection ? cut : TRect(0, 0, 200, 150);
        EXPECT_EQ(made.width(), area.width);
        EXPECT_EQ(made.height(), area.height);
        int wrong = 0;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                wrong += made.layerAt(0)->grid32.getPixel(x, y)
                    != b->layerAt(0)->grid32.getPixel(x + area.x, y + area.y);
                wrong += made.layerAt(1)->grid8.getPixel(x, y)
                    != b->layerAt(1)->grid8.getPixel(x + area.x, y + area.y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace vemo::test
