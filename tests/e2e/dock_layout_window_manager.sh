#!/usr/bin/env bash
# Scenario: under a window manager, restarts and a change of the interface
# language leave the dock layout as it was.
#
# Starts a window manager (openbox) on the virtual screen. It maximises and
# frames the program's window only after the window has shown, so the
# window changes size after the program has put the kept layout back. Five
# starts in a row, ended in turn by TERM (the ordinary close) and by SIGKILL
# (the layout kept while the program ran stays): after each the docks lie
# where they lay at the first once settled, to the pixel from the window's
# corner, as the widget trace has them.
# Then the window is given back a small size, maximised again and the
# border between two docks of one column dragged down: the next start
# shows the window at that small size before the window manager maximises
# it, which squeezes the column, and still has the docks as dragged once
# it has settled. Help > Language > Japanese then closes the program: the
# start in Japanese, the start after it, and the start after switching
# back to English show the docks as they were dragged too.
#
#   dock_layout_window_manager.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dock_layout_window_manager.sh
needs="openbox"
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# Openbox's own settings, with a Ctrl+Alt click into a window to maximise it
# or give it back its size before (a key would act on the window that has
# the focus, which a loaded machine gives late).
cat >"$out/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <mouse>
    <context name="Client">
      <mousebind button="C-A-Left" action="Press"><action name="ToggleMaximize"/></mousebind>
    </context>
  </mouse>
</openbox_config>
EOF
openbox --sm-disable --config-file "$out/openbox.xml" >"$out/openbox.txt" 2>&1 &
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
# The notice comes in the language the program shows: English, then
# Japanese on the way back.
english_notice='In order to update the language setting, the program will be closed\.'
japanese_notice='言語設定を反映するため、プログラムを終了します。'
expect_message "^: $english_notice"
expect_message "^: $japanese_notice"

