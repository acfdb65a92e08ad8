// What a save writes after an undo or a redo. The fast save copies the
// stored chunks of every layer nothing marked changed, so every undo and redo
// must mark each layer it puts anything back into. Each record kind the
// history knows runs through three roads over the sample document:
//
//   edit, save, undo, fast save, reopen;
//   save, edit, undo, fast save, redo, fast save, reopen;
//   save, edit, undo, redo, fast save, reopen;
//
// and after each fast save the file read back must be the document in
// memory, and what a full save of it reads back. A record kind without a
// row here fails the test, so a new kind cannot leave the history without
// being run through these roads.
#include "formats/kvp/kvp_document.h"

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/pen_layer_strokes.h"
#include "formats/kvp/kvp_copy.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"
#include "kvp_sample_doc.h"
#include "kvp_test_files.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

// Sample document layers (bottom first).
constexpr int kInk = 0;     // 1-bit, with a mask
constexpr int kTone = 1;    // 8-bit
constexpr int kDeep = 3;    // 64-bit
constexpr int kColour = 5;  // 32-bit, moved, with a mask and materials
constexpr int kShapes = 7;  // vector
constexpr int kPen = 9;     // pen
constexpr int kHidden = 11; // 32-bit, hidden and locked
constexpr int kScreen = 12; // 8-bit with a halftone screen

// The pixel size picks one branch at compile time, so a wide constant is never narrowed into a
// small pixel. A two-byte pixel gets 0x4321; anything that is not one, two or four bytes wide
// takes the last branch.
template <class P>
P paintValue()
{
    if constexpr (sizeof(P) == 1)
        return P(1);
    else if constexpr (sizeof(P) == 2)
        return P(0x4321);
    else if constexpr (sizeof(P) == 4)
        return P(0xFF20A040u);
    else
        return P(0xFFFF123456789ABCull);
}

template <class Grid>
void fillGridRect(Grid& grid, TRect r, typename Grid::Pixel value)
{
    // Clipping comes first because setPixel is then called for positions inside the grid alone. A
    // rectangle wholly outside becomes empty and the loops write nothing.
    r.setIntersection(r, TRect(grid.width, grid.height));
    // The rectangle holds a corner and a size, so the end of each loop is corner plus size, itself
    // excluded.
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            grid.setPixel(x, y, value);
    // This runs after the loops, so it works on the final pixels, and on the clipped rectangle
    // rather than the one passed in.
    grid.compactRect(r);
}

// The canvas rectangle of the layer painted (or erased) in its kind's grid.
void paintLayer(CMangaLayer& layer, const TRect& onCanvas, bool erase = false)
{
    // Subtracting the layer's offset turns canvas coordinates into the grid's own. With an offset
    // of (20, 10), the corner (40, 30) on the canvas is (20, 20) in the grid.
    const TRect r(onCanvas, -layer.offsetX(), -layer.offsetY());
    // The generic lambda is compiled for each grid type, so one body paints any raster kind and
    // takes the pixel type from the grid it is given.
    withKindGrid(layer, [&](auto& grid) {
        using P = typename std::decay_t<decltype(grid)>::Pixel;
        // Erasing writes zero through the same path as painting, so both are clipped and compacted
        // alike.
        fillGridRect(grid, r, erase ? P(0) : paintValue<P>());
    });
}

// A mask has an offset of its own, apart from its layer's, so the rectangle is shifted by the
// mask's offset here. A layer without a mask is left as it is, with no failure reported.
void paintMask(CMangaLayer& layer, const TRect& onCanvas)
{
    if (CLayerMask* mask = layer.mask())
        fillGridRect(mask->image, TRect(onCanvas, -mask->offsetX(), -mask->offsetY()), 0x2222);
}

void paintSelection(CMangaDoc& doc, const TRect& r)
{
    // The document must have a current selection, as the pointer is used unchecked.
    CMangaSelect& s = *doc.currentSelection();
    // No offset is taken off: the selection mask is addressed with the rectangle as given, unlike
    // a layer or a layer mask.
    fillGridRect(s.mask, r, 200);
    s.mode = kSelectModeShape;
    // The rebuild comes last because it has to see both the new mask pixels and the new mode.
    s.rebuildAll();
}

// The edits record and paint this same rectangle. Pushes such as pushRect8 get it as a rectangle
// of the grid, while paintLayer takes it on the canvas, so the two cover the same pixels only on a
// layer whose offset is zero. Pick such a layer for a new edit of that sort, or shift the
// rectangle as editMask does.
const TRect kArea(40, 30, 150, 100);

// Indices are looked up when this runs, so an edit that inserts or removes layers must call it
// afterwards with the final positions. editPaste, for example, marks kScreen + 1, the slot its new
// layer landed in.
void finishEdit(CMangaDoc& doc, std::initializer_list<int> layers)
{
    for (int i : layers)
        doc.markLayerChanged(i);
    // Pending pen drawing is completed here, so the save and the comparisons that follow do not
    // meet a half-drawn layer.
    finishPenRenders(doc);
}

// ---- One edit per record kind, each recorded as its command records it:
// the push first (after it, for an addition), then the change, then the
// changed marks the command leaves.

void editDocument(CMangaDoc& doc, CMangaUndo& h)
{
    // A failed ASSERT in these helpers returns from the helper alone, and the calling test goes
    // on. That is why the tests ask canUndo() after the edit.
    ASSERT_TRUE(h.pushDocument(doc, "Merge All", nullptr));
    doc.setDpi(600);
    paintLayer(*doc.layerAt(kTone), kArea);
    paintLayer(*doc.layerAt(kHidden), kArea);
    // Taking out layer 12 leaves the indices below it alone, so kTone (1) and kHidden (11) still
    // name the painted layers when they are marked.
    doc.layers().removeAt(kScreen);
    doc.setCurrentLayer(0);
    finishEdit(doc, {kTone, kHidden});
}

