#!/usr/bin/env bash
# Scenario: the brush over a pen layer shows the brush cursor and paints a
# stroke of the layer's own, which undo takes away.
#
# Opens a document the engine writes (kvp_probe --make-pen: a white layer
# under a pen layer with two strokes, the pen layer current) and picks the
# brush (B). A click on the white layer's row makes it current, and the
# cursor the X server shows over the canvas is the brush's over a raster
# layer; back on the pen layer the cursor over the same point is that same
# cursor, not the refusal. A drag there adds a third stroke to the saved
# pen layer, leaving the two others, and the canvas shows the saved
# picture; Ctrl+Z takes the stroke away again, in the file and on the
# screen.
#
#   pen_layer_brush.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=pen_layer_brush.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"

strokes() { probe_list pen strokes "$1"; }
made_document pen strokes
[ "$(wc -l <"$out/start.strokes.txt")" = 2 ] || fail "the document holds no two strokes: $(cat "$out/start.strokes.txt")"

open_made_document "$work/pen.kvp"
wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
wait_trace '^marrowlark: layers 2 current 1'
key b

# ---- The cursor over the white layer, then over the pen layer.
pos=$(where layer LayerList) || fail "no layer list traced"
read -r lx ly lw _ <<<"$pos"
lrow=40 # the list's row height at scale 1; the pen layer's row is the top one
read -r px py <<<"$(screen_of 300 190)"
xdotool mousemove $((lx + lw / 2)) $((ly + lrow + lrow / 2)) click 1
wait_trace '^marrowlark: layers 2 current 0$'
raster=$(cursor_at "$px" "$py")
xdotool mousemove $((lx + lw / 2)) $((ly + lrow / 2)) click 1
wait_trace '^marrowlark: layers 2 current 1$'
pen=$(cursor_at "$px" "$py")
[ "$pen" = "$raster" ] ||
  fail "over the pen layer the brush shows $pen, not the brush cursor of the raster layer, $raster"

# ---- The stroke the brush paints there, saved and undone.
read -r qx qy <<<"$(screen_of 460 210)"
drag "$px" "$py" "$qx" "$qy" 12
wait_trace '^marrowlark: history undo=1 redo=0$'
save_as "$out/painted.kvp"
strokes "$out/painted.kvp" >"$out/painted.strokes.txt"
[ "$(wc -l <"$out/painted.strokes.txt")" = 3 ] ||
  fail "the drag added no stroke to the pen layer: $(cat "$out/painted.strokes.txt")"
head -n 2 "$out/painted.strokes.txt" | cmp -s - "$out/start.strokes.txt" ||
  fail "the drag changed the strokes that were there: $(cat "$out/painted.strokes.txt")"
screen_equals_document "$out/painted.kvp" 0 painted

key ctrl+z
wait_trace '^marrowlark: history undo=0 redo=1$'
save_now
strokes "$out/painted.kvp" >"$out/undone.strokes.txt"
cmp -s "$out/start.strokes.txt" "$out/undone.strokes.txt" ||
  fail "undo did not take the stroke away: $(cat "$out/undone.strokes.txt")"
screen_equals_document "$out/painted.kvp" 0 undone

finish
echo "$scenario: the brush cursor over the pen layer ($pen) is the raster layer's; its stroke was saved and undone"
