#!/usr/bin/env bash
# Scenario: the move tool moves the selected pixels as one edit, and undo
# gives the document back exactly.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, paints a stroke, selects a rectangle over part of it with the
# rectangle selection tool, saves, drags the selection with the move tool
# (the release commits the transform), saves again, undoes and saves a third
# time. With the engine's reader (kvp_probe): the move changed the picture
# and kept about as many inked pixels (the moved part stays on the canvas),
# and the undone picture is the first one pixel for pixel.
#
# The tools are picked on the left tool bar by their traced buttons.
#
#   transform_box.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=transform_box.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The move tool and the rectangle selection on the left tool bar.
move_tool() { press tool moveToolAction; }
select_tool() { press tool selectToolAction; }

# A stroke across the middle of the canvas with the pen.
xdotool mousemove $((cx - 120)) $((cy - 10)) mousedown 1
for step in $(seq 1 24); do
  xdotool mousemove $((cx - 120 + step * 6)) $((cy - 10 + (step % 5) * 3))
done
xdotool mouseup 1
sleep 0.5

# A rectangle over the left part of the stroke.
select_tool
xdotool mousemove $((cx - 130)) $((cy - 40)) mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((cx - 130 + step * 8)) $((cy - 40 + step * 8))
done
xdotool mouseup 1
sleep 0.5
save_as "$out/before.kvp"

# The move tool drags the selected pixels down and right; its release
# commits them.
move_tool
xdotool mousemove $((cx - 100)) $((cy)) mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((cx - 100 + step * 3)) $((cy + step * 6))
done
xdotool mouseup 1
sleep 0.5
im_import -window root "$out/screenshot.png" || true
save_as "$out/moved.kvp"

focus_main
xdotool key --clearmodifiers ctrl+z
sleep 0.5
save_as "$out/undone.kvp"

before=$(probe_flat "$out/before.kvp")
moved=$(probe_flat "$out/moved.kvp")
undone=$(probe_flat "$out/undone.kvp")
echo "$before / $moved / $undone" >"$out/probe.txt"
read -r _ hash0 _ ink0 <<<"$before"
read -r _ hash1 _ ink1 <<<"$moved"
read -r _ hash2 _ _ <<<"$undone"
[ "$ink0" -gt 0 ] || fail "nothing was painted: $before"
[ "$hash1" != "$hash0" ] || fail "the move changed nothing: $moved"
# Bilinear edges may gain or lose a few partly inked pixels.
diff=$((ink1 > ink0 ? ink1 - ink0 : ink0 - ink1))
[ $((diff * 5)) -le "$ink0" ] || fail "the move lost or made ink: $before -> $moved"
[ "$hash2" = "$hash0" ] || fail "undo did not give the picture back: $before -> $undone"

# The selection's outline and tint leave the screen with the selection.
focus_main
xdotool key --clearmodifiers ctrl+d
screen_equals_document "$out/undone.kvp"
finish
echo "transform_box.sh: $before -> $moved"
