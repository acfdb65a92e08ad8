// The fixture the canvas tool tests share: one 32-bit layer (or one of the
// kind asked for, or the layers given) shown in a view of the document's size
// at zoom 1 (window and document pixels coincide), with a controller over both
// and the operating system's keys faked, so nothing is held unless a test
// presses it.
#pragma once

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "core/key_state.h"
#include "history/undo_history.h"
#include "_manga/doc_builder.h"

#include <memory>
#include <vector>

namespace vemo {
namespace test {

struct TToolRig {
    CFakeKeyState systemKeys;
    CTestDoc doc;
    CMangaUndo history;
    CCanvasView view;
    CPenState pen;
    std::unique_ptr<CMangaEvent> ctl;

    // The layers and size of the document may be given (CTestDoc's form).
    explicit TToolRig(const std::vector<TLayerSpec>& layers = {{k32, kTopLevel, kCurrent}},
                      int width = 256, int height = 256)
        : doc(layers, width, height), history(&*doc), view(&*doc)
    {
        view.resize(doc->width(), doc->height());
        ctl = std::make_unique<CMangaEvent>(&view, &history, doc->paintState(), &pen);
    }
    explicit TToolRig(int kind) : TToolRig(std::vector<TLayerSpec>(1, TLayerSpec{kind, kTopLevel, kCurrent})) {}

    // Keys go down in the controller's record and in the system's state,
    // as they do in the program.
    void down(int key)
    {
        systemKeys.press(key);
        ctl->keyPress(key);
    }
    void up(int key)
    {
        systemKeys.release(key);
        ctl->keyRelease(key);
    }

    CToolState& tools() { return *doc->toolState(); }
    CPaintState& paint() { return *doc->paintState(); }
    CPointerTool& pointer() { return *ctl->pointerTool(); }
};

// The same points in the same order, exactly; braced lists convert.
inline bool samePoints(const std::vector<TPointD>& a, const std::vector<TPointD>& b)
{
    return a == b;
}

} // namespace test
} // namespace vemo
