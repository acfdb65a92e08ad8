#!/usr/bin/env bash
# Scenario: Ctrl+W closes the document while the canvas has the keyboard.
#
# A new canvas, a stroke on it, and Ctrl+W at once: the program asks
# whether to save the stroke, and answered No the document window goes.
# Then File > New again and Ctrl+W straight away: the empty document
# closes without a question. Qt never reports the key as ambiguous (a
# second holder of Ctrl+W in the window would make it do nothing).
#
#   close_key.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=close_key.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
new_canvas_settings
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

ambiguous() {
  ! grep -q 'Ambiguous shortcut' "$trace" || fail "Qt found Ctrl+W ambiguous $1: $(grep 'Ambiguous shortcut' "$trace")"
}
# Ctrl+W into the main window, the canvas keeping the keyboard, and a wait
# until the document area is empty.
close_key() {
  local closed
  closed=$(trace_count '^marrowlark: layers 0 current -1$')
  focus_main
  xdotool key --clearmodifiers ctrl+w
  if [ "$1" = asks ]; then
    wait_reason="Ctrl+W $2 asked nothing" wait_trace '^marrowlark: message : Save data before closing\? ' $((asked + 1))
    box=$(box_window)
    [ -z "$box" ] || xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers n
  fi
  wait_reason="Ctrl+W $2 did not close the document" wait_trace '^marrowlark: layers 0 current -1$' $((closed + 1))
  ambiguous "$2"
}

# ---- Right after a stroke: asked, then closed.
expect_message '^: Save data before closing\? '
asked=0
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
drag $((ix + iw / 4)) $((iy + ih / 3)) $((ix + iw * 3 / 4)) $((iy + ih * 2 / 3))
close_key asks "right after a stroke"
[ "$(trace_count '^marrowlark: message : Save data before closing\? ')" = 1 ] ||
  fail "Ctrl+W after a stroke closed without asking to save it"

# ---- Right after File > New: closed at once.
asked=1
open_new_canvas_dialog
xdotool key Return
wait_trace '^marrowlark: document Untitled$' 2
close_key closes "right after File > New"
[ "$(trace_count '^marrowlark: message : Save data before closing\? ')" = 1 ] ||
  fail "Ctrl+W asked to save an untouched new document"

wait_document_gone
finish
ambiguous "at the end"
echo "$scenario: Ctrl+W closed the document after a stroke (asking first) and after File > New"
