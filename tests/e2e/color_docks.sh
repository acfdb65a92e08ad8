#!/usr/bin/env bash
# Scenario: the colour docks drive the painting colour and the navigator the
# view.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, picks a red from the palette dock's built-in colours (entry
# 56, 0xFF1408, in the rows a small dock shows), paints a stroke, drags in the navigator, saves as kvp and checks with
# the engine's reader (kvp_probe, which also writes the flattened picture)
# that the stroke has that colour; then swaps the colours with X and finds
# the colour dock's R, G and B fields showing the new foreground. Leaves a
# screenshot of the docks beside the file.
#
# Needs the trace lines
#   marrowlark: widget panel PaletteList|NaviMain|ColorRed|ColorGreen visible=1 WxH+X+Y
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

# The bounding box "X0 Y0 X1 Y1" of the stroke's red on the screen, inside
# the document area.
red_box() {
  local box
  im_import -window root -crop "${dw}x$dh+$dx+$dy" +repage "$out/$1.png" || fail "no screenshot $1"
  box=$(im_convert "$out/$1.png" -alpha off -fuzz 12% -fill black +opaque '#FF1408' -fill white -opaque '#FF1408' \
    -format '%@' info:) || fail "cannot find the red in $1"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red stroke on the screen in $1 ($box)"
  echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1])) $((BASH_REMATCH[4] + BASH_REMATCH[2]))"
}
# Whether $1 lies within the share $3 (and 3 pixels) of $2.
near_share() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; if (b < 0) b = -b; exit !(d <= s * b + 3) }'; }

# A right drag downwards in the navigator zooms in, a left press moves there.
# The canvas traces its place as it changes: the drag must raise its zoom
# and the press move the image on the screen. The screen must show both:
# the stroke grown by the traced zoom's factor, and then moved the way and
# about as far as the press lay from the navigator's middle, at that zoom.
read -r _ _ _ _ _ _ _ _ zoom_before _ <<<"$(canvas_place)"
xdotool mousemove $((dx + dw / 2)) $((dy + 10))
read -r bx0 by0 bx1 by1 <<<"$(red_box navigator-before)"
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
# The zoom settles before the press: the drag's later moves may still be
# zooming after the first raise was traced, so the factor is the settled one
# (half a second without a change).
zoomed=$(canvas_place)
for _ in $(seq 120); do
  sleep 0.5
  now=$(canvas_place)
  [ "$now" = "$zoomed" ] && break
  zoomed=$now
done
read -r zx zy _ _ _ _ _ _ zoom _ <<<"$zoomed"
xdotool mousemove $((dx + dw / 2)) $((dy + 10))
sleep 0.5
read -r ax0 ay0 ax1 ay1 <<<"$(red_box navigator-zoomed)"
factor=$(awk -v a="$zoom" -v b="$zoom_before" 'BEGIN { print a / b }')
near_share $((ax1 - ax0)) "$(awk -v w=$((bx1 - bx0)) -v f="$factor" 'BEGIN { print w * f }')" 0.1 ||
  fail "the stroke is $((bx1 - bx0)) pixels wide before and $((ax1 - ax0)) after the zoom, not grown by $factor"
xdotool mousemove $((nx + nw / 2 + 20)) $((ny + nh / 2 + 15)) click 1
# Away from the navigator, whose sliders show only under the pointer.
xdotool mousemove $((dx + dw / 2)) $((dy + 10))
for _ in $(seq 600); do
  read -r mx my _ <<<"$(canvas_place)"
  [ "$mx $my" != "$zx $zy" ] && break
  sleep 0.1
done
[ "$mx $my" != "$zx $zy" ] || fail "the navigator's press did not move the view ($zoomed)"
sleep 0.5
read -r cx0 cy0 cx1 cy1 <<<"$(red_box navigator-moved)"
# The navigator shows the whole document fitted into it; the press lay 20
# of its pixels right of the middle, so the view moves right and the stroke
# goes left on the screen, by about 20 overview pixels at the zoom (the
# press moves the view once; measured, 1.5 times that: between half and
# twice is asked). The image is lower than the view, which keeps it
# centred, so the press's 15 pixels down move nothing to check.
read -r _ _ iw ih _ <<<"$(canvas_place)"
expected=$(awk -v w="$nw" -v h="$nh" -v iw="$iw" -v ih="$ih" -v z="$zoom" \
  'BEGIN { s = w / (iw / z); if (h / (ih / z) < s) s = h / (ih / z); print -20 * z / s }')
awk -v m=$((cx1 - ax1)) -v e="$expected" 'BEGIN { exit !(m <= e / 2 && m >= e * 2) }' ||
  fail "the press moved the stroke by $((cx1 - ax1)) pixels across, not left by about ${expected#-}"
echo "color_docks.sh: the navigator zoomed the view from $zoom_before to $zoom and moved the image from $zx,$zy to $mx,$my"

save_as "$saved"

probe=$("$KVP_PROBE" "$saved" "$out/flat.png") || fail "the saved file does not read back"
echo "$probe" >"$out/probe.txt"
red=$(im_convert "$out/flat.png" txt:- | grep -ciE '#FF1408(FF)? ' || true)
[ "$red" -ge 20 ] || fail "the stroke is not red ($red red pixels): $probe"

# X swaps the red (255, 20, 8) with the white background, and the colour
# dock's fields follow: G and B (reading 20 and 8) change their look as
# they come to read 255; a second X brings both back to their old look.
# The B field lies below G as G lies below R (rows of one height).
pos=$(where panel ColorRed) || fail "no R field"
read -r rx ry rw rh <<<"$pos"
pos=$(where panel ColorGreen) || fail "no G field"
read -r gx gy _ _ <<<"$pos"
green="$gx $gy $rw $rh" blue="$((2 * gx - rx)) $((2 * gy - ry)) $rw $rh"
region_shot green-field-red "$green"
region_shot blue-field-red "$blue"
key x
region_wait green-field-swapped "$green" differs "$out/green-field-red.png"
region_wait blue-field-swapped "$blue" differs "$out/blue-field-red.png"
key x
region_wait green-field-back "$green" same "$out/green-field-red.png"
region_wait blue-field-back "$blue" same "$out/blue-field-red.png"

finish
echo "color_docks.sh: $red red pixels"
