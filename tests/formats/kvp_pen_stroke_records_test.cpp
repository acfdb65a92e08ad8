#include "formats/kvp/pen_stroke_records.h"

#include "_manga/manga_layer.h"
#include "formats/kvp/brush_xml.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

using namespace vemo;

namespace {

class Xml {
public:
    explicit Xml(const std::string& text)
    {
        m_doc.Parse(text.c_str());
        EXPECT_FALSE(m_doc.Error()) << text;
    }
    const TiXmlElement* root() const { return m_doc.RootElement(); }

private:
    TiXmlDocument m_doc;
};

TPenSample sampleAt(double x, double y, double p)
{
    TPenSample s;
    s.setPoint(x, y, p);
    return s;
}

TPenStrokeRecord redStroke()
{
    TPenStrokeRecord s;
    s.brush.setKind(2);
    s.brush.setRadius(12.5, true);
    s.brush.alpha = 0.5;
    s.colour.initFromBrush(s.brush);
    s.colour.foreground = 0xFFFF0000u;
    s.samples = {sampleAt(1234.5678, 10, 1.0), sampleAt(3, 4, 0.25)};
    return s;
}

// A "Layer" element holding the strokes in its "Pen" child.
TiXmlElement layerWith(const std::vector<TPenStrokeRecord>& strokes)
{
    TiXmlElement layer("Layer");
    TiXmlElement* pen = new TiXmlElement("Pen");
    layer.LinkEndChild(pen);
    writeKvpPenStrokes(strokes, pen);
    return layer;
}

std::vector<TPenStrokeRecord> readStrokes(const std::string& xml, bool expectOk = true)
{
    Xml doc(xml);
    std::vector<TPenStrokeRecord> strokes;
    EXPECT_EQ(readKvpPenStrokes(doc.root(), strokes), expectOk) << xml;
    return strokes;
}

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
    EXPECT_EQ(obj->Attribute("eraser"), nullptr);
    ASSERT_NE(obj->FirstChildElement("Info"), nullptr);
    EXPECT_EQ(obj->FirstChildElement("Info")->Attribute("name"), nullptr);
    const TiXmlElement* v = obj->FirstChildElement("V");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->Attribute("x"), "1234.57");
    EXPECT_STREQ(v->Attribute("y"), "10");
    EXPECT_EQ(v->Attribute("p"), nullptr);
    v = v->NextSiblingElement("V");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->Attribute("p"), "0.25");
}

