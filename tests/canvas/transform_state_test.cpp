// The transform tool's state: its geometry (angle wrap, corners, rounded
// position, outline, mesh, partners, current scale), and the capture and
// restore of the layers it moves: what is saved, what floats, what a cut
// erases, that a restore gives the document back bit for bit, that memory
// shortage leaves the document untouched, and that releasing waits for a
// render that still reads the targets.
#include "canvas/transform_state.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "history/doc_compare.h"
#include "history/history_refresh.h"
#include "image/image_base.h"
#include "render/flatten.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace vemo {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2;

void expectPoint(const TPointD& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// ---- Geometry

TEST(TransformGeometryTest, AngleWrapsIntoOneTurnKeepingBothEnds)
{
    struct TCase {
        double in, out;
    };
    const TCase cases[] = {{-0.5, kTwoPi - 0.5}, {7.0, 7.0 - kTwoPi}, {kTwoPi, kTwoPi},
                           {-kTwoPi, kTwoPi},    {2 * kTwoPi, 0.0},   {1.25, 1.25}};
    CTransformState state(nullptr);
    for (const TCase& c : cases) {
        state.setAngle(c.in);
        EXPECT_NEAR(state.angle(), c.out, 1e-12) << c.in;
    }
}

TEST(TransformGeometryTest, PositionRoundsAtUnitScaleOrWithTheCentreFixed)
{
    struct TCase {
        double scale;
        bool fixCenter;
        double translation, position;
    };
    const TCase cases[] = {{1.0, false, 2.5, 3.0},  {1.0, false, -2.5, -2.0},
                           {1.5, false, 2.5, 2.5},  {1.5, true, 2.5, 3.0},
                           {1.0, true, -0.4, 0.0}};
    for (const TCase& c : cases) {
        CTransformState state(nullptr);
        state.setScaleX(c.scale);
        state.setAnchorFlag(c.fixCenter);
        state.setTranslationX(c.translation);
        state.setTranslationY(c.translation);
        EXPECT_EQ(state.positionX(), c.position) << c.scale << " " << c.translation;
        EXPECT_EQ(state.positionY(), c.position) << c.scale << " " << c.translation;
    }
}

TEST(TransformGeometryTest, CornersFollowTranslationRotationAndScale)
{
    CTransformState state(nullptr);
    state.sourceRect = TRect(10, 20, 40, 30);
    state.computeCorners();
    expectPoint(state.corner(0), 10, 20, "identity 0");
    expectPoint(state.corner(2), 50, 50, "identity 2");

    // Centre (35, 32); offsets (+-20, +-15) scaled by (2, 0.5), then turned
    // a quarter: (u, v) -> (-v, u).
    state.setTranslationX(5);
    state.setTranslationY(-3);
    state.setScaleX(2);
    state.setScaleY(0.5);
    state.setAngle(kPi / 2);
    state.setFlipped(true); // mirrors the image, not the corners
    state.computeCorners();
    expectPoint(state.corner(0), 35 + 7.5, 32 - 40, "turned 0");
    expectPoint(state.corner(1), 35 + 7.5, 32 + 40, "turned 1");
    expectPoint(state.corner(2), 35 - 7.5, 32 + 40, "turned 2");
    expectPoint(state.corner(3), 35 - 7.5, 32 - 40, "turned 3");

    // The read-only form gives the same and leaves the state's corners.
    std::array<TPointD, 4> local;
    state.setTranslationX(100);
    state.cornersFor(local);
    expectPoint(state.corner(0), 42.5, -8, "shared corners untouched");
    expectPoint(local[0], 42.5 + 95, -8, "local copy");
    // Out-of-range indices read the nearest corner.
    EXPECT_EQ(&state.corner(-3), &state.corner(0));
    EXPECT_EQ(&state.corner(9), &state.corner(3));
}

TEST(TransformGeometryTest, CurrentScaleFromTheTruncatedDiagonal)
{
    struct TCase {
        TRect rect;
        double scale, expected;
    };
    const TCase cases[] = {{TRect(0, 0, 3, 4), 1.0, 1.0},
                           {TRect(0, 0, 3, 4), 2.0, 2.0},
                           {TRect(5, 5, 1, 1), 1.0, std::sqrt(2.0)},
                           {TRect(5, 5, 0, 0), 1.0, 1.0}};
    for (const TCase& c : cases) {
        CTransformState state(nullptr);
        state.sourceRect = c.rect;
        state.setScaleX(c.scale);
        state.setScaleY(c.scale);
        state.computeCorners();
        EXPECT_NEAR(state.currentScale(), c.expected, 1e-12) << c.rect.width << " " << c.scale;
    }
}

TEST(TransformGeometryTest, OutlineUsesTheRoundedPosition)
{
    CTransformState state(nullptr);
    state.sourceRect = TRect(0, 0, 20, 10);
    state.setTranslationX(2.4); // rounds to 2 at unit scale
    std::vector<TPointD> out;
    state.outline(out);
    ASSERT_EQ(out.size(), 8u);
    const double expected[8][2] = {{2, 0},   {12, 0},  {22, 0}, {22, 5},
                                   {22, 10}, {12, 10}, {2, 10}, {2, 5}};
    for (size_t i = 0; i < 8; ++i)
        expectPoint(out[i], expected[i][0], expected[i][1], "plain");

    // A half turn about the centre (12, 5) swaps the handles.
    state.setAngle(kPi);
    state.outline(out);
    expectPoint(out[0], 22, 10, "turned top-left");
    expectPoint(out[3], 2, 5, "turned middle-right");
}

TEST(TransformGeometryTest, MeshIsARegularGridOverTheCorners)
{
    CTransformState state(nullptr);
    EXPECT_EQ(state.meshPoints.size(), 25u);
    state.sourceRect = TRect(0, 0, 40, 20);

    state.setMeshSize(2, 2);
    EXPECT_TRUE(state.isMeshTransform());
    ASSERT_EQ(state.meshPoints.size(), 4u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const TPointD& p = state.meshPoint(c, r);
            const TPointD& k = state.corner(r == 0 ? c : 3 - c);
            EXPECT_EQ(p.x, k.x);
            EXPECT_EQ(p.y, k.y);
        }

    state.setMeshSize(3, 2);
    expectPoint(state.meshPoint(1, 0), 20, 0, "top midpoint");
    expectPoint(state.meshPoint(1, 1), 20, 20, "bottom midpoint");

    state.setMeshSize(5, 5);
    expectPoint(state.meshPoint(2, 2), 20, 10, "centre");
    expectPoint(state.meshPoint(1, 3), 10, 15, "interior");
    // Indices clamp into the grid: column -1, row 7 is point (0, 4).
    EXPECT_EQ(&state.meshPoint(-1, 7), &state.meshPoint(0, 4));

    // Moves of the whole mesh and its centroid.
    state.translateMesh(3, -2);
    double x = 0, y = 0;
    state.meshCentroid(x, y);
    EXPECT_NEAR(x, 23, 1e-9);
    EXPECT_NEAR(y, 8, 1e-9);
    state.rotateMesh(23, 8, kPi);
    state.meshCentroid(x, y);
    EXPECT_NEAR(x, 23, 1e-9);
    expectPoint(state.meshPoint(0, 0), 43, 18, "mesh half turn");

    // An empty mesh: no points, centroid (0, 0), and point access harmless.
    state.setMeshSize(0, 3);
    EXPECT_TRUE(state.meshPoints.empty());
    state.meshCentroid(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    state.meshPoint(2, 2).x = 5;
    state.translateMesh(1, 1);
}

TEST(TransformGeometryTest, CornerMovesAndPartners)
{
    CTransformState state(nullptr);
    state.sourceRect = TRect(0, 0, 10, 10);
    state.computeCorners();
    state.rotateCorners(5, 5, kPi / 2);
    expectPoint(state.corner(0), 10, 0, "rotated");
    state.translateAll(1, 2);
    double x = 0, y = 0;
    state.cornersCentroid(x, y);
    EXPECT_NEAR(x, 6, 1e-9);
    EXPECT_NEAR(y, 7, 1e-9);
    std::vector<TPointD> polygon;
    state.cornerPolygon(polygon);
    ASSERT_EQ(polygon.size(), 4u);
    expectPoint(polygon[2], state.corner(2).x, state.corner(2).y, "polygon");

    const int horizontal[][2] = {{-1, 1}, {0, 1}, {1, 0}, {2, 3}, {3, 2}, {4, 2}};
    for (const auto& h : horizontal)
        EXPECT_EQ(CTransformState::horizontalPartner(h[0]), h[1]) << h[0];
    const int vertical[][2] = {{-1, 3}, {0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}, {5, 0}};
    for (const auto& v : vertical)
        EXPECT_EQ(CTransformState::verticalPartner(v[0]), v[1]) << v[0];
}

TEST(TransformGeometryTest, ChangesOnlyWhenSomethingMovedOrTheModeIsNotPlain)
{
    struct TCase {
        const char* what;
        void (*change)(CTransformState&);
        bool changed;
    };
    const TCase cases[] = {
        {"nothing", [](CTransformState&) {}, false},
        {"translation", [](CTransformState& s) { s.setTranslationY(0.1); }, true},
        {"angle", [](CTransformState& s) { s.setAngle(0.01); }, true},
        {"scale", [](CTransformState& s) { s.setScaleX(-1); }, true},
        {"flip", [](CTransformState& s) { s.setFlipped(true); }, true},
        {"free mode", [](CTransformState& s) { s.mode = CTransformState::kModeFree; }, true},
        {"mesh mode", [](CTransformState& s) { s.setMeshSize(3, 3); }, true},
        {"a full turn", [](CTransformState& s) { s.setAngle(2 * kTwoPi); }, false},
    };
    for (const TCase& c : cases) {
        CTransformState state(nullptr);
        c.change(state);
        EXPECT_EQ(state.hasChanges(), c.changed) << c.what;
    }
}

// ---- Capture and restore

using namespace test;

// A document for captures: its view, the view's transform state, and a
// copy of the document to compare with.
struct TCaptureRig {
    CTestDoc doc;
    CCanvasView view;
    CTransformState& state;
    TPartsBundle beforeParts;
    std::unique_ptr<CMangaDoc> before;

    explicit TCaptureRig(const std::vector<TLayerSpec>& specs)
        : doc(specs, 384, 320)
        , view(doc.doc.get())
        , state(*view.transformState())
    {
    }
    void snapshot()
    {
        before = std::make_unique<CMangaDoc>(&beforeParts);
        copyDocument(*doc, *before);
    }
    std::string difference() const { return compareDocuments(*before, *doc); }
    CMangaSelect& selection() { return *doc->currentSelection(); }
};

template <class T>
typename CImageTile<T, 128>::Pixel fullValue();
template <>
uint8_t fullValue<CImage1>() { return 1; }
template <>
uint8_t fullValue<CImage8>() { return 200; }
template <>
uint16_t fullValue<CImage16>() { return 40000; }
template <>
uint32_t fullValue<CImage32>() { return 0xFF336699u; }
template <>
uint64_t fullValue<CImage64>() { return 0xFFFF123456789ABCull; }

// Tile (2, 1) one value (compacted into a fill value), a pattern over
// (60, 40) - (250, 200) and a stray pixel.
template <class T>
void paintGrid(CImageTile<T, 128>& g)
{
    for (int y = 128; y < 256; ++y)
        for (int x = 256; x < 384; ++x)
            g.setPixel(x, y, fullValue<T>());
    for (int y = 40; y < 200; ++y)
        for (int x = 60; x < 250; x += 1 + (y % 3))
            g.setPixel(x, y, (x + y) % 5 ? fullValue<T>() : 0);
    g.setPixel(370, 300, fullValue<T>());
    g.compact();
}

void paintLayer(CMangaLayer& layer)
{
    switch (layer.type()) {
    case kLayerType1Bit:
        paintGrid(layer.grid1);
        break;
    case kLayerType8Bit:
        paintGrid(layer.grid8);
        break;
    case kLayerType16Bit:
        paintGrid(layer.grid16);
        break;
    case kLayerType32Bit:
    case kLayerTypePen:
        paintGrid(layer.grid32);
        break;
    case kLayerType64Bit:
        paintGrid(layer.grid64);
        break;
    default:
        break;
    }
    updateLayerCaches(layer);
}

// A soft selection: coverage rising along x over (40, 30) - (280, 230),
// with every value 0..255 present.
void selectSoft(CMangaSelect& s)
{
    for (int y = 30; y < 230; ++y)
        for (int x = 40; x < 280; ++x)
            s.mask.setPixel(x, y, uint8_t((x - 40 + y) % 256));
    s.rebuildAll();
    s.mode = kSelectModeShape;
}

uint64_t layerPixel(const CMangaLayer& layer, int x, int y)
{
    switch (layer.type()) {
    case kLayerType1Bit:
        return layer.grid1.getPixel(x, y);
    case kLayerType8Bit:
        return layer.grid8.getPixel(x, y);
    case kLayerType32Bit:
    case kLayerTypePen:
        return layer.grid32.getPixel(x, y);
    case kLayerType64Bit:
        return layer.grid64.getPixel(x, y);
    default:
        return 0;
    }
}

uint64_t floatingPixel(const TTransformTarget& t, int x, int y)
{
    if (t.floating1)
        return t.floating1->getPixel(x, y);
    if (t.floating8)
        return t.floating8->getPixel(x, y);
    if (t.floating32)
        return t.floating32->getPixel(x, y);
    if (t.floating64)
        return t.floating64->getPixel(x, y);
    return 0;
}

uint64_t savedPixel(const TTransformTarget& t, int x, int y)
{
    if (t.saved1)
        return t.saved1->getPixel(x, y);
    if (t.saved8)
        return t.saved8->getPixel(x, y);
    if (t.saved32)
        return t.saved32->getPixel(x, y);
    if (t.saved64)
        return t.saved64->getPixel(x, y);
    return 0;
}

bool hasFloatingPyramid(const TTransformTarget& t)
{
    return (t.mip1 && t.mip1->level(1)) || (t.mip8 && t.mip8->base == t.floating8)
           || (t.mip32 && t.mip32->base == t.floating32)
           || (t.mip64 && t.mip64->base == t.floating64);
}

class TransformCaptureKinds : public ::testing::TestWithParam<int> { };

// One painted layer of the kind at offset (30, 30), so that some of it lies
// beyond the canvas, captured with and without a selection, cut and copied:
// the saved copy is the layer, the floating copy its selected part (for a
// pen layer the whole rectangle on the canvas), the cut erases exactly what
// floats, and restore then end give the document back.
TEST_P(TransformCaptureKinds, CaptureCutRestoreIsExact)
{
    const int kind = GetParam();
    for (bool withSelection : {true, false})
        for (bool cut : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "selection " << withSelection << " cut " << cut);
            TCaptureRig rig({{kind, kTopLevel, kCurrent}, {k32, kTopLevel, 0}});
            CMangaLayer& layer = rig.doc.layer(0);
            const int ox = 30, oy = 30;
            layer.setOffset(ox, oy);
            paintLayer(layer);
            paintLayer(rig.doc.layer(1)); // not selected: never touched
            if (withSelection)
                selectSoft(rig.selection());
            rig.snapshot();

            ASSERT_TRUE(rig.state.beginFlagged(cut));
            EXPECT_TRUE(rig.state.isActive());
            EXPECT_TRUE(rig.state.isMoving());
            EXPECT_EQ(rig.state.cutSource, cut);
            ASSERT_EQ(rig.state.targetCount(), 1);
            EXPECT_EQ(rig.state.targetLayerIndex(0), 0);
            EXPECT_EQ(rig.state.findTarget(1), -1);
            const TTransformTarget& t = *rig.state.target(0);
            EXPECT_TRUE(hasFloatingPyramid(t));

            const TRect src = rig.state.sourceRect;
            if (withSelection) {
                EXPECT_EQ(src, TRect(39, 29, 242, 202)); // the selection's pixels grown by 1
            } else {
                // The content moved by the offset, grown by 1.
                EXPECT_EQ(src, TRect(ox + 60 - 1, oy + 40 - 1, 383 - 60 + 3, 300 - 40 + 3));
            }
            const CMangaLayer& was = *rig.before->layerAt(0);
            const CImageTile8& sel = rig.selection().mask;
            const bool pen = kind == kPen;
            // A 64-bit pixel erased keeps its colour under alpha 0.
            auto isClear = [kind](uint64_t v) { return kind == k64 ? (v >> 48) == 0 : v == 0; };
            for (int y = 0; y < src.height; y += 3)
                for (int x = 0; x < src.width; x += 2) {
                    const int cx = src.x + x, cy = src.y + y;     // canvas
                    const int lx = cx - ox, ly = cy - oy;         // layer
                    const uint64_t old = layerPixel(was, lx, ly);
                    ASSERT_EQ(savedPixel(t, x, y), old) << x << "," << y;
                    const bool onCanvas = cx >= 0 && cy >= 0 && cx < 384 && cy < 320;
                    const int c = !withSelection ? 255 : sel.getPixel(cx, cy);
                    // Off the canvas nothing is selected; a pen layer moves
                    // its whole rectangle.
                    const int keepCoverage =
                        (withSelection || pen) && !onCanvas ? 0 : (pen ? 255 : c);
                    const uint64_t floating = floatingPixel(t, x, y);
                    const uint64_t now = layerPixel(layer, lx, ly);
                    if (keepCoverage == 255) {
                        ASSERT_EQ(floating, old) << x << "," << y;
                    } else if (keepCoverage == 0) {
                        ASSERT_TRUE(isClear(floating)) << x << "," << y;
                    }
                    if (kind == k1 && withSelection && onCanvas) {
                        ASSERT_EQ(floating, c >= 128 ? old : 0u) << x << "," << y;
                    }
                    if (kind == k8 && withSelection && onCanvas) {
                        ASSERT_EQ(floating, uint64_t(std::max(0, int(old) - (255 - c))));
                    }
                    // The cut takes what floats: all, nothing or the rest.
                    if (!cut || keepCoverage == 0) {
                        ASSERT_EQ(now, old) << x << "," << y;
                    } else if (keepCoverage == 255) {
                        ASSERT_TRUE(isClear(now)) << x << "," << y;
                    }
                    if (cut && kind == k1 && withSelection && onCanvas) {
                        ASSERT_EQ(now, c >= 128 ? 0u : old) << x << "," << y;
                    }
                    if (cut && kind == k8 && withSelection && onCanvas) {
                        ASSERT_EQ(now, uint64_t(std::max(0, int(old) - c)));
                    }
                }

            rig.state.restore();
            EXPECT_EQ(rig.difference(), "");
            rig.state.end();
            EXPECT_FALSE(rig.state.isActive());
            EXPECT_FALSE(rig.state.isMoving());
            EXPECT_EQ(rig.state.targetCount(), 0);
            EXPECT_EQ(rig.difference(), "");
        }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, TransformCaptureKinds,
                         ::testing::Values(k1, k8, k32, k64, kPen));

// A layer whose linked mask moves with it: both are captured, the floating
// mask keeps only the selected part, the layer's mask itself stays intact;
// a 16-bit layer without a mask yields an empty target; text and vector
// layers and unselected layers are never captured.
TEST(TransformCaptureTest, MasksSixteenBitAndUncapturedKinds)
{
    TCaptureRig rig({{k32, kTopLevel, kSelected | kMask},
                     {k16, kTopLevel, kSelected},
                     {kText, kTopLevel, kSelected},
                     {kVector, kTopLevel, kSelected | kContent},
                     {k8, kTopLevel, 0},
                     {k8, kTopLevel, kCurrent}});
    CMangaLayer& masked = rig.doc.layer(0);
    paintLayer(masked);
    masked.setMaskLinked(true);
    CLayerMask& mask = *masked.mask();
    mask.setOffset(-20, 8);
    paintGrid(mask.image);
    mask.updateMipmap();
    paintLayer(rig.doc.layer(1));
    paintLayer(rig.doc.layer(4));
    paintLayer(rig.doc.layer(5));
    CMangaSelect& sel = rig.selection();
    for (int y = 50; y < 150; ++y)
        for (int x = 70; x < 200; ++x)
            sel.mask.setPixel(x, y, 255);
    rig.snapshot();

    ASSERT_TRUE(rig.state.beginTransform());
    EXPECT_TRUE(rig.state.isPlainTransform());
    EXPECT_FALSE(rig.state.isMoving());
    ASSERT_EQ(rig.state.targetCount(), 3);
    EXPECT_EQ(rig.state.targetLayerIndex(0), 0);
    EXPECT_EQ(rig.state.targetLayerIndex(1), 1);
    EXPECT_EQ(rig.state.targetLayerIndex(2), 5);
    EXPECT_EQ(rig.state.targetLayerIndex(3), -1);
    EXPECT_EQ(rig.state.targetLayerIndex(-1), -1);

    const TTransformTarget& m = *rig.state.target(0);
    ASSERT_TRUE(m.floating32 && m.floatingMask && m.savedMask && m.mipMask);
    const TRect src = rig.state.sourceRect;
    EXPECT_EQ(src, TRect(69, 49, 132, 102));
    // Inside the selection the floating mask is the mask; on the grown
    // border outside it, nothing.
    EXPECT_EQ(m.floatingMask->getPixel(1, 1), mask.image.getPixel(src.x + 1 + 20, src.y + 1 - 8));
    EXPECT_EQ(m.savedMask->getPixel(0, 0), mask.image.getPixel(src.x + 20, src.y - 8));
    for (int x = 0; x < src.width; ++x)
        ASSERT_EQ(m.floatingMask->getPixel(x, 0), 0) << x;
    EXPECT_EQ(compareGrids(mask.image, rig.before->layerAt(0)->mask()->image), "");

    const TTransformTarget& sixteen = *rig.state.target(1);
    EXPECT_FALSE(sixteen.saved64 || sixteen.saved32 || sixteen.saved8 || sixteen.saved1
                 || sixteen.savedMask || sixteen.floating32 || sixteen.floatingMask
                 || sixteen.mip32 || !sixteen.layerCopies.empty());

    // The unselected 8-bit layer keeps its pixels.
    EXPECT_EQ(compareLayers(rig.doc.layer(4), *rig.before->layerAt(4)), "");
    EXPECT_NE(compareLayers(rig.doc.layer(5), *rig.before->layerAt(5)), "");

    rig.state.cancel();
    EXPECT_FALSE(rig.state.isActive());
    // (The snapshot of a text layer does not size its other grids, so the
    // layers are compared one by one.)
    for (int i : {0, 1, 3, 4, 5})
        EXPECT_EQ(compareLayers(rig.doc.layer(i), *rig.before->layerAt(i)), "") << i;
}

// A selected folder is captured once, with a selected layer inside it: the
// floating image is the folder rendered alone, every layer of its range is
// copied, the members are cut, and restore brings them back.
TEST(TransformCaptureTest, FolderIsCapturedThroughItsContents)
{
    TCaptureRig rig({{k32, 3, kSelected},
                     {k8, 3, 0},
                     {k1, 3, 0},
                     {kFolder, kTopLevel, kCurrent},
                     {k32, kTopLevel, 0}});
    for (int i : {0, 1, 2, 4})
        paintLayer(rig.doc.layer(i));
    rig.doc.layer(1).setOffset(-30, 12);
    CMangaSelect& sel = rig.selection();
    for (int y = 20; y < 220; ++y)
        for (int x = 30; x < 300; ++x)
            sel.mask.setPixel(x, y, 255);
    rig.snapshot();

    CImageTile32 solo;
    renderLayerSolo(3, solo, nullptr, *rig.doc, nullptr);

    ASSERT_TRUE(rig.state.beginFreeTransform());
    EXPECT_TRUE(rig.state.isFreeTransform());
    const TRect src = rig.state.sourceRect;
    expectPoint(rig.state.corner(2), src.right(), src.bottom(), "corners computed");
    ASSERT_EQ(rig.state.targetCount(), 1);
    const TTransformTarget& t = *rig.state.target(0);
    EXPECT_EQ(t.layerIndex, 3);
    ASSERT_EQ(t.layerCopies.size(), 4u);
    EXPECT_EQ(t.layerCopies[1]->id(), rig.doc.layer(1).id());
    EXPECT_EQ(t.layerCopies[1]->type(), kLayerType8Bit);
    ASSERT_TRUE(t.saved32 && t.floating32 && t.mip32);
    EXPECT_FALSE(t.saved32->hasContent());
    for (int y = 1; y < src.height - 1; y += 7)
        for (int x = 1; x < src.width - 1; x += 5)
            ASSERT_EQ(t.floating32->getPixel(x, y), solo.getPixel(src.x + x, src.y + y));
    // The members lost the selected pixels, the layer outside the folder
    // kept its own.
    ASSERT_EQ(rig.before->layerAt(0)->grid32.getPixel(201, 150), fullValue<CImage32>());
    EXPECT_EQ(rig.doc.layer(0).grid32.getPixel(201, 150), 0u);
    EXPECT_EQ(rig.doc.layer(2).grid1.getPixel(201, 150), 0);
    EXPECT_EQ(rig.doc.layer(4).grid32.getPixel(201, 150), fullValue<CImage32>());
    EXPECT_EQ(rig.doc.layer(0).grid32.getPixel(370, 300), fullValue<CImage32>());

    rig.state.restore();
    EXPECT_EQ(rig.difference(), "");
    rig.state.end();
    EXPECT_EQ(rig.difference(), "");
}

// The geometry is reset by every capture, the options outlive it, and a
// second begin while one runs is refused without touching anything.
TEST(TransformCaptureTest, CaptureResetsGeometryKeepsOptionsRefusesWhileActive)
{
    TCaptureRig rig({{k32, kTopLevel, kCurrent}});
    paintLayer(rig.doc.layer(0));
    CTransformState& s = rig.state;
    s.setTranslationX(4);
    s.setAngle(1);
    s.setScaleY(3);
    s.setFlipped(true);
    s.setSymmetricX(true);
    s.setMeshSymmetricY(true);
    s.moveBaseX = 7;
    s.fixCenter = false;
    s.perspective = false;
    s.meshLocked = true;
    s.setMeshSize(3, 4);

    ASSERT_TRUE(s.beginMeshTransform());
    EXPECT_EQ(s.translationX(), 0);
    EXPECT_EQ(s.angle(), 0);
    EXPECT_EQ(s.scaleY(), 1);
    EXPECT_FALSE(s.isFlipped() || s.isSymmetricX() || s.isMeshSymmetricY());
    EXPECT_EQ(s.moveBaseX, 0);
    EXPECT_FALSE(s.fixCenter || s.perspective);
    EXPECT_TRUE(s.meshLocked);
    EXPECT_TRUE(s.isMeshTransform());
    ASSERT_EQ(s.meshPoints.size(), 12u);
    expectPoint(s.meshPoint(2, 3), s.sourceRect.right(), s.sourceRect.bottom(), "mesh corner");

    rig.snapshot();
    const TRect src = s.sourceRect;
    EXPECT_FALSE(s.beginTransform());
    EXPECT_FALSE(s.capture(false));
    EXPECT_EQ(s.sourceRect, src);
    EXPECT_EQ(s.targetCount(), 1);
    EXPECT_EQ(rig.difference(), "");
    s.cancel();
}

// Whenever memory for the copies runs out the capture fails and the
// document is as it was; once it succeeds, restore is exact.
TEST(TransformCaptureTest, MemoryShortageLeavesTheDocumentUntouched)
{
    TCaptureRig rig({{k8, 2, kSelected}, {k64, 2, 0}, {kFolder, kTopLevel, kSelected},
                     {k32, kTopLevel, kCurrent}});
    for (int i : {0, 1, 3})
        paintLayer(rig.doc.layer(i));
    selectSoft(rig.selection());
    rig.snapshot();
    bool captured = false;
    for (int allowed = 0; allowed < 4000 && !captured; allowed += 3) {
        {
            CImageAllocFailScope fail(allowed);
            captured = rig.state.beginTransform();
        }
        if (!captured) {
            ASSERT_EQ(rig.state.targetCount(), 0) << allowed;
            ASSERT_FALSE(rig.state.isActive()) << allowed;
            ASSERT_EQ(rig.difference(), "") << allowed;
        }
    }
    ASSERT_TRUE(captured);
    rig.state.cancel();
    EXPECT_EQ(rig.difference(), "");
}

// Release clears active at once, then waits for a render that still holds
// the document lock's shared side before it frees the targets.
TEST(TransformCaptureTest, ReleaseWaitsForRendersReadingTheTargets)
{
    TCaptureRig rig({{k32, kTopLevel, kCurrent}});
    paintLayer(rig.doc.layer(0));
    ASSERT_TRUE(rig.state.beginTransform());
    CDocumentLock& lock = rig.view.documentLock();

    std::atomic<int> stage{0};
    bool targetsWhileReading = false;
    std::thread render([&] {
        const bool locked = lock.lockForRead();
        stage = 1;
        // The release has begun: active is off, the targets still there.
        test::waitUntil([&] { return !rig.state.isActive(); });
        targetsWhileReading = rig.state.targetCount() == 1 && rig.state.target(0)->floating32
                              && rig.state.target(0)->floating32->hasContent();
        if (locked)
            lock.unlockRead();
    });
    test::waitUntil([&] { return stage.load() != 0; });
    rig.state.releaseTargets();
    render.join();
    EXPECT_TRUE(targetsWhileReading);
    EXPECT_EQ(rig.state.targetCount(), 0);
}

} // namespace
} // namespace vemo
