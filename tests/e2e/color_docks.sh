#!/usr/bin/env bash
# Scenario: the colour docks drive the painting colour and the navigator the
# view.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, picks a red from the palette dock's built-in colours (entry
# 56, 0xFF1408, in the rows a small dock shows), paints a stroke, drags in the navigator, saves as kvp and checks with
# the engine's reader (kvp_probe, which also writes the flattened picture)
# that the stroke has that colour. Leaves a screenshot of the docks beside the file.
#
# Needs the trace lines
#   marrowlark: widget panel PaletteList|NaviMain visible=1 WxH+X+Y
# (screen coordinates) and a document window named "canvas".
#
#   color_docks.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=color_docks.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
saved=$out/red.kvp
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

pos=$(where panel PaletteList) || fail "no palette list"

read -r px py pw ph <<<"$pos"
pos=$(where panel NaviMain) || fail "no navigator"
read -r nx ny nw nh <<<"$pos"
pos=$(where documents -) || fail "no document area"
read -r dx dy dw dh <<<"$pos"

# The palette grid: 14-pixel cells at scale 1, a row breaks before the last
# whole cell of the width left of the 20-pixel scroll bar.
cell=14
columns=$(( (pw - 20 + cell - 1) / cell - 1 ))
index=56
xdotool mousemove $((px + (index % columns) * cell + cell / 2)) $((py + (index / columns) * cell + cell / 2)) click 1

pen_mark
xdotool mousemove $((dx + dw / 3)) $((dy + dh / 2)) mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((dx + dw / 3 + step * 6)) $((dy + dh / 2 + step * 2))
done
xdotool mouseup 1
pen_wait
# The stroke on the screen, before the navigator moves the view.
save_as "$out/stroke.kvp"
screen_equals_document "$out/stroke.kvp" 0 stroke

# A right drag downwards in the navigator zooms in, a left press moves there.
# The canvas traces its place as it changes: the drag must raise its zoom
# and the press move the image on the screen.
read -r _ _ _ _ _ _ _ _ zoom_before _ <<<"$(canvas_place)"
xdotool mousemove $((nx + nw / 2)) $((ny + nh / 2)) mousedown 3
for step in $(seq 1 8); do xdotool mousemove $((nx + nw / 2)) $((ny + nh / 2 + step * 4)); done
xdotool mouseup 3
for _ in $(seq 600); do
  read -r _ _ _ _ _ _ _ _ zoom _ <<<"$(canvas_place)"
  awk -v a="$zoom" -v b="$zoom_before" 'BEGIN { exit !(a > b) }' && break
  sleep 0.1
done
awk -v a="$zoom" -v b="$zoom_before" 'BEGIN { exit !(a > b) }' ||
  fail "the navigator's right drag did not zoom in (zoom $zoom_before, then $zoom)"
# The zoom settles before the press.
zoomed=$(canvas_place)
for _ in $(seq 20); do sleep 0.1; [ "$(canvas_place)" = "$zoomed" ] || zoomed=$(canvas_place); done
read -r zx zy _ <<<"$zoomed"
xdotool mousemove $((nx + nw / 2 + 20)) $((ny + nh / 2 + 15)) click 1
# Away from the navigator, whose sliders show only under the pointer.
xdotool mousemove $((dx + dw / 2)) $((dy + 10))
for _ in $(seq 600); do
  read -r mx my _ <<<"$(canvas_place)"
  [ "$mx $my" != "$zx $zy" ] && break
  sleep 0.1
done
[ "$mx $my" != "$zx $zy" ] || fail "the navigator's press did not move the view ($zoomed)"
echo "color_docks.sh: the navigator zoomed the view from $zoom_before to $zoom and moved the image from $zx,$zy to $mx,$my"

save_as "$saved"

probe=$("$KVP_PROBE" "$saved" "$out/flat.png") || fail "the saved file does not read back"
echo "$probe" >"$out/probe.txt"
red=$(im_convert "$out/flat.png" txt:- | grep -ciE '#FF1408(FF)? ' || true)
[ "$red" -ge 20 ] || fail "the stroke is not red ($red red pixels): $probe"

finish
echo "color_docks.sh: $red red pixels"
