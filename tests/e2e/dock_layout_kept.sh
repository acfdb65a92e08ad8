#!/usr/bin/env bash
# Scenario: the dock layout survives a killed run.
#
# In a window 700 pixels high, shows the reference dock (the brush list
# above it must keep three and a half rows at least, the viewer room for
# a picture)
# and hides the navigator from the Window menu, waits until Config.ini
# holds that layout (it is kept a moment after each
# change, not only at a clean exit), kills the program with SIGKILL and
# starts it again: the screen must show the reference dock's viewer tall
# enough for a picture where the dock was, no navigator, and the brush list
# with three and a half rows of brushes at least, and no fewer once the
# window is as large as the screen.
#
#   dock_layout_kept.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dock_layout_kept.sh
seconds=150
# The window as the program opens it: the restart must find it as kept.
window_size=
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
config=$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

# brush_rows: the brush list's rows as last traced, in tenths. In the
# 700-pixel window below, three whole rows stay (33 seen); a reference dock
# that took its room from the brush list left 25.
brush_rows() {
  local pos lh row
  pos=$(where panel BrushList) || fail "no brush list traced"
  read -r _ _ _ lh <<<"$pos"
  row=$(grep -E '^marrowlark: widget panel BrushListRow visible=1 ' "$trace" | tail -n 1 | sed -E 's/.* [0-9]+x([0-9]+)\+.*/\1/')
  [ -n "$row" ] && [ "$row" -gt 0 ] || fail "no brush row traced"
  echo $((lh * 10 / row))
}
# viewer_rows PICTURE: the reference viewer's grey rows down its middle,
# on a screenshot taken into PICTURE; taken again for up to 30 s until
# there are at least 80.
viewer_rows() {
  local pos vx vy vw vh grey=0
  for _ in $(seq 60); do
    pos=$(where panel ReferenceView) || fail "no reference viewer traced"
    read -r vx vy vw vh <<<"$pos"
    im_import -window root "$1" || fail "no screenshot"
    grey=$(im_convert "$1" -crop "1x$((vh + 40))+$((vx + vw / 2))+$((vy - 20))" +repage txt:- | grep -ciE '#707070' || true)
    [ "$grey" -ge 80 ] && break
    sleep 0.5
  done
  echo "$grey"
}

# A window of a laptop's height: the right column is full.
seen=$(trace_count '^marrowlark: layout saved$')
xdotool windowmove "$window" 0 0 windowsize "$window" 1100 700
wait_trace '^marrowlark: layout saved$' $((seen + 1))
seen=$(trace_count '^marrowlark: layout saved$')
menu_pick menu_Window action_WindowReference
wait_trace '^marrowlark: widget panel ReferenceView visible=1 '
wait_trace '^marrowlark: layout saved$' $((seen + 1))
rows=$(brush_rows)
[ "$rows" -ge 30 ] || fail "showing the reference dock left the brush list $rows tenths of rows; see $out/shown.png"
grey=$(viewer_rows "$out/shown.png")
[ "$grey" -ge 80 ] || fail "the reference viewer is $grey rows tall on the screen; see $out/shown.png"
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
end_process KILL $pid "the program"
trace=$out/trace2.txt
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
where panel ReferenceView >/dev/null || fail "the reference dock is not shown after the restart"
grey=$(viewer_rows "$out/after.png")
[ "$grey" -ge 80 ] || fail "after the restart the reference viewer is $grey rows tall on the screen; see $out/after.png"
grep -E '^marrowlark: widget dock DockNavi ' "$trace" | tail -n 1 | grep -q ' visible=0 ' ||
  fail "the navigator shows again after the restart; see $out/after.png"
rows=$(brush_rows)
[ "$rows" -ge 30 ] || fail "the brush list shows $rows tenths of rows after the restart; see $out/after.png"

# ---- The window made as large as the screen (as maximising does).
# Each kept layout traces where the parts now are.
seen=$(trace_count '^marrowlark: layout saved$')
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 1024
wait_trace '^marrowlark: layout saved$' $((seen + 1))
[ "$(brush_rows)" -ge "$rows" ] ||
  fail "the larger window shows fewer brush rows ($(brush_rows) tenths) than before ($rows); see $out/large.png"
grey=$(viewer_rows "$out/large.png")
[ "$grey" -ge 80 ] || fail "the reference viewer is $grey rows tall in the large window; see $out/large.png"
finish
echo "$scenario: brush list $rows tenths of rows, then $(brush_rows) in the large window; viewer $grey rows"
