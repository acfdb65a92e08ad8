#include "ui/dialogs/filters/filter_dialog_registry.h"

#include "ui/dialogs/filters/dialog_filter_channel_op.h"
#include "ui/dialogs/filters/dialog_filter_color_balance.h"
#include "ui/dialogs/filters/dialog_filter_lens_blur.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_lines.h"
#include "ui/dialogs/filters/dialog_filter_motion_blur.h"
#include "ui/dialogs/filters/dialog_filter_tone_curve.h"
#include "ui/dialogs/filters/dialog_filter_wagara.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

namespace filter_dialog_registry {

template <class Dialog>
bool runModal(Dialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    return true;
}

template <class Dialog>
bool run(const TFilterEntry&, const TFilterDialogHost& host, QWidget* centreOver)
{
    Dialog dialog(host, centreOver);
    return runModal(dialog);
}

bool runLineExtract(const TFilterEntry&, const TFilterDialogHost& host, QWidget* centreOver)
{
    DialogFilterLevel dialog(host, centreOver, nullptr, DialogFilterLevel::kLineExtraction);
    return runModal(dialog);
}

using K = TFilterDialogKind;

// The dialogs that are their own, by the kind their entry names.
const struct {
    K kind;
    TFilterDialogRun run;
} kRegistered[] = {
    {K::parameters, runFilterParameterDialog},
    {K::level, run<DialogFilterLevel>},
    {K::lineExtract, runLineExtract},
    {K::toneCurve, run<DialogFilterToneCurve>},
    {K::colourBalance, run<DialogFilterColorBalance>},
    {K::channelOp, run<DialogFilterChannelOp>},
    {K::motionBlur, run<DialogFilterMotionBlur>},
    {K::lensBlur, run<DialogFilterLensBlur>},
    {K::wagara, run<DialogFilterWagara>},
    {K::lineConcentrated, run<DialogFilterLineConcent>},
    {K::lineParallel, run<DialogFilterLineRyusen>},
    {K::lineUrchin, run<DialogFilterLineUrchin>},
};

} // namespace filter_dialog_registry

TFilterDialogRun filterDialogRun(const TFilterEntry& entry)
{
    for (const auto& r : filter_dialog_registry::kRegistered)
        if (r.kind == entry.dialog)
            return r.run;
    return nullptr;
}

} // namespace vemo
