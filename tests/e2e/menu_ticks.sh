#!/usr/bin/env bash
# Scenario: the menus' ticks follow what the program shows.
#
# At a start Select > Highlight Outside is ticked. The layer dock closed by
# its title bar's x takes the tick off Window > Layer; the Window row shows
# the dock again and ticks itself; the row once more closes the dock and
# the tick goes. The ticks are read as the menus showed them: each menu
# traces its rows' states as it opens.
#
# Needs the trace lines
#   marrowlark: menu NAME row ACTION enabled=0|1 checked=0|1|-
#   marrowlark: widget dockclose DockLayer visible=1 WxH+X+Y
#
#   menu_ticks.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=menu_ticks.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

# tick MENU ACTION: the row's tick as MENU showed it when it last opened.
tick() {
  { grep -E "^marrowlark: menu $1 row $2 enabled=[01] checked=[01-]\$" "$trace" || true; } | tail -n 1 | sed -E 's/.* checked=//'
}
# expect_tick MENU ACTION 0|1 WHEN: opens MENU, reads the row's tick and
# closes the menu again.
expect_tick() {
  local seen
  open_menu "$1"
  seen=$(tick "$1" "$2")
  xdotool key --clearmodifiers Escape
  sleep 0.3 # the menu's popup gone before the next click
  [ "$seen" = "$3" ] || fail "$4: $1 shows $2 with checked=${seen:-(no row)}, not $3"
}
# The layer dock's visibility as the last widget trace gave it.
layer_dock_shown() {
  { grep -E '^marrowlark: widget dock DockLayer visible=' "$trace" || true; } | tail -n 1 | sed -E 's/.* visible=([01]) .*/\1/'
}
# Runs the command in the arguments and waits for the layout save that a
# dock shown or hidden brings (the widgets are traced again with it).
layout_change() {
  local seen
  seen=$(trace_count '^marrowlark: layout saved$')
  "$@"
  wait_trace '^marrowlark: layout saved$' $((seen + 1))
}
# Window > Layer picked.
window_layer() { menu_pick menu_Window action_WindowLayer; }

expect_tick menu_Select action_SelectHighlight 1 "at a start"
[ "$(layer_dock_shown)" = 1 ] || fail "the layer dock does not show at a start"
expect_tick menu_Window action_WindowLayer 1 "with the layer dock shown"

pos=$(where dockclose DockLayer) || fail "the layer dock's close button is not traced"
read -r x y w h <<<"$pos"
layout_change xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
[ "$(layer_dock_shown)" = 0 ] || fail "the layer dock's x did not close it"
expect_tick menu_Window action_WindowLayer 0 "the layer dock closed by its x"

layout_change window_layer
[ "$(layer_dock_shown)" = 1 ] || fail "Window > Layer did not show the layer dock again"
expect_tick menu_Window action_WindowLayer 1 "Window > Layer showed the dock again"

layout_change window_layer
[ "$(layer_dock_shown)" = 0 ] || fail "Window > Layer did not close the layer dock"
expect_tick menu_Window action_WindowLayer 0 "Window > Layer closed the dock"

finish
