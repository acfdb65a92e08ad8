#!/usr/bin/env bash
# Scenario: layers made and changed from the layer dock reach the saved file.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, adds a layer with the dock's bottom bar, paints a stroke on it,
# hides it with its eye, picks "Multiply" in the blend box and drags the
# opacity bar to half, saves as kvp, and checks with the engine's reader
# (kvp_probe) that the file holds what the dock showed: two layers, the top
# one hidden, blend 2, opacity near 128.
#
# Waits for the dock in the main window: it needs the trace lines
#   marrowlark: widget dock DockLayer visible=1 WxH+X+Y
#   marrowlark: widget layer LayerBottomBar|LayerList|LayerBlend|LayerOpacity visible=1 WxH+X+Y
# (positions in screen coordinates) and a document window named "canvas".
#
#   layer_panel.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  program=$1
  out=$2
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "layer_panel.sh: $tool is missing (tools/install-deps)"; exit 1; }
  done
  [ -x "${KVP_PROBE:-}" ] || { echo "layer_panel.sh: KVP_PROBE is not set"; exit 1; }
  rm -rf "$out"
  mkdir -p "$out/config" "$out/data" "$out/cache"
  export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data XDG_CACHE_HOME=$out/cache
  export MARROWLARK_TRACE=1
  unset QT_QPA_PLATFORM
  exec timeout 170 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$program" "$out"
fi

program=$2
out=$3
trace=$out/trace.txt
saved=$out/layers.kvp
fail() { echo "layer_panel.sh: $*"; echo "--- trace:"; cat "$trace" || true; exit 1; }

"$program" >"$trace" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT

wait_trace() {
  for _ in $(seq 600); do
    grep -qE "$1" "$trace" && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no trace line '$1'"
}

window=$(timeout 60 xdotool search --sync --name '^Marrowlark' | head -n 1) || fail "no main window"
wait_trace '^marrowlark: ready$'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# A new canvas with the dialog's defaults.
xdotool key --clearmodifiers ctrl+n
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Create New Image$' | head -n 1) || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_trace '^marrowlark: document Untitled$'

# "widget KIND NAME visible=1 WxH+X+Y" -> "X Y W H" of the last such line.
where() {
  grep -E "^marrowlark: widget $1 $2 visible=1 " "$trace" | tail -n 1 |
    sed -E 's/.* ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/'
}
read -r bx by bw bh <<<"$(where layer LayerBottomBar)" || fail "no layer bottom bar"
read -r lx ly lw lh <<<"$(where layer LayerList)" || fail "no layer list"
read -r cx cy cw ch <<<"$(where layer LayerBlend)" || fail "no blend box"
read -r ox oy ow oh <<<"$(where layer LayerOpacity)" || fail "no opacity bar"
read -r dx dy dw dh <<<"$(where documents -)" || fail "no document area"

# The first button of the bottom bar adds a layer, which becomes current.
xdotool mousemove $((bx + 12)) $((by + bh / 2)) click 1
sleep 0.5

# A stroke across the middle of the canvas.
xdotool mousemove $((dx + dw / 3)) $((dy + dh / 2)) mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((dx + dw / 3 + step * 8)) $((dy + dh / 2 + step * 2))
done
xdotool mouseup 1
sleep 0.5

# The blend box: its second item is "Multiply".
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
sleep 0.3
xdotool key Home Down Return
sleep 0.3

# The opacity bar at half its width.
xdotool mousemove $((ox + ow / 2)) $((oy + oh / 2)) click 1
sleep 0.3

# The eye of the top row hides the new layer.
xdotool mousemove $((lx + 8)) $((ly + 20)) click 1
sleep 0.3
import -window root "$out/screenshot.png" || true

# Save as kvp through the save dialog.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+shift+s
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Image$' | head -n 1) || fail "no save dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$saved"
xdotool key Return
for _ in $(seq 200); do
  [ -s "$saved" ] && break
  sleep 0.1
done
[ -s "$saved" ] || fail "nothing saved"

probe=$("$KVP_PROBE" "$saved") || fail "the saved file does not read back"
echo "$probe" >"$out/probe.txt"
grep -q '^layers 2$' <<<"$probe" || fail "not two layers: $probe"
top=$(grep '^layer 1 ' <<<"$probe") || fail "no top layer: $probe"
read -r _ _ _ visible _ blend _ opacity <<<"$top"
[ "$visible" = 0 ] || fail "the top layer is shown: $top"
[ "$blend" = 2 ] || fail "the top layer's blend is $blend: $top"
[ "$opacity" -ge 110 ] && [ "$opacity" -le 146 ] || fail "the top layer's opacity is $opacity: $top"

kill -TERM $pid
wait $pid || true
trap - EXIT
echo "layer_panel.sh: $top"
