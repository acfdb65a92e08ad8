/*
 * Checks how pen strokes are stored as "Obj" records under a layer's "Pen" element. A record holds
 * plain, rounded attributes and "V" samples, then an "Exact" element with the full values, which
 * count where they agree with the plain ones. The first tests write strokes with layerWith, parse
 * text with readStrokes and compare with expectSameStroke. The KvpPenLayer tests go through real
 * layers and saved documents, where opening or reading just starts the redraw, so finishRender
 * must run before pixels are compared.
 */
#include "formats/kvp/pen_stroke_records.h"

#include "_manga/doc_builder.h"
#include "_manga/manga_layer.h"
#include "core/text_convert.h"
#include "formats/kvp/brush_xml.h"
#include "kvp_test_files.h"
#include "support/parsed_xml.h"
#include "support/same_pixels.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// Turning the tree into text lets two records be compared as strings and be parsed again like a
// file.
std::string printed(const TiXmlElement& e)
{
    TiXmlPrinter printer;
    e.Accept(&printer);
    return printer.CStr();
}

TPenSample sampleAt(double x, double y, double p)
{
    TPenSample s;
    s.setPoint(x, y, p);
    return s;
}

// The order counts: the colours are derived from the stroke's own copy of the brush, and the given
// colour is set afterwards so that it stands.
TPenLayerStroke strokeOf(const CBrushInfo& brush, uint32_t colour, std::vector<TPenSample> samples)
{
    TPenLayerStroke s;
    s.brush = brush;
    s.colors.initFromBrush(s.brush);
    s.colors.foreground = colour;
    s.samples.samplesRef() = std::move(samples);
    return s;
}

// 1234.5678 has more digits than a plain attribute keeps, and pressure 1.0 is the default that is
// not written. Together they exercise rounding and omission.
TPenLayerStroke redStroke()
{
    CBrushInfo brush;
    brush.setKind(kBrushKindWatercolor);
    brush.setRadius(12.5, true);
    brush.alpha = 0.5;
    return strokeOf(brush, 0xFFFF0000u, {sampleAt(1234.5678, 10, 1.0), sampleAt(3, 4, 0.25)});
}

// A stroke as a tablet gives it: nothing is a short decimal, every field set.
TPenLayerStroke tabletStroke()
{
    // The brush must be complete before strokeOf copies it. The colours, samples and seed are then
    // changed on the stroke itself.
    CBrushInfo brush;
    brush.resetUnified();
    brush.unified.stroke[0].uSizeMul = 0.5;
    brush.setRadius(10.0 / 3.0, true);
    brush.setCurrentRadius(7.123456789);
    brush.alpha = 0.7777777777;
    brush.sizeExponent = 1.25;
    std::vector<TPenSample> samples;
    for (int i = 0; i < 9; ++i) {
        TPenSample p;
        // Pressure stays below 1, at most 0.1 + 8 / 9.7 = 0.925, so clamping cannot alter it.
        // Sample 1 has x = 100 / 7 + 0.1 = 14.3857, a text that a later test searches for.
        p.set(100.0 / 7.0 * i + 0.1, 300.0 - std::sqrt(2.0) * i * 11, 0.1 + i / 9.7, 0.83, 5000 + 7 * i);
        p.twist = 0.015625 * i;
        p.azimuth = 1.0 / 3.0;
        p.extra = 0.05 * i;
        samples.push_back(p);
    }
    TPenLayerStroke s = strokeOf(brush, 0x80204060u, samples);
    s.colors.background = 0xFF102030u;
    s.colors.erase = 1;
    s.colors.antiAlias = 0;
    s.colors.pressureExponent = 0.8123;
    // Rounds to "6" in the plain record, so the exact part alone can bring the difference back.
    s.colors.radius = 6.0000001;
    s.colors.opacity = 0.33333333;
    s.samples.setCurved(false);
    s.samples.setWindowSize(12);
    s.seed = -123456;
    return s;
}

