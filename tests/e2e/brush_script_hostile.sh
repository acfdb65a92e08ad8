#!/usr/bin/env bash
# Scenario: a brush whose script would run for minutes is the current brush
# when the program starts, and the program still starts and answers.
#
# Under a virtual X server with its own folders: starts the program once and
# ends it, so that it writes its brush list; puts a script into the brush
# script folder that loops at every dab on a conversion of a long number
# text in the C library (a few instructions take seconds, so only the
# scripts' clock stops it), points the list's first script brush at it and
# makes that brush current.
# Starts the program again: the brush dock's preview draws that brush on the
# interface thread at the start, under the scripts' time limits, so the main
# window comes up, its Brush menu opens and closes, and the program ends the
# ordinary way; a program whose clock does not stop the script fails each
# wait within 20 s. The screen is kept for a look.
#
# Needs the trace lines
#   marrowlark: ready
#   marrowlark: menu NAME open
#
#   brush_script_hostile.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_script_hostile.sh
seconds=20
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"
written_brush_list
cp "$list_file" "$out/list-before.xml"

# The script: every dab reads a four-million-digit number over and over,
# two instructions a time, in C's strtod; the instruction budget would
# take hours to stop it.
cat >"$data/brush_script/hostile.bs" <<'LUA'
local digits = string.rep( '1', 4000000 )
function main( x, y, p )
  while true do local n = digits + 0 end
end
LUA
# The list's first script brush ("program") runs it and is current.
current_script_brush "$list_file" hostile.bs

# shellcheck disable=SC2034 # read by the waits of lib/trace_steps.sh
wait_limit=20
# shellcheck disable=SC2034
wait_reason="the interface thread is held by the brush script"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
wait_trace "^marrowlark: brush $index\$"
im_import -window root "$out/started.png" || true
# The interface answers: a menu opens and closes.
open_menu menu_Brush
xdotool key --clearmodifiers Escape
open_menu menu_Brush
xdotool key --clearmodifiers Escape
finish
grep -q 'file="hostile.bs"' "$list_file" || fail "the list lost the script brush"
echo "brush_script_hostile.sh: entry $index started and answered"
