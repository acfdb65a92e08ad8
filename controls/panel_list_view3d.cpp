/*
 * Lists a scene's objects as rows in reverse order, so that the highest index is on top, and edits
 * the scene from mouse input. move and press store the pointer in list coordinates, and
 * hit-testing, the drop target and the painting all work from that stored position. A press
 * toggles visibility in the left column, or elsewhere selects the object and begins a drag that
 * release completes. Despite their names, the hover, drag and drop rows hold object indices, not
 * positions in the list.
 */
#include "controls/panel_list_view3d.h"

#include "blend/blend_param.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "draw/circle_fill.h"
#include "image/region_blend.h"
#include "image/ui_paint.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstdlib>

namespace vemo {

namespace {

constexpr uint32_t kListHighlight = 0xFF80C4F7u;

// QString::number ignores the user's locale, so the decimal separator is a point everywhere.
QString listSize2(double v) { return QString::number(v, 'f', 2); }

} // namespace

// A kind without a case gives an empty line.
std::wstring objectKindLine(const C3DObject& o)
{
    QString s;
    switch (o.kind) {
    case k3DObjectCamera:
        s = QStringLiteral("Camera [%1 deg]").arg(listSize2(o.camera.angle));
        if (o.defaultCamera)
            s.prepend(QLatin1Char('*'));
        break;
    case k3DObjectBox:
        s = QStringLiteral("Box [%1 x %2 x %3 cm]")
                .arg(listSize2(o.boxSize[0]), listSize2(o.boxSize[1]), listSize2(o.boxSize[2]));
        break;
    case k3DObjectPlane:
        s = QStringLiteral("Plane [%1 x %2 cm]").arg(listSize2(o.planeSize[0]), listSize2(o.planeSize[1]));
        break;
    case k3DObjectRoof:
        s = QStringLiteral("Roof [%1 x %2 x %3 cm]")
                .arg(listSize2(o.roofSize[0]), listSize2(o.roofSize[1]), listSize2(o.roofSize[2]));
        break;
    case k3DObjectStairway:
        s = QStringLiteral("Stairway [%1 x %2 x %3 cm]")
                .arg(listSize2(o.stairSize[0]), listSize2(o.stairSize[1]), listSize2(o.stairSize[2]));
        break;
    case k3DObjectMesh:
        s = QStringLiteral("Obj [%1 vertices]").arg(o.vertices.count());
        break;
    default: break;
    }
    return s.toStdWString();
}

C3DPanelListView::C3DPanelListView() = default;

// At least 1, because hit-testing and dropRow divide by it.
int C3DPanelListView::rowHeight() { return std::max(1, scaleUi(40)); }
int C3DPanelListView::eyeWidth() { return scaleUi(20); }

// The drag and hover indices belong to the previous scene, so they are dropped with it; kept, they
// could point at the wrong object or past the end of the new list.
void C3DPanelListView::bindScene(C3DScene* scene, C3DView* cameraTarget)
{
    m_scene = scene;
    m_cameraTarget = cameraTarget;
    m_dragRow = m_hoverRow = -1;
    m_dragging = m_pressed = m_skipNextPress = false;
}

// With no scene the count is 0, which keeps the loops over the rows from reaching the null
// pointer.
int C3DPanelListView::count() const { return m_scene ? m_scene->count() : 0; }

T3DListScroll C3DPanelListView::resize(int width, int height)
{
    (void)m_image.resize(std::max(1, width), std::max(1, height));
    T3DListScroll s;
    const int h = rowHeight();
    // Ten rows of 40 pixels in a height of 300 give a maximum of 100; a list that fits gives 0.
    s.maximum = std::max(0, count() * h - height);
    s.pageStep = std::max(1, height);
    s.singleStep = h;
    return s;
}

int C3DPanelListView::rowAtPointer() const
{
    if (m_pointerY < 0 || m_pointerY > m_image.height - 1)
        return -1;
    // With rows of 40 pixels, scroll 30 and pointer y 55, r is 85 / 40 = 2, which among six
    // objects is object 3. The x position is not tested here, so callers check the column
    // themselves.
    const int r = (m_pointerY + m_scroll) / rowHeight();
    return r >= 0 && r < count() ? rowObject(r) : -1;
}

void C3DPanelListView::move(int x, int y)
{
    m_pointerX = x - m_originX;
    m_pointerY = y - m_originY;
    m_hoverRow = rowAtPointer();
}

void C3DPanelListView::press(int x, int y, int button, bool ctrl)
{
    m_pressed = true;
    m_pressX = x - m_originX;
    m_pressY = y - m_originY;
    if (m_pressX < 0)
        return;
    // Set by doubleClick: the press that finds the flag uses it up and toggles, selects and drags
    // nothing.
    if (m_skipNextPress) {
        m_skipNextPress = false;
        m_pressed = false;
        return;
    }
    // Has to come before rowAtPointer, which reads the stored pointer and not the arguments.
    move(x, y);
    const int i = rowAtPointer();
    if (i == -1 || button != 1 || !m_scene)
        return;
    if (m_pressX < eyeWidth()) {
        for (int k = 0; k < count(); ++k) {
            C3DObject* o = m_scene->object(k);
            if (o->kind == k3DObjectCamera)
                continue;
            // A plain press flips the pressed object; with Ctrl each of the others is flipped
            // instead. Every object is inverted from its own state, so with Ctrl on object 1 of
            // three boxes, a visible 0 and a hidden 2 swap states.
            if (ctrl ? k != i : k == i)
                o->visible = !o->visible;
        }
        return;
    }
    if (i != m_scene->current() || m_scene->isEmpty()) {
        const TCursorHandle cursor = beginWaitCursor();
        m_scene->select(i);
        restoreCursor(cursor);
    }
    // Outside the selection test above, so pressing a camera that is already current applies it to
    // the view again.
    const C3DObject* o = m_scene->object(i);
    if (o && o->kind == k3DObjectCamera && m_cameraTarget)
        m_cameraTarget->setFromCamera(o->camera);
    m_dragRow = i;
    m_dragging = true;
}

// Takes no position: it relies on the pointer stored by the last move or press.
int C3DPanelListView::doubleClick(bool ctrl)
{
    m_skipNextPress = true;
    if (m_pointerX >= eyeWidth())
        return rowAtPointer();
    press(m_pointerX + m_originX, m_pointerY + m_originY, 1, ctrl);
    return -1;
}

int C3DPanelListView::dropRow() const
{
    const int h = rowHeight();
    // Movement of less than half a row from the press is no drop, so a slightly unsteady click
    // does not reorder the list.
    if (rowAtPointer() == m_dragRow || std::abs(m_pointerY - m_pressY) < h / 2 || m_pointerY < 0
        || m_pointerY > m_image.height - 1)
        return -1;
    // Half a row is taken off in the direction of the drag, so a row becomes the target once the
    // pointer is past its middle. With rows of 40 pixels, five objects, no scroll and a press at y
    // 20 on object 4, y 50 gives 30 / 40 = 0, still object 4, and y 70 gives 50 / 40 = 1, object
    // 3.
    int v = m_scroll + m_pointerY;
    if (m_pointerY < m_pressY)
        v += h / 2;
    else if (m_pointerY > m_pressY)
        v -= h / 2;
    const int r = v / h;
    return r >= 0 && r < count() ? rowObject(r) : -1;
}

void C3DPanelListView::release()
{
    // Read before the reset below, since dropRow compares against m_dragRow. It can return the
    // dragged object itself, which the next test turns into no move.
    const int d = dropRow();
    if (m_scene && d != -1 && m_dragRow != -1 && d != m_dragRow) {
        const TCursorHandle cursor = beginWaitCursor();
        (void)m_scene->moveObject(m_dragRow, d);
        restoreCursor(cursor);
    }
    m_dragRow = -1;
    m_dragging = m_pressed = false;
}

void C3DPanelListView::render(bool ctrl, std::vector<T3DListLabel>* labels)
{
    const bool dark = isDarkTheme();
    m_image.fill(dark ? 0xFF4A4747u : 0xFF808080u);
    if (labels)
        labels->clear();
    const int w = m_image.width;
    const int h = rowHeight();
    const int e = eyeWidth();
    const double s = uiScale();
    const int under = rowAtPointer();
    const int drop = dropRow();
    // The visibility column's mode: 0 with the pointer outside it, 1 for a plain press, 2 with
    // Ctrl held.
    const int column = m_pointerX < 0 || m_pointerX > e - 1 ? 0 : (ctrl ? 2 : 1);
    const bool feedback = m_scene && drop != -1 && drop != m_scene->current();
    (void)m_row.resize(std::max(1, w), h);
    CImage32 floating;
    for (int r = 0; r < count(); ++r) {
        const int top = r * h - m_scroll;
        if (top + h <= 0 || top >= m_image.height)
            continue;
        const int i = rowObject(r);
        const C3DObject& o = *m_scene->object(i);
        const bool isCurrent = i == m_scene->current();
        // One row image serves all rows, so each pass must paint over the whole of it first.
        m_row.fill(dark ? 0xFF5C5C5Cu : 0xFFFFFFFFu);
        if (isCurrent)
            // The dark theme's own highlight, as the other lists take: white text
            // on the light blue would read at about 2.4 to 1.
            (void)m_row.blendRect(e, 0, w - e, h, dark ? kDarkThemeHighlight : kListHighlight, dark ? 196 : 128);
        else if (i == under && column == 0 && m_dragRow == -1)
            (void)m_row.blendRect(e, 0, w - e, h, kListHighlight, 24);
        drawRectOutline(m_row, 0, 0, e, h, 0xFF000000u, 128);
        if (o.visible) {
            const bool camera = o.kind == k3DObjectCamera;
            if (dark) {
                fillDiscAA(m_row, e / 2.0, h / 2.0, 5.0 * s, 0xFFFFFFFFu, 160);
                fillDiscAA(m_row, e / 2.0, h / 2.0, 2.5 * s, 0xFFFFFFFFu, 160);
            } else {
                fillDiscAA(m_row, e / 2.0, h / 2.0, 5.0 * s, 0xFF000000u, camera ? 16 : 64);
                fillDiscAA(m_row, e / 2.0, h / 2.0, 2.5 * s, 0xFFFFFFFFu, camera ? 24 : 96);
            }
        }
        // Tints by the same choice press makes: the cell under the pointer, or with Ctrl the
        // others.
        if ((column == 1 && i == under) || (column == 2 && i != under))
            (void)m_row.blendRect(0, 0, e, h, 0xFFFF0000u, 12);
        drawRectOutline(m_row, 0, 0, w, h, 0xFF000000u, 255);
        if (o.kind != k3DObjectCamera) {
            const int side = scaleUi(10);
            const int sx = w - side - 6;
            // The grey square is two pixels larger than the colour one, which leaves a border of
            // one pixel. The object's colour gets full alpha whatever its own alpha bits hold.
            const int sy = h - side - scaleUi(5) - 1;
            (void)m_row.fillRect(sx, sy, side + 2, side + 2, 0xFF808080u);
            (void)m_row.fillRect(sx + 1, sy + 1, side, side, o.color | 0xFF000000u);
        }
        int shift = 0;
        if (feedback) {
            // The rows between source and target shift to open a gap. Dragging object 1 to 3 moves
            // objects 1 to 3 down by 10 pixels, as higher indices are further up; dragging 3 to 1
            // moves them up.
            if (drop > m_dragRow && i >= m_dragRow && i <= drop)
                shift = 10;
            else if (drop < m_dragRow && i >= drop && i <= m_dragRow)
                shift = -10;
        }
        // The dragged row stays in place faintly, and its finished image is copied now because the
        // next pass overwrites m_row.
        if (feedback && i == m_dragRow) {
            TBlendParam32 faint;
            faint.op = kBlendNormal;
            faint.opacity = 64;
            (void)blendImage32ToImage32(faint, m_image, 0, top + shift, m_row, 0, 0, w, h);
            (void)floating.copyFrom(m_row);
        } else {
            (void)m_image.paste(0, top + shift, m_row);
        }
        if (labels) {
            const uint32_t ink = dark ? 0xFFFFFFFFu : 0xFF000000u;
            const int x = e + scaleUi(8);
            // The texts take the row's shift too, or they would stay behind when it moves.
            labels->push_back({x, top + shift + scaleUi(10) + 5, scaleUi(12), false, ink,
                               objectKindLine(o)});
            std::wstring name = o.name;
            if (o.kind == k3DObjectCamera && o.defaultCamera)
                name.insert(name.begin(), L'*');
            labels->push_back({x, top + shift + scaleUi(10) + scaleUi(18) + 5, scaleUi(14),
                               isCurrent, ink, name});
        }
    }
    // Pasted after the loop so that it covers the rows. The width test skips it when the dragged
    // row was scrolled out of view and never copied.
    if (feedback && floating.width > 1)
        (void)m_image.paste(m_pointerX - m_pressX + 50, m_pointerY - h / 2, floating);
}

void C3DPanelListView::paintTo(QPainter& painter) const
{
    m_image.drawAt(painter, m_originX, m_originY);
}

} // namespace vemo