// The brush's XML record stands in for a field by field comparison.
std::string brushText(const CBrushInfo& b)
{
    TiXmlElement e("B");
    writeBrushXml(&e, b, true, true);
    return printed(e);
}

// Every stored value of the stroke, exactly (the brush as its record plus
// the values that record rounds or leaves out).
void expectSameStroke(const TPenLayerStroke& a, const TPenLayerStroke& b)
{
    // The values are compared with plain equality and no tolerance, because the record promises
    // the same bits back.
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.colors.foreground, b.colors.foreground);
    EXPECT_EQ(a.colors.background, b.colors.background);
    EXPECT_EQ(a.colors.erase, b.colors.erase);
    EXPECT_EQ(a.colors.antiAlias, b.colors.antiAlias);
    EXPECT_EQ(a.colors.pressureExponent, b.colors.pressureExponent);
    EXPECT_EQ(a.colors.radius, b.colors.radius);
    EXPECT_EQ(a.colors.opacity, b.colors.opacity);
    EXPECT_EQ(brushText(a.brush), brushText(b.brush));
    EXPECT_EQ(a.brush.curR, b.brush.curR);
    EXPECT_EQ(a.brush.R, b.brush.R);
    EXPECT_EQ(a.brush.alpha, b.brush.alpha);
    EXPECT_EQ(a.brush.sizeExponent, b.brush.sizeExponent);
    EXPECT_EQ(a.brush.opacityExponent, b.brush.opacityExponent);
    EXPECT_EQ(a.samples.isCurved(), b.samples.isCurved());
    EXPECT_EQ(a.samples.windowSize(), b.samples.windowSize());
    // An assertion and not an expectation: with different counts the loop would index past the
    // shorter stroke.
    ASSERT_EQ(a.samples.count(), b.samples.count());
    for (int i = 0; i < a.samples.count(); ++i) {
        const TPenSample &p = a.samples.sample(i), &q = b.samples.sample(i);
        EXPECT_TRUE(p.x == q.x && p.y == q.y && p.pressure == q.pressure && p.timeMs == q.timeMs
                    && p.altitude == q.altitude && p.twist == q.twist && p.azimuth == q.azimuth
                    && p.extra == q.extra)
            << "sample " << i;
    }
    // The samples must point to the brush of the stroke they belong to. The addresses are
    // compared, since a pointer left on another stroke's brush could show equal values and dangle
    // later.
    EXPECT_EQ(b.samples.brushConst(), &b.brush);
}

// A "Layer" element holding the strokes in its "Pen" child.
TiXmlElement layerWith(const std::vector<TPenLayerStroke>& strokes)
{
    TiXmlElement layer("Layer");
    // LinkEndChild takes ownership of the new element without copying it, so pen can still be
    // filled afterwards and must not be deleted here.
    TiXmlElement* pen = new TiXmlElement("Pen");
    layer.LinkEndChild(pen);
    writeKvpPenStrokes(strokes, pen);
    return layer;
}

std::vector<TPenLayerStroke> readStrokes(const std::string& xml, bool expectOk = true)
{
    Xml doc(xml);
    std::vector<TPenLayerStroke> strokes;
    // EXPECT is needed because ASSERT returns without a value and cannot be used in a function
    // that returns one. The message is cut to 200 characters, as some records are huge.
    EXPECT_EQ(readKvpPenStrokes(doc.root(), strokes), expectOk) << xml.substr(0, 200);
    return strokes;
}

std::string penXml(const std::string& objects) { return "<Layer><Pen>" + objects + "</Pen></Layer>"; }