TEST(KvpPenStrokes, StrokesSurviveAWriteAndARead)
{
    TPenStrokeRecord eraser = redStroke();
    eraser.brush.resetUnified();
    eraser.brush.unified.stroke[0].uSizeMul = 0.5;
    eraser.brush.setRadius(3, true);
    eraser.colour.initFromBrush(eraser.brush);
    eraser.colour.erase = 1;
    eraser.colour.antiAlias = 0;
    eraser.colour.foreground = 0xFF0A0B0Cu;
    const TiXmlElement layer = layerWith({redStroke(), eraser});

    std::vector<TPenStrokeRecord> back;
    ASSERT_TRUE(readKvpPenStrokes(&layer, back));
    ASSERT_EQ(back.size(), 2u);
    const TPenStrokeRecord& a = back[0];
    EXPECT_EQ(a.brush.kind(), 2);
    EXPECT_DOUBLE_EQ(a.brush.radius(), 12.5);
    EXPECT_DOUBLE_EQ(a.colour.radius, 12.5);
    EXPECT_DOUBLE_EQ(a.colour.opacity, 0.5); // the brush's alpha
    EXPECT_EQ(a.colour.foreground, 0xFFFF0000u);
    EXPECT_EQ(a.colour.background, 0xFFFFFFFFu);
    EXPECT_TRUE(a.colour.antiAlias);
    EXPECT_FALSE(a.colour.erase);
    ASSERT_EQ(a.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(a.samples[0].x, 1234.57);
    EXPECT_DOUBLE_EQ(a.samples[0].pressure, 1.0);
    EXPECT_DOUBLE_EQ(a.samples[1].pressure, 0.25);
    EXPECT_EQ(a.samples[1].timeMs, 0);

    const TPenStrokeRecord& b = back[1];
    EXPECT_EQ(b.brush.kind(), 19);
    EXPECT_DOUBLE_EQ(b.brush.unified.stroke[0].uSizeMul, 0.5);
    EXPECT_TRUE(b.colour.erase);
    EXPECT_FALSE(b.colour.antiAlias);
    EXPECT_EQ(b.colour.foreground, 0xFF0A0B0Cu);
}

TEST(KvpPenStrokes, ValuesAreLimitedAndDefaultsFillTheGaps)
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        const auto strokes = readStrokes(std::string("<Layer><Pen>") + c.obj + "</Pen></Layer>");
        ASSERT_EQ(strokes.size(), 1u);
        const TPenStrokeRecord& s = strokes[0];
        EXPECT_DOUBLE_EQ(s.brush.radius(), c.width);
        EXPECT_DOUBLE_EQ(s.colour.radius, c.width);
        ASSERT_EQ(s.samples.size(), 1u);
        EXPECT_DOUBLE_EQ(s.samples[0].pressure, c.pressure);
        EXPECT_EQ(s.colour.antiAlias != 0, c.antiAlias);
        EXPECT_EQ(s.colour.erase != 0, c.erase);
        EXPECT_EQ(s.colour.foreground, c.colour);
        // Without "Info" the brush keeps its defaults.
        EXPECT_DOUBLE_EQ(s.colour.opacity, 1.0);
        EXPECT_EQ(s.brush.kind(), 0);
    }
    const auto bare = readStrokes("<Layer><Pen><Obj/></Pen></Layer>");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_TRUE(bare[0].samples.empty());
    EXPECT_TRUE(readStrokes("<Layer/>").empty());
    EXPECT_TRUE(readStrokes("<Layer><Pen/></Layer>").empty());
}

TEST(KvpPenStrokes, ABrokenBrushStillDrawsItsStroke)
{
    const auto strokes = readStrokes(
        "<Layer><Pen><Obj width='4'><Info type='air' R='6' alpha='dim'/><V x='1'/></Obj></Pen></Layer>");
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].brush.kind(), 1);
    EXPECT_DOUBLE_EQ(strokes[0].brush.R, 6);
    EXPECT_DOUBLE_EQ(strokes[0].brush.radius(), 4);
}

TEST(KvpPenStrokes, MalformedNumbersLeaveTheListAsItWas)
{
    const char* bad[] = {
        "<Obj width='wide'/>",
        "<Obj r='1.5'/>",
        "<Obj g='99999999999'/>",
        "<Obj><V x='1'/><V y='nan'/></Obj>",
        "<Obj><V p='inf'/></Obj>",
        "<Obj/><Obj b='#ff'/>",
    };
    for (const char* obj : bad) {
        SCOPED_TRACE(obj);
        Xml doc(std::string("<Layer><Pen>") + obj + "</Pen></Layer>");
        std::vector<TPenStrokeRecord> strokes(1);
        strokes[0].samples.push_back(sampleAt(9, 9, 1));
        EXPECT_FALSE(readKvpPenStrokes(doc.root(), strokes));
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].samples.size(), 1u);
    }
}

TEST(KvpPenStrokes, TheLayerFormChecksTheStrokesAndAsksForARedraw)
{
    CMangaLayer layer;
    layer.initAs(kLayerTypePen, 64, 64, nullptr);
    layer.penStrokes().setNeedsRebuild(false);
    Xml bad("<Layer><Pen><Obj width='x'/></Pen></Layer>");
    EXPECT_FALSE(readKvpPenStrokes(layer, bad.root()));
    EXPECT_FALSE(layer.penStrokes().needsRebuild());
    Xml good("<Layer/>");
    EXPECT_TRUE(readKvpPenStrokes(layer, good.root()));
    EXPECT_TRUE(layer.penStrokes().needsRebuild());
}

} // namespace
