#!/usr/bin/env bash
# Scenario: File > Export Animation (APNG) with "Make the background
# transparent" keeps every frame's transparency.
#
# Starts the program under a virtual X server with its own folders, makes a
# new 300 x 200 canvas with a transparent background, paints a stroke on the
# left of its first layer, adds a second layer (two frames) and paints a
# stroke on the right of it. Then it runs the APNG export from the File
# menu, types a file name into the save dialog, ticks the transparency box
# of "APNG Settings" from the keyboard and accepts. apngdis takes the file
# apart: two frames at the canvas size, each opaque only where its own
# layer's stroke lies and clear everywhere else.
#
#   apng_export.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=apng_export.sh
seconds=60
needs="apngdis"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
apng=$out/work/anim.png
mkdir -p "$data" "$out/work"
# The new canvas dialog's standard page, 300 x 200, transparent paper.
printf '[newDialog]\ntabIndex=0\nwidth=300\nheight=200\nwidthStr=300\nheightStr=200\nbgIndex=0\n' >"$data/Config.ini"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy _ _ <<<"$place"
drag $((ix + 30)) $((iy + 60)) $((ix + 120)) $((iy + 140)) 12
wait_trace '^marrowlark: history undo=1 redo=0$'
add_layers 1
drag $((ix + 180)) $((iy + 60)) $((ix + 270)) $((iy + 140)) 12

menu_pick menu_File action_FileExportAPNG
saver=$(visible_window '^Export Image \(APNG\)$') || fail "no save dialog for the APNG"
xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool type --delay 20 "$apng"
xdotool key Return
options=$(visible_window '^APNG Settings$') || fail "no APNG dialog"
xdotool windowfocus --sync "$options" 2>/dev/null || true
# From the frame rate to the transparency box, which space ticks.
xdotool key Tab space
sleep 0.3
im_import -window root "$out/settings.png" || fail "no screenshot"
xdotool key Return
for _ in $(seq 600); do [ -s "$apng" ] && break; sleep 0.1; done
[ -s "$apng" ] || fail "no APNG written"

(cd "$out/work" && apngdis anim.png frame >"$out/apngdis.txt" 2>&1) || fail "apngdis cannot read the APNG: $(cat "$out/apngdis.txt")"
[ -s "$out/work/frame1.png" ] && [ -s "$out/work/frame2.png" ] || fail "not two frames: $(cat "$out/apngdis.txt")"
[ -e "$out/work/frame3.png" ] && fail "more than two frames"
# Opaque pixels (alpha above half) of a frame in a part of it.
opaque_in() {
  im_convert "$1" -alpha extract -crop "$2" +repage -threshold 50% -format %c histogram:info:- |
    awk '/#FFFFFF|white/ { n += $1 } END { print n + 0 }'
}
for frame in 1 2; do
  [ "$(im_identify -format '%wx%h' "$out/work/frame$frame.png")" = 300x200 ] ||
    fail "frame $frame is $(im_identify -format '%wx%h' "$out/work/frame$frame.png"), not the canvas's 300x200"
  left=$(opaque_in "$out/work/frame$frame.png" 150x200+0+0)
  right=$(opaque_in "$out/work/frame$frame.png" 150x200+150+0)
  eval "left$frame=$left right$frame=$right"
done
# shellcheck disable=SC2154
{
  [ "$left1" -gt 100 ] && [ "$right1" = 0 ] || fail "frame 1 is not the left stroke on clear: $left1 opaque left, $right1 right"
  [ "$right2" -gt 100 ] && [ "$left2" = 0 ] || fail "frame 2 is not the right stroke on clear: $left2 opaque left, $right2 right"
}
finish discard
echo "$scenario: two clear frames with $left1 and $right2 opaque pixels"
