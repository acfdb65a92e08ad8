#include "render/flatten.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/pixel_color.h"
#include "canvas/reference_compositor.h"
#include "core/parallel_for.h"
#include "core/progress.h"
#include "image/region_blend.h"
#include "objects/vector_object.h"
#include "render/layer_compositor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vemo::test {
namespace {

// Not multiples of 128: the last band and the last tile column are partial.
constexpr int kWidth = 300;
constexpr int kHeight = 260;

// ---- Documents described as trees

// A node of a described stack: a pixel layer, an 8-bit masking layer or a
// folder with children (bottom first).
struct TNode {
    enum TKind { kPixels, kMaskLayer, kStencilLayer, kPassThrough, kIsolated };
    TKind kind = kPixels;
    int blend = 1;          // the layer's blend mode (an isolated folder's too)
    int opacity = 255;
    bool hidden = false;
    bool clipping = false;
    bool glow = false;      // with blend 3 (add): the luminous add
    bool mask = false;      // a layer mask with content
    std::vector<TNode> children;
};

TNode pixels(int blend, int opacity = 255, bool clipping = false)
{
    TNode n;
    n.blend = blend;
    n.opacity = opacity;
    n.clipping = clipping;
    return n;
}
TNode maskLayer(bool stencil, int opacity = 255)
{
    TNode n;
    n.kind = stencil ? TNode::kStencilLayer : TNode::kMaskLayer;
    n.opacity = opacity;
    return n;
}
TNode folder(bool isolated, std::vector<TNode> children, int opacity = 255, int blend = 1)
{
    TNode n;
    n.kind = isolated ? TNode::kIsolated : TNode::kPassThrough;
    n.blend = isolated ? blend : 0;
    n.opacity = opacity;
    n.children = std::move(children);
    return n;
}
TNode hidden(TNode n)
{
    n.hidden = true;
    return n;
}
TNode masked(TNode n)
{
    n.mask = true;
    return n;
}
TNode clipped(TNode n)
{
    n.clipping = true;
    return n;
}
TNode glowing(TNode n)
{
    n.glow = true;
    return n;
}

// Fills the document with pseudo-random content: each layer's tiles absent,
// uniform or painted (alphas 0, 255 and between all occur), small offsets,
// masks with offsets of their own.
class CRandomContent {
public:
    explicit CRandomContent(uint32_t seed) : m_rng(seed) {}

    int below(int n) { return int(m_rng() % uint32_t(n)); }
    uint32_t alpha8()
    {
        const int r = below(10);
        return r < 2 ? 0u : r < 5 ? 255u : uint32_t(1 + below(254));
    }
    uint32_t color32() { return (alpha8() << 24) | (m_rng() & 0xFFFFFFu); }
    uint64_t color64()
    {
        const uint32_t a8 = alpha8();
        const uint64_t a = a8 == 0 ? 0 : a8 == 255 ? 65535 : uint64_t(1 + below(65534));
        return (a << 48) | (uint64_t(m_rng() & 0xFFFF) << 32) | (uint64_t(m_rng() & 0xFFFF) << 16)
               | uint64_t(m_rng() & 0xFFFF);
    }

    template <class Tile, class Make>
    void paint(Tile& grid, Make make)
    {
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.cols; ++c) {
                const int how = below(4);
                if (how == 0)
                    continue; // absent, fill 0
                if (how == 1) {
                    grid.setTileUniform(c, r, make());
                    continue;
                }
                for (int y = r * 128; y < std::min(grid.height, r * 128 + 128); y += 1 + below(3))
                    for (int x = c * 128; x < std::min(grid.width, c * 128 + 128); ++x)
                        grid.setPixel(x, y, make());
            }
    }

    void fill(CMangaLayer& l, bool deep)
    {
        l.setOffset(below(21) - 10, below(21) - 10);
        if (l.isMasking())
            paint(l.grid8, [&] { return uint8_t(alpha8()); });
        else if (deep)
            paint(l.grid64, [&] { return color64(); });
        else
            paint(l.grid32, [&] { return color32(); });
    }

    void fillMask(CLayerMask& m)
    {
        m.setOffset(below(31) - 15, below(31) - 15);
        paint(m.image, [&] {
            const int r = below(4);
            return uint16_t(r == 0 ? 0 : r == 1 ? 0xFFFF : below(65536));
        });
    }

private:
    std::mt19937 m_rng;
};

