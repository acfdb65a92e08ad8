// The logic of the layer dock's list: one row per listed layer (every layer
// whose folders are all open, the top of the stack on top), painted into an
// off-screen image, hit-tested, and turning presses, moves and releases into
// document changes (visibility, folder open state, current layer, edit
// target, moves by drag and drop) or requests the widget acts on. It knows
// no widgets: the widget hands it the scroll value and mouse positions,
// draws its image and the row names it lists, and sets the scroll bar.
#pragma once

#include "canvas/canvas_view.h"
#include "core/rect.h"
#include "history/update_flags.h"
#include "image/image32.h"

#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaEvent;
class CMangaLayer;

// The listed layers of a view: pointers and indices, bottom of the stack
// first; empty lists without a document.
void layerListRows(const CCanvasView* view, std::vector<CMangaLayer*>& layers,
                   std::vector<int>& indices);
// The name a row shows with its suffixes: mask or stencil kind, material
// count, opacity and halftone, bit depth, and "!!! " before a masking layer
// that is not 8-bit.
std::wstring layerRowText(const CMangaDoc& doc, int index);

// The request a press or release hands back to the widget.
struct TLayerListAction {
    int action = -1;      // TLayerListRequest, -1 none
    int layer = -1;       // the layer it is about
    int ctrlLayer = -1;   // the thumbnail's layer under Ctrl, -1 none
};

enum TLayerListRequest : int {
    kListOpenProperties = 3,   // release in the gear column
    kListSelectRange = 4,      // press with Shift only
    kListToggleSelected = 5,   // press with Ctrl only
    kListSelectPixels = 6,     // Ctrl over a thumbnail
    kListAddPixels = 7,        // Ctrl and Shift over a thumbnail
    kListLayersMoved = 8,      // release after a move
};

enum TButtonType : int { kButtonLeft = 1, kButtonRight = 2 };

// The keys that move the current row while the list has the keyboard.
enum TListKey : int {
    kListKeyUp,       // the layer above
    kListKeyDown,     // the layer below
    kListKeyPageUp,   // a page of rows up
    kListKeyPageDown, // a page of rows down
    kListKeyTop,      // the top row
    kListKeyBottom,   // the bottom row
};

// A row name the widget draws over the image: position, height, bold.
struct TLayerRowLabel {
    int x = 0;
    int y = 0;
    int height = 0;
    bool bold = false;
    std::wstring text;
};

class CLayerListView {
public:
    CLayerListView();

    static int rowHeight();
    static int eyeWidth();
    static int indentStep();
    static int clipIndent();
    static int folderIconWidth();
    // Where a row puts its thumbnails, in row coordinates: the layer
    // thumbnail's centre, the mask thumbnail's centre (both at half the row
    // height) and the link box between boxes of side `box`.
    static int thumbnailCentreX();
    static int maskCentreX();
    static TRect linkBox(int box);
    // The side of the thumbnail boxes for the document's settings.
    static int thumbnailBox(const CMangaDoc& doc);

    // The list image at the widget's size minus its scroll bar; the number of
    // listed rows, for the scroll range.
    int resize(const CCanvasView* view, int width, int height);
    void setScrollValue(int value) { m_scroll = value; }
    int scrollValue() const { return m_scroll; }
    // The row icons, copied as given: the widget draws them at the
    // interface scale from its own SVGs. The clipping mark keeps an inverted
    // copy for the dark theme. Folder icon 0 is the open one, 1 the closed.
    void setDraftIcon(const CImage32& icon) { m_draftIcon = icon; }
    void setLockIcon(const CImage32& icon) { m_lockIcon = icon; }
    void setClipIcon(const CImage32& icon);
    void setFolderIcon(const CImage32& icon, int which);
    // The gear is the widget's (it recolours it for the theme): only a
    // pointer is kept. Its column is the rightmost gear width + 4 pixels,
    // where a release opens the row's properties; none without a gear.
    void setGearIcon(const CImage32* icon) { m_gearIcon = icon; }
    int gearColumnWidth() const;

    // The row position under the stored pointer, -1 outside the rows.
    int rowAtPointer(const CCanvasView* view, int* yInRow = nullptr) const;
    // The layer index of the row under the stored pointer, -1 outside the rows.
    int layerAtPointer(const CCanvasView* view) const;
    // -1 no row, 4 left of the indent, 0 eye column, 2 folder icon, 3 the rest.
    int zoneAtPointer(const CCanvasView* view) const;
    // The layer whose properties a double click at (x, y) opens: the one of
    // the row there when x is right of the row's indent, eye column and, for
    // a folder, its icon; -1 elsewhere, where a double click is another
    // press. Stores (x, y) as the pointer.
    int propertiesLayerAt(const CCanvasView* view, int x, int y);
    // The target row position of a drop and its mode: 0 above, 1 into, 2
    // below, 3 below and one level out; -1 without a drag or outside the rows.
    int dropTarget(const CCanvasView* view, const std::vector<int>& indices, int& hovered,
                   int& mode) const;
    // False while the pointer is less than half a row from the press.
    bool canDropAt(const CCanvasView* view, int target, int dragged) const;
    // The indent of layer `index`: folder depth times the step, plus the clip
    // indent for a clipping or masking layer.
    static int rowIndent(const CMangaDoc& doc, int index);

