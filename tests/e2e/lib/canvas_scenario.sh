# Shared steps of the canvas scenarios, sourced by a script after it has
# set scenario (its name for messages), program, out and trace. Starts the
# program (lib/program_start.sh), makes a new canvas, and offers clicks and
# drags on traced widgets, added layers, an animated GIF export and the
# engine's reading of a saved file.

# shellcheck source=program_start.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_start.sh"

xdotool key --clearmodifiers ctrl+n
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Create New Image$' | head -n 1) || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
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

# Layers added with the layer dock's bottom bar; each is a frame of an
# animation.
add_layers() {
  local x y w h pos
  pos=$(where layer LayerBottomBar) || fail "no layer bottom bar"
  read -r x y w h <<<"$pos"
  for _ in $(seq "$1"); do
    xdotool mousemove $((x + 12)) $((y + h / 2)) click 1
    sleep 1
  done
}
# File > Export Animation (Animated GIF) into $1, the GIF dialog accepted
# with what it shows; a screenshot into $2 when given, with that dialog up.
# On a fresh start the File menu's enabled rows run New, Open, Open As a New
# Layer, the backup folder, the three saves, the four exports, then the
# animated GIF. A busy machine can drop keys into a menu still opening: the
# walk is tried again until the save dialog shows.
export_gif() {
  local mx my mh saver='' options attempt pos
  focus_main
  pos=$(where menubar -) || fail "no menu bar"
  read -r mx my _ mh <<<"$pos"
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
  xdotool type --delay 20 "$1"
  xdotool key Return
  options=$(timeout 20 xdotool search --sync --onlyvisible --name '^Animated GIF Settings$' | head -n 1) || fail "no GIF dialog"
  if [ -n "${2:-}" ]; then im_import -window root "$2" || fail "no screenshot"; fi
  xdotool windowfocus --sync "$options" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 600); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "no GIF written"
}
probe_flat() { "$KVP_PROBE" "$1" | grep '^flat ' || fail "kvp_probe cannot read $1"; }

pos=$(where documents -) || fail "no document area"
read -r dx dy dw dh <<<"$pos"
cx=$((dx + dw / 2))
cy=$((dy + dh / 2))
