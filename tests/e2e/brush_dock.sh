#!/usr/bin/env bash
# Scenario: every default brush of the brush dock draws on the canvas.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, and for each entry of the default brush list chooses it in the
# dock's list (a click into the list, Home, then down to the entry) and
# draws one short stroke with it in a cell of its own on a grid over the
# canvas (the trace tells which entry became current). Then it saves as kvp
# and checks with the engine's reader (kvp_probe) that each brush's cell of
# the grid took ink, and that the canvas shows the saved picture.
#
# Needs the trace lines
#   marrowlark: widget panel BrushList visible=1 WxH+X+Y
#   marrowlark: widget panel BrushListRow visible=1 WxH+X+Y   (its first row)
#   marrowlark: brush N   (entry N became current)
#   marrowlark: widget documents - visible=1 WxH+X+Y
#
#   brush_dock.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_dock.sh
seconds=420
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

where panel BrushList >/dev/null || fail "no brush list"

# The default list holds the 41 built-in brushes, without groups.
brushes=41
cols=7
rows=6
# The grid over the middle of the new canvas (4:3, fitted into the document
# area and centred in it), well inside its edges.
shown=$((dw - 24))
[ $((shown * 3 / 4)) -le $((dh - 24)) ] || shown=$(((dh - 24) * 4 / 3))
gw=$((shown * 4 / 5))
gh=$((shown * 3 / 4 * 4 / 5))
gx=$((cx - gw / 2))
gy=$((cy - gh / 2))
cw=$((gw / cols))
ch=$((gh / rows))

pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"
[ "$rh" -gt 0 ] || fail "no brush list row"
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"

# The flat picture of a save, laid on white.
flat_of() {
  "$KVP_PROBE" "$1" "$out/$2-flat.png" >"$out/$2-probe.txt" || fail "$1 does not read back"
  im_convert "$out/$2-flat.png" -background white -alpha remove -alpha off "$out/$2.png" ||
    fail "cannot lay $2 on white"
}

# The brushes in three runs, saved after each: the symmetry brushes (31 to
# 33) also paint mirrored and turned copies of their strokes across the
# grid, so a cell is judged by what changed in it during its own run.
runs="0:30 31:33 34:40"
before=
for run in $runs; do
  for k in $(seq "${run%:*}" "${run#*:}"); do
    choose "$k" || fail "cannot make brush $k current"
    x0=$((gx + (k % cols) * cw + cw / 6))
    y0=$((gy + (k / cols) * ch + ch / 3))
    drag "$x0" "$y0" $((x0 + cw * 2 / 3)) $((y0 + ch / 3)) 6
  done
  save_as "$out/brushes-${run#*:}.kvp"
  flat_of "$out/brushes-${run#*:}.kvp" "run-${run#*:}"
  [ -n "$before" ] || {
    read -r w h <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/run-${run#*:}-probe.txt")"
    im_convert -size "${w}x$h" xc:white "$out/run-none.png"
    before=none
  }
  eval "before_${run#*:}=$before"
  before=${run#*:}
done
probe=$(cat "$out/run-40-probe.txt")
grep -q '^layers 1$' <<<"$probe" || fail "not one layer: $probe"
# The outline, pattern and hatching brushes draw lines thinner than a
# screen pixel at this zoom, where the canvas's halving levels and the
# probe's average can part by more than a fifth of the range: 38 such
# pixels were seen, 100 are allowed. One stroke missing from the screen
# differs in more.
screen_equals_document "$out/brushes-40.kvp" 100 brushes

# Each brush's stroke, its box on the screen (2 pixels around the drag)
# taken to the page by the canvas's traced place: the pixels that changed
# in it during its run. (Scattering neighbours reach into a cell's corners,
# so its whole square would be no proof: without its own stroke the box
# stays unchanged, and the thinnest brush changes hundreds.) The
# eraser (5), the blur (10), the finger (11) and the two mixing brushes (12,
# 13) only work the paint that is there, and the grid's cells start empty:
# the eraser's stays empty.
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw _ <<<"$place"
cell_changes() {
  local k=$1 picture=$2 was=$3 sx sy
  sx=$((gx + (k % cols) * cw + cw / 6 - 2))
  sy=$((gy + (k / cols) * ch + ch / 3 - 2))
  local crop="$(((cw * 2 / 3 + 4) * w / iw))x$(((ch / 3 + 4) * w / iw))+$(((sx - ix) * w / iw))+$(((sy - iy) * w / iw))"
  im_convert "$out/run-$picture.png" -crop "$crop" +repage "$out/cell-now.png"
  im_convert "$out/run-$was.png" -crop "$crop" +repage "$out/cell-was.png"
  count_differing 2 "$out/cell-was.png" "$out/cell-now.png" null:
}
empty=()
counts=()
for run in $runs; do
  last=${run#*:}
  eval "was=\$before_$last"
  # shellcheck disable=SC2154
  for k in $(seq "${run%:*}" "$last"); do
    n=$(cell_changes "$k" "$last" "$was")
    counts+=("$k:$n")
    case $k in
      5) [ "$n" = 0 ] || fail "the eraser brush painted $n pixels into its empty cell" ;;
      10 | 11 | 12 | 13) ;;
      *) [ "$n" -ge 100 ] || empty+=("$k") ;;
    esac
  done
done
echo "${counts[*]}" >"$out/cells.txt"
[ ${#empty[@]} = 0 ] || fail "brushes drew nothing in their cells: ${empty[*]} (changed pixels per cell: ${counts[*]})"
finish
echo "$scenario: each of the $brushes brushes inked its cell ($probe)"