TEST(KvpPenStrokes, AttributesAreWrittenAsStored)
{
    const TiXmlElement layer = layerWith({redStroke()});
    const TiXmlElement* obj = layer.FirstChildElement("Pen")->FirstChildElement("Obj");
    ASSERT_NE(obj, nullptr);
    EXPECT_STREQ(obj->Attribute("width"), "12.5");
    EXPECT_STREQ(obj->Attribute("aa"), "true");
    EXPECT_STREQ(obj->Attribute("r"), "255");
    EXPECT_STREQ(obj->Attribute("g"), "0");
    EXPECT_STREQ(obj->Attribute("b"), "0");
    // "eraser" is written just for erasing strokes, whereas "aa" is present in both states.
    EXPECT_EQ(obj->Attribute("eraser"), nullptr);
    ASSERT_NE(obj->FirstChildElement("Info"), nullptr);
    EXPECT_EQ(obj->FirstChildElement("Info")->Attribute("name"), nullptr);
    const TiXmlElement* v = obj->FirstChildElement("V");
    ASSERT_NE(v, nullptr);
    // Plain numbers keep six significant digits: 1234.5678 becomes 1234.57.
    EXPECT_STREQ(v->Attribute("x"), "1234.57");
    EXPECT_STREQ(v->Attribute("y"), "10");
    // Full pressure is the default, so the first sample has no "p".
    EXPECT_EQ(v->Attribute("p"), nullptr);
    v = v->NextSiblingElement("V");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->Attribute("p"), "0.25");
    // The exact values close the record, after the samples.
    const TiXmlElement* exact = obj->FirstChildElement("Exact");
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->PreviousSibling(), v);
    EXPECT_STREQ(exact->Attribute("n"), "2");
    // 160 Base64 characters carry 120 bytes, which is 60 for each of the two samples.
    EXPECT_EQ(std::string(exact->GetText()).size(), 160u);
    EXPECT_EQ(exact->Attribute("seed"), nullptr); // defaults are left out
    EXPECT_EQ(exact->Attribute("bg"), nullptr);
}

TEST(KvpPenStrokes, EveryStoredValueSurvivesAWriteAndARead)
{
    // The default stroke at the end has no samples, so an empty record is covered too.
    const std::vector<TPenLayerStroke> strokes = {redStroke(), tabletStroke(), TPenLayerStroke()};
    const TiXmlElement layer = layerWith(strokes);
    std::vector<TPenLayerStroke> back;
    ASSERT_TRUE(readKvpPenStrokes(&layer, back));
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectSameStroke(strokes[i], back[i]);
        // A stroke that has been read is marked for rebuilding; expectSameStroke does not compare
        // this flag.
        EXPECT_EQ(back[i].rebuild, 1);
    }
    // Written again, the records are the same text.
    EXPECT_EQ(printed(layerWith(back)), printed(layer));

    // A reader of the plain record gets what it always got.
    const TiXmlElement* obj = layer.FirstChildElement("Pen")->FirstChildElement("Obj");
    obj = obj->NextSiblingElement("Obj");
    // This is the tablet stroke's colours.radius, 6.0000001 shortened, and not the radius of 10 /
    // 3 that was set on its brush.
    EXPECT_STREQ(obj->Attribute("width"), "6");
    EXPECT_STREQ(obj->Attribute("eraser"), "true");
    EXPECT_STREQ(obj->Attribute("aa"), "false");
    EXPECT_STREQ(obj->FirstChildElement("V")->Attribute("x"), "0.1");
}

// NaN and infinity have no text that the parsers accept, so writing them as they are would make
// the whole layer unreadable. The writer replaces them.
TEST(KvpPenStrokes, ValuesThatCannotBeStoredAreWrittenAsNumbersThatRead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TPenLayerStroke s = redStroke();
    TPenSample bad = sampleAt(5, 6, 1);
    bad.x = nan;
    bad.pressure = nan;
    bad.extra = inf;
    s.samples.samplesRef().push_back(bad);
    s.colors.radius = inf;
    const auto back = readStrokes(printed(layerWith({s})));
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].samples.count(), 3);
    const TPenSample& p = back[0].samples.sample(2);
    EXPECT_EQ(p.x, 0);
    // Replacement works field by field: y of the same sample keeps its 6.
    EXPECT_EQ(p.y, 6);
    EXPECT_EQ(p.pressure, 0);
    EXPECT_EQ(p.extra, 0);
    // An infinite radius comes back as 1 and not as 0, unlike the sample fields.
    EXPECT_EQ(back[0].colors.radius, 1.0);
}

