/*
 * Checks how the objects of a vector layer are stored as S records under one element and read
 * back. Tests fill a layer, run it through writeVectorObjects and readVectorObjects, and compare
 * either the fields or the text of a second write. Images, texts and image sources put their bytes
 * in separate chunks named from a prefix and the record's position, so writer and reader must be
 * given the same prefix; without a chunk file only the records travel. Other tests feed in
 * hand-written records, chunks and files to check defaults, limits, XML depth and failed reads,
 * which leave the layer as it was.
 */
#include "formats/kvp/vector_records.h"

#include "_manga/manga_layer.h"
#include "core/ui_utils.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/text_attributes.h"
#include "kvp_chunk_test_support.h"
#include "objects/comic_page.h"
#include "objects/scene3d.h"
#include "objects/text_info.h"
#include "objects/vector_object.h"
#include "support/parsed_xml.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vemo;
using vemo::test::gridState;
using vemo::test::KvpChunkTest;
using vemo::test::TBytes;

namespace {

std::unique_ptr<CMangaLayer> vectorLayer()
{
    auto layer = std::make_unique<CMangaLayer>();
    layer->initAs(kLayerTypeVector, 400, 300, nullptr);
    return layer;
}

TPtrArray<CVectorObject>& objectsOf(CMangaLayer& layer)
{
    return layer.vectorObjects().objects();
}

// Appends at the end, so an object's index is the order of the calls, and the indices in the tests
// rely on that. Callers keep the returned reference while they add more objects, so the list must
// not move its elements when it grows.
CVectorObject& addObject(CMangaLayer& layer, int kind)
{
    CVectorObject* o = objectsOf(layer).insertNew(objectsOf(layer).count());
    EXPECT_NE(o, nullptr);
    o->props.kind = kind;
    return *o;
}

using test::Xml;

// The records of a layer as text, for comparing two writes.
std::string recordsText(const CMangaLayer& layer)
{
    TiXmlElement e("Layer");
    // With no chunk writer and an empty prefix the text holds the records alone, so a difference
    // in pixels does not show in the comparison.
    EXPECT_TRUE(writeVectorObjects(layer, &e, nullptr, ""));
    TiXmlPrinter printer;
    e.Accept(&printer);
    return printer.CStr();
}

// Reads the XML into a fresh vector layer (no chunks).
std::unique_ptr<CMangaLayer> readLayer(const std::string& xml, bool expectOk = true)
{
    Xml doc(xml);
    auto layer = vectorLayer();
    EXPECT_EQ(readVectorObjects(*layer, doc.root(), nullptr, ""), expectOk) << xml;
    return layer;
}

// The check reports a wrong count but does not stop the test, so an empty list yields a static
// default object instead of a reference to nothing. The const_cast is there because the object
// list is reached through a non-const layer; nothing is changed through it.
const CVectorObject& only(const CMangaLayer& layer)
{
    static CVectorObject none;
    const TPtrArray<CVectorObject>& list = const_cast<CMangaLayer&>(layer).vectorObjects().objects();
    EXPECT_EQ(list.count(), 1);
    return list.count() ? *list.at(0) : none;
}

bool samePoint(const TPointD& p, double x, double y)
{
    return p.x == x && p.y == y;
}

// Sets a sparse pattern: every third row, every seventh pixel, with a start that shifts by one per
// painted row and wraps after five. In row 3 the pixels are x = 1, 8, 15 and so on; 1 + 3 is even
// and takes b, 8 + 3 is odd and takes a. The other pixels keep the grid's initial value.
template <class Grid>
void paint(Grid& g, int w, int h, typename Grid::Pixel a, typename Grid::Pixel b)
{
    ASSERT_TRUE(g.resize(w, h));
    for (int y = 0; y < h; y += 3)
        for (int x = (y / 3) % 5; x < w; x += 7)
            g.setPixel(x, y, (x + y) % 2 ? a : b);
}

// Adds the geometry kinds, a comic page, a scene without content and an object of no kind. Tests
// pick them by index, such as 2 for the frame rectangle, 3 for the polygon and 6 for the curve,
// and expect the object of no kind at 9, so inserting a kind shifts those numbers.
void fillGeometryKinds(CMangaLayer& layer)
{
    CVectorObject& rect = addObject(layer, kVectorRect);
    rect.rect = TRect(10, -20, 300, 40);
    rect.props.round = true;
    rect.props.roundRate = 0.25;
    rect.props.color = 0xFF102030u;
    rect.props.name = L"box \x00fc";
    CVectorObject& ellipse = addObject(layer, kVectorEllipse);
    ellipse.rect = TRect(1, 2, 3, 4);
    ellipse.props.visible = false;
    ellipse.props.alpha = 100;
    CVectorObject& frect = addObject(layer, kVectorFrameRect);
    frect.rect = TRect(5, 6, 70, 80);
    frect.props.lineWidth = 9;
    CVectorObject& poly = addObject(layer, kVectorPolygon);
    poly.points = {{0, 0}, {12.5, 3}, {7.25, 100.125}};
    poly.props.oddEven = true;
    poly.props.round = true;
    poly.props.roundRate = 0.75;
    CVectorObject& frame = addObject(layer, kVectorFrame);
    frame.points = {{1, 1}, {50, 1}, {50, 60}};
    frame.props.lineWidth = 4;
    CVectorObject& line = addObject(layer, kVectorLine);
    line.points = {{-3, 4}, {5, -6}};
    line.props.lineWidth = 2;
    line.props.roundRate = 0.5;
    CVectorObject& curve = addObject(layer, kVectorCurve);
    curve.pathPoints = {{1, 2, 0.5}, {3, 4, -7}, {5.125, 6, 0}};
    curve.props.lineWidth = 3;
    curve.props.pathValue = 0.5;
    curve.props.alpha = 128;
    curve.props.antialias = true;
    CVectorObject& comic = addObject(layer, kVectorComic);
    comic.props.name = L"page";
    CVectorObject& scene = addObject(layer, kVector3D);
    scene.rect = TRect(0, 0, 640, 480);
    addObject(layer, kVectorNone).props.name = L"nothing";
}

void expectSameObject(const CVectorObject& a, const CVectorObject& b)
{
    EXPECT_EQ(a.props.kind, b.props.kind);
    EXPECT_EQ(a.props.name, b.props.name);
    EXPECT_EQ(a.props.visible, b.props.visible);
    // a is the object written, b the one read. The top byte of the colour does not survive, so the
    // colour read is opaque whatever a held; opacity travels in props.alpha.
    EXPECT_EQ(a.props.color | 0xFF000000u, b.props.color);
    EXPECT_EQ(a.props.alpha, b.props.alpha);
    EXPECT_EQ(a.props.antialias, b.props.antialias);
    EXPECT_EQ(a.rect.x, b.rect.x);
    EXPECT_EQ(a.rect.y, b.rect.y);
    // An image or text can come back with another size when its pixels did not travel, so only its
    // position is compared.
    if (a.props.kind != kVectorImage && a.props.kind != kVectorText) {
        EXPECT_EQ(a.rect.width, b.rect.width);
        EXPECT_EQ(a.rect.height, b.rect.height);
    }
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.points[i].x, b.points[i].x);
        EXPECT_DOUBLE_EQ(a.points[i].y, b.points[i].y);
    }
    EXPECT_EQ(a.pathPoints, b.pathPoints);
}