// The tree as a document: post-order (a folder's contents directly below
// it), then the properties and random content.
class CTreeDoc {
public:
    CTreeDoc(const std::vector<TNode>& top, bool deep, uint32_t seed)
    {
        std::vector<TLayerSpec> specs;
        std::vector<const TNode*> nodes;
        flatten(top, kTopLevel, deep, specs, nodes);
        m_doc = std::make_unique<CTestDoc>(specs, kWidth, kHeight);
        CRandomContent random(seed);
        for (size_t i = 0; i < nodes.size(); ++i) {
            const TNode& n = *nodes[i];
            CMangaLayer& l = m_doc->layer(int(i));
            l.setOpacity(n.opacity);
            l.setLuminous(n.glow);
            if (n.kind != TNode::kPassThrough && n.kind != TNode::kIsolated)
                random.fill(l, deep);
            if (n.mask) {
                if (CLayerMask* m = l.createMask(0))
                    random.fillMask(*m);
                else
                    ADD_FAILURE() << "no mask for layer " << i;
            }
        }
    }

    CMangaDoc& doc() { return **m_doc; }

private:
    std::unique_ptr<CTestDoc> m_doc;

    // Appends the nodes' layers, pixel layers of 64 bits when deep.
    static void flatten(const std::vector<TNode>& list, int parent, bool deep,
                        std::vector<TLayerSpec>& specs, std::vector<const TNode*>& nodes)
    {
        for (const TNode& n : list) {
            // The folder's index is known once its contents are listed, so
            // they are listed with a placeholder parent and fixed after.
            const size_t first = specs.size();
            const bool isFolder = n.kind == TNode::kPassThrough || n.kind == TNode::kIsolated;
            if (isFolder)
                flatten(n.children, -2, deep, specs, nodes);
            const int index = int(specs.size());
            for (size_t k = first; k < specs.size(); ++k)
                if (specs[k].parent == -2)
                    specs[k].parent = index;
            TLayerSpec s;
            s.parent = parent;
            s.blend = n.blend;
            switch (n.kind) {
            case TNode::kPixels:
                s.kind = deep ? k64 : k32;
                break;
            case TNode::kMaskLayer:
                s.kind = k8;
                s.flags |= kMasking;
                break;
            case TNode::kStencilLayer:
                s.kind = k8;
                s.flags |= kStencil;
                break;
            case TNode::kPassThrough:
                s.kind = kFolder;
                break;
            case TNode::kIsolated:
                s.kind = kFolder;
                s.flags |= kIsolated;
                break;
            }
            if (n.hidden)
                s.flags |= kHidden;
            if (n.clipping)
                s.flags |= kClipping;
            specs.push_back(s);
            nodes.push_back(&n);
        }
    }
};

// ---- The documents of the table

std::vector<TNode> everyBlendMode()
{
    std::vector<TNode> top;
    const int opacities[] = {255, 200, 128, 77, 255, 10, 255, 160};
    for (int mode = 1; mode <= 22; ++mode)
        top.push_back(pixels(mode, opacities[mode % 8]));
    top.push_back(glowing(pixels(3, 230)));
    return top;
}

std::vector<TNode> clippingGroups()
{
    return {
        pixels(1),
        pixels(1, 255),                                  // base, multiply group above
        clipped(pixels(2, 200)),
        maskLayer(false, 180),
        hidden(clipped(pixels(8))),
        masked(clipped(pixels(7, 120))),
        masked(pixels(10, 220)),                         // base with a mask
        maskLayer(true),
        clipped(pixels(3)),
        glowing(clipped(pixels(3, 140))),
        hidden(pixels(1)),                               // a hidden base hides its group
        clipped(pixels(1)),
        folder(true, {clipped(pixels(1)), pixels(13), clipped(pixels(17, 90)), maskLayer(true, 200)},
               230, 8),                                  // a clipping layer at a folder's bottom
        pixels(12, 170),
        clipped(folder(true, {pixels(1), pixels(9, 150)}, 200, 1)), // a clipping folder
        folder(true, {pixels(1), pixels(4)}, 255, 2),    // an isolated folder as a base
        clipped(pixels(19, 210)),
        maskLayer(false),
    };
}

