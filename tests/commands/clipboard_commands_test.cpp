// Copy, cut and paste through the system clipboard: the selected part of a
// layer of each depth, of the mask and of the merged picture, back in place
// in the same document and at the origin in another, pixels and alpha
// exact; a cut erases only what the clipboard took.
#include "edit_command_fixture.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "commands/clipboard_commands.h"
#include "formats/clipboard_image.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"
#include "support/offscreen_gui_application.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace vemo::test {
namespace {

// One application for the whole binary (the clipboard needs it), offscreen.
void needClipboard()
{
    // Has to come before the first use of the clipboard, which Qt provides only once the
    // application object exists.
    test::offscreenGuiApplication("test_commands");
    // The clipboard outlives a single test, so it is emptied here; otherwise a paste could succeed
    // with an image left by an earlier test.
    QGuiApplication::clipboard()->clear();
}

// Half-transparent colours that differ at every pixel of (8, 8) .. (39, 39).
uint32_t colourAt(int x, int y) { return (uint32_t(0x40 + x) << 24) | (uint32_t(x * 5) << 16) | (uint32_t(y * 7) << 8) | 0x11u; }

// Fills the 32 by 32 square at (8, 8) in the grid that matches the layer's type. The 8-bit values
// run from 32 to 156, so they fit a byte and are never zero, which keeps them apart from empty
// pixels; a 1-bit layer gets a checkerboard.
void paintSquare(CMangaLayer& l)
{
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 40; ++x)
            switch (l.type()) {
            case kLayerType32Bit: l.grid32.setPixel(x, y, colourAt(x, y)); break;
            case kLayerType8Bit: l.grid8.setPixel(x, y, uint8_t(x * 3 + y)); break;
            default: l.grid1.setPixel(x, y, (x + y) & 1); break;
            }
}

// Gives the three depths one return type so that a single comparison serves them all. A 32-bit
// colour with a high alpha turns negative as an int, which does no harm as long as both sides of
// the comparison come through here.
int pixel(const CMangaLayer& l, int x, int y)
{
    switch (l.type()) {
    case kLayerType32Bit: return int(l.grid32.getPixel(x, y));
    case kLayerType8Bit: return l.grid8.getPixel(x, y);
    default: return l.grid1.getPixel(x, y);
    }
}

TEST(ClipboardCommandsTest, CopyAndPasteInPlaceKeepEveryPixelOfEachDepth)
{
    needClipboard();
    const struct {
        int kind;
        const char* paste;
    } rows[] = {{k32, "Paste (32bpp)"}, {k8, "Paste (8bpp)"}, {k1, "Paste (1bpp)"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.paste);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& source = b.doc.layer(0);
        paintSquare(source);
        // Lies wholly within the painted square and covers x 12 to 31 and y 14 to 31, so there is
        // ink on every side of it that the copy must leave out.
        b.doc.select(TRect(12, 14, 20, 18));
        ASSERT_TRUE(copyCommand(&b.controller));
        EXPECT_EQ(b.history.count(), 0) << "a copy records nothing";
        expectRecordedAndReversible(b, [&] { return pasteClipboard(&b.controller); },
                                    {row.paste, kUndoLayerAdd}, row.paste);
        ASSERT_EQ(b->layerCount(), 2);
        const CMangaLayer& pasted = *b->currentLayer();
        EXPECT_EQ(pasted.type(), row.kind);
        // The pixels outside the selection are compared as well, which catches a paste that is
        // shifted or brings too much. The assertion stops at the first mismatch instead of
        // reporting thousands.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= 12 && x < 32 && y >= 14 && y < 32;
                ASSERT_EQ(pixel(pasted, x, y), inside ? pixel(source, x, y) : 0) << x << ", " << y;
            }
    }
}

