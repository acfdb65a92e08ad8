#include "commands/layer_transform_move.h"

#include "edit_command_fixture.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

void paintContent100x50(CMangaLayer& layer, int x0, int y0)
{
    for (int y = y0; y < y0 + 50; ++y)
        for (int x = x0; x < x0 + 100; ++x)
            layer.grid32.setPixel(x, y, 0xFF000000u | uint32_t(x + y * 256));
}

// The canvas position of the content's top-left pixel.
TPointD contentCorner(const CMangaLayer& layer)
{
    const TRect r = layer.grid32.contentBounds();
    return TPointD(r.x + layer.offsetX(), r.y + layer.offsetY());
}

// 100 by 50 of content at (15, 25) on a 1000 by 800 canvas: where each
// alignment puts its top-left pixel.
TEST(AlignCommand, ContentGoesToTheEdgesAndTheCentre)
{
    struct TCase {
        int alignment;
        int x, y; // canvas position of the content's top-left afterwards
    };
    const TCase cases[] = {{0, 0, 0},     {1, 450, 0},     {2, 900, 0},
                           {4, 450, 375}, {6, 0, 750},     {8, 900, 750}};
    for (const TCase& c : cases) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 1000, 800);
        CMangaLayer& layer = b.doc.layer(0);
        paintContent100x50(layer, 15, 25);
        const uint32_t corner = layer.grid32.getPixel(15, 25);
        expectRecordedAndReversible(
            b, [&] { return alignCommand(&b.controller, c.alignment); },
            {"Align Layer", kUndoLayerOffset}, "alignment " + std::to_string(c.alignment));
        const int gx = c.x - layer.offsetX(), gy = c.y - layer.offsetY();
        EXPECT_EQ(layer.grid32.getPixel(gx, gy), corner) << c.alignment;
        EXPECT_EQ(layer.grid32.contentBounds(), TRect(gx, gy, 100, 50)) << c.alignment;
    }
}

// A folder's content is aligned as one: both layers inside keep their
// places relative to each other under one "Move Layers" record.
TEST(AlignCommand, AFolderMovesItsContentAsOne)
{
    TCommandBench b({{kFolder, kTopLevel, kCurrent}, {k32, 0}, {k32, 0}}, 1000, 800);
    paintContent100x50(b.doc.layer(1), 15, 25);
    paintContent100x50(b.doc.layer(2), 115, 75);
    expectRecordedAndReversible(
        b, [&] { return alignCommand(&b.controller, 8); }, {"Move Layers", kUndoLayersMove},
        "folder");
    // The 200 by 100 content ends at the bottom-right corner.
    EXPECT_EQ(contentCorner(b.doc.layer(1)).x, 800);
    EXPECT_EQ(contentCorner(b.doc.layer(1)).y, 700);
    EXPECT_EQ(contentCorner(b.doc.layer(2)).x, 900);
    EXPECT_EQ(contentCorner(b.doc.layer(2)).y, 750);
}

// The layer's own offset counts: content at layer-local (10, 20) of a layer
// at (5, 5) is moved by (435, 350) to the centre.
TEST(AlignCommand, TheLayerOffsetCounts)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 1000, 800);
    CMangaLayer& layer = b.doc.layer(0);
    layer.setOffset(5, 5);
    paintContent100x50(layer, 10, 20);
    ASSERT_NE(alignCommand(&b.controller, 4), 0u);
    const TPointD at = contentCorner(layer);
    EXPECT_EQ(at.x, 15 + 435);
    EXPECT_EQ(at.y, 25 + 350);
}

TEST(AlignCommand, AlignedContentAndOtherKindsRecordNothing)
{
    TCommandBench b({{k8, kTopLevel, kCurrent}}, 100, 80);
    b.doc.layer(0).grid8.setPixel(0, 0, 9);
    expectRefused(b, [&] { return alignCommand(&b.controller, 0); }, "already at the corner");
    TCommandBench v({{kVector, kTopLevel, kCurrent | kContent}});
    expectRefused(v, [&] { return alignCommand(&v.controller, 4); }, "vector layer");
    TCommandBench h({{k32, kTopLevel, kCurrent | kContent | kHidden}});
    expectRefused(h, [&] { return alignCommand(&h.controller, 4); }, "hidden layer");
}

// A half turn about the canvas centre with nearest sampling moves every
// pixel exactly; undo gives it back and redo the turned layer.
TEST(RotateLayerCommand, HalfTurnAboutTheCanvasCentre)
{
    for (int kind : {k1, k8, k32, k64}) {
        TCommandBench b({{kind, kTopLevel, kCurrent | kContent}}, 256, 128);
        paintContent(b.doc.layer(0), 40, 100);
        expectRecordedAndReversible(
            b, [&] { return rotateLayerCommand(&b.controller, 180.0, 0, nullptr); },
            {"Rotate Layer", kUndoLayer}, "kind " + std::to_string(kind));
        TCommandBench ref({{kind, kTopLevel, kCurrent}}, 256, 128);
        paintContent(ref.doc.layer(0), 245, 117);
        paintContent(ref.doc.layer(0), 215, 27);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, TDocCopy(*ref).doc), "") << kind;
    }
}

