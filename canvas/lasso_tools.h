// The lassos: the selection lasso and the fill lasso, a freehand outline
// dragged with the primary button and closed at the release.
//
// The outline gathers in the controller's point list (document pixels, as
// the smoothed samples come, unrounded) and is handed to the lasso commit
// once, at the release; a cancelled drag empties the list and commits
// nothing.
#pragma once

#include "canvas/canvas_tool.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vemo {

class CMangaEvent;

struct TLassoRequest {
    bool fill = false;              // the fill lasso, else the selection lasso
    bool polygon = false;           // clicked corners, joined straight (no smoothing)
    std::vector<TPointD> points;    // the outline, document pixels
    int32_t selectOp = 0;           // TSelectOp, for the selection lasso
    uint32_t colour = 0;            // the fill lasso's draw colour
    int32_t opacity = 255;          // the fill lasso bar's opacity
};

using TLassoCommit = std::function<bool(const TLassoRequest&)>;

class CLassoTool : public CDragTool {
public:
    // An outline of fewer points encloses nothing.
    static constexpr size_t kMinPoints = 3;

    // Neither pointer is owned; both outlive the tool.
    CLassoTool(CMangaEvent* controller, bool fill, const TLassoCommit* commit);

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override;

private:
    CMangaEvent* m_controller; // not owned
    bool m_fill;
    const TLassoCommit* m_commit; // not owned
};

} // namespace vemo
