#!/usr/bin/env bash
# Scenario: a kill while the autosave packs its recovery file costs nothing
# of the previous one.
#
# Under a virtual X server with its own folders and the autosave interval
# shortened to a second: opens a picture of noise large enough that packing
# its autosave takes a while, draws a stroke and waits for the first
# autosave and its backup, and keeps that recovery file aside. Then it draws
# a second stroke, watches the autosave folder, and kills the program with
# SIGKILL as soon as the next pack has begun (its private file is there, or
# the recovery file was cut open). The recovery file must still be the first
# one byte for byte; the next start offers it, and the document it recovers
# is the one of the first autosave.
#
#   autosave_pack_kill.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=autosave_pack_kill.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"
# shellcheck source=lib/autosave_steps.sh
source "$(dirname "$0")/lib/autosave_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT

mkdir -p "$data" "$work"
printf '[env]\nautoSaveSeconds=1\n' >"$data/Config.ini"

# Noise does not compress: the autosave's layer data is as large as the
# picture, and the pack copies and checks all of it.
picture=$work/noise.png
im_convert -size 3000x3000 xc: +noise Random -alpha off "$picture" || fail "no noise picture"
cp "$picture" "$out/noise.png.old"

probe_flat() { "$KVP_PROBE" "$1" | grep '^flat ' || fail "kvp_probe cannot read $1"; }

# A drag across the main window's middle, lowered by the pixels given.
stroke() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2 + $1))
  drag $((x - 150)) "$y" $((x + 150)) $((y + 30)) 12
}

open_made_document "$picture"
stroke -60
wait_autosave 900 "after the first stroke"
folder=$(dirname "$saved")
cp "$saved" "$work/first.kvp"
first=$(probe_flat "$work/first.kvp")

# The second stroke starts the next cycle; the kill comes the moment its
# pack begins. Only shell built-ins run in the watch, so it reacts within a
# fraction of a millisecond.
stroke 60
began=
shopt -s nullglob
for ((i = 0; i < 3000000; i++)); do
  temps=("$folder"/.auto_save.kvp.*)
  if [ ${#temps[@]} -gt 0 ] || [ ! -s "$saved" ]; then
    kill -KILL $pid
    began=1
    break
  fi
  if ((i % 20000 == 0)); then kill -0 $pid 2>/dev/null || fail "the program ended before the second pack"; fi
done
shopt -u nullglob
[ -n "$began" ] || fail "the second autosave never began to pack"
wait $pid 2>/dev/null || true
pid=
cmp -s "$saved" "$work/first.kvp" ||
  fail "the kill during the pack changed the recovery file ($(stat -c %s "$saved" 2>/dev/null || echo missing) bytes, $(stat -c %s "$work/first.kvp") before)"

expect_message "^: Recover Auto Saved Image\\?"
trace=$out/trace-recovery.txt
"$program" >"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window after the kill"
recover_autosave "$id" "$picture"
wait_trace '^marrowlark: ready$'
focus_main
save_as "$work/recovered.kvp"
recovered=$(probe_flat "$work/recovered.kvp")
[ "$recovered" = "$first" ] || fail "the recovered document is '$recovered', the first autosave held '$first'"
cmp -s "$picture" "$out/noise.png.old" || fail "the recovery changed the user's picture"
finish
echo "$scenario: killed during the pack, recovered the first autosave ($first)"