TEST(ClipboardCommandsTest, APasteIntoAnotherDocumentLandsAtTheOrigin)
{
    needClipboard();
    TCommandBench a({{k32, kTopLevel, kCurrent}});
    TCommandBench other({{k32, kTopLevel, kCurrent}});
    paintSquare(a.doc.layer(0));
    a.doc.select(TRect(10, 10, 4, 4));
    ASSERT_TRUE(copyCommand(&a.controller));
    // The paste returns a record number, and zero means that nothing was pasted.
    ASSERT_NE(pasteClipboard(&other.controller), 0u);
    const CMangaLayer& pasted = *other->currentLayer();
    // The selection's corner (10, 10) moves to (0, 0), so its last pixel (13, 13) lands at (3, 3)
    // and (4, 4) is the first one beyond the image.
    EXPECT_EQ(pasted.grid32.getPixel(0, 0), colourAt(10, 10));
    EXPECT_EQ(pasted.grid32.getPixel(3, 3), colourAt(13, 13));
    EXPECT_EQ(pasted.grid32.getPixel(4, 4), 0u);
}

TEST(ClipboardCommandsTest, TheShapeOfTheSelectionCutsTheCopy)
{
    needClipboard();
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    paintSquare(b.doc.layer(0));
    b.doc.layer(0).grid32.setPixel(12, 11, 0xF0123456u);
    // The mask is written pixel by pixel because the case needs a shape that is no rectangle and a
    // pixel that is only partly selected.
    CMangaSelect& s = *b->currentSelection();
    s.mask.setPixel(10, 10, 255);
    s.mask.setPixel(12, 11, 128);
    s.mode = 3;
    TCopiedImage copied;
    ASSERT_TRUE(copyLayerImage(&b.controller, copied));
    EXPECT_EQ(copied.depth, 32);
    // The copy is cut to the box around the selected pixels: x 10 to 12 and y 10 to 11 give an
    // image of 3 by 2 whose corner is (10, 10).
    EXPECT_EQ(copied.x, 10);
    EXPECT_EQ(copied.y, 10);
    ASSERT_EQ(copied.image32.width, 3);
    ASSERT_EQ(copied.image32.height, 2);
    EXPECT_EQ(copied.image32.getPixel(0, 0), colourAt(10, 10));
    EXPECT_EQ(copied.image32.getPixel(1, 0), 0u) << "outside the selection";
    // The alpha loses what the mask lacks to full: 255 - 128 is 127, and 240 - 127 is 113, or
    // 0x71. Scaling the alpha by the mask would give about 120 instead. The colour bits stay as
    // they were.
    EXPECT_EQ(copied.image32.getPixel(2, 1), 0x71123456u) << "half selected: 0xF0 less 127";
}

