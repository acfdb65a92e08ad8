#!/usr/bin/env bash
# Scenario: the motion blur dialog worked from the keyboard alone.
#
# A new 400 x 300 canvas; one horizontal Pen stroke. Filter > Motion Blur:
# Page Up moves the distance slider (focused first), Tab reaches the
# "Preview" box (space ticks it) and Tab again the direction picker, whose
# Down key turns the needle clockwise by 15 degrees a press: six presses
# point it downwards. The canvas must then show the stroke blurred up and
# down (ink above and below it where there was none), which no blur along
# the first direction (to the right) gives; and the blur the screen shows
# is the one of the keys' distance 20 at 90 degrees, worked from the screen
# before it (filter_expected.py motionscreen): neither a key press more or
# less (75 or 105 degrees) nor 10 or 30 pixels fit as well. (270 degrees
# gives the very same pixels: the blur runs both ways along its line.)
#
#   filter_motion_blur_keys.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=filter_motion_blur_keys.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

rgb_sum() {
  im_convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)+int(255*g+0.5)+int(255*b+0.5)]' info:
}
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }

drag "$(sx 60)" "$(sy 150)" "$(sx 340)" "$(sy 150)" 16
xdotool mousemove 1279 1023
im_import -window root "$out/0-before.png" || fail "no screenshot"
[ "$(rgb_sum "$out/0-before.png" "$(sx 200)" "$(sy 150)")" -lt 300 ] || fail "no stroke at 200,150"
[ "$(rgb_sum "$out/0-before.png" "$(sx 200)" "$(sy 162)")" -ge 650 ] || fail "ink below the stroke before the blur"

menu_pick menu_Filter action_FilterMotionBlur
dialog=$(visible_window '^Motion Blur$') || fail "no motion blur dialog"
xdotool windowmove --sync "$dialog" 20 20 2>/dev/null || xdotool windowmove "$dialog" 20 20
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --delay 100 Page_Up Tab space Tab
xdotool key --delay 150 Down Down Down Down Down Down
shot=$out/1-preview.png
below=765
for _ in $(seq 120); do
  im_import -window root "$shot" || fail "no screenshot"
  below=$(rgb_sum "$shot" "$(sx 200)" "$(sy 162)")
  [ "$below" -lt 600 ] && break
  sleep 0.5
done
[ "$below" -lt 600 ] ||
  fail "the preview shows no blur below the horizontal stroke: the keys did not turn the direction (see $shot)"
[ "$(rgb_sum "$shot" "$(sx 200)" "$(sy 138)")" -lt 600 ] || fail "the preview shows no blur above the stroke (see $shot)"
[ "$(canvas_place | cut -d' ' -f9)" = 1.0000 ] || fail "the canvas is not at 100 %: $(canvas_place)"
im_convert "$out/0-before.png" -crop "${iw}x$ih+$ix+$iy" +repage "$out/0-canvas.png" || fail "cannot crop the canvas"
expected=$(dirname "$0")/filter_expected.py
fits=
for _ in $(seq 60); do
  im_import -window root "$shot" || fail "no screenshot"
  im_convert "$shot" -crop "${iw}x$ih+$ix+$iy" +repage "$out/1-canvas.png" || fail "cannot crop the canvas"
  if fits=$(/usr/bin/python3 "$expected" motionscreen "$out/0-canvas.png" "$out/1-canvas.png" "$out/1-difference.png" 20 90); then
    fits=ok
    break
  fi
  sleep 0.5
done
[ "$fits" = ok ] || fail "the preview is not the blur of 20 pixels at 90 degrees: $fits (see $shot)"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_closed '^Motion Blur$'
finish discard
echo "$scenario: blurred downwards from the keyboard ($below below the stroke)"
