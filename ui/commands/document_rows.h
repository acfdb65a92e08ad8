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

// A row of group: canvasCommand through canvasCommandRow, else run (a
// handler that asks first); enabled on a current document where enabled
// holds; checkable, and ticked where checked holds, when it has that rule.
constexpr TActionRow documentRow(TActionGroup group, const char* id, const char* english, TTextTable table,
                                 int textId, const char* shortcutCommand, TCommandRun run,
                                 TCanvasCommand canvasCommand, TCanvasRule enabled, TCanvasRule checked = nullptr)
{
    return {id, table, textId, english, kTextIsLabel, nullptr, nullptr, shortcutCommand, group,
            checked != nullptr, false, kEnableDocument, kCheckNone, kVisibleAlways, 0,
            canvasCommand ? canvasCommandRow : run, canvasCommand, enabled, checked};
}

// The row connected and translated, but never shown (and so never enabled).
constexpr TActionRow hiddenRow(TActionRow row)
{
    row.visible = kVisibleNever;
    return row;
}

} // namespace vemo
