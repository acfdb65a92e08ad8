// The eyedropper: picking the colour under the pointer into the foreground
// colour of the paint state, at the press and, with the drag-pick option,
// all along the drag.
//
// The pick reads the paint state's eyedropper options: the source (0 the
// merged image, 1 the current layer, 2 nothing unless inverted, then both),
// the averaging radius (0 one pixel, 1 three by three, 2 five by five) and
// whether transparency and points off the document may be picked.
#pragma once

#include "canvas/canvas_tool.h"

#include <cstdint>

namespace vemo {

class CMangaEvent;

// Whether a pick at document pixel (x, y) is possible; picks nothing.
bool pickColorAt(const CMangaEvent& controller, int x, int y, bool invert);
// The merged image's colour at (x, y), averaged over the radius where a
// pick is possible; 0 when it is nowhere.
uint32_t pickColorMerged(const CMangaEvent& controller, int x, int y);
// Picks the colour at (x, y) into the foreground colour: COLOR_CHANGE when
// it was set, 0 when nothing could be picked.
TUpdateFlags spoitAt(CMangaEvent& controller, int x, int y, bool invert);

class CEyedropperTool : public CCanvasTool {
public:
    // The controller is not owned and outlives the tool.
    explicit CEyedropperTool(CMangaEvent* controller) : m_controller(controller) {}

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override { m_dragging = false; }
    bool isDragging() const override { return m_dragging; }

private:
    TUpdateFlags pick(const TToolEvent& event);

    CMangaEvent* m_controller; // not owned
    bool m_dragging = false;
};

} // namespace vemo
