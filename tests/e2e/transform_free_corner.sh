#!/usr/bin/env bash
# Scenario: what the transform box tells and does with Ctrl.
#
# Fills a selected rectangle with black and starts a transform of it from
# the select bar. While the pointer moves over the box the status bar must
# not show the select tool's hint. Then the bottom-right corner is dragged
# to the right with Ctrl held, as the transform strip's heading says frees
# a vertex: only that corner moves, so after Enter the canvas shows ink
# right of the old bottom-right corner but none above the old top edge or
# right of the old top-right corner (a scale about the middle would grow
# the box upwards too).
#
#   transform_free_corner.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=transform_free_corner.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

press tool selectToolAction
drag $((cx - 60)) $((cy - 40)) $((cx + 20)) $((cy + 30))
menu_pick menu_Layer action_LayerFill
sleep 0.5

handle_at() {
  grep -E '^marrowlark: transform handles' "$trace" | tail -n 1 | cut -d' ' -f$(($1 + 4)) | tr ',' ' '
}
wait_trace '^marrowlark: widget button selectTransformButton '
press button selectTransformButton
wait_trace '^marrowlark: transform handles'
read -r tx ty <<<"$(handle_at 0)"
read -r rx ry <<<"$(handle_at 2)"
read -r bx by <<<"$(handle_at 4)"
[ -n "${by:-}" ] || fail "no handles traced"

# The status bar as the transform starts, the pointer still on the
# button, and while it moves over the box: never the select tool's hint.
status_has_no_select_hint() {
  local line
  for _ in $(seq 50); do
    line=$(grep -E '^marrowlark: status ' "$trace" | tail -n 1)
    grep -q 'Add by holding down Shift' <<<"$line" || return 0
    sleep 0.1
  done
  fail "the status bar shows the select tool's hint during the transform ($1): $line"
}
status_has_no_select_hint "started"
for step in 1 2 3 4 5; do
  xdotool mousemove $(((tx + bx) / 2 + step)) $(((ty + by) / 2))
  sleep 0.1
done
sleep 0.5
status_has_no_select_hint "over the box"

# Ctrl and the bottom-right corner dragged 60 pixels to the right.
focus_main
xdotool keydown ctrl
xdotool mousemove "$bx" "$by" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((bx + step * 6)) "$by"
  sleep 0.02
done
xdotool mouseup 1
xdotool keyup ctrl
sleep 0.3
focus_main
xdotool key Return
sleep 1
xdotool mousemove 1279 1023
sleep 0.5

# ink X Y: whether the screen is dark there.
ink() {
  local c
  c=$(im_convert "$out/after.png" -crop "1x1+$1+$2" txt:- | grep -oiE '#[0-9A-F]{6}' | head -n 1)
  [ "$c" = "#000000" ]
}
seen=""
for _ in $(seq 100); do
  im_import -window root "$out/after.png" || true
  # Right of the old bottom-right corner (where the freed corner went).
  if ink $((bx + 30)) $((by - 3)); then seen=moved; break; fi
  sleep 0.2
done
[ "$seen" = moved ] || fail "no ink right of the old bottom-right corner: the corner did not follow the drag; see $out/after.png"
ink $(((tx + bx) / 2)) $((ty - 8)) &&
  fail "ink above the old top edge: Ctrl on the corner scaled the whole box; see $out/after.png"
ink $((rx + 20)) $((ry + 3)) &&
  fail "ink right of the old top-right corner: that corner moved too; see $out/after.png"

save_as "$out/after.kvp"
finish
echo "$scenario: box $tx,$ty..$bx,$by, corner moved alone"