TEST(ClipboardCommandsTest, TheMaskAndTheMergedPictureCopyToo)
{
    needClipboard();
    // The layer itself is 32-bit, so a depth of 8 in the result shows that the mask was copied in
    // its place while it is being edited.
    TCommandBench b({{k32, kTopLevel, kCurrent | kMaskEdit | kMaskContent}});
    TCopiedImage mask;
    ASSERT_TRUE(copyLayerImage(&b.controller, mask));
    EXPECT_EQ(mask.depth, 8);
    EXPECT_NE(mask.image8.getPixel(20, 20), 0);

    // Each layer holds one pixel that the other lacks, so finding both in the picture proves that
    // the two were merged and not just the current one copied.
    TCommandBench merged({{k32, kTopLevel, kCurrent}, {k32, kTopLevel, 0}});
    merged.doc.layer(0).grid32.setPixel(5, 5, 0xFF0000FFu);
    merged.doc.layer(1).grid32.setPixel(6, 5, 0xFF00FF00u);
    TCopiedImage picture;
    ASSERT_TRUE(copyMergedImage(&merged.controller, picture));
    EXPECT_EQ(picture.image32.getPixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(picture.image32.getPixel(6, 5), 0xFF00FF00u);
    EXPECT_EQ(picture.image32.getPixel(7, 5), 0u) << "a transparent background";
}

TEST(ClipboardCommandsTest, CutTakesTheSelectedPartAway)
{
    needClipboard();
    for (int kind : {k32, k8, k1}) {
        TCommandBench b({{kind, kTopLevel, kCurrent}});
        CMangaLayer& l = b.doc.layer(0);
        paintSquare(l);
        const int kept = pixel(l, 30, 30);
        // Covers 8 to 23 in both directions, so (9, 9) falls to the cut while (30, 30), also
        // within the painted square, must survive it.
        b.doc.select(TRect(8, 8, 16, 16));
        expectRecordedAndReversible(b, [&] { return cutSelection(&b.controller); },
                                    {"Cut", kind == k32 ? kUndoRect32 : (kind == k8 ? kUndoRect8 : kUndoRect1)},
                                    "cut");
        EXPECT_EQ(pixel(l, 9, 9), 0);
        EXPECT_EQ(pixel(l, 30, 30), kept);
        ASSERT_TRUE(clipboardHasImage());
        // The receiving document holds a 32-bit layer for every kind, so the type of the pasted
        // layer can come only from the clipboard.
        TCommandBench other({{k32, kTopLevel, kCurrent}});
        ASSERT_NE(pasteClipboard(&other.controller), 0u);
        EXPECT_EQ(other->currentLayer()->type(), kind) << "the depth travels with the image";
    }
}

// Without a selection the whole-layer form cuts the whole layer under one
// snapshot; the plain form does nothing.
TEST(ClipboardCommandsTest, AWholeLayerCutEmptiesTheLayer)
{
    needClipboard();
    for (int kind : {k32, k8, k1}) {
        SCOPED_TRACE(kind);
        TCommandBench b({{kind, kTopLevel, kCurrent}});
        CMangaLayer& l = b.doc.layer(0);
        paintSquare(l);
        // Read before the cut, since the layer has nothing left to compare with afterwards.
        const int painted = pixel(l, 20, 20);
        // Tried first on the same bench: a refusal changes nothing, so the whole-layer cut that
        // follows still finds the full layer.
        expectRefused(b, [&] { return cutCommand(&b.controller, false); }, "no selection");
        expectRecordedAndReversible(b, [&] { return cutCommand(&b.controller, true); },
                                    {"Cut", kUndoLayer}, "whole layer");
        EXPECT_EQ(pixel(l, 20, 20), 0);
        // Asks the grid as a whole, because a single empty pixel would not show that the rest had
        // gone too.
        EXPECT_FALSE(kind == k32 ? l.grid32.hasContent()
                                 : kind == k8 ? l.grid8.hasContent() : l.grid1.hasContent());
        TCommandBench other({{k32, kTopLevel, kCurrent}});
        ASSERT_NE(pasteClipboard(&other.controller), 0u);
        EXPECT_EQ(pixel(*other->currentLayer(), 20, 20), painted) << "the layer went to the clipboard";
    }
}

TEST(ClipboardCommandsTest, RefusedCutsChangeNothing)
{
    needClipboard();
    // Each row breaks one condition and keeps the others: the first has content but no selection,
    // while the rest have a selection and a layer that cannot be cut.
    const struct {
        const char* what;
        int kind;
        unsigned flags;
        bool select;
    } rows[] = {
        {"nothing selected", k32, kContent, false},
        {"a vector layer", kVector, kContent, true},
        {"a 64-bit layer", k64, kContent, true},
        {"a hidden layer", k32, kContent | kHidden, true},
    };
    for (const auto& row : rows) {
        TCommandBench b({{row.kind, kTopLevel, kCurrent | row.flags}});
        if (row.select)
            b.doc.select(TRect(0, 0, 32, 32));
        expectRefused(b, [&] { return cutSelection(&b.controller); }, row.what);
    }
}

TEST(ClipboardCommandsTest, AnInsertedImageGrowsTheNewGrid)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 100, 100);
    CImageTile32 image;
    ASSERT_TRUE(image.resize(300, 20));
    // Marks the far corner of the image, which ends up at (10 + 299, 5 + 19), or (309, 24), well
    // outside the 100 by 100 canvas.
    image.setPixel(299, 19, 0x80FFFFFFu);
    expectRecordedAndReversible(
        b, [&] { return insertImage(&b.controller, &image, nullptr, nullptr, 10, 5, "Import"); },
        {"Import", kUndoLayerAdd}, "import");
    const CMangaLayer& l = *b->currentLayer();
    // The grid covers both the canvas and the image: 10 + 300 makes it 310 wide, while 5 + 20
    // stays under 100 and leaves the height alone.
    EXPECT_EQ(l.grid32.width, 310);
    EXPECT_EQ(l.grid32.height, 100);
    EXPECT_EQ(l.grid32.getPixel(309, 24), 0x80FFFFFFu);
    // With no image of any depth there is nothing to insert, and the call returns zero in place of
    // a record.
    EXPECT_EQ(insertImage(&b.controller, nullptr, nullptr, nullptr, 0, 0, "Import"), 0u);
}