// Out of range numbers in a plain record are limited and do not fail: width 5000 becomes 2000,
// width 0 becomes 0.1, and pressure is held between 0 and 1.
TEST(KvpPenStrokes, PlainRecordsReadWithLimitsAndDefaults)
{
    struct Case {
        const char* obj;
        double width;
        double pressure;
        bool antiAlias, erase;
        uint32_t colour;
    } cases[] = {
        {"<Obj width='5000'><V/></Obj>", 2000, 1.0, true, false, 0xFF000000u},
        {"<Obj width='0'><V p='1.7'/></Obj>", 0.1, 1.0, true, false, 0xFF000000u},
        {"<Obj><V p='-2'/></Obj>", 1.0, 0.0, true, false, 0xFF000000u},
        {"<Obj aa='no' eraser='yes' r='257' g='-1' b='16'><V/></Obj>", 1.0, 1.0, true, false,
         0xFF01FF10u},
        {"<Obj aa='false' eraser='true'><V p='0.5'/></Obj>", 1.0, 0.5, false, true, 0xFF000000u},
    };
    // In the fourth case "no" and "yes" are not booleans, so smoothing stays on and erasing off.
    // Its colour channels keep their low 8 bits: 257 gives 01, -1 gives FF and 16 gives 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        const auto strokes = readStrokes(penXml(c.obj));
        ASSERT_EQ(strokes.size(), 1u);
        const TPenLayerStroke& s = strokes[0];
        EXPECT_DOUBLE_EQ(s.brush.radius(), c.width);
        // "width" sets the radius in the brush and in the colours, and the two have to agree.
        EXPECT_DOUBLE_EQ(s.colors.radius, c.width);
        ASSERT_EQ(s.samples.count(), 1);
        EXPECT_DOUBLE_EQ(s.samples.sample(0).pressure, c.pressure);
        EXPECT_EQ(s.colors.antiAlias != 0, c.antiAlias);
        EXPECT_EQ(s.colors.erase != 0, c.erase);
        EXPECT_EQ(s.colors.foreground, c.colour);
        EXPECT_EQ(s.colors.background, 0xFFFFFFFFu);
        EXPECT_EQ(s.colors.pressureExponent, 1.0);
        EXPECT_EQ(s.seed, 0);
        EXPECT_TRUE(s.samples.isCurved());
        // Without "Info" the brush keeps its defaults.
        EXPECT_DOUBLE_EQ(s.colors.opacity, 1.0);
        EXPECT_EQ(s.brush.kind(), kBrushKindPen);
    }
    const auto bare = readStrokes(penXml("<Obj/>"));
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].samples.count(), 0);
    // A layer without "Pen", or with an empty one, is a successful read of no strokes.
    EXPECT_TRUE(readStrokes("<Layer/>").empty());
    EXPECT_TRUE(readStrokes("<Layer><Pen/></Layer>").empty());

    // A brush that could not be read whole still draws its stroke.
    const auto broken = readStrokes(penXml("<Obj width='4'><Info type='air' R='6' alpha='dim'/><V x='1'/></Obj>"));
    // The bad alpha does not lose the stroke, and the type and R beside it are still used. The
    // record's width of 4 decides radius(), while R stays 6.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].brush.kind(), kBrushKindAirbrush);
    EXPECT_DOUBLE_EQ(broken[0].brush.R, 6);
    EXPECT_DOUBLE_EQ(broken[0].brush.radius(), 4);
}

