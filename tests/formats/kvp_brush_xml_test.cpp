/*
 * Checks how a brush is turned into an XML element and back, working on elements in memory with no
 * files. Text goes through a parsed document into readBrushXml, while brushes built in code go
 * through writeBrushXml and are inspected as attributes or read again. The tests share no state,
 * since each builds its own brushes. They cover what survives a round trip, what is left out when
 * written, how missing, excessive and malformed values are treated, and when older option layouts
 * are converted.
 */
#include "formats/kvp/brush_xml.h"

#include "brush/brush_info.h"
#include "support/parsed_xml.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace vemo;

namespace {

using test::Xml;

// By default the options are taken as stored; a test of the upgrade must pass noUpgrade as false.
// The brush is returned even when the read is expected to fail, so that a test can see how far it
// got.
CBrushInfo readBrush(const std::string& xml, bool expectOk = true, bool readGroup = false,
                     bool noUpgrade = true)
{
    Xml doc(xml);
    CBrushInfo b;
    EXPECT_EQ(readBrushXml(doc.root(), b, readGroup, noUpgrade), expectOk) << xml;
    return b;
}

TiXmlElement written(const CBrushInfo& b, bool withGroup = true, bool withName = true)
{
    TiXmlElement e("Brush");
    writeBrushXml(&e, b, withGroup, withName);
    return e;
}

// The group flag goes to both the writer and the reader, so with false the group is neither stored
// nor looked for. The upgrade is off, as the writer produces the current layout.
CBrushInfo roundTrip(const CBrushInfo& b, bool withGroup = true)
{
    const TiXmlElement e = written(b, withGroup);
    CBrushInfo back;
    EXPECT_TRUE(readBrushXml(&e, back, withGroup, true));
    return back;
}

bool has(const TiXmlElement& e, const char* name)
{
    // Attribute gives null only for an absent attribute, so one that is present but empty still
    // counts.
    return e.Attribute(name) != nullptr;
}

TEST(KvpBrushXml, EveryKindKeepsItsGeneralSettings)
{
    for (int kind = 0; kind < kBrushKindCount; ++kind) {
        SCOPED_TRACE(kind);
        CBrushInfo b;
        // Liquify has a setter of its own, so the loop cannot use setKind for it.
        if (kind == kBrushKindLiquify)
            b.setLiquifyKind();
        else
            b.setKind(kind);
        // The accented letter makes the name depend on the text encoding. The space after it also
        // ends the hex escape, which would otherwise swallow any hex digit that followed.
        b.name = L"Brush \x00e9 " + std::to_wstring(kind);
        b.group = 3;
        b.blend = 2;
        b.R = 25;
        // Differs from R on purpose: a missing curR is read as R, so equal values would hide a
        // writer that dropped it.
        b.curR = 12.5;
        b.minR = 0.25;
        b.alpha = 0.5;
        b.control = 1.5;
        b.correction = 4;
        const CBrushInfo back = roundTrip(b);
        // Kinds without a keyword are stored as pens.
        const bool keyword =
            kind != kBrushKindDotPen && kind != kBrushKindRestore && kind != kBrushKindLiquify;
        EXPECT_EQ(back.kind(), keyword ? kind : kBrushKindPen);
        EXPECT_EQ(back.name, b.name);
        EXPECT_EQ(back.group, 3);
        EXPECT_EQ(back.blend, 2);
        EXPECT_DOUBLE_EQ(back.R, 25);
        EXPECT_DOUBLE_EQ(back.curR, 12.5);
        EXPECT_DOUBLE_EQ(back.minR, 0.25);
        EXPECT_DOUBLE_EQ(back.alpha, 0.5);
        EXPECT_DOUBLE_EQ(back.control, 1.5);
        EXPECT_EQ(back.correction, 4);
        // Options are compared only if the kind survived, because a brush that came back as a pen
        // has the options of a pen. Script brushes are left out.
        if (back.kind() == kind && !b.isScript()) {
            for (int i = 0; i < b.options.count; ++i)
                EXPECT_EQ(back.options.value[i], b.options.value[i]) << i;
        }
    }
}

TEST(KvpBrushXml, CallersChooseNameAndGroup)
{
    CBrushInfo b;
    b.name = L"named";
    b.group = 5;
    const TiXmlElement bare = written(b, false, false);
    EXPECT_FALSE(has(bare, "name"));
    EXPECT_FALSE(has(bare, "group"));
    CBrushInfo back;
    // The group is asked for here, so the -1 below comes from the missing attribute and not from
    // the flag.
    ASSERT_TRUE(readBrushXml(&bare, back, true, true));
    EXPECT_EQ(back.name, L""); // not "NONAME"
    EXPECT_EQ(back.group, -1);
    // Without readGroup a stored group is not taken.
    EXPECT_EQ(readBrush("<Brush group='7'/>").group, -1);
    EXPECT_EQ(readBrush("<Brush group='7'/>", true, true).group, 7);
}

TEST(KvpBrushXml, GeneralNumbersAreLimited)
{
    // The limits act in different ways. R is cut to the nearest end, 5000 becoming 2000 and a
    // missing R becoming 0.1. A control outside its range is not cut but set back to 1.0, so 5 and
    // 0.001 give the same result. A negative correction becomes -1, while 12 is kept.
    struct Case {
        const char* xml;
        double R, control;
        int correction;
    } cases[] = {
        {"<Brush/>", 0.1, 1.0, -1},
        {"<Brush R='5000'/>", 2000, 1.0, -1},
        {"<Brush R='8' control='5'/>", 8, 1.0, -1},
        {"<Brush R='8' control='0.001'/>", 8, 1.0, -1},
        {"<Brush R='8' control='3.9' correction='-7'/>", 8, 3.9, -1},
        {"<Brush R='8' correction='12'/>", 8, 1.0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const CBrushInfo b = readBrush(c.xml);
        EXPECT_DOUBLE_EQ(b.R, c.R);
        // None of the rows has a curR, so it must follow R after R was limited.
        EXPECT_DOUBLE_EQ(b.curR, c.R);
        EXPECT_DOUBLE_EQ(b.control, c.control);
        EXPECT_EQ(b.correction, c.correction);
    }
    // The current radius is cut to 2000 by itself; the R of 8 does not bound it.
    EXPECT_DOUBLE_EQ(readBrush("<Brush R='8' curR='9000' alpha='2' minR='-1'/>").curR, 2000);
    EXPECT_DOUBLE_EQ(readBrush("<Brush R='8' alpha='2'/>").alpha, 1.0);

    CBrushInfo plain;
    const TiXmlElement e = written(plain);
    // Settings at their defaults are left out and come back as defaults when read. R is written
    // regardless: a missing R reads as 0.1, so leaving it out would shrink a new brush.
    EXPECT_FALSE(has(e, "correction"));
    EXPECT_FALSE(has(e, "control"));
    EXPECT_FALSE(has(e, "curR"));
    EXPECT_FALSE(has(e, "minR"));
    EXPECT_FALSE(has(e, "blend"));
    EXPECT_TRUE(has(e, "R"));
    EXPECT_TRUE(has(e, "alpha"));
}

TEST(KvpBrushXml, PostProcessingFollowsItsOwnSwitch)
{
    // The older switch alone does not turn post-processing on; the reader goes by "pp".
    EXPECT_FALSE(readBrush("<Brush type='pen' iriNuki='true'/>").pp.on);

    CBrushInfo pen;
    pen.pp.on = 1;
    pen.pp.stylusMul = 0.8;
    pen.pp.fadeInLen = 0.25;
    pen.pp.fadeFunc = CBrushPP::kLinear;
    pen.pp.inkOutAdd = 0.3;
    const TiXmlElement e = written(pen);
    // A pen writes both switches, while the blur brush below writes "pp" alone.
    EXPECT_STREQ(e.Attribute("iriNuki"), "true");
    EXPECT_STREQ(e.Attribute("pp"), "true");
    const CBrushInfo back = roundTrip(pen);
    EXPECT_TRUE(back.pp.on);
    EXPECT_DOUBLE_EQ(back.pp.stylusMul, 0.8);
    EXPECT_DOUBLE_EQ(back.pp.fadeInLen, 0.25);
    EXPECT_EQ(back.pp.fadeFunc, CBrushPP::kLinear);
    EXPECT_DOUBLE_EQ(back.pp.inkOutAdd, 0.3);

    CBrushInfo blur;
    blur.setKind(kBrushKindBlur);
    blur.pp.on = 1;
    const TiXmlElement b = written(blur);
    EXPECT_FALSE(has(b, "iriNuki"));
    EXPECT_TRUE(has(b, "pp"));

    // A missing function with post-processing on is the linear one.
    const CBrushInfo bare = readBrush("<Brush pp='true'/>");
    EXPECT_EQ(bare.pp.fadeFunc, CBrushPP::kLinear);
    EXPECT_EQ(bare.pp.inkFunc, CBrushPP::kInkLinear);
    EXPECT_DOUBLE_EQ(bare.pp.fadeOutLen, 0.5);
}

TEST(KvpBrushXml, OlderOptionLayoutsAreUpgradedUnlessAskedNotTo)
{
    const std::string xml = "<Brush type='bitmap' R='5' option0='50' option1='1' option2='1' "
                            "option3='0' option4='1' option5='7'/>";
    const CBrushInfo kept = readBrush(xml, true, false, true);
    // The upgrade keeps slots 0 and 1, puts 50 in slot 2 and 100 in slot 3, and moves the stored
    // slots 3, 4 and 5 up by one. Their values 0, 1 and 7 therefore end in slots 4, 5 and 6.
    const CBrushInfo upgraded = readBrush(xml, true, false, false);
    EXPECT_EQ(kept.options.value[2], 1);
    EXPECT_EQ(kept.options.value[3], 0);
    EXPECT_EQ(upgraded.options.value[0], 50);
    EXPECT_EQ(upgraded.options.value[1], 1);
    EXPECT_EQ(upgraded.options.value[2], 50);
    EXPECT_EQ(upgraded.options.value[3], 100);
    EXPECT_EQ(upgraded.options.value[4], 0);
    EXPECT_EQ(upgraded.options.value[5], 1);
    EXPECT_EQ(upgraded.options.value[6], 7);
    // "bitmap" is upgraded by its keyword; a brush of another keyword is not.
    const CBrushInfo wc = readBrush("<Brush type='wc' option0='1'/>", true, false, false);
    // Both sides read the same text, with and without the upgrade, so the test holds whatever
    // range the option of this kind has.
    EXPECT_EQ(wc.options.value[0], readBrush("<Brush type='wc' option0='1'/>").options.value[0]);
}

TEST(KvpBrushXml, SingleStrokeSettingsOfOlderKinds)
{
    EXPECT_TRUE(readBrush("<Brush type='wc'/>").unified.stroke[0].tips[0].uSoftEdge);
    EXPECT_FALSE(readBrush("<Brush type='erase'/>").unified.stroke[0].tips[0].uSoftEdge);

    const CBrushInfo red = readBrush("<Brush type='pen' drawColor='spec' drawColorFixedR='255' "
                                     "drawColorFixedG='0' drawColorFixedB='0'/>");
    EXPECT_EQ(red.unified.stroke[0].colorMode(), CBrushStroke::kColorSpec);
    // Red, green and blue fill the low 24 bits with red highest, so 255, 0, 0 gives 0x00FF0000.
    // The top byte has no attribute here and must stay as in a new brush, which the next check
    // compares.
    EXPECT_EQ(red.unified.stroke[0].uStrokeColorSpec & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(red.unified.stroke[0].uStrokeColorSpec >> 24,
              CBrushInfo().unified.stroke[0].uStrokeColorSpec >> 24);

    const CBrushInfo script = readBrush("<Brush type='program' file='/home/u/x/../my script.lua' "
                                        "option0='-50' option1='900'/>");
    // Only the part after the last separator is kept, spaces included. The check with a drive path
    // shows that a backslash counts as a separator too.
    EXPECT_EQ(script.options.scriptFile, L"my script.lua");
    // The script's own ranges come later; its values are not cut to 0..100.
    EXPECT_EQ(script.options.value[0], -50);
    EXPECT_EQ(script.options.value[1], 900);
    EXPECT_EQ(readBrush("<Brush type='program' file='C:\\brushes\\ink.lua'/>").options.scriptFile,
              L"ink.lua");

    CBrushInfo tip;
    tip.setKind(kBrushKindBitmap);
    CBrushStroke& s = tip.unified.stroke[0];
    s.tips[0].setFile(L"leaf.png");
    s.setTextureFile(L"paper.png");
    s.uTextureOp = kTextureModeMultiply;
    s.uTextureEffect = 0.75;
    s.uTextureRandomOfs = 1;
    s.setColorMode(CBrushStroke::kColorTransparent);
    s.uAA = CBrushStroke::kAAOff;
    // Size and opacity pressure get opposite states, so a reader or writer that mixed up the two
    // would be caught.
    s.uSizeControl.setEnabled(kInputPressure, true);
    s.uOpacityControl.setEnabled(kInputPressure, false);
    const CBrushInfo back = roundTrip(tip);
    const CBrushStroke& b = back.unified.stroke[0];
    EXPECT_EQ(b.tips[0].uFile, L"leaf.png");
    EXPECT_EQ(b.textureFile(), L"paper.png");
    EXPECT_EQ(b.uTextureOp, kTextureModeMultiply);
    EXPECT_DOUBLE_EQ(b.uTextureEffect, 0.75);
    EXPECT_TRUE(b.uTextureRandomOfs);
    EXPECT_TRUE(b.isTransparent());
    EXPECT_EQ(b.uAA, CBrushStroke::kAAOff);
    EXPECT_TRUE(b.uSizeControl.pressureOn());
    EXPECT_FALSE(b.uOpacityControl.pressureOn());
}

TEST(KvpBrushXml, UnifiedStrokesMoveUpOverDisabledOnes)
{
    CBrushInfo b;
    b.resetUnified();
    b.unified.setDest(CBrushUnified::kDestMono);
    b.unified.setOrder(CBrushUnified::kOrderBelow);
    b.unified.setEraser(true);
    b.unified.setEraseThrough(true);
    b.unified.stroke[0].setEnabled(true);
    // The multipliers 0.5 and 2.0 act as labels that tell after the round trip which stroke ended
    // in which slot.
    b.unified.stroke[0].uSizeMul = 0.5;
    b.unified.stroke[1].setEnabled(false);
    b.unified.stroke[2].setEnabled(true);
    b.unified.stroke[2].uSizeMul = 2.0;
    const TiXmlElement e = written(b);
    int strokes = 0;
    for (const TiXmlElement* s = e.FirstChildElement("uStroke"); s; s = s->NextSiblingElement("uStroke"))
        ++strokes;
    // Stroke 1 is disabled and leaves no element behind. The reader fills slots in the order of
    // the elements, so stroke 2 returns in slot 1. Code that remembers a stroke by its index
    // cannot rely on it after a save.
    EXPECT_EQ(strokes, 2);
    EXPECT_FALSE(has(e, "pressWidth")); // a unified brush keeps them in its strokes

    const CBrushInfo back = roundTrip(b);
    EXPECT_EQ(back.kind(), kBrushKindUnified);
    EXPECT_EQ(back.unified.dest(), CBrushUnified::kDestMono);
    EXPECT_TRUE(back.unified.isOrderBelow());
    EXPECT_TRUE(back.unified.isEraser());
    EXPECT_TRUE(back.unified.eraseThrough());
    EXPECT_TRUE(back.unified.stroke[0].isEnabled());
    EXPECT_DOUBLE_EQ(back.unified.stroke[0].uSizeMul, 0.5);
    EXPECT_TRUE(back.unified.stroke[1].isEnabled());
    EXPECT_DOUBLE_EQ(back.unified.stroke[1].uSizeMul, 2.0);
    // The slot left over is disabled and has the default multiplier, not a second copy of the
    // stroke that moved up.
    EXPECT_FALSE(back.unified.stroke[2].isEnabled());
    EXPECT_DOUBLE_EQ(back.unified.stroke[2].uSizeMul, 1.0);

    // Erase-through is stored only together with the eraser.
    b.unified.setEraser(false);
    // The erase-through flag is still set in the brush, so its absence below is the writer's
    // decision.
    const TiXmlElement noEraser = written(b);
    const TiXmlElement* u = noEraser.FirstChildElement("uUnified");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Attribute("uEraseThrough"), nullptr);
}

TEST(KvpBrushXml, AMalformedNumberEndsTheReadKeepingWhatCameBefore)
{
    // The reader follows its own order, not that of the attributes. In the first row 1.5 is no
    // whole number and option0 is read before R, so R stays at 10. In the next three rows R was
    // already read and keeps 4. "nan" counts as malformed, as does a decimal comma.
    struct Case {
        const char* xml;
        double R;
    } cases[] = {
        {"<Brush name='a' type='air' option0='1.5' R='4'/>", 10}, // before "R": the reset value
        {"<Brush name='a' R='4' alpha='x'/>", 4},
        {"<Brush name='a' R='4' pp='true' ppFingerMul='1,5'/>", 4},
        {"<Brush name='a' type='unified' R='4'><uStroke uEnabled='true' uInterval='fast'/></Brush>", 4},
        {"<Brush name='a' R='nan'/>", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const CBrushInfo b = readBrush(c.xml, false);
        // The name is read ahead of every number that fails here, so it survives in each row.
        EXPECT_EQ(b.name, L"a");
        EXPECT_DOUBLE_EQ(b.R, c.R);
    }
    // A null element is refused with false instead of being dereferenced. The temporary brush
    // lives until the end of the full expression, long enough for the call.
    EXPECT_FALSE(readBrushXml(nullptr, *std::make_unique<CBrushInfo>(), false, true));
}

TEST(KvpBrushXml, OutlandishValuesAreBroughtIntoRange)
{
    // These values are valid numbers, only far too large or too small, so the read succeeds and
    // limits them. A text that is no number would end it instead.
    const CBrushInfo b = readBrush(
        "<Brush type='unified' R='4'><uStroke uEnabled='true' uSizeMul='1e9' uOpacity='-3' "
        "uAASoftness='99999' uTipIndex='repeat'><uTips><uTip uType='circle' uMul='100000' "
        "uWeight='-5'/></uTips></uStroke></Brush>");
    const CBrushStroke& s = b.unified.stroke[0];
    // The checks name one end of each range only, the one that the stored value overshoots, such
    // as 1e9 against a limit of 3.
    EXPECT_LE(s.uSizeMul, 3.0);
    EXPECT_GE(s.uOpacity, 0.0);
    EXPECT_LE(s.uAASoftness, 5);
    EXPECT_LE(s.tips[0].uMul, 500);
    EXPECT_GE(s.tips[0].uWeight, 0);
}

TEST(KvpBrushXml, TextureOperationKeywords)
{
    EXPECT_EQ(textureOpName(0), "mul");
    EXPECT_EQ(textureOpName(2), "mul2");
    // A number without a keyword gives an empty text, not an error.
    EXPECT_EQ(textureOpName(3), "");
    EXPECT_EQ(textureOpFromName("sub"), 1);
    // Keywords are case-sensitive, and one that is not recognised reads as 0, the same as "mul".
    // The caller cannot tell the two apart.
    EXPECT_EQ(textureOpFromName("MUL2"), 0);
}

} // namespace
