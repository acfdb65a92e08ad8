/*
 * Checks CBrushInfo and the types it holds: defaults, kind changes, copies, size and opacity
 * maths, repair of stored values, keyword lookups and the editor's rules. The expectSame helpers
 * form a chain from the whole brush to its strokes, tips and input blocks; the copy test uses it
 * and then edits the copy to see that the original stays put. Table-driven tests on brushes build
 * a fresh one for each row, so rows cannot affect each other. Other tests walk one object through
 * successive changes, so their expectations depend on the steps before them. Lookup tables are
 * built from the curves by prepareInputCurves, which therefore has to follow any change to a
 * curve.
 */
#include "brush/brush_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace vemo;

namespace {

// Pi, a half turn in radians. The smooth fade checks take the sine over half of it, so a fade
// progress of 0 gives 0 and a progress of 1 gives 1.
constexpr double kHalfTurn = 3.14159265358979323846;

// Looks at stroke 0 only, so a change to another stroke's opacity control goes unnoticed by the
// tests that use it.
bool opacityByPressure(const CBrushInfo& b)
{
    return b.unified.stroke[0].uOpacityControl.pressureOn();
}

// Every setting of two input blocks, tables included.
void expectSameInputs(const CBrushInputs& a, const CBrushInputs& b)
{
    // Covers switched-off inputs too: a curve kept behind a disabled input has to match as well.
    for (int i = 0; i < CBrushInputs::kInputCount; ++i) {
        EXPECT_EQ(a.enabled[i], b.enabled[i]);
        // Fatal on purpose: the loop below indexes both point lists by a's count and would read
        // past the end of a shorter b. A failed ASSERT returns from this helper alone, and the
        // caller goes on with its next comparison.
        ASSERT_EQ(a.curves[i].pointCount(), b.curves[i].pointCount());
        for (int k = 0; k < a.curves[i].pointCount(); ++k) {
            // Exact comparison of coordinates fits here because both sides should hold the same
            // stored numbers, not the results of two calculations. It also means that NaN on both
            // sides would fail.
            EXPECT_EQ(a.curves[i].controlPoints()[size_t(k)].x, b.curves[i].controlPoints()[size_t(k)].x);
            EXPECT_EQ(a.curves[i].controlPoints()[size_t(k)].y, b.curves[i].controlPoints()[size_t(k)].y);
        }
        // A copy that kept the curves but dropped its prepared tables is caught here.
        EXPECT_EQ(a.tables[i], b.tables[i]);
    }
}

void expectSameTip(const CBrushTip& a, const CBrushTip& b)
{
    EXPECT_EQ(a.uType, b.uType);
    EXPECT_EQ(a.uFile, b.uFile);
    EXPECT_EQ(a.path.pathText(), b.path.pathText());
    EXPECT_EQ(a.path.rule(), b.path.rule());
    // Text and rule would also match for a path that was copied without its built outline, so the
    // built flag and the number of segments are compared too.
    EXPECT_EQ(a.path.isBuilt(), b.path.isBuilt());
    EXPECT_EQ(a.path.outline().segmentCount(), b.path.outline().segmentCount());
    EXPECT_EQ(a.uStrokeColor, b.uStrokeColor);
    EXPECT_EQ(a.uColor, b.uColor);
    EXPECT_EQ(a.opacityPercent, b.opacityPercent);
    EXPECT_EQ(a.uMul, b.uMul);
    EXPECT_EQ(a.uWeight, b.uWeight);
    EXPECT_EQ(a.uRotAlong, b.uRotAlong);
    EXPECT_EQ(a.uRotDeg, b.uRotDeg);
    EXPECT_EQ(a.uRotRandomPer, b.uRotRandomPer);
    EXPECT_EQ(a.uSoftEdge, b.uSoftEdge);
    EXPECT_EQ(a.uSoftEdgeHardness, b.uSoftEdgeHardness);
    EXPECT_EQ(a.softDabBlocked, b.softDabBlocked);
    EXPECT_EQ(a.uColorSpec, b.uColorSpec);
    EXPECT_EQ(a.colorJitter.uColorJitterHue, b.colorJitter.uColorJitterHue);
    EXPECT_EQ(a.colorJitter.uColorJitterAlpha, b.colorJitter.uColorJitterAlpha);
}

void expectSameStroke(const CBrushStroke& a, const CBrushStroke& b)
{
    EXPECT_EQ(a.uEnabled, b.uEnabled);
    EXPECT_EQ(a.uMerge, b.uMerge);
    EXPECT_EQ(a.strokeBlend, b.strokeBlend);
    EXPECT_EQ(a.uDraw, b.uDraw);
    EXPECT_EQ(a.uStrokeColor, b.uStrokeColor);
    EXPECT_EQ(a.uStrokeMix, b.uStrokeMix);
    EXPECT_EQ(a.uInterval, b.uInterval);
    EXPECT_EQ(a.uOpacity, b.uOpacity);
    EXPECT_EQ(a.uSizeMul, b.uSizeMul);
    EXPECT_EQ(a.uAA, b.uAA);
    EXPECT_EQ(a.uStrokeColorSpec, b.uStrokeColorSpec);
    EXPECT_EQ(a.uWcMix, b.uWcMix);
    EXPECT_EQ(a.uScatterTimes, b.uScatterTimes);
    EXPECT_EQ(a.uTipIndex, b.uTipIndex);
    EXPECT_EQ(a.uTextureFile, b.uTextureFile);
    EXPECT_EQ(a.uTextureSizeMul, b.uTextureSizeMul);
    EXPECT_EQ(a.tipImageCache(), b.tipImageCache());
    EXPECT_EQ(a.textureImage(), b.textureImage());
    expectSameInputs(a.uSizeControl, b.uSizeControl);
    expectSameInputs(a.uOpacityControl, b.uOpacityControl);
    expectSameInputs(a.uWcMixControl, b.uWcMixControl);
    expectSameInputs(a.uTextureEffectControl, b.uTextureEffectControl);
    // Guards the indexing below in the same way as the point count check in expectSameInputs.
    ASSERT_EQ(a.tipCount(), b.tipCount());
    for (int i = 0; i < a.tipCount(); ++i)
        expectSameTip(a.tips[size_t(i)], b.tips[size_t(i)]);
}

void expectSameBrush(const CBrushInfo& a, const CBrushInfo& b)
{
    EXPECT_EQ(a.type, b.type);
    // The id belongs to the comparison: a copy takes over the id of its source, while a newly
    // constructed brush gets one of its own.
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.inputTablesReady, b.inputTablesReady);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.group, b.group);
    EXPECT_EQ(a.blend, b.blend);
    EXPECT_EQ(a.curR, b.curR);
    EXPECT_EQ(a.R, b.R);
    EXPECT_EQ(a.minR, b.minR);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.interpolation, b.interpolation);
    EXPECT_EQ(a.pp.on, b.pp.on);
    EXPECT_EQ(a.pp.fadeInLen, b.pp.fadeInLen);
    EXPECT_EQ(a.pp.inkOutAdd, b.pp.inkOutAdd);
    EXPECT_EQ(a.control, b.control);
    EXPECT_EQ(a.correction, b.correction);
    EXPECT_EQ(a.sizeExponent, b.sizeExponent);
    EXPECT_EQ(a.opacityExponent, b.opacityExponent);
    EXPECT_EQ(a.options.count, b.options.count);
    // Runs over all slots and not just the first options.count, because slots past the count keep
    // their earlier contents after a change of kind, and a copy has to carry those along.
    for (int i = 0; i < CBrushOptions::kSlotCount; ++i) {
        EXPECT_EQ(a.options.label[i], b.options.label[i]);
        EXPECT_EQ(a.options.value[i], b.options.value[i]);
        EXPECT_EQ(a.options.min[i], b.options.min[i]);
        EXPECT_EQ(a.options.max[i], b.options.max[i]);
        EXPECT_EQ(a.options.def[i], b.options.def[i]);
        EXPECT_EQ(a.options.displayOffset[i], b.options.displayOffset[i]);
        EXPECT_EQ(a.options.needsSeveralTips[i], b.options.needsSeveralTips[i]);
    }
    EXPECT_EQ(a.options.dotSize, b.options.dotSize);
    EXPECT_EQ(a.options.liquifyMode, b.options.liquifyMode);
    EXPECT_EQ(a.options.scriptFile, b.options.scriptFile);
    EXPECT_EQ(a.options.usesBase, b.options.usesBase);
    EXPECT_EQ(a.options.baseX, b.options.baseX);
    EXPECT_EQ(a.options.noise, b.options.noise);
    EXPECT_EQ(a.unified.uDest, b.unified.uDest);
    EXPECT_EQ(a.unified.uOrder, b.unified.uOrder);
    EXPECT_EQ(a.unified.uEraser, b.unified.uEraser);
    EXPECT_EQ(a.unified.uEraseThrough, b.unified.uEraseThrough);
    EXPECT_EQ(a.unified.eraseScope, b.unified.eraseScope);
    for (int i = 0; i < CBrushUnified::kStrokeCount; ++i)
        expectSameStroke(a.unified.stroke[i], b.unified.stroke[i]);
}

} // namespace

