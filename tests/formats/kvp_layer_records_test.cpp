// The "Layers" element: kind names, what is written for each layer and
// left out at its default, and how records read back, including the
// fallbacks older or hand-written files rely on and the import of another
// document's layers.
#include "formats/kvp/layer_records.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_document.h"
#include "kvp_test_files.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

using namespace vemo;
using namespace vemo::test;

namespace {

// Fixture that looks at records through a real save. It owns the parsed XML, so an element
// returned by layerElement stays valid until the next call, which clears the tree and parses a new
// save.
class KvpLayerRecords : public KvpFileTest {
protected:
    // The "Layer" elements of the saved XML.
    const TiXmlElement* layerElement(CMangaDoc& doc, int i)
    {
        // Parse adds to the nodes a TinyXML document already has, so without Clear a second call
        // would still find the root of the first save.
        m_xml.Clear();
        m_xml.Parse(savedXml(doc).constData());
        const TiXmlElement* layers = m_xml.RootElement()->FirstChildElement("Layers");
        // The index counts "Layer" children from 0, which matches the layer's index in the
        // document.
        return xmlChildAt(layers, "Layer", i);
    }

    // Wraps layer records in a 64 by 64 document. The active index is passed as text so that a
    // test can also write something that is no number.
    static QByteArray document(const QByteArray& layers, const char* active = "0")
    {
        return "<Kviapp width=\"64\" height=\"64\"><Layers active=\"" + QByteArray(active) + "\">"
               + layers + "</Layers></Kviapp>";
    }

    TiXmlDocument m_xml;
};

TEST(KvpLayerNames, KindsAndHalftonesHaveOneNameEach)
{
    // Ordered by layer type, which starts at 1: entry 0 is type 1 and entry 9, "adjust", is type
    // 10.
    const char* kinds[] = {"1bpp", "8bpp", "16bpp", "32bpp", "64bpp",
                           "folder", "vector", "text", "pen", "adjust"};
    for (int type = 1; type <= 10; ++type) {
        EXPECT_EQ(layerKindName(type), kinds[type - 1]);
        EXPECT_EQ(layerKindFromName(kinds[type - 1]), type);
    }
    // Type 0 stands for no kind. Numbers on either side of 1 to 10 give an empty name, and a name
    // that matches nothing gives 0. Names are matched with their case, so "32BPP" is unknown.
    EXPECT_EQ(layerKindName(0), "");
    EXPECT_EQ(layerKindName(11), "");
    EXPECT_EQ(layerKindFromName(""), 0);
    EXPECT_EQ(layerKindFromName("32BPP"), 0);
    // Halftone types count from 0 because "none" is a real entry. An unknown name therefore has to
    // give -1, or it could not be told from "none".
    const char* halftones[] = {"none", "circle", "xline", "yline"};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(halftoneTypeName(t), halftones[t]);
        EXPECT_EQ(halftoneTypeFromName(halftones[t]), t);
    }
    EXPECT_EQ(halftoneTypeName(4), "");
    EXPECT_EQ(halftoneTypeFromName("dot"), -1);
    // A chunk name is "layer", the layer's index and a suffix, so it depends on the place in the
    // stack and not on the layer's id.
    EXPECT_EQ(layerChunkName(3, "img"), "layer3img");
    EXPECT_EQ(layerChunkName(0, "overlay"), "layer0overlay");
}

TEST_F(KvpLayerRecords, DefaultsAreLeftOutAndTheTypeComesLast)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    int pos = 0;
    (void)doc->addLayer32(pos, false, false);
    const TiXmlElement* e = layerElement(*doc, 0);
    ASSERT_NE(e, nullptr);
    // Attribute returns null for an attribute that was not written, which is different from one
    // written with empty text. Each name here has to be missing altogether for a fresh 32 bit
    // layer.
    for (const char* absent : {"visible", "ofsx", "ofsy", "protectAlpha", "locked", "clipping",
                               "masking", "maskingType", "draft", "lumi", "frameNum",
                               "folderOpen", "effect", "vectorCount", "aa"})
        EXPECT_EQ(e->Attribute(absent), nullptr) << absent;
    EXPECT_EQ(xmlAttr(e, "binType"), "2");
    EXPECT_EQ(xmlAttr(e, "bin"), "layer0img");
    EXPECT_EQ(xmlAttr(e, "mode"), "normal");
    // TinyXML keeps attributes in the order they were first set, so the last one shows what the
    // writer set last.
    EXPECT_EQ(std::string(e->LastAttribute()->Name()), "type");
    EXPECT_EQ(xmlAttr(e, "type"), "32bpp");
}

