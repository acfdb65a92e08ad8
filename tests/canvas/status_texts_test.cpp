// The status texts of the canvas: the pointer position by tool, drag sizes,
// move offsets, the pixel values under the eyedropper for every layer depth
// (averaged or not, with mask and liquify), the tool hints and the whole
// status line of the window.
#include "canvas/status_texts.h"

#include "_manga/canvas_settings.h"
#include "_manga/snap_state.h"
#include "brush/stroke_buffers.h"
#include "canvas/move_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"
#include "core/core_texts.h"
#include "core/key_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace vemo;
using namespace vemo::test;

// Each wide character is cut down to one char, which loses nothing only for ASCII. The hint texts
// go through the same cut on both sides of a comparison, so they still match if they hold other
// characters.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
// Looks the expected hint up by its id instead of spelling it out, so the tests check which hint
// is chosen and not its wording.
std::string hint(int id) { return narrow(coreText(id)); }

// Every row gives the raw and the snapped pointer different coordinates, so the text shows which
// of the two was read as well as how it was rounded.
TEST(StatusTexts, PointerPositionByTool)
{
    // The negative values tell the rounding rules apart. Flooring takes -3.2 to -4 where
    // truncation would give -3. Rounding takes 4.5 to 5 and -2.5 to -3, and -0.4 has to print as 0
    // without a minus sign.
    const struct {
        const char* name;
        std::function<void(CToolState&)> tool;
        TPointD pointer, snapped;
        const char* text;
    } cases[] = {
        {"brush: the pointer floored", [](CToolState& t) { t.setBrush(); }, {10.7, -3.2}, {11.6, 4.5}, "( 10, -4 )"},
        {"dot pen: the pointer floored", [](CToolState& t) { t.setDot(); }, {10.7, -3.2}, {11.6, 4.5}, "( 10, -4 )"},
        {"hand: the snapped pointer floored", [](CToolState& t) { t.setHand(); }, {10.7, -3.2}, {11.6, 4.5}, "( 11, 4 )"},
        {"select: snapped, rounded", [](CToolState& t) { t.setSelectShape0(); }, {0, 0}, {11.6, 4.5}, "( 12, 5 )"},
        {"fill: halves away from zero", [](CToolState& t) { t.setFillShape1(); }, {0, 0}, {-2.5, -0.4}, "( -3, 0 )"},
    };
    for (const auto& c : cases) {
        // A fresh rig for each row keeps the tool and pointer of one case out of the next.
        TToolRig rig;
        c.tool(rig.tools());
        rig.pointer().pointerCanvas = c.pointer;
        rig.pointer().snappedPointer = c.snapped;
        EXPECT_EQ(narrow(pointerPositionText(*rig.ctl)), c.text) << c.name;
    }
}