// ---- Defaults and kinds

TEST(BrushInfo, ConstructorDefaults)
{
    const CBrushInfo b;
    EXPECT_EQ(b.type, kBrushKindPen);
    EXPECT_EQ(b.name, L"NONAME");
    EXPECT_EQ(b.group, -1);
    EXPECT_EQ(b.blend, 1);
    EXPECT_EQ(b.curR, 10.0);
    EXPECT_EQ(b.R, 10.0);
    EXPECT_EQ(b.minR, 0.0);
    EXPECT_EQ(b.alpha, 1.0);
    EXPECT_EQ(b.control, 1.0);
    EXPECT_EQ(b.correction, -1);
    EXPECT_EQ(b.options.count, 0);
    // Slot 3 is looked at although the count is 0: an unused slot still holds a placeholder label
    // and the value 50.
    EXPECT_EQ(b.options.label[3], L"name");
    EXPECT_EQ(b.options.value[3], 50);
    // A negative coordinate stands for no base point; scriptHasBasePoint becomes true once baseX
    // is 0.0.
    EXPECT_EQ(b.options.baseX, -1.0);
    EXPECT_EQ(b.pp.on, 0);
    EXPECT_EQ(b.pp.fadeInLen, 0.5);
    EXPECT_EQ(b.pp.fadeFunc, CBrushPP::kSmooth);
    EXPECT_EQ(b.pp.inkFunc, CBrushPP::kInkDrop);
    EXPECT_EQ(b.unified.uDest, CBrushUnified::kDestColor);
    EXPECT_TRUE(b.unified.stroke[0].isEnabled());
    EXPECT_FALSE(b.unified.stroke[1].isEnabled());
    EXPECT_FALSE(b.unified.stroke[2].isEnabled());
    // The two disabled strokes are set up like the enabled one, with one tip and with pressure
    // driving size and opacity.
    for (const CBrushStroke& s : b.unified.stroke) {
        EXPECT_EQ(s.tipCount(), 1);
        EXPECT_TRUE(s.uSizeControl.pressureOn());
        EXPECT_TRUE(s.uOpacityControl.pressureOn());
    }
}

