// The path tools on a raster layer that carries materials (placed pictures
// and panel frames): a press on a handle of the current material stretches
// it, a press on the bar of five buttons under it turns it (pictures only),
// raises, lowers or deletes it or asks for its properties, and a press on a
// material makes it current and drags it.
//
// Records: a move, a turn and a stretch each make one record of the
// material as it was at the press ("Move Material", "Rot Material",
// "Stretch Material"), taken at the release and only when the material
// changed, so a click that moves nothing records nothing. A cancelled drag
// puts the material back as it was at the press. While a drag runs the
// materials are drawn at the level the view shows; the release draws them
// all at full size.
//
// Threads: as the pointer tool.
#pragma once

#include "_manga/layer_materials.h"
#include "canvas/canvas_tool.h"

#include <functional>

namespace vemo {

class CMangaEvent;
class CMangaLayer;

// The bar's order buttons carried out by the edit commands: 1 raises the
// current material ("Upper"), 2 lowers it ("Lower"), 3 deletes it. True when
// the document changed.
using TMaterialOrderCommit = std::function<bool(int button)>;

// The handle of the current material under the window point (x, y):
// pictures and rectangle frames 0 top left, 1 top, 2 top right, 3 right,
// 4 bottom right, 5 bottom, 6 bottom left, 7 left; polygon frames their
// points i, then the middle of the edge from point j to the next as n + j.
// -1 when there is none or no current material on a raster layer.
int materialHandleAt(const CMangaEvent& controller, int x, int y);

// The current layer when it is a raster layer with materials, else null.
CMangaLayer* materialLayer(const CMangaEvent& controller);

// The button of the material bar under the window point: 0 turn, 1 raise,
// 2 lower, 3 delete, 4 properties; -1 off the bar.
int materialBarButtonAt(const CMangaEvent& controller, int x, int y);

// The path tool's cursor over the current layer's materials, by the codes
// of TObjectCursor (canvas/vector_edit_tool.h), for the pointer's last
// position: a handle of the current material (or the one the hit record
// holds) sizes along its edge, or every way at a corner and on a polygon
// frame's points; a material moves; elsewhere nothing. None without a
// raster layer with materials.
int materialCursorCode(const CMangaEvent& controller);

// The scales of a picture material stretched by handle h with the pointer
// at (px, py) (canvas): corners scale both alike by the mean of the two
// distances, the top and bottom handles only y, the left and right only x.
// Never below kMinMaterialScale, so a placement stays invertible.
constexpr double kMinMaterialScale = 1.0 / 1024.0;
void stretchPictureScales(const CMaterial& material, int h, double px, double py, double& mulx,
                          double& muly);

class CMaterialEditTool : public CCanvasTool {
public:
    // Neither is owned; both outlive the tool.
    CMaterialEditTool(CMangaEvent* controller, const TMaterialOrderCommit* order)
        : m_controller(controller), m_order(order)
    {
    }

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    // The material goes back to where it was at the press; no record.
    void cancel() override;
    bool isDragging() const override { return m_dragging; }

    // The placement of the current material at the press.
    const TMaterialPlacement& savedPlacement() const { return m_saved; }

private:
    CMaterial* currentMaterial() const;
    // Drawn again at the view's level, or at full size after the edit.
    void redraw(CMaterialList& list, bool full);
    // The record of the placement at the press, when the material moved
    // from it; false when it had to be dropped (the edit is then undone).
    bool commit(CMangaLayer& layer, const char* name);
    void endFlags();

    CMangaEvent* m_controller;           // not owned
    const TMaterialOrderCommit* m_order; // not owned
    bool m_dragging = false;
    TPointD m_last;      // canvas
    TPointD m_lastScreen;
    TMaterialPlacement m_saved;
};

} // namespace vemo
