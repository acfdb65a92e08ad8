/*
 * Keeps one program-wide function that names the current colour manager, and asks it anew for each
 * use, so a change of window needs no notice here.
 */
#include "ui/widgets/canvas_colors.h"

#include "brush/paint_state.h"

#include <utility>

namespace vemo {

namespace {

// Made on first use, so it exists however early a caller sets it.
TCanvasColorSource& source()
{
    static TCanvasColorSource s;
    return s;
}

} // namespace

// The returned source lets a caller put the earlier one back.
TCanvasColorSource setCanvasColorSource(TCanvasColorSource s)
{
    return std::exchange(source(), std::move(s));
}

CColorManager* canvasColorManager() { return source() ? source()() : nullptr; }

void applyCanvasColorManagement(CImage32& image)
{
    (void)colorManagedCopy(canvasColorManager(), image);
}

} // namespace vemo
