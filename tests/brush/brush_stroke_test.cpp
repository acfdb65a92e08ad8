/*
 * Exercises the brush stroke settings and the parts they hold: tips, input blocks, keyword
 * conversion, texture preparation, colour jitter and tip image lookup. The tests mostly write
 * public fields directly and then read the effect back through accessors, so they pin the contract
 * between raw values and derived results. Several results depend on an explicit preparation call:
 * input curves are collected before their tables take part, path outlines are built when the
 * stroke starts, and texture settings reach the work image on an update. Images and caches are
 * passed in as pointers to locals that the test keeps alive. No state passes from one test to
 * another.
 */
#include "brush/brush_stroke.h"

#include "blend/pixel_color.h"
#include "brush/tip_image_cache.h"
#include "image/image8.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vemo;

namespace {

// The first row has a second job: its value is the baseline that must survive the junk words, so a
// table may not be empty.
struct KeywordRow {
    int value;
    const char* name; // "" when the value has no keyword
};

// Writing gives the keyword (or empty), reading it back gives the value,
// and text that is no keyword leaves the field as it was.
void checkKeywords(const char* what, const std::vector<KeywordRow>& rows,
                   const std::function<void(int)>& set, const std::function<int()>& get,
                   const std::function<std::string()>& name,
                   const std::function<void(const std::string&)>& fromName)
{
    // The helper runs for many tables, so a failure has to carry the table's name to be traceable.
    SCOPED_TRACE(what);
    for (const KeywordRow& r : rows) {
        set(r.value);
        EXPECT_EQ(name(), r.name) << r.value;
        if (*r.name) {
            set(-99);
            fromName(r.name);
            EXPECT_EQ(get(), r.value) << r.name;
        }
    }
    set(rows[0].value);
    // Near misses pin exact matching: wrong case, a leading space and a trailing newline are
    // refused, not tidied up. The empty string matters too, because that is what a value without a
    // keyword is written as.
    for (const char* junk : {"", "NORMAL", " normal", "unknown", "fore\n"}) {
        fromName(junk);
        EXPECT_EQ(get(), rows[0].value) << junk;
    }
}

} // namespace