// The long form lists both corners, the size in pixels and the size in centimetres. Either option,
// square or from the centre, switches to the short form with the size alone.
TEST(StatusTexts, DragSizeLongAndShortForms)
{
    // The size comes from the unrounded coordinates and loses its fraction last. In the first row
    // 70.1 - 20.9 = 49.2 gives 49, although the printed corners 20 and 70 are 50 apart. From the
    // centre, 100.5 is doubled before the cut and gives 201, not 200. With both options the sides
    // 50 and 10 double to 100 and 20, and the larger one is used twice.
    const struct {
        const char* name;
        bool fill, square, fromCentre;
        TPointD press, pointer;
        const char* text;
    } cases[] = {
        {"corners, pixels and centimetres", false, false, false, {10.2, 20.9}, {110.7, 70.1},
         " ( 10, 20 ) - ( 110, 70 ) = ( 100, 49 ) px = ( 1, 0.49 ) cm "},
        {"dragged up and left", false, false, false, {110.0, 70.0}, {10.0, 20.0},
         " ( 110, 70 ) - ( 10, 20 ) = ( 100, 50 ) px = ( 1, 0.5 ) cm "},
        {"square: the larger side twice", false, true, false, {10.0, 20.0}, {110.5, 69.2}, " ( 100, 100 )"},
        {"from the centre: doubled", true, false, true, {10.0, 20.0}, {110.5, 69.2}, " ( 201, 98 )"},
        {"both, up and left", true, true, true, {110.0, 70.0}, {60.0, 60.0}, " ( 100, 100 )"},
    };
    for (const auto& c : cases) {
        TToolRig rig;
        // 254 dpi is exactly 100 pixels per centimetre, so the centimetre values are the pixel
        // sizes divided by 100.
        rig.doc->setDpi(254);
        // Fill and selection each have their own pair of options. In both pairs option 2 makes the
        // drag square and option 1 starts it from the centre.
        if (c.fill) {
            rig.tools().setFillShape0();
            rig.paint().fillOption2 = c.square;
            rig.paint().fillOption1 = c.fromCentre;
        } else {
            rig.tools().setSelectShape0();
            rig.paint().selectOption2 = c.square;
            rig.paint().selectOption1 = c.fromCentre;
        }
        rig.pointer().snappedPress = c.press;
        rig.pointer().snappedPointer = c.pointer;
        EXPECT_EQ(narrow(dragSizeText(*rig.ctl)), c.text) << c.name;
    }
}

// The options of the other group do not make a brush drag short.
TEST(StatusTexts, DragSizeOptionsBelongToTheirGroup)
{
    TToolRig rig;
    rig.doc->setDpi(254);
    rig.tools().setHand();
    // If the hand tool heeded this selection option, the text would be the short square form of
    // the larger side, 4 by 4. The long form has to stay.
    rig.paint().selectOption2 = true;
    rig.pointer().snappedPointer = TPointD(3.0, 4.0);
    EXPECT_EQ(narrow(dragSizeText(*rig.ctl)), " ( 0, 0 ) - ( 3, 4 ) = ( 3, 4 ) px = ( 0.03, 0.04 ) cm ");
}

TEST(StatusTexts, MoveOffsets)
{
    TToolRig rig;
    // With no move under way there is no offset to show, so the text is empty.
    EXPECT_EQ(moveOffsetText(*rig.ctl), L"");
    // A marker text: showMoveOffset must leave the status text alone when it has no offset to
    // show, not blank it.
    rig.ctl->statusText = L"kept";
    rig.ctl->showMoveOffset();
    EXPECT_EQ(rig.ctl->statusText, L"kept");

    // The selection move's whole-pixel offset, as its release applies it.
    rig.pointer().selectionMove = true;
    rig.pointer().pressCanvas = TPointD(10.0, 10.0);
    rig.pointer().pointerCanvas = TPointD(15.4, 9.6);
    // The offset is the difference rounded to the nearest pixel: 5.4 gives 5 and -0.4 gives 0,
    // where flooring would give -1.
    EXPECT_EQ(narrow(moveOffsetText(*rig.ctl)), "-> ( 5, 0 )");
    rig.pointer().pointerCanvas = TPointD(3.0, -2.7);
    // The differences are -7 and -12.7. The second rounds to -13, where truncation would give -12.
    EXPECT_EQ(narrow(moveOffsetText(*rig.ctl)), "-> ( -7, -13 )");
}