    TUpdateFlags mouseMove(CCanvasView* view, int x, int y);
    TUpdateFlags mousePress(CMangaEvent* controller, int x, int y, int button,
                            TLayerListAction& action);
    TUpdateFlags mouseRelease(CMangaEvent* controller, int x, int y, TLayerListAction& action);
    // The listed row (a position, bottom first) key moves the current layer
    // to, over the rows shown (a closed folder's layers are skipped); a page
    // is pageRows rows. -1 without rows.
    int rowForKey(const CCanvasView* view, TListKey key, int pageRows) const;
    // The layer of that row made current as a plain click on it makes it;
    // 0 when it already is (or during a press).
    TUpdateFlags keyPress(CMangaEvent* controller, TListKey key, int pageRows);
    // The current layer's row top in list pixels (before scrolling), -1
    // when it is not listed.
    int currentRowTop(const CCanvasView* view) const;

    // Rebuilds the list image and the row names.
    void render(const CCanvasView* view);
    const CImageView& image() const { return m_image; }
    const std::vector<TLayerRowLabel>& labels() const { return m_labels; }

    int hoverRow() const { return m_hoverRow; }
    // The row whose thumbnail a Ctrl click would take a selection from, -1
    // none. It follows the pointer while Ctrl is held, and the canvas window
    // reports Ctrl pressed and released on it too: a press asks again for
    // the hovered row at the stored pointer, a release clears it.
    int ctrlHoverRow() const { return m_ctrlHoverRow; }
    void updateCtrlHoverAtPointer(const CCanvasView* view) { updateCtrlHover(view, m_hoverRow, m_pointerX); }
    void clearCtrlHover() { m_ctrlHoverRow = -1; }
    int draggedLayer() const { return m_draggedLayer; }
    bool dropIndicatorShown() const { return m_dropShown; }
    // Whether the next paint shows a drop indicator, for the pointer as it
    // is now (the widget's drag cursor).
    bool dropWouldShow(const CCanvasView* view) const;
    const TRect& thumbnailHitRect() const { return m_thumbRect; }
    const TRect& maskHitRect() const { return m_maskRect; }
    const TRect& linkHitRect() const { return m_linkRect; }
    // The folder whose composite shows beside its icon, -1 none.
    int previewFolder() const { return m_previewFolder; }

private:
    struct TRowInfo;
    void paintRow(CImage32& row, const CMangaDoc& doc, const CMangaLayer& layer, const TRowInfo& info,
                  int hoverLook);
    void paintThumbnail(CImage32& row, const CMangaDoc& doc, const CMangaLayer& layer, int cx, int cy,
                        int box, int hoverLook, bool hovered) const;
    void paintFolderPreview(CImage32& row, const CMangaDoc& doc, const CMangaLayer& layer, int index);
    int hoverLookKind(const CCanvasView* view) const;
    // 0 no drop indicator, 1 into the target folder, 2 a line below the
    // target row; with the drop target, hovered row and drop mode.
    int dropIndicatorMode(const CCanvasView* view, const std::vector<int>& indices, int& target, int& hovered,
                          int& mode) const;
    // The indent and kind of the row under the pointer; false for none.
    bool pointedRow(const CCanvasView* view, int& indent, bool& folder) const;
    void updateCtrlHover(const CCanvasView* view, int position, int x);
    // index current, as a plain click makes it; the flags that adds.
    static TUpdateFlags makeCurrent(CMangaDoc& doc, int index);

    int m_scroll = 0;
    // An icon never set is the 1 by 1 default image, which draws nothing.
    CImage32 m_draftIcon;
    CImage32 m_lockIcon;
    CImage32 m_clipIcon;
    CImage32 m_clipIconInverted;
    CImage32 m_folderIcons[2];
    const CImage32* m_gearIcon = nullptr;
    // The last folder preview and what it was made from (the folder's id
    // and a sum over its contents' change counts and visibility), so that
    // hovering a folder composes it once, not at every paint.
    CImage32 m_preview;
    int m_previewId = -1;
    int64_t m_previewKey = -1;
    CImageView m_image;
    std::vector<TLayerRowLabel> m_labels;
    bool m_pressed = false;
    int m_pointerX = 99999;
    int m_pointerY = 99999;
    int m_pressX = -1;
    int m_pressY = -1;
    int m_draggedLayer = -1;
    int m_draggedRow = -1;
    int m_pendingCurrent = -1;
    int m_previewFolder = -1;
    int m_hoverRow = -1;
    bool m_dropShown = false;
    int m_ctrlHoverRow = -1;
    bool m_visibilityDrag = false;
    std::vector<bool> m_visibleAtPress;
    std::vector<bool> m_visited;
    TRect m_thumbRect;
    TRect m_maskRect;
    TRect m_linkRect;
};

} // namespace vemo
