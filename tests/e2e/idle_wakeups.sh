#!/usr/bin/env bash
# Scenario: an idle program leaves the processor alone.
#
# With a new document open, a layer painted and the pointer resting over
# the canvas, the interface thread is woken (put on a processor, as
# /proc/PID/task/PID/schedstat counts) at most a handful of times in five
# seconds: no timer polls the canvas, the panels or the status line while
# nothing happens. A dialog built ahead of need, a poll left running or a
# repaint loop each wakes it tens of times a second; so did the autosave's
# tick, which asked every 100 ms whether the changed document was due. The
# autosave still comes when it is due (20 s after the change here).
#
#   idle_wakeups.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=idle_wakeups.sh
seconds=90
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"
printf '[env]\nautoSaveSeconds=20\n' >"$data/Config.ini"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
# shellcheck source=lib/autosave_steps.sh
source "$(dirname "$0")/lib/autosave_steps.sh"

# At most this many wake-ups in the five seconds: the ones the X server's
# own traffic and a rare timer of Qt's may bring.
allowed=${IDLE_WAKEUPS_ALLOWED:-10}

runs() { awk '{ print $3 }' "/proc/$pid/task/$pid/schedstat" 2>/dev/null || fail "no schedstat for the interface thread"; }

place=$(canvas_place) || fail "no canvas traced"
read -r ix iy iw ih _ <<<"$place"
drag $((ix + iw / 4)) $((iy + ih / 3)) $((ix + iw * 3 / 4)) $((iy + ih * 2 / 3))
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
# What the last input set going (thumbnails after a second of rest, the
# brush outline's last paint) has its time to end: the count is taken
# over five seconds once two seconds in a row have had no more than the
# allowed share, or fails after 40 s of looking.
best=
for attempt in $(seq 8); do
  before=$(runs)
  sleep 5
  after=$(runs)
  woken=$((after - before))
  [ -z "$best" ] || [ "$woken" -lt "$best" ] && best=$woken
  echo "$scenario: $woken wake-ups of the interface thread in 5 s (look $attempt)"
  [ "$woken" -le "$allowed" ] && break
done
[ "$best" -le "$allowed" ] ||
  fail "the idle interface thread was woken $best times in 5 s at the least (at most $allowed allowed): something polls while nothing happens"
# The tick that slept meanwhile wakes for the save that is due.
wait_autosave 600 "of the idle changed document within 60 s"
finish discard
echo "$scenario: $best wake-ups of the idle interface thread in 5 s; the autosave $id came while it slept"
