/*
 * Checks how a brush stroke is stored as attributes and child elements of one uStroke element and
 * read back. Strokes go through writeStrokeXml into a TinyXML element and through readStrokeXml
 * into a stroke, and the tests compare fields, attributes present and the success flag. Some
 * settings are stored only in the mode that uses them, so a test has to set the mode, texture name
 * or tip type before it can expect the dependent values back. Hand-written XML covers the reader
 * alone: defaults for missing values, numbers that fail the read, and caps on list lengths.
 */
#include "formats/kvp/unified_stroke_xml.h"

#include "brush/brush_stroke.h"
#include "support/parsed_xml.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

using namespace vemo;

namespace {

using test::Xml;

TiXmlElement written(const CBrushStroke& s)
{
    TiXmlElement e("uStroke");
    writeStrokeXml(s, &e);
    return e;
}

// Reads into a default-constructed stroke, so a value that was not stored shows up as the default.
// The success check does not stop the caller, which then compares whatever was read.
CBrushStroke roundTrip(const CBrushStroke& s)
{
    const TiXmlElement e = written(s);
    CBrushStroke back;
    EXPECT_TRUE(readStrokeXml(back, &e));
    return back;
}

CBrushStroke readStroke(const std::string& xml, bool expectOk = true)
{
    Xml doc(xml);
    CBrushStroke s;
    EXPECT_EQ(readStrokeXml(s, doc.root()), expectOk) << xml;
    return s;
}

// Tells a missing attribute from an empty one, which counts as present: a tip index of 4 is
// written as an empty string.
bool has(const TiXmlElement& e, const char* name)
{
    return e.Attribute(name) != nullptr;
}

// The count check returns from this helper on a mismatch, which keeps the indexing below within
// both curves; the calling test goes on.
void expectSameCurve(const CCurve& a, const CCurve& b)
{
    ASSERT_EQ(a.pointCount(), b.pointCount());
    for (int i = 0; i < a.pointCount(); ++i) {
        EXPECT_DOUBLE_EQ(a.controlPoints()[size_t(i)].x, b.controlPoints()[size_t(i)].x);
        EXPECT_DOUBLE_EQ(a.controlPoints()[size_t(i)].y, b.controlPoints()[size_t(i)].y);
    }
}

TEST(KvpUnifiedStroke, AStrokeWithEverySettingSurvivesAWriteAndARead)
{
    CBrushStroke s;
    s.setEnabled(true);
    s.uMerge = CBrushStroke::kMergeStencil;
    s.setInterval(0.25);
    s.uSizeMul = 1.5;
    s.uOpacity = 0.75;
    s.uOpacityByInterval = 1;
    s.uAA = CBrushStroke::kAAOn;
    s.uAASoftness = 2;
    s.uPrioritizeAA = 1;
    s.setColorMode(CBrushStroke::kColorSpec);
    s.uStrokeColorSpec = 0xFF123456u;
    // Watercolour mode is what gets the uWc values and their controls stored; smudge mode, tested
    // further down, leaves uWcAround and uWcMixControl out.
    s.setMixMode(CBrushStroke::kMixWatercolor);
    s.uWcAround = 10;
    s.uWcBrush = 20;
    s.uWcMix = 30;
    s.uWcWater = 40;
    s.uWcExt = 50;
    s.uScatterEnabled = 1;
    s.uScatterTimes = 4;
    s.uScatterSizePer = 25;
    s.uScatterRandomPer = 75;
    s.uScatterSpread = 2;
    s.uScatterPoint = 1;
    s.uScatterPointDensityPer = 120;
    s.colorJitter.uColorJitterHue = 5;
    s.colorJitter.uColorJitterAlpha = 9;
    s.uOfsXPer = -12.5;
    s.uOfsYPer = 7;
    s.uOfsPressure = 1;
    // The texture operation and effect control are left out when the name is empty, so the name
    // has to be set for them to survive. It holds a character outside ASCII, which has to pass
    // through the XML's encoding.
    s.setTextureFile(L"canvas \x00e9.png");
    s.uTextureOp = kTextureModeMultiply;
    s.uTextureEffect = 0.3;
    s.uTextureSizeMul = 1.25;
    s.uTextureBrightness = -20;
    s.uTextureContrast = 15;
    s.uTextureInvert = 1;
    s.uTextureRandomOfs = 1;
    s.uTipIndex = CBrushStroke::kTipRandom;
    s.uTipOrder = CBrushStroke::kTipDescend;
    s.uSizeControl.setEnabled(kInputSpeed, true);
    s.uSizeControl.curves[kInputSpeed].setPoints({{0, 0.2}, {0.5, 0.9}, {1, 1}});
    s.uWcWaterControl.setEnabled(kInputAzimuth, true);
    s.uTextureEffectControl.setEnabled(kInputPressure, true);
    s.uTextureEffectControl.curves[kInputPressure].setPoints({{0, 1}, {1, 0.5}});
    // Tip 0 keeps its defaults. Tip 1 becomes a bitmap further down because a circle tip neither
    // stores nor reads rotation, so the rotation values could not be tested on it.
    s.tips.resize(3);
    s.tips[1].setType(CBrushTip::kBitmap);
    s.tips[1].setFile(L"leaf.png");
    s.tips[1].uRotAlong = 0;
    s.tips[1].uRotDeg = 45;
    s.tips[1].uRotRandomPer = 10;
    s.tips[1].uMul = 150;
    s.tips[1].uWeight = 3;
    s.tips[1].setStrokeColorFlag(false);
    s.tips[1].setColorSource(CBrushTip::kColorSpec);
    s.tips[1].uColorSpec = 0xFFABCDEFu;
    s.tips[1].colorJitter.uColorJitterSat = 20;
    s.tips[1].uSoftEdge = 1;
    s.tips[1].uSoftEdgeHardness = 2.5;
    s.tips[2].setType(CBrushTip::kPath);
    s.tips[2].path.setPath(squarePath);
    s.tips[2].path.setRule(CPathShape::kNonZero);

    const CBrushStroke b = roundTrip(s);
    EXPECT_TRUE(b.isEnabled());
    EXPECT_EQ(b.uMerge, s.uMerge);
    EXPECT_DOUBLE_EQ(b.uInterval, 0.25);
    EXPECT_DOUBLE_EQ(b.uSizeMul, 1.5);
    EXPECT_DOUBLE_EQ(b.uOpacity, 0.75);
    EXPECT_TRUE(b.uOpacityByInterval);
    EXPECT_EQ(b.uAA, CBrushStroke::kAAOn);
    EXPECT_EQ(b.uAASoftness, 2);
    EXPECT_TRUE(b.uPrioritizeAA);
    EXPECT_EQ(b.uStrokeColorSpec, 0xFF123456u);
    EXPECT_TRUE(b.isMixWatercolor());
    EXPECT_EQ(b.uWcAround, 10);
    EXPECT_EQ(b.uWcBrush, 20);
    EXPECT_EQ(b.uWcMix, 30);
    EXPECT_EQ(b.uWcWater, 40);
    EXPECT_EQ(b.uWcExt, 50);
    EXPECT_TRUE(b.scatterEnabled());
    EXPECT_DOUBLE_EQ(b.uScatterTimes, 4);
    EXPECT_DOUBLE_EQ(b.uScatterSizePer, 25);
    EXPECT_DOUBLE_EQ(b.uScatterRandomPer, 75);
    EXPECT_DOUBLE_EQ(b.uScatterSpread, 2);
    EXPECT_TRUE(b.uScatterPoint);
    EXPECT_DOUBLE_EQ(b.uScatterPointDensityPer, 120);
    EXPECT_EQ(b.colorJitter.uColorJitterHue, 5);
    EXPECT_EQ(b.colorJitter.uColorJitterAlpha, 9);
    EXPECT_DOUBLE_EQ(b.uOfsXPer, -12.5);
    EXPECT_DOUBLE_EQ(b.uOfsYPer, 7);
    EXPECT_TRUE(b.uOfsPressure);
    EXPECT_EQ(b.textureFile(), s.textureFile());
    EXPECT_EQ(b.uTextureOp, kTextureModeMultiply);
    EXPECT_DOUBLE_EQ(b.uTextureEffect, 0.3);
    EXPECT_DOUBLE_EQ(b.uTextureSizeMul, 1.25);
    EXPECT_EQ(b.uTextureBrightness, -20);
    EXPECT_EQ(b.uTextureContrast, 15);
    EXPECT_TRUE(b.uTextureInvert);
    EXPECT_TRUE(b.uTextureRandomOfs);
    EXPECT_EQ(b.uTipIndex, CBrushStroke::kTipRandom);
    EXPECT_EQ(b.uTipOrder, CBrushStroke::kTipDescend);

    // Every input is compared, the disabled ones too, so an input that switches itself on during
    // the read is caught.
    for (int i = 0; i < CBrushInputs::kInputCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.uSizeControl.isEnabled(i), s.uSizeControl.isEnabled(i));
        EXPECT_EQ(b.uOpacityControl.isEnabled(i), s.uOpacityControl.isEnabled(i));
        EXPECT_EQ(b.uWcWaterControl.isEnabled(i), s.uWcWaterControl.isEnabled(i));
        EXPECT_EQ(b.uTextureEffectControl.isEnabled(i), s.uTextureEffectControl.isEnabled(i));
    }
    expectSameCurve(b.uSizeControl.curves[kInputSpeed], s.uSizeControl.curves[kInputSpeed]);
    expectSameCurve(b.uTextureEffectControl.curves[kInputPressure],
                    s.uTextureEffectControl.curves[kInputPressure]);

