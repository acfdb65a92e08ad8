#!/usr/bin/env bash
# Scenario: a picture with alpha goes through the system clipboard into one
# document, from it into a second one, and back out, pixel for pixel.
#
# Starts the program under a virtual X server with its own folders, puts a
# 16 by 8 PNG with varied alpha on the clipboard with xclip, makes a new
# canvas and pastes (a new layer at the top-left corner), copies that layer,
# makes a second canvas, pastes there, copies again and reads the clipboard
# back as PNG: every pixel must come back with the colour and alpha it went
# in with, and nothing else may be drawn.
#
#   clipboard.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
scenario=clipboard.sh
needs="xclip import python3"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

python3 "$here/png_pixels.py" write "$out/in.png"
python3 "$here/png_pixels.py" read "$out/in.png" >"$out/in.txt"
xclip -selection clipboard -t image/png -i "$out/in.png"

# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

new_canvas() {
  xdotool key --clearmodifiers ctrl+n
  wait_trace '^marrowlark: dialog NewCanvas$' "$1"
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Create New Image$' | head -n 1) || fail "no new canvas dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_trace '^marrowlark: document Untitled' "$1"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}

# The clipboard's owner changes with each copy; wait until a PNG is offered.
read_clipboard() {
  for _ in $(seq 50); do
    xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ] && return 0
    sleep 0.2
  done
  fail "the clipboard holds no PNG"
}

# A new canvas takes the clipboard's picture as a layer, which is copied
# out again.
paste_and_copy() {
  new_canvas "$1"
  xdotool key --clearmodifiers ctrl+v
  sleep 1
  import -window root "$out/screenshot$1.png" || true
  xdotool key --clearmodifiers ctrl+c
  sleep 1
  read_clipboard "$out/$2.png"
}
paste_and_copy 1 first
paste_and_copy 2 second

for step in first second; do
  python3 "$here/png_pixels.py" read "$out/$step.png" >"$out/$step.txt" || fail "$step.png does not read"
  # The copy is the whole layer, as large as the canvas: its size differs,
  # its drawn pixels must not.
  if ! diff <(tail -n +2 "$out/in.txt") <(tail -n +2 "$out/$step.txt") >"$out/$step.diff"; then
    fail "the $step copy differs from the picture pasted in: $(head -n 8 "$out/$step.diff")"
  fi
done

# The two documents are unsaved, and a close would ask about them.
kill -KILL $pid
wait $pid 2>/dev/null || true
trap - EXIT
echo "clipboard.sh: $(($(wc -l <"$out/in.txt") - 1)) pixels came back exactly, $(head -n 1 "$out/second.txt")"
