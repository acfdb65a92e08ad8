#!/usr/bin/env bash
# Scenario: an animation made, played at a chosen speed and exported at it.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, adds two layers with the layer dock's bottom bar (three
# frames), turns animation mode on from the Animation menu, opens AutoPlay
# there and picks " 1 fps (1000 ms)" in the playback window's speed list
# (the document's speed follows it), then exports an animated GIF from the
# File menu, whose dialog starts at the document's speed. gifsicle must find
# three frames, each shown a second.
#
#   animation_playback.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=animation_playback.sh
needs="import gifsicle"
own_home=1
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
gif=$out/playback.gif
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# Two more layers: three frames.
add_layers 2

# The Animation menu by its mnemonic; its first row turns animation mode
# on, and then AutoPlay opens the playback window. Each row is clicked once
# the menu shows it.
open_menu menu_Anime alt+a
pick_menu_item action_AnimeOnion
open_menu menu_Anime alt+a
pick_menu_item action_AnimeOnionPlay
wait_trace '^marrowlark: dialog OnionPlay$'
player=$(visible_window ' fps -> ') || fail "no playback window"

# The speed list opened with a click; End picks its last entry, 1 fps.
pos=$(where play OnionFps) || fail "no speed list"
read -r fx fy fw fh <<<"$pos"
open_popup - xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1
xdotool key End Return
im_import -window root "$out/screenshot.png" || fail "no screenshot"
# Escape in the playback window hides it.
xdotool windowfocus --sync "$player" 2>/dev/null || true
xdotool key Escape

export_gif "$gif"
info=$(gifsicle --info "$gif") || fail "gifsicle cannot read the GIF"
grep -q ' 3 images' <<<"$info" || fail "not three frames: $info"
delays=$(echo "$info" | grep -oE 'delay [0-9.]+s' | sort -u)
[ "$delays" = "delay 1.00s" ] || fail "frames not at 1 fps: $delays"

# The frames were never saved as a document.
finish discard
echo "animation_playback.sh: $(echo "$info" | head -n 1), $delays, screenshot $out/screenshot.png"
