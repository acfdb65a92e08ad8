// The layer list's rows as pictures: for a stack holding every kind of row,
// each element (thumbnail, mask with its cross, link box and edit frames,
// icons, swatch, gear, Ctrl mark, folder preview) is looked for by its
// pixels where the row puts it, and the row's labels by their text.
#include "controls/layer_list_view.h"

#include "commands/edit_command_fixture.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_anime.h"
#include "core/key_state.h"
#include "core/ui_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::test::list_painting {
namespace {
using namespace vemo::test;

constexpr int kRow = 40;
constexpr int kSide = 64; // the document; its thumbnails fill the 36-pixel box
constexpr int kWidth = 300;

// Row geometry at scale 1, in row coordinates (the list adds the indent).
constexpr int kThumbX = 47, kThumbY = 20, kBox = 36;
constexpr int kMaskX = kThumbX + 12 + 40; // the mask thumbnail's centre
constexpr int kLinkX = 68, kLinkY = 15;   // the link box's top-left

// Icons in colours nothing else uses, so that their pixels say where they went.
constexpr uint32_t kLockColour = 0xFF113355u;
constexpr uint32_t kDraftColour = 0xFF225511u;
constexpr uint32_t kClipColour = 0xFF7070E0u;
constexpr uint32_t kOpenColour = 0xFFC08020u;
constexpr uint32_t kClosedColour = 0xFF806010u;
constexpr uint32_t kGearColour = 0xFF000000u;

CImage32 solid(int w, int h, uint32_t colour)
{
    CImage32 image(w, h);
    image.fill(colour);
    return image;
}

// Every pixel of the layer's grid set (a masking layer: the left half only).
void fillLayer(CMangaLayer& layer, bool leftHalf = false)
{
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < (leftHalf ? kSide / 2 : kSide); ++x) {
            if (layer.is1bpp())
                layer.grid1.setPixel(x, y, 1);
            else if (layer.is8bpp())
                layer.grid8.setPixel(x, y, 255);
            else if (layer.is16bpp())
                layer.grid16.setPixel(x, y, 0xFFFF);
            else if (layer.is64bpp())
                layer.grid64.setPixel(x, y, uint64_t(0xFFFF) << 48 | uint64_t(0xFFFF) << 16); // green
            else
                layer.grid32.setPixel(x, y, 0xFFFF00FFu);
        }
    layer.updateCache(true);
}

enum : int {
    kOne, kEight, kSixteen, kThirtyTwo, kSixtyFour, kPenRow, kLockedRow, kDraftRow,
    kMaskLinked, kMaskDisabled, kMaskEdited, kMaskingRow, kStencilRow, kClipBase, kClippingRow,
    kOpenChild, kOpenFolder, kClosedChild, kClosedFolder, kTopRow, kRows
};

std::vector<TLayerSpec> everyKind()
{
    std::vector<TLayerSpec> s(kRows);
    s[kOne] = {k1, kTopLevel, 0};
    s[kEight] = {k8, kTopLevel, 0};
    s[kSixteen] = {k16, kTopLevel, 0};
    s[kThirtyTwo] = {k32, kTopLevel, 0};
    s[kSixtyFour] = {k64, kTopLevel, 0};
    s[kPenRow] = {kPen, kTopLevel, 0};
    s[kLockedRow] = {k32, kTopLevel, kLocked};
    s[kDraftRow] = {k32, kTopLevel, kDraft};
    s[kMaskLinked] = {k32, kTopLevel, kMask | kMaskContent};
    s[kMaskDisabled] = {k32, kTopLevel, kMask};
    s[kMaskEdited] = {k32, kTopLevel, kMaskEdit};
    s[kMaskingRow] = {k8, kTopLevel, kMasking};
    s[kStencilRow] = {k8, kTopLevel, kStencil};
    s[kClipBase] = {k32, kTopLevel, 0};
    s[kClippingRow] = {k32, kTopLevel, kClipping};
    s[kOpenChild] = {k32, kOpenFolder, 0};
    s[kOpenFolder] = {kFolder, kTopLevel, 0};
    s[kClosedChild] = {k32, kClosedFolder, 0};
    s[kClosedFolder] = {kFolder, kTopLevel, kClosed};
    s[kTopRow] = {k32, kTopLevel, kCurrent};
    return s;
}

