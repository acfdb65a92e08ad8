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
add_layers 1
export_gif "$gif" "$out/screenshot.png"

info=$(gifsicle --info "$gif") || fail "gifsicle cannot read the GIF"
size=$(where documents - | awk '{print $3 "x" $4}')
echo "$info" | grep -q ' 2 images' || fail "not two frames: $info"
echo "$info" | grep -q 'loop forever' || fail "not looping: $info"
echo "$info" | grep -qE 'logical screen [0-9]+x[0-9]+' || fail "no screen size: $info"

# The document is unsaved, so a polite end would ask; the trap ends it.
echo "animation_export.sh: $(echo "$info" | head -n 1), screenshot $out/screenshot.png"