TEST(BrushStroke, DefaultsAndReset)
{
    CBrushStroke s;
    EXPECT_FALSE(s.isEnabled());
    EXPECT_EQ(s.tipCount(), 1);
    EXPECT_EQ(s.interval(), 0.1);
    EXPECT_EQ(s.uStrokeColorSpec, 0xff80c4f7u);
    EXPECT_EQ(s.uWcAround, 70);
    EXPECT_EQ(s.uWcBrush, 30);
    EXPECT_EQ(s.uScatterTimes, 10.0);
    EXPECT_EQ(s.uScatterPointDensityPer, 150.0);
    EXPECT_EQ(s.uTextureOp, kTextureModeSubtract);
    EXPECT_EQ(s.textureEffect(), 0.5);
    EXPECT_EQ(s.subMode(), 1);
    EXPECT_TRUE(s.uSizeControl.pressureOn());
    EXPECT_TRUE(s.uOpacityControl.pressureOn());
    EXPECT_TRUE(s.uSizeControl.curves[kInputPressure].isIdentity());
    // The watercolour and texture blocks fall from (0, 1) to (1, 0).
    for (const CBrushInputs* b : {&s.uWcMixControl, &s.uWcWaterControl, &s.uWcExtControl,
                                  &s.uTextureEffectControl}) {
        EXPECT_FALSE(b->pressureOn());
        // Point 0 is the left end of the curve and point 1 the right end, so y running from 1 to 0
        // means the factor shrinks as the input grows.
        EXPECT_EQ(b->curves[kInputSpeed].controlPoints()[0].y, 1.0);
        EXPECT_EQ(b->curves[kInputSpeed].controlPoints()[1].y, 0.0);
    }

    // Reset keeps the enabled flag, the size curve and its other inputs;
    // extra tips go, the texture is dropped.
    s.setEnabled(true);
    // From here the stroke is moved away from its defaults, so that what the reset restores can be
    // told apart from what it keeps.
    s.uSizeControl.curves[kInputPressure].setPoints({{0.0, 0.5}, {1.0, 1.0}});
    s.uSizeControl.setEnabled(kInputSpeed, true);
    s.uSizeControl.setEnabled(kInputPressure, false);
    s.addTipForEditor();
    s.addTipForEditor();
    s.tips[0].uMul = 20;
    s.uWcMixControl.setEnabled(kInputPressure, true);
    s.setTextureFile(L"paper.png");
    CImage8 src(4, 4);
    CImage8 work;
    s.setTexture(&src, &work);
    TTipImageCache cache;
    s.setTipImageCache(&cache);
    s.resetDefaults();
    EXPECT_TRUE(s.isEnabled());
    EXPECT_EQ(s.tipCount(), 1);
    EXPECT_EQ(s.tips[0].uMul, 100);
    // Pressure was switched off above and comes back on, while speed keeps the state it was given.
    // The reset therefore touches the pressure switch of the size block but not its curve.
    EXPECT_TRUE(s.uSizeControl.pressureOn());
    EXPECT_TRUE(s.uSizeControl.speedOn());
    EXPECT_EQ(s.uSizeControl.curves[kInputPressure].controlPoints()[0].y, 0.5);
    EXPECT_FALSE(s.uWcMixControl.pressureOn());
    EXPECT_TRUE(s.textureFile().empty());
    EXPECT_EQ(s.textureImage(), nullptr);
    EXPECT_EQ(s.textureSource(), nullptr);
    EXPECT_EQ(s.tipImageCache(), nullptr);
}

TEST(BrushStroke, IntervalAndSmallAccessors)
{
    CBrushStroke s;
    struct Row {
        double in, out;
    };
    // The interval is clamped to 0.01 through 10: 0.001 is raised to 0.01, 25 is lowered to 10,
    // and 0.5 passes unchanged.
    for (const Row& r : {Row{0.001, 0.01}, Row{25.0, 10.0}, Row{0.5, 0.5}}) {
        s.setInterval(r.in);
        EXPECT_EQ(s.interval(), r.out);
    }
    // The argument is the global setting. Off and on override it, which is why they are tested
    // with the opposite argument; only the global mode passes it through.
    s.uAA = CBrushStroke::kAAOff;
    EXPECT_EQ(s.antialiasFor(1), 0);
    s.uAA = CBrushStroke::kAAOn;
    EXPECT_EQ(s.antialiasFor(0), 1);
    s.uAA = CBrushStroke::kAAGlobal;
    EXPECT_EQ(s.antialiasFor(1), 1);
    EXPECT_EQ(s.antialiasFor(0), 0);

    // Scatter needs more than its own flag: the roller draw mode suppresses it while the field
    // still holds 1. The same mode asks for a direction even though the only tip is a circle.
    s.uScatterEnabled = 1;
    EXPECT_TRUE(s.scatterEnabled());
    s.setDrawMode(CBrushStroke::kDrawRoller);
    EXPECT_FALSE(s.scatterEnabled());
    EXPECT_TRUE(s.needsDirection());
    s.setDrawMode(CBrushStroke::kDrawNormal);
    EXPECT_FALSE(s.needsDirection()); // a circle turns with nothing
    s.tips[0].setType(CBrushTip::kBitmap);
    EXPECT_TRUE(s.needsDirection());
    EXPECT_TRUE(s.isSingleBitmapTip());
    // A bitmap tip needs the stroke direction only while it rotates along the stroke, so clearing
    // this flag removes the need.
    s.tips[0].uRotAlong = 0;
    EXPECT_FALSE(s.needsDirection());
    // With a second tip the stroke no longer counts as a single bitmap, although the first tip is
    // still one.
    s.addTipForEditor();
    EXPECT_FALSE(s.isSingleBitmapTip());

    s.setColorMode(CBrushStroke::kColorTransparent);
    EXPECT_TRUE(s.isTransparent());
    EXPECT_FALSE(s.isColorFore());
    s.setMergeMode(CBrushStroke::kMergeStencil);
    EXPECT_TRUE(s.isMergeStencil());
    s.setMixMode(CBrushStroke::kMixSmudge);
    EXPECT_TRUE(s.isMixSmudge());
}

