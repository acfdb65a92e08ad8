// The process-wide state as a test or benchmark of one canvas needs it: its
// own shared parts, pen state and slot table, so nothing leaks between
// cases through the application's singleton.
#pragma once

#include "_manga/manga_doc.h"
#include "canvas/canvas_hooks.h"
#include "canvas/document_slot.h"
#include "canvas/pen_state.h"

namespace vemo {
namespace test {

class CCanvasServices : public CCanvasAppServices {
public:
    CDocumentSlot* allocSlot() override { return table.allocSlot(*this); }
    CDocumentSlot* retainSlot(CDocumentSlot* slot) override { return table.retainSlot(slot); }
    void releaseSlot(CDocumentSlot* slot) override { table.releaseSlot(slot); }
    CMangaDoc* newDocument() override { return new CMangaDoc(&parts); }
    CPaintState* paintState() override { return &parts.paintState; }
    CPenState* penState() override { return &pen; }
    CCanvasSettings* canvasSettings() override { return &parts.canvasSettings; }
    bool singleTouchPaint() const override { return singleTouch; }
    bool multiTouchRotate() const override { return multiRotate; }

    TPartsBundle parts; // outlives every document (the table goes first)
    CPenState pen;
    // The touch settings, both on as the application starts.
    bool singleTouch = true;
    bool multiRotate = true;
    CDocumentSlotTable table;
};

} // namespace test
} // namespace vemo