TEST(ClipboardCommandsTest, AVectorLayerTakesTheImageAsAnImageObject)
{
    const struct {
        int depth;
        const char* name;
    } rows[] = {{32, "Paste (32bpp)"}, {8, "Paste (8bpp)"}, {1, "Paste (1bpp)"}};
    for (const auto& row : rows) {
        // The vector layer is the current one, so the image becomes an object in it: the layer
        // count stays at two and the record is of the kind for an added object, not for an added
        // layer.
        TCommandBench b({{k32, kTopLevel}, {kVector, kTopLevel, kCurrent}}, 100, 100);
        CImageTile32 image32;
        CImageTile8 image8;
        CImageTile1 image1;
        ASSERT_TRUE(image32.resize(30, 20) && image8.resize(30, 20) && image1.resize(30, 20));
        image32.setPixel(29, 19, 0x80FFFFFFu);
        image8.setPixel(29, 19, 77);
        image1.setPixel(29, 19, 1);
        expectRecordedAndReversible(
            b,
            [&] {
                // Exactly one of the three pointers is set, and which one it is tells the command
                // the depth.
                return insertImage(&b.controller, row.depth == 32 ? &image32 : nullptr,
                                   row.depth == 8 ? &image8 : nullptr,
                                   row.depth == 1 ? &image1 : nullptr, 10, 5, row.name);
            },
            {row.name, kUndoVectorAdded}, row.name);
        ASSERT_EQ(b->layerCount(), 2);
        const CMangaLayer& layer = *b->layerAt(1);
        ASSERT_EQ(layer.vectorObjects().objects().count(), 1);
        const CVectorObject& object = *layer.vectorObjects().objects().at(0);
        EXPECT_EQ(object.kind(), kVectorImage);
        EXPECT_EQ(object.props.dpi, b->dpi());
        // The position is kept on the object and the pixels keep their own coordinates, so the
        // corner is still read at (29, 19) below. On a raster layer the same insert shifts the
        // pixels within the grid.
        EXPECT_EQ(object.x(), 10);
        EXPECT_EQ(object.y(), 5);
        switch (row.depth) {
        case 32: EXPECT_EQ(object.content32.getPixel(29, 19), 0x80FFFFFFu); break;
        case 8: EXPECT_EQ(object.content8.getPixel(29, 19), 77); break;
        default: EXPECT_EQ(object.content1.getPixel(29, 19), 1); break;
        }
    }
}

// The own clipboard keeps whole layers: a copy of two selected layers with a
// selection and its paste into the same document put the selected pixels
// back where they were, in new layers with fresh ids, under one record.
TEST(ClipboardCommandsTest, TheOwnClipboardPastesWholeLayersBackInPlace)
{
    for (const bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection);
        // One layer is marked selected and the other is only current; the copy is expected to take
        // both.
        TCommandBench b({{k32, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}}, 64, 64);
        paintSquare(*b->layerAt(0));
        paintSquare(*b->layerAt(1));
        if (withSelection)
            for (int y = 10; y < 20; ++y)
                for (int x = 12; x < 30; ++x)
                    b->currentSelection()->mask.setPixel(x, y, 255);
        TPartsBundle parts;
        // This document plays the clipboard, apart from the system one, which is why the test has
        // no need of needClipboard.
        CMangaDoc clipboard(&parts);
        TRect origin;
        ASSERT_TRUE(copyLayersToOwnClipboard(&b.controller, clipboard, origin));
        ASSERT_EQ(clipboard.layerCount(), 2);
        EXPECT_FALSE(isClipboardSimple(&clipboard));
        // The origin is the rectangle the copy was taken from, and the paste needs it to put the
        // layers back in place. The mask covers x 12 to 29 and y 10 to 19, hence 18 by 10; without
        // a selection it is the whole canvas.
        EXPECT_EQ(origin, withSelection ? TRect(12, 10, 18, 10) : TRect(0, 0, 64, 64));
        EXPECT_EQ(clipboard.width(), origin.width);

        expectRecordedAndReversible(
            b, [&] { return pasteOwnClipboard(&b.controller, clipboard, origin); },
            {"Paste Own Clipboard", kUndoDocument}, "paste");
        ASSERT_EQ(b->layerCount(), 4);
        for (int i = 0; i < 2; ++i) {
            // The pasted layers sit above the two sources in the same order, so layer 2 + i
            // answers to layer i.
            const CMangaLayer& pasted = *b->layerAt(2 + i);
            const CMangaLayer& source = *b->layerAt(i);
            EXPECT_EQ(pasted.type(), source.type());
            EXPECT_GT(pasted.id(), 2);
            // The first two points are opposite corners of the selection, the next two are corners
            // of the painted square, and (30, 20) is painted but lies one step beyond the
            // selection.
            for (const auto& [x, y] : {std::pair{12, 10}, std::pair{29, 19}, std::pair{8, 8},
                                       std::pair{39, 39}, std::pair{30, 20}}) {
                const bool inside = !withSelection || (x >= 12 && x < 30 && y >= 10 && y < 20);
                EXPECT_EQ(pixel(pasted, x, y), inside ? pixel(source, x, y) : 0) << x << "," << y;
            }
        }
    }
}

