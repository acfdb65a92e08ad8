/*
 * Composes the picture of a 3D scene and turns mouse and key input into changes to the current
 * object or the camera. attach sets the view and resets the state, then resize sizes the images
 * and draws. press arms a dial or selects an object and passes on to drag, which applies the input
 * and redraws, until endDrag disarms everything. Held keys take precedence over the mode in drag,
 * so orbiting and zooming work in every mode. The mouse and zoom methods raise the changed flag
 * for the owner, and attach clears it.
 */
#include "controls/view3d_control.h"

#include "blend/blend_param.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "draw/lines.h"
#include "image/region_blend.h"
#include "image/ui_paint.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Pixels of the shadow image that still have this colour after rendering count as no shadow and
// are skipped when it is blended.
constexpr uint32_t kViewShadowKey = 0xffff0000u;
constexpr int kViewShadowOpacity = 16;
constexpr uint32_t kDialBlack = 0xff000000u;
constexpr uint32_t kDialRed = 0xffff0000u;
constexpr uint32_t kDialWhite = 0xffffffffu;

// drawDials loops over these values from 0 to 2, so they must stay consecutive.
enum { kDialYaw = 0, kDialPitch = 1, kDialRoll = 2 };

// The first step whose threshold lies above d, else the last.
template <size_t N>
double distanceTableStep(double distance, const double (&limits)[N], const double (&steps)[N + 1])
{
    // N limits separate N + 1 steps, which the array types enforce. A distance equal to a limit
    // belongs to the next band.
    const double d = std::fabs(distance);
    for (size_t i = 0; i < N; ++i)
        if (d < limits[i])
            return steps[i];
    return steps[N];
}

// Jumps to the exact opposite end instead of subtracting a full turn: 3.2 becomes -pi, not about
// -3.08.
double wrapDialAngle(double a)
{
    // Past either end the angle wraps to the other, as the dial's picture does.
    if (a < -kPi)
        return kPi;
    if (a > kPi)
        return -kPi;
    return a;
}

// Truncates to whole pixels: 10 at a scale of 1.25 gives 12.
int dialScaled(double s, int n) { return int(n * s); }

} // namespace

C3DViewControl::C3DViewControl() = default;

void C3DViewControl::attach(C3DView* view, double uiScale)
{
    m_view = view;
    m_scale = uiScale > 0.0 ? uiScale : 1.0;
    // Used for its proportions: fitViewport hands this 4 to 3 size to fitAspect.
    m_viewport = TRect(0, 0, 640, 480);
    (void)m_screen.resize(1, 1);
    (void)m_render.resize(1, 1);
    (void)m_shadow.resize(1, 1);
    changed = cameraMode = false;
    m_dragging = m_dialYaw = m_dialPitch = m_dialRoll = false;
    mode = kModeSelect;
    m_background = nullptr;
}

void C3DViewControl::destroyImages()
{
    m_screen.releaseBuffer();
    m_render.releaseBuffer();
    m_shadow.releaseBuffer();
}

TRect C3DViewControl::fitViewport(int w, int h) const
{
    return fitAspect(w, h, m_viewport.width, m_viewport.height);
}

void C3DViewControl::resize(QPainter* painter, int w, int h)
{
    // The render and shadow images share the fitted size because redraw lays one over the other at
    // the same offset; the screen image takes the whole area.
    const TRect fitted = fitViewport(w, h);
    (void)m_render.resize(std::max(1, fitted.width), std::max(1, fitted.height));
    (void)m_shadow.resize(std::max(1, fitted.width), std::max(1, fitted.height));
    (void)m_screen.resize(std::max(1, w), std::max(1, h));
    redraw(painter);
}

C3DObject* C3DViewControl::current() const
{
    // A result other than null implies that m_view is set, which is why callers use m_view after
    // checking only the object.
    return m_view && m_view->scene ? m_view->scene->currentObject() : nullptr;
}

