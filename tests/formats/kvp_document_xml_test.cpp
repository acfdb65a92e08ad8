// The document-level records of the XML part: the root, times, thumbnail,
// snap rulers, guides, colour management, comic guide and animation, as
// written and as read back from files that leave things out.
#include "formats/kvp/document_xml.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "color/color_manager.h"
#include "core/file_system.h"
#include "core/pac_container.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_document.h"
#include "kvp_test_files.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <ctime>

using namespace vemo;
using namespace vemo::test;

namespace {

// Tests come in two kinds: the ones that save a document and inspect the parsed XML through
// root(), and the ones that open XML written by hand through openXml and check the document it
// yields.
class KvpDocumentXml : public KvpFileTest {
protected:
    // Saves the document and parses the result into m_xml, which owns every element handed out.
    // The next call clears m_xml, so pointers from an earlier call must not be used after it. Each
    // call is also a real save with its side effects, such as a raised revision.
    const TiXmlElement* root(CMangaDoc& doc)
    {
        m_xml.Clear();
        m_xml.Parse(savedXml(doc).constData());
        return m_xml.RootElement();
    }

    // Wraps the given attributes and children in a valid root. The size is fixed at 40 by 30,
    // which is where the width of 40 expected after opening comes from.
    static QByteArray kviapp(const QByteArray& attributes, const QByteArray& children)
    {
        return "<Kviapp width=\"40\" height=\"30\" " + attributes + ">" + children + "</Kviapp>";
    }

