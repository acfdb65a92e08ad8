#include "ui/canvas/canvas_place_trace.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "core/ui_utils.h"
#include "ui/app/program_title.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The first screen pixel whose centre lies at or past the edge x: the
// canvas samples each screen pixel at its centre, so an edge half way
// into a pixel leaves that pixel outside the image.
int firstPixel(double x) { return int(std::ceil(x - 0.5 - 1e-9)); }

} // namespace

void traceCanvasPlace(QWidget& canvas, const vemo::CCanvasCore& core)
{
    if (!startupTraceEnabled() || !canvas.isVisible() || !core.view() || !core.document())
        return;
    const vemo::CCanvasView& view = *core.view();
    const vemo::CViewTransform& t = *view.transform();
    const vemo::CMangaDoc& doc = *core.document();
    double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
    for (const int cx : {0, doc.width()})
        for (const int cy : {0, doc.height()}) {
            double sx, sy;
            t.canvasToScreen(cx, cy, sx, sy);
            left = std::min(left, sx);
            top = std::min(top, sy);
            right = std::max(right, sx);
            bottom = std::max(bottom, sy);
        }
    const QPoint origin = canvas.mapToGlobal(QPoint(0, 0));
    const int x0 = firstPixel(left), y0 = firstPixel(top);
    // The view draws a document thinner than a pixel a pixel thick.
    const int x1 = std::max(firstPixel(right), x0 + 1);
    const int y1 = std::max(firstPixel(bottom), y0 + 1);
    const vemo::CCanvasSettings defaults;
    const vemo::CCanvasSettings& s = doc.canvasSettings() ? *doc.canvasSettings() : defaults;
    const QString text =
        QStringLiteral("canvas image %1x%2+%3+%4 view %5x%6+%7+%8 zoom %9 rotation %10 mirror %11 checker %12 document %13")
            .arg(x1 - x0)
            .arg(y1 - y0)
            .arg(origin.x() + x0)
            .arg(origin.y() + y0)
            .arg(view.width())
            .arg(view.height())
            .arg(origin.x())
            .arg(origin.y())
            .arg(t.zoom(), 0, 'f', 4)
            .arg(t.rotation() * 180.0 / 3.14159265358979323846, 0, 'f', 2)
            .arg(t.isMirrored() ? 1 : 0)
            .arg(vemo::scaleUiStep(s.checkerSize))
            .arg(canvas.parentWidget() ? canvas.parentWidget()->windowTitle() : canvas.windowTitle());
    // The last line written for this canvas, kept on the widget itself.
    static const char* const kLast = "marrowlarkTracedPlace";
    if (canvas.property(kLast).toString() == text)
        return;
    canvas.setProperty(kLast, text);
    startupTrace(text);
}