TRect C3DViewControl::dialRect(int which) const
{
    // The dials are placed from the current screen size, so drawing and hit tests agree after a
    // resize. At scale 1 on 800 by 600, yaw is at 590, 10 and pitch at 770, 30, meeting at a
    // corner, while roll is at 10, 570.
    const double s = m_scale;
    const int W = m_screen.width;
    const int H = m_screen.height;
    switch (which) {
    case kDialYaw:
        return TRect(W - dialScaled(s, 10) - dialScaled(s, 20) - dialScaled(s, 180), dialScaled(s, 10),
                     dialScaled(s, 180), dialScaled(s, 20));
    case kDialPitch:
        return TRect(W - dialScaled(s, 10) - dialScaled(s, 20), dialScaled(s, 10) + dialScaled(s, 20),
                     dialScaled(s, 20), dialScaled(s, 180));
    default:
        return TRect(dialScaled(s, 10), H - dialScaled(s, 10) - dialScaled(s, 20), dialScaled(s, 180),
                     dialScaled(s, 20));
    }
}

TRect C3DViewControl::yawDialRect() const { return dialRect(kDialYaw); }
TRect C3DViewControl::pitchDialRect() const { return dialRect(kDialPitch); }
TRect C3DViewControl::rollDialRect() const { return dialRect(kDialRoll); }

bool C3DViewControl::canRotateObject(const C3DObject* object) const
{
    // Decides both whether the dials are drawn and whether they may change the object.
    return object && mode == kModeRotate && object->canTransform();
}

bool C3DViewControl::canYaw(const C3DObject* object) const
{
    // A billboard refuses yaw but keeps pitch and roll.
    return canRotateObject(object) && !object->billboard;
}

bool C3DViewControl::isOrbitKey() const
{
    const bool ctrl = isKeyDown(VK_CONTROL);
    // Space, Alt or camera mode orbits as long as Ctrl is up. Ctrl with Space or Alt zooms
    // instead, so the two tests are never true for the same key state.
    return ((cameraMode || isKeyDown(VK_SPACE)) && !ctrl) || (isKeyDown(VK_MENU) && !ctrl);
}

bool C3DViewControl::isZoomKey() const
{
    const bool ctrl = isKeyDown(VK_CONTROL);
    return (isKeyDown(VK_SPACE) && ctrl) || (isKeyDown(VK_MENU) && ctrl);
}

bool C3DViewControl::isSelectKey()
{
    return !isKeyDown(VK_MENU) && !isKeyDown(VK_CONTROL) && !isKeyDown(VK_SPACE);
}

double C3DViewControl::distanceStep(double distance)
{
    static const double limits[] = {10, 30, 100, 400, 600, 800, 2000};
    static const double steps[] = {1, 2, 5, 10, 15, 20, 40, 100};
    // At distance 250 the first larger limit is 400, so the step is 10; at exactly 30 it is 5, and
    // from 2000 on it is 100.
    return distanceTableStep(distance, limits, steps);
}

// Applied once per mouse move, not per pixel: 5 at distance 250.
double C3DViewControl::zoomDragStep(double distance) { return distanceStep(distance) / 2.0; }

double C3DViewControl::panStep(double distance)
{
    static const double limits[] = {10, 30, 100, 500, 1000};
    static const double steps[] = {0.1, 0.25, 0.5, 1, 2, 5};
    // World units per mouse pixel, 1 at distance 250.
    return distanceTableStep(distance, limits, steps);
}

double C3DViewControl::moveStep(double distance)
{
    static const double limits[] = {300, 1000, 3000};
    static const double steps[] = {0.25, 1, 2, 5};
    // World units per mouse pixel, 0.25 at distance 250 and 2 at 1500.
    return distanceTableStep(distance, limits, steps);
}