    TiXmlDocument m_xml;
};

TEST(KvpThumbnail, FitsTheCanvasInto256Square)
{
    struct TCase {
        int w, h, tw, th;
    };
    // The longer side becomes 256 and the shorter one follows in proportion, rounded down: 7x5
    // gives 5 * 256 / 7 = 182.86, so 182. For 3000x2 the result would be 0.17, and the expected 1
    // shows that a side never drops to zero. Small canvases are enlarged, as 1x1 shows.
    const TCase cases[] = {
        {1000, 500, 256, 128}, {500, 1000, 128, 256}, {300, 300, 256, 256},
        {3000, 2, 256, 1},     {7, 5, 256, 182},      {1, 1, 256, 256},
    };
    for (const TCase& c : cases) {
        int tw = 0, th = 0;
        kvpThumbnailSize(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST(KvpIntentNames, UnknownIntentsAreWrittenAsPerceptual)
{
    EXPECT_EQ(renderingIntentName(0), "perceptual");
    EXPECT_EQ(renderingIntentName(3), "absolute");
    EXPECT_EQ(renderingIntentName(7), "perceptual");
    EXPECT_EQ(renderingIntentName(-1), "perceptual");
    EXPECT_EQ(renderingIntentFromName("relative"), 2);
    // Reading does not fall back to perceptual as writing does. The -1 lets an unknown name be
    // told from a real intent, so the loader can keep the intent it already has.
    EXPECT_EQ(renderingIntentFromName("other"), -1);
}

TEST_F(KvpDocumentXml, TheRootAndTimesAreWrittenAsTheyStand)
{
    TOwnDoc doc;
    doc->resetWithSize(1000, 500);
    // The channels are distinct so that a swap would show: hex 10, 20 and 30 are the 16, 32 and 48
    // expected below.
    doc->setBackgroundColor(0xFF102030u);
    ASSERT_EQ(doc->createTime(), 0);
    // Taken before the save as a lower bound. The clock may tick in between, so the creation time
    // is compared with "at least" and not for equality.
    const std::time_t before = std::time(nullptr);
    const TiXmlElement* r = root(*doc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->Value()), "Kviapp");
    EXPECT_EQ(xmlAttr(r, "width"), "1000");
    EXPECT_EQ(xmlAttr(r, "dpi"), "600");
    EXPECT_EQ(xmlAttr(r, "checkerBG"), "true");
    // The attribute is left out altogether here, not written as false. The reader takes its
    // absence as false, so the two sides agree.
    EXPECT_EQ(r->Attribute("checkerDark"), nullptr);
    EXPECT_EQ(xmlAttr(r, "bgColorR"), "16");
    EXPECT_EQ(xmlAttr(r, "bgColorG"), "32");
    EXPECT_EQ(xmlAttr(r, "bgColorB"), "48");
    // A creation time of 0 becomes the time of the first save and stays.
    EXPECT_GE(doc->createTime(), int(before));
    const TiXmlElement* create = r->FirstChildElement("CreateTime");
    EXPECT_EQ(xmlAttr(create, "time"), std::to_string(doc->createTime()));
    EXPECT_EQ(xmlAttr(create, "timeString"), kvpTimeString(doc->createTime()));
    // The first 19 characters are the date and time, and all that follows must be this fixed
    // offset.
    EXPECT_EQ(xmlAttr(create, "timeString").substr(19), "+09:00");
    EXPECT_EQ(xmlAttr(r->FirstChildElement("UpdateTime"), "rev"), "1");
    const TiXmlElement* thumb = r->FirstChildElement("Thumb");
    EXPECT_EQ(xmlAttr(thumb, "width"), "256");
    EXPECT_EQ(xmlAttr(thumb, "height"), "128");
    EXPECT_EQ(xmlAttr(thumb, "bin"), "thumb");
    // The guide is written only once it is defined, which a freshly reset document's is not.
    EXPECT_EQ(r->FirstChildElement("ComicGuide"), nullptr);
    // The children come in their order.
    const char* order[] = {"CreateTime", "UpdateTime", "Thumb", "Snaps", "Guides",
                           "ICCProfiles", "Animation", "Layers", "Selections"};
    // Walks the children in step with the list, so a missing, extra or swapped element among these
    // nine fails. Elements after the last name are not checked.
    const TiXmlElement* e = r->FirstChildElement();
    for (const char* name : order) {
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(std::string(e->Value()), name);
        e = e->NextSiblingElement();
    }
    // Every save raises the revision.
    EXPECT_EQ(xmlAttr(root(*doc)->FirstChildElement("UpdateTime"), "rev"), "2");
    EXPECT_EQ(doc->saveRevision(), 2);
}

TEST_F(KvpDocumentXml, TheThumbnailShowsTheCanvas)
{
    TOwnDoc doc;
    // Exactly twice the thumbnail's 256 by 128, so thumbnail pixel (x, y) covers the canvas around
    // (2x, 2y).
    doc->resetWithSize(512, 256);
    doc->setBackgroundColor(0xFF808080u);
    doc->setCheckerBackground(false);
    int pos = 0;
    CMangaLayer* layer = doc->addLayer32(pos, false, false);
    for (int y = 0; y < 256; ++y)
        for (int x = 256; x < 512; ++x)
            layer->grid32.setPixel(x, y, 0xFFFF0000u);
    (void)savedXml(*doc);
    TPacHeader header;
    void* data = nullptr;
    TKvpPieces pieces;
    ASSERT_TRUE(splitKvp(readAll(path("saved.kvp")), pieces));
    // The chunks follow the fixed header and the XML, so their start has to be worked out from the
    // size of the XML in this very file.
    ASSERT_TRUE(readPacChunk(path("saved.kvp"), kKvpHeaderSize + pieces.xml.size(), "thumb", header, data));
    ASSERT_EQ(header.compression, kPacZlib);
    // Four bytes per pixel make 131072 bytes. This must hold before the buffer is indexed as 256
    // by 128 pixels below.
    ASSERT_EQ(header.rawSize, 256u * 128u * 4u);
    const uint32_t* pixels = static_cast<const uint32_t*>(data);
    // Row 10, column 20 lies near canvas (40, 20), in the undrawn left half. Row 100, column 200
    // lies near (400, 200), in the red half.
    EXPECT_EQ(pixels[10 * 256 + 20], 0xFF808080u);
    EXPECT_EQ(pixels[100 * 256 + 200], 0xFFFF0000u);
    // The chunk's buffer passes to the caller, who releases it with free.
    std::free(data);

    // A transparent canvas: white where nothing is drawn, the red half as
    // it is.
    doc->setCheckerBackground(true);
    CImage32 thumbnail;
    ASSERT_TRUE(thumbnail.resize(256, 128));
    renderDocumentThumbnail(*doc, thumbnail);
    EXPECT_EQ(thumbnail.getPixel(20, 10), 0xFFFFFFFFu);
    EXPECT_EQ(thumbnail.getPixel(200, 100), 0xFFFF0000u);
}

TEST_F(KvpDocumentXml, CommonSettingsAreWrittenForEveryDocument)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    doc->comicGuide().defined = 1;
    doc->comicGuide().visible = 0;
    // 7 has no name of its own, so the saved name has to be the perceptual fallback.
    doc->colorManager()->setIntent(7);
    const TiXmlElement* r = root(*doc);
    const TiXmlElement* g = r->FirstChildElement("ComicGuide");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(xmlAttr(g, "visible"), "false");
    EXPECT_EQ(xmlAttr(g, "outerWidthUnit"), "cm");
    const TiXmlElement* icc = r->FirstChildElement("ICCProfiles");
    EXPECT_EQ(xmlAttr(icc, "renderingIntent"), "perceptual");
    // The enclosing element is written even when there is no profile to list in it.
    EXPECT_EQ(xmlChildCount(icc, "ICCProfile"), 0);
    EXPECT_NE(r->FirstChildElement("Snaps"), nullptr);
    EXPECT_NE(r->FirstChildElement("Guides"), nullptr);
    EXPECT_EQ(xmlAttr(r->FirstChildElement("Animation"), "fps"), "24");
}

TEST_F(KvpDocumentXml, MissingAttributesTakeTheirDefaults)
{
    TOwnDoc doc;
    // Both elements are present but empty. Presence alone marks the guide as defined, while its
    // visibility stays off.
    ASSERT_TRUE(openXml(*doc, kviapp("", "<ComicGuide/><Animation/>")));
    EXPECT_EQ(doc->dpi(), 600);
    EXPECT_TRUE(doc->isCheckerBackground());
    EXPECT_FALSE(doc->isCheckerDark());
    EXPECT_EQ(doc->backgroundColor(), 0xFFFFFFFFu);
    const TComicGuide& g = doc->comicGuide();
    EXPECT_EQ(g.defined, 1);
    EXPECT_EQ(g.visible, 0);
    EXPECT_EQ(g.nuritashi, 0.3);
    EXPECT_EQ(g.outerWidth, 2.0);
    EXPECT_EQ(g.outerHeight, 2.0);
    EXPECT_EQ(g.innerWidth, 1.0);
    EXPECT_EQ(g.innerHeight, 1.0);
    EXPECT_EQ(g.outerWidthUnit, kGuideUnitCm);
    EXPECT_EQ(doc->anime()->enabled, 0);
    EXPECT_EQ(doc->anime()->showNextPrev, 1);
    EXPECT_EQ(doc->anime()->fps(), 24);
    // A file without layers or selections opens with one of each.
    ASSERT_EQ(doc->layerCount(), 1);
    EXPECT_TRUE(doc->layerAt(0)->is32bpp());
    EXPECT_EQ(doc->selectionCount(), 1);
    EXPECT_EQ(doc->width(), 40);
}

TEST_F(KvpDocumentXml, BackgroundBytesAreTakenOneByOne)
{
    TOwnDoc doc;
    doc->setBackgroundColor(0xFF112233u);
    // 511 is 0x1FF, which ends as FF whether it is clamped or cut to its low byte. Red and blue
    // are not named, so they keep the 11 and 33 set beforehand.
    ASSERT_TRUE(openXml(*doc, kviapp("bgColorG=\"511\"", "")));
    EXPECT_EQ(doc->backgroundColor(), 0xFF11FF33u);
}

TEST_F(KvpDocumentXml, AnimationSwitchesAndTheOlderOnionSkin)
{
    struct TCase {
        const char* attributes;
        int enabled;
        int fps;
    };
    // onionSkin counts only when enabled is absent, so an explicit false wins over it. Only "true"
    // switches on, "yes" does not. The frame rate is held between 1 and 120.
    const TCase cases[] = {
        {"onionSkin=\"true\"", 1, 24},
        {"enabled=\"false\" onionSkin=\"true\"", 0, 24},
        {"enabled=\"yes\"", 0, 24},
        {"enabled=\"true\" fps=\"500\"", 1, 120},
        {"fps=\"0\"", 0, 1},
    };
    for (const TCase& c : cases) {
        TOwnDoc doc;
        ASSERT_TRUE(openXml(*doc, kviapp("", "<Animation " + QByteArray(c.attributes) + "/>")))
            << c.attributes;
        EXPECT_EQ(doc->anime()->enabled, c.enabled) << c.attributes;
        EXPECT_EQ(doc->anime()->fps(), c.fps) << c.attributes;
    }
}

TEST_F(KvpDocumentXml, SnapRulersReadAsTheirKindsSay)
{
    QByteArray snaps = "<Snaps>";
    snaps += "<Snap name=\"v6\" type=\"vanish\">";
    // Six points are offered to a ruler that holds four; the first four are kept and the rest
    // dropped.
    for (int i = 0; i < 6; ++i)
        snaps += "<point x=\"" + QByteArray::number(i) + "\" y=\"2.5\"/>";
    snaps += "</Snap><Snap type=\"vanish\"/>";
    // Fractions are cut toward zero: 12.9 becomes 12 and -3.7 becomes -3, where rounding down
    // would give -4.
    snaps += "<Snap type=\"radial\" x=\"12.9\" y=\"-3.7\"/><Snap type=\"circle\"/>";
    // Each point lacks one coordinate, which reads as 0 without the point being dropped.
    snaps += "<Snap type=\"curve\" ellipse=\"true\"><point x=\"1\"/><point y=\"2\"/></Snap>";
    // An unknown kind is not skipped: it becomes a parallel ruler with angle 0, its rad ignored.
    snaps += "<Snap type=\"spiral\" rad=\"3\"/>";
    for (int i = 0; i < 6; ++i)
        snaps += "<Snap name=\"p" + QByteArray::number(i) + "\" type=\"para\" rad=\"0.25\"/>";
    snaps += "</Snaps>";
    TOwnDoc doc;
    ASSERT_TRUE(openXml(*doc, kviapp("", snaps)));
    const std::vector<TSnapRecord>& s = doc->snaps();
    // Twelve rulers are given and the first ten kept. Five known ones and the spiral fill 0 to 5,
    // so p0 to p3 land in 6 to 9, and p4 and p5 are lost.
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].type, TSnapRecord::kFourPoint);
    EXPECT_EQ(s[0].fourPointCount, 4);
    EXPECT_EQ(s[0].fourPoints[3].x, 3);
    EXPECT_EQ(s[1].type, TSnapRecord::kFourPoint);
    EXPECT_EQ(s[1].fourPointCount, 0);
    EXPECT_EQ(s[2].centre.x, 12);
    EXPECT_EQ(s[2].centre.y, -3);
    EXPECT_EQ(s[3].type, TSnapRecord::kCircle);
    EXPECT_EQ(s[4].points.size(), 2u);
    EXPECT_TRUE(s[4].closed);
    EXPECT_EQ(s[4].points[1].x, 0);
    EXPECT_EQ(s[5].type, TSnapRecord::kParallel);
    EXPECT_EQ(s[5].angle, 0);
    EXPECT_EQ(s[9].name, L"p3");
    EXPECT_EQ(s[9].angle, 0.25);
}