std::vector<TNode> masksAndNestedFolders()
{
    return {
        pixels(1),
        masked(folder(false,
                      {
                          pixels(1, 200),
                          masked(folder(true,
                                        {
                                            masked(pixels(1)),
                                            masked(folder(false,
                                                          {pixels(9), masked(pixels(2, 180)),
                                                           clipped(pixels(1, 128)), maskLayer(false)},
                                                          128)),
                                        },
                                        180, 2)),
                          pixels(18, 90),
                      },
                      200)),
        hidden(folder(false, {pixels(1), masked(pixels(8))})),
        folder(false, {hidden(folder(true, {pixels(1)})), folder(false, {pixels(14, 100)}, 64)}, 250),
        masked(folder(true, {masked(folder(true, {pixels(1), pixels(20)}, 190, 11)), pixels(21)}, 255, 17)),
        masked(pixels(1, 150)),
    };
}

// A random stack: folders to depth 3, clipping groups (never above a
// pass-through folder), masking layers, masks, hidden layers.
std::vector<TNode> randomTree(CRandomContent& r, int depth)
{
    std::vector<TNode> list;
    const int count = 1 + r.below(depth == 0 ? 8 : 4);
    bool canClip = false; // the previous sibling can start or continue a group
    for (int k = 0; k < count; ++k) {
        TNode n;
        const int what = r.below(10);
        if (what < 2 && depth < 3) {
            const bool isolated = r.below(2) == 0;
            n = folder(isolated, randomTree(r, depth + 1), r.below(3) ? 255 : 40 + r.below(216),
                       1 + r.below(22));
            if (isolated && canClip && r.below(3) == 0)
                n.clipping = true;
            canClip = isolated || n.clipping;
        } else if (what < 4 && canClip) {
            n = maskLayer(r.below(2) == 0);
        } else {
            n = pixels(1 + r.below(22), r.below(3) ? 255 : r.below(256));
            n.glow = n.blend == 3 && r.below(2) == 0;
            n.clipping = canClip && r.below(3) == 0;
            canClip = true;
        }
        n.hidden = r.below(8) == 0;
        n.mask = n.kind != TNode::kMaskLayer && n.kind != TNode::kStencilLayer && r.below(4) == 0;
        list.push_back(n);
    }
    return list;
}

struct TDocCase {
    std::string name;
    std::vector<TNode> tree;
};

std::vector<TDocCase> documentTable()
{
    std::vector<TDocCase> table = {
        {"every blend mode", everyBlendMode()},
        {"clipping groups", clippingGroups()},
        {"masks and nested folders", masksAndNestedFolders()},
    };
    for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        CRandomContent r(seed);
        table.push_back({"random stack " + std::to_string(seed), randomTree(r, 0)});
    }
    return table;
}

// The 64-bit twin of a tree: masking layers stay opaque (the 64-bit
// coverage erase takes no opacity).
std::vector<TNode> opaqueMaskLayers(std::vector<TNode> list)
{
    for (TNode& n : list) {
        if (n.kind == TNode::kMaskLayer || n.kind == TNode::kStencilLayer)
            n.opacity = 255;
        n.children = opaqueMaskLayers(n.children);
    }
    return list;
}

template <class R, class Tile>
void expectMatchesReference(const CMangaDoc& doc, uint32_t background, const Tile& flat,
                            const std::string& name)
{
    ASSERT_EQ(flat.width, kWidth) << name;
    ASSERT_EQ(flat.height, kHeight) << name;
    const CReferenceCompositor<R> reference(doc, background);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto want = reference.pixel(x, y);
            const auto got = flat.getPixel(x, y);
            if (got != want && ++wrong <= 3)
                ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", the reference says " << want;
        }
    EXPECT_EQ(wrong, 0) << name;
}

TEST(Flatten, EqualsTheReferenceCompositorFor32BitBands)
{
    for (const TDocCase& c : documentTable())
        for (uint32_t background : {0xFFFFFFFFu, 0u, 0x80336699u}) {
            CTreeDoc tree(c.tree, false, 7);
            CImageTile32 flat;
            ASSERT_TRUE(flat.resize(kWidth, kHeight));
            TRenderOptions options;
            options.background = background;
            ASSERT_TRUE(tree.doc().compositor()->flattenToTiles(flat, options));
            expectMatchesReference<TReference32>(tree.doc(), background, flat, c.name);
        }
}

