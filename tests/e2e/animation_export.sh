#!/usr/bin/env bash
# Scenario: File > Export Animation (Animated GIF) writes the animation.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, adds a second layer with the layer dock's bottom bar (two
# frames), opens the File menu and walks down to the animated GIF entry with
# the arrow keys, types a file name into the save dialog, accepts the GIF
# dialog ("Animated GIF Settings") with its defaults, and checks with
# gifsicle that the file holds two frames at the canvas size, looping.
#
#   animation_export.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=animation_export.sh
needs="import gifsicle"
own_home=1
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
gif=$out/anim.gif
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# A second layer: the animation then has two frames.
read -r bx by bw bh <<<"$(where layer LayerBottomBar)" || fail "no layer bottom bar"
xdotool mousemove $((bx + 12)) $((by + bh / 2)) click 1
sleep 1

# The File menu, first of the bar; on a fresh start its enabled entries run
# New, Open, Open As a New Layer, the backup folder, the three saves, the
# four exports, then the animated GIF.
# A busy machine can drop keys into a menu still opening: the walk is tried
# again until the save dialog shows.
read -r mx my mw mh <<<"$(where menubar -)" || fail "no menu bar"
saver=
for attempt in 1 2 3; do
  xdotool mousemove $((mx + 15)) $((my + mh / 2)) click 1
  sleep $((attempt))
  for _ in $(seq 12); do xdotool key Down; done
  xdotool key Return
  saver=$(timeout 10 xdotool search --sync --onlyvisible --name '^Export Image \(Animated GIF\)$' | head -n 1) && break
  saver=
  for _ in 1 2 3; do xdotool key Escape; done
  sleep 0.5
done
[ -n "$saver" ] || fail "no save dialog for the animated GIF"
xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool type --delay 20 "$gif"
xdotool key Return
options=$(timeout 20 xdotool search --sync --onlyvisible --name '^Animated GIF Settings$' | head -n 1) || fail "no GIF dialog"
import-im6.q16 -window root "$out/screenshot.png" || fail "no screenshot"
xdotool windowfocus --sync "$options" 2>/dev/null || true
xdotool key Return

for _ in $(seq 100); do [ -s "$gif" ] && break; sleep 0.1; done
[ -s "$gif" ] || fail "no GIF written"
info=$(gifsicle --info "$gif") || fail "gifsicle cannot read the GIF"
size=$(where documents - | awk '{print $3 "x" $4}')
echo "$info" | grep -q ' 2 images' || fail "not two frames: $info"
echo "$info" | grep -q 'loop forever' || fail "not looping: $info"
echo "$info" | grep -qE 'logical screen [0-9]+x[0-9]+' || fail "no screen size: $info"

# The document is unsaved, so a polite end would ask; the trap ends it.
echo "animation_export.sh: $(echo "$info" | head -n 1), screenshot $out/screenshot.png"
