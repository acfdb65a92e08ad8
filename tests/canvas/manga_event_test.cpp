/*
 * Drives the canvas controller with pointer, tablet, key and timer events and checks where they
 * end up. TRig joins the controller to a one-layer document, its view and its undo history, and
 * TTabletRig adds a fake window system for tablet samples. A test first sets the tool, the
 * settings or the brush, then sends events and reads the stroke tool, the pointer tool, the
 * layer's pixels or the history. Strokes arrive by two roads, pointer events or penSample, and
 * several tests turn on which road owns the contact.
 */
#include "canvas/manga_event.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// These are the Windows virtual-key codes, the same numbers as VK_SHIFT, VK_CONTROL and VK_SPACE.
constexpr int kShift = 16, kCtrl = 17, kSpace = 32;

// A document of one layer shown in a view of its own size at zoom 1, so
// that window and document pixels coincide, with a controller over both.
// The operating system's keys are a fake: nothing is held unless a test
// presses it.
struct TRig {
    // Members are built in this order and destroyed in reverse. The history and the view take the
    // document's address, and the controller takes those of the view, the history and the pen, so
    // doc must precede them and ctl must come last.
    CFakeKeyState systemKeys;
    CTestDoc doc;
    CMangaUndo history;
    CCanvasView view;
    CPenState pen;
    std::unique_ptr<CMangaEvent> ctl;

    // kCurrent is added to whatever flags a test passes, so that a locked or hidden layer is still
    // the current one that the tools aim at.
    explicit TRig(int layerKind = k32, unsigned flags = kCurrent)
        : doc({{layerKind, kTopLevel, flags | kCurrent}}), history(&*doc), view(&*doc)
    {
        view.resize(doc->width(), doc->height());
        ctl = std::make_unique<CMangaEvent>(&view, &history, doc->paintState(), &pen);
    }

    CToolState& tools() { return *doc->toolState(); }
    CPaintState& paint() { return *doc->paintState(); }
    CCanvasSettings& settings() { return *doc->canvasSettings(); }
    CStrokeTool& stroke() { return *ctl->strokeTool(); }
    CPointerTool& pointer() { return *ctl->pointerTool(); }
    // Reads the 32-bit grid, so it is meant for rigs whose layer is k32.
    uint32_t pixel(int x, int y) { return doc.layer(0).grid32.getPixel(x, y); }

    // A press at (20, 20), drags to (60, 60) and no release.
    void pressAndDrag(int kind = kButtonPrimary)
    {
        ctl->pointerPress(kind, TPenInput(20, 20, 0.8));
        for (int i = 1; i <= 8; ++i) {
            // Each step sends a move and then a drag to the same place. The steps are 5 pixels
            // apart on the diagonal, so the fourth passes (40, 40), the pixel that later tests
            // probe.
            ctl->pointerMove(20 + 5 * i, 20 + 5 * i, true, TToolModifiers());
            ctl->pointerDrag(kind, TPenInput(20 + 5 * i, 20 + 5 * i, 0.8));
        }
    }
};

struct TToolCase {
    const char* name;
    std::function<void(TRig&)> choose;
    bool strokes; // the stroke tool draws the drag
};

TEST(Controller, PointerEventsReachTheStrokeToolOnlyForStrokeTools)
{
    const TToolCase cases[] = {
        {"brush", [](TRig& r) { r.tools().setBrush(); }, true},
        {"eraser", [](TRig& r) { r.tools().setEraser(); }, true},
        {"selection pen",
         [](TRig& r) {
             // This tool is paired with selectionPenMode 1 to make the drag a stroke.
             r.tools().setSelectPen();
             r.settings().selectionPenMode = 1;
         },
         true},
        {"move", [](TRig& r) { r.tools().setMoveLayer(); }, false},
        {"fill rectangle", [](TRig& r) { r.tools().setFillShape0(); }, false},
        {"hand", [](TRig& r) { r.tools().setHand(); }, false},
        {"brush line shape", [](TRig& r) {
             // The brush tool alone does not decide it: with the line shape chosen, the same tool
             // leaves the drag to the pointer tool.
             r.tools().setBrush();
             r.paint().brushShapeMode = CPaintState::kShapeLine;
         },
         false},
    };
    for (const TToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig;
        // The tool has to be chosen before the press, which is where a stroke begins.
        c.choose(rig);
        rig.pressAndDrag();
        EXPECT_TRUE(rig.pointer().isPointerDown());
        EXPECT_EQ(rig.pointer().dragState(), kButtonPrimary);
        EXPECT_EQ(rig.stroke().strokeActive, c.strokes);
        EXPECT_EQ(rig.paint().stroke().count() > 0, c.strokes);

        rig.ctl->pointerRelease(kButtonPrimary, TPenInput(60, 60, 0.8));
        EXPECT_FALSE(rig.stroke().strokeActive);
        EXPECT_FALSE(rig.pointer().isPointerDown());
        // The drag state keeps the last button after the release, so isPointerDown, not dragState,
        // tells whether a drag is going on.
        EXPECT_EQ(rig.pointer().dragState(), kButtonPrimary);
        EXPECT_EQ(rig.paint().stroke().count(), 0);
        if (!c.strokes) {
            EXPECT_EQ(rig.history.count(), 0);
        }
    }
}