TEST(Flatten, EqualsTheReferenceCompositorFor64BitBands)
{
    for (const TDocCase& c : documentTable())
        for (uint32_t background : {0xFFFFFFFFu, 0u}) {
            CTreeDoc tree(opaqueMaskLayers(c.tree), true, 8);
            CImageTile64 flat;
            ASSERT_TRUE(flat.resize(kWidth, kHeight));
            TRenderOptions options;
            options.background = background;
            ASSERT_TRUE(tree.doc().compositor()->flattenToTiles64(flat, options));
            expectMatchesReference<TReference64>(tree.doc(), background, flat, c.name);
        }
}

// ---- The flatten family agrees with itself

template <class Tile>
bool sameImage(const Tile& a, const Tile& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

TEST(Flatten, EveryFormGivesTheSamePicture)
{
    CTreeDoc tree(masksAndNestedFolders(), false, 21);
    CLayerCompositor& compositor = *tree.doc().compositor();
    TRenderOptions options;
    options.background = 0;
    CImageTile32 tiles;
    ASSERT_TRUE(tiles.resize(kWidth, kHeight));
    ASSERT_TRUE(compositor.flattenToTiles(tiles, options));

    CImage32 image;
    ASSERT_TRUE(image.resize(kWidth, kHeight));
    ASSERT_TRUE(compositor.flattenToImage(image, options, nullptr));
    int differences = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differences += image.getPixelCleared(x, y) != tiles.getPixel(x, y);
    EXPECT_EQ(differences, 0);

    CImageTile32 bands;
    ASSERT_TRUE(bands.resize(kWidth, kHeight));
    ASSERT_TRUE(compositor.flattenBandsToTiles(bands, options, 0, kHeight, nullptr));
    EXPECT_TRUE(sameImage(bands, tiles));

    CImageTile32 parallel;
    ASSERT_TRUE(parallel.resize(kWidth, kHeight));
    composeLayerParallel(&parallel, nullptr, tree.doc(), options, nullptr);
    EXPECT_TRUE(sameImage(parallel, tiles));

    // One thread, then every band on its own slot, give the same bits.
    setMultiThreadEnabled(false);
    CImageTile32 serial;
    ASSERT_TRUE(serial.resize(kWidth, kHeight));
    ASSERT_TRUE(compositor.flattenToTiles(serial, options));
    setMultiThreadEnabled(true);
    EXPECT_TRUE(sameImage(serial, tiles));
}

// The reporting form tells of every tile once, when it already holds its
// final pixels and fill value, and gives the plain form's picture; over a
// target of default fill 0 (written piece by piece) and of another (band by
// band).
TEST(Flatten, TheReportingFormTellsOfEachTileOnceWritten)
{
    CTreeDoc tree(masksAndNestedFolders(), false, 21);
    CLayerCompositor& compositor = *tree.doc().compositor();
    TRenderOptions options;
    options.background = 0;
    for (const uint32_t defaultFill : {0u, 0x20406080u}) {
        SCOPED_TRACE(testing::Message() << "default fill " << defaultFill);
        CImageTile32 plain, told;
        plain.defaultFill = told.defaultFill = defaultFill;
        ASSERT_TRUE(plain.resize(kWidth, kHeight));
        ASSERT_TRUE(told.resize(kWidth, kHeight));
        ASSERT_TRUE(compositor.flattenToTiles(plain, options));
        const size_t n = told.tileCount;
        std::vector<std::atomic<int>> reports(n);
        std::vector<CImageTile32> seen(n); // each a 128 by 128 copy of its tile when told
        ASSERT_TRUE(compositor.flattenToTiles(told, options, [&](int row, int first, int end) {
            for (int col = first; col < end; ++col) {
                const size_t i = told.cellIndex(col, row);
                if (reports[i].fetch_add(1) != 0 || !seen[i].resize(128, 128))
                    continue;
                seen[i].setTileUniform(0, 0, told.fillValue(col, row));
                if (const CImage32* tile = told.tile(col, row))
                    (void)seen[i].copyIntoTile(0, 0, *tile);
            }
        }));
        EXPECT_TRUE(sameImage(told, plain));
        for (int row = 0; row < told.rows; ++row)
            for (int col = 0; col < told.cols; ++col) {
                const size_t i = told.cellIndex(col, row);
                ASSERT_EQ(reports[i].load(), 1) << "tile " << col << ", " << row;
                const CImage32* now = told.tile(col, row);
                const CImage32* then = seen[i].tile(0, 0);
                EXPECT_EQ(seen[i].fillValue(0, 0), told.fillValue(col, row)) << col << ", " << row;
                ASSERT_EQ(now != nullptr, then != nullptr) << col << ", " << row;
                if (now) {
                    EXPECT_EQ(std::memcmp(now->data, then->data, size_t(128) * 128 * 4), 0)
                        << col << ", " << row;
                }
            }
    }
}

TEST(Flatten, TransparentAreasStayUniformTiles)
{
    CTestDoc doc({{k32}}, 384, 256);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            doc.layer(0).grid32.setPixel(x, y, 0xFF204060u);
    doc.layer(0).grid32.setPixel(200, 200, 0x00FFFFFFu); // invisible: alpha 0
    CImageTile32 flat;
    ASSERT_TRUE(flat.resize(384, 256));
    TRenderOptions options;
    options.background = 0;
    ASSERT_TRUE(doc->compositor()->flattenToTiles(flat, options));
    for (int r = 0; r < flat.rows; ++r)
        for (int c = 0; c < flat.cols; ++c) {
            EXPECT_EQ(flat.tile(c, r), nullptr) << c << "," << r;
            EXPECT_EQ(flat.fillValue(c, r), c == 0 && r == 0 ? 0xFF204060u : 0u) << c << "," << r;
        }
}

// The tile rows of a flatten are the composed bands or-ed onto an empty
// image and compacted: the same tiles present, the same fill values, the
// same pixels in every present tile (beyond the canvas edge too).
void orBand(CImageTile32& to, int y, CImage32& band)
{
    TBlendParam32 param;
    param.op = kBlendOr;
    ASSERT_TRUE(blendImage32ToTile32At(param, to, 0, y, band));
}
void orBand(CImageTile64& to, int y, CImage64& band)
{
    TBlendParam64 param;
    param.op = kBlendOr;
    ASSERT_TRUE(blendImage64ToTile64(param, to, 0, y, band, 0, 0, band.width, band.height));
}
void composeBandOf(CLayerCompositor& c, CImage32& band, const TRenderOptions& o, int row)
{
    c.composeBandAll(&band, nullptr, o, row, 0);
}
void composeBandOf(CLayerCompositor& c, CImage64& band, const TRenderOptions& o, int row)
{
    c.composeBandAll(nullptr, &band, o, row, 0);
}
bool flattenInto(CLayerCompositor& c, CImageTile32& target, const TRenderOptions& o)
{
    return c.flattenToTiles(target, o);
}
bool flattenInto(CLayerCompositor& c, CImageTile64& target, const TRenderOptions& o)
{
    return c.flattenToTiles64(target, o);
}

template <class Tiles, class Band>
void expectCompactedBands(CMangaDoc& doc, uint32_t background)
{
    CLayerCompositor& compositor = *doc.compositor();
    TRenderOptions options;
    options.background = background;
    Tiles want;
    ASSERT_TRUE(want.resize(doc.width(), doc.height()));
    Band band;
    ASSERT_TRUE(band.resize(doc.width(), CLayerCompositor::kBandRows));
    for (int r = 0; r < want.rows; ++r) {
        composeBandOf(compositor, band, options, r);
        orBand(want, r * CLayerCompositor::kBandRows, band);
    }
    want.compact();

    // An earlier picture in the target goes.
    Tiles got;
    ASSERT_TRUE(got.resize(doc.width(), doc.height()));
    got.fill(typename Tiles::Pixel(0x1234));
    for (int c = 0; c < got.cols; ++c)
        ASSERT_NE(got.getOrCreateTile(c, 1), nullptr);
    ASSERT_TRUE(flattenInto(compositor, got, options));

    for (int r = 0; r < want.rows; ++r)
        for (int c = 0; c < want.cols; ++c) {
            const auto* w = want.tile(c, r);
            const auto* g = got.tile(c, r);
            const std::string at = "background " + std::to_string(background) + ", tile "
                                   + std::to_string(c) + "," + std::to_string(r);
            ASSERT_EQ(g != nullptr, w != nullptr) << at;
            EXPECT_EQ(got.fillValue(c, r), want.fillValue(c, r)) << at;
            if (!w)
                continue;
            int wrong = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    wrong += g->getPixel(x, y) != w->getPixel(x, y);
            EXPECT_EQ(wrong, 0) << at;
        }
}

TEST(Flatten, TileRowsAreTheBandsCompacted)
{
    // Tile (0, 0) one opaque colour, (1, 0) a few pixels, the edge tile
    // (2, 0) one colour inside the canvas, (1, 1) colour under alpha 0, the
    // bottom row nothing.
    CTestDoc doc({{k32}}, kWidth, kHeight);
    CImageTile32& grid = doc.layer(0).grid32;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x < 128 || x >= 256)
                grid.setPixel(x, y, 0xFF204060u);
    grid.setPixel(130, 5, 0x80FF0000u);
    grid.setPixel(200, 100, 0xFF00FF00u);
    for (int y = 128; y < 256; ++y)
        grid.setPixel(128 + (y & 127), y, 0x00FFFFFFu);
    for (uint32_t background : {0u, 0x00336699u, 0x80336699u, 0xFFFFFFFFu}) {
        expectCompactedBands<CImageTile32, CImage32>(*doc, background);
        expectCompactedBands<CImageTile64, CImage64>(*doc, background);
    }
}

