#!/usr/bin/env bash
# Scenario: editing the materials of a raster layer with the pointer.
#
# Opens a document the engine writes (kvp_probe --make-materials: a white
# layer under a clear layer that carries a frame rectangle and, current
# over it, a red picture 80 by 60 at (200, 150)), picks the object tool (O)
# and drags the picture by its body to (260, 190); then turns it a quarter
# by the first button of the bar under it, dragged round its centre. Each
# edit leaves one record; the engine reads the saved places back. Undo
# twice gives the picture back where it was, redo twice the turned one.
# Then a click on the frame makes it current and its right edge's handle is
# dragged 40 pixels left: the saved frame ends there, in whole pixels. The
# canvas must show each saved picture.
#
#   materials.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=materials.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"

materials() { probe_list materials materials "$1"; }
made_document materials materials
grep -q '^material 1 kind 0 at 200 150 scale 1 1 rot 0.0000 ' "$out/start.materials.txt" ||
  fail "the document holds no picture: $(cat "$out/start.materials.txt")"

open_made_document "$work/materials.kvp"

# The material line of the saved file: "material N kind K at X Y scale SX
# SY rot R frame X0 Y0 X1 Y1 points ...".
material() { grep "^material $2 " "$1" || fail "no material $2 in $1: $(cat "$1")"; }
# The canvas draws the materials' outlines, the current one's eight handles
# and, under it, the bar of five 30-pixel buttons over the picture (about
# 1,300 pixels differ for them); no saved document holds them.
marks=2500

wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r _ _ iw _ <<<"$place"
[ "$iw" -ge 300 ] || fail "the canvas is shown too small to aim at ($place)"

# ---- The picture dragged by its body.
key o
read -r px py <<<"$(screen_of 190 160)"
read -r qx qy <<<"$(screen_of 250 200)"
drag "$px" "$py" "$qx" "$qy" 12
wait_trace '^marrowlark: history undo=1 redo=0$'
save_as "$out/edited.kvp"
materials "$out/edited.kvp" >"$out/moved.materials.txt"
read -r -a moved <<<"$(material "$out/moved.materials.txt" 1)"
# material 1 kind 0 at X Y scale SX SY rot R: fields 5, 6, 8, 9, 11.
near "${moved[5]}" 260 3 && near "${moved[6]}" 190 3 || fail "the picture went to ${moved[*]}, not near 260 190"
[ "${moved[8]} ${moved[9]} ${moved[11]}" = "1 1 0.0000" ] || fail "the move changed more: ${moved[*]}"
[ "$(material "$out/moved.materials.txt" 0)" = "$(material "$out/start.materials.txt" 0)" ] ||
  fail "the frame moved with the picture"
screen_equals_document "$out/edited.kvp" "$marks" moved

# ---- Turned a quarter by the bar's first button, dragged round the
# picture's centre clockwise on the screen.
mx=${moved[5]%.*} my=${moved[6]%.*}
read -r cx cy <<<"$(screen_of "$mx" "$my")"
read -r ax ay <<<"$(screen_of "$mx" $((my + 30)))"
bx=$((ax - 45)) by=$((ay + 20))
mapfile -t arc < <(awk -v cx="$cx" -v cy="$cy" -v x="$bx" -v y="$by" 'BEGIN {
  for (i = 1; i <= 16; ++i) {
    a = 3.14159265358979 / 2 * i / 16; c = cos(a); s = sin(a)
    printf "%d\n%d\n", cx + (x - cx) * c - (y - cy) * s + 0.5, cy + (x - cx) * s + (y - cy) * c + 0.5
  } }')
drag_path "$bx" "$by" "${arc[@]}"
save_now
materials "$out/edited.kvp" >"$out/turned.materials.txt"
read -r -a turned <<<"$(material "$out/turned.materials.txt" 1)"
near "${turned[11]}" 1.5708 0.06 || fail "the picture turned by ${turned[11]}, not a quarter"
[ "${turned[5]} ${turned[6]} ${turned[8]} ${turned[9]}" = "${moved[5]} ${moved[6]} 1 1" ] ||
  fail "the turn moved or scaled the picture: ${turned[*]}"
screen_equals_document "$out/edited.kvp" "$marks" turned

# ---- Undone and redone: the trace says whether there is anything to undo
# and to redo, so the first undo must leave something to undo.
undo_redo() { trace_count "^marrowlark: history undo=$1 redo=$2\$"; }
seen=$(undo_redo 1 1)
key ctrl+z
wait_trace '^marrowlark: history undo=1 redo=1$' $((seen + 1))
key ctrl+z
wait_trace '^marrowlark: history undo=0 redo=1$'
save_now
materials "$out/edited.kvp" >"$out/undone.materials.txt"
cmp -s "$out/start.materials.txt" "$out/undone.materials.txt" ||
  fail "undo did not give the picture back: $(cat "$out/undone.materials.txt")"
screen_equals_document "$out/edited.kvp" "$marks" undone
seen=$(undo_redo 1 1)
key ctrl+y
wait_trace '^marrowlark: history undo=1 redo=1$' $((seen + 1))
seen=$(undo_redo 1 0)
key ctrl+y
wait_trace '^marrowlark: history undo=1 redo=0$' $((seen + 1))
save_now
materials "$out/edited.kvp" >"$out/redone.materials.txt"
cmp -s "$out/turned.materials.txt" "$out/redone.materials.txt" ||
  fail "redo did not give the turned picture: $(cat "$out/redone.materials.txt")"

# ---- The frame picked by a click and stretched by its right edge.
read -r fx fy <<<"$(screen_of 470 250)"
pen_mark
xdotool mousemove "$fx" "$fy" click 1
pen_wait
read -r hx hy <<<"$(screen_of 560 200)"
read -r tx ty <<<"$(screen_of 520 200)"
drag "$hx" "$hy" "$tx" "$ty" 8
save_now
materials "$out/edited.kvp" >"$out/stretched.materials.txt"
read -r -a frame <<<"$(material "$out/stretched.materials.txt" 0)"
# material 0 kind 1 ... frame X0 Y0 X1 Y1: fields 13 to 16.
[ "${frame[13]} ${frame[14]} ${frame[16]}" = "380 80 320" ] || fail "the frame's other edges moved: ${frame[*]}"
[[ "${frame[15]}" =~ ^[0-9]+$ ]] || fail "the frame's right edge is not a whole pixel: ${frame[15]}"
near "${frame[15]}" 520 3 || fail "the frame's right edge went to ${frame[15]}, not near 520"
screen_equals_document "$out/edited.kvp" "$marks" stretched

finish
echo "materials.sh: the picture went to ${moved[5]},${moved[6]} and turned by ${turned[11]}; the frame's right edge to ${frame[15]}"
