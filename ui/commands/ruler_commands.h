// View > Rulers: the two rulers along the top and left edges of every canvas
// window. The switch belongs to the canvas settings all canvases share and
// is kept for the next start.
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TActionRow;
struct TCommandContext;
struct TRuleContext;

// Shows or hides the rulers by the action's checked state and lays every
// canvas window out again, so the rulers follow at once and Fit to Window
// leaves room for them.
TUpdateFlags onViewRulers(TCommandContext& context);
// The row is ticked while the shared setting shows the rulers.
bool viewRulersTicked(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