    ASSERT_EQ(b.tipCount(), 3);
    const CBrushTip& t = b.tips[1];
    EXPECT_TRUE(t.isBitmap());
    EXPECT_EQ(t.uFile, L"leaf.png");
    EXPECT_FALSE(t.uRotAlong);
    EXPECT_DOUBLE_EQ(t.uRotDeg, 45);
    EXPECT_DOUBLE_EQ(t.uRotRandomPer, 10);
    EXPECT_EQ(t.uMul, 150);
    EXPECT_EQ(t.uWeight, 3);
    EXPECT_FALSE(t.strokeColorFlag());
    EXPECT_TRUE(t.isColorSpec());
    EXPECT_EQ(t.uColorSpec, 0xFFABCDEFu);
    EXPECT_EQ(t.colorJitter.uColorJitterSat, 20);
    EXPECT_TRUE(t.uSoftEdge);
    EXPECT_DOUBLE_EQ(t.uSoftEdgeHardness, 2.5);
    EXPECT_TRUE(b.tips[2].isPath());
    EXPECT_EQ(b.tips[2].path.pathText(), squarePath);
    EXPECT_EQ(b.tips[2].path.rule(), CPathShape::kNonZero);
    // The stored form is the path text and its rule; isBuilt shows that the reader also made the
    // usable path from them.
    EXPECT_TRUE(b.tips[2].path.isBuilt());
}

