#!/usr/bin/env bash
# Scenario: the move tool with Shift held keeps the layer's move on one
# axis.
#
# Makes a new canvas, paints a short stroke with the brush, saves, picks the
# move tool on the left tool bar and, holding Shift, drags 90 screen pixels
# right and 30 down. While the move floats (a new program has "Determine by
# Each Drag" off) the canvas shows the ink 90 pixels right of where it was
# and not a pixel lower; the save records it, and in the saved picture
# (kvp_probe's ink box) the ink lies as many document pixels right as 90
# screen pixels make at the view's zoom, on the same rows. Then the canvas
# shows the saved picture exactly.
#
#   move_shift_axis.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=move_shift_axis.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

ink_of() { sed -nE 's/^ink ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/\1 \2 \3 \4/p' "$1"; }
# The screen box "X0 Y0 X1 Y1" of the dark pixels over the canvas image,
# from a screenshot kept as $out/$1.png; the pointer is moved away first.
screen_ink() {
  local box w h x y
  xdotool mousemove 1279 1023
  sleep 0.5
  im_import -window root -crop "${iw}x${ih}+${ix}+${iy}" +repage "$out/$1.png" || fail "no screenshot"
  box=$(im_convert "$out/$1.png" -colorspace gray -threshold 50% -format '%@' info:) ||
    fail "cannot measure the ink in $out/$1.png"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no ink on the screen ($box); see $out/$1.png"
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  echo "$((ix + x)) $((iy + y)) $((ix + x + w)) $((iy + y + h))"
}
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }

key b
wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"

# A short stroke left of the middle.
drag $((cx - 150)) $((cy - 40)) $((cx - 90)) $((cy - 20))
save_as "$out/before.kvp"
probe "$out/before.kvp" >"$out/before.probe.txt"
read -r pw ph <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/before.probe.txt")"
read -r x0 y0 x1 y1 <<<"$(ink_of "$out/before.probe.txt")"
[ -n "${y1:-}" ] || fail "the stroke drew nothing: $(cat "$out/before.probe.txt")"
read -r sx0 sy0 sx1 sy1 <<<"$(screen_ink shown_before)"

# Shift goes down over the canvas with the move tool; the drag goes 90
# right and 30 down.
press tool moveToolAction
xdotool mousemove "$cx" "$cy"
focus_main
keys=$(trace_count '^marrowlark: keys mode ')
xdotool keydown shift
wait_trace '^marrowlark: keys mode ' $((keys + 1))
drag "$cx" "$cy" $((cx + 90)) $((cy + 30))
xdotool keyup shift

# On the screen, while it floats: 90 right, on the same rows.
read -r tx0 ty0 tx1 ty1 <<<"$(screen_ink shown_moved)"
echo "$scenario: on the screen the ink went from $sx0,$sy0-$sx1,$sy1 to $tx0,$ty0-$tx1,$ty1"
near $((tx0 - sx0)) 90 1 && near $((tx1 - sx1)) 90 1 ||
  fail "the screen shows the ink moved across by $((tx0 - sx0)), not 90; see $out/shown_moved.png"
near "$ty0" "$sy0" 1 && near "$ty1" "$sy1" 1 ||
  fail "the screen shows the ink moved down by $((ty0 - sy0)), not 0; see $out/shown_moved.png"

# In the saved picture: as far right as 90 screen pixels reach, not a row
# lower.
save_as "$out/moved.kvp"
probe "$out/moved.kvp" >"$out/moved.probe.txt"
read -r m0 n0 m1 n1 <<<"$(ink_of "$out/moved.probe.txt")"
[ -n "${n1:-}" ] || fail "the move lost the ink: $(cat "$out/moved.probe.txt")"
want=$(awk -v w="$pw" -v s="$iw" 'BEGIN { printf "%d", 90 * w / s + 0.5 }')
echo "$scenario: in the file the ink went from $x0,$y0-$x1,$y1 to $m0,$n0-$m1,$n1 (90 screen pixels: $want)"
near $((m0 - x0)) "$want" 4 && near $((m1 - x1)) "$want" 4 ||
  fail "the file has the ink moved across by $((m0 - x0)), not $want"
[ "$n0" = "$y0" ] && [ "$n1" = "$y1" ] || fail "the file has the ink moved down by $((n0 - y0)), not 0"
screen_equals_document "$out/moved.kvp" 0 moved

finish
echo "move_shift_axis.sh: Shift kept the move across: $((m0 - x0)),$((n0 - y0)) document pixels"