void editDpi(CMangaDoc& doc, CMangaUndo& h)
{
    // The record is handed the old and the new value, so the old one must be read before setDpi.
    // No layer is marked, as no layer changes.
    ASSERT_TRUE(h.pushDpi(doc.dpi(), 600, "Resolution"));
    doc.setDpi(600);
}

void editBackground(CMangaDoc& doc, CMangaUndo& h)
{
    // The push reads the old colour and checker setting from the document, so both setters have to
    // follow it.
    ASSERT_TRUE(h.pushBackground(doc, "Background Color"));
    doc.setBackgroundColor(0xFF10E020u);
    doc.setCheckerBackground(true);
}

void editRotation(CMangaDoc& doc, CMangaUndo& h)
{
    // The push is given the turn and no pixels, and the next call applies that same turn. A half
    // turn keeps the canvas width and height.
    ASSERT_TRUE(h.pushRotateCanvas(kRotate180, "Rotate (180deg)"));
    ASSERT_TRUE(turnDocumentAsRecorded(doc, kRotate180, false, nullptr));
    finishPenRenders(doc);
}

// A stroke of the brush: its dirty cells.
void editStroke32(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kHidden);
    // The dirty grid must match the layer's size and be marked before the push, since
    // pushRegions32 learns which area to keep from it and not from a rectangle.
    CDirtyGrid dirty(layer.width(), layer.height(), 128);
    dirty.markRect(kArea);
    ASSERT_TRUE(h.pushRegions32(layer.grid32, dirty, kHidden, "Brush"));
    paintLayer(layer, kArea);
    finishEdit(doc, {kHidden});
}

// A fill.
void editFill8(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kTone);
    // The push must read grid8 before paintLayer overwrites it; afterwards the old pixels are
    // gone.
    ASSERT_TRUE(h.pushRect8(layer.grid8, kArea, kTone, "Fill (Rect)"));
    paintLayer(layer, kArea);
    finishEdit(doc, {kTone});
}

void editFill1(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kInk);
    ASSERT_TRUE(h.pushRect1(layer.grid1, kArea, kInk, "Fill (Rect)"));
    // This edit erases, so it writes 0 where the other single-layer fills write paintValue.
    paintLayer(layer, kArea, true);
    finishEdit(doc, {kInk});
}

void editSelection(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaSelect& s = *doc.currentSelection();
    // Pixels, selection index and mode are all recorded, because paintSelection changes the mode
    // along with the mask. No layer is marked, as the selection belongs to none of them.
    ASSERT_TRUE(h.pushSelection(s.mask, kArea, doc.currentSelectionIndex(), s.mode, "Select (Rect)"));
    paintSelection(doc, kArea);
}

void editFill64(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kDeep);
    ASSERT_TRUE(h.pushRect64(layer.grid64, kArea, kDeep, "Fill (Rect)"));
    paintLayer(layer, kArea);
    finishEdit(doc, {kDeep});
}

// A stroke on a layer's mask.
void editMask(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kColour);
    CLayerMask& mask = *layer.mask();
    // The same shift paintMask makes, so the recorded rectangle and the painted one agree even if
    // the mask is moved.
    const TRect onMask(kArea, -mask.offsetX(), -mask.offsetY());
    ASSERT_TRUE(h.pushMaskRect(mask.image, onMask, kColour, "Brush"));
    paintMask(layer, kArea);
    finishEdit(doc, {kColour});
}

// A filter on one layer.
void editFilter(CMangaDoc& doc, CMangaUndo& h)
{
    // The whole layer goes into the record, so no rectangle has to match the area painted.
    ASSERT_TRUE(h.pushLayer(*doc.layerAt(kScreen), kScreen, "Filter (Gauss)"));
    paintLayer(*doc.layerAt(kScreen), kArea);
    finishEdit(doc, {kScreen});
}

void editTwoLayers(CMangaDoc& doc, CMangaUndo& h)
{
    // Layers come first and then their indices in the same order; swapping one pair would put each
    // layer's content back into the other's slot.
    ASSERT_TRUE(h.pushTwoLayers(*doc.layerAt(kTone), *doc.layerAt(kHidden), kTone, kHidden,
                                "Two Layers"));
    paintLayer(*doc.layerAt(kTone), kArea);
    paintLayer(*doc.layerAt(kHidden), kArea);
    finishEdit(doc, {kTone, kHidden});
}

void editLayerAndSelection(CMangaDoc& doc, CMangaUndo& h)
{
    // One record covers both changes, so a single undo has to bring back the layer and the
    // selection together.
    ASSERT_TRUE(h.pushLayerAndSelection(*doc.layerAt(kTone), kTone, *doc.currentSelection(),
                                        "Layer Mirror"));
    paintLayer(*doc.layerAt(kTone), kArea);
    paintSelection(doc, kArea);
    finishEdit(doc, {kTone});
}

// A transform of a range of layers.
void editTransform(CMangaDoc& doc, CMangaUndo& h)
{
    // kInk and kTone are neighbours (0 and 1), so the range holds just the two layers edited
    // below. The mask of kInk is painted as well, so the undo has to put back a mask and not only
    // pixels.
    ASSERT_TRUE(h.pushLayersAt(doc, kInk, kTone, "Transform F"));
    paintLayer(*doc.layerAt(kInk), kArea);
    paintMask(*doc.layerAt(kInk), kArea);
    paintLayer(*doc.layerAt(kTone), kArea);
    finishEdit(doc, {kInk, kTone});
}