TEST(Controller, BrushStrokePaintsAndIsRecordedOnce)
{
    TRig rig;
    rig.tools().setBrush();
    rig.pressAndDrag();
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(60, 60, 0.8));
    // (40, 40) lies on the diagonal of the stroke and must have some alpha; (200, 40) is far from
    // it and must stay empty.
    EXPECT_NE(rig.pixel(40, 40) >> 24, 0u);
    EXPECT_EQ(rig.pixel(200, 40), 0u);
    EXPECT_EQ(rig.history.count(), 1);
}

TEST(Controller, SecondaryButtonStrokeErasesUnlessItPicksColours)
{
    TRig rig;
    rig.tools().setBrush();
    rig.ctl->pointerPress(kButtonSecondary, TPenInput(20, 20, 0.8));
    ASSERT_TRUE(rig.stroke().strokeActive);
    // An altitude of -1 marks a sample as erasing, in place of a real pen angle.
    EXPECT_EQ(rig.stroke().lastSample.altitude, -1.0);
    EXPECT_EQ(rig.pointer().dragState(), kButtonSecondary);

    TRig picking;
    picking.tools().setBrush();
    picking.settings().rightButtonEyedropper = 1;
    picking.ctl->pointerPress(kButtonSecondary, TPenInput(20, 20, 0.8));
    // With the eyedropper option the press still counts as down, but the button is kept for
    // picking and no stroke starts.
    EXPECT_TRUE(picking.pointer().isPointerDown());
    EXPECT_FALSE(picking.stroke().strokeActive);
}

// With the right-button eyedropper the secondary button's release picks
// the colour under it, unless polygon corners wait for their double click.
TEST(Controller, RightButtonEyedropperPicksAtTheRelease)
{
    for (bool cornersWaiting : {false, true}) {
        TRig rig;
        rig.tools().setBrush();
        rig.settings().rightButtonEyedropper = 1;
        rig.doc.layer(0).grid32.setPixel(20, 20, 0xFF3366CCu);
        // The pixel was written straight into the grid, so the merged cache is dropped to keep the
        // pick from reading the picture as it was before.
        rig.doc->clearMergedCache();
        rig.paint().setForeColor(0xFF000000u);
        if (cornersWaiting)
            rig.ctl->polylinePoints.push_back(TPointD(5, 5));
        // The fractions show that the position is cut down and not rounded: (20.4, 20.6) must pick
        // pixel (20, 20), the one coloured above, where rounding would give row 21.
        rig.ctl->pointerPress(kButtonSecondary, TPenInput(20.4, 20.6, 0.8));
        const TUpdateFlags flags = rig.ctl->pointerRelease(kButtonSecondary, TPenInput(20.4, 20.6, 0.0));
        EXPECT_EQ(rig.paint().foreColor(), cornersWaiting ? 0xFF000000u : 0xFF3366CCu) << cornersWaiting;
        EXPECT_EQ((flags & update_flag::COLOR_CHANGE) != 0, !cornersWaiting) << cornersWaiting;
        if (!cornersWaiting) {
            EXPECT_EQ(rig.history.count(), 0); // a pick, no stroke
        }
    }
}

TEST(Controller, PressOutsideTheViewOnlyMovesThePointer)
{
    TRig rig;
    rig.tools().setBrush();
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(256, 10, 1.0)); // x = view width
    EXPECT_FALSE(rig.pointer().isPointerDown());
    EXPECT_FALSE(rig.stroke().strokeActive);
    // The refused press still updates the pointer's position.
    EXPECT_EQ(rig.pointer().pointerScreen.x, 256.0);
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(256, 10, 1.0));

    // Column 255 is the last one inside the view, so this press is taken.
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(255, 10, 1.0));
    EXPECT_TRUE(rig.pointer().isPointerDown());
    EXPECT_TRUE(rig.stroke().strokeActive);
}

