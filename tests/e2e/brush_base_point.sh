#!/usr/bin/env bash
# Scenario: the base point a Ctrl-click gives a script brush is marked on
# the canvas.
#
# A script that asks for a base point ("base.bs": use_base answers true) is
# added from Brush > Add Brush (Brush Script) on a new 400 x 300 canvas
# shown at 100 %. Before any Ctrl-click no red shows on the canvas; after a
# Ctrl-click at P, with Ctrl up and the pointer away, a red mark lies at P:
# its middle and both arms of its cross, 30 pixels each way, and nothing
# red well beside it.
#
#   brush_base_point.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_base_point.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"
printf '%s\n' 'function use_base() return true end
function main( x, y, p )
  local w = bs_width_max()
  bs_ellipse( x, y, w, w, 0, 0, 0, 0, 255 )
  return 1
end' >"$work/base.bs"

# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
[ "$iw" = 400 ] || fail "the canvas is not shown at 100 % ($place)"

seen=$(trace_count '^marrowlark: brush [0-9]+$')
menu_pick menu_Brush action_BrushAddScript
dialog=$(visible_window '^Open$') || fail "no file dialog for the script"
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$work/base.bs"
xdotool key Return
wait_trace '^marrowlark: brush [0-9]+$' $((seen + 1))

# Red on the screen: red well above green and blue.
red_at() {
  local p
  p=$(im_convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:) ||
    fail "cannot read $out/$1.png"
  awk -v p="$p" 'BEGIN { split(p, c, " "); exit !(c[1] > c[2] + 60 && c[1] > c[3] + 60) }'
}
reds() { im_convert "$out/$1.png" -fx 'r > g + 0.25 && r > b + 0.25' -format '%[fx:int(mean*w*h)]' info:; }
# The canvas image on the screen as $out/$1.png, the pointer away.
shot() {
  xdotool mousemove 1279 1023
  sleep 0.5
  im_import -window root -crop "${iw}x${ih}+${ix}+${iy}" +repage "$out/$1.png" || fail "no screenshot"
}

shot before
[ "$(reds before)" = 0 ] || fail "red on the canvas before any base point; see $out/before.png"

# Ctrl-click at P: the base point.
px=$((ix + 150)) py=$((iy + 120))
xdotool mousemove "$px" "$py"
focus_main
xdotool keydown ctrl
sleep 0.3
pen_mark
xdotool click 1
pen_wait
xdotool keyup ctrl
for turn in $(seq 120); do
  shot marked
  red_at marked 150 120 && break
  [ "$turn" = 120 ] && fail "no mark at the base point; see $out/marked.png"
done
for d in -28 -15 15 28; do
  red_at marked $((150 + d)) 120 || fail "the mark's cross has no arm at $d across; see $out/marked.png"
  red_at marked 150 $((120 + d)) || fail "the mark's cross has no arm at $d down; see $out/marked.png"
done
red_at marked 190 120 && fail "red beyond the mark's arm; see $out/marked.png"
red_at marked 170 140 && fail "red beside the mark; see $out/marked.png"
echo "$scenario: the base point is marked at 150,120 ($(reds marked) red pixels)"

finish