// A filter on the selected layers.
void editFilterMany(CMangaDoc& doc, CMangaUndo& h)
{
    ASSERT_TRUE(h.pushLayers(doc, {kTone, kHidden}, true, "Filter (Noise)"));
    paintLayer(*doc.layerAt(kTone), kArea);
    paintLayer(*doc.layerAt(kHidden), kArea);
    // The selection changes along with the layers, yet only the layers are passed to finishEdit.
    paintSelection(doc, kArea);
    finishEdit(doc, {kTone, kHidden});
}

// The eraser with "All Layers": one stroke through several layers.
void editEraseThrough(CMangaDoc& doc, CMangaUndo& h)
{
    // The list has gaps (0, 1, 5, 11) and mixes 1-bit, 8-bit and 32-bit layers, so one record must
    // handle several pixel kinds. paintLayer shifts the area separately for each, which matters
    // for the moved kColour.
    const std::vector<int> layers = {kInk, kTone, kColour, kHidden};
    ASSERT_TRUE(h.pushLayersRegion(doc, layers, kArea, false, "Brushes"));
    for (int i : layers)
        paintLayer(*doc.layerAt(i), kArea, true);
    // finishEdit takes an initializer list and cannot accept the vector, so the indices are
    // written out again; keep the two lists the same.
    finishEdit(doc, {kInk, kTone, kColour, kHidden});
}

// A liquify stroke: the layers follow the displacement.
void editLiquify(CMangaDoc& doc, CMangaUndo& h)
{
    // The buffers are sized before use; otherwise the fill would be clipped to whatever size they
    // had.
    doc.resizeStrokeBuffers();
    CStrokeBuffers& buffers = doc.strokeBuffers();
    const std::vector<int> layers = {kTone, kHidden};
    // The spare still holds the displacement from before the stroke, which is what the record
    // needs. displacement64 is written only after the push.
    ASSERT_TRUE(h.pushLiquify(doc, layers, buffers.displacementSpare, kArea, "Liquify"));
    fillGridRect(buffers.displacement64, kArea, 0x0003000000020000ull);
    // The spare catches up once the stroke is done, so it would be the right "before" state for a
    // next stroke.
    buffers.displacementSpare = buffers.displacement64;
    for (int i : layers)
        paintLayer(*doc.layerAt(i), kArea);
    finishEdit(doc, {kTone, kHidden});
}

// The liquify committed.
void editLiquifyDone(CMangaDoc& doc, CMangaUndo& h)
{
    doc.resizeStrokeBuffers();
    CStrokeBuffers& buffers = doc.strokeBuffers();
    // The displacement is filled before the push here, the reverse of editLiquify: the committed
    // state starts with a displacement in place, and the commit is what clears it.
    fillGridRect(buffers.displacement64, kArea, 0x0003000000020000ull);
    buffers.displacementSpare = buffers.displacement64;
    const std::vector<int> layers = {kTone, kHidden};
    ASSERT_TRUE(h.pushLiquifyDone(doc, layers, buffers.displacement64, kArea, "Liquify Done"));
    // Clearing must follow the push, which was passed displacement64 while it still held the fill.
    buffers.displacement64.clear();
    buffers.displacementSpare.clear();
    for (int i : layers)
        paintLayer(*doc.layerAt(i), kArea);
    finishEdit(doc, {kTone, kHidden});
}

// A paste as a new layer.
void editPaste(CMangaDoc& doc, CMangaUndo& h)
{
    // Read before the insertion, because setCurrentLayer below replaces it and the record needs
    // the index that was current earlier.
    const int before = doc.currentIndexOrNone();
    CMangaLayer* layer = newLayer(doc, kLayerType32Bit, 50);
    paintLayer(*layer, kArea);
    ASSERT_TRUE(doc.layers().insert(layer, kScreen + 1));
    doc.setCurrentLayer(kScreen + 1);
    // The push names the new layer by index alone, so the layer must already sit at kScreen + 1
    // (13).
    ASSERT_TRUE(h.pushLayerAdd(kScreen + 1, before, "Paste"));
    finishEdit(doc, {kScreen + 1});
}

void editLayerDeleted(CMangaDoc& doc, CMangaUndo& h)
{
    // The layer is pushed while it is still in the list; after removeAt the reference could no
    // longer be relied on.
    ASSERT_TRUE(h.pushLayerDeleted(*doc.layerAt(kHidden), kHidden, "Layer (Delete)"));
    doc.layers().removeAt(kHidden);
    // No layer is marked, since those left in the document keep their content. The undo brings
    // back a layer for which a file saved after the deletion has no chunks.
    doc.setCurrentLayer(kHidden - 1);
}

void editLayerMove(CMangaDoc& doc, CMangaUndo& h)
{
    ASSERT_TRUE(h.pushLayerMove(doc, kShapes, kHidden, "Layer (Insert)"));
    // Only the order changes, so nothing is marked.
    ASSERT_TRUE(doc.layers().move(kShapes, kHidden));
    // Slot 7 is made current, and after the move it holds a different layer than before.
    doc.setCurrentLayer(kShapes);
}

void editLayerStack(CMangaDoc& doc, CMangaUndo& h)
{
    // One record stands for both moves below, so a single undo has to reverse the two together.
    ASSERT_TRUE(h.pushLayerStack(doc, "Layer (Inserts)"));
    ASSERT_TRUE(doc.layers().move(kShapes, kScreen));
    // This index counts in the stack as the first move left it, not in the original order.
    ASSERT_TRUE(doc.layers().move(kShapes + 1, kScreen));
    doc.setCurrentLayer(kShapes);
}