TEST(Controller, PressAfterDoubleClickWithPolygonToolStartsNoDrag)
{
    TRig rig;
    rig.tools().setFillShape2();
    rig.ctl->doubleClick(TToolModifiers());
    // The double click leaves a pending mark that swallows the press after it. That press clears
    // the mark, which is why the one further down acts normally again.
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(10, 10, 1.0));
    EXPECT_FALSE(rig.pointer().isPointerDown());
    EXPECT_FALSE(rig.pointer().doubleClickPending);
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(10, 10, 1.0));

    // The next press is an ordinary one.
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(10, 10, 1.0));
    EXPECT_TRUE(rig.pointer().isPointerDown());
}

TEST(Controller, ReleaseEndsTheStrokeEvenWhenTheLayerWasLockedMeanwhile)
{
    TRig rig;
    rig.tools().setBrush();
    rig.pressAndDrag();
    ASSERT_TRUE(rig.stroke().strokeActive);
    // The lock arrives between the last drag and the release. The release must still close the
    // stroke and empty its samples, or the next press would join onto them.
    rig.doc.layer(0).setLocked(true);
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(60, 60, 0.8));
    EXPECT_FALSE(rig.stroke().strokeActive);
    EXPECT_EQ(rig.paint().stroke().count(), 0);
    // The next press does not continue the old stroke.
    rig.doc.layer(0).setLocked(false);
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(100, 100, 0.8));
    ASSERT_TRUE(rig.stroke().strokeActive);
    // One sample means the new stroke holds its own press and nothing left from the locked one.
    EXPECT_EQ(rig.stroke().acceptedSamples.size(), 1u);
}

TEST(Controller, CancelPutsTheLayerBackAndOnlyActsWhileDown)
{
    TRig rig;
    rig.tools().setBrush();
    rig.ctl->cancelDrag(); // nothing down: nothing happens
    rig.pressAndDrag();
    // Makes sure there is paint to take back, so that the empty pixel after the cancel proves
    // something.
    ASSERT_NE(rig.pixel(40, 40), 0u);
    rig.ctl->cancelDrag();
    EXPECT_FALSE(rig.pointer().isPointerDown());
    EXPECT_FALSE(rig.stroke().strokeActive);
    EXPECT_EQ(rig.pixel(40, 40), 0u);
    // The button's real release comes after the cancel and must not record the stroke that was
    // thrown away.
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(60, 60, 0.8));
    EXPECT_EQ(rig.history.count(), 0);
}

// gridSnapEnabled returns the combine mode as a number from 0 to 3. Shift gives 1, Ctrl 2 and both
// 3, provided nothing else is held. A nonzero modifierOverride wins over the keys, as the last row
// shows: Shift would give 1, but override 2 gives 2.
TEST(Controller, SelectionCombineModeNeedsExactKeySets)
{
    struct Case {
        std::vector<int> held;
        int override;
        int expect;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{kShift}, 0, 1},
        {{kCtrl}, 0, 2},
        {{kShift, kCtrl}, 0, 3},
        {{kShift, kSpace}, 0, 0}, // not exactly Shift: the default
        {{kCtrl, kSpace}, 0, 0},
        {{}, 1, 1},
        {{}, 3, 3},
        {{kShift}, 2, 2},
    };
    for (const Case& c : cases) {
        TRig rig;
        rig.tools().modifierOverride = c.override;
        for (int k : c.held)
            rig.ctl->keyTracker.keyDown(k);
        EXPECT_EQ(rig.ctl->gridSnapEnabled(), c.expect) << c.held.size() << " keys, override "
                                                        << c.override;
    }

    TRig rig;
    // With no key held the mode falls back to selectOperation. isShiftDown and isCtrlDown
    // therefore do not report the bare keys: Shift reads as down here with nothing pressed, and
    // adding Space to Ctrl turns both answers off.
    rig.paint().selectOperation = 3;
    EXPECT_EQ(rig.ctl->gridSnapEnabled(), 3);
    EXPECT_TRUE(rig.ctl->isKeyTrackerBusy());
    EXPECT_TRUE(rig.ctl->isShiftDown());
    rig.ctl->keyTracker.keyDown(kCtrl);
    EXPECT_TRUE(rig.ctl->isCtrlDown());
    EXPECT_TRUE(rig.ctl->isShiftDown());
    EXPECT_FALSE(rig.ctl->isKeyTrackerBusy());
    rig.ctl->keyTracker.keyDown(kSpace);
    EXPECT_FALSE(rig.ctl->isCtrlDown());
    EXPECT_FALSE(rig.ctl->isShiftDown());
    // The operating system's Ctrl is not the canvas's.
    rig.ctl->keyTracker.clear();
    rig.systemKeys.press(kCtrl);
    EXPECT_FALSE(rig.ctl->isCtrlDown());
}

