#!/usr/bin/env bash
# Scenario: an animation made, played at a chosen speed and exported at it.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, adds two layers with the layer dock's bottom bar (three
# frames), turns animation mode on from the Animation menu, opens AutoPlay
# there and picks " 1 fps (1000 ms)" in the playback window's speed list
# (the document's speed follows it), then exports an animated GIF from the
# File menu, whose dialog starts at the document's speed. gifsicle must find
# three frames, each shown a second.
#
#   animation_playback.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=animation_playback.sh
needs="import gifsicle"
own_home=1
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
gif=$out/playback.gif
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# Two more layers: three frames.
add_layers 2

# The Animation menu by its mnemonic; its first row is Animation Mode. In
# animation mode with three frames every row down to AutoPlay is enabled:
# the two onion rows, Onion Skin Settings, the two compositing rows and the
# two frame steps come first. A busy machine can drop keys into a menu still
# opening: the walk is tried again until the playback window shows.
focus_main
xdotool key --clearmodifiers alt+a
sleep 1
xdotool key Return
sleep 0.5
player=
for attempt in 1 2 3; do
  focus_main
  xdotool key --clearmodifiers alt+a
  sleep $((attempt))
  for _ in $(seq 8); do xdotool key Down; done
  xdotool key Return
  if timeout 10 bash -c "until grep -q '^marrowlark: dialog OnionPlay$' '$trace'; do sleep 0.1; done"; then
    player=$(timeout 10 xdotool search --sync --onlyvisible --name ' fps -> ' | head -n 1) && break
  fi
  player=
  for _ in 1 2 3; do xdotool key Escape; done
  sleep 0.5
done
[ -n "$player" ] || fail "no playback window"

# The speed list opened with a click; End picks its last entry, 1 fps.
pos=$(where play OnionFps) || fail "no speed list"
read -r fx fy fw fh <<<"$pos"
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1
sleep 1
xdotool key End
sleep 0.3
xdotool key Return
sleep 2
im_import -window root "$out/screenshot.png" || fail "no screenshot"
# Escape in the playback window hides it.
xdotool windowfocus --sync "$player" 2>/dev/null || true
xdotool key Escape
sleep 0.5

export_gif "$gif"
info=$(gifsicle --info "$gif") || fail "gifsicle cannot read the GIF"
echo "$info" | grep -q ' 3 images' || fail "not three frames: $info"
delays=$(echo "$info" | grep -oE 'delay [0-9.]+s' | sort -u)
[ "$delays" = "delay 1.00s" ] || fail "frames not at 1 fps: $delays"

# The frames were never saved as a document.
finish discard
echo "animation_playback.sh: $(echo "$info" | head -n 1), $delays, screenshot $out/screenshot.png"
