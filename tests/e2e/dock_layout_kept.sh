#!/usr/bin/env bash
# Scenario: the dock layout survives a killed run.
#
# Shows the reference dock and hides the navigator from the Window menu,
# waits until Config.ini holds that layout (it is kept a moment after each
# change, not only at a clean exit), kills the program with SIGKILL and
# starts it again: the screen must show the reference dock's viewer tall
# enough for a picture where the dock was, no navigator, and the brush list
# with at least four rows of brushes.
#
#   dock_layout_kept.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dock_layout_kept.sh
seconds=150
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
config=$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

menu_pick menu_Window action_WindowReference
wait_trace '^marrowlark: widget panel ReferenceView visible=1 '
menu_pick menu_Window action_WindowNavigator
# The reference dock shown and the navigator hidden, in Config.ini.
layout_kept() {
  [ -f "$config" ] &&
    sed -n '/^\[reference\]/,/^\[/p' "$config" | grep -q '^visible=true$' &&
    sed -n '/^\[navi\]/,/^\[/p' "$config" | grep -q '^visible=false$'
}
for _ in $(seq 600); do
  layout_kept && break
  sleep 0.1
done
layout_kept || fail "Config.ini does not hold the changed layout while the program runs: $(cat "$config" 2>/dev/null)"
im_import -window root "$out/before.png" || true

# ---- Killed, and started again.
kill -KILL $pid
wait $pid 2>/dev/null || true
trace=$out/trace2.txt
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
wait_trace '^marrowlark: widget panel ReferenceView visible=1 '
sleep 1.5
pos=$(where panel ReferenceView) || fail "the reference dock is not shown after the restart"
read -r vx vy vw vh <<<"$pos"
im_import -window root "$out/after.png" || fail "no screenshot"
grey=$(im_convert "$out/after.png" -crop "1x$((vh + 40))+$((vx + vw / 2))+$((vy - 20))" +repage txt:- |
  grep -ciE '#707070' || true)
[ "$grey" -ge 100 ] || fail "after the restart the reference viewer is $grey rows tall on the screen; see $out/after.png"
grep -E '^marrowlark: widget dock DockNavi ' "$trace" | tail -n 1 | grep -q ' visible=0 ' ||
  fail "the navigator shows again after the restart; see $out/after.png"
pos=$(where panel BrushList) || fail "no brush list after the restart"
read -r _ _ _ lh <<<"$pos"
row=$(grep -E '^marrowlark: widget panel BrushListRow visible=1 ' "$trace" | tail -n 1 | sed -E 's/.* [0-9]+x([0-9]+)\+.*/\1/')
[ -n "$row" ] && [ "$row" -gt 0 ] || fail "no brush row traced"
[ $((lh / row)) -ge 4 ] || fail "the brush list shows $((lh / row)) rows after the restart (${lh} px of ${row} px rows); see $out/after.png"
rows=$((lh / row))

# ---- The window made as large as the screen (as maximising does).
# Each kept layout traces where the parts now are.
seen=$(trace_count '^marrowlark: layout saved$')
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 1024
wait_trace '^marrowlark: layout saved$' $((seen + 1))
pos=$(where panel BrushList) || fail "no brush list in the large window"
read -r _ _ _ lh <<<"$pos"
im_import -window root "$out/large.png" || true
[ $((lh / row)) -ge "$rows" ] ||
  fail "the larger window shows fewer brush rows ($((lh / row))) than before ($rows); see $out/large.png"
pos=$(where panel ReferenceView) || fail "no reference viewer in the large window"
read -r _ _ _ vh <<<"$pos"
[ "$vh" -ge 100 ] || fail "the reference viewer is ${vh} px tall in the large window"
finish
echo "$scenario: viewer ${vw}x$vh, brush list $rows rows, then $((lh / row)) in the large window"