// ---- Progress

std::vector<TProgress>& reports()
{
    static std::vector<TProgress> list;
    return list;
}

// Records every report and lets the next one through the throttle as well.
int recordProgress(TProgress p)
{
    reports().push_back(p);
    resetProgressThrottleForTest();
    return 1;
}

TEST(Flatten, ProgressCountsEveryBandIncludingTheOneBelowTheCanvas)
{
    CTestDoc doc({{k32, kTopLevel, kContent}}, 64, 256); // 256 rows: two bands and one below
    CImage32 image;
    ASSERT_TRUE(image.resize(64, 256));
    reports().clear();
    resetProgressThrottleForTest();
    ASSERT_TRUE(doc->compositor()->flattenToImage(image, TRenderOptions(), &recordProgress));
    ASSERT_EQ(reports().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports()[size_t(i)].kind, 1);
        EXPECT_EQ(reports()[size_t(i)].done, i);
        EXPECT_EQ(reports()[size_t(i)].total, 2);
    }
    EXPECT_EQ(image.getPixel(10, 10), 0xFF102030u);
    EXPECT_EQ(image.getPixel(10, 200), 0xFFFFFFFFu);
}

TEST(Flatten, BandsMeetingTheRowsAreComposedAndEveryBandReported)
{
    CTestDoc doc({{k32}}, 64, 384);
    doc.layer(0).grid32.fill(0xFF0000FFu);
    CImageTile32 flat;
    ASSERT_TRUE(flat.resize(64, 384));
    flat.fill(0x80808080u); // an earlier picture: only the composed band replaces it
    flat.setPixel(5, 140, 0x12345678u);
    reports().clear();
    resetProgressThrottleForTest();
    TRenderOptions options;
    ASSERT_TRUE(doc->compositor()->flattenBandsToTiles(flat, options, 200, 10, &recordProgress));
    ASSERT_EQ(reports().size(), 4u); // bands 0 .. 384 / 128, before each
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reports()[size_t(i)].done, i);
    EXPECT_EQ(flat.getPixel(5, 100), 0x80808080u);
    EXPECT_EQ(flat.getPixel(5, 130), 0xFF0000FFu);
    EXPECT_EQ(flat.getPixel(5, 140), 0xFF0000FFu);
    EXPECT_EQ(flat.getPixel(5, 255), 0xFF0000FFu);
    EXPECT_EQ(flat.getPixel(5, 256), 0x80808080u);
}