// A table of reasons to refuse an edit, each tried on a rig of its own so that one reason cannot
// hide another. The selection pen lifts the refusal for a locked layer, since the row differs from
// the locked one in that setting alone.
TEST(Controller, EditPermissions)
{
    struct Case {
        const char* name;
        unsigned layerFlags;
        std::function<void(TRig&)> setUp;
        bool canEdit;
    };
    const Case cases[] = {
        {"plain layer", 0, [](TRig&) {}, true},
        {"locked layer", kLocked, [](TRig&) {}, false},
        {"hidden layer", kHidden, [](TRig&) {}, false},
        {"locked layer, selection pen", kLocked,
         [](TRig& r) { r.settings().selectionPenMode = 1; }, true},
        {"middle-button drag", 0, [](TRig& r) { r.ctl->pointerPress(kButtonMiddle, TPenInput(10, 10, 1.0)); }, false},
        {"filter preview", 0, [](TRig& r) { r.ctl->setCommandMode(1); }, false},
        {"right-button eyedropper", 0,
         [](TRig& r) {
             r.settings().rightButtonEyedropper = 1;
             r.ctl->pointerPress(kButtonSecondary, TPenInput(10, 10, 1.0));
         },
         false},
        {"right button with polyline points", 0,
         [](TRig& r) {
             r.settings().rightButtonEyedropper = 1;
             // A waiting corner changes what the right button means: the press no longer counts as
             // a colour pick, so editing stays allowed where the row above refuses it.
             r.ctl->polylinePoints.push_back(TPointD(1, 1));
             r.ctl->pointerPress(kButtonSecondary, TPenInput(10, 10, 1.0));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig(k32, c.layerFlags);
        rig.tools().setMoveLayer(); // no stroke gets in the way
        c.setUp(rig);
        EXPECT_EQ(rig.ctl->canEditSelection(), c.canEdit);
    }

    TRig rig;
    EXPECT_TRUE(rig.ctl->canStartDrag());
    // With the first argument true an index of -1 is accepted; with it false the index has to name
    // a layer. The middle-button press below makes even the accepted form fail.
    EXPECT_TRUE(rig.ctl->canEditLayer(true, -1));
    EXPECT_TRUE(rig.ctl->canEditLayer(false, 0));
    EXPECT_FALSE(rig.ctl->canEditLayer(false, -1));
    rig.ctl->pointerPress(kButtonMiddle, TPenInput(10, 10, 1.0));
    EXPECT_FALSE(rig.ctl->canStartDrag());
    EXPECT_FALSE(rig.ctl->canEditLayer(true, -1));
}

TEST(Controller, ShapeFillsAreRefusedOnVectorLayersInTurnedViews)
{
    TRig rig(kVector);
    rig.tools().setFillShape0();
    EXPECT_TRUE(rig.ctl->isShapeToolOnEditableLayer());
    // On a vector layer a rotation shuts out fill shape 0 and sub-tool 6, while fill shape 2 still
    // works.
    rig.view.transform()->setRotation(0.5);
    EXPECT_FALSE(rig.ctl->isShapeToolOnEditableLayer());
    rig.tools().setFillSub6();
    EXPECT_FALSE(rig.ctl->isShapeToolOnEditableLayer());
    rig.tools().setFillShape2();
    EXPECT_TRUE(rig.ctl->isShapeToolOnEditableLayer());
    rig.view.transform()->setRotation(0.0);
    // Mirroring is enough by itself: the rotation has just been set back to 0, and shape 1 is
    // still refused.
    rig.view.transform()->setMirrored(true);
    rig.tools().setFillShape1();
    EXPECT_FALSE(rig.ctl->isShapeToolOnEditableLayer());

    TRig raster;
    raster.view.transform()->setRotation(0.5);
    raster.tools().setFillShape0();
    EXPECT_TRUE(raster.ctl->isShapeToolOnEditableLayer());
}

// The window system of the direct tablet road: the pen is over window
// `under`, and every question is counted.
struct TFakeWindows : CPenWindowHook {
    // The same number as the rig's canvasWindow, so by default the pen is over the canvas.
    TNativeWindow under = 7;
    int queries = 0;
    bool clientToScreen(TNativeWindow, int x, int y, int& sx, int& sy) override
    {
        // The count rises in this call alone, so queries tells how many times a window test was
        // made.
        ++queries;
        sx = x + 100;
        sy = y + 100;
        return true;
    }
    bool cursorPos(int& sx, int& sy) override
    {
        sx = sy = 0;
        return true;
    }
    TNativeWindow windowFromPoint(int, int) override { return under; }
};

struct TTabletRig : TRig {
    TFakeWindows windows;
    TTabletRig()
    {
        // The brush, the window check and the matching window number are what a tablet sample
        // needs here to start a press by itself; the tests below take them away one by one or add
        // a costly setting.
        tools().setBrush();
        settings().penWindowCheck = 1;
        ctl->canvasWindow = 7;
        ctl->setPenWindowHook(&windows);
    }
    // Feeds one tablet sample; ended is written by the controller and tells whether this sample
    // closed a stroke.
    TUpdateFlags sample(double x, double y, double pressure, bool& ended)
    {
        TPenSample s;
        s.set(x, y, pressure, 1.0, 0);
        return ctl->penSample(s, TToolModifiers(), ended);
    }
};

TEST(Controller, DirectTabletContactStartsOnePressOverTheCanvas)
{
    TTabletRig rig;
    // Starts as true so that the false expected below has to be written by the call.
    bool ended = true;
    EXPECT_EQ(rig.sample(30.5, 30, 0.5, ended), 0u);
    EXPECT_FALSE(ended);
    // The half pixel in 30.5 is what marks the contact as bringing sub-pixel positions.
    EXPECT_TRUE(rig.ctl->fractionalSamples);
    EXPECT_TRUE(rig.pointer().isPointerDown());
    EXPECT_EQ(rig.ctl->penDownWindow, TNativeWindow(7));
    EXPECT_TRUE(rig.stroke().strokeActive);
    EXPECT_EQ(rig.windows.queries, 1);
    // The first sample of a stroke carries no pressure.
    EXPECT_EQ(rig.stroke().acceptedSamples.at(0).pressure, 0.0);

    for (int i = 1; i <= 6; ++i)
        rig.sample(30 + 5 * i, 30 + 5 * i, 0.6, ended);
    EXPECT_EQ(rig.windows.queries, 1); // one window test per contact

    // Zero pressure lifts the pen: it ends the stroke, records it once and clears the contact's
    // window and its sub-pixel mark.
    rig.sample(60, 60, 0.0, ended);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(rig.stroke().strokeActive);
    EXPECT_FALSE(rig.ctl->fractionalSamples);
    EXPECT_EQ(rig.ctl->penDownWindow, TNativeWindow(0));
    EXPECT_EQ(rig.history.count(), 1);

    // Another zero-pressure sample has no stroke to end.
    rig.sample(60, 60, 0.0, ended);
    EXPECT_FALSE(ended);

    rig.sample(80, 80, 0.5, ended);
    EXPECT_EQ(rig.windows.queries, 2); // a new contact asks again
}

TEST(Controller, DirectTabletStartsNoPressOverAnotherWindowOrWithTheCheckOff)
{
    TTabletRig other;
    other.windows.under = 9;
    bool ended = false;
    other.sample(30, 30, 0.5, ended);
    // The window found at the first sample is kept for the contact, so the second one asks nothing
    // more and still starts no press.
    other.sample(35, 35, 0.5, ended);
    EXPECT_FALSE(other.pointer().isPointerDown());
    EXPECT_FALSE(other.stroke().strokeActive);
    EXPECT_EQ(other.ctl->penDownWindow, TNativeWindow(9));
    EXPECT_EQ(other.windows.queries, 1);

    TTabletRig unchecked;
    unchecked.settings().penWindowCheck = 0;
    unchecked.sample(30, 30, 0.5, ended);
    // With the check off the window is not asked and the samples do not press by themselves,
    // though they do extend a press made elsewhere.
    EXPECT_EQ(unchecked.windows.queries, 0);
    EXPECT_FALSE(unchecked.pointer().isPointerDown());
    EXPECT_FALSE(unchecked.stroke().strokeActive);
    // Samples of a press made by the ordinary road still reach the stroke.
    unchecked.ctl->pointerPress(kButtonPrimary, TPenInput(30, 30, 0.5));
    const size_t before = unchecked.paint().stroke().count();
    unchecked.sample(40, 40, 0.5, ended);
    EXPECT_GT(size_t(unchecked.paint().stroke().count()), before);
}

// Close samples of a contact are averaged with the two before them, unless
// the raw-position option is on and the contact has brought sub-pixel
// positions.
TEST(Controller, RawPositionOptionSkipsTheSmoothingOfSubPixelSamples)
{
    const struct {
        const char* name;
        bool rawOption;
        double firstX; // a fractional first sample marks the contact
        bool raw;
    } cases[] = {
        {"option off", false, 30.5, false},
        {"option on, sub-pixel contact", true, 30.5, true},
        {"option on, whole pixels", true, 30.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTabletRig rig;
        rig.paint().pressureInputMode = c.rawOption;
        bool ended = false;
        rig.sample(c.firstX, 30, 0.5, ended);
        rig.sample(31, 30, 0.5, ended);
        rig.sample(32, 30, 0.5, ended);
        EXPECT_EQ(rig.ctl->usesRawPositions(), c.raw);
        const TPenSample& last = rig.pointer().samples().current;
        if (c.raw)
            EXPECT_EQ(last.x, 32.0);
        else
            EXPECT_LT(last.x, 32.0); // pulled back towards the earlier samples
    }
}

// The drag of the brush group's sub-tool 3 asks for the tool panels'
// refresh; other tools' drags do not.
TEST(Controller, PatternBrushDragReportsTheTool)
{
    for (bool sub3 : {false, true}) {
        TRig rig;
        if (sub3)
            rig.tools().setBrushSub3();
        else
            rig.tools().setHand();
        // No press comes first, so the flag can come only from the drag.
        const TUpdateFlags flags = rig.ctl->pointerDrag(kButtonPrimary, TPenInput(30, 30, 0.5));
        EXPECT_EQ((flags & update_flag::TOOL) != 0, sub3);
    }
}

TEST(Controller, CostlyStrokesStayOffTheDirectRoad)
{
    // Each entry makes the stroke costly in one way: threaded input, the tablet's eraser, a brush
    // radius of 150, or an active snap press.
    const std::function<void(TTabletRig&)> costly[] = {
        [](TTabletRig& r) { r.settings().threadedInput = 1; },
        [](TTabletRig& r) { r.paint().tabletEraser = true; },
        [](TTabletRig& r) { r.paint().currentBrush().setRadius(150, true); },
        [](TTabletRig& r) { r.ctl->snapPressActive = true; },
    };
    for (const auto& makeCostly : costly) {
        TTabletRig rig;
        // The two answers are opposites: a cheap stroke takes tablet samples at once and shows no
        // brush cursor, and a costly one does the reverse.
        EXPECT_FALSE(rig.ctl->brushCursorVisible());
        EXPECT_TRUE(rig.ctl->takesTabletSamplesAtOnce());
        makeCostly(rig);
        EXPECT_TRUE(rig.ctl->brushCursorVisible());
        EXPECT_FALSE(rig.ctl->takesTabletSamplesAtOnce());
    }
}

// The road is the contact's: a stroke begun on the direct road keeps it
// when the brush grows costly half way, and the pointer events of that
// contact draw nothing beside it.
TEST(Controller, ADirectContactKeepsItsRoadWhenTheBrushGrowsCostly)
{
    TTabletRig rig;
    ASSERT_TRUE(rig.ctl->takesTabletSamplesAtOnce());
    bool ended = false;
    rig.sample(30, 30, 0.5, ended);
    rig.sample(32, 30, 0.5, ended);
    const int before = rig.paint().stroke().count();
    ASSERT_GT(before, 0);
    // This radius would keep a new contact off the direct road, as the test above shows, but the
    // contact here has already begun.
    rig.paint().currentBrush().setRadius(150, true);
    rig.sample(40, 30, 0.5, ended);
    EXPECT_GT(rig.paint().stroke().count(), before);
    const int drawn = rig.paint().stroke().count();
    TPenInput pointer(50, 30, 0.5);
    pointer.inProximity = true;
    // Marks the event as coming from the tablet that is already drawing. Taking it as well would
    // put the same contact into the stroke twice, so the count must not move.
    pointer.road = TPenRoad::kTablet;
    rig.ctl->hoverSample(kButtonPrimary, pointer);
    EXPECT_EQ(rig.paint().stroke().count(), drawn);
}

TEST(Controller, PressSamplesTakeThePenAnglesInRange)
{
    TRig rig;
    rig.tools().setBrush();
    // The angles are the event's as the tablet reported them; the pen
    // state, which the pen has left by the time a queued event is handled,
    // says something else.
    rig.pen.twist = 0.1;
    rig.pen.azimuth = 0.2;
    rig.pen.altitude = 0.3;
    TPenInput pen(20, 20, 0.5);
    pen.twist = 0.25;
    pen.azimuth = 0.75;
    pen.altitude = 1.5;
    rig.ctl->pointerPress(kButtonPrimary, pen);
    ASSERT_TRUE(rig.stroke().strokeActive);
    const TPenSample& s = rig.stroke().lastSample;
    EXPECT_EQ(s.twist, 0.25);
    EXPECT_EQ(s.azimuth, 0.75);
    // The altitude of 1.5 is cut to the upper limit of 1.0, while twist and azimuth pass through
    // unchanged.
    EXPECT_EQ(s.altitude, 1.0);

    TRig eraser;
    eraser.tools().setBrush();
    pen.altitude = 0.8;
    pen.twist = 0.5;
    eraser.ctl->pointerPress(kButtonSecondary, pen);
    ASSERT_TRUE(eraser.stroke().strokeActive);
    // For the secondary button the erasing mark replaces the pen's real altitude of 0.8; the twist
    // still comes through.
    EXPECT_EQ(eraser.stroke().lastSample.altitude, -1.0);
    EXPECT_EQ(eraser.stroke().lastSample.twist, 0.5);
}

TEST(Controller, PenInProximityLeavesPressSamplesToTheDirectRoad)
{
    // The press's record says the pen was near the tablet.
    TPenInput near(20, 20, 0.5);
    near.inProximity = true;
    TRig rig;
    rig.tools().setBrush();
    rig.ctl->pointerPress(kButtonPrimary, near);
    EXPECT_TRUE(rig.pointer().isPointerDown());
    // The pointer tool registers the press, but the stroke waits for the tablet's own samples.
    // Starting it here too would draw the contact twice.
    EXPECT_FALSE(rig.stroke().strokeActive);
    rig.ctl->pointerRelease(kButtonPrimary, near);

    // A costly stroke never takes the direct road, so the press draws.
    rig.paint().brushSymmetry.mode = CSymmetryRuler::kMirror;
    rig.ctl->pointerPress(kButtonPrimary, near);
    EXPECT_TRUE(rig.stroke().strokeActive);

    // Touch-only input mode reads no tablet samples either.
    TRig touch;
    touch.tools().setBrush();
    touch.settings().setTabletMode(2);
    touch.ctl->pointerPress(kButtonPrimary, near);
    EXPECT_TRUE(touch.stroke().strokeActive);
}

TEST(Controller, CommandModeKeepsOneCommandAtATime)
{
    TRig rig;
    int runs = 0;
    rig.ctl->setCommand([&](CMangaEvent& c) {
        EXPECT_EQ(&c, rig.ctl.get());
        ++runs;
    });
    // A command does not run in mode 0, and changing the mode drops it. The order is therefore
    // mode first, then command, as the second attempt does.
    rig.ctl->runCommandCallback(); // mode 0
    rig.ctl->setCommandMode(1);    // drops the command
    rig.ctl->runCommandCallback();
    EXPECT_EQ(runs, 0);
    rig.ctl->setCommand([&](CMangaEvent&) { ++runs; });
    rig.ctl->runCommandCallback();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(rig.ctl->isCommandMode1());

    // In mode 1 the pointer presses but does not stroke.
    rig.tools().setBrush();
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(20, 20, 1.0));
    EXPECT_FALSE(rig.stroke().strokeActive);
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(20, 20, 1.0));

    rig.ctl->setCommandMode(0);
    // Leaving mode 1 disarms the callback, so the count stays at 1.
    rig.ctl->runCommandCallback();
    EXPECT_EQ(runs, 1);
}

TEST(Controller, LongPressWithPendingPolygonFiresOnce)
{
    TRig rig;
    rig.tools().setFillShape2();
    rig.ctl->polylinePoints.push_back(TPointD(5, 5));
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(10, 10, 1.0));
    // Moving the stored time back stands in for waiting, so the test needs no sleep.
    rig.pointer().lastEventMs -= 600; // the press began 600 ms ago
    // Both start at the opposite of what is expected, so the checks prove that the call wrote
    // them.
    bool stepped = false, rendered = true;
    EXPECT_NE(rig.ctl->onTimer(stepped, rendered) & update_flag::CHILD, 0u);
    EXPECT_TRUE(stepped);
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(rig.pointer().longPressFired);
    // longPressFired is now set, so the same held press does not fire a second time.
    EXPECT_EQ(rig.ctl->onTimer(stepped, rendered), 0u);
    EXPECT_FALSE(stepped);

    TRig noPoints;
    noPoints.tools().setFillShape2();
    noPoints.ctl->pointerPress(kButtonPrimary, TPenInput(10, 10, 1.0));
    noPoints.pointer().lastEventMs -= 600;
    // The hold is just as long, but without a waiting corner there is no polygon for it to act on.
    EXPECT_EQ(noPoints.ctl->onTimer(stepped, rendered), 0u);
}

