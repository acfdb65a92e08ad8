// A long random sequence of recorded edits over a document of one layer
// depth (with masks, one of another size than its layer, and a selection),
// with undo and redo interleaved at random points: undoing everything must
// give back the starting document bit for bit, redoing everything the final
// one, and every undo-then-redo in between the state it started from.
#include "doc_compare.h"
#include "history_fixture.h"

#include "_manga/layer_materials.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "objects/vector_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <type_traits>
#include <vector>

namespace vemo::test {
namespace {

// Makes random edits on a document, one history record to an edit, and checks that undo and redo
// carry the document back and forth without a difference. The editor draws an edit by number,
// pushes its record and changes the document; the test at the end calls it in a loop, mixes in
// undo and redo, then walks the whole chain to the start and to the end again. Editor and test
// share the document, the history and one random generator, so their draws interleave. An edit
// must change nothing that its record doesn't cover, or the comparison with the starting document
// fails.
class CRandomEditor {
public:
    CRandomEditor(CMangaDoc& doc, CMangaUndo& history, int kind, std::mt19937& rng)
        : m_doc(doc), m_history(history), m_kind(kind), m_rng(rng)
    {
    }

    // One random edit with its record. Returns the name of what it did.
    std::string edit()
    {
        // Draws again when an edit can't be made on the present document, such as deleting the
        // last layer. A nullptr from tryEdit therefore has to mean that no record was pushed. The
        // loop ends because some edits, like the visibility of all layers, need no more than one
        // layer.
        for (;;) {
            // Numbers 0 to 23. There is no case 20, so that draw lands in the default branch, the
            // range of layers; a new case needs a larger modulus or that number.
            const unsigned which = m_rng() % 24;
            if (const char* name = tryEdit(which))
                return name;
        }
    }

private:
    CMangaDoc& m_doc;
    CMangaUndo& m_history;
    int m_kind;
    std::mt19937& m_rng;
    // Starts above the fixture's ids 1 to 5 and only counts up, even when an added layer is undone
    // and dropped. Parent links go by id, so a reused one could tie a layer to the wrong folder.
    int m_nextId = 100;

