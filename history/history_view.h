// What undo and redo ask of the canvas view that shows the document.
//
// The history runs in the engine and must not know the view's class, so it
// talks to the view through this small interface: the canvas view implements
// it (and a test may). Every caller may pass a null view; the document's own
// view cache is invalidated either way, so a view attached later still
// recomposes what changed.
#pragma once

#include <cstdint>

namespace vemo {

// How a local refresh renders: six flag bytes and four values. The history
// always passes the same record (see historyUpdateOptions); what each value
// means is the view's business.
struct TViewUpdateOptions {
    uint8_t flags[6] = {0, 0, 0, 1, 1, 0};
    int32_t values[4] = {-1, 1, 0, 1};
};

class CHistoryView {
public:
    virtual ~CHistoryView() = default;

    // Scrolls so that the document's centre is at the view's centre.
    virtual void centerCanvas() = 0;
    // Marks the whole document dirty and drops the screen tile cache.
    virtual void invalidateAll() = 0;
    // Renders the view for a document rectangle.
    virtual void updateArea(int x, int y, int width, int height,
                            const TViewUpdateOptions& options) = 0;
    // Recomposes the dirty part of the view and marks the screen dirty.
    virtual void updateView() = 0;
};

// The options record of the history's local refreshes, set up afresh.
inline TViewUpdateOptions historyUpdateOptions()
{
    return TViewUpdateOptions();
}

} // namespace vemo