// ---- Reference-colour maps

TEST(Flatten, ReferenceColourMapsMarkEveryDifferingPixel)
{
    CTestDoc doc({{k32}}, 300, 300);
    CMangaLayer& l = doc.layer(0);
    l.grid32.setPixel(10, 10, 0xFE000000u);  // alpha differs by one
    l.grid32.setPixel(11, 10, 0xFF000001u);  // blue differs by one
    l.grid32.setPixel(12, 10, 0xFF000000u);  // the reference
    l.grid32.setPixel(10, 200, 0xFF00FF00u);
    TRenderOptions options;
    options.background = 0;
    CImageTile8 map;
    ASSERT_TRUE(map.resize(300, 300));
    flattenToTilesParallel(map, *doc, options, 0xFF000000u, nullptr, nullptr);
    EXPECT_EQ(map.getPixel(10, 10), 255);
    EXPECT_EQ(map.getPixel(11, 10), 255);
    EXPECT_EQ(map.getPixel(12, 10), 0);
    EXPECT_EQ(map.getPixel(50, 50), 255); // transparent is not the reference
    EXPECT_EQ(map.getPixel(10, 200), 255);

    // Only the bands meeting the rectangle: rows 0..127 stay as they were.
    CImageTile8 part;
    ASSERT_TRUE(part.resize(300, 300));
    const TRect rows(0, 190, 300, 20);
    flattenToTilesParallel(part, *doc, options, 0, &rows, nullptr);
    EXPECT_EQ(part.getPixel(10, 10), 0);    // never composed
    EXPECT_EQ(part.getPixel(10, 200), 255); // composed: differs from transparent
    EXPECT_EQ(part.getPixel(50, 200), 0);
}

