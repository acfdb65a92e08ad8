#!/usr/bin/env bash
# Scenario: every default brush of the brush dock draws on the canvas.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, and for each entry of the default brush list chooses it in the
# dock's list (a click into the list, Home, then down to the entry) and
# draws one short stroke with it in a cell of its own on a grid over the
# canvas (the trace tells which entry became current). Then it takes a picture of the screen (the brush dock beside the
# canvas, brush_dock.png in the output folder), saves as kvp and checks with
# the engine's reader (kvp_probe) that the layer took ink over the grid.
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
needs="import"
seconds=175
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
saved=$out/brushes.kvp
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

read -r lx ly lw lh <<<"$(where panel BrushList)" || fail "no brush list"
[ -n "${lh:-}" ] || fail "no brush list"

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

read -r rx ry rw rh <<<"$(where panel BrushListRow)" || fail "no brush list row"
[ "${rh:-0}" -gt 0 ] || fail "no brush list row"
current_brush() { grep -E '^marrowlark: brush -?[0-9]+$' "$trace" | tail -n 1 | sed 's/.* //'; }

# Makes entry k current: a click into the list, Home, then Shift+Down k
# times (plain Down turns the view over), checked against the trace.
choose() {
  local k=$1
  focus_main
  xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click 1
  xdotool key Home
  [ "$k" -gt 0 ] && xdotool key --repeat "$k" --delay 10 shift+Down
  for _ in $(seq 30); do
    [ "$(current_brush)" = "$k" ] && return 0
    sleep 0.05
  done
  return 1
}

for k in $(seq 0 $((brushes - 1))); do
  choose "$k" || fail "cannot make brush $k current"
  x0=$((gx + (k % cols) * cw + cw / 6))
  y0=$((gy + (k / cols) * ch + ch / 3))
  drag "$x0" "$y0" $((x0 + cw * 2 / 3)) $((y0 + ch / 3)) 6
done
sleep 0.5
import -window root "$out/brush_dock.png" || fail "no screenshot"

save_as "$saved"
probe=$("$KVP_PROBE" "$saved" "$out/flat.png") || fail "the saved file does not read back"
echo "$probe" >"$out/probe.txt"
grep -q '^layers 1$' <<<"$probe" || fail "not one layer: $probe"
read -r _ _ _ inked <<<"$(grep '^flat ' <<<"$probe")"
[ "${inked:-0}" -gt 0 ] || fail "no ink on the layer: $probe"
ink=$(grep '^ink ' <<<"$probe") || fail "no ink box: $probe"
[ "$ink" != "ink none" ] || fail "no ink on the layer: $probe"
read -r _ x0 y0 x1 y1 <<<"$ink"
read -r w h <<<"$(grep '^size ' <<<"$probe" | sed -E 's/^size ([0-9]+)x([0-9]+)$/\1 \2/')"
# The strokes of the grid reach across most of the canvas both ways.
[ $((x1 - x0)) -gt $((w / 3)) ] || fail "the ink does not reach across: $ink of $w x $h"
[ $((y1 - y0)) -gt $((h / 3)) ] || fail "the ink does not reach down: $ink of $w x $h"
echo "$scenario: ok ($probe)"
