// Builds a document for a test from a compact description of its layer
// stack: one TLayerSpec per layer, bottom first, each with its kind, the
// position of its folder in the same list and a few flags.
//
//     CTestDoc doc({{k32, 2, kContent},     // 0: painted, in the folder at 2
//                   {k8, 2, kHidden},       // 1: hidden, in the same folder
//                   {kFolder, kTopLevel, kCurrent}}); // 2: the current layer
//     EXPECT_EQ(doc->folderContents(2), (std::vector<int>{0, 1}));
//
// A folder's contents lie directly below it, as in a real stack.
//
// Layer i gets id i + 1 unless its description gives one (so ids never equal
// indices by accident), the name "L<i>", the document's size, and is added
// in order without any of the document's own layer operations. Folders are
// pass-through, as new folders are. After the stack is built, the layer
// flagged kCurrent (else the top one) is current, and exactly the layers
// flagged kSelected plus the current one carry their selected flag. The
// document has one selection of its size.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vemo::test {

// The kinds, short.
constexpr int k1 = kLayerType1Bit;
constexpr int k8 = kLayerType8Bit;
constexpr int k16 = kLayerType16Bit;
constexpr int k32 = kLayerType32Bit;
constexpr int k64 = kLayerType64Bit;
constexpr int kFolder = kLayerTypeFolder;
constexpr int kVector = kLayerTypeVector;
constexpr int kText = kLayerTypeText;
constexpr int kPen = kLayerTypePen;
constexpr int kAdjust = kLayerTypeAdjust;

enum TLayerFlag : unsigned {
    kHidden = 1u << 0,
    kLocked = 1u << 1,
    kDraft = 1u << 2,
    kClipping = 1u << 3,
    kMasking = 1u << 4,    // masking layer, type 0 (mask)
    kStencil = 1u << 5,    // masking layer, type 1 (stencil)
    kSelected = 1u << 6,   // own selected flag
    kCurrent = 1u << 7,    // the current layer (selected too)
    kClosed = 1u << 8,     // folder shown closed
    kIsolated = 1u << 9,   // folder with blend mode normal instead of pass-through
    kContent = 1u << 10,   // one pixel at (10, 10) in the kind's grid; a vector layer gets an object
    kMask = 1u << 11,      // a layer mask, the pixels stay the edit target
    kMaskEdit = 1u << 12,  // a layer mask that is the edit target
    kMaskContent = 1u << 13, // with kMask or kMaskEdit: one mask pixel at (20, 20)
};

constexpr int kTopLevel = -1;

struct TLayerSpec {
    int kind = k32;
    int parent = kTopLevel; // index in the description list of the containing folder
    unsigned flags = 0;
    int id = 0;             // 0: index + 1
    int blend = -1;         // -1: the default (normal; pass-through for folders)
};

// Paints one non-zero pixel into the grid of the layer's kind.
inline void paintContent(CMangaLayer& layer, int x, int y)
{
    switch (layerGridDepth(layer.type())) {
    case kLayerGrid1:
        layer.grid1.setPixel(x, y, 1);
        break;
    case kLayerGrid8:
        layer.grid8.setPixel(x, y, 200);
        break;
    case kLayerGrid16:
        layer.grid16.setPixel(x, y, 40000);
        break;
    case kLayerGrid32:
        layer.grid32.setPixel(x, y, 0xFF102030u);
        break;
    case kLayerGrid64:
        layer.grid64.setPixel(x, y, uint64_t(0xFFFF) << 48);
        break;
    default:
        break;
    }
}

class CTestDoc {
public:
    // The list form wins over the copy constructor for a braced list of
    // specs; the vector form takes shapes built by functions.
    CTestDoc(std::initializer_list<TLayerSpec> specs, int width = 256, int height = 256)
        : CTestDoc(std::vector<TLayerSpec>(specs), width, height)
    {
    }
    CTestDoc(const std::vector<TLayerSpec>& specs, int width = 256, int height = 256)
    {
        doc = std::make_unique<CMangaDoc>(&parts);
        doc->setSize(width, height);
        doc->addSizedSelection(width, height);
        add(specs);
    }
    CTestDoc(const CTestDoc&) = delete;
    CTestDoc& operator=(const CTestDoc&) = delete;

