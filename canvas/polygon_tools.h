// The tools that build their shape over several presses or judge the press
// itself: the polygon selection and polygon fill, which gather one corner a
// click and close at a double click, a long press or Enter; the magic wand,
// which selects the region under a click; and the selection move, which
// drags the selection outline when a selection tool's press lands on a
// selected pixel.
//
// The polygon's corners live in the controller's point list (document
// pixels), so they outlast the presses that placed them; Escape, a tool of
// another family, or a finish with too few corners empty it. Each finish
// and each click commits at most one edit command.
//
// Threads: as the pointer tool.
#pragma once

#include "canvas/canvas_tool.h"
#include "canvas/lasso_tools.h"

#include <cstdint>
#include <functional>

namespace vemo {

class CMangaDoc;
class CMangaEvent;

// A click on a polygon being clicked together (the polygon tools' and the
// brush's corner shapes): the secondary button takes the last corner back,
// the primary adds the corner unless it repeats the last one.
void clickCorner(std::vector<TPointD>& corners, int button, TPointD corner);

class CPolygonTool : public CCanvasTool {
public:
    // Fewer corners enclose nothing.
    static constexpr size_t kMinCorners = 3;

    // Neither pointer is owned; both outlive the tool.
    CPolygonTool(CMangaEvent* controller, bool fill, const TLassoCommit* commit);

    // The primary button places a corner (once per place: the same corner
    // twice counts once), the secondary takes the last one back.
    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& /*event*/) override { return 0; }
    TUpdateFlags end(const TToolEvent& event) override;
    // The press ends; the corners stay for the next press.
    void cancel() override { m_dragging = false; }
    bool isDragging() const override { return m_dragging; }

    // The corners closed into the polygon and committed, then emptied.
    TUpdateFlags finish();
    // The corners dropped without a commit.
    void abandon();

private:
    CMangaEvent* m_controller; // not owned
    bool m_fill;
    const TLassoCommit* m_commit; // not owned
    bool m_dragging = false;
    TToolModifiers m_firstModifiers; // of the press that placed the first corner
};

// The wand's selection at a document pixel with a selection operation.
using TWandCommit = std::function<bool(int x, int y, int selectOp)>;

class CWandTool : public CDragTool {
public:
    // Neither pointer is owned; both outlive the tool.
    CWandTool(CMangaEvent* controller, const TWandCommit* commit)
        : m_controller(controller), m_commit(commit)
    {
    }

    // A primary click without Alt or Space on the page selects at the
    // press; a click beside the page selects nothing.
    TUpdateFlags end(const TToolEvent& event) override;

private:
    CMangaEvent* m_controller; // not owned
    const TWandCommit* m_commit; // not owned
};

// The selection moved by whole pixels.
using TSelectionMoveCommit = std::function<bool(int dx, int dy)>;

// A selected pixel of the document's current selection lies under the
// document point.
bool isOnSelection(const CMangaDoc& document, TPointD at);

class CSelectionMoveTool : public CDragTool {
public:
    // Neither pointer is owned; both outlive the tool.
    CSelectionMoveTool(CMangaEvent* controller, const TSelectionMoveCommit* commit)
        : m_controller(controller), m_commit(commit)
    {
    }

    // Whether a press of this selection tool moves the selection: a plain
    // primary press on a selected pixel, replacing selections, no polygon
    // corners pending, and the bar's keep-selection option off.
    bool startsAt(const TToolEvent& event) const;
    // The tool the press would otherwise have gone to: a click that moves
    // neither the selection (less than half a pixel) nor the pointer on
    // screen (a whole window pixel) is that tool's click; a drag too short
    // to move the selection does nothing.
    void setOwner(CCanvasTool* owner) { m_owner = owner; }

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override;

private:
    CMangaEvent* m_controller;             // not owned
    const TSelectionMoveCommit* m_commit;  // not owned
    CCanvasTool* m_owner = nullptr;        // not owned
    TPointD m_pressScreen;
};

} // namespace vemo
