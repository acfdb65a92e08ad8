// The bucket: a click fills the connected area under the press with the
// draw colour; with the drag-fill option a drag goes on filling every area
// of the press colour it crosses, each area once.
//
// The fill mask, the size of the document, records what this drag filled;
// it is kept between presses and rebuilt only for a document of another
// size. Presses and targets off the document fill nothing.
#pragma once

#include "canvas/canvas_tool.h"
#include "image/tile_image.h"

#include <cstdint>
#include <functional>

namespace vemo {

class CMangaEvent;

// Fills the connected area at document pixel (x, y) with the colour and
// marks the filled pixels non-zero in the mask; true when it recorded its
// undo entry.
using TBucketFill = std::function<bool(int x, int y, uint32_t colour, CImageTile8& mask)>;

class CBucketTool : public CCanvasTool {
public:
    // A drag must leave the press by this many window pixels before it fills.
    static constexpr double kDragFillReach = 10.0;

    // Neither pointer is owned; both outlive the tool. An empty fill fills
    // nothing.
    CBucketTool(CMangaEvent* controller, const TBucketFill* fill);

    void setDragFill(bool on) { m_dragFillOption = on; }
    bool dragFill() const { return m_dragFillOption; }
    const CImageTile8& mask() const { return m_mask; }

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override;
    bool isDragging() const override { return m_active; }

private:
    // A second touch point is down (the pointer tool's flag).
    bool suppressed() const;
    // The document pixel under a canvas position, false off the document.
    bool documentPixel(TPointD canvas, int& x, int& y) const;
    TUpdateFlags fillAt(int x, int y);
    void finish();

    CMangaEvent* m_controller; // not owned
    const TBucketFill* m_fill; // not owned
    bool m_dragFillOption = false;
    bool m_active = false;
    bool m_dragFilling = false; // the drag fill has started
    bool m_pressInside = false;
    int m_pressX = 0;
    int m_pressY = 0;
    TPointD m_pressScreen;
    uint32_t m_pressColour = 0;
    CImageTile8 m_mask;
};

} // namespace vemo
