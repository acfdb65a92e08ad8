#!/usr/bin/env bash
# Scenario: the navigator shows what the canvas shows, masks included.
#
# A new 400 x 300 canvas; a Pen stroke across it; Layer > Add Mask (8 bit)
# and a stroke down the middle on the mask, which hides the first stroke
# there. The canvas shows the gap as the saved document does, and the
# navigator's thumbnail comes to show it too (looked at until its next
# refresh, within 60 s): dark on both sides of the mask, light where the
# mask hides the stroke. Then the same with a layer's own mask: a PSD made
# by the engine's writer, a black band across whose layer mask hides its
# middle, opened from the command line; the canvas and the navigator show
# the band's gap. Last the same PSD four times as large, 1600 x 1200,
# several times the navigator's size: its thumbnail is composed from a
# reduced level of the document, where the layer's own mask must hide the
# band's middle too.
#
#   navigator_mask.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=navigator_mask.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy _ _ <<<"$place"
drag $((ix + 40)) $((iy + 150)) $((ix + 360)) $((iy + 150)) 16
menu_row l 4
wait_trace '^marrowlark: layers 2 current 1( |$)'
drag $((ix + 200)) $((iy + 20)) $((ix + 200)) $((iy + 280)) 16
save_as "$work/mask.kvp"
screen_equals_document "$work/mask.kvp" 0 mask

# The thumbnail lies fitted and centred in the navigator's overview; the
# grey of a canvas point there, 0 black to 255 white. (The large document
# has the same shape, so its points are named as on the small one.)
navi_grey() {
  local x y
  x=$(awk -v w="$nw" -v h="$nh" -v cx="$1" 'BEGIN { s = w / 400 < h / 300 ? w / 400 : h / 300; printf "%d", (w - 400 * s) / 2 + cx * s }')
  y=$(awk -v w="$nw" -v h="$nh" -v cy="$2" 'BEGIN { s = w / 400 < h / 300 ? w / 400 : h / 300; printf "%d", (h - 300 * s) / 2 + cy * s }')
  im_convert "$out/navi-$shot.png" -crop "1x1+$x+$y" +repage -colorspace gray -depth 8 -format '%[fx:int(255*r+0.5)]' info:
}
# Waits for the navigator to show the gap in the line along row 150: dark
# at columns 120 and 280, light at 200. $1 names the screenshots.
navigator_shows_gap() {
  local pos left middle right
  shot=$1
  pos=$(where panel NaviMain) || fail "no navigator"
  read -r nx ny nw nh <<<"$pos"
  xdotool mousemove 1279 1023
  seen=
  for _ in $(seq 120); do
    im_import -window root -crop "${nw}x${nh}+${nx}+${ny}" +repage "$out/navi-$shot.png" || fail "no screenshot"
    left=$(navi_grey 120 150) middle=$(navi_grey 200 150) right=$(navi_grey 280 150)
    seen="left $left, middle $middle, right $right"
    [ "$left" -lt 100 ] && [ "$right" -lt 100 ] && [ "$middle" -gt 150 ] && return 0
    sleep 0.5
  done
  fail "the navigator does not show the $shot's gap as the canvas does ($seen; see $out/navi-$shot.png)"
}
navigator_shows_gap mask_layer
masked=$seen
finish

# ---- A layer's own mask, from a PSD.
"$KVP_PROBE" --make-masked-psd "$work/layer_mask.psd" || fail "kvp_probe cannot write the PSD"
trace=$out/trace-psd.txt
"$program" "$work/layer_mask.psd" >"$trace" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
window=$(visible_window '^Marrowlark') || fail "no main window for the PSD"
wait_trace '^marrowlark: ready$'
wait_trace "^marrowlark: document $work/layer_mask.psd\$"
focus_main
save_as "$work/layer_mask.kvp"
screen_equals_document "$work/layer_mask.kvp" 0 layer_mask
navigator_shows_gap layer_mask
own=$seen
finish

# ---- The layer's own mask through a reduced level: the PSD four times as
# large. The navigator composes its thumbnail from the deepest level still
# at least as large as the thumbnail; the document is made large enough
# for that to be a reduced one.
k=4
"$KVP_PROBE" --make-masked-psd "$work/layer_mask_large.psd" $k || fail "kvp_probe cannot write the large PSD"
trace=$out/trace-large.txt
"$program" "$work/layer_mask_large.psd" >"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window for the large PSD"
wait_trace '^marrowlark: ready$'
wait_trace "^marrowlark: document $work/layer_mask_large.psd\$"
focus_main
save_as "$work/layer_mask_large.kvp"
screen_equals_document "$work/layer_mask_large.kvp" 0 layer_mask_large
pos=$(where panel NaviMain) || fail "no navigator"
read -r _ _ nw nh <<<"$pos"
level=$(awk -v w="$nw" -v h="$nh" -v dw=$((400 * k)) -v dh=$((300 * k)) 'BEGIN {
  s = w / dw < h / dh ? w / dw : h / dh; tw = int(dw * s); th = int(dh * s); l = 0
  while (l < 10 && int(dw / 2 ^ (l + 1)) >= tw && int(dh / 2 ^ (l + 1)) >= th) l++
  print l }')
[ "$level" -ge 1 ] ||
  fail "a ${nw}x$nh navigator shows the $((400 * k)) x $((300 * k)) document from its full level; the document must be larger"
navigator_shows_gap layer_mask_large
finish
echo "navigator_mask.sh: the navigator shows the gap of the mask layer ($masked), of the layer's own mask ($own) and of that mask $k times as large from level $level ($seen)"