TEST_F(KvpLayerRecords, KindAttributesAreWrittenAsTheKindsNeedThem)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    int pos = 0;
    // Layers land in the stack in the order they are added: folder 0, add 1, tone 2, text 3 and
    // vector 4. The element lookups below rely on these indexes.
    CMangaLayer* folder = doc->addFolder(pos, false);
    CMangaLayer* add = doc->addLayer32(pos, false, false);
    add->setBlendMode(3);
    add->setLuminous(true);
    add->setFrameNum(4);
    add->setOffset(-128, 256);
    CMangaLayer* tone = doc->addLayer8(pos, false, 0);
    tone->setColor(0x80112233u);
    // Three lines are asked for here, yet the record is expected to say 5. The same 5 comes back
    // when a record has a halftone type but no line count.
    tone->setHalftone(kHalftoneXLine, 3, true);
    CMangaLayer* text = doc->addTextLayer(pos, false);
    // Two lines of text become two "Line" children of the layer's element and not an attribute.
    text->textData().text().lines = {L"a", L"b"};
    text->textData().setPosition(-5, 7);
    CMangaLayer* vector = doc->addVectorLayer(pos, false);
    vector->vectorObjects().setObjectCounter(3);
    // The property is a copy, so the change takes effect with setProperty. An aa of 1 is written
    // as "on"; the reading test below shows 2 for "off".
    TLayerProperty p = vector->property();
    p.aa = 1;
    vector->setProperty(p);
    (void)folder;

    // Every lookup saves and parses again, which ends the life of the element before it. The
    // checks on one layer must be finished before the next is fetched.
    const TiXmlElement* f = layerElement(*doc, 0);
    EXPECT_EQ(xmlAttr(f, "folderOpen"), "true");
    // A folder that was given no blend mode is written as "through", where a plain 32 bit layer
    // has "normal".
    EXPECT_EQ(xmlAttr(f, "mode"), "through");
    const TiXmlElement* a = layerElement(*doc, 1);
    EXPECT_EQ(xmlAttr(a, "lumi"), "true");
    EXPECT_EQ(xmlAttr(a, "frameNum"), "4");
    EXPECT_EQ(xmlAttr(a, "ofsx"), "-128");
    EXPECT_EQ(xmlAttr(a, "ofsy"), "256");
    const TiXmlElement* t8 = layerElement(*doc, 2);
    // The colour is written as eight hex digits without a prefix, alpha first: 0x80112233 becomes
    // "80112233".
    EXPECT_EQ(xmlAttr(t8, "color"), "80112233");
    EXPECT_EQ(xmlAttr(t8, "halftoneType"), "xline");
    EXPECT_EQ(xmlAttr(t8, "halftoneLine"), "5");
    // The density is not fixed by default, so its type is left out although the layer has a
    // halftone.
    EXPECT_EQ(t8->Attribute("halftoneDensityType"), nullptr);
    const TiXmlElement* tx = layerElement(*doc, 3);
    EXPECT_EQ(xmlAttr(tx, "tofsx"), "-5");
    EXPECT_EQ(xmlAttr(tx, "tofsy"), "7");
    EXPECT_EQ(xmlAttr(tx, "taa"), "true");
    EXPECT_EQ(xmlAttr(tx, "color"), "FF000000");
    EXPECT_EQ(xmlChildCount(tx, "Line"), 2);
    EXPECT_EQ(xmlAttr(tx, "type"), "text");
    EXPECT_EQ(std::string(tx->LastAttribute()->Name()), "type");
    const TiXmlElement* v = layerElement(*doc, 4);
    EXPECT_EQ(xmlAttr(v, "vectorCount"), "3");
    EXPECT_EQ(xmlAttr(v, "aa"), "on");
    // The vector layer names a pixel chunk too, with its own stack index 4 in the name.
    EXPECT_EQ(xmlAttr(v, "bin"), "layer4img");
}