// A drag of the move tool shows the current layer's offset as it goes.
TEST(StatusTexts, LayerDragShowsItsOffset)
{
    TToolRig rig;
    rig.tools().setMoveLayer();
    // Both hooks stand in for the real layer move: drag adds the step to the current layer's move
    // delta, from which the status text takes its numbers, and commit does nothing and reports no
    // updates.
    TLayerMoveHooks hooks;
    hooks.drag = [](CMangaEvent* c, double dx, double dy) { c->document()->currentLayer()->addMoveDelta(dx, dy); };
    hooks.commit = [](CMangaEvent*) -> TUpdateFlags { return 0; };
    // The hooks go in before the press, so the whole gesture runs through them.
    rig.pointer().setLayerMoveHooks(hooks);
    const TToolModifiers none;
    (void)rig.pointer().press(kButtonPrimary, TPenInput(50.0, 50.0, 1.0, none));
    // As the canvas core moves a pressed pointer: the hover, then the drag.
    (void)rig.pointer().hover(57.0, 41.0, true, TToolModifiers());
    (void)rig.pointer().drag(kButtonPrimary, TPenInput(57.0, 41.0, 1.0, none));
    EXPECT_TRUE(rig.pointer().isLayerMoveDragging());
    // The drag goes from (50, 50) to (57, 41), hence 7 and -9.
    EXPECT_EQ(narrow(rig.ctl->statusText), "-> ( 7, -9 )");
    (void)rig.pointer().release(kButtonPrimary, TPenInput(57.0, 41.0, 1.0, none));
    EXPECT_FALSE(rig.pointer().isLayerMoveDragging());
}

// A drag of the rectangle selection shows its size; the gradation clears
// the position.
TEST(StatusTexts, DragsChooseTheirText)
{
    TToolRig rig;
    rig.doc->setDpi(254);
    rig.tools().setSelectShape0();
    const TToolModifiers none;
    (void)rig.pointer().press(kButtonPrimary, TPenInput(10.0, 20.0, 1.0, none));
    (void)rig.pointer().hover(110.0, 70.0, true, TToolModifiers());
    (void)rig.pointer().drag(kButtonPrimary, TPenInput(110.0, 70.0, 1.0, none));
    // The drag itself wrote this text. No update call is made here, and the check comes before the
    // release.
    EXPECT_EQ(narrow(rig.ctl->statusText), " ( 10, 20 ) - ( 110, 70 ) = ( 100, 50 ) px = ( 1, 0.5 ) cm ");
    (void)rig.pointer().release(kButtonPrimary, TPenInput(110.0, 70.0, 1.0, none));
}

// The pixel information, one fixture per layer depth. The pointer is at
// (px + 0.5, py + 0.5) on a 64 by 64 document; nothing else is painted.
struct TPixelCase {
    const char* name;
    int kind;
    // pixelText adds kCurrent to these flags, so a case names only what else it needs.
    unsigned flags;
    // Goes into spoitMode: 0 reads the single pixel, 1 averages the 3 by 3 square around it.
    int radius;
    // Goes into spoitSource. Values 0 and 1 each end the text with a hint of their own, while 2
    // adds none, which keeps the expected texts short.
    int source;
    // May lie outside the document, as 70 does on a width of 64.
    int px, py;
    std::function<void(CMangaLayer&)> paint;
    const char* layerPart; // the text after the merged colour, before the hint
};

std::wstring pixelText(const TPixelCase& c)
{
    TToolRig rig({{c.kind, kTopLevel, c.flags | kCurrent}}, 64, 64);
    c.paint(rig.doc.layer(0));
    // The paint function writes straight into the layer's grid, so the merged picture has to be
    // dropped for the merged colour to be taken from the new pixels.
    rig.doc->clearMergedCache();
    rig.paint().spoitMode = c.radius;
    rig.paint().spoitSource = c.source;
    rig.tools().setSpoit();
    rig.pointer().pointerCanvas = TPointD(c.px + 0.5, c.py + 0.5);
    return pixelInfoText(*rig.ctl);
}

