#!/usr/bin/env bash
# Scenario: a picture with alpha goes through the system clipboard into a
# new document made from it, from that into a second document, and back
# out, pixel for pixel.
#
# Starts the program under a virtual X server with its own folders and puts
# a 16 by 8 PNG with varied alpha on the clipboard with xclip. New via
# Clipboard (Ctrl+Shift+N) makes a document of the picture's own size; its
# layer is copied (Ctrl+C) and read back as PNG. A new canvas (Ctrl+N) then
# takes that copy with Paste (a new layer at the top-left corner), which is
# copied and read back again: the first copy is 16 by 8, the second as large
# as the second canvas, and every pixel comes back with the colour and alpha
# it went in with, nothing else drawn. Before each copy the clipboard is
# given to xclip's own text, so a copy that does nothing leaves no PNG to
# read: the picture read back is always the program's. Each document is
# saved and the canvas must show it.
#
#   clipboard.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
scenario=clipboard.sh
needs="xclip python3"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

python3 "$here/png_pixels.py" write "$out/in.png"
python3 "$here/png_pixels.py" read "$out/in.png" >"$out/in.txt"
xclip -selection clipboard -t image/png -i "$out/in.png"

# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

# Waits for the n-th document of the run ($1), made by the keys $2; the
# new canvas dialog, when one comes, is accepted with its defaults.
new_document() {
  focus_main
  xdotool key --clearmodifiers "$2"
  if [ "$2" = ctrl+n ]; then
    wait_trace '^marrowlark: dialog NewCanvas$'
    dialog=$(visible_window '^Create New Image$') ||
      fail "no new canvas dialog"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key Return
  fi
  wait_trace '^marrowlark: document Untitled' "$1"
  focus_main
}

# What the clipboard's owner offers, one target a line. Callers read it
# whole before grep -q looks: grep done at its match could leave a later
# write to die of a broken pipe, which pipefail calls a failure.
offered() { xclip -selection clipboard -t TARGETS -o 2>/dev/null || true; }

# Takes the clipboard away from whoever holds it: xclip then offers only a
# text, and no PNG is there until the program copies again. (xclip answers
# any target with its text, so the offer is read from its TARGETS.)
# xclip takes the selection from the background process it leaves, which
# a busy machine may run late: the offer is looked at until it changes.
clipboard_to_text() {
  printf 'not a picture' | xclip -selection clipboard -i
  for _ in $(seq 600); do
    grep -qx 'image/png' <<<"$(offered)" || return 0
    sleep 0.1
  done
  fail "the clipboard still offers a PNG after xclip took it over"
}

# The clipboard's owner changes with the copy; waits until a PNG is offered.
read_clipboard() {
  for _ in $(seq 600); do
    if grep -qx 'image/png' <<<"$(offered)"; then
      xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ] && return 0
    fi
    kill -0 $pid 2>/dev/null || fail "the program ended while copying"
    sleep 0.1
  done
  fail "the clipboard holds no PNG: the copy gave nothing"
}

# The current layer copied into $1.png, read as "W H" and pixel lines.
copy_out() {
  clipboard_to_text
  focus_main
  xdotool key --clearmodifiers ctrl+c
  read_clipboard "$out/$1.png"
  python3 "$here/png_pixels.py" read "$out/$1.png" >"$out/$1.txt" || fail "$1.png does not read"
}

# The copy's size ("W H") must be $2 and its drawn pixels those put in.
check_copy() {
  local size
  size=$(head -n 1 "$out/$1.txt")
  [ "$size" = "$2" ] || fail "the $1 copy is $size, not $2"
  if ! diff <(tail -n +2 "$out/in.txt") <(tail -n +2 "$out/$1.txt") >"$out/$1.diff"; then
    fail "the $1 copy differs from the picture pasted in: $(head -n 8 "$out/$1.diff")"
  fi
}
canvas_size() { "$KVP_PROBE" "$1" | sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p'; }

# ---- New via Clipboard: a document of the picture's size.
new_document 1 ctrl+shift+n
save_as "$out/from_clipboard.kvp"
[ "$(canvas_size "$out/from_clipboard.kvp")" = "16 8" ] ||
  fail "New via Clipboard made a $(canvas_size "$out/from_clipboard.kvp") canvas, not 16 by 8"
screen_equals_document "$out/from_clipboard.kvp" 0 from_clipboard
copy_out first
check_copy first "16 8"

# ---- A new canvas takes the copy as a layer, which is copied out again.
new_document 2 ctrl+n
focus_main
xdotool key --clearmodifiers ctrl+v
save_as "$out/pasted.kvp"
size=$(canvas_size "$out/pasted.kvp")
[ "$size" != "16 8" ] || fail "the new canvas is as small as the picture"
screen_equals_document "$out/pasted.kvp" 0 pasted
# The copy is the whole layer, as large as the canvas.
copy_out second
check_copy second "$size"

finish
echo "clipboard.sh: $(($(wc -l <"$out/in.txt") - 1)) pixels came back exactly, from a 16 8 and a $size canvas"