void editMaskAdded(CMangaDoc& doc, CMangaUndo& h)
{
    // For this addition the change comes before the push, and a null result ends the edit with
    // nothing recorded.
    ASSERT_NE(doc.layerAt(kTone)->createMaskForEdit(), nullptr);
    ASSERT_TRUE(h.pushMaskAdded(kTone, "Layer Mask"));
    finishEdit(doc, {kTone});
}

void editMaskRemoved(CMangaDoc& doc, CMangaUndo& h)
{
    // The mask has to be recorded while the layer still has it. The value removeMask returns is
    // dropped on purpose, hence the cast.
    ASSERT_TRUE(h.pushMaskRemoved(*doc.layerAt(kColour), kColour, "Remove Mask"));
    (void)doc.layerAt(kColour)->removeMask();
    finishEdit(doc, {kColour});
}

void editMergeDown(CMangaDoc& doc, CMangaUndo& h)
{
    // Both layers are recorded before either changes: the upper one is about to be removed and the
    // lower one painted over in place of a real merge.
    ASSERT_TRUE(h.pushMergeDown(*doc.layerAt(kScreen), kScreen, *doc.layerAt(kHidden), kHidden,
                                false, "Merge Down"));
    paintLayer(*doc.layerAt(kHidden), kArea);
    doc.layers().removeAt(kScreen);
    doc.setCurrentLayer(kHidden);
    // Only the lower layer is marked. Its index, 11, is not affected by the removal of 12.
    finishEdit(doc, {kHidden});
}

void editLayerProperty(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kTone);
    // The property block and the three effect values are passed separately, and the edit below
    // touches both groups: opacity and name in the block, width in the effect.
    ASSERT_TRUE(h.pushLayerProperty(kTone, layer.property(), layer.effect().type(),
                                    layer.effect().width(), layer.effect().alpha(), "Opacity"));
    layer.setOpacity(40);
    layer.setName(L"renamed");
    layer.effect().setWidth(3);
    finishEdit(doc, {kTone});
}

void editLayersProperty(CMangaDoc& doc, CMangaUndo& h)
{
    ASSERT_TRUE(h.pushLayersProperty(doc, {kTone, kHidden}, "Opacity2"));
    // Each layer gets a different change, so an undo that mixed up the two entries would show in
    // the property comparison.
    doc.layerAt(kTone)->setOpacity(90);
    doc.layerAt(kHidden)->setDraft(false);
    finishEdit(doc, {kTone, kHidden});
}

void editMaskEnabled(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kColour);
    ASSERT_TRUE(h.pushMaskEnabled(layer, kColour, "Enable LM"));
    // Toggling makes this a real change whichever state the sample starts in; a fixed value might
    // equal the old one.
    layer.mask()->enabled = layer.mask()->enabled ? 0 : 1;
    finishEdit(doc, {kColour});
}

void editVisibility(CMangaDoc& doc, CMangaUndo& h)
{
    ASSERT_TRUE(h.pushVisibility(doc, "Layer Visible"));
    doc.layerAt(kTone)->setVisible(false);
    // The two layers flip in opposite directions, as kHidden starts out hidden. A restore that set
    // one value for both would be caught.
    doc.layerAt(kHidden)->setVisible(true);
    finishEdit(doc, {kTone, kHidden});
}

void editCombine(CMangaDoc& doc, CMangaUndo& h)
{
    ASSERT_TRUE(h.pushLayerOrder(doc, "Combine In Folder"));
    // The last argument, 60, is the folder's id: setParentId(60) below refers to it, so the two
    // numbers must stay equal.
    CMangaLayer* folder = newLayer(doc, kLayerTypeFolder, 60);
    folder->setBlendMode(0);
    // The folder goes in at 12, directly above kHidden, which pushes kScreen up to 13. The index
    // kHidden stays valid for the lines that follow.
    ASSERT_TRUE(doc.layers().insert(folder, kHidden + 1));
    doc.layerAt(kHidden)->setParentId(60);
    // The opacity changes besides the order and the parent, so the undo has to restore properties
    // as well as the stack.
    doc.layerAt(kHidden)->setOpacity(77);
    doc.setCurrentLayer(kHidden + 1);
    finishEdit(doc, {kHidden, kHidden + 1});
}

void editLayerOffset(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& layer = *doc.layerAt(kHidden);
    // The push and fitLayerExtent are given the same new offset (40, -20); if they differed, a
    // redo would not lead back to the edited state.
    ASSERT_TRUE(h.pushLayerOffset(layer, kHidden, 40, -20, "Move Layer"));
    fitLayerExtent(layer, 40, -20);
    finishEdit(doc, {kHidden});
}

void editLayersMove(CMangaDoc& doc, CMangaUndo& h)
{
    // One 8-bit, one vector and one 32-bit layer, so the move covers objects as well as pixels.
    // The push is handed just the indices and the distance, which must equal the ones given to
    // shiftLayers.
    const std::vector<int> layers = {kTone, kShapes, kHidden};
    ASSERT_TRUE(h.pushLayersMove(layers, 30, 10, "Move"));
    shiftLayers(doc, nullptr, layers, 30, 10);
    finishEdit(doc, {kTone, kShapes, kHidden});
}

// The layer is looked up on each call, so this returns whatever sits at index 7. The edits that
// use it do not reorder layers.
CMangaLayer& shapes(CMangaDoc& doc)
{
    return *doc.layerAt(kShapes);
}

