#!/usr/bin/env bash
# Scenario: under a window manager, restarts and a change of the interface
# language leave the dock layout as it was.
#
# Starts a window manager (openbox) on the virtual screen. It maximises and
# frames the program's window only after the window has shown, so the
# window changes size after the program has put the kept layout back. Five
# starts in a row, ended in turn by TERM (the ordinary close) and by SIGKILL
# (the layout kept while the program ran stays): after each the docks lie
# where they lay at the first, to the pixel, as the widget trace has them.
# Then the border between two docks of one column is dragged down, and
# Help > Language > Japanese closes the program: the start in Japanese, the
# start after it, and the start after switching back to English show the
# docks as they were dragged.
#
#   dock_layout_window_manager.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dock_layout_window_manager.sh
needs="openbox"
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
openbox --sm-disable >"$out/openbox.txt" 2>&1 &
wm=$!
trap 'kill -TERM $wm 2>/dev/null || true' EXIT
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 $wm 2>/dev/null || { echo "$scenario: the window manager ended"; cat "$out/openbox.txt"; exit 1; }
  sleep 0.1
done
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
expect_message '^: In order to update the language setting, the program will be closed\.'

# The docks' lines of the trace, sorted: every place a dock was traced at
# since the start, so a dock that moved and came back shows too.
docks_now() { grep -E '^marrowlark: widget dock ' "$trace" | sort -u; }
# Waits until the docks have stayed put for longer than the program takes
# to keep a changed layout (1 s): no new dock line in the trace for 2 s.
settle() {
  local last=-1 now same=0
  for _ in $(seq 120); do
    now=$(trace_count '^marrowlark: widget dock ')
    if [ "$now" -gt 0 ] && [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 4 ] && return 0
    else
      same=0
    fi
    last=$now
    sleep 0.5
  done
  fail "the docks kept moving for a minute"
}
# start NAME: the program started with its trace in trace-NAME.txt; once
# the window manager has placed the window and the docks have settled, the
# docks are in docks-NAME.txt and the screen in screen-NAME.png.
start() {
  start_named "$1"
  trap 'kill -KILL $pid 2>/dev/null || true; kill -TERM $wm 2>/dev/null || true' EXIT
  settle
  docks_now >"$out/docks-$1.txt"
  im_import -window root "$out/screen-$1.png" || fail "no screenshot"
}
# same_docks EXPECTED NAME WHEN: the docks of start NAME as in EXPECTED.
same_docks() {
  diff "$out/docks-$1.txt" "$out/docks-$2.txt" >"$out/moved-$2.txt" ||
    fail "$3 the docks are not where they were: $(cat "$out/moved-$2.txt")"
}
# Help > Language > the row $1, the program's notice answered: the program
# closes by itself.
choose_language() {
  local seen
  seen=$(trace_count '^marrowlark: message : In order to update the language')
  open_menu menu_Help
  open_menu menu_HelpLanguage
  pick_menu_item "$1"
  wait_trace '^marrowlark: message : In order to update the language' $((seen + 1))
  xdotool key --clearmodifiers Return
  await_end
}

for run in 1 2 3 4 5; do
  start "$run"
  [ -s "$out/docks-$run.txt" ] || fail "start $run traced no docks"
  [ "$run" = 1 ] || same_docks 1 "$run" "after restart $((run - 1)) under the window manager"
  if [ $((run % 2)) = 1 ]; then
    finish
  else
    end_process KILL $pid "the program"
  fi
done

# Two visible docks of one column, one right above the other: "X W BOTTOM
# TOP" of the border between them (the upper one's bottom, the lower one's
# top), the highest one of the leftmost such column.
start dragged
same_docks 1 dragged "after restart 5 under the window manager"
border=$(sed -nE 's/^marrowlark: widget dock [^ ]+ visible=1 ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \1 \4 \2/p' \
  "$out/docks-dragged.txt" | sort -n -k1,1 -k3,3 | awk '
    $1 == x && $2 == w && $3 >= bottom && $3 - bottom < 20 { print x, w, bottom, $3; found = 1; exit }
    { x = $1; w = $2; bottom = $3 + $4 }
    END { if (!found) exit 1 }') || fail "no two docks one above the other in a column: $(cat "$out/docks-dragged.txt")"
read -r bx bw bbottom btop <<<"$border"
cp "$out/docks-dragged.txt" "$out/docks-before-drag.txt"
saved=$(trace_count '^marrowlark: layout saved$')
focus_main
gx=$((bx + bw / 2))
gy=$(((bbottom + btop) / 2))
xdotool mousemove "$gx" "$gy"
sleep 0.2
xdotool mousedown 1
for step in 10 20 30 40 50 60; do
  xdotool mousemove "$gx" $((gy + step))
  sleep 0.05
done
xdotool mouseup 1
wait_trace '^marrowlark: layout saved$' $((saved + 1))
settle
# The docks as the last trace has them (one line for each dock).
grep -E '^marrowlark: widget dock ' "$trace" | tail -n "$(wc -l <"$out/docks-1.txt")" | sort >"$out/docks-dragged.txt"
diff -q "$out/docks-before-drag.txt" "$out/docks-dragged.txt" >/dev/null &&
  fail "dragging the border at $gx,$gy down by 60 moved no dock"

choose_language action_HelpJapanese
start japanese
same_docks dragged japanese "after the language change to Japanese"
finish
start japanese-again
same_docks dragged japanese-again "after a restart in Japanese"
choose_language action_HelpEnglish
start english
same_docks dragged english "after the change back to English"
finish
kill -TERM $wm 2>/dev/null || true
echo "$scenario: five starts as the first, the dragged docks kept through Japanese and back: $(tr '\n' ' ' <"$out/docks-english.txt" | sed 's/marrowlark: widget dock //g')"