TEST(KvpVectorRecords, EveryGeometryKindSurvivesAWriteAndARead)
{
    auto layer = vectorLayer();
    fillGeometryKinds(*layer);
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeVectorObjects(*layer, &e, nullptr, ""));

    auto back = vectorLayer();
    ASSERT_TRUE(readVectorObjects(*back, &e, nullptr, ""));
    ASSERT_EQ(objectsOf(*back).count(), objectsOf(*layer).count());
    // The last object has no kind and changes into a curve on the read, so the loop stops before
    // it and the checks further down cover it.
    for (int i = 0; i < objectsOf(*layer).count() - 1; ++i) {
        SCOPED_TRACE(i);
        expectSameObject(*objectsOf(*layer).at(i), *objectsOf(*back).at(i));
    }
    const CVectorObject& rect = *objectsOf(*back).at(0);
    EXPECT_TRUE(rect.props.round);
    EXPECT_DOUBLE_EQ(rect.props.roundRate, 0.25);
    const CVectorObject& frect = *objectsOf(*back).at(2);
    EXPECT_EQ(frect.props.lineWidth, 9);
    const CVectorObject& poly = *objectsOf(*back).at(3);
    EXPECT_TRUE(poly.props.oddEven);
    EXPECT_TRUE(poly.props.round);
    EXPECT_DOUBLE_EQ(poly.props.roundRate, 0.75);
    const CVectorObject& curve = *objectsOf(*back).at(6);
    EXPECT_EQ(curve.props.lineWidth, 3);
    EXPECT_DOUBLE_EQ(curve.props.pathValue, 0.5);
    // The last object read is the current and only selected one.
    EXPECT_EQ(objectsOf(*back).current(), objectsOf(*back).count() - 1);
    EXPECT_EQ(objectsOf(*back).selectedCount(), 1);
    // The object without a kind comes back as a curve without points, and
    // stays one from then on.
    EXPECT_EQ(objectsOf(*back).at(9)->kind(), kVectorCurve);
    EXPECT_EQ(objectsOf(*back).at(9)->props.name, L"nothing");
    EXPECT_TRUE(objectsOf(*back).at(9)->pathPoints.empty());
    // An object of no kind is written without a type, and a record without a type reads as a
    // curve. So the first write and read change the object, while from the second on the text
    // stays the same.
    const std::string once = recordsText(*back);
    EXPECT_EQ(recordsText(*readLayer(once)), once);
}

TEST(KvpVectorRecords, CommonAttributesReadAsTheRecordsDefineThem)
{
    // Alpha is a whole number kept to one byte: 300 wraps to 300 - 256 = 44, while 'half' and 12.5
    // are not whole numbers and leave 255. For visibility 'yes' reads as false, yet an empty value
    // changes nothing. A colour has its top byte replaced by FF, so 80123456 becomes FF123456.
    struct Case {
        const char* xml;
        uint32_t color;
        bool visible;
        int alpha;
    } cases[] = {
        {"<Layer><S type='rect' c='ff0000'/></Layer>", 0xFFFF0000u, true, 255},
        {"<Layer><S type='rect' visible='yes'/></Layer>", 0xFF000000u, false, 255},
        {"<Layer><S type='rect' visible=''/></Layer>", 0xFF000000u, true, 255},
        {"<Layer><S type='rect' alpha='300'/></Layer>", 0xFF000000u, true, 44},
        {"<Layer><S type='rect' alpha='half'/></Layer>", 0xFF000000u, true, 255},
        {"<Layer><S type='rect' alpha='12.5' c='80123456'/></Layer>", 0xFF123456u, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto layer = readLayer(c.xml);
        const CVectorObject& o = only(*layer);
        EXPECT_EQ(o.props.color, c.color);
        EXPECT_EQ(o.props.visible, c.visible);
        EXPECT_EQ(o.props.alpha, c.alpha);
    }
    auto black = vectorLayer();
    addObject(*black, kVectorRect);
    // The default black is not written, and a record without c reads as black again.
    EXPECT_EQ(recordsText(*black).find(" c="), std::string::npos);
}

TEST(KvpVectorRecords, KindStepsFollowTheirRules)
{
    auto unknown = readLayer("<Layer><S type='star' name='n' c='00ff00' alpha='7' "
                             "visible='false'/></Layer>");
    const CVectorObject& u = only(*unknown);
    // An unknown type still gives an object with its common attributes read, but of no kind. It is
    // written without a type, so a further round trip would turn it into a curve.
    EXPECT_EQ(u.kind(), kVectorNone);
    EXPECT_EQ(u.props.name, L"n");
    EXPECT_EQ(u.props.color, 0xFF00FF00u);
    EXPECT_EQ(u.props.alpha, 7);
    EXPECT_FALSE(u.props.visible);
    EXPECT_EQ(recordsText(*unknown).find("type="), std::string::npos);

    auto frect = readLayer("<Layer><S type='frect' x='100' y='50' w='-20' h='-5' r='3.9'/></Layer>");
    // A negative width or height is turned around: x 100 with w -20 becomes x 80 with width 20,
    // and y 50 with h -5 becomes y 45 with height 5. The line width 3.9 is cut to 3.
    EXPECT_EQ(only(*frect).rect, TRect(80, 45, 20, 5));
    EXPECT_EQ(only(*frect).props.lineWidth, 3);

    auto ellipse = readLayer("<Layer><S type='ellipse' round='true' roundRate='0.25'/></Layer>");
    EXPECT_TRUE(only(*ellipse).props.round);
    EXPECT_DOUBLE_EQ(only(*ellipse).props.roundRate, 0.25);
    // The reader accepts rounding on an ellipse, but the writer leaves it out, so it does not
    // survive a save.
    EXPECT_EQ(recordsText(*ellipse).find("round"), std::string::npos);

    auto line = readLayer("<Layer><S type='line' round='true' roundRate='0.9' r='2' p='0,0,1,1'/></Layer>");
    // A line takes neither attribute: round stays false and roundRate stays at 0.5 although the
    // record says 0.9.
    EXPECT_FALSE(only(*line).props.round);
    EXPECT_DOUBLE_EQ(only(*line).props.roundRate, 0.5);

    // Numbers are taken in threes as x, y, z: seven numbers give two points and a remainder of
    // one, which is dropped, while a remainder of two still makes a point with z 0. Empty pieces
    // between commas count for nothing.
    struct Curve {
        const char* p;
        std::vector<TVector3> points;
    } curves[] = {
        {"1,2,9,3,4,9,5", {{1, 2, 9}, {3, 4, 9}}}, // a lone trailing number is dropped
        {"1,2,9,3,4", {{1, 2, 9}, {3, 4, 0}}},     // a trailing pair has z 0
        {"1.5,-2,0.25,,", {{1.5, -2, 0.25}}},
        {"", {}},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.p);
        // The record has no type and is therefore a curve; 'junk' in a does not fail the read.
        auto curve = readLayer(std::string("<Layer><S r='2' m='0.25' a='junk' p='") + c.p
                               + "'/></Layer>");
        EXPECT_EQ(only(*curve).kind(), kVectorCurve);
        EXPECT_EQ(only(*curve).pathPoints, c.points);
        EXPECT_TRUE(only(*curve).points.empty());
        EXPECT_EQ(only(*curve).props.lineWidth, 2);
        EXPECT_DOUBLE_EQ(only(*curve).props.pathValue, 0.25);
    }

    // A page without sizes is a page of no size, not the default template.
    auto comic = readLayer("<Layer><S type='comic' name='page'/></Layer>");
    EXPECT_EQ(only(*comic).kind(), kVectorComic);
    EXPECT_EQ(only(*comic).props.comic.outerWidth, 0.0);
    EXPECT_EQ(only(*comic).props.comic.cutSize, 0.0);
    EXPECT_FALSE(only(*comic).props.comic.open);
    auto scene = readLayer("<Layer><S type='3d'/></Layer>");
    EXPECT_EQ(only(*scene).kind(), kVector3D);
    EXPECT_EQ(only(*scene).rect, TRect(0, 0, 0, 0));
}

