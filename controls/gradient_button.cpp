/*
 * Paints a gradient button's picture over a checkerboard and reorders a gradient list. Fill 3
 * draws the custom gradient from its own table, shape and spread, while other fills hand the paint
 * state's colours and choices to drawGradient; both take their line from buttonLine.
 */
#include "controls/gradient_button.h"

#include "blend/pixel_blend32.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "draw/gradient_table.h"
#include "image/gradient_render.h"

#include <cstddef>

namespace vemo {

namespace {

constexpr uint32_t kButtonCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kButtonCheckerDark = 0xFFD0D0D0u;

TGradientLine buttonLine(int w, int h, int shape, int spread)
{
    TGradientLine line;
    line.shape = shape;
    line.spread = spread;
    if (shape != 0) {
        // The ends are cut to whole pixels: a 100 x 20 button gives (20, 4) to (60, 16).
        line.start = {double(int(0.2 * w)), double(int(0.2 * h))};
        line.end = {double(int(0.6 * w)), double(int(0.8 * h))};
    } else if (spread != 0) {
        // The shorter line leaves a fifth of the width at either end where the spread shows.
        line.start = {double(int(0.2 * w)), double(int(0.5 * h))};
        line.end = {double(int(0.8 * w)), double(int(0.5 * h))};
    } else {
        line.start = {0.0, double(int(0.5 * h))};
        line.end = {double(w), double(int(0.5 * h))};
    }
    return line;
}

void drawCustom(CImage32& image, const CPaintState& paint, const CGradient& gradient)
{
    TGradientLine line = buttonLine(image.width, image.height, gradient.type(), gradient.spread());
    line.antialias = gradient.antialias();
    TGradientTable table;
    gradient.buildTable(table, paint.foreColor(), paint.backColor());
    // Over the opaque checkerboard.
    (void)drawGradientImage32(image, nullptr, TRect(0, 0, image.width, image.height), 0, 0, line,
                              table.entries);
}

} // namespace

void drawGradientButton(CImage32& image, const CPaintState& paint, const CGradient* custom)
{
    (void)image.fillChecker(kButtonCheckerLight, kButtonCheckerDark, scaleUiStep(8));
    if (paint.gradientFillIndex == 3) {
        if (custom)
            drawCustom(image, paint, *custom);
        return;
    }
    const TGradientLine line = buttonLine(image.width, image.height, paint.gradientShapeIndex != 0 ? 1 : 0,
                                          paint.gradientRepeatIndex);
    (void)drawGradient(image, nullptr, TRect(0, 0, image.width, image.height), 0, 0, line, paint.foreColor(),
                       paint.backColor(), paint.gradientFillIndex, nullptr);
}

int moveGradientRow(std::vector<CGradient>& list, int pressed, int dropRow)
{
    const int n = int(list.size());
    if (pressed < 0 || pressed >= n || dropRow < 0 || dropRow >= n || dropRow == pressed)
        return -1;
    // Erasing the pressed row shifts later rows down by one. In A B C D, dropping A on C gives
    // target 1 and B A C D; dropping D on B gives target 1 and A D B C.
    const int target = pressed < dropRow ? dropRow - 1 : dropRow;
    // Copied out first, because erase destroys the element in the list.
    CGradient moved = list[size_t(pressed)];
    list.erase(list.begin() + pressed);
    list.insert(list.begin() + target, std::move(moved));
    return target;
}

} // namespace vemo
