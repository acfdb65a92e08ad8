#!/usr/bin/env bash
# Scenario: Enter on a transform box over a layer the painter has hidden
# asks whether the transform applies to hidden layers, and the answer No
# leaves the hidden pixels where they were.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, paints a stroke, selects a rectangle over part of it, saves,
# starts Ctrl+T and drags the box from inside, hides the layer with its eye
# in the layer list and presses Enter. The question box shows (screenshot
# kept) with the program's text; No closes it, and the document saved then
# is the first one pixel for pixel (with the layer hidden the picture reads
# as its pixels, not as what the screen shows).
#
#   transform_hidden_layer.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=transform_hidden_layer.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
highlight_off
expect_message 'Does it apply to hidden layers\?'

# A stroke across the middle of the canvas with the pen.
pen_mark
xdotool mousemove $((cx - 120)) $((cy - 10)) mousedown 1
for step in $(seq 1 24); do
  xdotool mousemove $((cx - 120 + step * 6)) $((cy - 10 + (step % 5) * 3))
done
xdotool mouseup 1
pen_wait

# A rectangle over the left part of the stroke.
press tool selectToolAction
xdotool mousemove $((cx - 130)) $((cy - 40)) mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((cx - 130 + step * 8)) $((cy - 40 + step * 8))
done
xdotool mouseup 1
sleep 0.5
save_as "$out/before.kvp"

# The box dragged from inside, then the layer hidden with its eye.
focus_main
xdotool key --clearmodifiers ctrl+t
wait_trace '^marrowlark: transform handles' 1
drag $((cx - 100)) $((cy)) $((cx - 40)) $((cy + 40))
pos=$(where layer LayerList) || fail "no layer list"
read -r lx ly _ _ <<<"$pos"
xdotool mousemove $((lx + 8)) $((ly + 20)) click 1
sleep 0.5

asked=$(trace_count '^marrowlark: message .*Does it apply to hidden layers\?')
focus_main
xdotool key --clearmodifiers Return
for _ in $(seq 600); do
  [ "$(trace_count '^marrowlark: message .*Does it apply to hidden layers\?')" -gt "$asked" ] && break
  sleep 0.1
done
[ "$(trace_count '^marrowlark: message .*Does it apply to hidden layers\?')" -gt "$asked" ] \
  || fail "Enter over the hidden layer asked nothing"
box=
for _ in $(seq 600); do
  box=$(box_window)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the question is not on the screen"
im_import -window root "$out/question.png" || true
answer_box n
sleep 0.5
save_as "$out/after.kvp"

before=$(probe_flat "$out/before.kvp")
echo "$before" >"$out/probe.txt"
read -r _ _ _ ink0 <<<"$before"
[ "$ink0" -gt 0 ] || fail "nothing was painted: $before"
layers=$(probe "$out/after.kvp")
top=$(grep '^layer 0 ' <<<"$layers") || fail "no layer: $layers"
read -r _ _ _ visible _ <<<"$top"
[ "$visible" = 0 ] || fail "the layer is not hidden: $top"
# The hidden layer's own pixels, not the page: No left them in place.
probe --layer "$out/before.kvp" 0 "$out/layer-before.png" >/dev/null
probe --layer "$out/after.kvp" 0 "$out/layer-after.png" >/dev/null
cmp -s "$out/layer-before.png" "$out/layer-after.png" \
  || fail "No moved the hidden layer's pixels (layer-before.png, layer-after.png)"
check_messages
finish
echo "transform_hidden_layer.sh: $before; the hidden layer kept its pixels"