TEST(Flatten, TilesNearAChangeAreComposedAlone)
{
    CTestDoc doc({{k32}}, 640, 256);
    doc.layer(0).grid32.fill(0xFF112233u);
    TRenderOptions options;
    CImageTile8 map;
    ASSERT_TRUE(map.resize(640, 256));
    map.fill(7); // what a tile keeps when it is not composed
    CImageTile8 changes;
    ASSERT_TRUE(changes.resize(640, 256));
    changes.setPixel(130, 5, 1); // tile (1, 0): tiles 0..2 of both rows are near
    doc->compositor()->composeTilesNear(map, &changes, options, 0xFF112233u);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(map.getPixel(c * 128 + 3, r * 128 + 3), c <= 2 ? 0 : 7) << c << "," << r;

    doc->compositor()->composeTilesNear(map, nullptr, options, 0xFF000000u);
    EXPECT_EQ(map.getPixel(600, 200), 255);
}

TEST(Flatten, ComposedLayersGiveInkCoverageInEightBits)
{
    CTestDoc doc({{k32}}, 200, 150);
    doc.layer(0).grid32.setPixel(3, 3, 0xFF000000u);  // black: full ink
    doc.layer(0).grid32.setPixel(4, 3, 0x80000000u);  // half-transparent black
    doc.layer(0).grid32.setPixel(3, 140, 0xFFFFFFFFu); // white: no ink
    TRenderOptions options;
    options.background = 0;
    CImageTile32 colour;
    CImageTile8 ink;
    ASSERT_TRUE(colour.resize(200, 150));
    ASSERT_TRUE(ink.resize(200, 150));
    composeLayerParallel(&colour, &ink, *doc, options, nullptr);
    EXPECT_EQ(ink.getPixel(3, 3), 255);
    EXPECT_EQ(ink.getPixel(4, 3), 128);
    EXPECT_EQ(ink.getPixel(3, 140), 0);
    EXPECT_EQ(colour.getPixel(4, 3), 0x80000000u);
}

// ---- Single layers and folders

TEST(Flatten, AFolderRendersAloneWithoutItsOpacityOrOtherKinds)
{
    // [32-bit, text, draft 32-bit] in a folder at half opacity, and a
    // top-level layer outside it.
    CTestDoc doc({{k32, 3}, {kText, 3}, {k32, 3, kDraft}, {kFolder, kTopLevel, kIsolated}, {k32}});
    doc.layer(0).grid32.setPixel(1, 1, 0xFF0000FFu);
    doc.layer(1).grid32.setPixel(2, 1, 0xFF00FF00u);
    doc.layer(2).grid32.setPixel(3, 1, 0xFFFF0000u);
    doc.layer(3).setOpacity(128);
    doc.layer(4).grid32.setPixel(4, 1, 0xFF777777u);
    CImageTile32 out;
    CImageTile8 ink;
    ASSERT_TRUE(ink.resize(doc->width(), doc->height()));
    renderLayerSolo(3, out, &ink, *doc, nullptr);
    EXPECT_EQ(out.width, doc->width());
    EXPECT_EQ(out.getPixel(1, 1), 0xFF0000FFu); // the folder's opacity is left out
    EXPECT_EQ(out.getPixel(2, 1), 0u);          // not a raster layer
    EXPECT_EQ(out.getPixel(3, 1), 0xFFFF0000u); // drafts are drawn
    EXPECT_EQ(out.getPixel(4, 1), 0u);          // outside the folder
    EXPECT_GT(ink.getPixel(1, 1), 0);
    EXPECT_EQ(doc.layer(3).opacity(), 128); // restored

    // Not a folder: nothing happens at all.
    CImageTile32 untouched;
    ASSERT_TRUE(untouched.resize(5, 5));
    untouched.setPixel(1, 1, 0x12345678u);
    renderLayerSolo(0, untouched, nullptr, *doc, nullptr);
    renderLayerSolo(99, untouched, nullptr, *doc, nullptr);
    EXPECT_EQ(untouched.width, 5);
    EXPECT_EQ(untouched.getPixel(1, 1), 0x12345678u);
}