void C3DViewControl::redraw(QPainter* painter)
{
    C3DObject* object = current();
    // Without a current object the screen image keeps its old content and nothing is painted.
    if (!object)
        return;
    (void)m_screen.fillChecker(0xffd0d0d0u, 0xffe8e8e8u, 8);
    m_render.fill(kDialWhite);
    const int rw = m_render.width;
    const int rh = m_render.height;
    if (m_background) {
        TBlendParam32 over;
        over.op = kBlendNormalOver;
        over.opacity = 255;
        (void)blendImage32ToImage32(over, m_render, 0, 0, *m_background, 0, 0,
                                    std::min(rw, m_background->width),
                                    std::min(rh, m_background->height));
    }
    // Has to be filled before rendering, so that pixels the renderer leaves alone keep the key
    // colour.
    m_shadow.fill(kViewShadowKey);
    // Input methods change only the view's angles, target and distance; the eye is updated here,
    // once before each render.
    m_view->updateEye();
    m_view->render(m_render, &m_shadow, TRect(0, 0, rw, rh));

    // Centres the render image: 640 in a screen of 800 starts at 80. pickAt undoes the same
    // offset, so both must change together.
    const int ox = m_screen.width / 2 - rw / 2;
    const int oy = m_screen.height / 2 - rh / 2;
    (void)m_screen.paste(ox, oy, m_render);
    TBlendParam32 shade;
    shade.op = kBlendSkipKey;
    shade.keyColor = kViewShadowKey;
    shade.opacity = kViewShadowOpacity;
    (void)blendImage32ToImage32(shade, m_screen, ox, oy, m_shadow, 0, 0, rw, rh);
    drawRectOutline(m_screen, ox, oy, rw, rh, kDialBlack, 128);

    // Drawn after the picture is pasted, since the dials lie on top of it in screen coordinates.
    if (canRotateObject(object))
        drawDials(*object);
    if (painter)
        paintTo(painter);
}

void C3DViewControl::drawDials(const C3DObject& object)
{
    for (int which = 0; which < 3; ++which) {
        const TRect d = dialRect(which);
        (void)m_screen.fillRect(d.x, d.y, d.width, d.height, kDialWhite);
        const bool vertical = which == kDialPitch;
        const int length = vertical ? d.height : d.width;
        const int quarter = length / 4;
        // Ticks stand at each quarter of the dial, with the longer third one at the centre, which
        // is angle 0.
        static const int tickLengths[] = {4, 4, 6, 4};
        for (int i = 0, at = 0; i < 4; ++i, at += quarter) {
            if (vertical)
                (void)drawLine(m_screen, d.x, d.y + at, d.x + tickLengths[i] - 1, d.y + at, kDialBlack,
                               128);
            else
                (void)drawLine(m_screen, d.x + at, d.y, d.x + at, d.y + tickLengths[i] - 1, kDialBlack,
                               128);
        }
    }
    const TRect yaw = dialRect(kDialYaw);
    const TRect pitch = dialRect(kDialPitch);
    const TRect roll = dialRect(kDialRoll);
    if (canYaw(&object)) {
        // The full width is one turn and positive yaw goes left: 90 degrees on a 180 pixel dial
        // lies 45 pixels left of the centre. drag negates the yaw to match.
        const int x = yaw.x + yaw.width / 2 - int(radToDeg(object.ry) / 360.0 * yaw.width);
        (void)drawLine(m_screen, x, yaw.y, x, yaw.y + yaw.height - 1, kDialRed, 255);
    }
    {
        // Positive pitch goes down from the centre, without the sign change of yaw.
        const int y = pitch.y + pitch.height / 2 + int(radToDeg(object.rx) / 360.0 * pitch.height);
        (void)drawLine(m_screen, pitch.x, y, pitch.x + pitch.width - 1, y, kDialRed, 255);
    }
    {
        const int x = roll.x + roll.width / 2 + int(radToDeg(object.rz) / 360.0 * roll.width);
        (void)drawLine(m_screen, x, roll.y, x, roll.y + roll.height - 1, kDialRed, 255);
    }
    for (const TRect& d : {yaw, pitch, roll})
        drawRectOutline(m_screen, d.x, d.y, d.width, d.height, kDialBlack, 255);
    // The yaw dial stays visible but darkened and without a red marker when the object cannot yaw.
    if (!canYaw(&object))
        (void)m_screen.blendRect(yaw.x, yaw.y, yaw.width, yaw.height, kDialBlack, 64);
}