TEST(KvpVectorRecords, ComicPagesKeepTheirSize)
{
    TComicPageSize spread;
    setA4Template(spread);
    spread.open = true;
    spread.openOffset = 0.75;
    TComicPageSize odd;
    odd.innerWidth = 10.25;
    odd.outerHeight = 40;
    odd.cutSize = 0;
    std::vector<TComicPageSize> pages(5);
    pages[0].setB4Template();
    setB4Template2(pages[1]);
    setA4Template(pages[2]);
    setA5Template(pages[3]);
    setB5Template(pages[4]);
    pages.push_back(spread);
    pages.push_back(odd);

    auto layer = vectorLayer();
    for (const TComicPageSize& page : pages)
        addObject(*layer, kVectorComic).props.comic = page;
    auto back = readLayer(recordsText(*layer));
    ASSERT_EQ(objectsOf(*back).count(), int(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const TComicPageSize& a = pages[i];
        const TComicPageSize& b = objectsOf(*back).at(int(i))->props.comic;
        EXPECT_EQ(objectsOf(*back).at(int(i))->kind(), kVectorComic);
        EXPECT_EQ(b.innerWidth, a.innerWidth);
        EXPECT_EQ(b.innerHeight, a.innerHeight);
        EXPECT_EQ(b.outerWidth, a.outerWidth);
        EXPECT_EQ(b.outerHeight, a.outerHeight);
        EXPECT_EQ(b.cutSize, a.cutSize);
        EXPECT_EQ(b.open, a.open);
        EXPECT_EQ(b.openOffset, a.openOffset);
    }
}

TEST(KvpVectorRecords, PointListsStopAtTheCap)
{
    // One point more than the cap, then a piece that is no number: the
    // reader takes the cap's worth and never looks further.
    std::string pairs, triples;
    for (size_t i = 0; i <= kMaxObjectPoints; ++i) {
        pairs += "1,2,";
        triples += "1,2,3,";
    }
    pairs += "x";
    triples += "x";
    TiXmlElement records("Layer");
    // LinkEndChild hands the new elements to records, which deletes them, so the test must not.
    TiXmlElement* poly = new TiXmlElement("S");
    poly->SetAttribute("type", "poly");
    poly->SetAttribute("p", pairs);
    records.LinkEndChild(poly);
    TiXmlElement* curve = new TiXmlElement("S");
    curve->SetAttribute("p", triples);
    records.LinkEndChild(curve);
    auto layer = vectorLayer();
    // Success shows that parsing stops at the cap: an x that was reached would have failed the
    // read, as it does in the malformed records below.
    ASSERT_TRUE(readVectorObjects(*layer, &records, nullptr, ""));
    EXPECT_EQ(objectsOf(*layer).at(0)->points.size(), kMaxObjectPoints);
    EXPECT_EQ(objectsOf(*layer).at(1)->pathPoints.size(), kMaxObjectPoints);

    // Nor does the writer store more than the reader would take.
    auto big = vectorLayer();
    addObject(*big, kVectorLine).points.assign(kMaxObjectPoints + 3, TPointD(1, 2));
    addObject(*big, kVectorCurve).pathPoints.assign(kMaxObjectPoints + 3, TVector3(1, 2, 3));
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeVectorObjects(*big, &e, nullptr, ""));
    const std::string line = e.FirstChildElement("S")->Attribute("p");
    const std::string path = e.FirstChildElement("S")->NextSiblingElement("S")->Attribute("p");
    // n points of two numbers are joined by 2n - 1 commas and of three numbers by 3n - 1: three
    // points on a line give 6 numbers and 5 commas. Counting them gives the number of stored
    // points without parsing.
    EXPECT_EQ(size_t(std::count(line.begin(), line.end(), ',')), 2 * kMaxObjectPoints - 1);
    EXPECT_EQ(size_t(std::count(path.begin(), path.end(), ',')), 3 * kMaxObjectPoints - 1);
}

// A scene with one object of every kind, a view and counters of its own.
void fillScene(CVectorObject& o)
{
    o.set3D(L"scene");
    ASSERT_NE(o.scene, nullptr);
    o.rect = TRect(10, 20, 320, 240);
    o.view3D.culling = true;
    o.view3D.shadowing = false;
    T3DCamera view;
    view.target = TVector3(1, 2, 3);
    view.distance = 450;
    view.rx = -0.25;
    view.ry = 1.5;
    view.rz = 0.125;
    view.angle = 60;
    o.view3D.setFromCamera(view);

    C3DScene& s = *o.scene;
    // The counters are stored values of their own and not a tally of the objects: box is 3
    // although one box is added below.
    s.counters.camera = 2;
    s.counters.box = 3;
    s.counters.plane = 1;
    s.counters.roof = 4;
    s.counters.stairway = 5;
    C3DObject* camera = s.addObject();
    C3DView cameraView;
    T3DCamera placement;
    placement.target = TVector3(0, 50, 0);
    placement.distance = 300;
    placement.rx = -0.5;
    placement.angle = 45;
    cameraView.setFromCamera(placement);
    camera->setCamera(cameraView);
    camera->defaultCamera = true;
    camera->name = L"Camera1";
    C3DObject* box = s.addObject();
    box->color = 0xFF123456u;
    box->setBox(10, 20, 30);
    box->position = TVector3(5, 0, -5);
    box->rx = 0.25;
    box->ry = 0.5;
    box->rz = -1;
    box->divLong = 4;
    box->divShort = 2;
    box->billboard = true;
    box->name = L"Box \x00fc";
    C3DObject* plane = s.addObject();
    plane->setPlane(400, 300, 1, 1);
    plane->stage = true;
    plane->visible = false;
    s.addObject()->setRoof(100, 20, 30, 0.25);
    s.addObject()->setStairway(100, 20, 20, 7);
    C3DVertexList vertices;
    vertices.addVertex(0, 0, 0);
    vertices.addVertex(4, 0, 0);
    vertices.addVertex(4, 2, 0);
    vertices.addVertex(0, 2, 1);
    C3DFaceList faces;
    faces.addTriangle(0, 1, 2);
    // The quad uses the same corners as the triangle plus vertex 3, which gives the mesh faces of
    // three and of four corners.
    faces.addQuad(0, 1, 2, 3);
    (void)s.addObject()->setMesh(vertices, faces, 2, 2, 1);
    s.addObject()->name = L"plain";
}

TEST(KvpVectorRecords, ThreeDScenesSurviveAWriteAndARead)
{
    auto layer = vectorLayer();
    fillScene(addObject(*layer, kVector3D));
    const std::string once = recordsText(*layer);
    auto back = readLayer(once);
    // Equal text shows that nothing stored gets lost, but it would miss a value that the writer
    // leaves out in both runs. The field checks below cover that.
    EXPECT_EQ(recordsText(*back), once);

    const CVectorObject& o = only(*back);
    EXPECT_EQ(o.kind(), kVector3D);
    EXPECT_EQ(o.rect, TRect(10, 20, 320, 240));
    EXPECT_TRUE(o.view3D.culling);
    EXPECT_FALSE(o.view3D.shadowing);
    EXPECT_EQ(o.view3D.target, TVector3(1, 2, 3));
    EXPECT_EQ(o.view3D.rz, 0.125);
    EXPECT_EQ(o.view3D.angle, 60);
    ASSERT_NE(o.scene, nullptr);
    // The view holds a pointer to its scene, which has to be the scene owned by this object and
    // not that of another one.
    EXPECT_EQ(o.view3D.scene, o.scene.get());
    const C3DScene& s = *o.scene;
    EXPECT_EQ(s.counters.roof, 4);
    EXPECT_EQ(s.counters.stairway, 5);
    ASSERT_EQ(s.count(), 7);
    const int kinds[] = {k3DObjectCamera, k3DObjectBox, k3DObjectPlane, k3DObjectRoof,
                         k3DObjectStairway, k3DObjectMesh, k3DObjectNone};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.object(i)->kind, kinds[i]) << i;

    const C3DObject& camera = *s.object(0);
    EXPECT_TRUE(camera.defaultCamera);
    EXPECT_EQ(camera.camera.target, TVector3(0, 50, 0));
    EXPECT_EQ(camera.camera.distance, 300);
    EXPECT_EQ(camera.camera.rx, -0.5);
    const C3DObject& box = *s.object(1);
    EXPECT_EQ(box.color, 0xFF123456u);
    EXPECT_EQ(box.vertices.vertex(0)->color, 0xFF123456u); // the mesh is built in it
    EXPECT_EQ(box.position, TVector3(5, 0, -5));
    EXPECT_EQ(box.rz, -1);
    EXPECT_EQ(box.divLong, 4);
    EXPECT_EQ(box.divShort, 2);
    EXPECT_TRUE(box.billboard);
    EXPECT_EQ(box.name, L"Box \x00fc");
    EXPECT_TRUE(s.object(2)->stage);
    EXPECT_FALSE(s.object(2)->visible);
    EXPECT_EQ(s.object(3)->roofRidge, 0.25);
    EXPECT_EQ(s.object(4)->stairSteps, 7);
    const C3DObject& mesh = *s.object(5);
    ASSERT_EQ(mesh.vertices.count(), 4);
    EXPECT_EQ(mesh.vertices.vertex(3)->position, TVector3(0, 2, 1));
    ASSERT_EQ(mesh.faces.count(), 2);
    EXPECT_EQ(mesh.faces.face(1)->count, 4);
    EXPECT_EQ(mesh.faces.face(1)->index[3], 3);
    EXPECT_DOUBLE_EQ(mesh.meshScale[0], 0.5); // size 2 over an extent of 4
    EXPECT_EQ(s.object(6)->name, L"plain");
}

