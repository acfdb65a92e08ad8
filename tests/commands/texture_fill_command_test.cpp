// "Fill (Texture)": one exact record on each depth it fills, the selection
// and the layer offset it follows, and what it refuses without a record.
#include "edit_command_fixture.h"

#include "_manga/manga_select.h"
#include "canvas/command_frame.h"
#include "commands/texture_fill_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vemo::test {
namespace {

// Fills layers through fillTexture with a 2 by 2 opaque black texture and checks the pixels
// together with the undo history. The texture has a single colour, so a painted pixel has the same
// value wherever the pattern starts, and inked() can decide with one comparison per depth. Each
// case builds its own TCommandBench, and the fixture's helpers run the command from a lambda that
// returns 1 for a fill and 0 for a refusal.
CImageTile32 blackTexture()
{
    CImageTile32 t;
    EXPECT_TRUE(t.resize(2, 2));
    t.fill(0xFF000000u);
    return t;
}

// Whether the layer's pixel at (x, y) was painted.
bool inked(CMangaLayer& layer, int x, int y)
{
    // The same opaque black reads as the full colour at 32 bits, 255 at 8 bits and 1 at 1 bit. The
    // default branch reads the 1-bit grid, so a layer of another kind must not be passed here.
    switch (layer.type()) {
    case k32:
        return layer.grid32.getPixel(x, y) == 0xFF000000u;
    case k8:
        return layer.grid8.getPixel(x, y) == 255;
    default:
        return layer.grid1.getPixel(x, y) == 1;
    }
}

TEST(TextureFillCommandTest, EachDepthRecordsOnceAndUndoesExactly)
{
    const CImageTile32 texture = blackTexture();
    const struct {
        int kind;
        int type;
    } rows[] = {{k32, kUndoRect32}, {k8, kUndoRect8}, {k1, kUndoRect1}};
    for (const auto& r : rows) {
        TCommandBench b({{r.kind, kTopLevel, kCurrent}});
        expectRecordedAndReversible(
            b,
            [&] {
                return fillTexture(&b.controller, &texture, nullptr, nullptr, TTextureFill())
                           ? 1u
                           : 0u;
            },
            {"Fill (Texture)", r.type}, "kind " + std::to_string(r.kind));
        // These checks need the helper to return with the fill in place, not undone.
        CMangaLayer& layer = b.doc.layer(0);
        EXPECT_TRUE(inked(layer, 0, 0));
        EXPECT_TRUE(inked(layer, 255, 255)) << "no selection: the whole layer";
    }
}

TEST(TextureFillCommandTest, TheSelectionLimitsTheFillInLayerCoordinates)
{
    const CImageTile32 texture = blackTexture();
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    CMangaLayer& layer = b.doc.layer(0);
    // With this offset a document point lies 10 further left and 20 further up in the layer, so
    // the selection's corner (30, 40) becomes layer pixel (20, 20).
    layer.setOffset(10, 20);
    b.doc.select(TRect(30, 40, 5, 5)); // layer pixels (20, 20) .. (24, 24)
    ASSERT_TRUE(fillTexture(&b.controller, &texture, nullptr, nullptr, TTextureFill()));
    EXPECT_TRUE(inked(layer, 20, 20));
    EXPECT_TRUE(inked(layer, 24, 24));
    // The selection is five pixels wide from 20, so 24 is its last column, 25 the first one past
    // it and 19 the last one before it.
    EXPECT_FALSE(inked(layer, 25, 24));
    EXPECT_FALSE(inked(layer, 19, 20));
    EXPECT_EQ(layer.grid32.contentBounds(), TRect(20, 20, 5, 5));
    // The record covers more than the painted 5 by 5 pixels. A cell of 128 by 128 at the
    // document's origin, moved by (-10, -20), ends at (118, 108), and its part at negative
    // coordinates is cut off.
    EXPECT_EQ(b.history.lastEntry()->rect, TRect(0, 0, 118, 108))
        << "the selection's tile cell moved into the layer, cut to its grid";
}

TEST(TextureFillCommandTest, RefusedFillsRecordNothing)
{
    const CImageTile32 texture = blackTexture();
    // Each row breaks one condition and keeps the others valid, so a refusal can be put down to
    // that condition.
    const struct {
        const char* what;
        TLayerSpec layer;
        bool withTexture;
        bool running;
    } rows[] = {
        {"hidden layer", {k32, kTopLevel, kCurrent | kHidden}, true, false},
        {"locked layer", {k32, kTopLevel, kCurrent | kLocked}, true, false},
        {"16-bit layer", {k16, kTopLevel, kCurrent}, true, false},
        {"64-bit layer", {k64, kTopLevel, kCurrent}, true, false},
        {"no texture", {k32, kTopLevel, kCurrent}, false, false},
        {"a command running", {k32, kTopLevel, kCurrent}, true, true},
    };
    for (const auto& r : rows) {
        TCommandBench b({r.layer});
        // Declared outside the if so that the scope lasts through the refused call, and after the
        // bench so that it is destroyed before the controller it points to.
        std::unique_ptr<CCommandRunningScope> running;
        if (r.running)
            running = std::make_unique<CCommandRunningScope>(&b.controller);
        expectRefused(
            b,
            [&] {
                return fillTexture(&b.controller, r.withTexture ? &texture : nullptr, nullptr,
                                   nullptr, TTextureFill())
                           ? 1u
                           : 0u;
            },
            r.what);
    }
}

} // namespace
} // namespace vemo::test