// In these rows the marks are wiped at the start of a stroke only when they had been kept and Ctrl
// is up. The flag afterwards is true just where Ctrl is held with an edge brush, whatever it was
// before: the third row turns it on and the second turns it off.
TEST(Controller, EdgeBrushMarksSurviveOnlyWhileCtrlContinues)
{
    struct Case {
        bool keep, ctrl, edge;
        bool marksKept, keepAfter;
    };
    const Case cases[] = {
        {true, false, false, false, false},
        {true, true, false, true, false},
        {false, true, true, true, true},
        {true, true, true, true, true},
        {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        TRig rig;
        // The buffers must have their size before a mark can be set in them.
        rig.doc->resizeStrokeBuffers();
        CStrokeBuffers& buffers = rig.doc->strokeBuffers();
        buffers.edgeOuter.setPixel(3, 3, 200);
        CBrushInfo brush;
        if (c.edge) {
            brush.type = kBrushKindEdgePercent; // at full opacity, opacity not by pressure
            brush.unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, false);
        }
        ASSERT_EQ(brush.isEdgeWithoutPressureOpacity(), c.edge);
        rig.tools().keepStrokeMarks = c.keep;
        resetStrokeMarks(*rig.doc, brush, c.ctrl);
        EXPECT_EQ(buffers.edgeOuter.getPixel(3, 3) == 200, c.marksKept)
            << c.keep << c.ctrl << c.edge;
        EXPECT_EQ(rig.tools().keepStrokeMarks, c.keepAfter) << c.keep << c.ctrl << c.edge;

        // The end of the stroke keeps them only while Ctrl still holds.
        resetStrokeBuffers(*rig.doc, brush, c.ctrl);
        // Surviving the start is not enough. In the last row the marks outlive resetStrokeMarks,
        // but the flag is off, so the end of the stroke clears them.
        EXPECT_EQ(buffers.edgeOuter.getPixel(3, 3) == 200, c.marksKept && c.keepAfter && c.ctrl);
    }
}