TEST_F(KvpLayerRecords, AHalftoneDensityIsKeptWhateverItsType)
{
    // The plain records keep the density only with the fixed type; a free
    // density other than the default rides in an attribute of its own.
    const struct {
        // The density as set on the layer, and as expected again after the reload. With 0 and 25
        // only the added attribute is written, as "25". With 1 and the default, "10" is written
        // all the same, since a fixed density is always spelled out in these cases.
        int fixed, value;
        const char* type;  // "halftoneDensityType"; null when not written
        const char* plain; // "halftoneDensityValue"
        const char* free;  // the added attribute
    } cases[] = {
        {0, 25, nullptr, nullptr, "25"},
        {0, -3, nullptr, nullptr, "-3"},
        {0, kDefaultHalftoneDensity, nullptr, nullptr, nullptr},
        {1, 40, "fixed", "40", nullptr},
        {1, kDefaultHalftoneDensity, "fixed", "10", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fixed) + " " + std::to_string(c.value));
        TOwnDoc doc;
        doc->resetWithSize(64, 64);
        int pos = 0;
        CMangaLayer* tone = doc->addLayer8(pos, false, 0);
        TLayerProperty p = tone->property();
        p.halftoneDensityFixed = c.fixed;
        p.halftoneDensityValue = c.value;
        tone->setProperty(p);
        // Called after the density was set, so the case also shows that choosing a halftone leaves
        // the density as it was.
        tone->setHalftone(kHalftoneCircle, 60, true);

        // This lookup also leaves the document in saved.kvp, the file the second half of the case
        // opens. It has to come before openKvp.
        const TiXmlElement* e = layerElement(*doc, 0);
        // Present exactly when expected, with the expected text.
        auto expectAttribute = [e](const char* name, const char* text) {
            // Presence is compared first, with a null text meaning the attribute must be missing.
            // The text is compared only when both sides exist, so one wrong attribute is reported
            // once.
            EXPECT_EQ(e->Attribute(name) != nullptr, text != nullptr) << name;
            if (text && e->Attribute(name)) {
                EXPECT_EQ(xmlAttr(e, name), text);
            }
        };
        expectAttribute("halftoneDensityType", c.type);
        expectAttribute("halftoneDensityValue", c.plain);
        expectAttribute(kUnfixedDensityAttribute, c.free);
        // The added density attribute must not push "type" from the last place.
        EXPECT_EQ(std::string(e->LastAttribute()->Name()), "type");

        TOwnDoc back;
        TKvpLoadParam param;
        ASSERT_TRUE(openKvp(*back, path("saved.kvp"), param, nullptr));
        EXPECT_EQ(back->layerAt(0)->property().halftoneDensityFixed, c.fixed);
        EXPECT_EQ(back->layerAt(0)->property().halftoneDensityValue, c.value);
    }
}

TEST_F(KvpLayerRecords, AnEmptyStackIsWrittenAsNoneAndReadsAsOneLayer)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    const QByteArray xml = savedXml(*doc);
    // indexOf gives -1 when the text is not found. The search is for the exact self-closed
    // element, so a "Layers" with children would not match.
    EXPECT_GE(xml.indexOf("<Layers active=\"-1\" />"), 0);
    TOwnDoc back;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*back, path("saved.kvp"), param, nullptr));
    // A document without layers does not come back empty: the load supplies one 32 bit layer. The
    // count is asserted because layerAt(0) is used next.
    ASSERT_EQ(back->layerCount(), 1);
    EXPECT_TRUE(back->layerAt(0)->is32bpp());
}

