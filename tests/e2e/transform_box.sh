#!/usr/bin/env bash
# Scenario: the move tool moves the selected pixels as one edit, and undo
# gives the document back exactly.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, paints a stroke, selects a rectangle over part of it with the
# rectangle selection tool, saves, drags the selection with the move tool
# (with "Determine by Each Drag" off, as in a new program, the box floats
# until the save commits it), saves again, undoes and saves a third
# time. With the engine's reader (kvp_probe): the move changed the picture
# and kept about as many inked pixels (the moved part stays on the canvas),
# and the undone picture is the first one pixel for pixel.
#
# Then Ctrl+T on the same selection, the box dragged from inside and
# committed with Enter: the selection's outline on the screen lies along the
# box where the pixels went. Undone and done once more, the screen is
# looked at while the box is up: away from the box's edges and handles it
# shows the committed picture, and a handle shows on every corner and edge.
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
# The screen is compared with the saved pictures while a selection shows.
highlight_off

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

# The move tool drags the selected pixels down and right; they float until
# the save commits them.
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

# ---- Ctrl+T: the box dragged from inside moves the selected pixels, and
# Enter commits them; the selection goes with them, its outline along the
# box.
# shellcheck source=lib/box_steps.sh
source "$(dirname "$0")/lib/box_steps.sh"
count_lines() { grep -cE "$1" "$trace" || true; }
box_drag() {
  local shown
  shown=$(count_lines '^marrowlark: transform handles')
  focus_main
  xdotool key --clearmodifiers ctrl+t
  wait_trace '^marrowlark: transform handles' $((shown + 1))
  drag $((cx - 100)) $((cy)) $((cx - 40)) $((cy + 40))
}
commit_key() {
  local commits
  commits=$(count_lines '^marrowlark: transform commit ')
  focus_main
  xdotool key --clearmodifiers Return
  wait_trace '^marrowlark: transform commit ' $((commits + 1))
}
box_drag
commit_key
save_as "$out/boxed.kvp"
box=$(committed_box_corners) || fail "no transform commit traced"
selection_outline_at "$out/boxed.kvp" "$box" boxed-outline
boxed=$(probe_flat "$out/boxed.kvp")
read -r _ hash3 _ _ <<<"$boxed"
[ "$hash3" != "$hash0" ] || fail "the box moved nothing: $boxed"

# The same again, looked at while the box is up: undo takes the commit back
# with the selection, so Ctrl+T and the same drag make the same box; away
# from its marks the canvas already shows the committed picture, and its
# handles show. Enter then writes that same picture.
focus_main
xdotool key --clearmodifiers ctrl+z
box_drag
screen_away_from_box "$out/boxed.kvp" "$box" 0 box-up
commit_key
save_as "$out/boxed-again.kvp"
again=$(probe_flat "$out/boxed-again.kvp")
read -r _ hash4 _ _ <<<"$again"
[ "$hash4" = "$hash3" ] || fail "the second box committed another picture: $boxed -> $again"

# The selection's outline and tint leave the screen with the selection.
focus_main
xdotool key --clearmodifiers ctrl+d
screen_equals_document "$out/boxed.kvp"
finish
echo "transform_box.sh: $before -> $moved; the box: $boxed"