void C3DViewControl::paintTo(QPainter* painter) const
{
    if (painter)
        m_screen.drawAt(*painter, 0, 0);
}

int C3DViewControl::pickAt(int x, int y)
{
    if (!m_view)
        return -1;
    const int rw = m_render.width;
    const int rh = m_render.height;
    // Turns screen into render coordinates: with a render width of 640 in a screen of 800, x 100
    // becomes 20.
    return m_view->pick(TRect(0, 0, rw, rh), x + rw / 2 - m_screen.width / 2,
                        y + rh / 2 - m_screen.height / 2);
}

void C3DViewControl::press(QPainter* painter, int x, int y, int button)
{
    m_dragging = true;
    // Starting from the pressed point makes the first drag see no movement, so the camera and
    // object do not jump. The dials use absolute positions and do turn at once.
    m_lastX = x;
    m_lastY = y;
    m_button = button;
    C3DObject* object = current();
    if (mode == kModeRotate) {
        const bool inYaw = yawDialRect().contains(x, y);
        const bool inPitch = pitchDialRect().contains(x, y);
        const bool inRoll = rollDialRect().contains(x, y);
        // The left button only arms the dials here; the drag call at the end sets the angle.
        if (button == kLeft) {
            m_dialYaw = inYaw;
            m_dialPitch = inPitch;
            m_dialRoll = inRoll;
        } else if (object && canRotateObject(object)) {
            // A right click resets the dial's angle.
            if (inYaw && canYaw(object))
                object->ry = 0.0;
            if (inPitch)
                object->rx = 0.0;
            if (inRoll)
                object->rz = 0.0;
            if (inYaw || inPitch || inRoll)
                changed = true;
        }
    }
    if (mode == kModeSelect && isSelectKey() && m_view && m_view->scene) {
        C3DScene& scene = *m_view->scene;
        int i = pickAt(x, y);
        // An empty scene gives -1, the same as a pick that hit nothing, so nothing is selected in
        // that case.
        const int now = scene.isEmpty() ? -1 : scene.current();
        if (i != now) {
            // A click on empty space falls back to the first stage, and the validity test covers a
            // scene that has none.
            if (i == -1)
                i = scene.firstStageIndex();
            if (scene.isValid(i))
                scene.select(i);
        }
    }
    // Also draws the new selection or the reset angle, as press does not redraw by itself.
    drag(painter, x, y);
}

void C3DViewControl::drag(QPainter* painter, int x, int y)
{
    // Read again because press may just have changed the selection.
    C3DObject* object = current();
    if (!m_dragging || !object)
        return;
    if (m_dialYaw && canYaw(object)) {
        const TRect d = yawDialRect();
        // Measured from the centre of the dial: 45 pixels to the right give e = pi/2 and so a yaw
        // of -pi/2.
        const double e = double(x - d.x - d.width / 2) / 90.0 * kPi;
        object->ry = wrapDialAngle(-e);
        changed = true;
    }
    if (m_dialPitch && canRotateObject(object)) {
        const TRect d = pitchDialRect();
        // The mouse may leave the dial while dragging: 100 pixels below the centre is more than pi
        // and wraps to -pi.
        object->rx = wrapDialAngle(double(y - d.y - d.height / 2) / 90.0 * kPi);
        changed = true;
    }
    if (m_dialRoll && canRotateObject(object)) {
        const TRect d = rollDialRect();
        object->rz = wrapDialAngle(double(x - d.x - d.width / 2) / 90.0 * kPi);
        changed = true;
    }

    // Everything below works on the movement since the last event, unlike the dials.
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    C3DView& v = *m_view;
    if (isOrbitKey()) {
        if (m_button == kLeft) {
            // A drag of 100 pixels turns the view by 1 radian, about 57 degrees.
            v.rx -= dy * 0.01;
            v.ry -= dx * 0.01;
        } else {
            // Both axes get the same two rotations in the same order, so they stay perpendicular
            // and the target slides in the plane of the view. With no rotation at distance 250, dx
            // of 10 moves it by -10 in x.
            TVector3 right(-1.0, 0.0, 0.0);
            TVector3 up(0.0, 1.0, 0.0);
            right.rotateX(v.rx);
            right.rotateY(v.ry);
            up.rotateX(v.rx);
            up.rotateY(v.ry);
            const double step = panStep(v.distance);
            v.target = v.target + right * (step * dx) + up * (step * dy);
        }
        changed = true;
    } else if (isZoomKey()) {
        // Only the direction counts, not the length: any move down at distance 250 goes to 245.
        if (dy > 0)
            v.distance -= zoomDragStep(v.distance);
        else if (dy < 0)
            v.distance += zoomDragStep(v.distance);
        changed = true;
    } else if (mode == kModeMove && object->canTransform()) {
        // The step grows with the distance, so far objects need no longer drags.
        const double step = moveStep(v.distance);
        if (m_button == kLeft) {
            // Turning the movement by the yaw makes the object follow the mouse as seen from the
            // camera. At yaw 0 and distance 250, dx 8 and dy 4 move it by 2 in x and -1 in z.
            const double c = std::cos(v.ry);
            const double s = std::sin(v.ry);
            // (dx, 0) and (0, -dy), each turned by the view's yaw, added.
            const double mx = (dx * c) + (dy * s);
            const double mz = (dx * s) - (dy * c);
            object->moveXZ(mx * step, mz * step);
        } else {
            // Screen y grows downwards, so a drag up gives a positive amount.
            object->moveY(-dy * step);
        }
        changed = true;
    }
    redraw(painter);
    // Stored after use, so the next event measures from here.
    m_lastX = x;
    m_lastY = y;
}