TEST_F(KvpDocumentXml, ProfilesAndIntents)
{
    TOwnDoc doc;
    doc->colorManager()->setIntent(3);
    ASSERT_TRUE(openXml(*doc, kviapp("", "<ICCProfiles enabled=\"true\" renderingIntent=\"other\">"
                                         "<ICCProfile type=\"rgb\" bin=\"icc_rgb\"/></ICCProfiles>")));
    EXPECT_TRUE(doc->colorManager()->isEnabled());
    EXPECT_FALSE(doc->colorManager()->isProofing());
    EXPECT_TRUE(doc->colorManager()->blackPointCompensation());
    EXPECT_EQ(doc->colorManager()->intent(), 3); // unknown names leave it
    EXPECT_FALSE(doc->colorManager()->hasRgbProfile()); // the chunk is missing
}

TEST_F(KvpDocumentXml, ARootOfAnotherNameLeavesTheDocumentAndGivesItALayer)
{
    TOwnDoc empty;
    empty->resetWithSize(50, 50);
    // Opening still succeeds, but the foreign root's width of 9 is ignored. The layer is added
    // because the document had none.
    ASSERT_TRUE(openXml(*empty, "<Other width=\"9\"/>"));
    EXPECT_EQ(empty->width(), 50);
    ASSERT_EQ(empty->layerCount(), 1);

    TOwnDoc full;
    full->resetWithSize(50, 50);
    int pos = 0;
    (void)full->addLayer8(pos, false, 0);
    (void)full->addLayer8(pos, false, 0);
    ASSERT_TRUE(openXml(*full, "<Other/>"));
    // Existing layers stay and no extra one is added.
    EXPECT_EQ(full->layerCount(), 2);
    EXPECT_EQ(full->currentLayerIndex(), 0);
}

