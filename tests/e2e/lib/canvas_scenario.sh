# Shared steps of the canvas scenarios, sourced by a script after it has
# set scenario (its name for messages), program, out and trace. Starts the
# program, makes a new canvas, and offers the places of traced widgets, a
# Save As and the engine's reading of a saved file.

fail() { echo "$scenario: $*"; echo "--- trace:"; cat "$trace" || true; exit 1; }

wait_trace() {
  for _ in $(seq 600); do
    grep -qE "$1" "$trace" && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no trace line '$1'"
}

"$program" >"$trace" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT

window=$(timeout 60 xdotool search --sync --name '^Marrowlark' | head -n 1) || fail "no main window"
wait_trace '^marrowlark: ready$'
focus_main() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"; }
focus_main

xdotool key --clearmodifiers ctrl+n
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Create New Image$' | head -n 1) || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_trace '^marrowlark: document Untitled$'

# "X Y W H" of the last traced widget of that kind and name.
where() {
  grep -E "^marrowlark: widget $1 $2 visible=1 " "$trace" | tail -n 1 |
    sed -E 's/.* ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/'
}
# Clicks the middle of a traced widget.
press() {
  local x y w h
  read -r x y w h <<<"$(where "$1" "$2")"
  [ -n "${h:-}" ] || fail "no traced $1 $2"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
}
# A drag of the left button in steps from (x0, y0) to (x1, y1).
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=${5:-10}
  xdotool mousemove "$x0" "$y0" mousedown 1
  for step in $(seq 1 "$steps"); do
    xdotool mousemove $((x0 + (x1 - x0) * step / steps)) $((y0 + (y1 - y0) * step / steps))
  done
  xdotool mouseup 1
  sleep 0.5
}

save_as() {
  focus_main
  xdotool key --clearmodifiers ctrl+shift+s
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Image$' | head -n 1) || fail "no save dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  for _ in $(seq 200); do
    [ -s "$1" ] && break
    sleep 0.1
  done
  [ -s "$1" ] || fail "Save As wrote no $1"
}
probe_flat() { "$KVP_PROBE" "$1" | grep '^flat ' || fail "kvp_probe cannot read $1"; }

read -r dx dy dw dh <<<"$(where documents -)" || fail "no document area"
cx=$((dx + dw / 2))
cy=$((dy + dh / 2))