void C3DViewControl::endDrag()
{
    m_dragging = false;
    // Without this a dial armed by the last press would go on turning during the next drag.
    m_dialYaw = m_dialPitch = m_dialRoll = false;
}

void C3DViewControl::zoomIn(QPainter* painter)
{
    if (!m_view)
        return;
    m_view->distance -= distanceStep(m_view->distance);
    redraw(painter);
    changed = true;
}

void C3DViewControl::zoomOut(QPainter* painter)
{
    if (!m_view)
        return;
    // The step comes from the current distance, so zooming out need not undo zooming in across a
    // limit: 30 goes in to 25, then out to 27.
    m_view->distance += distanceStep(m_view->distance);
    redraw(painter);
    changed = true;
}

void C3DViewControl::keyStep(QPainter* painter, int key)
{
    C3DObject* object = current();
    if (!object)
        return;
    // Page Up, Page Down and the plus and minus keys zoom in every mode; the arrow keys need
    // rotate mode.
    if (key == VK_PRIOR || key == VK_ADD || key == VK_OEM_PLUS) {
        m_view->distance -= distanceStep(m_view->distance);
        redraw(painter);
        return;
    }
    if (key == VK_NEXT || key == VK_SUBTRACT || key == VK_OEM_MINUS) {
        m_view->distance += distanceStep(m_view->distance);
        redraw(painter);
        return;
    }
    if (mode != kModeRotate)
        return;
    // Angles are cut to whole degrees so that the arrow keys can step along multiples of 15.
    const int tx = int(radToDeg(object->rx));
    const int ty = int(radToDeg(object->ry));
    const int rxr = tx % 15;
    const int ryr = ty % 15;
    int nx = tx;
    int ny = ty;
    switch (key) {
    // From 20 degrees Up goes to 30, and from 30 to 45.
    case VK_UP: nx = tx - rxr + 15; break;
    // From 20 degrees Down goes to 15; an angle already on a multiple moves a full step, so 30
    // also goes to 15.
    case VK_DOWN: nx = rxr != 0 ? tx - rxr : tx - 15; break;
    case VK_RIGHT: ny = ryr != 0 ? ty - ryr + 15 : ty + 15; break;
    case VK_LEFT: ny = ryr != 0 ? ty - ryr : ty - 15; break;
    // Other keys leave before the angles are written back and drawn.
    default: return;
    }
    object->rx = degToRad(nx);
    object->ry = degToRad(ny);
    redraw(painter);
}

} // namespace vemo