TEST(KvpPenStrokes, ExactValuesStandOnlyWhereThePlainRecordAgrees)
{
    // Written from a stroke, then the plain record edited by another
    // program: the second sample moved, the size changed.
    std::string text = printed(layerWith({tabletStroke()}));
    // Replaces the first match. The assertion makes the test fail if the written text no longer
    // contains the value, since otherwise an unedited record would be tested.
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    const TPenLayerStroke original = tabletStroke();
    replace("width=\"6\"", "width=\"9\"");
    // This is sample 1 in its plain, rounded form. Its exact x no longer rounds to the text, which
    // is how the edit is noticed.
    replace("x=\"14.3857\"", "x=\"50\"");
    const auto edited = readStrokes(text);
    ASSERT_EQ(edited.size(), 1u);
    const TPenLayerStroke& s = edited[0];
    // The plain 9 wins because the exact 6.0000001 does not match it.
    EXPECT_EQ(s.colors.radius, 9.0);
    EXPECT_EQ(s.samples.sample(1).x, 50.0);
    // A sample that disagrees loses all its exact values and not just x: the twist of 0.015625 is
    // back to 0.
    EXPECT_EQ(s.samples.sample(1).twist, 0.0);
    // The rest keeps its exact values.
    EXPECT_EQ(s.samples.sample(2).x, original.samples.sample(2).x);
    EXPECT_EQ(s.samples.sample(2).timeMs, original.samples.sample(2).timeMs);
    EXPECT_EQ(s.brush.curR, original.brush.curR);
    EXPECT_EQ(s.seed, original.seed);

    // A sample block that is not sound, or is for another sample count,
    // leaves the plain samples.
    const char* blocks[] = {"<Exact n='1'>AAAA</Exact>", "<Exact n='2'>AAAA</Exact>",
                            "<Exact n='1'>" /* 80 characters, one outside Base64 */
                            "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA*"
                            "</Exact>",
                            "<Exact n='1'>" // x is not a number
                            "AAAAAAAA+H8AAAAAAAAQQAAAAAAAAPA/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                            "</Exact>",
                            "<Exact n='1'/>"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        // The read must still succeed here, as a bad block costs precision and not the stroke.
        const auto plain = readStrokes(penXml(std::string("<Obj><V x='3' y='4'/>") + block + "</Obj>"));
        ASSERT_EQ(plain.size(), 1u);
        ASSERT_EQ(plain[0].samples.count(), 1);
        EXPECT_EQ(plain[0].samples.sample(0).x, 3.0);
        EXPECT_EQ(plain[0].samples.sample(0).y, 4.0);
    }
    // The same sample, sound: its twist and time come with it.
    const auto sound = readStrokes(penXml(
        "<Obj><V x='3' y='4'/><Exact n='1'>"
        "AAAAAAAACEAAAAAAAAAQQAAAAAAAAPA/AAAAAAAAAAAAAAAAAADgPwAAAAAAAAAAAAAAAAAAAABNAAAA"
        "</Exact></Obj>"));
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].samples.sample(0).twist, 0.5);
    EXPECT_EQ(sound[0].samples.sample(0).timeMs, 77);

    // Exact values are limited like plain ones.
    const auto limited = readStrokes(penXml(
        "<Obj><Exact pressureExp='1e300' opacity='7' fgAlpha='300' window='100000' "
        "interpolation='9'/></Obj>"));
    ASSERT_EQ(limited.size(), 1u);
    // Too large an exponent, opacity or window is cut to its limit. The alpha instead keeps its
    // low 8 bits, 300 - 256 = 44, and an unknown interpolation falls back to 0.
    EXPECT_EQ(limited[0].colors.pressureExponent, 1000.0);
    EXPECT_EQ(limited[0].colors.opacity, 1.0);
    EXPECT_EQ(limited[0].colors.foreground >> 24, 300u & 0xFF);
    EXPECT_EQ(limited[0].samples.windowSize(), CPenStroke::kMaxWindowSize);
    EXPECT_EQ(limited[0].brush.interpolation, 0);
}