void editObject(CMangaDoc& doc, CMangaUndo& h)
{
    CVectorObject& object = *shapes(doc).vectorObjects().objects().at(0);
    ASSERT_TRUE(h.pushVectorObject(object, kShapes, 0, "Anchor (Move)"));
    object.translate(5, 3);
    // The layer's picture is drawn from its objects, so it is refreshed after each change to them
    // and before the layer is marked. The other vector edits keep the same order.
    shapes(doc).refreshVectorImage();
    finishEdit(doc, {kShapes});
}

void editObjectAdded(CMangaDoc& doc, CMangaUndo& h)
{
    TPtrArray<CVectorObject>& objects = shapes(doc).vectorObjects().objects();
    // Taken before the insertion, so the count is the index of the new last object. With five
    // objects, at is 5 and the new one becomes the sixth.
    const int at = objects.count();
    CVectorObject* polygon = doc.insertVectorObject(&shapes(doc), at);
    ASSERT_NE(polygon, nullptr);
    polygon->setPolygon({{10, 10}, {90, 20}, {40, 80}}, false, 1.0);
    shapes(doc).refreshVectorImage();
    // The push comes once the polygon has its points, and names it by layer and position.
    ASSERT_TRUE(h.pushVectorAdded(kShapes, at, "Add (Polygon)"));
    finishEdit(doc, {kShapes});
}

// An object deleted, whose undo puts it back.
void editObjectDeleted(CMangaDoc& doc, CMangaUndo& h)
{
    TPtrArray<CVectorObject>& objects = shapes(doc).vectorObjects().objects();
    // The object is recorded while it is still in the list, since the reference leads to the one
    // removeAt is about to take out.
    ASSERT_TRUE(h.pushVectorObject2(*objects.at(1), kShapes, 1, "Delete Object"));
    ASSERT_TRUE(objects.removeAt(1));
    shapes(doc).refreshVectorImage();
    finishEdit(doc, {kShapes});
}

void editObjectProperty(CMangaDoc& doc, CMangaUndo& h)
{
    CVectorObject& object = *shapes(doc).vectorObjects().objects().at(0);
    // Only the property struct is passed, not the object's points, so the edit must stay within
    // props.
    ASSERT_TRUE(h.pushObjectProperty(object.props, kShapes, 0, "Object Property"));
    object.props.color = 0xFF00C000u;
    object.props.alpha = 100;
    shapes(doc).refreshVectorImage();
    finishEdit(doc, {kShapes});
}

void editObjectOrder(CMangaDoc& doc, CMangaUndo& h)
{
    TPtrArray<CVectorObject>& objects = shapes(doc).vectorObjects().objects();
    // The three integers are the layer, the old position and the new one, and must match the move
    // below.
    ASSERT_TRUE(h.pushThreeInts(kShapes, 1, 3, "Object Order"));
    ASSERT_TRUE(objects.move(1, 3));
    objects.setActive(1);
    shapes(doc).refreshVectorImage();
    finishEdit(doc, {kShapes});
}

void editObjectsShifted(CMangaDoc& doc, CMangaUndo& h)
{
    // The push receives no object indices, so the selection has to be set first for it to know
    // which objects are meant.
    shapes(doc).vectorObjects().select({0, 1});
    ASSERT_TRUE(h.pushVectorShift(shapes(doc), kShapes, 4.0, -3.0, "Move Vector"));
    // The loop goes through the indices the record itself stored, so the objects moved are exactly
    // those an undo will move back.
    for (int32_t i : h.lastEntry()->indices)
        shapes(doc).vectorObjects().objects().at(i)->translate(4, -3);
    shapes(doc).refreshVectorImage();
    finishEdit(doc, {kShapes});
}

void editObjectsTurned(CMangaDoc& doc, CMangaUndo& h)
{
    shapes(doc).vectorObjects().select({0, 1});
    ASSERT_TRUE(h.pushVectorTransform(shapes(doc), kShapes, 0.5, 100, 80, "Rotate Vector"));
    // Angle and centre repeat the values pushed above. If one is changed alone, a redo would turn
    // the objects differently from the edit.
    for (int32_t i : h.lastEntry()->indices)
        shapes(doc).vectorObjects().objects().at(i)->rotatePoints(0.5, 100, 80);
    shapes(doc).refreshVectorImage();
    finishEdit(doc, {kShapes});
}

CMaterialList& materials(CMangaDoc& doc)
{
    return doc.layerAt(kColour)->materials();
}

void editMaterialAdded(CMangaDoc& doc, CMangaUndo& h)
{
    TMaterialPlacement frame;
    frame.setFrameRect(10, 20, 110, 120, 3);
    frame.color = 0xFF00FF00u;
    // The frame is added before it is recorded, and a null result stops the edit before the push.
    ASSERT_NE(materials(doc).add(frame, true, true), nullptr);
    ASSERT_TRUE(h.pushMaterialAdded(*doc.layerAt(kColour), kColour, CImageTile32(),
                                    "Add Material (Koma)"));
    // The layer's pixels come from its materials, so render() follows each change to the list and
    // precedes the mark, here and in the other material edits.
    materials(doc).render();
    finishEdit(doc, {kColour});
}

void editMaterialDeleted(CMangaDoc& doc, CMangaUndo& h)
{
    // pushMaterialDeleted gets no item index, so the active item tells it which one to keep. It
    // must be the one removed below.
    materials(doc).items.setActive(2);
    ASSERT_TRUE(h.pushMaterialDeleted(*doc.layerAt(kColour), kColour, "Delete Material"));
    ASSERT_TRUE(materials(doc).items.removeAt(2));
    materials(doc).render();
    finishEdit(doc, {kColour});
}

