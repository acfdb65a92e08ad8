#!/usr/bin/env bash
# Scenario: straight brush lines by Shift-clicks.
#
# Makes a new canvas, picks the brush (B) and, holding Shift, clicks at A
# and at B: the first click only marks where the line starts (no stroke came
# before it) and records nothing; the second draws one straight stroke from
# A to B, one record. In the saved picture (kvp_probe's flat PNG) the ink
# lies in the box from A to B grown by the brush, the middle of the line is
# inked and a point well beside it is not. A third Shift-click at C goes on
# from B: the ink then reaches C. After each save the canvas shows the
# saved picture exactly.
#
#   brush_shift_line.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_shift_line.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

click_at() {
  pen_mark
  xdotool mousemove "$1" "$2" click 1
  pen_wait
}
# The document pixel under a screen point of the canvas image.
doc_of() {
  echo $((($1 - ix) * pw / iw)) $((($2 - iy) * ph / ih))
}
ink_of() { sed -nE 's/^ink ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/\1 \2 \3 \4/p' "$1"; }
# Dark on the paper: the pixel laid on white is closer to black than white.
inked_at() {
  local v
  v=$(im_convert "$1" -background white -alpha remove -alpha off -format "%[fx:p{$2,$3}.intensity]" info:) ||
    fail "cannot read $1"
  awk -v v="$v" 'BEGIN { exit !(v < 0.5) }'
}

key b
wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
ax=$((cx - 100)) ay=$((cy - 30)) bx=$((cx + 100)) by=$((cy + 30))

# Shift goes down with the pointer over the canvas: the straight-line mode.
xdotool mousemove "$ax" "$ay"
focus_main
xdotool keydown shift
wait_trace '^marrowlark: keys mode 8$'
click_at "$ax" "$ay"
grep -q '^marrowlark: history undo=1' "$trace" && fail "the first Shift-click made a record"
click_at "$bx" "$by"
wait_trace '^marrowlark: history undo=1 redo=0$'
xdotool keyup shift
save_as "$out/line.kvp"
probe "$out/line.kvp" "$out/line_flat.png" >"$out/line.probe.txt"
read -r pw ph <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/line.probe.txt")"
[ -n "${pw:-}" ] || fail "kvp_probe gave no size: $(cat "$out/line.probe.txt")"
read -r dax day <<<"$(doc_of "$ax" "$ay")"
read -r dbx dby <<<"$(doc_of "$bx" "$by")"
read -r x0 y0 x1 y1 <<<"$(ink_of "$out/line.probe.txt")"
[ -n "${y1:-}" ] || fail "the second Shift-click drew nothing: $(cat "$out/line.probe.txt")"
# The ink box is the line's, grown by the brush on each side (well under
# 40 pixels), and reaches both ends.
for v in "$x0 $dax" "$y0 $day"; do
  read -r got end <<<"$v"
  [ "$got" -le $((end + 2)) ] && [ "$got" -ge $((end - 40)) ] || fail "the ink starts at $x0,$y0, not at $dax,$day"
done
for v in "$x1 $dbx" "$y1 $dby"; do
  read -r got end <<<"$v"
  [ "$got" -ge $((end - 2)) ] && [ "$got" -le $((end + 40)) ] || fail "the ink ends at $x1,$y1, not at $dbx,$dby"
done
mx=$(((dax + dbx) / 2)) my=$(((day + dby) / 2))
inked_at "$out/line_flat.png" "$mx" "$my" || fail "the line's middle $mx,$my is not inked"
# Straight, not a curve: well above the middle (the line rises by half of
# its height there) nothing is inked.
inked_at "$out/line_flat.png" "$mx" $((my - (dby - day) / 2 - 6)) && fail "ink beside the line"
screen_equals_document "$out/line.kvp" 0 line

# A third Shift-click goes on from B.
cx3=$((cx - 60)) cy3=$((cy + 90))
xdotool mousemove "$cx3" "$cy3"
focus_main
xdotool keydown shift
wait_trace '^marrowlark: keys mode 8$' 2
click_at "$cx3" "$cy3"
xdotool keyup shift
save_now
probe "$out/line.kvp" "$out/line2_flat.png" >"$out/line2.probe.txt"
read -r dcx dcy <<<"$(doc_of "$cx3" "$cy3")"
read -r _ _ _ y1 <<<"$(ink_of "$out/line2.probe.txt")"
[ "$y1" -ge $((dcy - 2)) ] || fail "the third click drew no line down to $dcx,$dcy (ink ends at row $y1)"
inked_at "$out/line2_flat.png" $(((dbx + dcx) / 2)) $(((dby + dcy) / 2)) || fail "no line from B to C"
screen_equals_document "$out/line.kvp" 0 continued

finish
echo "brush_shift_line.sh: lines from $dax,$day to $dbx,$dby to $dcx,$dcy"
