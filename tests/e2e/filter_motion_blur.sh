#!/usr/bin/env bash
# Scenario: a motion blur from the Filter menu, previewed, applied and
# undone, as a person would do it.
#
# A new 400 x 300 canvas; one vertical Pen stroke. Filter > Motion Blur:
# the dialog shows, the distance slider is moved with the keyboard (Page Up
# twice: 30 pixels, along the default direction to the right) and "Preview"
# is ticked; the canvas must then show ink beside the stroke where there
# was none (screenshot). OK applies it: the saved document's flatten has
# ink there, and the canvas shows that document. Ctrl+Z takes it back: the
# saved flatten is again the one saved before the filter, pixel for pixel.
#
#   filter_motion_blur.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=filter_motion_blur.sh
seconds=240
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The sum of the red, green and blue of pixel X,Y of a picture.
rgb_sum() {
  im_convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)+int(255*g+0.5)+int(255*b+0.5)]' info:
}
# The sum at document position X,Y of a saved document's flatten.
flat_sum() {
  local flat=${1%.kvp}.flat.png
  probe "$1" "$flat" >/dev/null
  rgb_sum "$flat" "$2" "$3"
}

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }

# ---- One vertical stroke at x = 200.
drag "$(sx 200)" "$(sy 40)" "$(sx 200)" "$(sy 260)" 16
save_as "$work/before.kvp"
screen_equals_document "$work/before.kvp" 0 "0-before"
[ "$(flat_sum "$work/before.kvp" 200 150)" -lt 300 ] || fail "no stroke at 200,150"
[ "$(flat_sum "$work/before.kvp" 215 150)" -ge 750 ] || fail "ink beside the stroke before the blur"
hash_before=$(flat_hash "$work/before.kvp")

# ---- Filter > Motion Blur, moved out of the canvas's way.
menu_pick menu_Filter action_FilterMotionBlur
dialog=$(visible_window '^Motion Blur$') || fail "no motion blur dialog"
xdotool windowmove --sync "$dialog" 20 20 2>/dev/null || xdotool windowmove "$dialog" 20 20
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# The slider has the focus first: two pages up from 10 are 30.
xdotool key --delay 100 Page_Up Page_Up
# The box follows the slider in the tab order.
xdotool key --delay 100 Tab space
shot=$out/1-preview.png
for _ in $(seq 120); do
  im_import -window root "$shot" || fail "no screenshot"
  [ "$(rgb_sum "$shot" "$(sx 215)" "$(sy 150)")" -lt 750 ] && break
  sleep 0.5
done
[ "$(rgb_sum "$shot" "$(sx 215)" "$(sy 150)")" -lt 750 ] ||
  fail "the preview shows no blur beside the stroke (see $shot)"
# Still only a preview: nothing is recorded before OK.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_closed '^Motion Blur$'

# ---- Applied: ink beside the stroke in the saved file, and on the screen.
save_as "$work/after.kvp"
[ "$(flat_sum "$work/after.kvp" 215 150)" -lt 750 ] || fail "the saved document holds no blur"
[ "$(flat_hash "$work/after.kvp")" != "$hash_before" ] || fail "the blur changed nothing"
screen_equals_document "$work/after.kvp" 0 "2-after"

# ---- Ctrl+Z: the pixels as before.
focus_main
xdotool key --clearmodifiers ctrl+z
save_as "$work/undone.kvp"
[ "$(flat_hash "$work/undone.kvp")" = "$hash_before" ] || fail "Ctrl+Z did not bring the pixels back"
screen_equals_document "$work/undone.kvp" 0 "3-undone"

im_import -window root "$out/end.png" || fail "no screenshot"
finish