    // Gives 0 to n - 1. n must be above zero, as the remainder by zero is undefined; callers check
    // for an empty list or stack first.
    int pick(int n) { return int(m_rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // Indices into the stack as it is now. They go stale with an insert, a removal or a move, so
    // the list is built afresh for an edit.
    std::vector<int> kindLayers() const
    {
        std::vector<int> list;
        for (int i = 0; i < m_doc.layerCount(); ++i)
            if (m_doc.layerAt(i)->type() == m_kind)
                list.push_back(i);
        return list;
    }
    std::vector<int> maskedLayers() const
    {
        std::vector<int> list;
        for (int i = 0; i < m_doc.layerCount(); ++i)
            if (m_doc.layerAt(i)->hasMask())
                list.push_back(i);
        return list;
    }
    // The list must not be empty.
    int pickFrom(const std::vector<int>& list) { return list[size_t(pick(int(list.size())))]; }

    // Folders, vector layers and pen layers have no case in withKindGrid, so for them this paints
    // nothing. A whole-layer record of a folder is still pushed and must still undo without harm.
    void paintLayer(CMangaLayer& layer)
    {
        withKindGrid(layer, [&](auto& grid) {
            paintRect(grid, randomRect(m_rng, grid.width, grid.height), m_rng);
        });
    }
    // Uses the mask's own size, which can differ from the layer's.
    void paintMask(CMangaLayer& layer)
    {
        if (CLayerMask* mask = layer.mask())
            paintRect(mask->image, randomRect(m_rng, mask->width(), mask->height()), m_rng);
    }
    void paintSelection()
    {
        CMangaSelect* s = m_doc.currentSelection();
        paintRect(s->mask, randomRect(m_rng, s->mask.width, s->mask.height), m_rng);
        s->mode = pick(4);
        // Comes after both the mask and the mode are set, so what it rebuilds matches them.
        s->rebuildAll();
    }

    // The region push of the layer's depth; 16-bit layers keep their pixels
    // through whole-layer records only.
    bool pushPixels(CMangaLayer& layer, int index, const TRect& rect, bool cells)
    {
        // Cells of 128, the same as the grids' tiles. A rectangle from x 100 to 159 touches cells
        // 0 and 1, so the record by cells covers more than the rectangle that is painted.
        CDirtyGrid dirty(layer.width(), layer.height(), 128);
        dirty.markRect(rect);
        switch (m_kind) {
        case kLayerType1Bit:
            return cells ? m_history.pushRegions1(layer.grid1, dirty, index, "Brush")
                         : m_history.pushRect1(layer.grid1, rect, index, "Fill (Rect)");
        case kLayerType8Bit:
            return cells ? m_history.pushRegions8(layer.grid8, dirty, index, "Brush")
                         : m_history.pushRect8(layer.grid8, rect, index, "Fill (Rect)");
        case kLayerType32Bit:
            return cells ? m_history.pushRegions32(layer.grid32, dirty, index, "Brush")
                         : m_history.pushRect32(layer.grid32, rect, index, "Fill (Rect)");
        case kLayerType64Bit:
            return cells ? m_history.pushRegions64(layer.grid64, dirty, index, "Brush")
                         : m_history.pushRect64(layer.grid64, rect, index, "Fill (Rect)");
        // Reached for 16-bit layers whether cells is set or not, so there "stroke" and "fill" push
        // the same kind of record.
        default:
            return m_history.pushLayer(layer, index, "Filter (Gauss)");
        }
    }

    const char* tryEdit(unsigned which)
    {
        // The layer count before the edit. A case that removes a layer has to ask the document
        // again.
        const int count = m_doc.layerCount();
        switch (which) {
        case 0:
        case 1: { // pixels of one layer, by rectangle or by dirty cells
            const std::vector<int> list = kindLayers();
            if (list.empty())
                return nullptr;
            const int index = pickFrom(list);
            CMangaLayer& layer = *m_doc.layerAt(index);
            const TRect rect = randomRect(m_rng, layer.width(), layer.height());
            // The record has to be pushed before the painting and with the same rectangle: it
            // saves the old pixels of that area, and anything painted outside it would survive the
            // undo.
            EXPECT_TRUE(pushPixels(layer, index, rect, which == 1));
            withKindGrid(layer, [&](auto& grid) { paintRect(grid, rect, m_rng); });
            return which == 1 ? "stroke" : "fill";
        }
        case 2: { // mask pixels
            const std::vector<int> list = maskedLayers();
            if (list.empty())
                return nullptr;
            const int index = pickFrom(list);
            CLayerMask& mask = *m_doc.layerAt(index)->mask();
            const TRect rect = randomRect(m_rng, mask.width(), mask.height());
            // Half the time by rectangle and half by cells, so both forms of mask record meet
            // masks of a size other than the layer's.
            if (chance(50)) {
                EXPECT_TRUE(m_history.pushMaskRect(mask.image, rect, index, "Brush"));
            } else {
                CDirtyGrid dirty(mask.width(), mask.height(), 128);
                dirty.markRect(rect);
                EXPECT_TRUE(m_history.pushMaskRegions(mask.image, dirty, index, "Brush"));
            }
            paintRect(mask.image, rect, m_rng);
            return "mask pixels";
        }
        case 3: { // selection
            CMangaSelect& s = *m_doc.currentSelection();
            const int variant = pick(3);
            // Select all and clear change the whole mask, so their record must span it; the third
            // variant records just the rectangle it paints.
            const TRect rect = variant == 2 ? randomRect(m_rng, s.mask.width, s.mask.height)
                                            : TRect(s.mask.width, s.mask.height);
            EXPECT_TRUE(m_history.pushSelection(s.mask, rect, m_doc.currentSelectionIndex(),
                                                s.mode, "Select (Rect)"));
            if (variant == 0) {
                s.mask.fill(255); // select all: fill values only
                s.mode = kSelectModeAll;
            } else if (variant == 1) {
                s.mask.clear();
                s.mode = kSelectModeNone;
            } else {
                paintRect(s.mask, rect, m_rng);
                s.mode = pick(2) ? kSelectModeRect : kSelectModeShape;
            }
            s.rebuildAll();
            return "selection";
        }
        case 4: { // add a layer
            // Keeps the document small over hundreds of edits. Folders, vector layers and pen
            // layers are added under the same cap of 12.
            if (count >= 12)
                return nullptr;
            // From 0 to count, both included, so the layer can also go on top of the stack.
            const int at = pick(count + 1);
            // Read before the insert and the new selection, because undoing the add has to make
            // this layer current again.
            const int before = m_doc.currentIndexOrNone();
            CMangaLayer* layer = newLayer(m_doc, chance(80) ? m_kind : kLayerTypeFolder, m_nextId++);
            paintLayer(*layer);
            if (chance(30)) {
                CLayerMask* m = layer->createMask(0);
                m->resize(kDocW + 64, kDocH);
                paintRect(m->image, TRect(0, 0, 200, 200), m_rng);
            }
            EXPECT_TRUE(m_doc.layers().insert(layer, at));
            m_doc.setCurrentLayer(at);
            // Pushed last, when the layer is in the stack with its pixels and mask; the record is
            // given just the two indices.
            EXPECT_TRUE(m_history.pushLayerAdd(at, before, "Layer Add"));
            return "add layer";
        }
        case 5: { // delete a layer
            if (count < 2)
                return nullptr;
            const int index = pick(count);
            // Needs the layer while it is still in the stack. After removeAt the document no
            // longer has it, and undo depends on what was saved here.
            EXPECT_TRUE(m_history.pushLayerDeleted(*m_doc.layerAt(index), index, "Layer (Delete)"));
            m_doc.layers().removeAt(index);
            // The same choice that redoing a delete makes, the layer below. For index 0 this
            // passes -1.
            m_doc.setCurrentLayer(index - 1);
            return "delete layer";
        }
        case 6: { // move a layer in the stack
            if (count < 2)
                return nullptr;
            const int from = pick(count);
            int to = pick(count - 1);
            // Skips from without drawing again. With 5 layers and from = 2, the draws 0, 1, 2, 3
            // become 0, 1, 3, 4, so the layer does change place. Record and move both take the
            // destination first.
            to += to >= from ? 1 : 0;
            EXPECT_TRUE(m_history.pushLayerMove(m_doc, to, from, "Layer (Insert)"));
            m_doc.layers().move(to, from);
            m_doc.setCurrentLayer(to);
            return "move layer";
        }
        case 7: { // one layer's properties
            const int index = pick(count);
            CMangaLayer& layer = *m_doc.layerAt(index);
            // The effect's type, width and alpha are passed beside the property, so the width
            // changed below has to come back from its own argument.
            EXPECT_TRUE(m_history.pushLayerProperty(index, layer.property(), layer.effect().type(),
                                                    layer.effect().width(), layer.effect().alpha(),
                                                    "Opacity"));
            layer.setOpacity(pick(256));
            // 1 to 22; the folders made here are given 0.
            layer.setBlendMode(1 + pick(22));
            layer.setLocked(chance(50));
            layer.setName(L"renamed" + std::to_wstring(pick(1000)));
            layer.effect().setWidth(1 + pick(10));
            return "layer property";
        }
        case 8: { // visibility of all layers
            EXPECT_TRUE(m_history.pushVisibility(m_doc, "Layer Visible"));
            for (int i = 0; i < count; ++i)
                if (chance(40))
                    m_doc.layerAt(i)->setVisible(!m_doc.layerAt(i)->isVisible());
            return "visibility";
        }
        case 9: { // several layers' properties
            std::vector<int> list;
            for (int i = 0; i < count; ++i)
                if (chance(50))
                    list.push_back(i);
            // The list can be empty, with 5 layers once in 32 draws, and the push must succeed
            // even then.
            EXPECT_TRUE(m_history.pushLayersProperty(m_doc, list, "Opacity2"));
            for (int i : list) {
                m_doc.layerAt(i)->setOpacity(pick(256));
                m_doc.layerAt(i)->setDraft(chance(50));
            }
            return "layers property";
        }
        case 10: { // whole layer: pixels and mask, the mask resized or moved
            const int index = pick(count);
            CMangaLayer& layer = *m_doc.layerAt(index);
            EXPECT_TRUE(m_history.pushLayer(layer, index, "Layer Mirror"));
            paintLayer(layer);
            if (CLayerMask* mask = layer.mask()) {
                if (chance(30)) {
                    // New sizes run from 64 to 663 by 64 to 463, smaller or larger than the layer,
                    // and the offset goes as far as -256. The record therefore has to bring back
                    // the mask's size and place along with its pixels, since the old pixels don't
                    // fit the new grid.
                    mask->resize(64 + pick(600), 64 + pick(400));
                    mask->setOffset(-128 * pick(3), 128 * pick(2));
                }
                paintMask(layer);
            }
            return "whole layer";
        }
        case 11: { // add or remove a mask
            const int index = pick(count);
            CMangaLayer& layer = *m_doc.layerAt(index);
            if (layer.hasMask()) {
                // Pushed before the mask goes, as the record must save its pixels. Adding works
                // the other way round: the mask is made first and the record gets just the layer's
                // index.
                EXPECT_TRUE(m_history.pushMaskRemoved(layer, index, "Remove Mask"));
                layer.removeMask();
                return "remove mask";
            }
            layer.createMaskForEdit();
            EXPECT_TRUE(m_history.pushMaskAdded(index, "Layer Mask"));
            return "add mask";
        }
        case 12: { // mask enabled flag
            const std::vector<int> list = maskedLayers();
            if (list.empty())
                return nullptr;
            const int index = pickFrom(list);
            CMangaLayer& layer = *m_doc.layerAt(index);
            EXPECT_TRUE(m_history.pushMaskEnabled(layer, index, "Enable LM"));
            layer.mask()->enabled = layer.mask()->enabled ? 0 : 1;
            return "mask enabled";
        }
        case 13: { // listed layers with the selection
            // Both draws can give the same index. The layer is then painted twice under a single
            // record, and one undo must still give its first state, so a duplicate must not save a
            // half-edited layer.
            std::vector<int> list = {pick(count), pick(count)};
            EXPECT_TRUE(m_history.pushLayers(m_doc, list, true, "Filter (Noise)"));
            for (int i : list)
                paintLayer(*m_doc.layerAt(i));
            paintSelection();
            return "listed layers";
        }
        case 14: { // a region of listed layers and their masks
            std::vector<int> list;
            for (int i = 0; i < count; ++i)
                if (chance(50))
                    list.push_back(i);
            // In canvas coordinates. The layers here aren't moved, so their grids take the
            // rectangle as it is; masks can lie elsewhere.
            const TRect rect = randomRect(m_rng, kDocW, kDocH);
            EXPECT_TRUE(m_history.pushLayersRegion(m_doc, list, rect, false, "Clear (Many R)"));
            for (int i : list) {
                CMangaLayer& layer = *m_doc.layerAt(i);
                withKindGrid(layer, [&](auto& grid) { paintRect(grid, rect, m_rng); });
                if (CLayerMask* mask = layer.mask()) {
                    // Turns the canvas rectangle into the mask's own pixels by taking the mask's
                    // offset off. With an offset of (-256, -128), a rectangle at (10, 20) lands at
                    // (266, 148). It is then cut to the mask and may vanish: with a y offset of
                    // 128, rows 20 to 59 become -108 to -69, and nothing is painted.
                    TRect onMask(rect, -mask->offsetX(), -mask->offsetY());
                    onMask.setIntersection(onMask, TRect(mask->width(), mask->height()));
                    if (!onMask.isNull())
                        paintRect(mask->image, onMask, m_rng);
                }
            }
            return "layers region";
        }
        case 15: { // the whole document
            EXPECT_TRUE(m_history.pushDocument(m_doc, "Merge All", nullptr));
            m_doc.setDpi(72 + pick(1200));
            m_doc.setBackgroundColor(0xFF000000u | m_rng());
            // Leaves at least one layer. The next line picks among the layers left, and with none
            // it would divide by zero.
            if (count > 1)
                m_doc.layers().removeAt(pick(count));
            // Asks for the count again, because the old one may name a layer that has just gone.
            paintLayer(*m_doc.layerAt(pick(m_doc.layerCount())));
            paintSelection();
            m_doc.setCurrentLayer(0);
            return "document";
        }
        case 16: { // merge down
            std::vector<int> uppers;
            for (int i = 1; i < count; ++i)
                if (m_doc.layerAt(i)->type() == m_kind && m_doc.layerAt(i - 1)->type() == m_kind)
                    uppers.push_back(i);
            if (uppers.empty())
                return nullptr;
            const int upper = pickFrom(uppers);
            CMangaLayer& u = *m_doc.layerAt(upper);
            CMangaLayer& l = *m_doc.layerAt(upper - 1);
            EXPECT_TRUE(m_history.pushMergeDown(u, upper, l, upper - 1, false, "Merge Down"));
            // Merged before the removal: u refers to a layer that removeAt takes out of the
            // document.
            mergePixels(u, l);
            m_doc.layers().removeAt(upper);
            m_doc.setCurrentLayer(upper - 1);
            return "merge down";
        }
        case 17: { // combine in a new folder
            if (count >= 12)
                return nullptr;
            EXPECT_TRUE(m_history.pushLayerOrder(m_doc, "Combine In Folder"));
            // 1 to count, never 0, so there is a layer at at - 1. The folder goes right above it
            // and becomes its parent.
            const int at = 1 + pick(count);
            CMangaLayer* folder = newLayer(m_doc, kLayerTypeFolder, m_nextId++);
            folder->setBlendMode(0);
            EXPECT_TRUE(m_doc.layers().insert(folder, at));
            m_doc.layerAt(at - 1)->setParentId(folder->id());
            // A property change under an order record: undo must restore the layer's properties
            // and not just its place and parent.
            m_doc.layerAt(at - 1)->setOpacity(77);
            m_doc.setCurrentLayer(at);
            return "combine";
        }
        case 18: { // reorder the stack
            if (count < 2)
                return nullptr;
            EXPECT_TRUE(m_history.pushLayerStack(m_doc, "Layer (Inserts)"));
            // Destination and source are drawn apart and may be equal, so the record also meets
            // moves that change nothing.
            for (int k = 0; k < 3; ++k)
                m_doc.layers().move(pick(count), pick(count));
            m_doc.layerAt(pick(count))->setParentId(-1);
            m_doc.setCurrentLayer(pick(count));
            return "stack";
        }
        case 19: { // one layer and the selection
            const int index = pick(count);
            CMangaLayer& layer = *m_doc.layerAt(index);
            // One record for two things, so a single undo has to bring back the layer and the
            // selection together.
            EXPECT_TRUE(m_history.pushLayerAndSelection(layer, index, *m_doc.currentSelection(),
                                                        "Layer Mirror"));
            paintLayer(layer);
            paintSelection();
            return "layer and selection";
        }
        case 21: // the objects of a vector layer, as the path and divide tools edit them
            return editObjects();
        case 22: // the materials of a raster layer, as the path tools edit them
            return editMaterials();
        case 23: // the strokes of a pen layer, as the path tools move them
            return editPenStrokes();
        default: { // a range of layers
            const int first = pick(count);
            // Stays inside the stack: with 5 layers and first = 3, pick(2) gives 0 or 1 and last
            // is 3 or 4. A range of one layer is possible.
            const int last = first + pick(count - first);
            EXPECT_TRUE(m_history.pushLayersAt(m_doc, first, last, "Transform F"));
            for (int i = first; i <= last; ++i) {
                paintLayer(*m_doc.layerAt(i));
                paintMask(*m_doc.layerAt(i));
            }
            return "layer range";
        }
        }
    }

    // A vector layer added with a few objects, or one of its objects edited:
    // an anchor or a box handle moved, a vertex added, or a frame cut in two
    // (a record of the whole layer and a new object).
    const char* editObjects()
    {
        std::vector<int> vectors;
        for (int i = 0; i < m_doc.layerCount(); ++i)
            if (m_doc.layerAt(i)->isVector())
                vectors.push_back(i);
        // Layers of this kind come into being here, so the first call adds one and later calls
        // edit it. If undo or a delete takes it away, the next call adds another.
        if (vectors.empty()) {
            if (m_doc.layerCount() >= 12)
                return nullptr;
            const int at = pick(m_doc.layerCount() + 1);
            const int before = m_doc.currentIndexOrNone();
            CMangaLayer* layer = newLayer(m_doc, kLayerTypeVector, m_nextId++);
            EXPECT_TRUE(m_doc.layers().insert(layer, at));
            CVectorObject* polygon = m_doc.insertVectorObject(layer, 0);
            polygon->setPolygon({{10, 10}, {90, 20}, {40, 80}}, false, 1.0);
            CVectorObject* frame = m_doc.insertVectorObject(layer, 1);
            frame->setFrameRect(100, 100, 200, 120, 3);
            CVectorObject* line = m_doc.insertVectorObject(layer, 2);
            line->setLine({{5, 200}, {60, 230}, {120, 210}}, false, 1.0, 2.0);
            layer->refreshVectorImage(); // the picture shows the objects, as after every edit
            m_doc.setCurrentLayer(at);
            EXPECT_TRUE(m_history.pushLayerAdd(at, before, "Layer Add"));
            return "add vector layer";
        }
        const int index = pickFrom(vectors);
        CMangaLayer& layer = *m_doc.layerAt(index);
        TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
        if (objects.count() == 0)
            return nullptr;
        const int which = pick(objects.count());
        CVectorObject& object = *objects.at(which);
        // From -50 to 49.75 in steps of a quarter, which a double holds exactly.
        const double dx = pick(400) / 4.0 - 50.0, dy = pick(400) / 4.0 - 50.0;
        if (chance(25) && !objects.isFull()) {
            // A whole-layer record, pushed before the new piece exists: it has to cover the object
            // list, the active object and the picture at once.
            EXPECT_TRUE(m_history.pushLayer(layer, index, "Div Frame"));
            CVectorObject* piece = m_doc.insertVectorObject(&layer, objects.count());
            piece->setFramePolygon({{0, 0}, {dx + 60, 0}, {dx + 40, 50}}, 2);
            objects.setActive(objects.count() - 1);
            layer.refreshVectorImage();
            return "frame cut";
        }
        EXPECT_TRUE(m_history.pushVectorObject(object, index, which, "Anchor (Move)"));
        // Lines and polygons keep their shape in points. An object without points is edited
        // through its rectangle instead.
        if (!object.points.empty()) {
            TPointD& p = object.points[size_t(pick(int(object.points.size())))];
            p.x += dx;
            p.y += dy;
            // The insert may move the vector's storage and leave p dangling, so p must be finished
            // with by now.
            if (chance(30))
                object.points.insert(object.points.begin(), TPointD(dx, dy));
        } else {
            // The width grows by 7 even when dx is 0, so the edit is never empty. int(dy) lies
            // between -50 and 49, so the height grows by 10 to 109 and can't fall to zero.
            object.rect = TRect(object.rect.x + int(dx), object.rect.y, object.rect.width + 7,
                                object.rect.height + int(dy) + 60);
        }
        layer.refreshVectorImage();
        return "anchor";
    }

    // A pen layer added with two strokes, or some of its strokes moved as a
    // drag of the path tools moves them: step by step, at a zoom that makes
    // no step a whole or binary fraction of a pixel, with the steps' sum and
    // the samples' places before and after in one record at the end.
    const char* editPenStrokes()
    {
        std::vector<int> pens;
        for (int i = 0; i < m_doc.layerCount(); ++i)
            if (m_doc.layerAt(i)->isPen())
                pens.push_back(i);
        if (pens.empty()) {
            if (m_doc.layerCount() >= 12)
                return nullptr;
            const int at = pick(m_doc.layerCount() + 1);
            const int before = m_doc.currentIndexOrNone();
            CMangaLayer* layer = newLayer(m_doc, kLayerTypePen, m_nextId++);
            for (int s = 0; s < 2; ++s) {
                TPenLayerStroke stroke;
                // As a drawn stroke keeps them: the colours of its brush.
                stroke.colors.initFromBrush(stroke.brush);
                for (int i = 0; i < 5; ++i) {
                    TPenSample sample;
                    sample.set(20.0 + 100.0 * s + 10.0 * i, 50.0 + 60.0 * s, 0.5, 0.0, i);
                    stroke.samples.addSample(sample);
                }
                layer->penStrokes().strokes.push_back(stroke);
            }
            // As an opened pen layer: its strokes' dabs and bounds made.
            layer->redrawPenStrokes();
            EXPECT_TRUE(m_doc.layers().insert(layer, at));
            m_doc.setCurrentLayer(at);
            EXPECT_TRUE(m_history.pushLayerAdd(at, before, "Layer Add"));
            return "add pen layer";
        }
        const int index = pickFrom(pens);
        CPenLayerStrokes& strokes = m_doc.layerAt(index)->penStrokes();
        // Two strokes at 60 percent leave none selected in 16 of 100 draws. Then nothing is
        // recorded and another edit is drawn.
        for (TPenLayerStroke& s : strokes.strokes)
            s.selected = chance(60) ? 1 : 0;
        const std::vector<int> moved = strokes.selectedIndices();
        if (moved.empty())
            return nullptr;
        // Must be read before the first step moves the samples; afterwards the exact old places
        // can't be worked out from the sum.
        std::vector<TPointD> positions = strokes.samplePositions(moved);
        double tx = 0.0, ty = 0.0;
        // One to six steps; the number is drawn once, when the loop starts. Adding rounded steps
        // one by one need not end where adding their sum once does, so the offset alone could miss
        // the start by the last bits.
        for (int step = 1 + pick(6); step > 0; --step) {
            const double dx = (pick(200) - 100) / 7.0 / 0.6748, dy = (pick(200) - 100) / 3.0;
            strokes.moveSelected(dx, dy);
            tx += dx;
            ty += dy;
        }
        const std::vector<TPointD> after = strokes.samplePositions(moved);
        // The places before come first, then the places after, in the same order of strokes. One
        // moved stroke of 5 samples gives 10 points. Undo and redo need the two halves in this
        // order.
        positions.insert(positions.end(), after.begin(), after.end());
        // Pushed after the move, as the total offset and the final places aren't known earlier.
        // The record needs nothing from the document, so this order does no harm.
        EXPECT_TRUE(m_history.pushPenStrokeMove(index, tx, ty, moved, "", positions));
        return "pen strokes";
    }

    // A picture or a frame added to a layer's materials, or the current
    // material moved, turned or stretched: its record holds the placement
    // before the edit, put back for the push as the path tools do.
    const char* editMaterials()
    {
        const std::vector<int> layers = kindLayers();
        if (layers.empty())
            return nullptr;
        const int index = pickFrom(layers);
        CMangaLayer& layer = *m_doc.layerAt(index);
        CMaterialList& list = layer.materials();
        const double dx = pick(400) / 4.0 - 50.0, dy = pick(400) / 4.0 - 50.0;
        // Adds when there is nothing to edit, and otherwise in one draw of five while the list
        // holds fewer than 1024.
        if (list.count() == 0 || (chance(20) && list.count() < 1024)) {
            TMaterialPlacement p;
            if (chance(50)) {
                CImage32 pic(12 + pick(20), 8 + pick(20));
                pic.fill(0xFF000000u | m_rng());
                // A single translucent pixel keeps the picture from being uniform. The size is at
                // least 12 by 8, so (1, 2) is always inside it.
                pic.setPixel(1, 2, 0x80FFFFFFu);
                p.setTransform(60 + dx, 60 + dy, 1, 1, 0);
                const CMaterial* m = list.addImage(pic, p, true);
                // An added picture must go into the record with its pixels. Frames have none and
                // pass an empty grid.
                EXPECT_TRUE(m && m_history.pushMaterialAdded(layer, index, m->pixels, "Add Material"));
            } else if (chance(50)) {
                p.setFrameRect(10 + dx, 20, 120, 90 + dy, 1 + pick(4));
                p.color = 0xFF000000u | m_rng();
                EXPECT_TRUE(list.add(p, true, true));
                EXPECT_TRUE(m_history.pushMaterialAdded(layer, index, CImageTile32(),
                                                        "Add Material (Koma)"));
            } else {
                p.setPolygon({{5, 5}, {dx + 80, 10}, {40, dy + 90}}, 2);
                EXPECT_TRUE(list.add(p, false, true));
                EXPECT_TRUE(m_history.pushMaterialAdded(layer, index, CImageTile32(),
                                                        "Div Frame (Material)"));
            }
            return "add material";
        }
        // pushMaterial takes no index of a material: it records the current one, so the choice has
        // to be made active before the push.
        list.items.setActive(pick(list.count()));
        CMaterial& m = *list.items.currentItem();
        const TMaterialPlacement saved = m.placement;
        TMaterialPlacement& p = m.placement;
        const char* name = "Move Material";
        if (m.kind == kMaterialBitmap) {
            p.x += dx;
            p.y += dy;
            if (chance(50)) {
                p.rot += dx / 40.0;
                name = "Rot Material";
            } else if (chance(50)) {
                // Never zero: dx = 0 still gives 1/1024, and dx = -50 gives about 2.5. The
                // absolute value keeps the scale positive, so the picture isn't mirrored.
                p.mulx = std::fabs(dx) / 20.0 + 1.0 / 1024.0;
                name = "Stretch Material";
            }
        } else if (m.kind == kMaterialFrameRect) {
            // Two sides move on their own, so over several edits they can pass the opposite ones;
            // normalizeFrame runs after the move and before the placement is copied for the redo
            // state.
            p.x1 += dx;
            p.y0 += dy;
            m.normalizeFrame();
            name = "Stretch Material";
        } else {
            for (TPointD& q : p.points)
                q = {q.x + dx, q.y + dy};
            m.normalizeFrame();
        }
        const TMaterialPlacement edited = p;
        // p is a reference into the live material, so the edit is already in place. The old
        // placement goes back for the moment of the push and the edited one returns after it.
        // Without this swap the record would save the edited placement and its undo would change
        // nothing.
        p = saved;
        EXPECT_TRUE(m_history.pushMaterial(layer, index, name));
        p = edited;
        list.render();
        return "material";
    }

    // The upper layer's non-zero pixels laid over the lower one.
    void mergePixels(CMangaLayer& upper, CMangaLayer& lower)
    {
        withKindGrid(upper, [&](auto& from) {
            withKindGrid(lower, [&](auto& to) {
                // The two nested lambdas are compiled for each pair of depths, and values can be
                // copied only within one depth. For unequal grids the body is left out and the
                // merge does nothing, which is why the caller picks pairs of the same kind.
                if constexpr (std::is_same_v<decltype(from), decltype(to)>) {
                    for (int y = 0; y < from.height && y < to.height; ++y)
                        for (int x = 0; x < from.width && x < to.width; ++x)
                            if (const auto v = from.getPixel(x, y))
                                to.setPixel(x, y, v);
                    // Writing single pixels can leave cells that are uniform but stored in full.
                    // Compacting brings the grid to the state in which paintRect leaves it.
                    to.compact();
                }
            });
        });
    }
};

class HistoryRandomTest : public ::testing::TestWithParam<std::tuple<int, unsigned>> {};

TEST_P(HistoryRandomTest, UndoAllGivesStartRedoAllGivesEnd)
{
    const int kind = std::get<0>(GetParam());
    // Built with the default seed, so the start document made near the end is equal to it and no
    // copy has to be kept.
    TTestDocument work(kind);
    CMangaDoc& doc = *work.doc;
    CMangaUndo history(&doc);
    // One tebibyte. The 1 is widened first because shifting a 32-bit int by 40 is undefined.
    history.setMemoryLimit(int64_t(1) << 40); // nothing trimmed: undo must reach the start
    // Mixes seed and kind, so that with kinds below 1000 no two cases share a sequence: seed 2
    // gives 2000 + kind.
    std::mt19937 rng(std::get<1>(GetParam()) * 1000u + unsigned(kind));
    CRandomEditor editor(doc, history, kind, rng);

    // Names of the edits still in force, used in the failure message to tell which edit came last.
    std::vector<std::string> done;
    // Ends at 110 records. The bound of 1000 steps stops the loop if undone steps keep eating the
    // chain, because an edit made after an undo drops the records above it.
    for (int step = 0; step < 1000 && history.count() < 110; ++step) {
        if (rng() % 100 < 15 && history.canUndo()) {
            // Undo a few steps; redo them and check nothing moved, or carry
            // on editing from there (which drops them).
            TTestDocument before(kind);
            copyDocument(doc, *before.doc);
            const int steps = 1 + int(rng() % 4);
            int undone = 0;
            while (undone < steps && history.canUndo()) {
                // Set to -1 before the call, so the assert shows that a record was really taken
                // and canUndo told the truth.
                int type = -1;
                undo(&doc, nullptr, &history, &type);
                ASSERT_NE(type, -1);
                ++undone;
            }
            if (rng() % 2) {
                for (int k = 0; k < undone; ++k) {
                    int type = -1;
                    redo(&doc, nullptr, &history, &type);
                    ASSERT_NE(type, -1);
                }
                ASSERT_EQ(compareDocuments(doc, *before.doc), "")
                    << "undo then redo of " << undone << " steps after "
                    << (done.empty() ? std::string() : done.back());
            } else {
                // Takes the names of the undone edits off. The minimum keeps the unsigned
                // subtraction from wrapping around.
                done.resize(done.size() - std::min(done.size(), size_t(undone)));
            }
            continue;
        }
        done.push_back(editor.edit());
    }
    // Steps left undone at the end would be redone below: an edit drops them.
    if (history.canRedo())
        done.push_back(editor.edit());
    ASSERT_FALSE(history.canRedo());
    ASSERT_GE(history.count(), 110); // a long chain, still inside the ring

    // A copy, since doc is about to be walked back to its start.
    TTestDocument end(kind);
    copyDocument(doc, *end.doc);
    while (history.canUndo()) {
        int type = -1;
        // Flags of 0 would mean a record that couldn't be applied, so unlike in the loop above
        // they are checked for every step.
        EXPECT_NE(undo(&doc, nullptr, &history, &type), 0u);
        ASSERT_NE(type, -1);
    }
    TTestDocument start(kind);
    EXPECT_EQ(compareDocuments(doc, *start.doc), "");
    EXPECT_EQ(history.position(), 0);
    // Undo also has to take back the document's count of changes, so that a document undone to its
    // start counts as unchanged.
    EXPECT_EQ(doc.changeCount(), 0);

    while (history.canRedo()) {
        int type = -1;
        EXPECT_NE(redo(&doc, nullptr, &history, &type), 0u);
        ASSERT_NE(type, -1);
    }
    EXPECT_EQ(compareDocuments(doc, *end.doc), "");
    EXPECT_EQ(history.position(), history.count());
}

// Google Test wants unique names made of letters, digits and underscores, so depth and seed are
// joined without separators, as in Bits8Seed1.
std::string caseName(const ::testing::TestParamInfo<std::tuple<int, unsigned>>& info)
{
    return "Bits" + std::to_string(int(layerGridDepth(std::get<0>(info.param)))) + "Seed"
           + std::to_string(std::get<1>(info.param));
}

// Five kinds by three seeds, 15 runs. The kinds are cast to int to match the tuple that the
// fixture class takes as its parameter.
INSTANTIATE_TEST_SUITE_P(EveryDepth, HistoryRandomTest,
                         ::testing::Combine(::testing::Values(int(kLayerType1Bit),
                                                              int(kLayerType8Bit),
                                                              int(kLayerType16Bit),
                                                              int(kLayerType32Bit),
                                                              int(kLayerType64Bit)),
                                            ::testing::Values(1u, 2u, 3u)),
                         caseName);

} // namespace
} // namespace vemo::test
