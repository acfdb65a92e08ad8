# Shared steps of the canvas scenarios, sourced by a script after it has
# set scenario (its name for messages), program, out and trace. Starts the
# program (lib/program_start.sh), makes a new canvas, and offers clicks and
# drags on traced widgets, added layers, an animated GIF export and the
# engine's reading of a saved file.

# shellcheck source=program_start.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_start.sh"

open_new_canvas_dialog
xdotool key Return
wait_trace '^marrowlark: document Untitled$'

# Clicks the middle of a traced widget.
press() {
  local x y w h pos
  pos=$(where "$1" "$2") || fail "no traced $1 $2"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
}
# A drag of the left button on the canvas in steps from (x0, y0) to
# (x1, y1), waited for until the canvas has finished it.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=${5:-10}
  pen_mark
  xdotool mousemove "$x0" "$y0" mousedown 1
  for step in $(seq 1 "$steps"); do
    xdotool mousemove $((x0 + (x1 - x0) * step / steps)) $((y0 + (y1 - y0) * step / steps))
  done
  xdotool mouseup 1
  pen_wait
}

# Clicks an option bar's traced control near its left end (a check box's
# box).
click_option() {
  local x y w h pos
  pos=$(where option "$1") || fail "no traced $1"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + 8)) $((y + h / 2)) click 1
}
# Turns the brush bar's shape on and picks the shape $1 rows below the
# list's first (2: the polygon).
brush_shape() {
  local tx ty tw th pos
  click_option brushShapeCheck
  pos=$(where option brushTypeCombo) || fail "no traced brushTypeCombo"
  read -r tx ty tw th <<<"$pos"
  open_popup brushTypeCombo xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
  xdotool key Home
  [ "$1" -gt 0 ] && xdotool key --repeat "$1" --delay 10 Down
  xdotool key Return
}

# Layers added with the layer dock's bottom bar; each is a frame of an
# animation. Each click is waited for in the layer count the panel traces,
# so the next click or stroke meets the new layer. A new canvas has one.
add_layers() {
  local x y w h pos count last seen
  pos=$(where layer LayerBottomBar) || fail "no layer bottom bar"
  read -r x y w h <<<"$pos"
  last=$(grep -E '^marrowlark: layers [0-9]+ ' "$trace" | tail -n 1)
  count=1
  [[ "$last" =~ ^marrowlark:\ layers\ ([0-9]+)\  ]] && count=${BASH_REMATCH[1]}
  for _ in $(seq "$1"); do
    count=$((count + 1))
    seen=$(trace_count "^marrowlark: layers $count current ")
    xdotool mousemove $((x + 12)) $((y + h / 2)) click 1
    wait_trace "^marrowlark: layers $count current " $((seen + 1))
  done
}
# File > Export Animation (Animated GIF) into $1, the GIF dialog accepted
# with what it shows; a screenshot into $2 when given, with that dialog up.
# The menu's row is clicked by its action's name, wherever recent files or
# enabled rows put it.
export_gif() {
  local saver options
  menu_pick menu_File action_FileExportAGIF
  saver=$(visible_window '^Export Image \(Animated GIF\)$') ||
    fail "no save dialog for the animated GIF"
  xdotool windowfocus --sync "$saver" 2>/dev/null || true
  xdotool type --delay 20 "$1"
  xdotool key Return
  options=$(visible_window '^Animated GIF Settings$') || fail "no GIF dialog"
  if [ -n "${2:-}" ]; then im_import -window root "$2" || fail "no screenshot"; fi
  xdotool windowfocus --sync "$options" 2>/dev/null || true
  xdotool key Return
  # The GIF is written beside its name and put in its place when whole.
  for _ in $(seq 600); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "no GIF written"
}
# Opens a menu by its mnemonic (its first row is then highlighted), walks
# down to a row and runs it. The keys reach the program in order, so a save
# that follows finds the row's work done.
menu_row() {
  focus_main
  xdotool key --clearmodifiers "alt+$1"
  sleep 0.5
  xdotool key --repeat "$2" --delay 50 Down
  xdotool key Return
}
probe_flat() { "$KVP_PROBE" "$1" | grep '^flat ' || fail "kvp_probe cannot read $1"; }
# The engine's reading of a saved document (kvp_probe's lines; with a second
# argument the flatten is written there as a PNG), and its layer count.
probe() { "$KVP_PROBE" "$@" || fail "kvp_probe cannot read $1"; }
# The hash of the engine's flatten of a saved document.
flat_hash() { probe "$1" | sed -n 's/^flat \([0-9a-f]*\) .*/\1/p'; }
layers_of() { probe "$1" | sed -n 's/^layers //p'; }

pos=$(where documents -) || fail "no document area"
read -r dx dy dw dh <<<"$pos"
cx=$((dx + dw / 2))
cy=$((dy + dh / 2))

# filtered_as BEFORE.kvp AFTER.kvp LABEL FILTER [ARG...]: the engine's
# flatten of AFTER is what filter_expected.py computes for FILTER (with its
# ARGs) from BEFORE's flatten, within a level; otherwise fails with the
# pictures kept as LABEL-*.png in $out.
filtered_as() {
  local before=$1 after=$2 label=$3 name=$4 result
  shift 4
  [ -x /usr/bin/python3 ] || fail "/usr/bin/python3 is missing (tools/install-deps)"
  probe "$before" "$out/$label-before.png" >/dev/null
  probe "$after" "$out/$label-after.png" >/dev/null
  result=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../filter_expected.py" "$name" \
    "$out/$label-before.png" "$out/$label-after.png" "$out/$label-expected-difference.png" "$@") ||
    fail "$label: the document is not what $name $* gives: $result; see $out/$label-after.png" \
      "and $out/$label-expected-difference.png"
  echo "$scenario: $label: the document is what $name $* gives ($result)"
}