void editMaterial(CMangaDoc& doc, CMangaUndo& h)
{
    // As with the deletion, the active item picks what is recorded, so it must be the item changed
    // below.
    materials(doc).items.setActive(1);
    ASSERT_TRUE(h.pushMaterial(*doc.layerAt(kColour), kColour, "Move Material"));
    CMaterial& m = *materials(doc).items.at(1);
    m.setFrameRect(5, 5, 60, 70, 2);
    m.placement.color = 0xFF0000FFu;
    materials(doc).render();
    finishEdit(doc, {kColour});
}

void editMaterialOrder(CMangaDoc& doc, CMangaUndo& h)
{
    ASSERT_TRUE(h.pushMaterialOrder(*doc.layerAt(kColour), kColour, 0, 2, "Lower"));
    ASSERT_TRUE(materials(doc).items.move(2, 0));
    materials(doc).items.setActive(2);
    materials(doc).render();
    finishEdit(doc, {kColour});
}

// A stroke on the pen layer: its pixels and the stroke itself.
void editPenStroke(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& pen = *doc.layerAt(kPen);
    // The whole layer is recorded rather than the stroke's area, because redrawPenStrokes below
    // may draw anywhere on it.
    ASSERT_TRUE(h.pushRect32Pen(pen.grid32, TRect(pen.width(), pen.height()), kPen, "Brush"));
    CBrushInfo ink;
    ink.setRadius(4.0, true);
    ink.alpha = 1.0;
    CPenStroke stroke;
    stroke.setBrush(&ink);
    for (int i = 0; i < 6; ++i) {
        TPenSample p;
        // The six samples run in a straight line from (50, 150) to (200, 100), with the last value
        // rising from 2000 to 2050.
        p.set(50.0 + 30.0 * i, 150.0 - 10.0 * i, 0.8, 0.0, 2000 + 10 * i);
        stroke.addSample(p);
    }
    TDabColor colours;
    colours.initFromBrush(ink);
    colours.foreground = 0xFF208040u;
    // appendStroke returns the stroke held by the layer, so the seed goes into that one and not
    // into the local. It is fixed before the redraw, so the stroke is drawn with a known seed.
    pen.penStrokes().appendStroke(stroke, colours).seed = 77;
    pen.redrawPenStrokes();
    finishEdit(doc, {kPen});
}

void editPenStrokesMoved(CMangaDoc& doc, CMangaUndo& h)
{
    CMangaLayer& pen = *doc.layerAt(kPen);
    // The distance has fractions, so a record that rounded it would not bring the stroke back to
    // its place. Index 1 requires the sample's pen layer to hold at least two strokes.
    ASSERT_TRUE(h.pushPenStrokeMove(kPen, 6.5, -4.25, {1}, "Move Pen"));
    pen.penStrokes().moveStrokes({1}, 6.5, -4.25);
    pen.redrawPenStrokes();
    finishEdit(doc, {kPen});
}

// The type is checked against the kind applyHistory reports, so the last thing an edit pushes must
// be a record of exactly that kind.
struct TRecordCase {
    int type;
    const char* what;
    void (*edit)(CMangaDoc&, CMangaUndo&);
};

// The order of rows does not matter, as each runs on a fresh document. A new edit function is not
// run until it has a row here.
const TRecordCase kRecordCases[] = {
    {kUndoDocument, "whole document", &editDocument},
    {kUndoDpi, "resolution", &editDpi},
    {kUndoBackground, "background", &editBackground},
    {kUndoRotateCanvas, "canvas turned", &editRotation},
    {kUndoRect32, "stroke on one layer", &editStroke32},
    {kUndoRect8, "fill of an 8-bit layer", &editFill8},
    {kUndoRect1, "fill of a 1-bit layer", &editFill1},
    {kUndoSelection, "selection", &editSelection},
    {kUndoRect64, "fill of a 64-bit layer", &editFill64},
    {kUndoMaskRect, "mask edit", &editMask},
    {kUndoLayer, "filter", &editFilter},
    {kUndoTwoLayers, "two layers", &editTwoLayers},
    {kUndoLayerAndSelection, "layer and selection", &editLayerAndSelection},
    {kUndoLayersAt, "transform", &editTransform},
    {kUndoLayers, "filter on several layers", &editFilterMany},
    {kUndoLayersRegion, "erase-through over several layers", &editEraseThrough},
    {kUndoLiquify, "liquify stroke", &editLiquify},
    {kUndoLiquifyDone, "liquify committed", &editLiquifyDone},
    {kUndoLayerAdd, "paste as a layer", &editPaste},
    {kUndoLayerDeleted, "layer deleted", &editLayerDeleted},
    {kUndoLayerMove, "layer moved", &editLayerMove},
    {kUndoLayerStack, "layers reordered", &editLayerStack},
    {kUndoMaskAdded, "mask added", &editMaskAdded},
    {kUndoMaskRemoved, "mask removed", &editMaskRemoved},
    {kUndoMergeDown, "merge down", &editMergeDown},
    {kUndoLayerProperty, "layer properties", &editLayerProperty},
    {kUndoLayersProperty, "several layers' properties", &editLayersProperty},
    {kUndoMaskEnabled, "mask enabled", &editMaskEnabled},
    {kUndoVisibility, "visibility", &editVisibility},
    {kUndoLayerOrder, "combine in folder", &editCombine},
    {kUndoLayerOffset, "layer moved by an offset", &editLayerOffset},
    {kUndoLayersMove, "layers and objects moved", &editLayersMove},
    {kUndoVectorObject, "object changed", &editObject},
    {kUndoVectorAdded, "object added", &editObjectAdded},
    {kUndoVectorObject2, "object deleted", &editObjectDeleted},
    {kUndoObjectProperty, "object properties", &editObjectProperty},
    {kUndoThreeInts, "object order", &editObjectOrder},
    {kUndoVectorShift, "objects shifted", &editObjectsShifted},
    {kUndoVectorTransform, "objects turned", &editObjectsTurned},
    {kUndoMaterialAdded, "material added", &editMaterialAdded},
    {kUndoMaterialDeleted, "material deleted", &editMaterialDeleted},
    {kUndoMaterial, "material moved", &editMaterial},
    {kUndoMaterialOrder, "material order", &editMaterialOrder},
    {kUndoRect32Pen, "pen layer stroke", &editPenStroke},
    {kUndoPenStrokeMove, "pen strokes moved", &editPenStrokesMoved},
};