// The writer leaves out what the current mode does not use. Such values are lost by a save: a
// roller stroke with scatter switched on comes back with scatter off.
TEST(KvpUnifiedStroke, SettingsOutsideTheirModeAreNotStored)
{
    CBrushStroke transparent;
    transparent.setColorMode(CBrushStroke::kColorTransparent);
    EXPECT_FALSE(has(written(transparent), "uStrokeColor"));
    // No colour attribute stands for the transparent mode, so the stroke comes back in foreground
    // colour mode.
    EXPECT_EQ(roundTrip(transparent).colorMode(), CBrushStroke::kColorFore);

    CBrushStroke smudge;
    smudge.setMixMode(CBrushStroke::kMixSmudge);
    smudge.uWcMixControl.setEnabled(kInputPressure, true);
    const TiXmlElement sm = written(smudge);
    EXPECT_STREQ(sm.Attribute("uStrokeMix"), "smudge");
    EXPECT_FALSE(has(sm, "uWcAround"));
    EXPECT_EQ(sm.FirstChildElement("uWcMixControl"), nullptr);

    CBrushStroke roller;
    roller.uScatterEnabled = 1;
    roller.setDrawMode(CBrushStroke::kDrawRoller);
    const TiXmlElement ro = written(roller);
    EXPECT_FALSE(has(ro, "uScatterEnabled"));
    EXPECT_FALSE(has(ro, "uScatterTimes"));
    EXPECT_FALSE(roundTrip(roller).uScatterEnabled);

    CBrushStroke plain;
    const TiXmlElement pl = written(plain);
    EXPECT_FALSE(has(pl, "uTextureFile"));
    EXPECT_FALSE(has(pl, "uTextureOp"));
    EXPECT_EQ(pl.FirstChildElement("uTextureEffectControl"), nullptr);
    EXPECT_NE(pl.FirstChildElement("uTips"), nullptr);

    // Reading a stroke without a texture empties the name and nothing else.
    CBrushStroke target;
    target.setTextureFile(L"old.png");
    target.uTextureOp = kTextureModeMultiply;
    ASSERT_TRUE(readStrokeXml(target, &pl));
    EXPECT_TRUE(target.textureFile().empty());
    EXPECT_EQ(target.uTextureOp, kTextureModeMultiply);

    // Tip index mode 4 has no keyword: written empty, read as no change.
    CBrushStroke four;
    four.uTipIndex = 4;
    const TiXmlElement fo = written(four);
    EXPECT_STREQ(fo.Attribute("uTipIndex"), "");
    // The target starts with kTipPad, so the test can tell an untouched field from one set to 4.
    CBrushStroke padded;
    padded.uTipIndex = CBrushStroke::kTipPad;
    ASSERT_TRUE(readStrokeXml(padded, &fo));
    EXPECT_EQ(padded.uTipIndex, CBrushStroke::kTipPad);
}