struct PaintBench {
    PaintBench() : bench(everyKind(), kSide, kSide)
    {
        CMangaDoc& doc = *bench;
        doc.layerAt(kOne)->setColor(0xFFFF0000u);
        doc.layerAt(kEight)->setColor(0xFF0000FFu);
        doc.layerAt(kSixteen)->setColor(0xFF00C000u);
        for (int i : {kOne, kEight, kSixteen, kThirtyTwo, kSixtyFour, kOpenChild})
            fillLayer(*doc.layerAt(i));
        fillLayer(*doc.layerAt(kMaskingRow), true);
        fillLayer(*doc.layerAt(kStencilRow), true);
        // The first mask hides everything (its thumbnail black) and stays
        // linked; the second is disabled and unlinked.
        CLayerMask* mask = doc.layerAt(kMaskLinked)->mask();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                mask->image.setPixel(x, y, 0xFFFF);
        mask->updateMipmap();
        doc.layerAt(kMaskDisabled)->mask()->enabled = 0;
        doc.layerAt(kMaskDisabled)->mask()->updateMipmap();
        doc.layerAt(kMaskDisabled)->setMaskLinked(false);
        doc.layerAt(kMaskEdited)->mask()->updateMipmap();

        list.setLockIcon(solid(9, 14, kLockColour));
        list.setDraftIcon(solid(10, 10, kDraftColour));
        list.setClipIcon(solid(9, 10, kClipColour));
        list.setFolderIcon(solid(41, 41, kOpenColour), 0);
        list.setFolderIcon(solid(41, 41, kClosedColour), 1);
        list.setGearIcon(&gear);
        list.resize(&bench.view, kWidth, kRow * kRows);
        layerListRows(&bench.view, layers, indices);
    }
    // The top of layer i's row in the list; -1 when it is not listed.
    int rowTop(int layer) const
    {
        for (size_t p = 0; p < indices.size(); ++p)
            if (indices[p] == layer)
                return int(indices.size() - 1 - p) * kRow;
        return -1;
    }
    int indent(int layer) { return CLayerListView::rowIndent(*bench, layer); }
    // A pixel of layer i's row, in row coordinates.
    uint32_t at(int layer, int x, int y) { return list.image().getPixel(indent(layer) + x, rowTop(layer) + y); }
    void hover(int layer, int x, int y = kRow / 2)
    {
        list.mouseMove(&bench.view, indent(layer) + x, rowTop(layer) + y);
    }
    void paint() { list.render(&bench.view); }
    const TLayerRowLabel* label(int layer, const std::wstring& text)
    {
        for (const TLayerRowLabel& l : list.labels())
            if (l.text == text && l.y >= rowTop(layer) && l.y < rowTop(layer) + kRow)
                return &l;
        return nullptr;
    }

    TCommandBench bench;
    CImage32 gear = solid(18, 18, kGearColour);
    CLayerListView list;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
};

uint32_t rgb(uint32_t p) { return p & 0xFFFFFFu; }

bool dark(uint32_t p)
{
    return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
}

class LayerListPainting : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDarkTheme(false);
        setUiScale(1.0);
    }
};