TEST_F(KvpLayerRecords, RecordsReadWithTheFallbacksOfOlderFiles)
{
    struct TCase {
        const char* name;
        const char* layer;
        // A plain function pointer is enough because the lambdas capture nothing. They get just
        // the loaded layer, so the case name has to come from the trace in the loop.
        void (*check)(const CMangaLayer&);
    };
    // Each record holds one layer with something missing, misspelt or unusual, and its check names
    // the value the reader settles on. A missing value and an unreadable one can differ: no
    // "halftoneLine" gives 5, while "abc" gives 60. An alpha of 300 keeps its low byte, 300 - 256
    // = 44.
    const TCase cases[] = {
        {"halftone without lines", R"(<Layer width="64" height="64" halftoneType="circle" type="8bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.halftoneLines(), 5); EXPECT_EQ(l.halftoneType(), 1); }},
        {"halftone lines not a number",
         R"(<Layer width="64" height="64" halftoneType="yline" halftoneLine="abc" type="8bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.halftoneLines(), 60); }},
        {"older density name",
         R"(<Layer width="64" height="64" halftoneDensityType="step" halftoneDensityValue="33" type="8bpp"/>)",
         [](const CMangaLayer& l) {
             // "step" is read as the fixed type, so the value 33 beside it counts as a fixed
             // density.
             EXPECT_EQ(l.property().halftoneDensityFixed, 1);
             EXPECT_EQ(l.property().halftoneDensityValue, 33);
         }},
        {"density value not a number",
         R"(<Layer width="64" height="64" halftoneDensityType="fixed" halftoneDensityValue="?" type="8bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.property().halftoneDensityValue, 10); }},
        {"free density",
         R"(<Layer width="64" height="64" halftoneDensityUnfixedValue="25" type="8bpp"/>)",
         [](const CMangaLayer& l) {
             // Without a density type the layer stays unfixed and takes its value from the added
             // attribute.
             EXPECT_EQ(l.property().halftoneDensityFixed, 0);
             EXPECT_EQ(l.property().halftoneDensityValue, 25);
         }},
        {"free density beside a fixed one",
         R"(<Layer width="64" height="64" halftoneDensityType="fixed" halftoneDensityValue="40" halftoneDensityUnfixedValue="25" type="8bpp"/>)",
         [](const CMangaLayer& l) {
             // When both values are present the fixed one wins: the layer gets 40 and the 25 is
             // ignored.
             EXPECT_EQ(l.property().halftoneDensityFixed, 1);
             EXPECT_EQ(l.property().halftoneDensityValue, 40);
         }},
        {"free density not a number",
         R"(<Layer width="64" height="64" halftoneDensityUnfixedValue="25%" type="8bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.property().halftoneDensityValue, 10); }},
        {"free density on 32 bits",
         R"(<Layer width="64" height="64" halftoneDensityUnfixedValue="25" type="32bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.property().halftoneDensityValue, 10); }},
        {"add mode without lumi", R"(<Layer width="64" height="64" mode="add" type="32bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_TRUE(l.isLuminous()); }},
        {"normal mode without lumi", R"(<Layer width="64" height="64" type="32bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_FALSE(l.isLuminous()); EXPECT_EQ(l.opacity(), 255); }},
        {"folder without open flag", R"(<Layer width="64" height="64" type="folder"/>)",
         [](const CMangaLayer& l) { EXPECT_TRUE(l.isFolderOpen()); EXPECT_EQ(l.parentId(), -1); }},
        {"edge effect on 32 bits",
         R"(<Layer width="64" height="64" effect="wcEdge" wcEdgePx="40" wcEdgeAlpha="90" type="32bpp"/>)",
         [](const CMangaLayer& l) {
             // A "wcEdgePx" of 40 ends up as a width of 10, while the alpha of 90 is taken as it
             // is. On an 8 bit layer the effect is dropped, as the next case shows.
             EXPECT_EQ(l.effect().type(), 1);
             EXPECT_EQ(l.effect().width(), 10);
             EXPECT_EQ(l.effect().alpha(), 90);
         }},
        {"edge effect on 8 bits", R"(<Layer width="64" height="64" effect="wcEdge2" type="8bpp"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.effect().type(), 0); }},
        {"vector without counter",
         R"(<Layer width="64" height="64" aa="off" type="vector"><S type="rect" x="1" y="2" w="3" h="4"/><S type="ellipse"/></Layer>)",
         [](const CMangaLayer& l) {
             // With no "vectorCount" the counter starts from the number of "S" children, here 2.
             EXPECT_EQ(l.vectorObjects().objectCounter(), 2);
             EXPECT_EQ(l.property().aa, 2);
         }},
        {"aa in capitals", R"(<Layer width="64" height="64" aa="OFF" type="vector"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.property().aa, 0); }},
        {"attributes of older writers",
         R"(<Layer width="64" height="64" group="3" flags="7" flagsSegment="1" alpha="300" type="1bpp" color="ff00ff00"/>)",
         [](const CMangaLayer& l) { EXPECT_EQ(l.opacity(), 44); EXPECT_EQ(l.color(), 0xFF00FF00u); }},
        {"a larger grid than the canvas", R"(<Layer width="300" height="20" ofsx="-128" type="16bpp"/>)",
         [](const CMangaLayer& l) {
             // The size comes from the record, so a layer may be wider than the 64 pixel canvas
             // and start left of it.
             EXPECT_EQ(l.width(), 300);
             EXPECT_EQ(l.height(), 20);
             EXPECT_EQ(l.offsetX(), -128);
         }},
    };
    for (const TCase& c : cases) {
        TOwnDoc doc;
        TKvpLoadParam param;
        ASSERT_TRUE(openXml(*doc, document(c.layer), param)) << c.name;
        ASSERT_EQ(doc->layerCount(), 1) << c.name;
        // One time entry is expected for the one layer loaded, even though these records bring no
        // pixels.
        EXPECT_EQ(param.layerTimes.size(), 1u) << c.name;
        SCOPED_TRACE(c.name);
        c.check(*doc->layerAt(0));
    }
}