// A quarter turn that carries content off the layer's grid grows the grid
// to hold it: every pixel lands exactly where the clockwise turn about the
// canvas centre puts it, on every depth; undo and redo are exact.
TEST(RotateLayerCommand, TurnedContentBeyondTheGridIsKept)
{
    for (int kind : {k1, k8, k32, k64}) {
        SCOPED_TRACE(kind);
        TCommandBench b({{kind, kTopLevel, kCurrent}}, 256, 128);
        CMangaLayer& layer = b.doc.layer(0);
        for (int y = 10; y < 15; ++y)
            for (int x = 10; x < 30; ++x) {
                const uint32_t v = uint32_t(1 + x + 7 * y);
                if (kind == k1)
                    layer.grid1.setPixel(x, y, (x + y) & 1);
                else if (kind == k8)
                    layer.grid8.setPixel(x, y, uint8_t(v));
                else if (kind == k32)
                    layer.grid32.setPixel(x, y, 0xFF000000u | v);
                else
                    layer.grid64.setPixel(x, y, (uint64_t(0xFFFF) << 48) | v);
            }
        const TDocCopy before(*b);
        expectRecordedAndReversible(
            b, [&] { return rotateLayerCommand(&b.controller, 90.0, 1, nullptr); },
            {"Rotate Layer", kUndoLayer}, "quarter turn");
        const CMangaLayer& old = *before.doc.layerAt(0);
        const auto at = [](const CMangaLayer& l, int x, int y) -> uint64_t {
            x -= l.offsetX();
            y -= l.offsetY();
            if (l.is1bpp())
                return uint64_t(l.grid1.getPixel(x, y));
            if (l.is8bpp())
                return l.grid8.getPixel(x, y);
            if (l.is32bpp())
                return l.grid32.getPixel(x, y);
            return l.grid64.getPixel(x, y);
        };
        for (int y = 10; y < 15; ++y)
            for (int x = 10; x < 30; ++x)
                ASSERT_EQ(at(layer, 191 - y, x - 64), at(old, x, y)) << x << "," << y;
    }
}

// A free angle with bilinear sampling keeps the whole picture: the turned
// content's total alpha matches the original's.
TEST(RotateLayerCommand, AFreeAngleKeepsThePicture)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 200);
    CMangaLayer& layer = b.doc.layer(0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            layer.grid32.setPixel(x, y, 0xFF336699u);
    layer.grid32.compact();
    const auto alphaSum = [](const CImageTile32& g) {
        double sum = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                sum += g.getPixel(x, y) >> 24;
        return sum;
    };
    const double was = alphaSum(layer.grid32);
    expectRecordedAndReversible(
        b, [&] { return rotateLayerCommand(&b.controller, 30.0, 1, nullptr); },
        {"Rotate Layer", kUndoLayer}, "thirty degrees");
    EXPECT_GT(layer.grid32.width, 200);
    EXPECT_NEAR(alphaSum(layer.grid32), was, was * 0.01);
    // The middle keeps its colour.
    EXPECT_EQ(layer.grid32.getPixel(100 - layer.offsetX(), 100 - layer.offsetY()), 0xFF336699u);
}

// The dial's picture: the preview at the middle over the checkerboard, and
// a half turn puts its first pixel last.
TEST(RotateLayerCommand, TheDialShowsThePreviewTurned)
{
    std::vector<uint32_t> preview(8);
    for (size_t i = 0; i < preview.size(); ++i)
        preview[i] = 0xFF000000u | uint32_t(i + 1) * 20;
    const std::vector<uint32_t> still = turnedRotationPreview(preview, 4, 2, 0.0, 8, 8);
    ASSERT_EQ(still.size(), 64u);
    EXPECT_EQ(still[0], 0xFFF0F0F0u);
    EXPECT_EQ(still[4], 0xFFE0E0E0u);
    for (int y = 3; y < 5; ++y)
        for (int x = 2; x < 6; ++x)
            EXPECT_EQ(still[size_t(y * 8 + x)], preview[size_t((y - 3) * 4 + x - 2)]) << x << "," << y;
    const std::vector<uint32_t> half = turnedRotationPreview(preview, 4, 2, 180.0, 8, 8);
    EXPECT_NE(half, still);
    EXPECT_EQ(turnedRotationPreview({}, 0, 0, 30.0, 8, 8)[size_t(4 * 8 + 4)], 0xFFF0F0F0u);
}

TEST(RotateLayerCommand, NoAngleAndOtherKindsRecordNothing)
{
    TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
    expectRefused(b, [&] { return rotateLayerCommand(&b.controller, 0.0, 1, nullptr); }, "zero");
    TCommandBench v({{kVector, kTopLevel, kCurrent | kContent}});
    expectRefused(v, [&] { return rotateLayerCommand(&v.controller, 30.0, 1, nullptr); }, "vector");
}

} // namespace
} // namespace vemo::test