TEST(StatusTexts, PixelInformationByDepth)
{
    // Averaged alpha is divided by all nine positions, but transparent ones do not darken the
    // colour: one opaque pixel gives 255 / 9 = 28 with 51, 102, 153 unchanged. In the 64-bit row
    // 0x1234 shows as its upper byte 18 and as 4660. Percentages are cut, not rounded: the average
    // 90 / 9 = 10 is 3.9 % of 255 and shows as 3. The moved mask is read at the pointer minus its
    // offset, (22, 21) - (2, 1) = (20, 20).
    const TPixelCase cases[] = {
        {"32-bit, one pixel", k32, 0, 0, 2, 10, 10,
         [](CMangaLayer& l) { l.grid32.setPixel(10, 10, 0xFF336699u); },
         "   L0 RGB/A [ 51, 102, 153 / 255 ]"},
        {"32-bit, off the grid reads 0", k32, 0, 0, 2, 70, 10, [](CMangaLayer&) {},
         "   L0 RGB/A [ 0, 0, 0 / 0 ]"},
        // Nine positions, the painted one among them: a ninth of its alpha.
        {"32-bit averaged over 3 by 3", k32, 0, 1, 2, 10, 10,
         [](CMangaLayer& l) { l.grid32.setPixel(11, 11, 0xFF336699u); },
         "   L0 RGB/A [ 51, 102, 153 / 28 ]"},
        // At the corner five of the nine positions lie off the grid and still
        // count, as transparent pixels.
        {"32-bit averaged at the corner", k32, 0, 1, 2, 0, 0,
         [](CMangaLayer& l) {
             // These are the four positions of the square around (0, 0) that lie on the grid, so
             // the alpha is 4 * 255 / 9 = 113.
             for (int y = 0; y < 2; ++y)
                 for (int x = 0; x < 2; ++x)
                     l.grid32.setPixel(x, y, 0xFF336699u);
         },
         "   L0 RGB/A [ 51, 102, 153 / 113 ]"},
        {"64-bit: upper bytes, then the 16-bit values", k64, 0, 0, 2, 5, 6,
         [](CMangaLayer& l) { l.grid64.setPixel(5, 6, 0xFFFF1234ABCD00FFull); },
         " RGB/A [ 18, 171, 0 / 255 ] = [ 4660, 43981, 255 / 65535 ]"},
        {"8-bit with its percentage", k8, 0, 0, 2, 3, 3, [](CMangaLayer& l) { l.grid8.setPixel(3, 3, 200); },
         "   L0 [ 200 , 78% ]"},
        {"8-bit averaged", k8, 0, 1, 2, 3, 3, [](CMangaLayer& l) { l.grid8.setPixel(4, 4, 90); },
         "   L0 [ 10 , 3% ]"},
        {"1-bit set", k1, 0, 0, 2, 3, 3, [](CMangaLayer& l) { l.grid1.setPixel(3, 3, 1); }, "   L0 [1]"},
        {"1-bit clear", k1, 0, 0, 2, 4, 3, [](CMangaLayer& l) { l.grid1.setPixel(3, 3, 1); }, "   L0 [0]"},
        {"1-bit: any pixel of the square", k1, 0, 1, 2, 4, 4, [](CMangaLayer& l) { l.grid1.setPixel(3, 3, 1); },
         "   L0 [1]"},
        {"a mask", k32, kMask | kMaskContent, 0, 2, 20, 20, [](CMangaLayer&) {},
         "   L0 RGB/A [ 0, 0, 0 / 0 ]    Mask: [ 255 , 100% ]"},
        {"a mask, moved", k32, kMask | kMaskContent, 0, 2, 22, 21,
         [](CMangaLayer& l) { l.mask()->setOffset(2, 1); },
         "   L0 RGB/A [ 0, 0, 0 / 0 ]    Mask: [ 255 , 100% ]"},
        {"a folder adds no layer part", kFolder, 0, 0, 2, 3, 3, [](CMangaLayer&) {}, ""},
    };
    for (const TPixelCase& c : cases) {
        const std::string text = narrow(pixelText(c));
        // The first closing bracket ends the merged colour, and everything after it is the layer
        // part.
        const size_t layerAt = text.find(" ]") + 2;
        // When the bracket is missing, find returns npos and adding 2 wraps round to 1. The same
        // wrapped sum is used here to catch that.
        ASSERT_NE(layerAt, std::string::npos + 2) << c.name;
        // The leading asterisk marks an averaged reading and must be absent for a single pixel.
        EXPECT_EQ(text.compare(0, 6, "* RGB ") == 0, c.radius > 0) << c.name << ": " << text;
        EXPECT_EQ(text.substr(layerAt), c.layerPart) << c.name;
    }
}

