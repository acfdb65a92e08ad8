#!/usr/bin/env bash
# Scenario: a brush edited a moment before the program is killed is kept.
#
# Under a virtual X server with its own folders, a first start chooses
# another size for the current brush (the Pen, radius 15) with a click into
# the Brush Size dock's grid (its first cell, 0.5), waits until the brush
# list file holds it, and is killed with SIGKILL: no close ever writes it.
# The next start with the same folders shows the Brush Preview dock as it
# was after the click (the small dot), not as the default look was.
#
#   brush_kill_restart.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_kill_restart.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
list=$XDG_DATA_HOME/Marrowlark/Marrowlark/BrushNew.xml

start_named first
sizes=$(where panel BrushSizeGrid) || fail "no traced size grid"
preview=$(where panel BrushPreview) || fail "no traced brush preview"
xdotool mousemove 600 1010
region_shot preview-default "$preview"
region_wait preview-settled "$preview" same "$out/preview-default.png"
read -r x y w h <<<"$sizes"
xdotool mousemove $((x + 8)) $((y + 8)) click 1
xdotool mousemove 600 1010
region_wait preview-changed "$preview" differs "$out/preview-default.png"
for _ in $(seq 100); do
  grep -qE '<Brush type="pen" name="Pen" [^>]*curR="0.5"' "$list" 2>/dev/null && break
  sleep 0.1
done
grep -qE '<Brush type="pen" name="Pen" [^>]*curR="0.5"' "$list" 2>/dev/null ||
  fail "the brush list does not hold the new size 10 s after the change: $(grep -oE '<Brush type="pen" name="Pen" [^>]*' "$list" 2>/dev/null || echo 'no file')"
kill -KILL $pid
wait $pid 2>/dev/null || true
trap - EXIT

start_named second
xdotool mousemove 600 1010
preview_now=$(where panel BrushPreview) || fail "no traced brush preview after the restart"
region_wait preview-restarted "$preview_now" same "$out/preview-changed.png"
finish
echo "$scenario: the size chosen before the kill is back after the restart"