TEST(KvpVectorRecords, ThreeDRecordsReadByTheirRules)
{
    // Only "type": the rectangle and the flags as stored (shadows off), the
    // view of a new object, an empty scene.
    auto bare = readLayer("<Layer><S type='3d'/></Layer>");
    const CVectorObject& b = only(*bare);
    EXPECT_EQ(b.rect, TRect(0, 0, 0, 0));
    EXPECT_FALSE(b.view3D.shadowing);
    EXPECT_FALSE(b.view3D.culling);
    // 600 is the distance a new view starts with: without a Camera element the view is left alone.
    EXPECT_EQ(b.view3D.distance, 600);
    ASSERT_NE(b.scene, nullptr);
    EXPECT_TRUE(b.scene->isEmpty());

    auto layer = readLayer(
        "<Layer><S type='3d'><Camera ax='1' distance='50'/><Objects>"
        "<Object type='camera' color='00FF00' px='9'/>"
        "<Object type='box' color='00FF00' x='1' y='1' z='1'/>"
        "<Object type='obj' x='1' y='1' z='1'><Vertices><Vertex/><Vertex x='1'/><Vertex y='1'/>"
        "</Vertices><Mesh><Face num='5' idx0='0' idx1='1' idx2='2' idx3='0'/>"
        "<Face num='3' idx0='0' idx1='1' idx2='2'/></Mesh></Object>"
        "<Object type='cone' px='3'/><Object type='camera'/></Objects></S></Layer>");
    const CVectorObject& o = only(*layer);
    // A view without "rz" keeps its own; missing values are 0 and the eye
    // follows from what was read.
    EXPECT_EQ(o.view3D.rz, 0.0);
    EXPECT_EQ(o.view3D.angle, 0.0);
    // ax gives the target (1, 0, 0). With no rotation the eye lies the distance of 50 behind it
    // along negative z, hence (1, 0, -50).
    EXPECT_EQ(o.view3D.eye, TVector3(1, 0, -50));
    const C3DScene& s = *o.scene;
    ASSERT_EQ(s.count(), 5);
    // The camera's record has color and px, but neither is taken over for this type, so colour and
    // position keep their defaults.
    EXPECT_EQ(s.object(0)->color, 0xFFFF0000u); // a camera keeps its colour
    EXPECT_EQ(s.object(0)->position, TVector3());
    EXPECT_EQ(s.object(1)->color, 0xFF00FF00u);
    EXPECT_EQ(s.object(1)->divLong, 0); // missing divisions read as 0
    EXPECT_EQ(s.object(1)->divShort, 0);
    EXPECT_EQ(s.object(2)->faces.count(), 1); // the five-cornered face is passed over
    EXPECT_EQ(s.object(3)->kind, k3DObjectNone);
    EXPECT_EQ(s.object(3)->position.x, 3);
    // The last object read is a camera, which is never the current one.
    EXPECT_EQ(s.current(), 0);
    EXPECT_TRUE(s.isSelected(0));

    std::string full = "<Layer><S type='3d'><Objects>";
    for (int i = 0; i <= C3DScene::kCapacity; ++i)
        full += "<Object type='box'/>";
    // One box more than the capacity is offered, then an object whose px would fail the read if it
    // were parsed. The read succeeds, so nothing past the capacity is looked at.
    auto crowded = readLayer(full + "<Object px='broken'/></Objects></S></Layer>");
    EXPECT_EQ(only(*crowded).scene->count(), C3DScene::kCapacity);
}

