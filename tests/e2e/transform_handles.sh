#!/usr/bin/env bash
# Scenario: the transform box started from the select bar, pulled by a
# corner handle and turned from outside, is committed by Enter as the
# plain transform of the selected pixels; a second box ended by Escape
# leaves the document exactly as it was.
#
# Paints strokes, selects a rectangle over them, saves, presses the select
# bar's "Transform", drags the bottom-right handle outwards and then a point
# right of the box downwards (a turn), presses Enter and saves. The program
# traces the geometry it committed, which must be what the drags asked for
# on the screen: the scale the corner's distance from the box's middle grew
# by, the angle the turn's drag swept about it. kvp_probe draws the same
# transform of the saved pixels with its own bilinear sampler and the saved
# picture must match it away from the box's edges. Then a second transform is
# dragged and put back with Escape: the saved picture is the committed one
# pixel for pixel. Last a free transform's corner is pulled and committed,
# and undo gives the picture back exactly. The canvas must show each saved
# picture.
#
#   transform_handles.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=transform_handles.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
# The screen is compared with the saved pictures while a selection shows.
highlight_off

# Three pen strokes across the middle of the canvas.
for row in -30 0 30; do
  pen_mark
  xdotool mousemove $((cx - 120)) $((cy + row)) mousedown 1
  for step in $(seq 1 24); do
    xdotool mousemove $((cx - 120 + step * 8)) $((cy + row + (step % 4) * 5))
  done
  xdotool mouseup 1
  pen_wait
done

# A rectangle over the left part of the strokes.
press tool selectToolAction
drag $((cx - 110)) $((cy - 45)) $((cx - 10)) $((cy + 50))
save_as "$out/before.kvp"

