#!/usr/bin/env bash
# Scenario: editing the objects of a vector layer with the pointer.
#
# Opens a document the engine writes (kvp_probe --make-objects: a white
# layer under a vector layer with a black triangle, current and selected,
# and a frame rectangle), picks the object tool (O) and drags the
# triangle's second corner to a new place; saves, and the engine reads the
# corner where the drag ended, the other corners where they were. Undo
# (Ctrl+Z) gives the triangle back exactly, redo (Ctrl+Y) the moved one
# again. Then the divide tool (Shift+O) is dragged down across the frame:
# the saved file holds two frame rectangles, side by side, the document's
# gutter (2 mm at 72 dpi: 5 pixels) apart, together as wide as the frame
# was. The canvas must show each saved picture.
#
#   vector_objects.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=vector_objects.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"

objects() { probe_list objects objects "$1"; }
made_document objects objects
grep -q '^object 1 kind 2 .* points 60,60 200,80 120,200$' "$out/start.objects.txt" ||
  fail "the document holds no triangle: $(cat "$out/start.objects.txt")"

open_made_document "$work/objects.kvp"

# The canvas draws the handle marks of the selected object over the picture
# (an 8-pixel square each, of which about 28 pixels differ from the picture
# under it); no saved document holds them, so each may differ.
mark=32

wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r _ _ iw _ <<<"$place"
[ "$iw" -ge 300 ] || fail "the canvas is shown too small to aim at ($place)"

# ---- An anchor moved, undone, redone.
key o
# A click on the triangle selects it (whatever the file kept selected).
read -r px py <<<"$(screen_of 127 113)"
pen_mark
xdotool mousemove "$px" "$py" click 1
pen_wait
read -r ax ay <<<"$(screen_of 200 80)"
read -r bx by <<<"$(screen_of 260 140)"
drag "$ax" "$ay" "$bx" "$by" 12
wait_trace '^marrowlark: history undo=1 redo=0$'
save_as "$out/moved.kvp"
objects "$out/moved.kvp" >"$out/moved.objects.txt"
read -r -a moved <<<"$(grep '^object 1 kind 2 ' "$out/moved.objects.txt")"
[ "${moved[10]:-}" = 60,60 ] && [ "${moved[12]:-}" = 120,200 ] ||
  fail "the other corners moved: ${moved[*]}"
IFS=, read -r mx my <<<"${moved[11]}"
near "${mx%.*}" 260 3 && near "${my%.*}" 140 3 || fail "the corner went to ${moved[11]}, not near 260,140"
screen_equals_document "$out/moved.kvp" $((3 * mark)) moved

key ctrl+z
wait_trace '^marrowlark: history undo=0 redo=1$'
save_now
objects "$out/moved.kvp" >"$out/undone.objects.txt"
grep -q '^object 1 kind 2 .* points 60,60 200,80 120,200$' "$out/undone.objects.txt" ||
  fail "undo did not give the triangle back: $(cat "$out/undone.objects.txt")"
screen_equals_document "$out/moved.kvp" $((3 * mark)) undone

key ctrl+y
wait_trace '^marrowlark: history undo=1 redo=0$'
save_now
objects "$out/moved.kvp" >"$out/redone.objects.txt"
cmp -s "$out/moved.objects.txt" "$out/redone.objects.txt" ||
  fail "redo did not give the moved triangle: $(cat "$out/redone.objects.txt")"

# ---- The frame divided by a drag down across it.
key shift+o
read -r tx ty <<<"$(screen_of 425 60)"
read -r _ uy <<<"$(screen_of 425 340)"
drag "$tx" "$ty" "$tx" "$uy" 12
save_as "$out/divided.kvp"
objects "$out/divided.kvp" >"$out/divided.objects.txt"
frames=$(grep -c '^object [0-9]* kind 6 ' "$out/divided.objects.txt" || true)
[ "$frames" = 2 ] || fail "the divide left $frames frame rectangles: $(cat "$out/divided.objects.txt")"
read -r -a first <<<"$(grep '^object 0 kind 6 ' "$out/divided.objects.txt")"
read -r -a second <<<"$(grep '^object 2 kind 6 ' "$out/divided.objects.txt")"
# object N kind 6 rect X Y W H: fields 5 to 8.
fx=${first[5]} fy=${first[6]} fw=${first[7]} fh=${first[8]}
sx=${second[5]} sy=${second[6]} sw=${second[7]} sh=${second[8]}
[ "$fx" = 300 ] && [ "$fy" = 100 ] && [ "$fh" = 200 ] ||
  fail "the first piece is not the frame's left part: ${first[*]}"
[ "$sy" = 100 ] && [ "$sh" = 200 ] || fail "the second piece is not beside the first: ${second[*]}"
[ $((sx - fx - fw)) = 5 ] || fail "the pieces are $((sx - fx - fw)) pixels apart, not 5"
[ $((sx + sw)) = 550 ] || fail "the pieces end at $((sx + sw)), not 550"
near $((fx + fw + 3)) 425 3 || fail "the cut is at $((fx + fw + 3)), not near 425"
screen_equals_document "$out/divided.kvp" $((8 * mark)) divided

finish
echo "vector_objects.sh: the corner went to ${moved[11]}; the frame became $fx+$fw and $sx+$sw"
