#!/usr/bin/env bash
# Scenario: the store dialog takes no window its page host does not own.
#
# The program runs from a folder of the scenario's own, beside the web view
# library and a stand-in page host: a shell script that reads the page's
# line, beats as a host does and names the window the scenario chose, under
# a window manager (openbox). First it names the program's main window: the
# dialog says in the page's place that the page cannot be shown there, the
# host is ended, the main window stays where it was, and Escape closes the
# dialog with the program and its main window going on (its Help menu
# opens). Then it names the window manager's own window, a window of
# another connection, having set that window's _NET_WM_PID to its own pid:
# refused the same way, by the process the display says made it.
#
#   store_window_trust.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_window_trust.sh
needs="openbox xprop xwininfo"
seconds=60
window_size=
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
start_window_manager

# The program beside its web view library and the stand-in host (the
# program looks for both in its own folder).
mkdir -p "$out/bin"
cp "$program" "$out/bin/marrowlark"
ln -s "$(dirname "$program")/libmarrowlark_webview.so" "$out/bin/libmarrowlark_webview.so"
export STANDIN_WINDOW=$out/named-window
cat >"$out/bin/marrowlark_page_host" <<'HOST'
#!/bin/sh
# A stand-in page host: names the window in $STANDIN_WINDOW (a decimal id),
# first giving it this process's pid as its _NET_WM_PID when
# $STANDIN_WINDOW.pid exists.
read -r page || exit 2
echo beat
named=$(cat "$STANDIN_WINDOW")
[ -e "$STANDIN_WINDOW.pid" ] && xprop -id "$named" -f _NET_WM_PID 32c -set _NET_WM_PID $$
echo "window $named"
while :; do echo beat; sleep 0.4; done
HOST
chmod +x "$out/bin/marrowlark_page_host"
program=$out/bin/marrowlark

cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; font: 40px sans-serif"><h1>Brush Store</h1></body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" program_start.sh
trap 'kill -KILL $pid 2>/dev/null || true; kill -TERM $server $wm 2>/dev/null || true' EXIT

# The window that frames the main window (its parent), which must not
# change.
parent_of() { xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
main_frame=$(parent_of "$window")

# refused NAME WHY: the store opened with the stand-in naming the window in
# $STANDIN_WINDOW shows in the page's place that the page cannot be shown,
# the trace giving WHY; the host is gone, the main window where it was,
# and the dialog closes with Escape.
refused() {
  local before
  before=$(trace_count '^marrowlark: the store page is not shown: ')
  menu_pick menu_Brush action_BrushStore
  dialog=$(visible_window "$title") || fail "$1: no store dialog"
  wait_trace '^marrowlark: the store page is not shown: ' $((before + 1))
  grep '^marrowlark: the store page is not shown: ' "$trace" | tail -n 1 | grep -qE "$2" ||
    fail "$1: refused for another reason: $(grep '^marrowlark: the store page is not shown: ' "$trace" | tail -n 1)"
  rect=$(window_rect "$dialog")
  page_wait "$1" "$rect" message
  for _ in $(seq 600); do [ "$(page_hosts)" = 0 ] && break; sleep 0.1; done
  [ "$(page_hosts)" = 0 ] || fail "$1: the stand-in host lives on"
  [ "$(parent_of "$window")" = "$main_frame" ] || fail "$1: the main window was moved out of its frame"
  xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "$1: the main window does not show"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  wait_closed "$title"
  xwininfo -id "$window" >/dev/null 2>&1 || fail "$1: the main window went with the dialog"
  xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "$1: the main window does not show after the dialog"
  wait_limit=10 open_menu menu_Help
  xdotool key --clearmodifiers Escape
}

# ---- The program's own main window.
echo "$window" >"$STANDIN_WINDOW"
refused own-window "one of the program's own windows"

# ---- The window manager's window, which the stand-in says is its own.
wm_window=$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
[ -n "$wm_window" ] || fail "no window of the window manager's"
echo $((wm_window)) >"$STANDIN_WINDOW"
: >"$STANDIN_WINDOW.pid"
refused other-connection "a window of another program \\(process $wm\\)"
xprop -id "$wm_window" _NET_WM_PID | grep -q '= [0-9]' || fail "the stand-in did not set the window manager's _NET_WM_PID"

finish
