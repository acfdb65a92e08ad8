// The controller's keys: the held-key mode the exact set of held keys
// stands for, and what a key itself does on the canvas.
#include "canvas/manga_event.h"

#include "_manga/manga_doc.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/timer.h"

namespace vemo {

namespace {

// A NonConvert press and release closer than this put the rotation back.
constexpr uint32_t kRotationTapMs = 200;

int heldKeyModeOf(const CModifierKeys& keys, const CToolState* tools, bool pointerInside)
{
    const bool patternBrush = tools && tools->isBrushSub3();
    if (keys.isSpaceDown())
        return 1;
    if (keys.isRotateKeys())
        return 2;
    if (keys.isAltDown())
        return patternBrush ? 5 : 3;
    if (keys.isAltShiftDown())
        return patternBrush ? 0 : 4;
    if (keys.isSpaceCtrlDown())
        return 6;
    if (keys.isSpaceCtrlAltDown())
        return 7;
    if (keys.isShiftDown2() && pointerInside)
        return 8;
    if (keys.isAltCtrlDown())
        return 10;
    if (keys.isADown())
        return 12;
    if (keys.isCtrlDown())
        return 13;
    return 0;
}

bool isNavigationMode(int mode)
{
    return mode == 1 || mode == 2 || mode == 6 || mode == 7;
}

} // namespace

void CMangaEvent::updateHeldKeyMode()
{
    const int mode =
        heldKeyModeOf(*m_modifierKeys, toolState(), m_view && m_view->isPointerInside());
    if (mode == 6 || mode == 7)
        m_pointerTool->anchorZoomAtPointer();
    if (mode == heldKeyMode)
        return;
    if (heldKeyMode == 1)
        m_pointerTool->handMode = false;
    if (heldKeyMode == 2)
        m_pointerTool->rotateMode = false;
    if (mode == 1)
        m_pointerTool->handMode = true;
    if (mode == 2)
        m_pointerTool->rotateMode = true;
    heldKeyMode = mode;
}

bool CMangaEvent::basePointBrush() const
{
    const CToolState* tools = toolState();
    const CBrushInfo* brush = m_paintState ? m_paintState->stroke().brushConst() : nullptr;
    return tools && tools->isBrush() && brush && brush->scriptUsesBase() && !hasActiveTransform();
}

void CMangaEvent::drawCrosshair()
{
    if (!m_view)
        return;
    m_view->setCrosshair(true, m_pointerTool->pointerScreen);
    crosshairShown = true;
}

void CMangaEvent::hideCrosshair()
{
    if (m_view)
        m_view->setCrosshair(false, TPointD());
    crosshairShown = false;
}

TUpdateFlags CMangaEvent::zoomInAt(int x, int y)
{
    return zoomStepAt(x, y, true);
}

TUpdateFlags CMangaEvent::zoomOutAt(int x, int y)
{
    return zoomStepAt(x, y, false);
}

TUpdateFlags CMangaEvent::zoomInAtPointer()
{
    const TPointD& p = m_pointerTool->pointerScreen;
    return zoomInAt(int(p.x), int(p.y));
}

TUpdateFlags CMangaEvent::zoomOutAtPointer()
{
    const TPointD& p = m_pointerTool->pointerScreen;
    return zoomOutAt(int(p.x), int(p.y));
}

TUpdateFlags CMangaEvent::zoomStepAt(int x, int y, bool in)
{
    if (!m_view)
        return 0;
    CViewNavigator* navigator = m_view->navigator();
    if (in)
        navigator->zoomInAt(x, y);
    else
        navigator->zoomOutAt(x, y);
    // A zoom in the middle of a navigator drag goes on from the new view:
    // the drag takes the point again as if the pointer had moved there.
    if (navigator->isDragging())
        (void)m_pointerTool->drag(kButtonPrimary, TPenInput(x, y, 0.0, heldModifiers()));
    // The scroll bars, the navigator and the brush outline's size follow the zoom.
    return update_flag::CHILD_SCROLL | update_flag::NAVI | update_flag::BRUSHCONTROL;
}

void CMangaEvent::finishNavigation()
{
    if (!m_view)
        return;
    CWaitCursorScope wait;
    m_view->transform()->snapScroll();
    m_view->updateView();
}

// What the held keys change on the canvas itself: the radial ruler being
// placed, a layer dragged by the move tool, the transform box's handles,
// a vector object being moved.
bool CMangaEvent::keysRedrawView() const
{
    const CSnapState* snap = snapState();
    if (snap && snap->isRadial() && snap->settingPoints)
        return true;
    const CToolState* tools = toolState();
    if (tools && tools->isMoveLayer() && m_pointerTool->isPointerDown())
        return true;
    const CTransformState* transform = m_view ? m_view->transformState() : nullptr;
    return (transform && transform->isActive()) || vectorHit.objectMove;
}

void CMangaEvent::updateViewForKeys()
{
    if (m_view)
        m_view->updateView();
}

TUpdateFlags CMangaEvent::keyPress(int key)
{
    return keyPressAt(key, static_cast<uint32_t>(elapsedMs()));
}

TUpdateFlags CMangaEvent::keyRelease(int key)
{
    return keyReleaseAt(key, static_cast<uint32_t>(elapsedMs()));
}

TUpdateFlags CMangaEvent::keyPressAt(int key, uint32_t tick)
{
    if (isCommandMode3())
        return 0;
    if (!keyTracker.keyDownAt(key, tick))
        return 0;
    updateHeldKeyMode();
    if (m_view && m_paintState)
        m_view->setCursorBrush(m_paintState->stroke().brush());
    // Exactly Ctrl over a base-point script brush: the crosshair shows
    // where a click puts the base point.
    if (basePointBrush()) {
        if (m_modifierKeys->isCtrlDown())
            drawCrosshair();
        else if (crosshairShown)
            hideCrosshair();
    }
    // The hint follows the held keys (Space and Ctrl zoom, and the like).
    updateStatusText();
    TUpdateFlags flags = 0;
    if (key == VK_ESCAPE) {
        polylinePoints.clear();
        CSnapState* snap = snapState();
        if (snap && snap->settingPoints) {
            snap->restoreCurve();
            snap->settingPoints = false;
            flags |= update_flag::ALIGN;
        }
        if (m_view)
            m_view->updateView();
    }
    if (m_strokeTool->strokeActive)
        keyPressedDuringStroke = true;
    if (keysRedrawView())
        updateViewForKeys();
    // Shift shows the straight line's preview, and the held keys change
    // what a running drag's guide shows.
    m_pointerTool->refreshGuides(m_pointerTool->dragState(), heldModifiers());
    return flags;
}

TUpdateFlags CMangaEvent::keyReleaseAt(int key, uint32_t tick)
{
    if (isCommandMode3())
        return 0;
    const int modeBefore = heldKeyMode;
    if (crosshairShown)
        hideCrosshair();
    if (!keyTracker.keyUpAt(key, tick))
        return 0;
    heldKeysText.clear();
    // An edge brush's stroke continues without overlapping the last one
    // only while Ctrl stays down since it; letting go ends the run.
    CToolState* tools = toolState();
    if (tools && tools->keepStrokeMarks && !m_strokeTool->strokeActive
        && !m_modifierKeys->isCtrlDown()) {
        if (CMangaDoc* doc = document())
            doc->strokeBuffers().releaseMarks();
        tools->keepStrokeMarks = false;
    }
    TUpdateFlags flags = 0;
    uint32_t tapMs = 0;
    if (key == VK_NONCONVERT && keyTracker.tapDuration(VK_NONCONVERT, tapMs)
        && tapMs < kRotationTapMs && m_view) {
        m_view->navigator()->setRotation(0.0, true);
        m_view->syncScrollBars();
        flags |= update_flag::NAVI;
    }
    if (CSnapState* snap = snapState()) {
        if (snap->isRadial() && snap->settingPoints)
            updateViewForKeys();
        // The ellipse a Ctrl drag was drawing is dropped with the key.
        if (snap->isCurve() && snap->ellipseDrag) {
            snap->ellipseDrag = false;
            snap->curvePoints.clear();
            snap->curveClosed = false;
            updateViewForKeys();
        }
    }
    if (keysRedrawView())
        updateViewForKeys();
    updateHeldKeyMode();
    if (allKeysUp() && !keyTracker.noKeysHeld()) {
        keyTracker.clear();
        updateHeldKeyMode();
    }
    // The navigation the keys stood for ends with them, unless the pointer
    // still drags it (its release finishes it then).
    if (isNavigationMode(modeBefore) && !isNavigationMode(heldKeyMode)
        && !m_pointerTool->isPointerDown())
        finishNavigation();
    // Whatever the keys showed (a crosshair, a guide, a hint on the canvas)
    // is painted again from the screen.
    if (m_view)
        m_view->markScreenDirty();
    m_pointerTool->refreshGuides(m_pointerTool->dragState(), heldModifiers());
    return flags;
}

} // namespace vemo