TEST(KvpVectorRecords, PointListsAndShortNumbers)
{
    // Empty pieces are skipped before the numbers are paired, so '1,2,,3,4' gives (1, 2) and (3,
    // 4) and not a point with a hole.
    auto poly = readLayer("<Layer><S type='poly' p='1,2,,3,4'/></Layer>");
    ASSERT_EQ(only(*poly).points.size(), 2u);
    EXPECT_TRUE(samePoint(only(*poly).points[0], 1, 2));
    EXPECT_TRUE(samePoint(only(*poly).points[1], 3, 4));
    EXPECT_NE(recordsText(*poly).find("p=\"1,2,3,4\""), std::string::npos);

    // Whole numbers lose their decimals and 12.5 stays short, while 0.1 is padded to three
    // decimals and 1.23456 is rounded to three.
    struct Case {
        double v;
        const char* text;
    } cases[] = {{12.5, "12.5"}, {12.0, "12"}, {-3.0, "-3"}, {1.23456, "1.235"}, {0.1, "0.100"},
                 {1e12, "1000000000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

TEST(KvpVectorRecords, AFullListTakesNoMoreRecords)
{
    std::string xml = "<Layer>";
    // Names count from 0, so with 1024 places the last record kept is named 1023 and the one named
    // 1024 is dropped.
    for (int i = 0; i < kMaxVectorObjects + 1; ++i)
        xml += "<S type='rect' name='" + std::to_string(i) + "'/>";
    // The record past the limit is not even looked at.
    xml += "<S type='rect' x='broken'/></Layer>";
    auto layer = readLayer(xml);
    ASSERT_EQ(objectsOf(*layer).count(), kMaxVectorObjects);
    EXPECT_EQ(objectsOf(*layer).at(kMaxVectorObjects - 1)->props.name, L"1023");

    auto empty = readLayer("<Layer/>");
    EXPECT_EQ(objectsOf(*empty).count(), 0);
}

TEST(KvpVectorRecords, MalformedRecordsLeaveTheLayerAsItWas)
{
    // Each entry has a value that does not parse as a finite number. 'nan', 'inf', '1e999' and the
    // hexadecimal 0x10 are refused like plain words, and so are bad numbers nested in a camera, a
    // counter, a scene object or a vertex.
    const char* bad[] = {
        "<Layer><S type='rect' x='ten'/></Layer>",
        "<Layer><S type='rect'/><S type='poly' p='1,2,x,4'/></Layer>",
        "<Layer><S type='ellipse' rot='nan'/></Layer>",
        "<Layer><S type='frect' r='inf'/></Layer>",
        "<Layer><S r='1e999'/></Layer>",
        "<Layer><S type='img' zoomx='--1'/></Layer>",
        "<Layer><S type='text' width='wide'/></Layer>",
        "<Layer><S type='comic' cutSize='x'/></Layer>",
        "<Layer><S type='3d' w='0x10'/></Layer>",
        "<Layer><S type='3d'><Camera distance='far'/></S></Layer>",
        "<Layer><S type='3d'><ObjectCount box='many'/></S></Layer>",
        "<Layer><S type='3d'><Objects><Object type='box' px='?'/></Objects></S></Layer>",
        "<Layer><S type='3d'><Objects><Object type='obj'><Vertices><Vertex y='-'/></Vertices>"
        "</Object></Objects></S></Layer>",
        "<Layer><S p='1,2,3,4,5,nan'/></Layer>",
    };
    for (const char* xml : bad) {
        SCOPED_TRACE(xml);
        Xml doc(xml);
        auto layer = vectorLayer();
        // The layer holds an object beforehand, and the second entry has a good record ahead of
        // the bad one. The unchanged text shows that a failed read neither loses the old object
        // nor keeps the good record.
        addObject(*layer, kVectorRect).props.name = L"kept";
        const std::string before = recordsText(*layer);
        EXPECT_FALSE(readVectorObjects(*layer, doc.root(), nullptr, ""));
        EXPECT_EQ(recordsText(*layer), before);
    }
    // A position of a text that is not a number only cancels the move.
    auto text = readLayer("<Layer><S type='text' ofsx='left' ofsy='5'><Line text='hi'/></S></Layer>");
    EXPECT_EQ(only(*text).kind(), kVectorText);
    EXPECT_EQ(only(*text).rect.x, 0);
    EXPECT_EQ(only(*text).props.name, L"hi");
}

TEST(KvpVectorRecords, OutsizedGeometryIsKeptWithinBounds)
{
    auto layer = readLayer("<Layer><S type='frect' x='-2147483648' w='-1e300' h='5e9' r='1e12'/>"
                           "<S type='img' repeatx='1000000' repeaty='-4'/>"
                           "<S type='poly' p='1e300,-1e300'/></Layer>");
    ASSERT_EQ(objectsOf(*layer).count(), 3);
    const CVectorObject& f = *objectsOf(*layer).at(0);
    // x is first limited to -kKvpMaxOffset and so is the width; turning the negative width around
    // then moves x by another kKvpMaxOffset. That is why x can reach twice the limit while the
    // width stays within it.
    EXPECT_EQ(f.rect.x, -2 * kKvpMaxOffset);
    EXPECT_EQ(f.rect.width, kKvpMaxOffset);
    EXPECT_EQ(f.rect.height, kKvpMaxOffset);
    EXPECT_EQ(f.props.lineWidth, kMaxVectorLineWidth);
    const CVectorObject& img = *objectsOf(*layer).at(1);
    EXPECT_EQ(img.props.repeatX, kMaxVectorRepeat);
    EXPECT_EQ(img.props.repeatY, 1);
    EXPECT_TRUE(samePoint(objectsOf(*layer).at(2)->points[0], kKvpMaxOffset, -kKvpMaxOffset));
}

// The tests on this fixture finish writing their chunks before they ask for reader().
class KvpVectorChunks : public KvpChunkTest {};

TEST_F(KvpVectorChunks, ImageAndTextContentTravelsInChunks)
{
    auto layer = vectorLayer();
    CVectorObject& img32 = addObject(*layer, kVectorImage);
    // contentDepth says which of content32, content8 and content1 holds the pixels, so it has to
    // be set to match the grid painted.
    img32.contentDepth = 32;
    paint(img32.content32, 300, 140, 0xFF336699u, 0x80FFFFFFu);
    img32.rect = TRect(-7, 9, 300, 140);
    img32.props.dpi = 350;
    img32.props.zoomX = 1.5;
    img32.props.zoomY = 0.25;
    img32.props.repeatX = 3;
    CVectorObject& img8 = addObject(*layer, kVectorImage);
    img8.contentDepth = 8;
    paint(img8.content8, 130, 129, 200, 17);
    CVectorObject& img1 = addObject(*layer, kVectorImage);
    img1.contentDepth = 1;
    paint(img1.content1, 129, 300, 1, 1);
    img1.rect = TRect(40, 50, 129, 300);
    CVectorObject& text = addObject(*layer, kVectorText);
    text.contentDepth = 8;
    paint(text.content8, 60, 20, 255, 128);
    text.rect = TRect(11, 12, 60, 20);
    text.text.lines = {L"Hello", L"world"};
    text.text.size = 24;
    text.props.name = L"Hello";

    TiXmlElement e("Layer");
    ASSERT_TRUE(writeVectorObjects(*layer, &e, &writer(), "layer3vector"));
    // The chunk name is the prefix followed by the record's index, so the text, fourth in the
    // list, ends up in layer3vector3.
    EXPECT_STREQ(e.FirstChildElement("S")->Attribute("bin"), "layer3vector0");
    EXPECT_TRUE(hasChunk("layer3vector3"));

    auto back = vectorLayer();
    ASSERT_TRUE(readVectorObjects(*back, &e, reader(), "layer3vector"));
    ASSERT_EQ(objectsOf(*back).count(), 4);
    const CVectorObject& b32 = *objectsOf(*back).at(0);
    EXPECT_EQ(b32.kind(), kVectorImage);
    EXPECT_EQ(b32.rect, TRect(-7, 9, 300, 140));
    EXPECT_EQ(b32.props.dpi, 350);
    EXPECT_DOUBLE_EQ(b32.props.zoomX, 1.5);
    EXPECT_DOUBLE_EQ(b32.props.zoomY, 0.25);
    EXPECT_EQ(b32.props.repeatX, 3);
    EXPECT_EQ(b32.props.repeatY, 1);
    // Transparent colours come back as 0, as every reader of colour tiles
    // cleans them.
    CImageTile32 cleaned = img32.content32;
    cleaned.compact();
    EXPECT_EQ(gridState(b32.content32), gridState(cleaned));
    // The mip levels refer to their base image by address, so the pointer has to lead to this
    // object's own content32 after the read.
    EXPECT_EQ(b32.mip32.base, &b32.content32);

    const CVectorObject& b8 = *objectsOf(*back).at(1);
    EXPECT_EQ(b8.contentDepth, 8);
    // Compared pixel by pixel and not by grid state, since a tile of one value may come back as a
    // fill value without a stored tile.
    for (int y = 0; y < 129; ++y)
        for (int x = 0; x < 130; ++x)
            ASSERT_EQ(b8.content8.getPixel(x, y), img8.content8.getPixel(x, y)) << x << "," << y;
    const CVectorObject& b1 = *objectsOf(*back).at(2);
    EXPECT_EQ(b1.rect, TRect(40, 50, 129, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 129; ++x)
            ASSERT_EQ(b1.content1.getPixel(x, y), img1.content1.getPixel(x, y)) << x << "," << y;

    const CVectorObject& bt = *objectsOf(*back).at(3);
    EXPECT_EQ(bt.kind(), kVectorText);
    EXPECT_EQ(bt.rect, TRect(11, 12, 60, 20));
    EXPECT_EQ(bt.props.name, L"Hello");
    EXPECT_EQ(bt.text.lines, text.text.lines);
    EXPECT_DOUBLE_EQ(bt.text.size, 24);
    EXPECT_EQ(gridState(bt.content8), gridState(text.content8));
}

TEST_F(KvpVectorChunks, RowsArePaddedTo64PixelsAndEmptyRowsAreLeftOut)
{
    auto layer = vectorLayer();
    CVectorObject& a = addObject(*layer, kVectorImage);
    a.contentDepth = 32;
    ASSERT_TRUE(a.content32.resize(100, 300));
    a.content32.setPixel(3, 2, 0xFF000001u); // tile row 0 only: 128 rows
    CVectorObject& b = addObject(*layer, kVectorImage);
    b.contentDepth = 1;
    ASSERT_TRUE(b.content1.resize(100, 10));
    b.content1.setPixel(99, 9, 1);
    CVectorObject& blank = addObject(*layer, kVectorImage);
    blank.contentDepth = 8;
    ASSERT_TRUE(blank.content8.resize(50, 50));
    CVectorObject& blankText = addObject(*layer, kVectorText);
    blankText.contentDepth = 8;
    ASSERT_TRUE(blankText.content8.resize(50, 50));

    TiXmlElement e("Layer");
    ASSERT_TRUE(writeVectorObjects(*layer, &e, &writer(), "v"));
    TPacHeader h;
    TBytes bytes;
    ASSERT_TRUE(chunk("v0", h, bytes));
    EXPECT_EQ(h.compression, kPacZlib);
    // 100 pixels are padded to 128, which is 128 * 4 = 512 bytes at 32 bits, and each row has 4
    // bytes besides its pixels. One set pixel brings in its whole tile row, 128 of the 300 rows.
    EXPECT_EQ(bytes.size(), 128u * (4 + 512));
    ASSERT_TRUE(chunk("v1", h, bytes));
    // At one bit the padded row is 128 / 8 = 16 bytes, and the tile row ends with the picture
    // after 10 rows.
    EXPECT_EQ(bytes.size(), 10u * (4 + 16));
    ASSERT_TRUE(chunk("v2", h, bytes));
    EXPECT_TRUE(bytes.empty());

    // An empty chunk reads like a missing one for images; a text keeps its
    // kind and stays without content.
    auto back = vectorLayer();
    ASSERT_TRUE(readVectorObjects(*back, &e, reader(), "v"));
    EXPECT_EQ(objectsOf(*back).at(2)->kind(), kVectorNone);
    EXPECT_EQ(objectsOf(*back).at(3)->kind(), kVectorText);
    EXPECT_EQ(objectsOf(*back).at(3)->content32.width, 0);
}

TEST_F(KvpVectorChunks, MissingChunksGiveObjectsWithoutContent)
{
    addChunk("unrelated", TBytes{1, 2, 3});
    Xml doc("<Layer><S type='img' x='5' y='6' width='10' height='10' bpp='32'/>"
            "<S type='text' ofsx='7' ofsy='8' bpp='32'><Line text='t'/></S></Layer>");
    auto layer = vectorLayer();
    ASSERT_TRUE(readVectorObjects(*layer, doc.root(), reader(), "v"));
    // An image without its pixels loses its kind, whereas a text keeps kind and position because
    // it can be drawn from its lines. This fixture sets no rasterizer, so the text's size stays 0
    // by 0.
    EXPECT_EQ(objectsOf(*layer).at(0)->kind(), kVectorNone);
    EXPECT_EQ(objectsOf(*layer).at(1)->kind(), kVectorText);
    EXPECT_EQ(objectsOf(*layer).at(1)->rect, TRect(7, 8, 0, 0));

    // Without a chunk file an image has no content either.
    auto bare = readLayer("<Layer><S type='img' width='10' height='10' bpp='8'/></Layer>");
    EXPECT_EQ(only(*bare).kind(), kVectorNone);
}

TEST_F(KvpVectorChunks, BrokenChunksAndSizesFailTheRead)
{
    TBytes row;
    vemo::test::appendInt32(row, 0);
    // The row is 4 + 64 * 4 = 260 bytes, and cut lacks the last 10 of them. An image of height 4
    // with one stored row still reads, since rows may be left out.
    row.resize(4 + 64 * 4, 0x7F); // one row of a 64-pixel-wide 32-bit image
    TBytes cut(row.begin(), row.end() - 10);
    addChunk("v0", row);
    addChunk("v1", cut);
    addChunk("v2", row);
    // A zlib chunk whose stream is garbage.
    TPacHeader header;
    // The header is filled in by hand with a stored size and chunk size that match the 8 bytes
    // written, so the failure comes from the stream itself.
    ASSERT_TRUE(makePacHeader(header, "v3", kPacZlib));
    const uint8_t junk[8] = {0x78, 0x9c, 0xff, 0xff, 0, 1, 2, 3};
    header.storedSize = 8;
    header.rawSize = 100;
    header.chunkSize = 8 + kPacHeaderSize;
    ASSERT_TRUE(writer().write(&header, kPacHeaderSize));
    ASSERT_TRUE(writer().write(junk, 8));

    struct Case {
        // record may begin with plain S elements that only move the image or text along: two of
        // them put it at index 2, where it uses chunk v2.
        const char* record;
        bool ok;
    } cases[] = {
        {"<S type='img' width='64' height='4' bpp='32'/>", true},
        {"<S/><S type='img' width='64' height='4' bpp='32'/>", false},     // v1: cut short
        {"<S/><S/><S type='img' width='0' height='4' bpp='32'/>", false},  // no size
        {"<S/><S/><S type='img' width='70000' height='4' bpp='32'/>", false},
        {"<S/><S/><S/><S type='img' width='64' height='4' bpp='32'/>", false}, // v3: bad zlib
        // A text is drawn again from its text instead.
        {"<S/><S/><S/><S type='text' width='64' height='4' bpp='32'/>", true},
        {"<S/><S/><S type='img' width='64' height='4' bpp='24'/>", true}, // no depth: no content
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Xml doc(std::string("<Layer>") + c.record + "</Layer>");
        auto layer = vectorLayer();
        addObject(*layer, kVectorEllipse);
        EXPECT_EQ(readVectorObjects(*layer, doc.root(), reader(), "v"), c.ok);
        // The ellipse put in first stays in both outcomes; the records join it only when the whole
        // read succeeds.
        EXPECT_EQ(objectsOf(*layer).count() > 1, c.ok);
        EXPECT_EQ(objectsOf(*layer).at(0)->kind(), kVectorEllipse);
    }
}

TEST_F(KvpVectorChunks, AOneColourAreaComesBackAsFillValues)
{
    // 300 by 200 in one colour but for a patch in tile (1, 0): every other
    // tile, those on the right and bottom edges included, comes back absent.
    auto layer = vectorLayer();
    CVectorObject& img = addObject(*layer, kVectorImage);
    img.contentDepth = 8;
    ASSERT_TRUE(img.content8.resize(300, 200));
    img.content8.fill(77);
    img.content8.getOrCreateTile(2, 1); // stored, yet one value inside the picture
    // The patch is a diagonal from (140, 10) to (149, 19). With tiles of 128 pixels it lies in
    // column 1, x 128 to 255, and row 0.
    for (int y = 10; y < 20; ++y)
        img.content8.setPixel(130 + y, y, 5);
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeVectorObjects(*layer, &e, &writer(), "v"));

    auto back = vectorLayer();
    ASSERT_TRUE(readVectorObjects(*back, &e, reader(), "v"));
    const CImageTile8& g = objectsOf(*back).at(0)->content8;
    // 300 by 200 needs 3 by 2 tiles; the five without a stored tile have to report 77 as their
    // fill value.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            EXPECT_EQ(g.tile(c, r) != nullptr, c == 1 && r == 0);
            if (!g.tile(c, r)) {
                EXPECT_EQ(g.fillValue(c, r), 77);
            }
        }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(g.getPixel(x, y), img.content8.getPixel(x, y)) << x << "," << y;
}

// Repeats every 256 bytes, except that i >> 9 shifts the values by one after each 512 bytes: byte
// 0 is 0 and byte 512 is 1, as 512 * 31 is a multiple of 256. Blocks of 512 that swap places would
// therefore show.
std::vector<uint8_t> sourceBytes(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 31 + (i >> 9));
    return b;
}

std::vector<std::string> attributeNames(const TiXmlElement* e)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

TEST_F(KvpVectorChunks, AnImagesSourceTravelsInAChunkOfItsOwn)
{
    auto layer = vectorLayer();
    const std::vector<uint8_t> bytes = sourceBytes(5000);
    CVectorObject& both = addObject(*layer, kVectorImage);
    both.contentDepth = 8;
    paint(both.content8, 20, 10, 9, 200);
    ASSERT_TRUE(both.setSourceData(bytes.data(), bytes.size(), L"../scan \x00fc.png"));
    CVectorObject& named = addObject(*layer, kVectorImage);
    named.contentDepth = 8;
    paint(named.content8, 20, 10, 9, 200);
    // A null pointer with size 0 sets a name without any bytes; such an object gets srcName but no
    // srcBin and no chunk.
    ASSERT_TRUE(named.setSourceData(nullptr, 0, L"lost.png"));
    CVectorObject& plain = addObject(*layer, kVectorImage);
    plain.contentDepth = 8;
    paint(plain.content8, 20, 10, 9, 200);

    TiXmlElement e("Layer");
    ASSERT_TRUE(writeVectorObjects(*layer, &e, &writer(), "layer3vector"));
    const TiXmlElement* first = e.FirstChildElement("S");
    const TiXmlElement* second = first->NextSiblingElement("S");
    const TiXmlElement* third = second->NextSiblingElement("S");
    // After every attribute of the plain record, which stays as it was.
    std::vector<std::string> names = attributeNames(third);
    EXPECT_EQ(names.back(), "bin");
    names.insert(names.end(), {"srcName", "srcBin"});
    EXPECT_EQ(attributeNames(first), names);
    // The source chunk takes the name of the pixel chunk plus src, so both belong to the same
    // record index.
    EXPECT_EQ(xmlAttr(first, "srcBin"), "layer3vector0src");
    EXPECT_EQ(second->Attribute("srcBin"), nullptr);
    EXPECT_EQ(xmlAttrW(second, "srcName"), L"lost.png");
    TPacHeader h;
    TBytes stored;
    ASSERT_TRUE(chunk("layer3vector0src", h, stored));
    EXPECT_EQ(h.compression, kPacZlib);
    EXPECT_EQ(stored, bytes);
    EXPECT_FALSE(hasChunk("layer3vector1src"));
    EXPECT_FALSE(hasChunk("layer3vector2src"));

    auto back = vectorLayer();
    ASSERT_TRUE(readVectorObjects(*back, &e, reader(), "layer3vector"));
    EXPECT_EQ(objectsOf(*back).at(0)->sourceData, bytes);
    // A name is only a name: kept as it was, never taken as a path.
    EXPECT_EQ(objectsOf(*back).at(0)->sourceName, L"../scan \x00fc.png");
    EXPECT_TRUE(objectsOf(*back).at(1)->sourceData.empty());
    EXPECT_EQ(objectsOf(*back).at(1)->sourceName, L"lost.png");
    EXPECT_TRUE(objectsOf(*back).at(2)->sourceData.empty());
    EXPECT_TRUE(objectsOf(*back).at(2)->sourceName.empty());

    // Without the chunk file only the name comes back.
    auto bare = vectorLayer();
    // The record still names its chunks in bin and srcBin, but a null reader makes the read pass
    // over them instead of failing.
    ASSERT_TRUE(readVectorObjects(*bare, &e, nullptr, "layer3vector"));
    EXPECT_TRUE(objectsOf(*bare).at(0)->sourceData.empty());
    EXPECT_EQ(objectsOf(*bare).at(0)->sourceName, L"../scan \x00fc.png");
}

TEST_F(KvpVectorChunks, SourceChunksAreCheckedBeforeTheyAreKept)
{
    // v0src: larger than an object may hold (the header alone says so);
    // v1src: a zlib stream that is garbage; v2src: empty.
    const uint8_t junk[8] = {0x78, 0x9c, 0xff, 0xff, 0, 1, 2, 3};
    const struct {
        const char* name;
        uint32_t raw;
    } broken[] = {{"v0src", uint32_t(kMaxObjectSourceBytes + 1)}, {"v1src", 100}};
    for (const auto& b : broken) {
        TPacHeader header;
        ASSERT_TRUE(makePacHeader(header, b.name, kPacZlib));
        header.storedSize = 8;
        header.rawSize = b.raw;
        header.chunkSize = 8 + kPacHeaderSize;
        ASSERT_TRUE(writer().write(&header, kPacHeaderSize));
        ASSERT_TRUE(writer().write(junk, 8));
    }
    addChunk("v2src", TBytes());

    const struct {
        // Plain S elements in front choose the chunk: none leads to v0src, two to v2src and three
        // to v3src, which does not exist.
        const char* records;
        bool ok;
    } cases[] = {
        {"<S type='img' srcName='a.png'/>", false},
        {"<S/><S type='img' srcName='a.png'/>", false},
        {"<S/><S/><S type='img' srcName='a.png'/>", true},
        {"<S/><S/><S/><S type='img' srcName='a.png'/>", true}, // no chunk: the name alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        Xml doc(std::string("<Layer>") + c.records + "</Layer>");
        auto layer = vectorLayer();
        addObject(*layer, kVectorEllipse);
        EXPECT_EQ(readVectorObjects(*layer, doc.root(), reader(), "v"), c.ok);
        ASSERT_EQ(objectsOf(*layer).count() > 1, c.ok);
        if (c.ok) {
            const CVectorObject& o = *objectsOf(*layer).at(objectsOf(*layer).count() - 1);
            EXPECT_TRUE(o.sourceData.empty());
            EXPECT_EQ(o.sourceName, L"a.png");
        }
    }
}

// A stand-in for the text painter: the picture's size tells which text it
// was drawn from (width from the size and first line, height from the line
// count).
bool stampText32(const CTextInfo& text, int, CImage32& image)
{
    // A text of size 20 with the first line ab and two lines in all gives 20 + 2 = 22 by 2 * 2 =
    // 4, which the tests below look for.
    if (!image.resize(int(text.size) + int(text.firstLine().size()), 2 * text.lineCount()))
        return false;
    image.fill(0xFF000000u | text.color);
    return true;
}

// The one-bit picture carries no colour, so the text's colour is not used; its size follows the
// same rule, and false again reports that the picture could not be made.
bool stampText1(const CTextInfo& text, int, CImage1& image)
{
    if (!image.resize(int(text.size) + int(text.firstLine().size()), 2 * text.lineCount()))
        return false;
    image.fill(1);
    return true;
}

// Installs the two painters for the length of each test. They are set through a free function and
// not held by the fixture, so TearDown has to put an empty rasterizer back or later tests would
// draw texts too.
class KvpTextObjects : public KvpChunkTest {
protected:
    void SetUp() override
    {
        KvpChunkTest::SetUp();
        setTextRasterizer({stampText32, stampText1});
    }
    void TearDown() override { setTextRasterizer(TTextRasterizer()); }
};

// Missing or unreadable pixels are replaced by a new drawing, but an empty chunk is taken at its
// word: the text was stored without pixels and stays without.
TEST_F(KvpTextObjects, WithoutTheirPixelsTextsAreDrawnFromTheirText)
{
    const uint8_t junk[8] = {0x78, 0x9c, 0xff, 0xff, 0, 1, 2, 3};
    TPacHeader header;
    ASSERT_TRUE(makePacHeader(header, "v1", kPacZlib));
    header.storedSize = 8;
    header.rawSize = 100;
    header.chunkSize = 8 + kPacHeaderSize;
    ASSERT_TRUE(writer().write(&header, kPacHeaderSize));
    ASSERT_TRUE(writer().write(junk, 8));
    addChunk("v2", TBytes());

    // cs 20 and first line "ab": 22 by 4 at depth 1 (no antialiasing, no
    // edge, no rotation), placed at (ofsx, ofsy).
    const std::string text = "type='text' cs='20' unit='pixel' ofsx='7' ofsy='-8' width='64' "
                             "height='4'><Line text='ab'/><Line text='c'/></S>";
    const struct {
        const char* name;
        std::string records;
        bool chunks;
        bool drawn;
    } cases[] = {
        {"chunk missing", "<S bpp='32' " + text, true, true},
        {"chunk unreadable", "<S/><S bpp='32' " + text, true, true},
        {"chunk empty", "<S/><S/><S bpp='32' " + text, true, false},
        {"no bpp", "<S " + text, true, true},
        {"no chunk file", "<S bpp='32' " + text, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Xml doc("<Layer>" + c.records + "</Layer>");
        auto layer = vectorLayer();
        ASSERT_TRUE(readVectorObjects(*layer, doc.root(), c.chunks ? reader() : nullptr, "v"));
        const CVectorObject& o = *objectsOf(*layer).at(objectsOf(*layer).count() - 1);
        EXPECT_EQ(o.kind(), kVectorText);
        if (c.drawn) {
            EXPECT_EQ(o.contentDepth, 1);
            // The record's width of 64 is not used for a drawn text: the picture gives 22 by 4 and
            // only the position comes from the record.
            EXPECT_EQ(o.rect, TRect(7, -8, 22, 4));
            EXPECT_EQ(o.content1.getPixel(21, 3), 1);
        } else {
            EXPECT_EQ(o.contentWidth(), 0);
            EXPECT_EQ(o.rect, TRect(7, -8, 0, 0));
        }
    }
}

TEST_F(KvpTextObjects, ObjectListFilesBringTextsBackDrawn)
{
    auto layer = vectorLayer();
    CVectorObject& t = addObject(*layer, kVectorText);
    t.text.lines = {L"abc"};
    t.text.size = 10;
    t.props.antialias = true;
    t.props.color = 0xFF123456u;
    // The size of 0 by 0 does not matter, as the loaded text takes its size from the new picture:
    // 10 + 3 = 13 wide for abc and 2 high for one line.
    t.rect = TRect(5, 6, 0, 0);
    const std::wstring file = path("texts.xml");
    ASSERT_TRUE(saveVectorObjectsFile(100, 100, *layer, file));
    auto back = vectorLayer();
    ASSERT_TRUE(loadVectorObjectsFile(*back, file));
    const CVectorObject& o = only(*back);
    EXPECT_EQ(o.contentDepth, 32); // antialiased: the colour picture
    EXPECT_EQ(o.rect, TRect(5, 6, 13, 2));
    EXPECT_EQ(o.content32.getPixel(12, 1), 0xFF123456u);
}

TEST(KvpVectorRecords, ObjectsReadGetTheirThumbnailAndScenesTheirPicture)
{
    setUiScale(1.0);
    auto layer = vectorLayer();
    CVectorObject& rect = addObject(*layer, kVectorRect);
    rect.rect = TRect(0, 0, 80, 20);
    CVectorObject& model = addObject(*layer, kVector3D);
    model.set3D(L"scene");
    ASSERT_NE(model.scene, nullptr);
    model.rect = TRect(0, 0, 64, 48);
    C3DObject* box = model.scene->addObject();
    ASSERT_NE(box, nullptr);
    box->setBox(20, 20, 20);
    // Draws the picture that the reader's own is compared with; the record carries the scene but
    // no pixels, so the reader has to draw it again.
    model.render3DImage();

    auto back = readLayer(recordsText(*layer));
    ASSERT_EQ(objectsOf(*back).count(), 2);
    CVectorObject sized;
    sized.props.kind = kVectorRect;
    sized.rect = rect.rect;
    sized.resetThumbnail();
    const CVectorObject& r = *objectsOf(*back).at(0);
    EXPECT_EQ(r.thumbnail.width, sized.thumbnail.width);
    EXPECT_EQ(r.thumbnail.height, sized.thumbnail.height);
    EXPECT_EQ(r.thumbnailMask.width, sized.thumbnail.width);
    // The scene's picture is drawn as the editor draws it.
    const CVectorObject& m = *objectsOf(*back).at(1);
    EXPECT_EQ(m.contentDepth, model.contentDepth);
    EXPECT_EQ(gridState(m.content32), gridState(model.content32));
}

TEST_F(KvpVectorChunks, ChunkNamesThatDoNotFitFailTheWrite)
{
    auto layer = vectorLayer();
    addObject(*layer, kVectorImage).contentDepth = 8;
    TiXmlElement e("Layer");
    // The prefix of 70 characters plus the index is longer than a chunk name may be, and that
    // makes the whole write fail.
    EXPECT_FALSE(writeVectorObjects(*layer, &e, &writer(), std::string(70, 'x')));
}

class KvpVectorFile : public TempFolderTest {};

TEST_F(KvpVectorFile, ObjectListFilesRoundTripWithoutPixels)
{
    auto layer = vectorLayer();
    fillGeometryKinds(*layer);
    CVectorObject& img = addObject(*layer, kVectorImage);
    img.contentDepth = 8;
    paint(img.content8, 20, 20, 9, 9);
    const std::wstring file = path("objects.xml");
    ASSERT_TRUE(saveVectorObjectsFile(400, 300, *layer, file));
    const QByteArray text = readAll(file);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    EXPECT_TRUE(text.contains("<VL w=\"400\" h=\"300\">"));
    EXPECT_FALSE(text.contains("bin="));

    auto back = vectorLayer();
    ASSERT_TRUE(loadVectorObjectsFile(*back, file));
    ASSERT_EQ(objectsOf(*back).count(), objectsOf(*layer).count());
    EXPECT_EQ(objectsOf(*back).at(0)->props.name, L"box \x00fc");
    // The image had pixels, but without a chunk it loses them and with them its kind.
    EXPECT_EQ(objectsOf(*back).at(objectsOf(*back).count() - 1)->kind(), kVectorNone);
}

TEST_F(KvpVectorFile, UnreadableFilesChangeNothing)
{
    // 100000 nested elements have to be refused before the parser recurses into them, since that
    // depth could use up the stack.
    std::string deep = "<VL>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not_xml.xml", "this is not xml <<<"},
        {"no_root.xml", "<?xml version=\"1.0\"?><Other><S type='rect'/></Other>"},
        {"bad_record.xml", "<VL><S type='rect'/><S type='rect' y='?'/></VL>"},
        {"deep.xml", deep},
        {"empty.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = path(c.name);
        writeAll(file, QByteArray::fromStdString(c.bytes));
        auto layer = vectorLayer();
        EXPECT_FALSE(loadVectorObjectsFile(*layer, file));
        // One file has a good record ahead of the bad one, and another has a good record under the
        // wrong root; neither may leave an object behind.
        EXPECT_EQ(objectsOf(*layer).count(), 0);
    }
    auto layer = vectorLayer();
    EXPECT_FALSE(loadVectorObjectsFile(*layer, path("missing.xml")));
}

TEST_F(KvpVectorFile, ASaveThatCannotBeWrittenReportsIt)
{
    auto layer = vectorLayer();
    addObject(*layer, kVectorRect);
    EXPECT_FALSE(saveVectorObjectsFile(1, 1, *layer, path("no_such_folder/objects.xml")));
    const std::wstring file = path("objects.xml");
    ASSERT_TRUE(saveVectorObjectsFile(5, 5, *layer, file));
    addObject(*layer, kVectorEllipse);
    // Saving over an existing file replaces it: the file read below has the two objects of the
    // second save.
    ASSERT_TRUE(saveVectorObjectsFile(6, 6, *layer, file));
    auto back = vectorLayer();
    ASSERT_TRUE(loadVectorObjectsFile(*back, file));
    EXPECT_EQ(objectsOf(*back).count(), 2);
}

TEST(KvpXmlDepth, TheEstimateNeverCountsTooFew)
{
    // Comments, CDATA and quoted attribute values may hold angle brackets that open nothing, and a
    // self-closing element adds no level, so c inside a and b gives 2. Stray closing tags must not
    // push the count below zero, or the three at the start of the fifth case would hide the three
    // levels after them.
    struct Case {
        const char* xml;
        int depth; // deepest nesting the parser would reach
    } cases[] = {
        {"<a><b><c/></b></a>", 2},
        {"<a><!-- <b><b><b> --><c></c></a>", 2},
        {"<a><![CDATA[<b><b>]]></a>", 1},
        {"<a x='/>'><b y=\"&gt;>\"/></a>", 1},
        {"</a></a></a><a><b><c></c></b></a>", 3},
        {"<?xml version='1.0'?><!DOCTYPE a><a><b></b></a>", 2},
        {"<a b=c/><d><e/></d>", 1},
        {"< a><b><c>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const size_t n = std::strlen(c.xml);
        // The two calls pin the estimate to one value: it is within depth but not within depth -
        // 1.
        EXPECT_TRUE(xmlDepthWithin(c.xml, n, c.depth));
        EXPECT_FALSE(xmlDepthWithin(c.xml, n, c.depth - 1));
    }
}

TEST(KvpXmlDepth, UntrustedXmlIsParsedOnlyWhenShallowAndWhole)
{
    TiXmlDocument ok;
    // The length of 20 takes in 13 bytes of XML, a zero byte, five bytes of junk and the literal's
    // own terminator. What follows the first zero is ignored.
    ASSERT_TRUE(parseUntrustedXml(ok, "<VL><S/></VL>\0<junk", 20));
    EXPECT_STREQ(ok.RootElement()->Value(), "VL");
    std::string deep;
    for (int i = 0; i <= kMaxXmlDepth; ++i)
        deep += "<a>";
    TiXmlDocument tooDeep;
    EXPECT_FALSE(parseUntrustedXml(tooDeep, deep.data(), deep.size()));
    // The data ends inside an attribute value, on a lead byte of a two-byte UTF-8 sequence without
    // its second byte, so the parser must notice the end of the data.
    const char cut[] = "<VL><S name=\"\xc4\xc4";
    TiXmlDocument truncated;
    EXPECT_FALSE(parseUntrustedXml(truncated, cut, sizeof cut - 1));
}

TEST(KvpVectorRecords, SnapHelpersTruncateTowardZero)
{
    // 1.99 * 8 = 15.92 is cut to 15, and 15 / 8 = 1.875; -1.99 gives -15 in the same way, where
    // rounding down would give -2.
    EXPECT_DOUBLE_EQ(snapToEighth(1.99), 1.875);
    EXPECT_DOUBLE_EQ(snapToEighth(-1.99), -1.875);
    // The sum is 64.5 / 128, so the half step is dropped and 64 / 128 is left.
    EXPECT_DOUBLE_EQ(snapTo128th(0.5 + 1.0 / 256), 0.5);
    EXPECT_DOUBLE_EQ(snapTo1024th(3.0), 3.0);
}

} // namespace

// Numbers that six significant digits would round come back exactly: an
// object's rotation, a view's pitch (the default camera's -30 degrees),
// a text's size and rotation.
TEST(KvpVectorRecords, RealNumbersReadBackExactly)
{
    const double pitch = -0.5235987755982988;
    auto layer = vectorLayer();
    CVectorObject& box = addObject(*layer, kVectorRect);
    box.setRect(3, 4, 50, 60);
    box.rotation = 0.123456789012345;
    CVectorObject& scene = addObject(*layer, kVector3D);
    fillScene(scene);
    T3DCamera view;
    view.rx = pitch;
    view.distance = 1234.56789012;
    // Has to come after fillScene, which sets a view of its own.
    scene.view3D.setFromCamera(view);

    const std::string once = recordsText(*layer);
    auto back = readLayer(once);
    ASSERT_EQ(objectsOf(*back).count(), 2);
    EXPECT_EQ(objectsOf(*back).at(0)->rotation, box.rotation);
    EXPECT_EQ(objectsOf(*back).at(1)->view3D.rx, pitch);
    EXPECT_EQ(objectsOf(*back).at(1)->view3D.distance, 1234.56789012);
    EXPECT_EQ(recordsText(*back), once);
}