TEST(KvpPenStrokes, MalformedOrOversizedRecordsLeaveTheListAsItWas)
{
    // Unlike an unsound sample block, a malformed number in an attribute fails the whole read,
    // also inside "Exact". Two entries put a good sample or record before the bad one, so a
    // partial result would show.
    const std::string bad[] = {
        "<Obj width='wide'/>",
        "<Obj r='1.5'/>",
        "<Obj g='99999999999'/>",
        "<Obj><V x='1'/><V y='nan'/></Obj>",
        "<Obj><V p='inf'/></Obj>",
        "<Obj/><Obj b='#ff'/>",
        "<Obj><Exact seed='x'/></Obj>",
        "<Obj><Exact bg='FF00'/></Obj>",
        "<Obj><Exact bg='GG000000'/></Obj>",
        "<Obj><Exact curR='inf'/></Obj>",
        "<Obj><Exact n='-'/></Obj>",
        // One sample more than a stroke may hold, and one stroke more than
        // a layer may hold.
        "<Obj>" + [] {
            std::string v;
            // Counting up to and including the limit gives one element too many.
            for (int i = 0; i <= kKvpMaxPenStrokeSamples; ++i)
                v += "<V/>";
            return v;
        }() + "</Obj>",
        [] {
            std::string o;
            for (int i = 0; i <= kKvpMaxPenStrokes; ++i)
                o += "<Obj/>";
            return o;
        }(),
    };
    for (const std::string& objects : bad) {
        SCOPED_TRACE(objects.substr(0, 60));
        Xml doc(penXml(objects));
        // The list starts with one stroke that has one sample, so a failed read that cleared,
        // replaced or appended would be seen.
        std::vector<TPenLayerStroke> strokes(1);
        strokes[0].samples.samplesRef().push_back(sampleAt(9, 9, 1));
        EXPECT_FALSE(readKvpPenStrokes(doc.root(), strokes));
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].samples.count(), 1);
    }
}

class KvpPenLayer : public KvpFileTest {
protected:
    // Rendering goes in steps, and continuePenRender is called until the layer reports that it is
    // finished. The limit of 1000 rounds turns a render that never ends into a failure instead of
    // a hang.
    static void finishRender(CMangaLayer& layer)
    {
        for (int guard = 0; guard < 1000 && layer.isPenRendering(); ++guard) {
            TRect rect;
            bool done = false;
            layer.continuePenRender(nullptr, 100, rect, done);
        }
        ASSERT_FALSE(layer.isPenRendering());
    }

    // Cuts the text from "<Pen" up to, but without, the closing tag. If either is missing the
    // result is empty, so callers must check for that before trusting that two parts are equal.
    static std::string penPart(const QByteArray& xml)
    {
        const std::string s = xml.toStdString();
        const size_t a = s.find("<Pen"), b = s.find("</Pen>");
        return a == std::string::npos || b == std::string::npos ? std::string() : s.substr(a, b - a);
    }

};