TEST(KvpUnifiedStroke, IdentityCurvesAreStoredWithoutPoints)
{
    CBrushStroke s;
    s.uOpacityControl.clearCurves();
    s.uSizeControl.clearCurves();
    s.uSizeControl.setEnabled(kInputPressure, true);
    s.setTextureFile(L"t.png");
    s.uTextureEffectControl.clearCurves();
    s.uTextureEffectControl.setEnabled(kInputAltitude, true);
    const TiXmlElement e = written(s);
    const TiXmlElement* size = e.FirstChildElement("uSizeControl");
    ASSERT_NE(size, nullptr);
    const TiXmlElement* input = size->FirstChildElement("uInput");
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->Attribute("uType"), "pressure");
    // A missing uPoints stands for the curve the block resets to, so the reader can rebuild it
    // without a list.
    EXPECT_EQ(input->Attribute("uPoints"), nullptr);
    // Only the enabled input gets a uInput element; the absence of the others reads as off.
    EXPECT_EQ(input->NextSiblingElement("uInput"), nullptr);

    const CBrushStroke b = roundTrip(s);
    EXPECT_TRUE(b.uSizeControl.isEnabled(kInputPressure));
    EXPECT_FALSE(b.uSizeControl.isEnabled(kInputSpeed));
    EXPECT_TRUE(b.uSizeControl.curves[kInputPressure].isIdentity());
    // The texture block's reset curve falls; an input without points keeps it.
    ASSERT_TRUE(b.uTextureEffectControl.isEnabled(kInputAltitude));
    const CCurve& falling = b.uTextureEffectControl.curves[kInputAltitude];
    ASSERT_EQ(falling.pointCount(), 2);
    EXPECT_DOUBLE_EQ(falling.controlPoints()[0].y, 1.0);
    EXPECT_DOUBLE_EQ(falling.controlPoints()[1].y, 0.0);
    // An opacity block with no element is all off.
    EXPECT_FALSE(b.uOpacityControl.isEnabled(kInputPressure));
}

TEST(KvpUnifiedStroke, CurvePointsAreReadInPairsAndOrdered)
{
    struct Case {
        const char* points;
        int count;
        double firstY;
    } cases[] = {
        {"0 0.5 1 1", 2, 0.5},
        {"0 0.5 1 1 0.3", 2, 0.5},     // an odd last number is ignored
        {"1 1 0 0.25 0.5 0.5", 3, 0.25}, // put in x order
        {"0  0.5  1 1", 2, 0.5},       // doubled spaces
        {"0 0.5", 2, 0.0},             // one pair resets the curve
        {"-1 7 2 -3", 2, 1.0},         // clamped into the unit square
    };
    // For '-1 7 2 -3' the pairs (-1, 7) and (2, -3) are clamped to (0, 1) and (1, 0), which makes
    // firstY 1. For '0 0.5' one pair is too few for a curve, so the reset curve's two points come
    // back and firstY is 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const CBrushStroke s = readStroke(std::string("<uStroke><uSizeControl><uInput uType='speed' "
                                                      "uPoints='") +
                                          c.points + "'/></uSizeControl></uStroke>");
        const CCurve& curve = s.uSizeControl.curves[kInputSpeed];
        EXPECT_TRUE(s.uSizeControl.isEnabled(kInputSpeed));
        EXPECT_EQ(curve.pointCount(), c.count);
        EXPECT_DOUBLE_EQ(curve.controlPoints()[0].y, c.firstY);
    }
    std::string many;
    // Builds 2 * kMaxStoredCurvePoints + 1 points with x running from 0 to 1, about twice what the
    // reader keeps.
    for (int i = 0; i <= 2 * kMaxStoredCurvePoints; ++i)
        many += std::to_string(i / (2.0 * kMaxStoredCurvePoints)) + " 0.5 ";
    const CBrushStroke s = readStroke("<uStroke><uSizeControl><uInput uPoints='" + many +
                                      "'/></uSizeControl></uStroke>");
    EXPECT_EQ(s.uSizeControl.curves[kInputPressure].pointCount(), kMaxStoredCurvePoints);

    // A piece that is not a number fails the whole read, unlike an odd last number, which is
    // ignored.
    readStroke("<uStroke><uSizeControl><uInput uPoints='0 0 x 1'/></uSizeControl></uStroke>", false);
}