TEST(BrushStroke, KeywordTables)
{
    // The setters write the raw fields through captured references, which allows values outside
    // the keyword range. The row after the last keyword checks that such a value is written as an
    // empty name.
    CBrushStroke s;
    checkKeywords("merge", {{0, "normal"}, {1, "clipping"}, {2, "mask"}, {3, "stencil"}, {4, ""}},
                  [&](int v) { s.uMerge = v; }, [&] { return s.uMerge; },
                  [&] { return s.mergeModeName(); },
                  [&](const std::string& n) { s.setMergeModeFromName(n); });
    checkKeywords("draw", {{0, "normal"}, {1, "roller"}, {2, ""}}, [&](int v) { s.uDraw = v; },
                  [&] { return s.uDraw; }, [&] { return s.drawModeName(); },
                  [&](const std::string& n) { s.setDrawModeFromName(n); });
    checkKeywords("colour", {{0, "fore"}, {1, "bg"}, {2, "spec"}, {3, "mat"}, {4, ""}},
                  [&](int v) { s.uStrokeColor = v; }, [&] { return s.uStrokeColor; },
                  [&] { return s.colorModeName(); },
                  [&](const std::string& n) { s.setColorModeFromName(n); });
    checkKeywords("mix", {{0, "none"}, {1, "wc"}, {2, "smudge"}, {3, ""}},
                  [&](int v) { s.uStrokeMix = v; }, [&] { return s.uStrokeMix; },
                  [&] { return s.mixModeName(); },
                  [&](const std::string& n) { s.setMixModeFromName(n); });
    checkKeywords("aa", {{0, "global"}, {1, "on"}, {2, "off"}, {3, ""}},
                  [&](int v) { s.uAA = v; }, [&] { return s.uAA; }, [&] { return s.aaModeName(); },
                  [&](const std::string& n) { s.setAAModeFromName(n); });
    // Value 4 is a gap in the middle of this table: it has no keyword, yet 5 does. Code that
    // treats the keywords as one contiguous range would break here.
    checkKeywords("tip index",
                  {{0, "repeat"}, {1, "pad"}, {2, "reflect"}, {3, "random"}, {4, ""}, {5, "input"}},
                  [&](int v) { s.uTipIndex = v; }, [&] { return s.uTipIndex; },
                  [&] { return s.tipIndexName(); },
                  [&](const std::string& n) { s.setTipIndexFromName(n); });
    checkKeywords("tip order", {{0, "ascend"}, {1, "descend"}, {2, ""}},
                  [&](int v) { s.uTipOrder = v; }, [&] { return s.uTipOrder; },
                  [&] { return s.tipOrderName(); },
                  [&](const std::string& n) { s.setTipOrderFromName(n); });

    CBrushTip t;
    checkKeywords("tip type", {{0, "circle"}, {1, "bmp"}, {2, "path"}, {3, ""}},
                  [&](int v) { t.uType = v; }, [&] { return t.uType; }, [&] { return t.typeName(); },
                  [&](const std::string& n) { t.setTypeFromName(n); });
    checkKeywords("tip colour", {{0, "fore"}, {1, "bg"}, {2, "spec"}, {3, "mat"}, {4, ""}},
                  [&](int v) { t.uColor = v; }, [&] { return t.uColor; },
                  [&] { return t.colorSourceName(); },
                  [&](const std::string& n) { t.setColorSourceFromName(n); });

    CPathShape p;
    EXPECT_EQ(p.ruleName(), "evenOdd");
    p.setRuleFromName("nonZero");
    EXPECT_EQ(p.rule(), CPathShape::kNonZero);
    // The rule is already non-zero, so this shows that a misspelt word leaves it alone instead of
    // falling back to even-odd.
    p.setRuleFromName("nonzero");
    EXPECT_EQ(p.rule(), CPathShape::kNonZero);
    EXPECT_EQ(p.ruleName(), "nonZero");

    const char* inputs[] = {"pressure", "speed", "altitude", "azimuth"};
    // The position in the array is the input's index, so the order of these words must match the
    // numbering used by both functions.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inputKindName(i), inputs[i]);
        EXPECT_EQ(inputKindFromName(inputs[i]), i);
    }
    EXPECT_EQ(inputKindName(4), "");
    EXPECT_EQ(inputKindFromName("tilt"), 0); // unknown input words mean pressure
}