TEST(StatusTexts, PixelInformationMergedColourAndHints)
{
    // One opaque pixel on the only layer, so the merged colour and the layer's colour are the
    // same.
    TPixelCase c{"", k32, 0, 0, 0, 10, 10, [](CMangaLayer& l) { l.grid32.setPixel(10, 10, 0xFF336699u); }, ""};
    EXPECT_EQ(narrow(pixelText(c)), "RGB [ 51, 102, 153 ]   L0 RGB/A [ 51, 102, 153 / 255 ]  " + hint(35));
    c.source = 1;
    EXPECT_EQ(narrow(pixelText(c)), "RGB [ 51, 102, 153 ]   L0 RGB/A [ 51, 102, 153 / 255 ]  " + hint(34));
}

// A liquify displacement under the pointer replaces the whole text.
TEST(StatusTexts, LiquifyDisplacementReplacesTheText)
{
    TToolRig rig;
    // The displacement image gets its size here and has to have it before the pixel below is set.
    ASSERT_TRUE(rig.doc->strokeBuffers().resize(rig.doc->width(), rig.doc->height()));
    // Displacements are fixed-point numbers with 16 fraction bits: 0x18000 / 0x10000 = 1.5. The
    // low half of the pixel is the x part, the high half the y part.
    const uint64_t low = uint32_t(0x18000);   // 1.5
    const uint64_t high = uint32_t(-0x8000);  // -0.5
    rig.doc->strokeBuffers().displacement64.setPixel(7, 8, high << 32 | low);
    // The pointer is floored to pixel (7, 8). Rounding would look at x = 8, where no displacement
    // is stored.
    rig.pointer().pointerCanvas = TPointD(7.9, 8.1);
    EXPECT_EQ(narrow(pixelInfoText(*rig.ctl)), " Liq( 1.5, -0.5 )");
    // 6.9 floors to 6, a pixel without displacement, so the usual colour text returns.
    rig.pointer().pointerCanvas = TPointD(6.9, 8.1);
    EXPECT_EQ(narrow(pixelInfoText(*rig.ctl)).rfind("RGB [ ", 0), 0u);
}

// A ruler whose points are being set, or a curve ruler already set, decides the hint ahead of the
// tool. Most ruler rows use the hand, which has no hint of its own, so a text there can only come
// from the ruler.
TEST(StatusTexts, ToolHints)
{
    const struct {
        const char* name;
        std::function<void(TToolRig&)> set;
        int id; // -1: empty
    } cases[] = {
        {"brush on a paintable layer", [](TToolRig& r) { r.tools().setBrush(); }, 13},
        {"brush on a hidden layer", [](TToolRig& r) { r.tools().setBrush(); r.doc.layer(0).setVisible(false); }, 14},
        {"a locked layer wins over the brush's reason",
         [](TToolRig& r) { r.tools().setBrush(); r.doc.layer(0).setLocked(true); }, 21},
        {"rectangle selection", [](TToolRig& r) { r.tools().setSelectShape0(); }, 20},
        {"selection pen", [](TToolRig& r) { r.tools().setSelectPen(); }, -1},
        {"divide", [](TToolRig& r) { r.tools().setDivide(); }, 31},
        {"gradation", [](TToolRig& r) { r.tools().setGradation(); }, 23},
        {"move layer", [](TToolRig& r) { r.tools().setMoveLayer(); }, 23},
        {"hand", [](TToolRig& r) { r.tools().setHand(); }, -1},
        {"four-point ruler being set",
         [](TToolRig& r) {
             r.tools().setHand();
             r.doc->snapState()->setSnapKind(CSnapState::kFourPoint);
             r.doc->snapState()->settingPoints = true;
         },
         28},
        {"curve ruler being set, no point yet",
         [](TToolRig& r) {
             r.tools().setHand();
             r.doc->snapState()->setSnapKind(CSnapState::kCurve);
             r.doc->snapState()->settingPoints = true;
         },
         30},
        {"curve ruler being set, with a point",
         [](TToolRig& r) {
             // The brush is chosen on purpose: it would show hint 13 by itself, so the empty
             // result proves that the ruler being set silences the tool's hint too.
             r.tools().setBrush();
             r.doc->snapState()->setSnapKind(CSnapState::kCurve);
             r.doc->snapState()->settingPoints = true;
             r.doc->snapState()->curvePoints.push_back(TPointD(1, 1));
         },
         -1},
        {"parallel ruler being set",
         [](TToolRig& r) {
             r.tools().setHand();
             r.doc->snapState()->setSnapKind(CSnapState::kParallel);
             r.doc->snapState()->settingPoints = true;
         },
         22},
        {"curve ruler set",
         [](TToolRig& r) {
             r.tools().setHand();
             r.doc->snapState()->setSnapKind(CSnapState::kCurve);
         },
         29},
        {"ellipse ruler set",
         [](TToolRig& r) {
             // The same curve kind as in the row above, where the closed flag alone turns hint 29
             // into an empty text.
             r.tools().setHand();
             r.doc->snapState()->setSnapKind(CSnapState::kCurve);
             r.doc->snapState()->curveClosed = true;
         },
         -1},
    };
    for (const auto& c : cases) {
        TToolRig rig;
        c.set(rig);
        EXPECT_EQ(narrow(toolHintText(*rig.ctl)), c.id < 0 ? "" : hint(c.id)) << c.name;
    }
}