TEST_F(KvpLayerRecords, ElementsThatDescribeNoLayerAreSkipped)
{
    TOwnDoc doc;
    TKvpLoadParam param;
    // Six records, of which the first and the last are usable. The others have an empty type, an
    // unknown type, a width of zero and a width that is no number.
    const QByteArray layers =
        R"(<Layer name="a" width="64" height="64" type="32bpp"/>)"
        R"(<Layer name="empty" width="64" height="64" type=""/>)"
        R"(<Layer name="unknown" width="64" height="64" type="curves"/>)"
        R"(<Layer name="no width" width="0" height="64" type="32bpp"/>)"
        R"(<Layer name="bad width" width="wide" height="64" type="32bpp"/>)"
        R"(<Layer name="b" width="64" height="64" type="8bpp"/>)";
    ASSERT_TRUE(openXml(*doc, document(layers, "x"), param));
    // Skipped records leave no gap: "b" is the sixth element but becomes layer 1. The time list
    // follows the accepted layers, so its entry 1 is "b" as well.
    ASSERT_EQ(doc->layerCount(), 2);
    EXPECT_EQ(doc->layerAt(1)->name(), L"b");
    ASSERT_EQ(param.layerTimes.size(), 2u);
    EXPECT_EQ(param.layerTimes[1].second, L"b");
    EXPECT_EQ(doc->currentLayerIndex(), 0); // "active" that is no number
    // Neither names a pixel chunk the file holds.
    EXPECT_EQ(param.missingLayers.size(), 2u);
}

TEST_F(KvpLayerRecords, AMissingPixelChunkIsListedAndTheLoadGoesOn)
{
    TOwnDoc doc;
    TKvpLoadParam param;
    ASSERT_TRUE(openXml(*doc,
                        document(R"(<Layer name="lost" width="64" height="64" binType="2" bin="layer0img" type="32bpp"/>)"),
                        param));
    // The record names layer0img but the file has no such chunk. That is reported by the layer's
    // name and does not fail the load; the layer stays without a tile.
    ASSERT_EQ(param.missingLayers.size(), 1u);
    EXPECT_EQ(param.missingLayers[0], L"lost");
    EXPECT_EQ(doc->layerAt(0)->grid32.tile(0, 0), nullptr);
}