TEST(ClipboardCommandsTest, OneClipboardLayerJoinsTheFolderOfTheCurrentLayer)
{
    // The second value of a layer's entry is the index of its parent, so the raster layer starts
    // out inside the folder at index 0.
    TCommandBench b({{kFolder, kTopLevel}, {k32, 0, kCurrent}}, 64, 64);
    b->layerAt(1)->grid32.setPixel(5, 6, 0xFF112233u);
    TPartsBundle parts;
    CMangaDoc clipboard(&parts);
    TRect origin;
    ASSERT_TRUE(copyLayersToOwnClipboard(&b.controller, clipboard, origin));
    // A simple clipboard takes the short way in: its paste is recorded as one added layer, where
    // the paste of two layers above needs a record of the whole document.
    EXPECT_TRUE(isClipboardSimple(&clipboard));
    expectRecordedAndReversible(
        b, [&] { return pasteOwnClipboard(&b.controller, clipboard, origin); },
        {"Paste Own Clipboard", kUndoLayerAdd}, "paste");
    ASSERT_EQ(b->layerCount(), 3);
    const CMangaLayer& pasted = *b->currentLayer();
    // The new layer goes directly above the one that was current, at index 1, and becomes current
    // itself. The two existing layers hold ids 1 and 2, so it gets 3.
    EXPECT_EQ(b->currentLayerIndex(), 2);
    EXPECT_EQ(pasted.parentId(), b->layerAt(0)->id());
    EXPECT_EQ(pasted.id(), 3);
    EXPECT_EQ(pasted.grid32.getPixel(5, 6), 0xFF112233u);
}

TEST(ClipboardCommandsTest, OnlyOnePlainRasterLayerIsASimpleClipboard)
{
    // The refused rows differ from the accepted ones in one respect each: a vector layer, a mask,
    // a folder, or a second layer.
    const struct {
        std::vector<TLayerSpec> layers;
        bool simple;
    } rows[] = {
        {{{k32, kTopLevel, kCurrent}}, true},
        {{{k8, kTopLevel, kCurrent}}, true},
        {{{kVector, kTopLevel, kCurrent}}, false},
        {{{k32, kTopLevel, kCurrent | kMask}}, false},
        {{{kFolder, kTopLevel, kCurrent}}, false},
        {{{k32, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}}, false},
    };
    // Having no clipboard document at all counts as simple too, so callers may ask without testing
    // for null first.
    EXPECT_TRUE(isClipboardSimple(nullptr));
    for (const auto& row : rows) {
        TCommandBench b(row.layers, 32, 32);
        TPartsBundle parts;
        CMangaDoc clipboard(&parts);
        TRect origin;
        ASSERT_TRUE(copyLayersToOwnClipboard(&b.controller, clipboard, origin));
        EXPECT_EQ(isClipboardSimple(&clipboard), row.simple) << row.layers.size();
    }
}

} // namespace
} // namespace vemo::test
