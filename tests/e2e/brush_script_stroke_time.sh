#!/usr/bin/env bash
# Scenario: a script brush's stroke that runs out of its script time says
# so in the status bar.
#
# All of one stroke's script calls together get 10 s; past that the rest
# of the stroke goes on without the script. Under a virtual X server with
# its own folders: starts the program once and ends it, so that it writes
# its brush list; points the list's first script brush at a script whose
# every dab on the canvas spends half a second (reading a long number text
# in C, within one call's own limit) and makes that brush current. Starts
# the program again, makes a new 400 x 300 canvas and drags once across it:
# once the stroke is done, the status bar ends with the script's message,
# "brush script stopped: the stroke ran too long".
#
# Needs the trace lines
#   marrowlark: ready
#   marrowlark: brush N
#   marrowlark: pen up ..., marrowlark: pen drained
#   marrowlark: status TEXT
#
#   brush_script_stroke_time.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_script_stroke_time.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
new_canvas_settings
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"
written_brush_list

cat >"$data/brush_script/slow.bs" <<'LUA'
local digits = string.rep( '1', 10000 )
function main( x, y, p )
  bs_ellipse( x, y, 8, 8, 0, 0, 0, 0, 255 )
  if bs_preview() then return 1 end
  local t = bs_ms() + 500
  while bs_ms() < t do local n = digits + 0 end
  return 1
end
LUA
current_script_brush "$list_file" slow.bs

# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
wait_trace "^marrowlark: brush $index\$"
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy _ _ _ <<<"$place"

message='brush script stopped: the stroke ran too long'
grep -qF "$message" "$trace" && fail "the status bar told the stop before any stroke"
# The stroke's dabs would take the script well over a minute; the worker
# ends it about 10 s in.
drag $((ix + 60)) $((iy + 150)) $((ix + 340)) $((iy + 150)) 20
xdotool mousemove $((ix + 200)) $((iy + 250))
status_line() { { grep -E '^marrowlark: status ' "$trace" || true; } | tail -n 1 | sed 's/^marrowlark: status //'; }
for _ in $(seq 300); do
  status_line | grep -qF "$message" && break
  sleep 0.1
done
status_line | grep -qF "$message" || fail "the status bar does not say why the script stopped: '$(status_line)'"
im_import -window root "$out/told.png" || fail "no screenshot"
finish discard
echo "$scenario: $(status_line)"