# handle_at N: "X Y" of handle N of the last traced box (0 top-left, then
# clockwise; a plain box has eight, 4 bottom-right and 3 middle-right, a
# free one its four corners).
handle_at() {
  grep -E '^marrowlark: transform handles' "$trace" | tail -n 1 | cut -d' ' -f$(($1 + 4)) | tr ',' ' '
}
start_box() {
  local before
  before=$(grep -c '^marrowlark: transform handles' "$trace" || true)
  press button "${1:-selectTransformButton}"
  for _ in $(seq 100); do
    [ "$(grep -c '^marrowlark: transform handles' "$trace" || true)" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "the Transform button started no transform"
}

wait_trace '^marrowlark: widget button selectTransformButton '
start_box
read -r tx ty <<<"$(handle_at 0)"
read -r bx by <<<"$(handle_at 4)"
[ -n "${by:-}" ] && [ -n "${ty:-}" ] || fail "no handles traced"
# The selection stays after a commit, and its dashed outline is drawn over
# the canvas: the screen checks allow as many pixels as its perimeter.
ants=$((2 * (bx - tx + by - ty) + 8))
drag "$bx" "$by" $((bx + 30)) $((by + 20))
read -r mx my <<<"$(handle_at 3)"
drag $((mx + 40)) "$my" $((mx + 35)) $((my + 35))
focus_main
xdotool key Return
wait_trace '^marrowlark: transform commit '
save_as "$out/after.kvp"

read -r -a g <<<"$(grep '^marrowlark: transform commit ' "$trace" | tail -n 1)"
# marrowlark: transform commit source X Y W H centre CX CY angle A scale SX SY flipped F sampling S
geometry="${g[4]} ${g[5]} ${g[6]} ${g[7]} ${g[9]} ${g[10]} ${g[12]} ${g[14]} ${g[15]} ${g[17]}"
[ "${g[19]}" = 1 ] || fail "the transform did not sample bilinear: ${g[*]}"
# shellcheck disable=SC2086
reference=$("$KVP_PROBE" --plain "$out/before.kvp" "$out/after.kvp" $geometry) ||
  fail "kvp_probe cannot compare: $geometry"
echo "$geometry / $reference" >"$out/probe.txt"
read -r _ _ worst _ over _ compared <<<"$reference"
# What the drags asked for, in screen pixels: the corner pulled from its
# place to 30 right and 20 down scales by its distance from the box's
# middle (half way between the top-left and bottom-right handles); the turn
# sweeps the angle from 40 right of the middle-right handle to 35 right and
# 35 down of it, about that middle. Handles are traced to the pixel, which
# moves the scale by about a hundredth and the angle by a few thousandths.
want=$(awk -v tx="$tx" -v ty="$ty" -v bx="$bx" -v by="$by" -v mx="$mx" -v my="$my" 'BEGIN {
  cx = (tx + bx) / 2; cy = (ty + by) / 2
  s = sqrt((bx + 30 - cx) ^ 2 + (by + 20 - cy) ^ 2) / sqrt((bx - cx) ^ 2 + (by - cy) ^ 2)
  a = atan2(my + 35 - cy, mx + 35 - cx) - atan2(my - cy, mx + 40 - cx)
  printf "%.4f %.4f", s, a }')
read -r want_scale want_angle <<<"$want"
awk -v s="${g[14]}" -v t="${g[15]}" -v w="$want_scale" 'BEGIN { exit !(s / w > 0.97 && s / w < 1.03 && t / w > 0.97 && t / w < 1.03) }' ||
  fail "the corner's drag asked for a scale of $want_scale, the box committed ${g[14]} ${g[15]}"
awk -v a="${g[12]}" -v w="$want_angle" 'BEGIN { d = a - w; exit !(d > -0.03 && d < 0.03) }' ||
  fail "the turn's drag asked for $want_angle radians, the box committed ${g[12]}"
before=$(probe_flat "$out/before.kvp")
after=$(probe_flat "$out/after.kvp")
[ "$(echo "$before" | cut -d' ' -f2)" != "$(echo "$after" | cut -d' ' -f2)" ] || fail "the transform changed nothing"
awk -v a="${g[12]}" 'BEGIN { exit !(a > 0.05 || a < -0.05) }' || fail "the box was not turned: ${g[*]}"
awk -v s="${g[14]}" 'BEGIN { exit !(s > 1.05) }' || fail "the box was not scaled: ${g[*]}"
[ "$compared" -gt 10000 ] || fail "too little compared: $reference"
# The program's sampler weighs in 8-bit steps, the probe's in doubles: each
# of the two blends may round by a level and the ink's multiply by one
# more; 3 levels were seen, 6 are allowed.
[ "$worst" -le 6 ] && [ "$over" = 0 ] || fail "the transform is not the reference: $reference"
screen_equals_document "$out/after.kvp" "$ants" after

# A second box, dragged and put back.
start_box
read -r bx by <<<"$(handle_at 4)"
drag "$bx" "$by" $((bx - 25)) $((by + 30))
focus_main
xdotool key Escape
sleep 0.5
save_as "$out/escaped.kvp"
escaped=$(probe_flat "$out/escaped.kvp")
[ "$escaped" = "$after" ] || fail "Escape did not give the picture back: $after -> $escaped"
screen_equals_document "$out/escaped.kvp" "$ants" escaped

# A free transform from the select bar: its bottom-right corner (handle 2)
# pulled alone is one edit, and undo gives the picture back.
start_box selectFreeButton
read -r bx by <<<"$(handle_at 2)"
drag "$bx" "$by" $((bx + 30)) $((by + 25))
focus_main
xdotool key Return
sleep 0.5
save_as "$out/free.kvp"
free=$(probe_flat "$out/free.kvp")
[ "$free" != "$after" ] || fail "the free transform changed nothing: $free"
screen_equals_document "$out/free.kvp" "$ants" free
focus_main
xdotool key --clearmodifiers ctrl+z
sleep 0.5
save_as "$out/free_undone.kvp"
free_undone=$(probe_flat "$out/free_undone.kvp")
[ "$free_undone" = "$after" ] || fail "undo did not take the free transform back: $after -> $free_undone"
screen_equals_document "$out/free_undone.kvp" "$ants" free_undone

finish
echo "$scenario: $geometry (asked for scale $want_scale, angle $want_angle): $reference"
