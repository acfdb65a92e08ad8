#!/usr/bin/env bash
# Scenario: selecting and moving the strokes of a pen layer with the
# pointer.
#
# Opens a document the engine writes (kvp_probe --make-pen: a white layer
# under a pen layer with two black strokes, 0 along y 100 and 1 along
# y 280), picks the object tool (O) and drags a box round stroke 1 alone:
# nothing moves and no record is made. Then a drag inside the selected
# stroke's frame moves it by (-40, 60): the saved
# stroke starts there, stroke 0 stays where it was, and one record is made.
# Undo (Ctrl+Z) puts it back exactly, redo (Ctrl+Y) moves it again. After
# the move the brush is chosen (B), which takes the object tool's marks off
# the canvas; then after the move, the undo and the redo the canvas shows
# the saved picture exactly: the stroke drawn where it is, gone from where
# it was.
#
#   pen_strokes.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=pen_strokes.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"

strokes() { probe_list pen strokes "$1"; }
made_document pen strokes
grep -q '^stroke 1 selected 0 samples 11 from 320,280 to 520,280$' "$out/start.strokes.txt" ||
  fail "the document holds no stroke 1: $(cat "$out/start.strokes.txt")"

open_made_document "$work/pen.kvp"

stroke() { grep "^stroke $2 " "$1" || fail "no stroke $2 in $1: $(cat "$1")"; }
# The canvas draws the selected stroke's frame with its eight handles and
# the stroke's points, and the hovered stroke in red; no saved document
# holds them.
marks=$((2 * (220 + 11) * 2 + 8 * 32 + 11 * 32 + 2 * 200 * 3))

wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r _ _ iw _ <<<"$place"
[ "$iw" -ge 300 ] || fail "the canvas is shown too small to aim at ($place)"

# ---- A box round stroke 1 selects it alone.
key o
read -r ax ay <<<"$(screen_of 290 240)"
read -r bx by <<<"$(screen_of 560 330)"
drag "$ax" "$ay" "$bx" "$by" 10
save_as "$out/strokes.kvp"
strokes "$out/strokes.kvp" >"$out/selected.strokes.txt"
# The file keeps no selection: the selection shows in the move below.
cmp -s "$out/start.strokes.txt" "$out/selected.strokes.txt" ||
  fail "the box moved strokes: $(cat "$out/selected.strokes.txt")"
grep -q '^marrowlark: history undo=1' "$trace" && fail "the box selection made a record"
screen_equals_document "$out/strokes.kvp" "$marks" selected

# ---- Dragged by (-40, 60) from inside its frame, away from the handles.
read -r px py <<<"$(screen_of 380 280)"
read -r qx qy <<<"$(screen_of 340 340)"
drag "$px" "$py" "$qx" "$qy" 12
wait_trace '^marrowlark: history undo=1 redo=0$'
save_now
strokes "$out/strokes.kvp" >"$out/moved.strokes.txt"
read -r -a moved <<<"$(stroke "$out/moved.strokes.txt" 1)"
# stroke 1 selected S samples 11 from X,Y to X,Y: fields 7 and 9.
IFS=, read -r fx fy <<<"${moved[7]}"
IFS=, read -r tx ty <<<"${moved[9]}"
near "${fx%.*}" 280 3 && near "${fy%.*}" 340 3 || fail "stroke 1 went to ${moved[*]}, not near 280,340"
[ "$(awk -v a="$tx" -v b="$fx" 'BEGIN { print a - b }')" = 200 ] && [ "$fy" = "$ty" ] ||
  fail "stroke 1 changed its shape: ${moved[*]}"
[ "$(stroke "$out/moved.strokes.txt" 0)" = "$(stroke "$out/start.strokes.txt" 0)" ] ||
  fail "stroke 0 moved too: $(cat "$out/moved.strokes.txt")"
# The layer draws the moved stroke again a part per tick; with the object
# tool's frame, points and redrawn cells gone the canvas shows it where
# the saved document has it, pixel for pixel.
key b
screen_equals_document "$out/strokes.kvp" 0 moved

key ctrl+z
wait_trace '^marrowlark: history undo=0 redo=1$'
save_now
strokes "$out/strokes.kvp" >"$out/undone.strokes.txt"
cmp -s "$out/selected.strokes.txt" "$out/undone.strokes.txt" ||
  fail "undo did not put stroke 1 back: $(cat "$out/undone.strokes.txt")"
screen_equals_document "$out/strokes.kvp" 0 undone

seen=$(trace_count '^marrowlark: history undo=1 redo=0$')
key ctrl+y
wait_trace '^marrowlark: history undo=1 redo=0$' $((seen + 1))
save_now
strokes "$out/strokes.kvp" >"$out/redone.strokes.txt"
cmp -s "$out/moved.strokes.txt" "$out/redone.strokes.txt" ||
  fail "redo did not move stroke 1 again: $(cat "$out/redone.strokes.txt")"
screen_equals_document "$out/strokes.kvp" 0 redone

finish
echo "pen_strokes.sh: stroke 1 went from 320,280 to ${moved[7]}"