TEST(StatusTexts, ZoomKeysHintByDragAxis)
{
    const struct {
        bool alt;
        int axis;
        // A std::string and not a const char* as in the other tables, because the texts are joined
        // at run time and a pointer into the temporaries would dangle.
        std::string text;
    } cases[] = {
        {false, 0, hint(24) + hint(26)},
        {false, 1, hint(24) + hint(27)},
        {true, 0, hint(25) + hint(26)},
        {true, 7, hint(25)},
    };
    for (const auto& c : cases) {
        TToolRig rig;
        rig.tools().setHand();
        // Set before the keys go down, since each key press refreshes the hint from the current
        // axis. Axis 0 and 1 each add a second part, and another value such as 7 adds nothing.
        rig.doc->canvasSettings()->zoomDragAxis = c.axis;
        (void)rig.ctl->keyPress(VK_SPACE);
        (void)rig.ctl->keyPress(VK_CONTROL);
        // Alt goes down last, so the hint refreshed by that press already sees all three keys.
        if (c.alt)
            (void)rig.ctl->keyPress(VK_MENU);
        EXPECT_EQ(narrow(toolHintText(*rig.ctl)), c.text) << c.alt << c.axis;
        // The key press itself refreshed the hint.
        EXPECT_EQ(narrow(rig.ctl->secondStatusText), c.text);
    }
}

TEST(StatusTexts, NoCurrentLayerNoHint)
{
    // The list is empty on purpose: a default rig comes with a paintable layer, on which the brush
    // would show hint 13.
    TToolRig rig(std::vector<TLayerSpec>{});
    rig.tools().setBrush();
    EXPECT_EQ(toolHintText(*rig.ctl), L"");
}

TEST(StatusTexts, StatusWrappersSkipADrawingStroke)
{
    TToolRig rig;
    rig.tools().setHand();
    rig.pointer().snappedPointer = TPointD(3.2, 4.8);
    rig.ctl->updateStatusText();
    EXPECT_EQ(rig.ctl->statusText, L"( 3, 4 )");
    // Only the flag is set and no stroke is drawn, as the flag is what makes the update leave the
    // text alone.
    rig.ctl->strokeTool()->strokeActive = true;
    rig.pointer().snappedPointer = TPointD(9.0, 9.0);
    rig.ctl->updateStatusText();
    EXPECT_EQ(rig.ctl->statusText, L"( 3, 4 )");
    rig.ctl->strokeTool()->strokeActive = false;
    rig.ctl->infoTextPosition();
    EXPECT_EQ(rig.ctl->statusText, L"");
}