// Kinds with no row: what the history can record but no command or layer
// of the document reaches. A 64-bit pen layer region is only ever the
// 32-bit one's twin; nothing records it.
const std::set<int> kWithoutRow = {kUndoRect64Pen};

// What the file keeps of each layer, compared with the document: the
// property block, the size, the pixels of its kind, the mask, and how many
// materials, objects and pen strokes it holds. What an opened document draws
// from those (a vector layer's picture, a pen layer's pixels, an 8-bit
// screen's preview) is the full save's comparison's to see, as is every
// object, stroke and material in detail.
std::string compareKept(const CMangaLayer& a, const CMangaLayer& b)
{
    // The result describes the first difference found, and an empty string means equal, so each
    // step returns as soon as d has text.
    std::string d = compareProperties(a.property(), b.property());
    if (!d.empty())
        return d;
    if (a.width() != b.width() || a.height() != b.height())
        return "layer size";
    // Vector and pen layers skip the grids because their pixels are drawn from objects and strokes
    // and are not what is being checked here.
    if (!a.isVector() && !a.isPen()) {
        if (!(d = compareGrids(a.grid64, b.grid64)).empty())
            return "grid64: " + d;
        if (!(d = compareGrids(a.grid32, b.grid32)).empty())
            return "grid32: " + d;
        if (!(d = compareGrids(a.grid16, b.grid16)).empty())
            return "grid16: " + d;
        if (!(d = compareGrids(a.grid8, b.grid8)).empty())
            return "grid8: " + d;
        // The other grids are compared whatever the type, but grid1 only on 1-bit layers. The type
        // test comes first, so the comparison is not even run elsewhere.
        if (a.type() == kLayerType1Bit && !(d = compareGrids(a.grid1, b.grid1)).empty())
            return "grid1: " + d;
    }
    if (!(d = compareMasks(a, b)).empty())
        return d;
    // Counts are enough to notice a list that was not written or was copied from before the edit;
    // a changed item in a list of equal length passes here.
    if (a.materials().count() != b.materials().count())
        return "material count";
    if (a.vectorObjects().objects().count() != b.vectorObjects().objects().count())
        return "object count";
    if (a.penStrokes().strokes.size() != b.penStrokes().strokes.size())
        return "stroke count";
    return {};
}

std::string compareKept(const CMangaDoc& a, const CMangaDoc& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.dpi() != b.dpi())
        return "document settings";
    // The loop below uses a's count to index both documents, so unequal counts must return before
    // it.
    if (a.layerCount() != b.layerCount())
        return "layer count " + std::to_string(a.layerCount()) + " vs "
               + std::to_string(b.layerCount());
    for (int i = 0; i < a.layerCount(); ++i) {
        const std::string d = compareKept(*a.layerAt(i), *b.layerAt(i));
        if (!d.empty())
            return "layer " + std::to_string(i) + ": " + d;
    }
    return {};
}

class KvpUndoSave : public KvpFileTest {
protected:
    std::unique_ptr<TOwnDoc> open(const std::wstring& file)
    {
        // The return type rules out ASSERT, which needs a void function, so a failed load is
        // reported by EXPECT and the document is returned regardless.
        auto doc = std::make_unique<TOwnDoc>();
        TKvpLoadParam param;
        EXPECT_TRUE(openKvp(**doc, file, param, nullptr));
        // Pen strokes are drawn before anyone compares, so both reopened documents reach
        // compareDocuments in the same finished state.
        finishPenRenders(**doc);
        return doc;
    }

    void saveAs(CMangaDoc& doc, const std::wstring& file)
    {
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpFile(doc, file, param)) << "error code " << param.errorCode;
    }

    // Ctrl+S: the fast save over the document's own file, which must have
    // taken the fast road.
    void fastSave(CMangaDoc& doc, const std::wstring& file)
    {
        TKvpFastSaveInfo info;
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpDocument(doc, file, true, info, param));
        // Without this check a save that fell back to writing everything would pass the
        // comparisons while the copying of stored chunks went untested. EXPECT lets the
        // comparisons run even so.
        EXPECT_FALSE(info.stepTimes.empty()) << "the fast save fell back to the full one";
    }

    // The file read back is the document, and what a full save of it reads
    // back.
    void expectFileHolds(CMangaDoc& doc, const std::wstring& file, const char* step)
    {
        SCOPED_TRACE(step);
        // The file is read into a new document, so nothing left in memory can hide a chunk that
        // was not written.
        auto back = open(file);
        EXPECT_EQ(compareKept(doc, **back), "") << "the file is not the document";
        // The full copy goes under another name, so the file under test stays as the fast save
        // left it, ready for the next fast save over it.
        const std::wstring whole = path("whole.kvp");
        TKvpSaveParam param;
        ASSERT_TRUE(writeKvpCopy(doc, whole, param));
        auto full = open(whole);
        // Both sides have been loaded from disk, so pictures an opened document draws for itself
        // are built the same way on each and can be compared in detail.
        EXPECT_EQ(compareDocuments(**full, **back), "") << "the file is not what a full save writes";
    }

    // An undo or redo, and the pen strokes drawn as the canvas's timer
    // draws them.
    static void step(int direction, CMangaDoc& doc, CMangaUndo& history, int type)
    {
        // Record kinds count from 0, so -1 cannot be taken for one if applyHistory leaves the
        // value untouched.
        int applied = -1;
        // Direction 0 undoes and 1 redoes; a result of 0 is treated as nothing applied.
        EXPECT_NE(applyHistory(direction, &doc, nullptr, &history, &applied), 0u);
        EXPECT_EQ(applied, type);
        finishPenRenders(doc);
    }
};