TEST(KvpUnifiedStroke, TipListsGrowToTheStoredTipsAndNoFurther)
{
    EXPECT_EQ(readStroke("<uStroke><uTips><uTip/><uTip/><uTip/></uTips></uStroke>").tipCount(), 3);
    EXPECT_EQ(readStroke("<uStroke><uTips/></uStroke>").tipCount(), 1);
    EXPECT_EQ(readStroke("<uStroke/>").tipCount(), 1);

    // uRotDeg='x' would fail the read if it were parsed, so the success expected by readStroke
    // shows that a circle skips it.
    const CBrushStroke circle = readStroke("<uStroke><uTips><uTip uType='circle' uRotAlong='true' "
                                           "uRotDeg='x'/></uTips></uStroke>");
    EXPECT_TRUE(circle.tips[0].uRotAlong); // a circle reads no rotation at all
    // A bitmap tip does read its rotation, and a missing uRotAlong counts as false. The file name
    // is cut to its last part, so '../../x.png' becomes x.png and no longer points to another
    // folder.
    const CBrushStroke bmp =
        readStroke("<uStroke><uTips><uTip uType='bmp' uFile='../../x.png'/></uTips></uStroke>");
    EXPECT_FALSE(bmp.tips[0].uRotAlong);
    EXPECT_EQ(bmp.tips[0].uFile, L"x.png");
    const CBrushStroke circleOnly;
    EXPECT_FALSE(has(*written(circleOnly).FirstChildElement("uTips")->FirstChildElement("uTip"),
                     "uRotDeg"));

    std::string xml = "<uStroke><uTips>";
    // Five tips more than the limit are offered; the read still succeeds and drops the surplus.
    for (int i = 0; i < CBrushStroke::kMaxTips + 5; ++i)
        xml += "<uTip uMul='" + std::to_string(1 + i % 400) + "'/>";
    xml += "</uTips></uStroke>";
    EXPECT_EQ(readStroke(xml).tipCount(), CBrushStroke::kMaxTips);
}

// An unknown keyword falls back to a default instead of failing the read, whereas a malformed
// number fails it once its attribute is read.
TEST(KvpUnifiedStroke, KeywordsNeverFailAndUnknownInputsArePressure)
{
    const CBrushStroke s = readStroke("<uStroke uMerge='sideways' uDraw='' uAA='global' "
                                      "uStrokeMix='none'><uOpacityControl><uInput uType='tilt'/>"
                                      "</uOpacityControl></uStroke>");
    EXPECT_EQ(s.uMerge, CBrushStroke::kMergeNormal);
    EXPECT_EQ(s.uAA, CBrushStroke::kAAGlobal);
    EXPECT_TRUE(s.uOpacityControl.isEnabled(kInputPressure));
    EXPECT_DOUBLE_EQ(s.uInterval, 0.1);

    readStroke("<uStroke uWcAround='5'/>"); // not watercolour: not read, so not checked
    readStroke("<uStroke uStrokeMix='wc' uWcAround='5.5'/>", false);
    readStroke("<uStroke uAASoftness='1e3'/>", false);
    readStroke("<uStroke uTextureFile='t.png' uTextureBrightness='-2.7'/>");
    // Brightness takes a fraction and cuts it toward zero: -2.7 becomes -2, not -3.
    EXPECT_EQ(readStroke("<uStroke uTextureFile='t.png' uTextureBrightness='-2.7'/>").uTextureBrightness, -2);
}

} // namespace
