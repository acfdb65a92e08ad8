// The rows of the menus that follow the current document's contents (Layer,
// Filter, Select), written the same way in each menu's file: each row runs
// its canvas command on the current canvas, or its own handler where it asks
// first, and is enabled and ticked by rules over the current document.
#pragma once

#include "ui/actions/action_table.h"

namespace vemo {

// The handler of a row with a canvas command: that command on the current
// canvas (0 without one).
TUpdateFlags canvasCommandRow(TCommandContext& context);

// A row of group, enabled on a current document where its canvas rule
// (allowedOn) holds, and ticked where its tick rule (tickedOn) holds. Its
// handler runs its canvas command (onCanvas), unless the row names a handler
// of its own (run: one that asks first), once the edit guard passed (a row
// names another where its command needs less or more).
constexpr TActionRowBuilder documentRow(TActionGroup group, const char* id)
{
    return actionRow(group, id).enable(kEnableDocument).guardedBy(kGuardEdit).run(canvasCommandRow);
}

} // namespace vemo