TEST(Flatten, ANestedFolderIsRenderedAsIfItStoodAtTheTop)
{
    // A pass-through folder with a mask, holding another pass-through folder
    // with its own layer, inside a hidden, half-opaque isolated folder.
    CTestDoc doc({{k32, 1}, {kFolder, 2}, {kFolder, 3, kMask | kMaskContent}, {kFolder, kTopLevel, kHidden | kIsolated}});
    for (int p : {10, 20})
        doc.layer(0).grid32.setPixel(p, p, 0xFF000000u);
    doc.layer(3).setOpacity(100);
    CImageTile32 out;
    ASSERT_TRUE(doc->compositor()->composeLayerToTiles(out, doc.layer(2)));
    EXPECT_EQ(out.getPixel(10, 10), 0xFF000000u); // the hidden, faint folder around it does not enter
    EXPECT_EQ(out.getPixel(20, 20), 0u);          // the mask two folders up reaches the layer
}

TEST(Flatten, AnimationFramesLieOverTheirBase)
{
    CTestDoc doc({{k32}, {k32}, {k32}});
    doc.layer(0).grid32.setPixel(5, 5, 0xFFFF0000u); // the base
    doc.layer(0).grid32.setPixel(6, 6, 0xFFFF0000u);
    doc.layer(1).grid32.setPixel(6, 6, 0xFF00FF00u);
    doc.layer(2).grid32.setPixel(7, 7, 0xFF0000FFu);
    doc.layer(2).setVisible(false);
    CMangaAnime& anime = *doc->anime();
    anime.enabled = 1;
    anime.baseLayer = 1;
    const std::vector<int> frames = {0, 1, 2};

    CImageTile32 out;
    renderAnimationFrame(out, *doc, frames, 1, 0);
    EXPECT_EQ(out.getPixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(out.getPixel(6, 6), 0xFF00FF00u);

    // A hidden frame is transparent, base or not.
    renderAnimationFrame(out, *doc, frames, 2, 0);
    EXPECT_EQ(out.width, doc->width());
    EXPECT_EQ(out.getPixel(5, 5), 0u);
    EXPECT_EQ(out.getPixel(7, 7), 0u);

    anime.baseLayer = 0;
    renderAnimationFrame(out, *doc, frames, 1, 0);
    EXPECT_EQ(out.getPixel(5, 5), 0u);
    EXPECT_EQ(out.getPixel(6, 6), 0xFF00FF00u);

    // Positions outside the list change nothing.
    renderAnimationFrame(out, *doc, frames, 3, 0);
    EXPECT_EQ(out.getPixel(6, 6), 0xFF00FF00u);
}

} // namespace
} // namespace vemo::test

namespace vemo::test {

// A vector layer's objects are drawn into every band they cross, at their
// canvas place.
TEST(Flatten, VectorLayerObjectsAreDrawn)
{
    CTestDoc doc({{kVector}}, 256, 256);
    CMangaLayer* layer = doc->layerAt(0);
    CVectorObject* box = doc->insertVectorObject(layer, 0);
    ASSERT_NE(box, nullptr);
    box->setRect(20, 100, 60, 80); // crosses the band edge at row 128
    box->props.color = 0xFF3366CCu;
    box->props.antialias = false;

    TRenderOptions options;
    options.background = 0;
    CImage32 image;
    ASSERT_TRUE(image.resize(256, 256));
    ASSERT_TRUE(doc->compositor()->flattenToImage(image, options, nullptr));
    for (const auto& [x, y] : {std::pair{21, 101}, std::pair{50, 127}, std::pair{50, 128}, std::pair{78, 178}})
        EXPECT_EQ(image.getPixelCleared(x, y) & 0xFFFFFFu, 0x3366CCu) << x << "," << y;
    for (const auto& [x, y] : {std::pair{10, 101}, std::pair{50, 99}, std::pair{50, 190}, std::pair{90, 130}})
        EXPECT_EQ(image.getPixelCleared(x, y) >> 24, 0u) << x << "," << y;
}

} // namespace vemo::test