// Kept marks last while Ctrl stays down after the stroke: letting go of it
// ends the run, letting go of another key beside it does not.
TEST(Controller, LettingGoOfCtrlReleasesTheKeptEdgeMarks)
{
    struct Case {
        const char* what;
        std::vector<int> down;
        int up;
        bool kept;
    };
    const Case cases[] = {
        {"Ctrl let go", {VK_CONTROL}, VK_CONTROL, false},
        {"Shift let go, Ctrl stays", {VK_CONTROL, VK_SHIFT}, VK_SHIFT, true},
        {"Ctrl let go, Shift stays", {VK_CONTROL, VK_SHIFT}, VK_CONTROL, false},
    };
    for (const Case& c : cases) {
        TRig rig;
        rig.doc->resizeStrokeBuffers();
        CStrokeBuffers& buffers = rig.doc->strokeBuffers();
        buffers.edgeOuter.setPixel(3, 3, 200);
        // Puts the rig in the state after an edge stroke made with Ctrl held, without drawing one.
        rig.tools().keepStrokeMarks = true;
        for (int key : c.down)
            (void)rig.ctl->keyPress(key);
        // Emptied after the presses, so that the regions counted below come from the release.
        rig.view.dirtyRegions().clear();
        (void)rig.ctl->keyRelease(c.up);
        // The screen is painted again after any key goes up.
        EXPECT_GT(rig.view.dirtyRegions().size(), 0) << c.what;
        EXPECT_EQ(rig.tools().keepStrokeMarks, c.kept) << c.what;
        // The marks must go together with the flag. When Shift is let go while Ctrl stays down,
        // both remain.
        EXPECT_EQ(buffers.edgeOuter.getPixel(3, 3) == 200, c.kept) << c.what;
    }
}

} // namespace