TEST_F(LayerListPainting, ThumbnailsOfEveryDepthShowTheirPixels)
{
    PaintBench b;
    b.paint();
    const struct {
        int layer;
        uint32_t colour; // the thumbnail's middle
    } cases[] = {
        {kOne, 0xFF0000u},   {kEight, 0x0000FFu},     {kSixteen, 0x00C000u},
        {kThirtyTwo, 0xFF00FFu}, {kSixtyFour, 0x00FF00u}, {kOpenChild, 0xFF00FFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rgb(b.at(c.layer, kThumbX, kThumbY)), c.colour) << "layer " << c.layer;
    // An empty layer shows the checkerboard's white or grey.
    const uint32_t empty = rgb(b.at(kPenRow, kThumbX, kThumbY));
    EXPECT_TRUE(empty == 0xFFFFFFu || empty == 0xE0E0E0u) << std::hex << empty;
    // The box's outline: black at half opacity over the checkerboard.
    EXPECT_LT((b.at(kThirtyTwo, kThumbX - kBox / 2, kThumbY) >> 8) & 0xFF, 0xA0u);
}

TEST_F(LayerListPainting, MaskingLayersShowTheirContentInTheOppositeColour)
{
    PaintBench b;
    b.paint();
    // The content fills the left half of the layer, so of its thumbnail.
    EXPECT_EQ(rgb(b.at(kMaskingRow, kThumbX - 8, kThumbY)), 0x000000u);
    EXPECT_EQ(rgb(b.at(kMaskingRow, kThumbX + 8, kThumbY)), 0xFFFFFFu);
    EXPECT_EQ(rgb(b.at(kStencilRow, kThumbX - 8, kThumbY)), 0xFFFFFFu);
    EXPECT_EQ(rgb(b.at(kStencilRow, kThumbX + 8, kThumbY)), 0x000000u);
    const TLayerRowLabel* stencil = b.label(kStencilRow, L"L12 [Stencil]");
    EXPECT_NE(stencil, nullptr);
}

TEST_F(LayerListPainting, MasksShowThumbnailCrossLinkAndEditFrames)
{
    PaintBench b;
    b.paint();
    // A mask that hides everything is black on its white box; an empty one white.
    EXPECT_EQ(rgb(b.at(kMaskLinked, kMaskX, kThumbY)), 0x000000u);
    EXPECT_EQ(rgb(b.at(kMaskEdited, kMaskX, kThumbY)), 0xFFFFFFu);
    // The disabled mask's red cross runs through the box's middle; the
    // enabled ones have none.
    const uint32_t cross = b.at(kMaskDisabled, kMaskX, kThumbY);
    EXPECT_GT((cross >> 16) & 0xFF, 0xC0u) << std::hex << cross;
    EXPECT_LT((cross >> 8) & 0xFF, 0x80u) << std::hex << cross;
    EXPECT_EQ(rgb(b.at(kMaskEdited, kMaskX + 5, kThumbY + 5)), 0xFFFFFFu);
    // The link box: filled dark inside while linked, white while not.
    EXPECT_EQ(rgb(b.at(kMaskLinked, kLinkX + 5, kLinkY + 5)), 0x404040u);
    EXPECT_EQ(rgb(b.at(kMaskLinked, kLinkX, kLinkY)), 0xFFFFFFu);
    EXPECT_EQ(rgb(b.at(kMaskDisabled, kLinkX + 5, kLinkY + 5)), 0xFFFFFFu);
    // The edit target's frames: grey two pixels out, white one pixel out of
    // the box it edits.
    const int maskLeft = kMaskX - kBox / 2, layerLeft = kThumbX - kBox / 2;
    EXPECT_EQ(rgb(b.at(kMaskEdited, maskLeft - 2, kThumbY)), 0x808080u);
    EXPECT_EQ(rgb(b.at(kMaskEdited, maskLeft - 1, kThumbY)), 0xFFFFFFu);
    EXPECT_NE(rgb(b.at(kMaskEdited, layerLeft - 2, kThumbY)), 0x808080u);
    EXPECT_EQ(rgb(b.at(kMaskLinked, layerLeft - 2, kThumbY)), 0x808080u);
    EXPECT_EQ(rgb(b.at(kMaskLinked, layerLeft - 1, kThumbY)), 0xFFFFFFu);
    EXPECT_NE(rgb(b.at(kMaskLinked, maskLeft - 2, kThumbY)), 0x808080u);
    // No mask, no box, and the name starts where the mask's box would be.
    EXPECT_EQ(rgb(b.at(kThirtyTwo, kMaskX, kThumbY)), rgb(themeListBackground()));
    const TLayerRowLabel* masked = b.label(kMaskLinked, L"L8");
    const TLayerRowLabel* plain = b.label(kThirtyTwo, L"L3");
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(masked->x - plain->x, 52);
}

TEST_F(LayerListPainting, IconsSwatchesAndLabelsSitAtTheRowsRightPlaces)
{
    PaintBench b;
    b.paint();
    // Lock over the eye column's right edge; draft at the right.
    EXPECT_EQ(b.at(kLockedRow, 17, 14), kLockColour);
    EXPECT_EQ(b.at(kLockedRow, 25, 27), kLockColour);
    EXPECT_NE(b.at(kThirtyTwo, 17, 14), kLockColour);
    const int right = kWidth;
    EXPECT_EQ(b.at(kDraftRow, right - 15, 6), kDraftColour);
    EXPECT_NE(b.at(kThirtyTwo, right - 15, 6), kDraftColour);
    // Folders show their icon, open or closed.
    EXPECT_EQ(b.at(kOpenFolder, kThumbX, kThumbY), kOpenColour);
    EXPECT_EQ(b.at(kClosedFolder, kThumbX, kThumbY), kClosedColour);
    EXPECT_EQ(b.rowTop(kClosedChild), -1) << "a closed folder's layers are not listed";
    // The clipping mark in the gap left of the indented row.
    const int clipTop = b.rowTop(kClippingRow);
    EXPECT_EQ(b.indent(kClippingRow), 10);
    // 0x7070E0 multiplied into the light theme's list border 0x808080.
    EXPECT_EQ(rgb(b.list.image().getPixel(3, clipTop + 22)), 0x383870u);
    EXPECT_NE(rgb(b.list.image().getPixel(3, b.rowTop(kClipBase) + 22)), 0x383870u);
    // In the dark theme the inverted mark (0x8F8F1F) is added to its border
    // 0x4A4747.
    setDarkTheme(true);
    b.paint();
    EXPECT_EQ(rgb(b.list.image().getPixel(3, clipTop + 22)), 0xD9D666u);
    setDarkTheme(false);
    b.paint();
    // Colour swatches with the depth on 1- and 8-bit rows, "V" on the pen row.
    const int swatchX = right - 10 - 4, swatchY = 25;
    EXPECT_EQ(rgb(b.at(kOne, swatchX + 5, swatchY + 5)), 0xFF0000u);
    EXPECT_EQ(rgb(b.at(kOne, swatchX - 1, swatchY + 5)), 0x808080u);
    EXPECT_EQ(rgb(b.at(kEight, swatchX + 5, swatchY + 5)), 0x0000FFu);
    // A masking 8-bit layer (indented as clipping) has no swatch.
    EXPECT_EQ(rgb(b.at(kMaskingRow, swatchX - 10 + 5, swatchY + 5)), rgb(themeListBackground()));
    const TLayerRowLabel* one = b.label(kOne, L"1");
    const TLayerRowLabel* eight = b.label(kEight, L"8");
    const TLayerRowLabel* pen = b.label(kPenRow, L"V");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(eight, nullptr);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(one->x, swatchX - 8);
    EXPECT_EQ(one->height, kRow / 4);
    EXPECT_EQ(pen->x, right - 4 - 8);
    EXPECT_EQ(b.label(kThirtyTwo, L"V"), nullptr);
    // The current row shows the gear, the others none.
    const int gearX = right - 18 - 4, gearY = kRow / 2 - 9 + 1;
    EXPECT_TRUE(dark(b.at(kTopRow, gearX + 9, gearY + 9))) << std::hex << b.at(kTopRow, gearX + 9, gearY + 9);
    EXPECT_FALSE(dark(b.at(kThirtyTwo, gearX + 9, gearY + 9)));
}

TEST_F(LayerListPainting, NestedRowsKeepTheirRightSideInsideTheList)
{
    PaintBench b;
    b.bench->layerAt(kOpenChild)->setDraft(true);
    b.paint();
    // The draft icon ends at the list's right edge, not the indent's width past it.
    EXPECT_EQ(b.list.image().getPixel(kWidth - 15, b.rowTop(kOpenChild) + 6), kDraftColour);
    EXPECT_EQ(b.indent(kOpenChild), 20);
    // The child's thumbnail moved right with the indent.
    EXPECT_EQ(rgb(b.list.image().getPixel(20 + kThumbX, b.rowTop(kOpenChild) + kThumbY)), 0xFF00FFu);
}

TEST_F(LayerListPainting, HoverShowsCtrlMarkFolderPreviewAndDimGear)
{
    {
        PaintBench b;
        CFakeKeyState keys;
        keys.press(VK_CONTROL);
        b.hover(kThirtyTwo, kThumbX);
        ASSERT_GE(b.list.ctrlHoverRow(), 0);
        b.paint();
        // The 41-pixel box centred on the thumbnail, framed in the accent colour.
        const int left = kThumbX - 41 / 2;
        EXPECT_EQ(rgb(b.at(kThirtyTwo, left, kThumbY)), 0x3399FFu);
        EXPECT_EQ(rgb(b.at(kThirtyTwo, left + 1, kThumbY)), 0x3399FFu);
        keys.press(VK_SHIFT);
        b.paint();
        EXPECT_EQ(rgb(b.at(kThirtyTwo, left, kThumbY)), 0xF05050u);
        EXPECT_EQ(rgb(b.at(kEight, left, kThumbY)), rgb(b.at(kOne, left, kThumbY))) << "only on the hovered row";
    }
    {
        PaintBench b;
        b.hover(kOpenFolder, 30);
        EXPECT_EQ(b.list.previewFolder(), kOpenFolder);
        b.paint();
        // The folder's composite (its child's magenta) right of the icon,
        // framed in black.
        const int x0 = 41 + 27;
        EXPECT_EQ(rgb(b.at(kOpenFolder, x0 + 10, kRow / 2)), 0xFF00FFu);
        EXPECT_TRUE(dark(b.at(kOpenFolder, x0, kRow / 2)));
        b.hover(kOpenFolder, 200);
        EXPECT_EQ(b.list.previewFolder(), -1);
        b.paint();
        EXPECT_NE(rgb(b.at(kOpenFolder, x0 + 10, kRow / 2)), 0xFF00FFu);
    }
    {
        PaintBench b;
        b.hover(kThirtyTwo, kWidth - 10); // over the gear column of a plain row
        b.paint();
        const uint32_t dim = b.at(kThirtyTwo, kWidth - 18 - 4 + 9, kRow / 2 + 1);
        EXPECT_NE(rgb(dim), rgb(kGearColour));
        EXPECT_LT((dim >> 16) & 0xFF, 0xE0u) << "the gear at low opacity";
    }
}

TEST_F(LayerListPainting, AnimatedDocumentsShowHowLongTopLevelLayersLast)
{
    PaintBench b;
    ASSERT_NE(b.bench->anime(), nullptr);
    b.bench->layerAt(kThirtyTwo)->setFrameNum(3);
    b.bench->layerAt(kOpenChild)->setFrameNum(3);
    EXPECT_EQ(layerRowText(*b.bench, kThirtyTwo), L"L3");
    b.bench->anime()->enabled = 1;
    EXPECT_EQ(layerRowText(*b.bench, kThirtyTwo), L"L3 (3f)");
    EXPECT_EQ(layerRowText(*b.bench, kOpenChild), L"L15") << "only top-level layers are frames";
    EXPECT_EQ(layerRowText(*b.bench, kEight), L"L1");
    EXPECT_EQ(layerRowText(*b.bench, kSixteen), L"L2 (16)");
    EXPECT_EQ(layerRowText(*b.bench, kSixtyFour), L"L4 (64)");
}


// A press is tested against what the last paint showed under the pointer.
TEST_F(LayerListPainting, PressesOnTheMaskAndLinkBoxChangeTheEditTargetAndLink)
{
    PaintBench b;
    TLayerListAction action;
    auto pressAt = [&](int layer, int x, int y) {
        b.hover(layer, x, y);
        b.paint();
        const int lx = b.indent(layer) + x, ly = b.rowTop(layer) + y;
        const TUpdateFlags flags = b.list.mousePress(&b.bench.controller, lx, ly, kButtonLeft, action);
        (void)b.list.mouseRelease(&b.bench.controller, lx, ly, action);
        return flags;
    };
    CMangaLayer& layer = *b.bench->layerAt(kMaskLinked);
    EXPECT_NE(pressAt(kMaskLinked, kMaskX, kThumbY), 0u);
    EXPECT_TRUE(layer.isEditingMask());
    ASSERT_NE(b.bench.history.lastEntry(), nullptr);
    EXPECT_EQ(b.bench.history.lastEntry()->name, "Mask Activated");
    EXPECT_EQ(b.bench->currentLayerIndex(), kMaskLinked);
    b.paint();
    EXPECT_EQ(rgb(b.at(kMaskLinked, kMaskX - kBox / 2 - 2, kThumbY)), 0x808080u) << "the mask framed now";

    pressAt(kMaskLinked, kThumbX, kThumbY);
    EXPECT_TRUE(layer.isEditingLayer());
    EXPECT_EQ(b.bench.history.lastEntry()->name, "Layer Activated");

    pressAt(kMaskLinked, kLinkX + 5, kLinkY + 5);
    EXPECT_FALSE(layer.isMaskLinked());
    EXPECT_EQ(b.bench.history.lastEntry()->name, "LayerMask Link Changed");
    b.paint();
    EXPECT_EQ(rgb(b.at(kMaskLinked, kLinkX + 5, kLinkY + 5)), 0xFFFFFFu);

    // A disabled mask never becomes the edit target.
    const int records = b.bench.history.count();
    pressAt(kMaskDisabled, kMaskX, kThumbY);
    EXPECT_TRUE(b.bench->layerAt(kMaskDisabled)->isEditingLayer());
    EXPECT_EQ(b.bench.history.count(), records);
}

TEST_F(LayerListPainting, AReleaseInTheGearColumnAsksForTheProperties)
{
    PaintBench b;
    TLayerListAction action;
    const int y = b.rowTop(kEight) + kRow / 2;
    b.list.mouseMove(&b.bench.view, 150, y);
    (void)b.list.mousePress(&b.bench.controller, 150, y, kButtonLeft, action);
    b.list.mouseMove(&b.bench.view, kWidth - 5, y); // dragged into the gear column
    (void)b.list.mouseRelease(&b.bench.controller, kWidth - 5, y, action);
    EXPECT_EQ(action.action, kListOpenProperties);
    EXPECT_EQ(action.layer, kEight);
    b.list.mouseMove(&b.bench.view, kWidth - 40, y);
    (void)b.list.mousePress(&b.bench.controller, kWidth - 40, y, kButtonLeft, action);
    (void)b.list.mouseRelease(&b.bench.controller, kWidth - 40, y, action);
    EXPECT_EQ(action.action, -1) << "left of the gear column";
    CLayerListView bare; // no gear, no column
    bare.resize(&b.bench.view, kWidth, kRow * kRows);
    bare.mouseMove(&b.bench.view, kWidth - 5, y);
    (void)bare.mousePress(&b.bench.controller, kWidth - 5, y, kButtonLeft, action);
    (void)bare.mouseRelease(&b.bench.controller, kWidth - 5, y, action);
    EXPECT_EQ(action.action, -1);
}

TEST_F(LayerListPainting, PressesInAnAnimationRefreshTheNavigatorAndTheOnionSkins)
{
    PaintBench b;
    TLayerListAction action;
    const int y = b.rowTop(kEight) + kRow / 2;
    b.list.mouseMove(&b.bench.view, 150, y);
    TUpdateFlags flags = b.list.mousePress(&b.bench.controller, 150, y, kButtonLeft, action);
    (void)b.list.mouseRelease(&b.bench.controller, 150, y, action);
    EXPECT_FALSE(flags & update_flag::NAVI_R);
    b.bench->anime()->enabled = 1;
    b.list.mouseMove(&b.bench.view, 150, y);
    flags = b.list.mousePress(&b.bench.controller, 150, y, kButtonLeft, action);
    (void)b.list.mouseRelease(&b.bench.controller, 150, y, action);
    EXPECT_TRUE(flags & update_flag::NAVI_R);
    // An eye press renders the neighbouring frames again while they show.
    b.list.mouseMove(&b.bench.view, 5, y);
    flags = b.list.mousePress(&b.bench.controller, 5, y, kButtonLeft, action);
    (void)b.list.mouseRelease(&b.bench.controller, 5, y, action);
    EXPECT_TRUE(flags & update_flag::ONION_CACHE);
    b.bench->anime()->showNextPrev = 0;
    b.list.mouseMove(&b.bench.view, 5, y);
    flags = b.list.mousePress(&b.bench.controller, 5, y, kButtonLeft, action);
    (void)b.list.mouseRelease(&b.bench.controller, 5, y, action);
    EXPECT_FALSE(flags & update_flag::ONION_CACHE);
}

} // namespace
} // namespace vemo::test::list_painting