// The eyedropper's hover puts the pixel values into the second text.
TEST(StatusTexts, EyedropperHoverShowsThePixel)
{
    TToolRig rig;
    rig.doc.layer(0).grid32.setPixel(10, 10, 0xFF336699u);
    rig.doc->clearMergedCache();
    rig.tools().setSpoit();
    // Source 2 adds no hint, so the second text ends with the layer's values.
    rig.paint().spoitSource = 2;
    (void)rig.pointer().hover(10.5, 10.5, false, TToolModifiers());
    EXPECT_EQ(narrow(rig.ctl->statusText), "( 10, 10 )");
    EXPECT_EQ(narrow(rig.ctl->secondStatusText), "RGB [ 51, 102, 153 ]   L0 RGB/A [ 51, 102, 153 / 255 ]");
}

TEST(StatusTexts, WindowStatusLine)
{
    // Centimetres are rounded to one decimal: 2480 / 300 * 2.54 = 20.997 shows as 21. The zoom is
    // cut to whole percent, so 33.9 shows as 33. The keys appear in the fixed order Space, Ctrl,
    // Shift, Alt, whatever order they were pressed in.
    const struct {
        const char* name;
        int width, height, dpi;
        double zoom;
        std::vector<int> keys;
        const char* line;
    } cases[] = {
        {"A4 at 300 dpi, half size", 2480, 3508, 300, 0.5, {},
         "2480 * 3508 pixel   (21 * 29.7cm)   300 dpi   50 %   ( 0, 0 )   "},
        {"a third is truncated", 100, 100, 600, 0.3333, {}, "100 * 100 pixel   (0.4 * 0.4cm)   600 dpi   33 %   ( 0, 0 )   "},
        {"0.339 is 33 % too", 100, 100, 254, 0.339, {}, "100 * 100 pixel   (1 * 1cm)   254 dpi   33 %   ( 0, 0 )   "},
        {"Ctrl and Shift first", 100, 100, 254, 1.0, {VK_SHIFT, VK_CONTROL},
         "[Ctrl] [Shift]    100 * 100 pixel   (1 * 1cm)   254 dpi   100 %   ( 0, 0 )   "},
        {"every key", 100, 100, 254, 1.0, {VK_MENU, VK_SPACE, VK_SHIFT, VK_CONTROL},
         "[Space] [Ctrl] [Shift] [Alt]    100 * 100 pixel   (1 * 1cm)   254 dpi   100 %   ( 0, 0 )   "},
    };
    for (const auto& c : cases) {
        TToolRig rig;
        rig.doc->setSize(c.width, c.height);
        rig.doc->setDpi(c.dpi);
        rig.view.transform()->setZoom(c.zoom);
        rig.tools().setHand();
        rig.ctl->updateStatusText();
        // The keys go into the system key state and not through keyPress, so no tool hint is
        // refreshed and the line ends with an empty second text.
        for (int key : c.keys)
            rig.systemKeys.press(key);
        // The flip label is passed in every row, but the view is not mirrored, so it must not show
        // up.
        EXPECT_EQ(narrow(windowStatusLine(*rig.ctl, L"(Flip)")), c.line) << c.name;
    }
}

TEST(StatusTexts, WindowStatusLineFlipAndTexts)
{
    TToolRig rig;
    rig.doc->setDpi(254);
    rig.view.transform()->setMirrored(true);
    // Both texts are set by hand and must appear as they are: the line is put together from the
    // stored texts without refreshing them.
    rig.ctl->statusText = L"first";
    rig.ctl->secondStatusText = L"second";
    // The label follows the zoom when the view is mirrored. 256 pixels at 254 dpi are 2.56 cm and
    // round to 2.6.
    EXPECT_EQ(narrow(windowStatusLine(*rig.ctl, L"(Flip)")),
              "256 * 256 pixel   (2.6 * 2.6cm)   254 dpi   100 % (Flip)   first   second");
}

} // namespace