// What setKind installs for every kind, starting from a pen; the last slot of
// each option table is checked whole since a table shifted by one slot shows
// there first.
TEST(BrushInfo, SetKindInstallsEachKindsOptions)
{
    struct Row {
        int kind;
        // Differs from kind in the last three rows, where setKind gets a number it does not accept
        // and the brush is still the pen it started as.
        int resultKind;
        int count;
        // For a kind without options these are the values slot 0 got at construction: 0, 100 and
        // 50.
        int firstMin, firstMax, firstDef;
        int lastMin, lastMax, lastDef, lastOffset, lastSeveral;
        // True in each row because a new brush starts with it on, so this column shows that no
        // kind switches it off. The next test turns it off first to see which kinds switch it on.
        bool opacityOn; // stroke 0's opacity by pressure after the change
    };
    // Kind 5 as an example: it has two options, slot 0 runs from 5 to 80 and starts at 25, and
    // slot 1, its last, runs from 0 to 1 and starts at 0.
    const Row rows[] = {
        {0, 0, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {1, 1, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {2, 2, 2, 0, 100, 70, 0, 100, 30, 0, 0, true},
        {3, 3, 1, 0, 1, 0, 0, 1, 0, 0, 0, true},
        {4, 4, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {5, 5, 2, 5, 80, 25, 0, 1, 0, 0, 0, true},
        {6, 6, 2, 1, 100, 2, 0, 1, 0, 0, 0, true},
        {7, 7, 1, 0, 100, 40, 0, 100, 40, 0, 0, true},
        {8, 8, 1, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {9, 9, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {10, 10, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {11, 11, 9, 2, 100, 50, 0, 1, 0, 0, 1, true},
        {12, 12, 8, 2, 100, 25, 0, 1, 0, 0, 1, true},
        {13, 13, 9, 1, 100, 20, 0, 100, 0, 0, 0, true},
        {14, 14, 8, 1, 100, 80, 0, 100, 30, 0, 0, true},
        {15, 15, 6, 1, 100, 80, 0, 100, 100, 0, 0, true},
        {16, 16, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {17, 17, 2, 0, 1, 0, 0, 1, 0, 0, 0, true},
        {18, 18, 6, 0, 1, 1, 0, 1, 0, 0, 1, true},
        {19, 19, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {20, 0, 0, 0, 100, 50, 0, 100, 50, 0, 0, true}, // only setLiquifyKind reaches 20
        {21, 0, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
        {-1, 0, 0, 0, 100, 50, 0, 100, 50, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // Has to be new for each row: slots beyond a kind's count are not overwritten, so a shared
        // brush would carry one row's options into the next.
        CBrushInfo b;
        b.setKind(r.kind);
        EXPECT_EQ(b.kind(), r.resultKind);
        EXPECT_EQ(b.options.count, r.count);
        // Asked with the requested kind, not the resulting one, so 20, 21 and -1 must give 0 here
        // as well.
        EXPECT_EQ(CBrushInfo::kindOptionCount(r.kind), r.count);
        EXPECT_EQ(b.options.min[0], r.firstMin);
        EXPECT_EQ(b.options.max[0], r.firstMax);
        EXPECT_EQ(b.options.value[0], r.firstDef);
        // Without options count - 1 would be -1, so such rows check slot 0 a second time.
        const int last = r.count > 0 ? r.count - 1 : 0;
        EXPECT_EQ(b.options.min[last], r.lastMin);
        EXPECT_EQ(b.options.max[last], r.lastMax);
        EXPECT_EQ(b.options.def[last], r.lastDef);
        EXPECT_EQ(b.options.value[last], r.lastDef);
        EXPECT_EQ(b.options.displayOffset[last], r.lastOffset);
        EXPECT_EQ(b.options.needsSeveralTips[last], r.lastSeveral);
        EXPECT_EQ(opacityByPressure(b), r.opacityOn);
    }
}

TEST(BrushInfo, SetKindKeepsOptionsOfTheSameKindAndLeavesLaterSlots)
{
    CBrushInfo b;
    b.setBitmapKind();
    EXPECT_EQ(b.options.count, 9);
    EXPECT_EQ(b.options.value[0], 50);
    EXPECT_EQ(b.options.displayOffset[2], -50);
    EXPECT_EQ(b.options.label[0], L"描画間隔");
    EXPECT_TRUE(b.options.needsSeveralTips[8]);
    // Moved away from the default of 50, so that a second installation of the same table would
    // show as a return to 50.
    b.options.value[0] = 80;
    b.setKind(kBrushKindBitmap);
    EXPECT_EQ(b.options.value[0], 80);

    // Slots beyond a smaller table keep what the bigger one installed.
    b.setKind(kBrushKindEdgePercent);
    // The smaller table writes slots 0 and 1; slots 2 and 8 therefore still show what the bitmap
    // kind put there.
    EXPECT_EQ(b.options.count, 2);
    EXPECT_EQ(b.options.label[8], L"ランダム素材");
    EXPECT_EQ(b.options.displayOffset[2], -50);

    // Kinds 12..15 switch opacity by pressure on; others leave it.
    b.unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, false);
    // The brush is an edge brush at this point, so this is a real change of kind and not the
    // same-kind call that leaves everything alone.
    b.setKind(kBrushKindBitmap);
    EXPECT_FALSE(opacityByPressure(b));
    b.setKind(kBrushKindScatterWatercolor);
    EXPECT_TRUE(opacityByPressure(b));
}

TEST(BrushInfo, LiquifyOnlyThroughItsSetter)
{
    CBrushInfo b;
    // Starting from blur instead of pen tells two outcomes apart: the refused kind leaves the
    // brush as it was and does not turn it into a pen.
    b.setBlurKind();
    // Gives the setter something to overwrite: on a real change of kind the amount goes back to
    // 10, whereas the repeated call further down keeps the 3.
    b.options.liquifyAmount = 77;
    b.setKind(kBrushKindLiquify);
    EXPECT_EQ(b.kind(), kBrushKindBlur);
    EXPECT_EQ(b.options.count, 1);
    b.setLiquifyKind();
    EXPECT_EQ(b.kind(), kBrushKindLiquify);
    EXPECT_EQ(b.options.count, 0);
    EXPECT_EQ(b.options.liquifyMode, 0);
    EXPECT_EQ(b.options.liquifyAmount, 10);
    EXPECT_TRUE(b.isKind20());
    b.options.liquifyAmount = 3;
    b.setLiquifyKind(); // same kind: nothing changes
    EXPECT_EQ(b.options.liquifyAmount, 3);
}

TEST(BrushInfo, ResetDefaultsLeavesSlotsAndStrokesAndTakesANewId)
{
    CBrushInfo b;
    // Settings are moved off their initial state first, so the checks after the reset can tell
    // what was kept from what was restored.
    b.setKind(kBrushKindScatter);
    b.options.value[4] = 33;
    b.unified.stroke[1].setEnabled(true);
    b.unified.stroke[1].uSizeMul = 2.5;
    b.options.scriptFile = L"s.lua";
    b.curR = 300.0;
    b.pp.on = 1;
    b.pp.fadeInLen = 0.1;
    const int oldId = b.id;
    b.resetDefaults();
    EXPECT_EQ(b.type, kBrushKindPen);
    EXPECT_EQ(b.options.count, 0);
    // The pen has a count of 0, yet the slots still hold the scatter brush's value and label until
    // a later kind overwrites them.
    EXPECT_EQ(b.options.value[4], 33);
    EXPECT_EQ(b.options.label[0], L"散布強さ");
    EXPECT_TRUE(b.unified.stroke[1].isEnabled());
    EXPECT_EQ(b.unified.stroke[1].uSizeMul, 2.5);
    EXPECT_EQ(b.options.scriptFile, L"s.lua");
    EXPECT_EQ(b.curR, 10.0);
    // Resetting the brush also turns pp off, unlike CBrushPP::setDefaults, which leaves the switch
    // as it is.
    EXPECT_EQ(b.pp.on, 0);
    EXPECT_EQ(b.pp.fadeInLen, 0.5);
    EXPECT_NE(b.id, oldId);
}

// ---- Copies

TEST(BrushInfo, CopyIsEqualAndDeep)
{
    CBrushInfo a;
    a.setKind(kBrushKindBitmapWatercolor);
    a.name = L"水彩";
    a.setRadius(42.0, true);
    a.minR = 0.25;
    a.pp.on = 1;
    a.pp.setInkPool(0.2, 0.3, 0.1, 0.2, 0.3, 0.1, 0);
    a.options.value[3] = 7;
    a.options.scriptFile = L"x.lua";
    a.unified.uEraseThrough = 1;
    a.unified.eraseScope = 2;
    // Stays bound to the original's stroke to the end of the test: later checks through s read a,
    // while cs reads the copy.
    CBrushStroke& s = a.unified.stroke[1];
    s.setEnabled(true);
    s.uInterval = 0.3;
    // Creates tips[1], which the next lines index.
    s.addTipForEditor();
    s.tips[1].setType(CBrushTip::kPath);
    s.tips[1].path.setPath(squarePath);
    s.tips[1].uWeight = 4;
    s.uSizeControl.setEnabled(kInputSpeed, true);
    s.uSizeControl.curves[kInputSpeed].setPoints({{0.0, 0.2}, {0.5, 0.9}, {1.0, 1.0}});
    // Comes last in the set-up because the tables are built from the curves as they stand now. The
    // write to entry 100 further down also needs a table that is not empty.
    a.prepareInputCurves();

    // Copy construction and copyFrom into an existing brush are two separate routes, and both have
    // to give the same result.
    CBrushInfo b(a);
    expectSameBrush(a, b);
    CBrushInfo c;
    c.copyFrom(a);
    expectSameBrush(a, c);
    EXPECT_EQ(c.id, a.id);
    // A brush built from nothing gets another id, which shows that the equal ids above come from
    // copying.
    const CBrushInfo fresh;
    EXPECT_NE(fresh.id, a.id);

    // Changing the copy's nested parts leaves the original as it was.
    CBrushStroke& cs = c.unified.stroke[1];
    cs.tips[1].path.setPath(diamondPath);
    cs.tips[1].uWeight = 9;
    // Serves as a marker: if both brushes shared one table, -1.0 would also turn up in the
    // original's entry 100.
    cs.uSizeControl.tables[kInputSpeed][100] = -1.0;
    cs.uSizeControl.curves[kInputSpeed].reset();
    // Done last because removing tip 0 leaves the copy with a single tip, after which cs.tips[1]
    // no longer exists.
    cs.removeTipForEditor(0);
    EXPECT_EQ(s.tipCount(), 2);
    EXPECT_EQ(s.tips[1].path.pathText(), squarePath);
    EXPECT_EQ(s.tips[1].uWeight, 4);
    EXPECT_NE(s.uSizeControl.tables[kInputSpeed][100], -1.0);
    EXPECT_EQ(s.uSizeControl.curves[kInputSpeed].pointCount(), 3);
}

// ---- Size and pressure

TEST(BrushInfo, RadiusAndRatioSettersClamp)
{
    struct Row {
        double in, out;
    };
    // The radius range is 0.1 to 2000: one value below it, one above, one inside that passes
    // unchanged, and a negative one that ends at the lower limit.
    for (const Row& r : {Row{0.05, 0.1}, Row{3000.0, 2000.0}, Row{5.5, 5.5}, Row{-1.0, 0.1}}) {
        CBrushInfo b;
        // With false only the current radius moves and R keeps its 10; with true the clamped value
        // goes to R as well.
        b.setRadius(r.in, false);
        EXPECT_EQ(b.curR, r.out);
        EXPECT_EQ(b.R, 10.0);
        b.setRadius(r.in, true);
        EXPECT_EQ(b.R, r.out);
        b.setCurrentRadius(r.in);
        EXPECT_EQ(b.curR, r.out);
    }
    CBrushInfo b;
    // NaN compares false against both limits, so a clamp made of plain comparisons would let it
    // through.
    b.setRadius(std::numeric_limits<double>::quiet_NaN(), true);
    EXPECT_EQ(b.curR, 10.0); // a non-number keeps the radius
    // minR is a share of the size, so its range is 0 to 1.
    b.setMinRadius(1.5);
    EXPECT_EQ(b.minR, 1.0);
    b.setMinRadius(-0.5);
    EXPECT_EQ(b.minR, 0.0);
    b.setSizeDefaults(5000.0, false, false, 2.0); // callers pass valid values: stored as given
    EXPECT_EQ(b.curR, 5000.0);
    EXPECT_EQ(b.minR, 2.0);
    EXPECT_FALSE(b.unified.stroke[0].uSizeControl.pressureOn());
    EXPECT_FALSE(opacityByPressure(b));
}

TEST(BrushInfo, ExponentsAndAlpha)
{
    CBrushInfo b;
    // Negative input gives 0. std::pow of a negative base with a fractional exponent would give
    // NaN.
    EXPECT_EQ(b.applyControl(-0.2), 0.0);
    // An exponent of 1 must return the input exactly, hence EXPECT_EQ; the computed powers below
    // use EXPECT_DOUBLE_EQ, which allows a few units of rounding in the last place.
    EXPECT_EQ(b.applyControl(0.3), 0.3);
    b.control = 2.0;
    EXPECT_DOUBLE_EQ(b.applyControl(0.5), 0.25);
    b.sizeExponent = 0.5;
    EXPECT_DOUBLE_EQ(b.applySizeExponent(0.25), 0.5);
    // sizeExponent is 0.5 by now, so an unchanged 0.7 shows that opacity has an exponent of its
    // own.
    EXPECT_EQ(b.applyOpacityExponent(0.7), 0.7);
    b.alpha = 0.5;
    // The scaled alpha is cut off, not rounded: 0.5 * 255 = 127.5 gives 127, and 0.5 * 65535 =
    // 32767.5 gives 32767.
    EXPECT_EQ(b.alpha8(), 127);
    EXPECT_EQ(b.alpha16(), 32767);
}

TEST(BrushInfo, InputSize)
{
    CBrushInfo b;
    // The share of the size left when pressure evaluates to 0; the rest grows with pressure. For
    // size 10, pressure 0 gives 10 * 0.3 = 3, and pressure 0.5 gives 10 * (0.3 + 0.7 * 0.5) = 6.5.
    b.minR = 0.3;
    CBrushInputs& size = b.unified.stroke[0].uSizeControl;
    size.setEnabled(kInputPressure, false);
    // With pressure switched off the size comes back whole, even at pressure 0 and with minR at
    // 0.3.
    EXPECT_EQ(b.inputSize(0, 10.0, 0.0, 0.5), 10.0);
    size.setEnabled(kInputPressure, true);
    // Without a table the pressure itself is the evaluation.
    EXPECT_DOUBLE_EQ(b.inputSize(0, 10.0, 0.0, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(b.inputSizeAt(10.0, 0.5), 6.5);
    // A falling curve with its table: full pressure evaluates to 0.
    size.curves[kInputPressure].invert();
    // Has to follow the inversion, since the tables are snapshots of the curves.
    b.prepareInputCurves();
    EXPECT_DOUBLE_EQ(b.inputSize(0, 10.0, 1.0, 0.5), 3.0);
    // On the inverted curve pressure 0 evaluates to 1 and gives the whole 10. fullSize evaluates
    // full pressure, so here it returns the smallest size, 3, and not the largest.
    EXPECT_DOUBLE_EQ(b.currentSizeAt(0.0), 10.0);
    EXPECT_DOUBLE_EQ(b.fullSize(0), 3.0);
    // There is no stroke 7; the size passed in comes back unchanged.
    EXPECT_EQ(b.inputSize(7, 10.0, 1.0, 0.5), 10.0);
}

TEST(BrushInfo, InputTablesArePreparedAndReleased)
{
    CBrushInfo b;
    // Stroke 2 is disabled in a new brush, so this also shows that tables are built for strokes
    // that are switched off.
    CBrushStroke& s = b.unified.stroke[2];
    s.uWcWaterControl.setEnabled(kInputSpeed, true);
    b.prepareInputCurves();
    EXPECT_EQ(b.inputTablesReady, 1);
    // One entry for each 16-bit input level, 0 to 65535.
    EXPECT_EQ(s.uWcWaterControl.tables[kInputSpeed].size(), 65536u);
    // The test switches on speed alone in this block, and the pressure input beside it gets no
    // table.
    EXPECT_TRUE(s.uWcWaterControl.tables[kInputPressure].empty());
    EXPECT_EQ(b.unified.stroke[0].uSizeControl.tables[kInputPressure].size(), 65536u);
    // The falling watercolour curve: entry 0 is the top.
    EXPECT_EQ(s.uWcWaterControl.tables[kInputSpeed][0], 65535.0);
    // Releasing has to reach across the strokes, so tables in both stroke 2 and stroke 0 are
    // checked afterwards.
    b.releaseInputCurves();
    EXPECT_EQ(b.inputTablesReady, 0);
    EXPECT_TRUE(s.uWcWaterControl.tables[kInputSpeed].empty());
    EXPECT_TRUE(b.unified.stroke[0].uSizeControl.tables[kInputPressure].empty());
}

// ---- Predicates

TEST(BrushInfo, KindPredicatesAsTable)
{
    // Each predicate with the kinds it holds for.
    struct Row {
        const char* name;
        // A pointer to member lets one loop drive all the predicates, which must therefore be
        // const, take no argument and return bool.
        bool (CBrushInfo::*predicate)() const;
        std::vector<int> kinds;
    };
    const Row rows[] = {
        {"isUnified", &CBrushInfo::isUnified, {19}},
        {"isScript", &CBrushInfo::isScript, {10}},
        {"isErase", &CBrushInfo::isErase, {3}},
        {"isEdge", &CBrushInfo::isEdge, {5, 6}},
        {"isBitmapKind", &CBrushInfo::isBitmapKind, {11, 12}},
        {"isScatterKind", &CBrushInfo::isScatterKind, {13, 14, 15}},
        {"isWetKind", &CBrushInfo::isWetKind, {2, 12, 14, 19}},
        {"hasSoftEdgeSetting", &CBrushInfo::hasSoftEdgeSetting, {2, 3, 9, 17, 19}},
        {"hasKindColorOption", &CBrushInfo::hasKindColorOption, {2, 3, 9, 17, 19}},
        {"supportsPP", &CBrushInfo::supportsPP, {0, 1, 2, 3, 5, 6, 11, 12, 19}},
        {"usesTipImage", &CBrushInfo::usesTipImage, {11, 12, 13, 14, 15, 17, 18, 19}},
        {"supportsTexture", &CBrushInfo::supportsTexture, {0, 1, 2, 3, 11, 12, 13, 14, 19}},
        {"usesBlendMode", &CBrushInfo::usesBlendMode,
         {0, 1, 2, 4, 5, 6, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20}},
    };
    for (const Row& r : rows)
        for (int kind = 0; kind < kBrushKindCount; ++kind) {
            CBrushInfo b;
            // Assigned directly because setKind does not accept kind 20, which the blend mode row
            // needs.
            b.type = kind;
            // Kinds missing from a row must answer false, so widening a predicate without updating
            // its row fails here.
            const bool expected = std::find(r.kinds.begin(), r.kinds.end(), kind) != r.kinds.end();
            // The inner parentheses are required: a call binds tighter than .* does.
            EXPECT_EQ((b.*r.predicate)(), expected) << r.name << " kind " << kind;
        }
}

TEST(BrushInfo, PredicatesThatReadSettings)
{
    CBrushInfo b;
    b.setEraseKind();
    EXPECT_FALSE(b.isEraseThrough());
    // For the eraser kind option slot 0 is the switch. For the unified kind, checked next, the
    // answer comes from the unified block and needs both of its flags.
    b.options.value[0] = 1;
    EXPECT_TRUE(b.isEraseThrough());

    b.resetUnified();
    b.unified.setEraseThrough(true);
    EXPECT_FALSE(b.isEraseThrough()); // erase-through without the eraser
    b.unified.setEraser(true);
    EXPECT_TRUE(b.isEraseThrough());

    b.type = kBrushKindEdgePercent;
    b.unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, false);
    EXPECT_TRUE(b.isEdgeWithoutPressureOpacity());
    // Alpha was still 1 in the check above; at 0.99 the same brush no longer qualifies, so full
    // alpha is part of the condition.
    b.alpha = 0.99;
    EXPECT_FALSE(b.isEdgeWithoutPressureOpacity());

    CBrushInfo f;
    f.setBitmapKind();
    EXPECT_TRUE(f.appliesForegroundColor()); // option 4 defaults to 1
    f.options.value[4] = 0;
    EXPECT_FALSE(f.appliesForegroundColor());
    f.setKind(kBrushKindRoller);
    EXPECT_TRUE(f.appliesForegroundColor());

    CBrushInfo s;
    s.type = kBrushKindEraser;
    EXPECT_FALSE(s.wantsFineSpacing());
    EXPECT_FALSE(s.isSoftDab(0));
    s.unified.stroke[0].tips[0].uSoftEdge = 1;
    EXPECT_TRUE(s.wantsFineSpacing());
    EXPECT_TRUE(s.isSoftDab(0));
    s.type = kBrushKindUnified;
    EXPECT_FALSE(s.isSoftDab(0)); // a unified tip is blocked until the engine allows it
    s.unified.stroke[0].tips[0].softDabBlocked = 0;
    EXPECT_TRUE(s.isSoftDab(0));
    // Stroke 5 does not exist, which gives false for the unified kind. The finger kind below
    // answers true for the same index, so there it does not select a stroke.
    EXPECT_FALSE(s.isSoftDab(5));
    s.type = kBrushKindFinger;
    EXPECT_TRUE(s.isSoftDab(5));

    CBrushInfo u;
    u.resetUnified();
    EXPECT_FALSE(u.scatters(1));
    u.unified.stroke[1].uScatterEnabled = 1;
    EXPECT_TRUE(u.scatters(1));
    // The scatter flag stays set, but the roller draw mode overrides it.
    u.unified.stroke[1].setDrawMode(CBrushStroke::kDrawRoller);
    EXPECT_FALSE(u.scatters(1));
    // For this kind the type alone decides: stroke 0 never had its scatter flag set here.
    u.type = kBrushKindScatterWatercolor;
    EXPECT_TRUE(u.scatters(0));

    CBrushInfo p;
    p.setScriptKind();
    EXPECT_FALSE(p.scriptUsesBase());
    p.options.usesBase = 1;
    EXPECT_TRUE(p.scriptUsesBase());
    EXPECT_FALSE(p.scriptHasBasePoint());
    // Zero counts as a real coordinate.
    p.options.baseX = 0.0;
    EXPECT_TRUE(p.scriptHasBasePoint());
    // The script kind installs no options, so slot 0 still holds its initial 50 and the amount is
    // 0.5 * 121 = 60.5.
    EXPECT_DOUBLE_EQ(p.scatterAmount(0), 50 / 100.0 * 121.0);
    // Index 10 lies one past the last slot and gives 0 instead of a read beyond the array.
    EXPECT_EQ(p.scatterAmount(10), 0.0);
}

TEST(BrushOptions, CheckboxesAndScriptParamClamp)
{
    CBrushInfo b;
    b.setKind(kBrushKindBitmap);
    // Slot 1 of the bitmap kind runs from 0 to 1, while slot 0 starts at 2. Indexes outside the
    // slots, 10 and -1, answer false.
    EXPECT_TRUE(b.options.isCheckboxOption(1));
    EXPECT_FALSE(b.options.isCheckboxOption(0));
    EXPECT_FALSE(b.options.isCheckboxOption(10));
    EXPECT_FALSE(b.options.isCheckboxOption(-1));
    b.options.value[0] = 1;   // below 2
    b.options.value[1] = 7;   // above 1
    b.options.value[2] = -40; // below 0
    clampScriptParams(b.options);
    EXPECT_EQ(b.options.value[0], 2);
    EXPECT_EQ(b.options.value[1], 1);
    EXPECT_EQ(b.options.value[2], 0);
}

// ---- Stored values

TEST(BrushInfo, StoredValuesClampedOnRead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double R, curR, control, minR, alpha;
        int correction;
        double wantR, wantCurR, wantControl, wantMinR, wantAlpha;
        int wantCorrection;
    };
    // Two sorts of repair are mixed here. Radii, minR and alpha go to the nearest limit, but a
    // control outside its range falls back to 1.0: 5.0 and 0.005 both become 1.0, while 4.0 is
    // kept. NaN gives each field its default.
    const Row rows[] = {
        {0.05, 0.05, 1.0, 0.0, 1.0, -1, 0.1, 0.1, 1.0, 0.0, 1.0, -1},
        {10.0, 3000.0, 5.0, 2.0, 1.5, -7, 10.0, 2000.0, 1.0, 1.0, 1.0, -1},
        {10.0, 3.0, 0.005, -1.0, -0.5, 4, 10.0, 3.0, 1.0, 0.0, 0.0, 4},
        {nan, nan, nan, nan, nan, 0, 10.0, 10.0, 1.0, 0.0, 1.0, 0},
        {2500.0, 1.0, 4.0, 0.5, 0.5, 100, 2000.0, 1.0, 4.0, 0.5, 0.5, 100},
    };
    for (const Row& r : rows) {
        CBrushInfo b;
        // Written straight into the fields, since the setters clamp by themselves and would leave
        // clampStoredValues nothing to do.
        b.R = r.R;
        b.curR = r.curR;
        b.control = r.control;
        b.minR = r.minR;
        b.alpha = r.alpha;
        b.correction = r.correction;
        b.clampStoredValues();
        EXPECT_EQ(b.R, r.wantR);
        EXPECT_EQ(b.curR, r.wantCurR);
        EXPECT_EQ(b.control, r.wantControl);
        EXPECT_EQ(b.minR, r.wantMinR);
        EXPECT_EQ(b.alpha, r.wantAlpha);
        EXPECT_EQ(b.correction, r.wantCorrection);
    }

    CBrushInfo b;
    b.setKind(kBrushKindEdgePixels);
    // The slot arrays end at kSlotCount, so a stored count of 40 used as a loop bound would run
    // past them.
    b.options.count = 40;
    b.options.value[0] = 500;
    b.blend = 99;
    // The kind falls back to pen, yet value[0] is still held to the limit of 100 that the edge
    // kind left in its slot.
    b.type = 55;
    b.options.scriptFile = L"../../etc/evil.lua";
    b.clampStoredValues();
    EXPECT_EQ(b.options.count, 10);
    EXPECT_EQ(b.options.value[0], 100);
    EXPECT_EQ(b.blend, 1);
    EXPECT_EQ(b.type, kBrushKindPen);
    // Only the part after the last separator survives; the folders are dropped.
    EXPECT_EQ(b.options.scriptFile, L"evil.lua");
}

// Stroke and tip numbers that would make one dab evaluation allocate without
// bound or break the weighted tip choice come back into the editor's range.
TEST(BrushInfo, StoredStrokeAndTipNumbersAreBounded)
{
    CBrushInfo b;
    // Stroke 1 is disabled in a new brush, so the bounds have to apply to switched-off strokes as
    // well.
    CBrushStroke& s = b.unified.stroke[1];
    s.uScatterTimes = 1e12;
    s.uTextureSizeMul = 1e9;
    s.uScatterSpread = -3.0;
    s.uAASoftness = 100000;
    // Infinity does not go to the nearest limit but to 0, much as the NaN hardness below goes to
    // 1.0.
    s.uOfsXPer = std::numeric_limits<double>::infinity();
    s.uWcMix = -20;
    s.uInterval = 0.0;
    s.colorJitter.uColorJitterHue = 1000;
    s.tips[0].uWeight = -5;
    s.tips[0].uMul = 100000;
    s.tips[0].uSoftEdgeHardness = std::numeric_limits<double>::quiet_NaN();
    // Backslashes count as separators here, just as the forward slashes in the script path of the
    // previous test do.
    s.tips[0].uFile = L"C:\\tips\\leaf.png";
    b.clampStoredValues();
    EXPECT_EQ(s.uScatterTimes, 300.0);
    EXPECT_EQ(s.uTextureSizeMul, 4.0);
    EXPECT_EQ(s.uScatterSpread, 0.0);
    EXPECT_EQ(s.uAASoftness, 5);
    EXPECT_EQ(s.uOfsXPer, 0.0);
    EXPECT_EQ(s.uWcMix, 0);
    EXPECT_EQ(s.uInterval, 0.01);
    EXPECT_EQ(s.colorJitter.uColorJitterHue, 100);
    EXPECT_EQ(s.tips[0].uWeight, 0);
    EXPECT_EQ(s.tips[0].uMul, 500);
    EXPECT_EQ(s.tips[0].uSoftEdgeHardness, 1.0);
    EXPECT_EQ(s.tips[0].uFile, L"leaf.png");
}

TEST(BrushOptions, VersionZeroUpgrades)
{
    // A "bitmap" brush stored with 30, 1, 1, 1, 0, 0.
    CBrushInfo b;
    b.setKind(kBrushKindBitmap);
    // Only six values were stored; slots 6 to 8 keep what setKind installed.
    const int stored[] = {30, 1, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        b.options.value[i] = stored[i];
    clampScriptParams(b.options);
    ASSERT_TRUE(upgradeBrushOptionsForType("bitmap", b.options));
    // The upgrade puts a new 50 into slot 2 and turns the on/off value that was there into a
    // percentage in slot 3, so 1 becomes 100. The old slot 3 moves on to slot 4.
    const int want[] = {30, 1, 50, 100, 1, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(b.options.value[i], want[i]) << i;

    // An old value times 100 that leaves the new slot's range is clamped
    // again rather than left at 5000.
    CBrushInfo c;
    c.setKind(kBrushKindBitmap);
    c.options.value[2] = 50;
    upgradeBrushOptions1(c.options);
    EXPECT_EQ(c.options.value[3], 100);

    struct Row {
        const char* type;
        int kind;
        int want[9];
    };
    const Row rows[] = {
        {"scatter", 13, {11, 12, 13, 0, 50, 100, 1, 16, 1}},
        {"scatterwc", 14, {11, 12, 13, 0, 50, 100, 15, 16, 19}},
        {"bitmapwc", 12, {11, 1, 50, 100, 1, 15, 17, 1, 19}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        CBrushInfo d;
        d.setKind(r.kind);
        // Distinct numbers make moved slots traceable: in the bitmapwc row the 15 starts in slot 4
        // and ends in slot 5.
        for (int i = 0; i < 9; ++i)
            d.options.value[i] = 11 + i;
        d.options.value[3] = 1; // the old on/off random rotation
        // This kind has its on/off values in slots 1 to 3, so all three are set to 1; the one in
        // slot 2 becomes the 100 in slot 3.
        if (r.kind == 12) {
            d.options.value[1] = 1;
            d.options.value[2] = 1;
            d.options.value[3] = 1;
        }
        clampScriptParams(d.options);
        ASSERT_TRUE(upgradeBrushOptionsForType(r.type, d.options));
        // Slots past a kind's count are not clamped. bitmapwc has eight options, so the 19 in slot
        // 8 passes through, while slot 7, which runs from 0 to 1, ends at 1.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(d.options.value[i], r.want[i]) << i;
    }
    CBrushOptions untouched;
    // Types without an upgrade report false and leave the slots alone.
    EXPECT_FALSE(upgradeBrushOptionsForType("pen", untouched));
    EXPECT_EQ(untouched.value[2], 50);
}

// ---- Keywords and shared functions

TEST(BrushKeywords, KindsAndFunctions)
{
    // Indexed by kind. Kinds 4, 16 and 20 share the keyword "pen", so looking the name up again
    // gives 0 for them and not the number they started from.
    const char* names[] = {"pen",    "air",      "wc",      "erase",     "pen",        "edge",
                           "edge2",  "blur",     "finger",  "mix",       "program",    "bitmap",
                           "bitmapwc", "scatter", "scatterwc", "scattermix", "pen", "pattern",
                           "roller", "unified", "pen"};
    static_assert(sizeof(names) / sizeof(names[0]) == kBrushKindCount, "one keyword per kind");
    for (int kind = 0; kind < kBrushKindCount; ++kind) {
        EXPECT_EQ(brushKindName(kind), names[kind]) << kind;
        const int back = brushKindFromName(names[kind]);
        EXPECT_EQ(back, (kind == 4 || kind == 16 || kind == 20) ? 0 : kind);
    }
    // An unknown number gives "pen" and an unknown name gives 0; the lookup is case-sensitive, so
    // "Bitmap" is unknown.
    EXPECT_EQ(brushKindName(99), "pen");
    EXPECT_EQ(brushKindFromName("Bitmap"), 0);

    EXPECT_EQ(curveModeName(1), "smooth");
    EXPECT_EQ(curveModeName(0), "linear");
    EXPECT_EQ(curveModeName(7), "linear");
    EXPECT_EQ(inkModeName(1), "drop");
    EXPECT_EQ(inkModeName(2), "linear");
    EXPECT_TRUE(curveModeIsSmooth("smooth"));
    EXPECT_FALSE(curveModeIsSmooth("Smooth"));
    EXPECT_TRUE(curveModeIsDrop("drop"));
    // The comparison is exact, and a trailing space is enough to miss.
    EXPECT_FALSE(curveModeIsDrop("drop "));
}

TEST(BrushKeywords, UnifiedDestinationAndOrder)
{
    CBrushUnified u;
    struct Row {
        int dest;
        const char* name;
    };
    for (const Row& r : {Row{0, "mono"}, Row{1, "color"}, Row{2, "layer"}, Row{5, "layer"}}) {
        u.setDest(r.dest);
        EXPECT_EQ(u.destName(), r.name);
    }
    // Set to 1 first so that the step to 0 by name is visible.
    u.setDest(1);
    u.setDestFromName("mono");
    EXPECT_EQ(u.dest(), 0);
    // An unrecognised name leaves the destination as it was.
    u.setDestFromName("Layer");
    EXPECT_EQ(u.dest(), 0);
    u.setDestFromName("layer");
    EXPECT_EQ(u.dest(), 2);

    u.setOrder(1);
    EXPECT_EQ(u.orderName(), "below");
    EXPECT_TRUE(u.isOrderBelow());
    // An order without a name gives an empty string, and setting "above" by name then brings it
    // back to 0.
    u.setOrder(3);
    EXPECT_EQ(u.orderName(), "");
    u.setOrderFromName("above");
    EXPECT_EQ(u.order(), 0);
    u.setOrderFromName("sideways");
    EXPECT_EQ(u.order(), 0);
}

TEST(BrushBlendList, PositionsBothWays)
{
    struct Row {
        int mode;
        bool through;
        int index;
    };
    // Modes 5 and 15 have no entry and share index 0 with mode 1, so later modes close up: 6 sits
    // at 4, 16 at 13 and 22 at 19. With through set, an entry for mode 0 comes first and moves the
    // others down by one, which puts 22 at 20.
    const Row rows[] = {{1, false, 0}, {5, false, 0}, {15, false, 0}, {0, false, 0},
                        {2, false, 1}, {6, false, 4}, {16, false, 13}, {22, false, 19},
                        {0, true, 0},  {1, true, 1},  {22, true, 20},  {5, true, 1}};
    for (const Row& r : rows)
        EXPECT_EQ(blendModeToComboIndex(r.mode, r.through), r.index)
            << r.mode << " " << r.through;
    EXPECT_EQ(comboIndexToBlendMode(0, true), 0);
    EXPECT_EQ(comboIndexToBlendMode(0, false), 1);
    // Positions off either end give mode 1.
    EXPECT_EQ(comboIndexToBlendMode(25, false), 1);
    EXPECT_EQ(comboIndexToBlendMode(-1, false), 1);
    // The round trip starts from the index and not from the mode, because several modes share one
    // index and would not come back as themselves.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(blendModeToComboIndex(comboIndexToBlendMode(i, false), false), i);
        EXPECT_EQ(blendModeToComboIndex(comboIndexToBlendMode(i + 1, true), true), i + 1);
    }
}

TEST(BrushInkValues, FromColourMeans)
{
    EXPECT_EQ(alphaFromLuminance(0xFF000000u), 65535);
    EXPECT_EQ(alphaFromLuminance(0xFFFFFFFFu), 0);
    // 255 - 1 = 254, times 256 is 65024. By the same product black would give 65280, but it is
    // expected to reach the full 65535.
    EXPECT_EQ(alphaFromLuminance(0xFF010101u), 254 * 256);
    // The plain mean of the channels is 60, and 255 - 60 = 195. Weighting the channels by
    // perceived brightness would give another number.
    EXPECT_EQ(invertedPixelValue(0xFF1E3C5Au), 195); // (30, 60, 90)
    // The split lies between the grey levels 127 and 128.
    EXPECT_TRUE(isDarkColor(0xFF7F7F7Fu));
    EXPECT_FALSE(isDarkColor(0xFF808080u));
}

TEST(BrushInfo, StrokeDescriptionJoinsTheImageNames)
{
    CBrushInfo b;
    b.unified.stroke[0].tips[0].setFile(L"leaf.png");
    b.unified.stroke[0].setTextureFile(L"paper.bmp");
    b.options.setScriptFile(L"scripts/ink.lua");
    // The names follow each other without a separator in the order tip, texture, script, and the
    // script setter has dropped its folder.
    EXPECT_EQ(strokeDescription(b), L"leaf.pngpaper.bmpink.lua");
}

// ---- The unified block

TEST(BrushUnified, SwapStrokes)
{
    CBrushUnified u;
    u.stroke[2].setEnabled(true);
    u.stroke[0].uSizeMul = 2.0;
    u.stroke[2].uSizeMul = 3.0;
    u.swapStrokes(0, 5); // 5 means stroke 2
    EXPECT_EQ(u.stroke[0].uSizeMul, 3.0);
    EXPECT_EQ(u.stroke[2].uSizeMul, 2.0);
    // Both strokes must be enabled for a swap: with stroke 2 switched off the next call does
    // nothing, and stroke 0 keeps its 3.0.
    u.stroke[2].setEnabled(false);
    u.swapStrokes(0, 2);
    EXPECT_EQ(u.stroke[0].uSizeMul, 3.0);
    u.swapStrokes(1, 1);
    EXPECT_EQ(u.enabledStrokeCount(), 1);
}

TEST(BrushUnified, EditorRules)
{
    CBrushUnified u;
    EXPECT_TRUE(u.canSetEraseThrough());
    EXPECT_TRUE(u.canSetOrder());
    EXPECT_FALSE(u.canRemoveStroke(1)); // only one stroke is enabled
    u.stroke[1].setEnabled(true);
    EXPECT_TRUE(u.canRemoveStroke(1));
    // Stroke 0 cannot be removed even while two strokes are enabled, and index 3 is past the last
    // stroke.
    EXPECT_FALSE(u.canRemoveStroke(0));
    EXPECT_FALSE(u.canRemoveStroke(3));
    EXPECT_TRUE(u.strokeRowRule3(1));
    u.stroke[1].setMergeMode(CBrushStroke::kMergeMask);
    EXPECT_FALSE(u.strokeRowRule3(1));
    u.setEraser(true);
    EXPECT_FALSE(u.canSetEraseThrough());
    EXPECT_FALSE(u.canSetOrder());
    u.setEraser(false);
    // Stroke 1 is still enabled, so it is the layer destination that now forbids removing it.
    u.setDest(CBrushUnified::kDestLayer);
    EXPECT_FALSE(u.canSetOrder());
    EXPECT_FALSE(u.canRemoveStroke(1));
    EXPECT_TRUE(u.canSetDestOption(0));
    EXPECT_FALSE(u.canSetDestOption(1));
    u.stroke[0].setMixMode(CBrushStroke::kMixWatercolor);
    EXPECT_TRUE(u.strokeMixIsWatercolorForLayer(0));
    EXPECT_TRUE(u.strokeRowRule2(0));
    // Nothing else changes between the two checks of rule 2, so this flag alone turns it off.
    u.stroke[0].uPrioritizeAA = 1;
    EXPECT_FALSE(u.strokeRowRule2(0));
    EXPECT_FALSE(u.strokeRowRule4(0));

    EXPECT_TRUE(u.strokeHasCircleAndHardTip(0));
    u.stroke[0].tips[0].uSoftEdge = 1;
    EXPECT_FALSE(u.strokeHasCircleAndHardTip(0));
    // The new tip is a hard circle while tip 0 stays soft, so a single matching tip is enough for
    // the stroke.
    u.stroke[0].addTipForEditor();
    EXPECT_TRUE(u.strokeHasCircleAndHardTip(0));
    EXPECT_TRUE(u.strokeHasManyTips(0));
    u.stroke[0].tips[1].setType(CBrushTip::kPath);
    EXPECT_TRUE(u.tipIsNotCircle(0, 1));
    EXPECT_TRUE(u.tipRule2(0, 1));
    EXPECT_FALSE(u.tipRule1(0, 1));
    EXPECT_FALSE(u.tipRule3(0, 1));
    // Rule 3 was false for this path tip just above; it holds once the stroke colour flag is off
    // and the colour comes from the tip's own specification.
    u.stroke[0].tips[1].setStrokeColorFlag(false);
    u.stroke[0].tips[1].setColorSource(CBrushTip::kColorSpec);
    EXPECT_TRUE(u.tipRule3(0, 1));
    EXPECT_TRUE(u.tipRule4(0, 1));
    EXPECT_FALSE(u.tipIsNotCircle(0, 2)); // no such tip
    // Indexes that do not exist answer false, for tips and strokes alike.
    EXPECT_FALSE(u.tipIsValid(0, -1));
    EXPECT_FALSE(u.strokeIsDrawNormal(-1));
    EXPECT_TRUE(u.isNonZero(2));
    EXPECT_FALSE(u.isNonZero(0));
}

TEST(BrushInfo, BuiltInUnifiedSettings)
{
    CBrushInfo b;
    b.setKind(kBrushKindScatter);
    // Switched off beforehand so that resetUnified has to turn it back on.
    b.unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, false);
    b.resetUnified();
    EXPECT_EQ(b.kind(), kBrushKindUnified);
    EXPECT_EQ(b.options.count, 0);
    EXPECT_TRUE(opacityByPressure(b));

    // The presets run one after another on the same brush, so a leftover from one would show in
    // the next: the control of 0.8 set here has to be 1.0 again after the following preset.
    b.initBenchmarkBrush();
    EXPECT_EQ(b.unified.dest(), CBrushUnified::kDestMono);
    EXPECT_EQ(b.unified.stroke[0].uPrioritizeAA, 1);
    EXPECT_EQ(b.unified.stroke[0].interval(), 0.025);
    EXPECT_EQ(b.control, 0.8);

    presetUnifiedBrushA(b);
    EXPECT_EQ(b.control, 1.0);
    EXPECT_EQ(b.unified.dest(), CBrushUnified::kDestLayer);
    EXPECT_TRUE(b.unified.stroke[0].isMixWatercolor());
    EXPECT_EQ(b.unified.stroke[0].uWcMix, 100);
    EXPECT_EQ(b.unified.stroke[0].uOpacity, 0.2);
    EXPECT_EQ(b.minR, 0.7);

    presetUnifiedBrushB(b);
    EXPECT_TRUE(b.unified.stroke[0].isMixSmudge());
    EXPECT_EQ(b.unified.stroke[0].tips[0].uSoftEdgeHardness, 2.0);
    EXPECT_EQ(b.R, 100.0);

    presetUnifiedBrushD(b);
    const CBrushInputs& op = b.unified.stroke[0].uOpacityControl;
    EXPECT_TRUE(b.unified.stroke[0].isMixWatercolor());
    EXPECT_EQ(b.minR, 0.55);
    EXPECT_TRUE(op.pressureOn());
    EXPECT_FALSE(op.speedOn());
    // Fatal because the next line indexes the middle point.
    ASSERT_EQ(op.curves[kInputPressure].pointCount(), 3);
    EXPECT_EQ(op.curves[kInputPressure].controlPoints()[1].y, 0.2);
    EXPECT_EQ(b.unified.stroke[0].tips[0].uSoftEdge, 0);
}

TEST(BrushPP, FadesAndPresets)
{
    CBrushPP pp;
    // Together the lengths may not exceed 1. Their sum here is 1.3, so both are divided by it and
    // keep their proportion, about 0.54 and 0.46.
    pp.setFade(0.7, 0.6, 1);
    EXPECT_DOUBLE_EQ(pp.fadeInLen, 0.7 / 1.3);
    EXPECT_DOUBLE_EQ(pp.fadeOutLen, 0.6 / 1.3);
    // Each length is first held to 0..1, which gives 0 and 1. Scaling the raw values by their sum
    // of 1 would have left them at -1 and 2.
    pp.setFade(-1.0, 2.0, 0);
    EXPECT_EQ(pp.fadeInLen, 0.0);
    EXPECT_EQ(pp.fadeOutLen, 1.0);

    pp.setFade(0.2, 0.0, CBrushPP::kLinear);
    // Position 0.1 is halfway through a fade-in of 0.2, so 0.8 is halved to 0.4. At 0.5 the
    // fade-in is over and there is no fade-out, so 0.8 passes unchanged.
    EXPECT_DOUBLE_EQ(pp.factorAt(0.1, 0.8), 0.4);
    EXPECT_DOUBLE_EQ(pp.factorAt(0.5, 0.8), 0.8);
    pp.fadeFunc = CBrushPP::kSmooth;
    // The same halfway point on the smooth curve gives the sine of 45 degrees, about 0.707, in
    // place of 0.5.
    EXPECT_NEAR(pp.factorAt(0.1, 1.0), std::sin(0.5 * kHalfTurn / 2.0), 1e-12);
    pp.fadeOutLen = 0.5;
    // 0.75 is 0.25 away from the end, half of the fade-out length of 0.5, so the fade-out mirrors
    // the fade-in.
    EXPECT_NEAR(pp.factorAt(0.75, 1.0), std::sin(0.5 * kHalfTurn / 2.0), 1e-12);
    EXPECT_EQ(pp.factorAt(0.5, 3.0), 1.0); // clamped

    // Switched on first to show that neither reset nor setDefaults touches the switch, although
    // both rewrite the fade lengths.
    pp.on = 1;
    pp.reset();
    EXPECT_EQ(pp.on, 1);
    EXPECT_EQ(pp.fadeInLen, 0.0);
    pp.setDefaults();
    EXPECT_EQ(pp.on, 1);
    EXPECT_EQ(pp.fadeInLen, 0.5);
    pp.applyInkPreset();
    EXPECT_EQ(pp.inkInLen, 0.15);
    EXPECT_EQ(pp.inkOutAdd, 0.3);
    EXPECT_EQ(pp.stylusMul, 0.8);
    EXPECT_EQ(pp.fingerMul, 0.6);
    EXPECT_EQ(pp.fadeOutLen, 0.0);
}