TEST_F(KvpUndoSave, EveryRecordKindHasARow)
{
    std::set<int> rows;
    // insert reports false for a kind already present, which catches a row copied without changing
    // its type.
    for (const TRecordCase& c : kRecordCases)
        EXPECT_TRUE(rows.insert(c.type).second) << "two rows for kind " << c.type;
    // The upper bound is included, so a kind is covered by this check as long as kUndoLastType is
    // not below it.
    for (int type = 0; type <= kUndoLastType; ++type)
        EXPECT_TRUE(rows.count(type) || kWithoutRow.count(type))
            << "record kind " << type << " is not run through the saves";
}

TEST_F(KvpUndoSave, TheFastSaveAfterAnUndoWritesWhatTheDocumentHolds)
{
    for (const TRecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = path("undo.kvp");
        // A new sample for each row keeps one edit from affecting the next. The file name is
        // reused, and the full save replaces what the previous row left.
        CSampleDoc sample;
        CMangaDoc& doc = *sample;
        // Declared after the sample, so it is destroyed first, while the document it points to
        // still exists.
        CMangaUndo history(&doc);
        c.edit(doc, history);
        // Stops the test if the edit returned early before recording anything, since an undo would
        // then have nothing to act on.
        ASSERT_TRUE(history.canUndo());
        // The file now holds the edited state. If the undo fails to mark a layer it restores, the
        // fast save copies the edited chunks and the comparison shows them.
        saveAs(doc, file);
        step(0, doc, history, c.type);
        fastSave(doc, file);
        expectFileHolds(doc, file, "undone");
    }
}

TEST_F(KvpUndoSave, TheFastSaveAfterARedoWritesWhatTheDocumentHolds)
{
    for (const TRecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = path("redo.kvp");
        CSampleDoc sample;
        CMangaDoc& doc = *sample;
        CMangaUndo history(&doc);
        // Saved before the edit, so the stored chunks are those of the untouched sample.
        saveAs(doc, file);
        c.edit(doc, history);
        ASSERT_TRUE(history.canUndo());
        step(0, doc, history, c.type);
        // This save settles the file on the undone state, so the redo that follows has to mark its
        // layers itself; one it missed would keep its old pixels in the file.
        fastSave(doc, file);
        expectFileHolds(doc, file, "undone");
        step(1, doc, history, c.type);
        fastSave(doc, file);
        expectFileHolds(doc, file, "redone");
    }
}

// Undo and redo with no save between them, then Ctrl+S over the file from
// before the edit.
TEST_F(KvpUndoSave, TheFastSaveAfterAnUndoAndARedoWritesWhatTheDocumentHolds)
{
    for (const TRecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = path("again.kvp");
        CSampleDoc sample;
        CMangaDoc& doc = *sample;
        CMangaUndo history(&doc);
        saveAs(doc, file);
        c.edit(doc, history);
        ASSERT_TRUE(history.canUndo());
        step(0, doc, history, c.type);
        step(1, doc, history, c.type);
        // The file still dates from before the edit while the document is back in its edited
        // state, so a mark lost in the undo or the redo would leave old chunks in place.
        fastSave(doc, file);
        expectFileHolds(doc, file, "undone and redone");
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID

namespace MARROWLARK_UNITY_ID {
namespace {

// A record that changes only the property block leaves every layer's
// chunks as saved: the fast save writes the new properties with the
// document's records and copies the pixels, undone or redone.
TEST_F(KvpUndoSave, APropertyRecordMarksNoChunkForWritingAgain)
{
    for (const TRecordCase& c : kRecordCases) {
        // These three kinds are picked because their records hold properties and no pixels; the
        // other rows are passed over.
        if (c.type != kUndoLayerProperty && c.type != kUndoLayersProperty && c.type != kUndoVisibility)
            continue;
        SCOPED_TRACE(c.what);
        const std::wstring file = path("property.kvp");
        CSampleDoc sample;
        CMangaDoc& doc = *sample;
        CMangaUndo history(&doc);
        saveAs(doc, file);
        c.edit(doc, history);
        // The edit marked its layers through finishEdit. Clearing those marks means that any mark
        // found below was set by the undo or the redo.
        doc.clearChangedFlags();
        // The undo must come first, as the redo needs an undone record. The redo pass also starts
        // from the file the undo pass wrote.
        for (int direction : {0, 1}) {
            step(direction, doc, history, c.type);
            for (int i = 0; i < doc.layerCount(); ++i) {
                // Folders are left out of the check; the other layers are asked even if the record
                // does not touch them.
                if (!doc.layerAt(i)->isFolder()) {
                    EXPECT_FALSE(doc.layerAt(i)->needsChunksWritten())
                        << "layer " << i << (direction ? " after the redo" : " after the undo");
                }
            }
            fastSave(doc, file);
            // With no chunk marked, the new opacity, name or visibility must still reach the file,
            // which this comparison confirms after each direction.
            expectFileHolds(doc, file, direction ? "redone" : "undone");
        }
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
