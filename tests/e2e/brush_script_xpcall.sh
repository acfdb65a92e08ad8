#!/usr/bin/env bash
# Scenario: a brush whose script loops inside an xpcall's error handler is
# the current brush at the start, and the program still starts, paints and
# answers.
#
# Lua runs an xpcall's handler from inside the hook that stops a script,
# where hooks are off: a handler that loops was stopped by nothing. Under a
# virtual X server with its own folders: starts the program once and ends
# it, so that it writes its brush list; points the list's first script
# brush at a script that loops in such a handler when the loader asks its
# parameter, in the brush dock's preview, and on the canvas from a stroke's
# fourth dab on (its first three each paint a black disc), and makes that
# brush current. Starts the program again: it must come up within 20 s
# each wait, a new 400 x 300 canvas shown at 100 % takes one drag, whose
# start shows the black discs on the screen, and the Brush menu opens and
# closes while the stroke's script is stopped.
#
# Needs the trace lines
#   marrowlark: ready
#   marrowlark: brush N
#   marrowlark: canvas image ...
#   marrowlark: pen up ..., marrowlark: pen drained
#   marrowlark: menu NAME open
#
#   brush_script_xpcall.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_script_xpcall.sh
seconds=20
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
new_canvas_settings
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"
written_brush_list

cat >"$data/brush_script/handler.bs" <<'LUA'
local function trapped()
  xpcall( function() error( 'caught' ) end, function() while true do end end )
end
function param1() trapped() return "Size", 0, 100, 50 end
dabs = 0
function main( x, y, p )
  if bs_preview() then trapped() end
  dabs = dabs + 1
  if dabs > 3 then trapped() end
  bs_ellipse( x, y, 24, 24, 0, 0, 0, 0, 255 )
  return 1
end
LUA
current_script_brush "$list_file" handler.bs

# shellcheck disable=SC2034 # read by the waits of lib/trace_steps.sh
wait_limit=20
# shellcheck disable=SC2034
wait_reason="the interface thread is held by the brush script"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
wait_trace "^marrowlark: brush $index\$"
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
[ "$iw" = 400 ] || fail "the canvas is not shown at 100 % ($place)"

# The drag starts on the left; its first dabs paint there.
drag $((ix + 60)) $((iy + 150)) $((ix + 340)) $((iy + 150)) 20
xdotool mousemove 1279 1023
open_menu menu_Brush
xdotool key --clearmodifiers Escape
sleep 0.5
im_import -window root "$out/painted.png" || fail "no screenshot"
dark=$(im_convert "$out/painted.png" -crop "40x40+$((ix + 40))+$((iy + 130))" +repage txt:- |
  grep -ciE '#(0[0-9A-F]){3}' || true)
[ "$dark" -ge 100 ] || fail "no black disc at the stroke's start ($dark dark pixels); see $out/painted.png"
finish discard
echo "$scenario: $dark dark pixels at the stroke's start"