    CMangaDoc* operator->() { return doc.get(); }
    const CMangaDoc* operator->() const { return doc.get(); }
    CMangaDoc& operator*() { return *doc; }
    const CMangaDoc& operator*() const { return *doc; }
    CMangaLayer& layer(int i) { return *doc->layerAt(i); }

    // Fills a rectangle of the current selection's mask with 255.
    void select(const TRect& r)
    {
        CMangaSelect* s = doc->currentSelection();
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                s->mask.setPixel(x, y, 255);
    }

    TPartsBundle parts; // declared first: outlives the document
    std::unique_ptr<CMangaDoc> doc;

private:
    void add(const std::vector<TLayerSpec>& specs)
    {
        const int w = doc->width(), h = doc->height();
        auto idOf = [&specs](int i) { return specs[size_t(i)].id ? specs[size_t(i)].id : i + 1; };
        int current = int(specs.size()) - 1;
        for (size_t i = 0; i < specs.size(); ++i) {
            const TLayerSpec& s = specs[i];
            auto* l = new CMangaLayer();
            l->initAs(s.kind, w, h, doc.get());
            l->setId(idOf(int(i)));
            l->setParentId(s.parent == kTopLevel ? -1 : idOf(s.parent));
            l->setName(L"L" + std::to_wstring(i));
            if (s.kind == kFolder)
                l->setBlendMode((s.flags & kIsolated) ? 1 : 0);
            if (s.blend >= 0)
                l->setBlendMode(s.blend);
            l->setVisible(!(s.flags & kHidden));
            l->setLocked(s.flags & kLocked);
            l->setDraft(s.flags & kDraft);
            l->setClipping(s.flags & kClipping);
            if (s.flags & (kMasking | kStencil)) {
                l->setMasking(true);
                l->setMaskingType((s.flags & kStencil) ? 1 : 0);
            }
            l->setFolderOpen(!(s.flags & kClosed));
            if (s.flags & kContent) {
                paintContent(*l, 10, 10);
                l->contentBounds = TRect(0, 0, 128, 128);
            }
            if (s.flags & (kMask | kMaskEdit)) {
                CLayerMask* m = l->createMask((s.flags & kMaskEdit) ? 1 : 0);
                if (m && (s.flags & kMaskContent))
                    m->image.setPixel(20, 20, 0xFFFF);
            }
            if (s.flags & kCurrent)
                current = int(i);
            ASSERT_TRUE(doc->layers().insert(l, doc->layerCount()));
            if (s.kind == kVector && (s.flags & kContent)) {
                ASSERT_NE(doc->insertVectorObject(l, 0), nullptr);
            }
        }
        TPtrArray<CMangaLayer>& layers = doc->layers();
        layers.clearFlags();
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].flags & kSelected)
                layers.setFlag(int(i), true);
        if (current >= 0) {
            layers.setCurrent(current);
            layers.setFlagCurrent(current);
            layers.setFlag(current, true);
        }
        layers.fixSelection();
    }
};

// Results of any query as text, so one table can hold them all.
inline std::string show(bool v) { return v ? "true" : "false"; }
inline std::string show(int v) { return std::to_string(v); }
inline std::string show(const std::vector<int>& v)
{
    std::ostringstream s;
    s << '[';
    for (size_t i = 0; i < v.size(); ++i)
        s << (i ? "," : "") << v[i];
    s << ']';
    return s.str();
}
inline std::string show(const TRect& r)
{
    std::ostringstream s;
    s << '(' << r.x << ',' << r.y << ',' << r.width << ',' << r.height << ')';
    return s.str();
}

} // namespace vemo::test