TEST(BrushStroke, TipListEditing)
{
    CBrushStroke s;
    s.removeTipForEditor(0);
    EXPECT_EQ(s.tipCount(), 1); // the last tip stays

    // The multipliers 1, 2 and 3 serve as labels for tips A, B and C, so the order can be followed
    // through the edits below.
    s.tips[0].uMul = 1;
    s.addTipForEditor();
    s.addTipForEditor();
    s.tips[1].uMul = 2;
    s.tips[2].uMul = 3;
    s.tips[1].path.setPath(squarePath);
    s.duplicateTipForEditor(1); // A, B, C -> A, B, B, C
    ASSERT_EQ(s.tipCount(), 4);
    EXPECT_EQ(s.tips[1].uMul, 2);
    EXPECT_EQ(s.tips[2].uMul, 2);
    // A duplicate carries the path text and also the built outline, so it needs no rebuild before
    // use.
    EXPECT_EQ(s.tips[2].path.pathText(), squarePath);
    EXPECT_TRUE(s.tips[2].path.isBuilt());
    EXPECT_EQ(s.tips[3].uMul, 3);
    // With four tips, index 4 is just past the end. It and the negative index are ignored, not
    // clamped to a neighbour.
    s.duplicateTipForEditor(4);
    s.duplicateTipForEditor(-1);
    EXPECT_EQ(s.tipCount(), 4);

    // A, B, B, C loses its second B, then A, which leaves B, C with labels 2 and 3. Removing from
    // the back first keeps the lower index valid.
    s.removeTipForEditor(2);
    s.removeTipForEditor(0);
    ASSERT_EQ(s.tipCount(), 2);
    EXPECT_EQ(s.tips[0].uMul, 2);
    EXPECT_EQ(s.tips[1].uMul, 3);
    s.removeTipForEditor(2);
    s.removeTipForEditor(-3);
    EXPECT_EQ(s.tipCount(), 2);

    CBrushStroke t;
    // Asking for index 3 of a one-tip stroke grows the list to four. The result must refer to the
    // element in the list, not to a copy, or edits made through it would be lost.
    CBrushTip& fourth = t.tipAt(3);
    EXPECT_EQ(t.tipCount(), 4);
    EXPECT_EQ(&fourth, &t.tips[3]);
    EXPECT_EQ(fourth.uWeight, 10);
    // Unlike the editor calls, which ignore a negative index, this one falls back to the first
    // tip.
    EXPECT_EQ(&t.ensureTip(-2), &t.tips[0]);
    // A file with absurdly many tips cannot grow the list without end.
    t.tipAt(1 << 30);
    EXPECT_EQ(t.tipCount(), CBrushStroke::kMaxTips);
}