# The trace's docks, each as "NAME visible=V WxH+X+Y" with X and Y taken
# from the main window's corner as traced just before (the window manager's
# frame has Qt trace the window a pixel off for a moment), in trace order.
docks_traced() {
  awk '
    /^marrowlark: widget window / { split($NF, g, /[x+]/); wx = g[3]; wy = g[4] }
    /^marrowlark: widget dock / { split($NF, g, /[x+]/); print $4, $5, g[1] "x" g[2] "+" (g[3] - wx) "+" (g[4] - wy) }
  ' "$trace"
}
# The docks as the last trace has them (one line for each dock), sorted,
# into $1. The window manager may still frame a window the program
# thought settled on a loaded machine, so the layout it ends with counts.
last_docks() {
  local count
  count=$(docks_traced | awk '{ print $1 }' | sort -u | wc -l)
  docks_traced | tail -n "$count" | sort >"$1"
}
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
  last_docks "$out/docks-$1.txt"
  im_import -window root "$out/screen-$1.png" || fail "no screenshot"
}
# The last traced "W H" of the main window.
window_size_now() {
  grep -E '^marrowlark: widget window ' "$trace" | tail -n 1 | sed -E 's/.* ([0-9]+)x([0-9]+)\+.*/\1 \2/'
}
# Waits up to 60 s for the main window to be traced at size $1 ("W H").
wait_window_size() {
  for _ in $(seq 600); do
    [ "$(window_size_now)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the main window is at $(window_size_now), not $1, within 60 s of $2"
}
# Whether the window manager has the main window maximised.
maximised() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_MAXIMIZED_VERT'; }
# toggle_maximised yes|no: a Ctrl+Alt click into the middle of the main
# window, again every 3 s until the window manager has it maximised (yes)
# or not (no).
toggle_maximised() {
  local state
  for _ in $(seq 20); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool keydown ctrl+alt click 1 keyup ctrl+alt
    for _ in $(seq 30); do
      if maximised; then state=yes; else state=no; fi
      [ "$state" = "$1" ] && return 0
      sleep 0.1
    done
  done
  fail "a Ctrl+Alt click did not make the main window maximised=$1 in 60 s"
}
# Waits up to 60 s until every change of the layout the program saw has
# been written (or told why not).
kept_layout() {
  local pending written
  for _ in $(seq 600); do
    pending=$(grep -nE '^marrowlark: layout save pending$' "$trace" | tail -n 1 | cut -d: -f1 || true)
    written=$(grep -nE '^marrowlark: layout (saved|not saved: .*)$' "$trace" | tail -n 1 | cut -d: -f1 || true)
    [ -z "$pending" ] || { [ -n "$written" ] && [ "$written" -gt "$pending" ]; } && return 0
    sleep 0.1
  done
  fail "the layout's last change (trace line $pending) was not written within 60 s"
}
# same_docks EXPECTED NAME WHEN: the docks of start NAME as in EXPECTED.
same_docks() {
  diff "$out/docks-$1.txt" "$out/docks-$2.txt" >"$out/moved-$2.txt" ||
    fail "$3 the docks are not where they were: $(cat "$out/moved-$2.txt")"
}
# Help > Language > the row $1, the program's notice $2 answered: the
# program closes by itself.
choose_language() {
  local seen
  seen=$(trace_count "^marrowlark: message : $2")
  open_menu menu_Help
  open_menu menu_HelpLanguage
  pick_menu_item "$1"
  wait_trace "^marrowlark: message : $2" $((seen + 1))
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
    # The next start shows what was kept: a change of the layout still
    # waiting to be written (the window manager's framing a moment late on
    # a loaded machine) is waited for before the kill.
    kept_layout
    end_process KILL $pid "the program"
  fi
done

start dragged
same_docks 1 dragged "after restart 5 under the window manager"
# The window made small and maximised again: its size before maximising,
# which the next starts show it at before the window manager maximises it,
# is far from the maximised one.
full=$(window_size_now)
maximised || fail "the window manager has not maximised the main window"
toggle_maximised no
xdotool windowsize "$window" 800 700
wait_window_size "800 700" "making it 800 by 700"
settle
toggle_maximised yes
wait_window_size "$full" "maximising it again"
settle
# Two visible docks of one column, one right above the other: "X W BOTTOM
# TOP" of the border between them (the upper one's bottom, the lower one's
# top), the highest one of the leftmost such column.
last_docks "$out/docks-before-drag.txt"
border=$(sed -nE 's/^[^ ]+ visible=1 ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \1 \4 \2/p' \
  "$out/docks-before-drag.txt" | sort -n -k1,1 -k3,3 | awk '
    $1 == x && $2 == w && $3 >= bottom && $3 - bottom < 20 { print x, w, bottom, $3; found = 1; exit }
    { x = $1; w = $2; bottom = $3 + $4 }
    END { if (!found) exit 1 }') || fail "no two docks one above the other in a column: $(cat "$out/docks-before-drag.txt")"
read -r bx bw bbottom btop <<<"$border"
saved=$(trace_count '^marrowlark: layout saved$')
focus_main
pos=$(where window MainWindow) || fail "no main window traced"
read -r wx wy _ _ <<<"$pos"
gx=$((wx + bx + bw / 2))
gy=$((wy + (bbottom + btop) / 2))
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
last_docks "$out/docks-dragged.txt"
diff -q "$out/docks-before-drag.txt" "$out/docks-dragged.txt" >/dev/null &&
  fail "dragging the border at $gx,$gy down by 60 moved no dock"
finish
start kept
same_docks dragged kept "after a restart that shows the window small before it is maximised"
choose_language action_HelpJapanese "$english_notice"
start japanese
same_docks dragged japanese "after the language change to Japanese"
finish
start japanese-again
same_docks dragged japanese-again "after a restart in Japanese"
choose_language action_HelpEnglish "$japanese_notice"
start english
same_docks dragged english "after the change back to English"
finish
kill -TERM $wm 2>/dev/null || true
echo "$scenario: five starts as the first, the dragged docks kept through a restart squeezed by the maximising, Japanese and back: $(tr '\n' ' ' <"$out/docks-english.txt")"