TEST_F(KvpDocumentXml, WriterFailuresLeaveTheirCodes)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    int pos = 0;
    (void)doc->addLayer32(pos, false, false);
    // Each case has its own parameter object, so an error code cannot carry over from the case
    // before.
    TKvpSaveParam noChunks;
    EXPECT_FALSE(writeKvpXml(*doc, path("a.kvi"), path("missing/a.kvibin"), noChunks));
    EXPECT_EQ(noChunks.errorCode, kKvpErrorChunkFileCreate);
    EXPECT_FALSE(fileExists(path("a.kvi")));

    TKvpSaveParam noXml;
    // Here the chunk path is usable and only the XML path lies in a missing folder, which must
    // give a different code from the case above.
    EXPECT_FALSE(writeKvpXml(*doc, path("missing/b.kvi"), path("b.kvibin"), noXml));
    EXPECT_EQ(noXml.errorCode, kKvpErrorXmlWrite);

    // A caller's chunk file stays open and receives the chunks.
    CPacWriter writer;
    ASSERT_TRUE(writer.open(path("c.kvibin")));
    TKvpSaveParam shared;
    // With a writer supplied, the chunk path passed to the call goes unused, so no file may appear
    // there.
    shared.chunkWriter = &writer;
    shared.writeLayerPixels = 0;
    ASSERT_TRUE(writeKvpXml(*doc, path("c.kvi"), path("unused.kvibin"), shared));
    EXPECT_TRUE(writer.isOpen());
    // Closing is left to the caller, and it comes before the size check so that everything written
    // has reached the file.
    EXPECT_TRUE(writer.close());
    EXPECT_FALSE(fileExists(path("unused.kvibin")));
    EXPECT_GT(fileSize(path("c.kvibin")), 0);
}

} // namespace