TEST_F(KvpLayerRecords, ALayerWhosePixelsDoNotDecodeIsNamedAndTheOthersOpen)
{
    TOwnDoc original;
    // Two tiles of 128 each way, so that a pixel can lie in a tile beyond the first.
    original->resetWithSize(256, 256);
    int pos = 0;
    CMangaLayer* good = original->addLayer32(pos, false, false);
    CMangaLayer* broken = original->addLayer32(pos, false, false);
    ASSERT_TRUE(good && broken);
    good->setName(L"good");
    broken->setName(L"broken");
    good->grid32.setPixel(10, 10, 0xFF102030u);
    broken->grid32.setPixel(200, 200, 0xFF405060u); // a tile in the second column and row
    const std::wstring file = path("broken.kvp");
    TKvpSaveParam save;
    ASSERT_TRUE(saveKvpFile(*original, file, save));
    TKvpPieces pieces;
    ASSERT_TRUE(splitKvp(readAll(file), pieces));
    // The record says the layer is one tile wide: its pixel chunk then
    // holds a tile outside it.
    const QByteArray from = R"(name="broken" width="256" height="256")";
    // Guards the replacement below: if the writer changed the order or spelling of these
    // attributes, replace would do nothing and the damage would never be made.
    ASSERT_TRUE(pieces.xml.contains(from));
    // At 128 by 128 the layer has one tile. Pixel 200, 200 was stored in tile 1, 1, since 200 /
    // 128 is 1, and now falls outside the grid.
    pieces.xml.replace(from, R"(name="broken" width="128" height="128")");
    writeAll(file, joinKvp(pieces));

    TOwnDoc doc;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*doc, file, param, nullptr));
    EXPECT_EQ(param.missingLayers, (std::vector<std::wstring>{L"broken"}));
    // The broken layer is kept, empty, beside the good one, so the stack still has both.
    ASSERT_EQ(doc->layerCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CMangaLayer& layer = *doc->layerAt(i);
        if (layer.name() == L"good")
            EXPECT_EQ(layer.grid32.getPixel(10, 10), 0xFF102030u);
        else
            EXPECT_FALSE(layer.grid32.hasContent()); // its one record lay outside it
    }
}

TEST_F(KvpLayerRecords, AStackHoldsAtMost1024Layers)
{
    QByteArray layers;
    // Six records more than a stack can hold. Ids start at 1, one above the number in the name.
    for (int i = 0; i < 1030; ++i)
        layers += "<Layer name=\"L" + QByteArray::number(i) + "\" id=\"" + QByteArray::number(i + 1)
                  + "\" width=\"8\" height=\"8\" type=\"1bpp\"/>";
    TOwnDoc doc;
    ASSERT_TRUE(openXml(*doc, document(layers)));
    ASSERT_EQ(doc->layerCount(), CMangaDoc::kMaxLayers);
    // The first 1024 records are the ones kept: index 1023 holds L1023, and L1024 to L1029 are
    // dropped.
    EXPECT_EQ(doc->layerAt(1023)->name(), L"L1023");
}

TEST_F(KvpLayerRecords, ImportedLayersKeepTheirTreeAboveTheDocumentsIds)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    doc->setDpi(72);
    int pos = 0;
    for (int i = 0; i < 2; ++i)
        (void)doc->addLayer32(pos, false, false);
    // An id well above the layer count shows that new ids are placed above the highest id in use
    // and not above the number of layers.
    doc->layerAt(1)->setId(7);
    doc->setCurrentLayer(0);
    // The size, resolution and snap differ from the document's own, so anything taken over by
    // mistake would show in the last checks.
    const QByteArray xml =
        R"(<Kviapp width="32" height="32" dpi="300"><Snaps><Snap type="para"/></Snaps><Layers active="0">)"
        R"(<Layer name="folder" id="1" width="32" height="32" type="folder"/>)"
        R"(<Layer name="inside" id="2" parentId="1" width="32" height="32" type="8bpp"/>)"
        "</Layers></Kviapp>";
    TKvpLoadParam param;
    param.importLayers = true;
    ASSERT_TRUE(openXml(*doc, xml, param));
    ASSERT_EQ(doc->layerCount(), 4);
    // Inserted above the current layer, in file order.
    EXPECT_EQ(doc->layerAt(1)->name(), L"folder");
    // Both file ids move up by the same 8, so 1 becomes 9 and 2 becomes 10. The parent id moves
    // with them, 1 to 9, which keeps "inside" in its folder.
    EXPECT_EQ(doc->layerAt(1)->id(), 9);
    EXPECT_EQ(doc->layerAt(2)->id(), 10);
    EXPECT_EQ(doc->layerAt(2)->parentId(), 9);
    // The document's upper layer was at index 1 and is pushed to 3 by the two imported ones. Its
    // id stays 7, and the current layer becomes the last one imported.
    EXPECT_EQ(doc->layerAt(3)->id(), 7);
    EXPECT_EQ(doc->currentLayerIndex(), 2);
    // Nothing else of the file is taken.
    EXPECT_EQ(doc->width(), 64);
    EXPECT_EQ(doc->dpi(), 72);
    EXPECT_TRUE(doc->snaps().empty());
    // An imported layer still waits to be stored.
    EXPECT_TRUE(doc->layerAt(2)->isStored());
}

} // namespace
