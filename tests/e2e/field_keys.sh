#!/usr/bin/env bash
# Scenario: keys typed into a dock's field stay in the field.
#
# A new 400 x 300 canvas. The colour dock's R field is clicked, Ctrl+A and
# "200" typed, then Tab, Ctrl+A and "7": Tab moves on to the G field (it
# does not hide the docks, Window > Show/Hide's key), Ctrl+A selects the
# field's text (not the canvas) and 7 goes into it (not to the canvas as a
# snap mode). The screen shows it: the foreground swatch turns to 200, 7,
# 0; the canvas (no snap guide, no selection outline) and the layer dock
# look as before. Then Escape gives the keyboard back to the canvas: Tab
# there hides the docks, and Tab again shows them.
#
#   field_keys.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=field_keys.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
pos=$(where panel ColorRed) || fail "no R field"
read -r rx ry rw rh <<<"$pos"
pos=$(where panel ColorForeBack) || fail "no foreground swatch"
read -r fx fy _ _ <<<"$pos"
pos=$(where dock DockLayer) || fail "no layer dock"
read -r lx ly lw lh <<<"$pos"

# The parts of the screen that must not change, once the panels have
# caught up with the new document (two screenshots alike).
parts=("${iw}x${ih}+${ix}+${iy}" "${lw}x${lh}+${lx}+${ly}")
names=(canvas "layer dock")
wait_trace '^marrowlark: layers 1 current 0'
xdotool mousemove 1279 1023
im_import -window root "$out/before.png" || fail "no screenshot"
settled=0
for _ in $(seq 60); do
  sleep 0.5
  im_import -window root "$out/again.png" || fail "no screenshot"
  [ "$(count_differing 0 "$out/before.png" "$out/again.png" null:)" = 0 ] && { settled=1; break; }
  mv "$out/again.png" "$out/before.png"
done
[ "$settled" = 1 ] || fail "the window does not settle"

# The foreground swatch's colour on the screen, "R G B".
swatch() {
  im_import -window root -crop "1x1+$((fx + 8))+$((fy + 8))" +repage "$out/swatch.png" || fail "no screenshot"
  im_convert "$out/swatch.png" -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}
wait_swatch() {
  local seen=
  for _ in $(seq 100); do
    seen=$(swatch)
    [ "$seen" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the foreground swatch shows $seen, not $1"
}

xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 200
wait_swatch "200 0 0"
xdotool key --clearmodifiers Tab
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 7
xdotool mousemove 1279 1023
wait_swatch "200 7 0"

im_import -window root "$out/after.png" || fail "no screenshot"
for k in 0 1; do
  differing=$(count_differing 0 "$out/before.png[${parts[$k]}]" "$out/after.png[${parts[$k]}]" null:)
  [ "$differing" = 0 ] || fail "the ${names[$k]} changed in $differing pixels while typing into the colour fields"
done

# Escape: the canvas has the keyboard, and Tab there hides the docks.
xdotool key --clearmodifiers Escape
sleep 0.3
xdotool key --clearmodifiers Tab
hidden=0
for _ in $(seq 100); do
  im_import -window root "$out/hidden.png" || fail "no screenshot"
  differing=$(count_differing 0 "$out/before.png[${parts[1]}]" "$out/hidden.png[${parts[1]}]" null:)
  [ "$differing" -gt 1000 ] && { hidden=1; break; }
  sleep 0.2
done
[ "$hidden" = 1 ] || fail "after Escape, Tab did not reach the window (the docks stay)"
xdotool key --clearmodifiers Tab
for _ in $(seq 100); do
  im_import -window root "$out/shown.png" || fail "no screenshot"
  differing=$(count_differing 0 "$out/hidden.png[${parts[1]}]" "$out/shown.png[${parts[1]}]" null:)
  [ "$differing" -gt 1000 ] && break
  sleep 0.2
done
[ "$differing" -gt 1000 ] || fail "Tab again did not bring the docks back"

finish
echo "field_keys.sh: the colour fields kept Tab, digits and Ctrl+A; Escape gave the keyboard back"