TEST_F(KvpPenLayer, ADocumentWithStrokesRoundTripsBitForBit)
{
    CTestDoc original({{k32, kTopLevel, 0}, {kPen, kTopLevel, kCurrent}}, 400, 300);
    CMangaLayer& pen = original.layer(1);
    // addStroke takes samples and colours but not the seed, so the seed is set on the stroke it
    // returns. Without this the comparison after reopening would fail for the tablet stroke.
    for (const TPenLayerStroke& s : {redStroke(), tabletStroke()})
        pen.penStrokes().addStroke(s.samples, s.colors, TRect(), CDirtyGrid(0, 0, 128)).seed = s.seed;
    // A stroke moved after it was painted, so that no sample is a short
    // decimal any more.
    pen.penStrokes().moveStroke(0, 0.1, 1.0 / 3.0);
    // The strokes are redrawn from their moved samples, since these pixels are the reference for
    // both reopened documents.
    pen.redrawPenStrokes();
    finishRender(pen);
    // Makes sure something was drawn; two blank layers would also count as the same pixels.
    ASSERT_GT(pen.grid32.contentBounds().width, 100);

    const QByteArray firstXml = savedXml(*original, "first.kvp");
    TOwnDoc back;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*back, path("first.kvp"), param, nullptr));
    ASSERT_EQ(back->layerCount(), 2);
    CMangaLayer& reopened = *back->layerAt(1);
    ASSERT_TRUE(reopened.isPen());
    // The open starts the redraw; the canvas timer finishes it.
    EXPECT_TRUE(reopened.isPenRendering());
    // Must come before the pixel comparison, as the grid is not complete until the render ends.
    finishRender(reopened);
    ASSERT_EQ(reopened.penStrokes().strokeCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectSameStroke(pen.penStrokes().strokes[size_t(i)], reopened.penStrokes().strokes[size_t(i)]);
    }
    EXPECT_TRUE(samePixels(reopened.grid32, pen.grid32));

    // Saved again, the strokes are written the same, and read back the same.
    const QByteArray secondXml = savedXml(*back, "second.kvp");
    // Equal text after a second save shows that no value drifts from one save to the next.
    EXPECT_EQ(penPart(secondXml), penPart(firstXml));
    // Two empty parts would be equal as well, so the comparison above means something only with
    // this check.
    EXPECT_FALSE(penPart(firstXml).empty());
    TOwnDoc third;
    ASSERT_TRUE(openKvp(*third, path("second.kvp"), param, nullptr));
    finishRender(*third->layerAt(1));
    EXPECT_TRUE(samePixels(third->layerAt(1)->grid32, pen.grid32));
}

TEST_F(KvpPenLayer, TheLayerFormAppendsAndRedrawsOrLeavesTheLayer)
{
    CTestDoc doc({{kPen, kTopLevel, kCurrent}}, 200, 200);
    CMangaLayer& layer = doc.layer(0);
    // The first record is good and the second is not. Neither may be added, and no redraw may
    // start.
    Xml bad(penXml("<Obj><V x='5' y='5'/></Obj><Obj width='x'/>"));
    EXPECT_FALSE(readKvpPenStrokes(layer, bad.root()));
    EXPECT_EQ(layer.penStrokes().strokeCount(), 0);
    EXPECT_FALSE(layer.isPenRendering());

    Xml good(penXml("<Obj width='8' r='200'><V x='50' y='50'/><V x='150' y='60'/></Obj>"));
    ASSERT_TRUE(readKvpPenStrokes(layer, good.root()));
    ASSERT_EQ(layer.penStrokes().strokeCount(), 1);
    // Checked on the stroke inside the layer's own list, because a pointer to the brush it was
    // read into would not survive the move there.
    EXPECT_EQ(layer.penStrokes().strokes[0].samples.brushConst(), &layer.penStrokes().strokes[0].brush);
    finishRender(layer);
    // The line from 50,50 to 150,60 passes through 100,55 at its middle, so this pixel is fully
    // covered. Red 200 is 0xC8, with green and blue at their default of 0.
    EXPECT_EQ(layer.grid32.getPixel(100, 55) >> 24, 255u);
    EXPECT_EQ(layer.grid32.getPixel(100, 55) & 0xFFFFFF, 0xC80000u);

    // No "Pen": nothing added, still redrawn.
    Xml none("<Layer/>");
    ASSERT_TRUE(readKvpPenStrokes(layer, none.root()));
    EXPECT_EQ(layer.penStrokes().strokeCount(), 1);
    EXPECT_TRUE(layer.isPenRendering());
}

} // namespace