TEST(BrushStroke, PathTipsAreBuiltWhenTheStrokeStarts)
{
    CBrushStroke s;
    s.addTipForEditor();
    s.tips[1].setType(CBrushTip::kPath);
    // Choosing the path type does not build anything; the tip merely holds the default arrow as
    // text until the update below.
    EXPECT_FALSE(s.tips[1].path.isBuilt());
    EXPECT_EQ(s.tips[1].path.pathText(), defaultArrowPath);
    s.updatePathTips();
    EXPECT_TRUE(s.tips[1].path.isBuilt());
    EXPECT_FALSE(s.tips[0].path.isBuilt()); // a circle keeps its unbuilt outline
    // The built outline is scaled to a unit box and runs from -0.5 to 0.5 in x. The tolerance
    // absorbs rounding in the scaling.
    const TRectD r = s.tips[1].path.outline().boundingRect();
    EXPECT_NEAR(r.width, 1.0, 1e-12);
    EXPECT_NEAR(r.height, 1.0, 1e-12);
    EXPECT_NEAR(r.x, -0.5, 1e-12);
}

TEST(BrushTip, DefaultsAndFileNames)
{
    CBrushTip t;
    t.setType(CBrushTip::kBitmap);
    t.uMul = 3;
    t.colorJitter.uColorJitterHue = 5;
    t.path.setPath(diamondPath);
    t.setFile(L"leaf.png");
    EXPECT_EQ(t.file(), L"leaf.png");
    t.setDefaults();
    EXPECT_TRUE(t.isCircle());
    EXPECT_EQ(t.uMul, 100);
    EXPECT_EQ(t.opacityPercent, 100);
    EXPECT_EQ(t.uColorSpec, 0xff80c4f7u);
    EXPECT_EQ(t.softDabBlocked, 1);
    EXPECT_EQ(t.uRotAlong, 1);
    EXPECT_EQ(t.colorJitter.uColorJitterHue, 0);
    EXPECT_TRUE(t.file().empty());
    EXPECT_EQ(t.path.pathText(), diamondPath); // the outline is not the defaults' business
    EXPECT_TRUE(t.path.isBuilt());

    struct Row {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Only the last path component survives, with both slash and backslash as separators. Leading
    // blanks and dots are then dropped, so a bare ".." or a trailing separator ends as an empty
    // name.
    const Row rows[] = {
        {L"leaf.png", L"leaf.png"},
        {L"tips\\sub\\leaf.png", L"leaf.png"},
        {L"/etc/passwd", L"passwd"},
        {L"../../secret.png", L"secret.png"},
        {L"..", L""},
        {L"a/..", L""},
        {L"folder/", L""},
        {L"", L""},
        {L"  .hidden.png", L"hidden.png"},
    };
    for (const Row& r : rows) {
        t.setFile(r.in);
        EXPECT_EQ(t.file(), r.out) << r.in;
        // The free function must give the same answer as the setter, so the two cannot drift
        // apart.
        EXPECT_EQ(brushFileName(r.in), r.out);
    }
    CBrushStroke s;
    s.setTextureFile(L"C:\\textures\\canvas.png");
    EXPECT_EQ(s.textureFile(), L"canvas.png");
}

// ---- Input blocks

TEST(BrushInputs, Evaluate)
{
    CBrushInputs in;
    // With no input taking part the result is 1, the neutral factor for a multiplication.
    EXPECT_EQ(in.evaluate(0.3, 0.3), 1.0); // nothing enabled

    in.setEnabled(kInputPressure, true);
    in.setEnabled(kInputSpeed, true);
    // Without a pressure table the raw pressure is returned immediately: speed is ignored although
    // it is enabled, and 1.7 is not clamped.
    EXPECT_EQ(in.evaluate(0.4, 0.2), 0.4); // no pressure table yet: the pressure at once
    EXPECT_EQ(in.evaluate(1.7, 0.2), 1.7);

    // Builds the lookup tables; from here on the enabled inputs are multiplied together, as in 0.4
    // * 0.5 = 0.2.
    in.collectCurves();
    EXPECT_DOUBLE_EQ(in.evaluate(0.4, 1.0), 0.4); // identity curves multiply directly
    EXPECT_DOUBLE_EQ(in.evaluate(0.4, 0.5), 0.2);
    EXPECT_DOUBLE_EQ(in.evaluate(1.2, 0.5), 0.5); // out-of-range pressure is skipped
    // Both inputs are out of range, so both are skipped and the neutral 1 remains.
    EXPECT_EQ(in.evaluate(1.2, -0.1), 1.0);

    // Altitude and azimuth never change the result.
    in.setEnabled(kInputSpeed, false);
    in.setEnabled(kInputAltitude, true);
    in.setEnabled(kInputAzimuth, true);
    in.collectCurves();
    EXPECT_DOUBLE_EQ(in.evaluate(0.25, 0.9), 0.25);

    CBrushInputs falling;
    falling.reset();
    // Has to follow the reset, which switches the inputs off.
    falling.setEnabled(kInputPressure, true);
    falling.collectCurves();
    EXPECT_DOUBLE_EQ(falling.evaluate(0.0, 0.0), 1.0);
    EXPECT_NEAR(falling.evaluate(1.0, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(falling.evaluate(0.25, 0.0), 0.75, 1e-4);
    // A speed table that was never built is skipped.
    falling.setEnabled(kInputSpeed, true);
    // The falling curve would give 0.5 at speed 0.5, so a result of 1 proves that speed took no
    // part.
    EXPECT_DOUBLE_EQ(falling.evaluate(0.0, 0.5), 1.0);

    // Clearing differs from resetting: it returns the curve to the identity, whereas a reset
    // leaves the falling line.
    falling.clearCurves();
    EXPECT_FALSE(falling.pressureOn());
    EXPECT_TRUE(falling.curves[kInputPressure].isIdentity());
    falling.releaseTables();
    EXPECT_TRUE(falling.tables[kInputPressure].empty());
}

TEST(BrushStroke, TextureEffect8FollowsTheDabInputs)
{
    CBrushStroke s;
    s.setTextureEffect(0.5);
    // 0.5 * 255 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(s.textureEffect8(), 127);
    s.uTextureEffectControl.setEnabled(kInputPressure, true);
    s.uTextureEffectControl.collectCurves(); // falling curve
    s.setDabInput(1.0, 0.0);
    // The falling curve turns full pressure into factor 0, so the effect vanishes; zero pressure
    // gives factor 1 and the plain 127 again.
    EXPECT_EQ(s.textureEffect8(), 0);
    s.setDabInput(0.0, 0.0);
    EXPECT_EQ(s.textureEffect8(), 127);
}

// ---- Textures

TEST(BrushStroke, TexturePreparation)
{
    CImage8 source(100, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            source.setPixel(x, y, (x * 2 + y) & 0xFF);
    CImage8 work;
    CBrushStroke s;
    // Set before the texture is handed over, because that call already prepares the work image:
    // 100 x 80 at half size gives 50 x 40.
    s.uTextureSizeMul = 0.5;
    s.setTexture(&source, &work);
    EXPECT_EQ(work.width, 50);
    EXPECT_EQ(work.height, 40);
    EXPECT_EQ(s.textureImage(), &work);

    // Size 1: a copy, then brightness with its sign reversed, then inversion.
    s.uTextureSizeMul = 1.0;
    s.uTextureBrightness = 20;
    // Changed settings reach the work image only through this call. It starts again from the
    // untouched source, so adjustments do not pile up from one update to the next.
    ASSERT_TRUE(s.updateTexture());
    ASSERT_EQ(work.width, 100);
    // On row 7 these columns hold 7, 33, 127 and 205. The first would drop below zero and shows
    // the clamp; 127 becomes 107.
    for (int x : {0, 13, 60, 99}) {
        const int v = source.getPixel(x, 7);
        EXPECT_EQ(work.getPixel(x, 7), std::max(v - 20, 0)) << x;
    }
    s.uTextureInvert = 1;
    ASSERT_TRUE(s.updateTexture());
    // Inversion comes after brightness: 127 - 20 = 107, then 255 - 107 = 148. The other order
    // would give 108.
    EXPECT_EQ(work.getPixel(60, 7), 255 - std::max(source.getPixel(60, 7) - 20, 0));

    // Contrast -100 flattens every value to 128 + brightness.
    s.uTextureInvert = 0;
    s.uTextureBrightness = 0;
    s.uTextureContrast = -100;
    ASSERT_TRUE(s.updateTexture());
    EXPECT_EQ(work.getPixel(3, 3), 128);
    EXPECT_EQ(work.getPixel(90, 70), 128);
    // Contrast 100: four times the distance from 128.
    s.uTextureContrast = 100;
    source.setPixel(0, 0, 130);
    source.setPixel(1, 0, 100);
    ASSERT_TRUE(s.updateTexture());
    // 130 lies 2 above the middle, so 128 + 4 * 2 = 136. Its neighbour lies 28 below, so 128 - 4 *
    // 28 = 16.
    EXPECT_EQ(work.getPixel(0, 0), 136);
    EXPECT_EQ(work.getPixel(1, 0), 16);

    // Enlarging samples bilinearly into the bigger image.
    s.uTextureContrast = 0;
    s.uTextureSizeMul = 2.0;
    ASSERT_TRUE(s.updateTexture());
    EXPECT_EQ(work.width, 200);
    EXPECT_EQ(work.height, 160);

    // Without both images nothing happens; clearing forgets them.
    CBrushStroke empty;
    // Having nothing to prepare counts as success, so a stroke without a texture does not report
    // an error.
    EXPECT_TRUE(empty.updateTexture());
    s.uTextureOp = kTextureModeMultiply;
    // False restores the texture options but keeps the image pointers; true, used further down,
    // drops the pointers as well.
    s.clearTexture(false);
    EXPECT_EQ(s.uTextureOp, kTextureModeSubtract);
    EXPECT_EQ(s.uTextureSizeMul, 1.0);
    EXPECT_EQ(s.textureImage(), &work);
    s.clearTexture(true);
    EXPECT_EQ(s.textureImage(), nullptr);
    EXPECT_EQ(work.width, 200); // borrowed images are not freed
}

// ---- Colour jitter

TEST(ColorJitter, HueAndLightness)
{
    const uint64_t magenta = makeColor64(65535, 0, 65535, 40000); // hue 300
    TColorJitter j;
    // With no jitter set, the colour must come back bit for bit, whatever the two position
    // arguments are.
    EXPECT_EQ(j.applyHueLight(magenta, 1.0, 1.0), magenta);
    j.uColorJitterHue = 100;
    // 300 + 180 - 360 = 120: green, alpha kept.
    EXPECT_EQ(j.applyHueLight(magenta, 1.0, 0.5), makeColor64(0, 65535, 0, 40000));
    // 0.5 is the middle of the jitter range, so even at 100 percent the hue stays where it is.
    EXPECT_EQ(j.applyHueLight(magenta, 0.5, 0.5), magenta);
    // 300 - 180 = 120 as well.
    EXPECT_EQ(j.applyHueLight(magenta, 0.0, 0.5), makeColor64(0, 65535, 0, 40000));

    TColorJitter light;
    light.uColorJitterLight = 50;
    // Lightness 0.2 lowered by 0.5 is clamped to 0: black.
    const uint64_t dim = makeColor64(13107, 13107, 13107, 65535);
    EXPECT_EQ(light.applyHueLight(dim, 0.5, 0.0), makeColor64(0, 0, 0, 65535));
    const uint64_t raised = light.applyHueLight(dim, 0.5, 1.0); // 0.2 + 0.5
    EXPECT_NEAR(int(red64(raised)), int(0.7 * 65535), 2);

    TColorJitter alpha;
    EXPECT_EQ(applyPercentReduction(alpha, 200, 0.9), 200);
    alpha.uColorJitterAlpha = 50;
    // The reduction is the percentage times the last argument: 200 loses 50 percent at 1.0 and 25
    // percent at 0.5.
    EXPECT_EQ(applyPercentReduction(alpha, 200, 1.0), 100);
    EXPECT_EQ(applyPercentReduction(alpha, 200, 0.5), 150);
}

// ---- Tip pictures through the stroke

TEST(BrushStroke, TipImagesFromTheBorrowedCache)
{
    CBrushStroke s;
    double ratio = 0.0;
    // Without a cache the lookups return null and the count is zero, so callers have to handle a
    // missing picture.
    EXPECT_EQ(s.tipImage(0, &ratio), nullptr);
    EXPECT_EQ(s.pathTipImage(0), nullptr);
    EXPECT_EQ(s.cachedTipCount(), 0);

    TTipImageCache cache;
    CImage32 small(100, 50);
    small.fill(0xFF000000u);
    CImage32 big(200, 200);
    big.fill(0xFFFFFFFFu);
    ASSERT_TRUE(loadTipImageSlot(cache, small, L"a.png", 0, 0));
    ASSERT_TRUE(loadTipImageSlot(cache, big, L"b.png", 1, 0));
    s.setTipImageCache(&cache);
    EXPECT_EQ(s.cachedTipCount(), 2);
    EXPECT_EQ(s.tipImage(3, &ratio), cache.slot(1)); // 3 mod 2
    EXPECT_EQ(ratio, 1.0);
    EXPECT_EQ(s.tipImage(4, &ratio), cache.slot(0));
    // The ratio is height over width, here 50 / 100 for the small picture.
    EXPECT_EQ(ratio, 0.5);
    // The path form wraps over the stroke's tips, not over the cache.
    EXPECT_EQ(s.pathTipImage(1, &ratio), cache.slot(0));
    s.addTipForEditor();
    EXPECT_EQ(s.pathTipImage(1, &ratio), cache.slot(1));
    // Negative indices wrap as well: with two tips, -1 means the last one. The ratio pointer may
    // be left out.
    EXPECT_EQ(s.pathTipImage(-1), cache.slot(1));

    // The stroke still points at the cache, so emptying the slots shows up at once in its lookups.
    clearTipSlots(cache);
    EXPECT_EQ(s.tipImage(0, &ratio), nullptr);
    EXPECT_EQ(ratio, 1.0);
}

TEST(BrushStroke, ResetInputsAreTheFallingLineWhateverCameBefore)
{
    CCurve expected;
    // Inverting a fresh curve, which is the identity, yields the falling line used as the
    // reference.
    expected.invert();
    CBrushInputs in;
    // The second round starts from a block that has already been reset. A reset that merely
    // inverted the existing curve would pass once and then flip back to rising.
    for (int round = 0; round < 2; ++round) {
        in.setEnabled(kInputSpeed, true);
        // Adds a third point between the two ends, so the reset has to discard points and not just
        // move the end values.
        ASSERT_TRUE(in.curves[kInputPressure].insertPoint(0.5, 0.9, 1));
        in.reset();
        for (int i = 0; i < CBrushInputs::kInputCount; ++i) {
            EXPECT_FALSE(in.isEnabled(i)) << i;
            EXPECT_TRUE(in.curves[i].controlPoints() == expected.controlPoints()) << i;
            // The samples are compared separately, since correct control points could still sit
            // beside samples left over from the old curve.
            EXPECT_TRUE(in.curves[i].sampledPoints() == expected.sampledPoints()) << i;
            EXPECT_FALSE(in.curves[i].isIdentity()) << i;
        }
    }
}
