#!/usr/bin/env bash
# Scenario: under a window manager the Brush Store shows its page at every
# opening, and the main window closes while the store shows.
#
# A window manager (openbox) runs on a 1280 x 800 screen; a local store
# server (store_server.py, on the loopback) answers with a light page of
# dark text. The store opens ten times: each time the dialog's own pixels
# show the page (not an empty grey dialog), its page host's window lies in
# the dialog, and Escape closes it with its host. A stroke makes the
# document unsaved. With the store open, the main window's title-bar close
# button closes the store and asks whether to save; Cancel keeps the
# program. With the store open again, the window manager's close of the
# main window (wmctrl) closes the store and asks again; No ends the
# program with status 0.
#
#   store_window_manager.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_window_manager.sh
needs="openbox wmctrl xwininfo"
screen=1280x800
seconds=150
# The window as the window manager places it.
window_size=
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
start_window_manager

cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; margin: 0; color: #202020; font: 40px sans-serif">
<h1 style="border-bottom: 4px solid #202020">Brush Store</h1>
<p>Soft Pencil, Hard Pencil, Ink Pen</p>
</body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" canvas_scenario.sh
trap 'kill -KILL $pid 2>/dev/null || true; kill -TERM $server $wm 2>/dev/null || true' EXIT
question='^: Save data before closing\? '
expect_message "$question"
questions() { grep -E '^marrowlark: message ' "$trace" | sed 's/^marrowlark: message //' | grep -cE "$question" || true; }

# The id of the page host's window in the store dialog: the dialog's
# child named by the host's own _NET_WM_PID.
host_window_in() {
  local child host
  host=$(ps --ppid "$pid" -o pid=,comm= | awk '$2 ~ /^marrowlark_page/ { print $1 }' | head -n 1)
  [ -n "$host" ] || return 1
  for child in $(xwininfo -children -id "$1" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xprop -id "$child" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $host" && { echo "$child"; return 0; }
  done
  return 1
}
close_store() {
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  wait_closed "$title"
  for _ in $(seq 600); do [ "$(page_hosts)" = 0 ] && return 0; sleep 0.1; done
  fail "the store's page host lives on after its dialog closed"
}

# ---- Ten openings: the page shows each time.
for n in $(seq 10); do
  open_store "store-$n" "at opening $n"
  page=$(host_window_in "$dialog") || fail "opening $n: no window of the page host in the dialog"
  xwininfo -id "$page" | grep -q 'Map State: IsViewable' || fail "opening $n: the page's window is not mapped"
  close_store
done
grep -q '^marrowlark: the store page is not shown' "$trace" && fail "a store page was refused or did not show"

# ---- Unsaved work, for the close's question.
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy _ _ <<<"$place"
focus_main
drag $((ix + 30)) $((iy + 40)) $((ix + 120)) $((iy + 100)) 10
wait_trace '^marrowlark: history undo=1 redo=0$'

# ---- The title bar's close button with the store open: the store closes,
# the question comes; Cancel keeps the program.
open_store store-close-button
frame=$(xwininfo -tree -id "$window" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
read -r fx fy fw _ <<<"$(window_rect "$frame")"
before=$(questions)
# Openbox's close button is the title bar's last, at its right end.
xdotool mousemove $((fx + fw - 12)) $((fy + 10)) click 1
wait_closed "$title"
for _ in $(seq 600); do [ "$(questions)" -gt "$before" ] && break; sleep 0.1; done
[ "$(questions)" -gt "$before" ] || fail "the close button with the store open asked nothing"
# Traced as it is shown, which may be before it is on the screen.
answer_box Escape
kill -0 $pid 2>/dev/null || fail "the program ended on Cancel"

# ---- The window manager's close with the store open: the store closes,
# the question comes again; No ends the program.
open_store store-close-wm
before=$(questions)
wmctrl -i -c "$window"
wait_closed "$title"
for _ in $(seq 600); do [ "$(questions)" -gt "$before" ] && break; sleep 0.1; done
[ "$(questions)" -gt "$before" ] || fail "the window manager's close with the store open asked nothing"
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  box=$(box_window)
  [ -n "$box" ] && { xdotool windowfocus --sync "$box" 2>/dev/null || true; xdotool key --clearmodifiers n 2>/dev/null || true; }
  sleep 0.3
done
reap "the program did not end after No to its question"
check_messages
