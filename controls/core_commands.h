// The core's commands without the Qt interface: one object drives one canvas
// core and its navigator overview, with flat calls that each forward to one
// engine operation (creating documents, turning the canvas, layers and their
// properties, a few filters and transforms, undo and redo). The program's
// windows call the operations directly; these entries are for drivers that
// have no windows, such as scripts of tests or a benchmark.
//
// Every entry that changes pixels or structure records undo exactly as the
// operation it forwards to does. The layer-property entries take a valid
// index (0 .. layer count - 1); only layerKindBits answers for any index.
// GUI thread.
#pragma once

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "history/update_flags.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vemo {

class CBrushInfo;
class CCanvasAppServices;
class CCanvasCore;
class CCanvasSettings;
class CImage32;
class CMangaDoc;
class CMangaLayer;
class CNavigator;

// ---- Tools and colours: free, on the state they are given.
inline void selectBrushTool(CToolState& tools) { tools.setBrush(); }
inline void selectEraserTool(CToolState& tools) { tools.setEraser(); }
inline void selectFillShape0Tool(CToolState& tools) { tools.setFillShape0(); }
inline void selectFillShape1Tool(CToolState& tools) { tools.setFillShape1(); }
inline void selectGradationTool(CToolState& tools) { tools.setGradation(); }
inline void selectSelectShape0Tool(CToolState& tools) { tools.setSelectShape0(); }
inline void selectSelectShape1Tool(CToolState& tools) { tools.setSelectShape1(); }
inline void selectLassoTool(CToolState& tools) { tools.setLasso(); }
inline void selectHandTool(CToolState& tools) { tools.setHand(); }
inline bool isBrushTool(const CToolState& tools) { return tools.isBrush(); }
inline bool isHandTool(const CToolState& tools) { return tools.isHand(); }

inline void setForeColor(CPaintState& paint, uint32_t colour) { paint.setForeColor(colour); }
inline void setBackColor(CPaintState& paint, uint32_t colour) { paint.setBackColor(colour); }
inline uint32_t foreColor(const CPaintState& paint) { return paint.foreColor(); }
inline uint32_t backColor(const CPaintState& paint) { return paint.backColor(); }
inline void setStrokeBrush(CPaintState& paint, CBrushInfo* brush) { (void)paint.setStrokeBrush(brush); }

// The exponent the line extraction takes from its three levels (0..255):
// 1 with the middle within one step of the centre, rising from 0 through 1
// to 5 as the middle moves from black to white.
double lineExtractExponent(int black, int middle, int white);

// The start defaults of the canvas settings (applyStartDefaults) with the
// dirty-part repaint on, and for a driver without windows: raw tablet
// positions on (as "env/huion" off), the pixel grid hidden, the paint
// state's canvas switch off, the live navigation redraw (and with it the
// rulers) off and multi-layer picks leaving clipping layers out. The paint
// state may be null.
void resetCanvasDefaults(CCanvasSettings& settings, CPaintState* paint);

class CCoreCommands {
public:
    CCoreCommands();
    ~CCoreCommands();
    CCoreCommands(const CCoreCommands&) = delete;
    CCoreCommands& operator=(const CCoreCommands&) = delete;

    // The canvas defaults reset (resetCanvasDefaults), then the canvas core
    // over services (which must outlive this object) with a 500 x 700
    // document of one 32-bit layer at 350 dpi, the navigator sized
    // 128 x 128, the grid hidden. False when the core has no slot or
    // the document cannot be made.
    bool init(CCanvasAppServices* services);

    CCanvasCore* canvas() const { return m_canvas.get(); }
    CNavigator* navigator() const { return m_navigator.get(); }
    CMangaDoc* document() const;

    // ---- View
    void resizeView(int width, int height);
    void resizeNavigator(int width, int height);
    // The active selection's outline at the next dash phase (one counter
    // for the process), moved by the controller's pending drag; false, and
    // nothing drawn, when nothing is selected.
    bool drawSelectionOutline();

    // ---- New documents: the history emptied, the view's rotation back to 0.
    bool newDocument32(int width, int height, int dpi);
    bool newDocument1(int width, int height);
    bool newDocument8(int width, int height);
    bool newDocumentFromImage(const CImage32& image);

    // ---- The canvas. kind 0 turns left, 1 right, 2 mirrors left and
    // right, 3 flips upside down; each under one record.
    TUpdateFlags turnCanvas(int kind);
    // Nothing without a selection.
    TUpdateFlags trimToSelection();
    bool resizeCanvas(int width, int height, int anchor);
    bool resizeImage(int width, int height, int dpi);

    // ---- Layers
    TUpdateFlags mergeAll();
    TUpdateFlags mergeDown();
    TUpdateFlags mergeFolder();
    TUpdateFlags duplicateLayer();
    // kind: 5 32-bit, 2 1-bit, 3 8-bit, 14 mask, 15 stencil, 0 folder, 11 text
    // (the add-layer kinds); others are refused.
    TUpdateFlags addLayer(int kind);
    TUpdateFlags deleteLayer();
    bool canMergeDown() const;

    // ---- Layer properties by index. Setters other than visibility and
    // folder-open record the layer's property block first.
    void setLayerVisible(int index, bool visible);
    bool isLayerVisible(int index) const;
    void setLayerOpacity(int index, int opacity);
    int layerOpacity(int index) const;
    void setLayerBlendMode(int index, int mode);
    int layerBlendMode(int index) const;
    void setLayerColor(int index, uint32_t colour);
    uint32_t layerColor(int index) const;
    void setLayerName(int index, const std::wstring& name);
    std::wstring layerName(int index) const;
    // Refused where the layer cannot clip.
    void setLayerClipping(int index, bool clipping);
    bool isLayerClipping(int index) const;
    void setLayerProtectAlpha(int index, bool protect);
    bool isLayerProtectAlpha(int index) const;
    void setLayerEffect(int index, int type, int width);
    int layerEffectType(int index) const;
    int layerEffectWidth(int index) const;
    void setFolderOpen(int index, bool open);
    bool isFolderOpen(int index) const;
    bool isLayerMasking(int index) const;
    int layerMaskingType(int index) const;
    int layerDepth(int index) const;
    // 1, 8 or 32 for the 1-, 8- and 32-bit kinds, 0 for a folder, -1 for any
    // other kind and for an index outside the list.
    int layerKindBits(int index) const;

    // ---- Filters on the current layer
    // Line extraction between the three levels: applied with one record, or
    // shown in the filter preview.
    bool lineExtract(int black, int middle, int white, bool preview);
    // 0 monochrome, 1 cloud, 2 sand, 3 negative, each with one record.
    bool applyFilter(int kind);

    // ---- Transform. kind 0 the transform, 1 and 2 the free transform, 3
    // the mesh; nothing while one is active.
    bool beginTransform(int kind);
    // The captured pixels written back and the transform left.
    void endTransform();
    TUpdateFlags applyTransform();

    // ---- History
    TUpdateFlags undo();
    TUpdateFlags redo();
    bool canUndo() const;
    bool canRedo() const;

private:
    CMangaLayer* layer(int index) const;
    // Records the layer's property block before a change.
    void recordProperty(int index, const char* name);
    void invalidateView() const;
    void resetView() const;

    std::unique_ptr<CCanvasCore> m_canvas;
    std::unique_ptr<CNavigator> m_navigator;
    CCanvasAppServices* m_services = nullptr;
};

} // namespace vemo
