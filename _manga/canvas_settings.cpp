#include "_manga/canvas_settings.h"

namespace vemo {

void CCanvasSettings::applyStartDefaults()
{
    showRulers = 0;
    grid.setVisible(false);
    selectionDisplay = 3;
    invertZoomDirection = 0;
    rotateStep = 30;
    rightButtonEyedropper = 1;
    zoomDragMode = 1;
    newFolderType = 1;
}

void CCanvasSettings::buildZoomSteps()
{
    // Below 1 the powers of two alternate with 1.33 times each; from 1 on
    // with 1.5 times each.
    zoomSteps = {0.015625, 0.02078125, 0.03125, 0.0415625, 0.0625, 0.083125, 0.125,
                 0.16625,  0.25,       0.3325,  0.5,       0.665,  1,        1.5,
                 2,        3,          4,       6,         8,      12,       16,
                 24,       32,         48,      64};
}

void CCanvasSettings::rememberedPoint(int& x, int& y, const CMangaDoc* doc) const
{
    if (doc && doc == copySource) {
        x = copyOriginX;
        y = copyOriginY;
    } else {
        x = 0;
        y = 0;
    }
}

} // namespace vemo
