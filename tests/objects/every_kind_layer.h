// A vector layer holding an object of every kind (shapes, frames, images of
// the three depths at several display scales, text content, a curve, a comic
// page and a 3D object with a rendered scene), and a text form of an object
// that shows any change to it, for tests that render such a layer.
#pragma once

#include "_manga/layer_text_vector.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vemo::test {

// FNV-1a over every pixel of a grid or image.
template <class Image>
uint64_t pixelHash(const Image& im)
{
    // The size goes in before the pixels, so a 2x3 and a 3x2 image with the same pixels in row
    // order hash differently. An image of size 0x0 still gives a nonzero value: its zero bytes
    // leave h as it is in the xor, and odd times odd stays odd. It therefore differs from the
    // plain 0 that describeObject writes for an absent level.
    uint64_t h = 1469598103934665603ull;
    // Takes the value apart by shifts, lowest byte first, so the hash does not depend on the byte
    // order of the machine.
    auto mix = [&h](uint64_t v) {
        for (int k = 0; k < 8; ++k) {
            h ^= (v >> (8 * k)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    mix(uint64_t(im.width));
    mix(uint64_t(im.height));
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            mix(uint64_t(im.getPixel(x, y)));
    return h;
}

// Exact (hexadecimal) doubles, so that any change of a bit shows.
class CObjectText {
public:
    // The hexfloat flag set in the constructor stays on for everything written later.
    // describeObject therefore writes its own fields through this same stream; a fresh stream
    // would round its doubles to a few decimal digits.
    std::ostringstream s;
    CObjectText() { s << std::hexfloat; }

    void v(const TVector3& p) { s << '(' << p.x << ',' << p.y << ',' << p.z << ')'; }
    // The brackets keep neighbouring lists apart: an empty list gives "[]", so a point that moves
    // from the end of one list to the start of the next still changes the text.
    void points(const std::vector<TPointD>& list)
    {
        s << '[';
        for (const TPointD& p : list)
            s << p.x << ',' << p.y << ';';
        s << ']';
    }
    // All four index slots of a face are written whatever its count is, so a change in the fourth
    // slot of a triangle shows too. Of a vertex, only the position is written.
    void object3D(const C3DObject& o)
    {
        s << "{k" << o.kind << " cam";
        v(o.camera.target);
        s << o.camera.distance << ',' << o.camera.rx << ',' << o.camera.ry << ',' << o.camera.rz
          << ',' << o.camera.angle << " pos";
        v(o.position);
        s << o.rx << ',' << o.ry << ',' << o.rz << " c" << o.color << " vis" << o.visible
          << " div" << o.divLong << '/' << o.divShort << " verts";
        for (int i = 0; i < o.vertices.count(); ++i)
            v(o.vertices.vertex(i)->position);
        s << " faces";
        for (int i = 0; i < o.faces.count(); ++i) {
            const T3DFace* f = o.faces.face(i);
            s << f->count << ':' << f->index[0] << ',' << f->index[1] << ',' << f->index[2] << ','
              << f->index[3] << ';';
        }
        s << '}';
    }
};

inline std::string describeObject(const CVectorObject& o)
{
    // The result is meant for comparing two states of an object as whole strings, so a field added
    // here takes part in each such comparison. Pixels enter only as hashes, which tell that an
    // image changed but not where.
    CObjectText t;
    std::ostringstream& s = t.s;
    const TVectorObjectProps& p = o.props;
    // The cast makes alpha print as a number; a byte-sized type would go into the stream as a
    // character.
    s << "kind " << p.kind << " vis " << p.visible << " colour " << p.color << " alpha "
      << int(p.alpha) << " aa " << p.antialias << " oe " << p.oddEven << " lw " << p.lineWidth
      << " round " << p.round << ' ' << p.roundRate << " path " << p.pathValue << ' '
      << p.pathFlag << " dpi " << p.dpi << " zoom " << p.zoomX << ',' << p.zoomY << " repeat "
      << p.repeatX << ',' << p.repeatY << " open " << p.comic.open << '\n';
    s << "rect " << o.rect.x << ',' << o.rect.y << ',' << o.rect.width << ',' << o.rect.height
      << " rot " << o.rotation << " depth " << o.contentDepth << '\n';
    s << "points ";
    t.points(o.points);
    s << " path ";
    for (const TVector3& q : o.pathPoints)
        t.v(q);
    s << '\n';
    s << "content " << pixelHash(o.content32) << ' ' << pixelHash(o.content8) << ' '
      << pixelHash(o.content1) << '\n';
    s << "levels";
    // Each k adds three values in a fixed order: the 32-bit level, then the 8-bit one, then the
    // one made from 1-bit content. An absent level is written as 0 instead of being skipped, so
    // the later values keep their places.
    for (unsigned k = 1; k <= 9; ++k) {
        const CImageTile32* colour = o.mip32.level(k);
        s << ' ' << (colour ? pixelHash(*colour) : 0);
        // The levels of the 1-bit image are 8-bit tiles as well, which is why one loop serves
        // both.
        for (const CImageTile8* level : {o.mip8.level(k), o.mip1.level(k)})
            s << ' ' << (level ? pixelHash(*level) : 0);
    }
    s << "\nthumbnail " << pixelHash(o.thumbnail) << ' ' << pixelHash(o.thumbnailMask) << '\n';
    s << "outline ";
    t.points(o.outline.handles);
    t.points(o.outline.outline);
    for (const auto& loop : o.outline.polygons)
        t.points(loop);
    s << '\n';
    const C3DView& view = o.view3D;
    s << "view eye";
    t.v(view.eye);
    s << ' ' << view.rx << ',' << view.ry << ',' << view.rz << ',' << view.angle << " target";
    t.v(view.target);
    // The scene pointer is written as the answer to a comparison, because an address would differ
    // from run to run. An object with no scene whose view has none either also gives 1.
    s << ' ' << view.distance << " own scene " << (view.scene == o.scene.get()) << " dim "
      << view.dimOthers << " near " << view.nearZ << " cull " << view.culling << " shadow "
      << view.shadowing << " viewport " << view.viewport.x << ',' << view.viewport.y << ','
      << view.viewport.width << ',' << view.viewport.height << " scale " << view.diagonal << ','
      << view.focal << ',' << view.roll << " vanishing ";
    t.points(view.vanishingPoints);
    for (double a : view.vanishingAngles)
        s << a << ';';
    s << '\n';
    // Without a scene the text simply ends after the view line.
    if (o.scene) {
        s << "scene " << o.scene->count() << " current " << o.scene->current() << ' ';
        for (int i = 0; i < o.scene->count(); ++i)
            t.object3D(*o.scene->object(i));
        s << '\n';
    }
    return s.str();
}

inline std::string describeObjects(const CMangaLayer& layer)
{
    // The position in the list is part of the text, so reordering two objects shows even if
    // neither of them changed.
    std::string all;
    const TPtrArray<CVectorObject>& list = layer.vectorObjects().objects();
    for (int i = 0; i < list.count(); ++i)
        all += "#" + std::to_string(i) + ' ' + describeObject(*list.at(i));
    return all;
}

// A scene with every kind of 3D object; the box is current.
inline void fillScene(C3DScene& scene)
{
    // Filled in through the pointer given to addBoxObject and used by the select call at the end.
    // A failed ASSERT leaves only this function, so the caller carries on with a partly filled
    // scene.
    int index = -1;
    C3DObject* stage = addPlaneObject(scene, default3DSecondColor);
    ASSERT_NE(stage, nullptr);
    stage->setPlane(364, 273, 4, 3);
    stage->stage = true;
    stage->divLong = 4;
    stage->divShort = 3;
    C3DObject* roof = addRoofObject(scene, 0xff2060c0u);
    ASSERT_NE(roof, nullptr);
    roof->position = TVector3(-150, 0, 40);
    C3DObject* stairs = addStairwayObject(scene, 0xffc06020u);
    ASSERT_NE(stairs, nullptr);
    stairs->position = TVector3(140, 0, -60);
    stairs->ry = 0.5;
    C3DObject* mesh = scene.addObject();
    ASSERT_NE(mesh, nullptr);
    // A tetrahedron with one corner at the origin and one a unit along each axis. Every face is
    // wound so that its normal points outwards: for 0, 2, 1 the edges (0,1,0) and (1,-1,0) have
    // the cross product (0,0,-1), away from the corner at z = 1.
    C3DVertexList vertices;
    vertices.addVertex(0, 0, 0);
    vertices.addVertex(1, 0, 0);
    vertices.addVertex(0, 1, 0);
    vertices.addVertex(0, 0, 1);
    C3DFaceList faces;
    faces.addTriangle(0, 2, 1);
    faces.addTriangle(0, 1, 3);
    faces.addTriangle(0, 3, 2);
    faces.addTriangle(1, 2, 3);
    EXPECT_EQ(mesh->setMesh(vertices, faces, 60, 60, 60), 0);
    mesh->position = TVector3(0, 0, 150);
    C3DObject* camera = scene.addObject();
    ASSERT_NE(camera, nullptr);
    C3DView view;
    camera->setCamera(view);
    C3DObject* box = addBoxObject(scene, 0xff40ff40u, &index);
    ASSERT_NE(box, nullptr);
    box->divLong = 12;
    box->divShort = 3;
    box->ry = 0.3;
    // Selected last, once all objects are in, so that no later addition can shift the index or the
    // selection.
    scene.select(index);
}

// Adds one object of every kind to the layer of doc; content is set
// directly, so no fonts are needed.
inline void addEveryKind(CMangaLayer& layer, CMangaDoc& doc)
{
    TPtrArray<CVectorObject>& list = layer.vectorObjects().objects();
    // Appends at the end, so the numbers in describeObjects follow the order of the calls below:
    // on an empty layer the first rectangle is #0 and the 3D object #17. The document is set
    // before make runs, so the setters called there already find it. A failed ASSERT inside a
    // lambda leaves only that lambda, and the remaining objects are still added.
    auto add = [&](const std::function<void(CVectorObject&)>& make) {
        CVectorObject* o = list.insertNew(list.count());
        ASSERT_NE(o, nullptr);
        o->document = &doc;
        make(*o);
    };
    add([](CVectorObject& o) {
        o.setRect(20, 30, 150, 90);
        o.props.color = 0xff2040a0u;
    });
    add([](CVectorObject& o) {
        o.setRect(300, 40, 120, 80);
        o.props.round = true;
        o.props.roundRate = 0.6;
        o.props.antialias = true;
        o.props.alpha = 180;
    });
    add([](CVectorObject& o) {
        o.setEllipse(60, 200, 220, 140);
        o.rotation = 0.3;
        o.props.antialias = true;
    });
    // The outline crosses itself: its first and third edges meet near (485, 232).
    add([](CVectorObject& o) {
        o.setPolygon({TPointD(400, 200), TPointD(560, 260), TPointD(420, 330), TPointD(520, 180)},
                     false, 1.0);
        o.props.color = 0xff00a050u;
    });
    add([](CVectorObject& o) {
        o.setPolygon({TPointD(300, 300), TPointD(380, 320), TPointD(350, 400)}, true, 0.5);
    });
    add([](CVectorObject& o) {
        o.setLine({TPointD(10, 480), TPointD(200, 380), TPointD(590, 470)}, false, 0.5, 6);
        o.props.antialias = true;
    });
    add([](CVectorObject& o) { o.setFrameRect(5, 5, 590, 490, 4); });
    add([](CVectorObject& o) {
        o.setFramePolygon({TPointD(200, 150), TPointD(380, 130), TPointD(360, 260), TPointD(210, 250)},
                          5);
        o.props.antialias = true;
    });
    add([](CVectorObject& o) {
        o.setCurve({TVector3(10, 10, 0), TVector3(80, 40, 0), TVector3(150, 10, 0)}, 3, 0.5, true);
    });
    // Images: 32-bit blended as it is, texture-mapped and repeated; 8-bit
    // from a reduced level; 1-bit as bits and as coverage.
    CImage32 picture(48, 40);
    // The factors keep each channel within its byte: the largest values are 47 * 5 = 235 and 39 *
    // 6 = 234, so nothing carries into the next channel. Every pixel has its own colour, and a
    // swapped or shifted row or column changes the hash.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.setPixel(x, y, 0xff000000u | uint32_t(x * 5) << 16 | uint32_t(y * 6) << 8 | 0x40u);
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage(picture, kVectorImage));
        o.props.dpi = doc.dpi();
        o.moveTo(430, 360);
        o.props.repeatX = 3;
        o.props.repeatY = 2;
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage(picture, kVectorImage));
        o.props.dpi = doc.dpi();
        o.props.zoomX = o.props.zoomY = 1.7;
        o.props.alpha = 200;
        o.moveTo(230, 380);
    });
    CImage8 grey(90, 70);
    // The ramp wraps: the last pixel is 89 * 3 + 69 = 336, stored as 80.
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
            grey.setPixel(x, y, (x * 3 + y) & 0xff);
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage8(grey, kVectorImage));
        o.props.dpi = doc.dpi() * 3; // a third: drawn from level 1
        o.props.color = 0xff803000u;
        o.moveTo(500, 20);
    });
    CImage1 bits(70, 50);
    // A checkerboard of 5x5 cells that starts with 0 in the corner: x = 5, y = 0 gives 1, and x =
    // 5, y = 5 gives 2 & 1 = 0. Drawn at a quarter of the size, a cell is 1.25 pixels wide, so
    // some pixels are only partly covered.
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            bits.setPixel(x, y, ((x / 5 + y / 5) & 1));
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage1(bits, kVectorImage));
        o.props.dpi = doc.dpi();
        o.props.repeatX = 2;
        o.moveTo(150, 130);
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage1(bits, kVectorImage));
        o.props.dpi = doc.dpi() * 4; // a quarter: coverage from level 2
        o.moveTo(20, 420);
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage1(bits, kVectorText));
        o.moveTo(480, 120);
        o.props.color = 0xff0000ffu;
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage(picture, kVectorText));
        o.moveTo(100, 280);
    });
    add([](CVectorObject& o) { o.setComic(L"page"); });
    // The order matters: set3D comes before the scene is filled, and the rendering comes last so
    // that the stored image shows the final scene, size and view. The view holds the eye as a
    // field of its own beside the distance, hence updateEye between changing the distance and
    // rendering.
    add([](CVectorObject& o) {
        o.set3D(L"scene");
        ASSERT_NE(o.scene, nullptr);
        fillScene(*o.scene);
        o.rect = TRect(250, 170, 300, 220);
        o.props.alpha = 230;
        o.view3D.distance = 700;
        o.view3D.updateEye();
        o.render3DImage();
    });
}

} // namespace vemo::test
