/*
 * Runs the filter dialogs and the two filters that need no dialog. The dialog functions hand their
 * host and centring widget to one shared template and return its result, so they differ in nothing
 * but the dialog class. Cloud and Sand share one helper, told apart by a mode number, which
 * prepares the canvas, applies the filter and returns the flags of what to refresh.
 */
#include "ui/commands/blur_filter_menu.h"

#include "canvas/canvas_core.h"
#include "commands/blur_filters.h"
#include "core/timer.h"
#include "history/update_flags.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/filters/dialog_filter_lens_blur.h"
#include "ui/dialogs/filters/dialog_filter_lines.h"
#include "ui/dialogs/filters/dialog_filter_motion_blur.h"
#include "ui/dialogs/filters/dialog_filter_unsharp_mask.h"
#include "ui/dialogs/filters/dialog_filter_wagara.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

namespace vemo {

namespace {

// Mode 0 is Cloud, 1 is Sand. The preparing call is handed committed, and each return passes it
// on, so flags set there reach the caller even when the filter does not run.
uint32_t cloudSand(CCanvasCore* canvas, int mode)
{
    uint32_t committed = 0;
    if (!menuCommandController(canvas, committed))
        return committed;
    TFilterCore core;
    if (!filterCoreOf(canvas, core))
        return committed;
    // The seed is the clock in milliseconds cut to unsigned; a wrapped value serves as well as any
    // other.
    if (!applyCloudSandFilter(core, mode, unsigned(elapsedMs()), nullptr)) {
        warnWhenFilterOutOfMemory(core);
        return committed;
    }
    return committed | update_flag::LAYER_R | update_flag::NAVI_R | update_flag::CHILD_R;
}

} // namespace

bool runMotionBlurDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterMotionBlur>(host, centreOver);
}

bool runLensBlurDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterLensBlur>(host, centreOver);
}

bool runUnsharpMaskDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterUnsharpMask>(host, centreOver);
}

bool runWagaraDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterWagara>(host, centreOver);
}

bool runLineConcentDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterLineConcent>(host, centreOver);
}

bool runLineRyusenDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterLineRyusen>(host, centreOver);
}

bool runLineUrchinDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterLineUrchin>(host, centreOver);
}

uint32_t onFilterCloud(CCanvasCore* canvas) { return cloudSand(canvas, 0); }

uint32_t onFilterSand(CCanvasCore* canvas) { return cloudSand(canvas, 1); }

} // namespace vemo
