#!/usr/bin/env bash
# Scenario: a quit signal while a dialog of the main window is open.
#
# Under a virtual X server with its own folders, twice: a new canvas gets a
# stroke (unsaved work), then a dialog that has the main window for its
# parent is opened, File > New's the first time and the layer's Layer
# Property (a double click on its row) the second, and the program is sent
# TERM. The dialog closes first; the question whether to save the work
# shows alone, the dialog gone, within half a second of the dialog's going
# (not after the main window's wait for an event loop that never ends); No
# ends the program with status 0.
#
#   quit_signal_dialogs.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=quit_signal_dialogs.sh
seconds=90
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

question='^marrowlark: message : Save data before closing\? '
expect_message "${question#^marrowlark: message }"
now_ms() { date +%s%3N; }

# quit_with_dialog TITLE: TERM with the dialog TITLE open, then the
# question's wait and its No.
quit_with_dialog() {
  local title=$1 asked closed_at=0 asked_at=0 box
  asked=$(trace_count "$question")
  kill -TERM $pid 2>/dev/null || fail "the program had ended before TERM"
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    if [ "$closed_at" = 0 ] && ! xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
      closed_at=$(now_ms)
    fi
    if [ "$(trace_count "$question")" -gt "$asked" ]; then
      asked_at=$(now_ms)
      break
    fi
    kill -0 $pid 2>/dev/null || fail "the program ended without asking to save its work ('$title' open)"
    sleep 0.02
  done
  [ "$asked_at" != 0 ] || fail "no question whether to save within 60 s of TERM ('$title' open)"
  xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 &&
    fail "the question shows while '$title' is still open"
  [ "$closed_at" != 0 ] || closed_at=$asked_at
  im_import -window root "$out/question-$2.png" || true
  [ $((asked_at - closed_at)) -le 500 ] ||
    fail "the question came $((asked_at - closed_at)) ms after '$title' closed"
  echo "$scenario: with '$title' open, the question came $((asked_at - closed_at)) ms after it closed"
  # N is the box's No button's key; given again with the focus on the box
  # while the program lives (a busy machine may send it too early).
  for turn in $(seq 600); do
    kill -0 $pid 2>/dev/null || break
    if [ $((turn % 20)) = 1 ]; then
      box=$(box_window)
      [ -z "$box" ] || xdotool windowfocus --sync "$box" 2>/dev/null || true
      xdotool key --clearmodifiers n
    fi
    sleep 0.1
  done
  reap "the program did not end within 60 s of No"
  check_messages
}

# ---- File > New's dialog over unsaved work.
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
drag $((ix + iw / 4)) $((iy + ih / 2)) $((ix + iw * 3 / 4)) $((iy + ih / 2)) 12
open_new_canvas_dialog
quit_with_dialog '^Create New Image$' new

# ---- Layer Property, opened after a stroke.
start_named property
fit_window
open_new_canvas_dialog
xdotool key Return
wait_trace '^marrowlark: document Untitled$'
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
drag $((ix + iw / 4)) $((iy + ih / 3)) $((ix + iw * 3 / 4)) $((iy + ih * 2 / 3)) 12
pos=$(where layer LayerList) || fail "no layer list"
read -r lx ly lw _ <<<"$pos"
# A busy machine may part the two clicks too far for a double click: a
# pair that opened nothing in 10 s is sent once more.
xdotool mousemove $((lx + lw * 3 / 5)) $((ly + 20)) click --repeat 2 --delay 80 1
if ! wait_limit=10 visible_window '^Layer Property$' >/dev/null; then
  xdotool mousemove $((lx + lw * 3 / 5)) $((ly + 20)) click --repeat 2 --delay 80 1
  visible_window '^Layer Property$' >/dev/null || fail "no Layer Property dialog"
fi
quit_with_dialog '^Layer Property$' property
echo "$scenario: both dialogs closed first, the question showed alone and No ended the program"
