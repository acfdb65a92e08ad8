#!/usr/bin/env bash
# Scenario: layers made and changed from the layer dock reach the saved file.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, adds a layer with the dock's bottom bar, paints a stroke on it,
# hides it with its eye, picks "Multiply" in the blend box and drags the
# opacity bar to half, saves as kvp, and checks with the engine's reader
# (kvp_probe) that the file holds what the dock showed: two layers, the
# stroke on the new one, the top one hidden, blend 2, opacity near 128.
#
# Waits for the dock in the main window: it needs the trace lines
#   marrowlark: widget dock DockLayer visible=1 WxH+X+Y
#   marrowlark: widget layer LayerBottomBar|LayerList|LayerBlend|LayerOpacity visible=1 WxH+X+Y
# (positions in screen coordinates) and a document window named "canvas".
#
#   layer_panel.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=layer_panel.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
saved=$out/layers.kvp
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

pos=$(where layer LayerBottomBar) || fail "no layer bottom bar"

read -r bx by bw bh <<<"$pos"
pos=$(where layer LayerList) || fail "no layer list"
read -r lx ly lw lh <<<"$pos"
pos=$(where layer LayerBlend) || fail "no blend box"
read -r cx cy cw ch <<<"$pos"
pos=$(where layer LayerOpacity) || fail "no opacity bar"
read -r ox oy ow oh <<<"$pos"
pos=$(where documents -) || fail "no document area"
read -r dx dy dw dh <<<"$pos"

# The first button of the bottom bar adds a layer, which becomes current;
# the panel's layer count says when it has.
xdotool mousemove $((bx + 12)) $((by + bh / 2)) click 1
wait_trace '^marrowlark: layers 2 current 1$'

# A stroke across the middle of the canvas, waited for until it is drawn.
pen_mark
xdotool mousemove $((dx + dw / 3)) $((dy + dh / 2)) mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((dx + dw / 3 + step * 8)) $((dy + dh / 2 + step * 2))
done
xdotool mouseup 1
pen_wait

# The blend box: its second item is "Multiply", picked once its list shows.
open_popup LayerBlend xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
xdotool key Home Down Return
# The list has closed once the canvas hears the pointer again: a click sent
# while it is still open would only close it.
status_r='^marrowlark: status .*\( *[0-9]+, *[0-9]+ \)'
seen=$(trace_count "$status_r")
for step in $(seq 600); do
  xdotool mousemove $((dx + dw / 2 + step % 7)) $((dy + dh / 3))
  [ "$(trace_count "$status_r")" -gt "$seen" ] && break
  sleep 0.1
done
[ "$(trace_count "$status_r")" -gt "$seen" ] || fail "the blend box's list did not close"

# The opacity bar at half its width.
xdotool mousemove $((ox + ow / 2)) $((oy + oh / 2)) click 1

# The eye of the top row hides the new layer.
xdotool mousemove $((lx + 8)) $((ly + 20)) click 1
im_import -window root "$out/screenshot.png" || true

# Save as kvp through the save dialog.
save_as "$saved"

probe=$("$KVP_PROBE" "$saved") || fail "the saved file does not read back"
echo "$probe" >"$out/probe.txt"
grep -q '^layers 2$' <<<"$probe" || fail "not two layers: $probe"
top=$(grep '^layer 1 ' <<<"$probe") || fail "no top layer: $probe"
read -r _ _ _ visible _ blend _ opacity <<<"$top"
[ "$visible" = 0 ] || fail "the top layer is shown: $top"
[ "$blend" = 2 ] || fail "the top layer's blend is $blend: $top"
# The bar keeps its right end for the percentage, so its middle lies past
# half of the value track, the more the narrower the dock.
[ "$opacity" -ge 110 ] && [ "$opacity" -le 160 ] || fail "the top layer's opacity is $opacity: $top"
# The stroke went to the new layer, the current one: it holds pixels, and
# with it hidden the page shows no ink, so the bottom layer took none.
grep -q '^layercontent 1 1$' <<<"$probe" || fail "the new layer took no stroke: $probe"
grep -q '^flat [0-9a-f]* inked 0$' <<<"$probe" || fail "the stroke is on another layer than the new one: $probe"

# The hidden layer's stroke is gone from the screen too.
screen_equals_document "$saved"
finish
echo "layer_panel.sh: $top"
