#!/usr/bin/env bash
# Scenario: New > Animation makes as many frames as are typed. The new canvas
# dialog's Animation page has an editable Number of Frames box whose list
# holds "30"; typing 3 there must make 3 frames, not complete the text to 30.
# The document's layer count in the saved file tells the frames apart.
#
#   new_animation_frames.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=new_animation_frames.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

open_new_canvas_dialog
# Two pages on, to Animation; Tab from its first box to Number of Frames.
# To the Animation page: Ctrl+Tab leaves Standard for Comic, whose first box
# then takes the keyboard; Shift+Tab back to the page tabs and Right on to
# Animation. Its boxes in order: width and unit, height and unit, the
# swap button, resolution, background, then Number of Frames.
xdotool key --clearmodifiers ctrl+Tab
sleep 0.3
xdotool key --clearmodifiers shift+Tab
sleep 0.3
xdotool key --clearmodifiers Right
sleep 0.3
for _ in 1 2 3 4 5 6 7 8; do xdotool key --clearmodifiers Tab; sleep 0.1; done
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 3
sleep 0.3
im_import -window root "$out/animation_page.png"
xdotool key --clearmodifiers Return
wait_trace '^marrowlark: document Untitled$'
save_as "$out/frames.kvp"
"$KVP_PROBE" "$out/frames.kvp" >"$out/probe.txt" || fail "kvp_probe cannot read frames.kvp"
# A frame is a folder "Frame N" with its one layer.
frames=$(grep -c '^layername [0-9]* Frame [0-9]*$' "$out/probe.txt" || true)
[ "$frames" = 3 ] || fail "typing 3 made $frames frames: $(grep '^layers' "$out/probe.txt")"
screen_equals_document "$out/frames.kvp" 0 frames
finish
echo "$scenario: typing 3 made 3 frames"
