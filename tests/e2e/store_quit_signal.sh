#!/usr/bin/env bash
# Scenario: a terminate signal ends the program while the brush store shows.
#
# A session's end sends the program a TERM; with Brush > Add a Brush from
# the Brush Store... open (its page from a local store server on the
# loopback, shown by the program's page host) the store's dialog has to
# close as well as the main window, or the program runs on until the
# session manager kills it and no save question is ever seen. With a
# stroke on a new canvas unsaved, the question comes within 5 s of the
# signal; answered No, the program ends with its page host, and the
# settings are written as at any close.
#
#   store_quit_signal.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_quit_signal.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; margin: 0">
<p style="font-size: 40px; height: 300px; border: 3px solid #202020">Brushes</p>
</body></html>
PAGE
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" canvas_scenario.sh

drag $((cx - 100)) $((cy - 40)) $((cx + 100)) $((cy + 40)) 12
wait_trace '^marrowlark: history undo=1 redo=0$'

open_store store-page
# The page hosts by their process numbers (the name as the system shortens
# it), to be looked for once the program is gone.
hosts=$(ps --ppid "$pid" -o pid=,comm= | awk '$2 ~ /^marrowlark_page/ { print $1 }')
[ -n "$hosts" ] || fail "the page is not shown by a page host of the program's"
check_messages

question='^: Save data before closing\? '
expect_message "$question"
kill -TERM $pid
asked() { grep -E '^marrowlark: message ' "$trace" | sed 's/^marrowlark: message //' | grep -qE "$question"; }
for _ in $(seq 50); do
  asked && break
  kill -0 $pid 2>/dev/null || fail "the program closed without asking to save its stroke"
  sleep 0.1
done
if ! asked; then
  still=
  if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then still=" with the store dialog shown"; fi
  fail "no save question 5 s after the terminate signal$still"
fi
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && fail "the store dialog stays with the save question"
# N is the question's No key; given to the box, again while it shows (a
# busy machine may take the key before the box has the focus).
for _ in $(seq 60); do
  kill -0 $pid 2>/dev/null || break
  box=$(box_window)
  if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers n
  fi
  for _ in $(seq 10); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
done
reap "the program did not end after No to its save question"
for host in $hosts; do
  for _ in $(seq 50); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$host" 2>/dev/null || fail "the page host $host outlives the program"
done
grep -q '^geometry2=' "$data/Config.ini" || fail "the close wrote no settings: $(cat "$data/Config.ini")"
check_messages
echo "$scenario: passed"
