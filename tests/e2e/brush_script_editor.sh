#!/usr/bin/env bash
# Scenario: Brush > Brush Script Editor... shows the editor, which keeps its
# script for the next run.
#
# Starts the program under a virtual X server with its own folders, walks
# from the File menu to the Brush menu with the arrow keys and chooses its
# last row, waits for the editor window, clicks into its code editor and
# types a comment line at the script's end, closes the editor with Escape
# and checks that the temporary script in the brush-script folder holds the
# default script with the typed line, readable and writable by its owner
# only.
#
#   brush_script_editor.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_script_editor.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

pos=$(where menubar -) || fail "no menu bar"

read -r mx my _ mh <<<"$pos"
xdotool mousemove $((mx + 15)) $((my + mh / 2)) click 1
sleep 0.5
# File, Edit, Layer, Filter, Select, Snap, Color, then Brush; its last row
# is the brush editor's, the one above it the script editor's.
xdotool key Right Right Right Right Right Right Right
sleep 0.3
im_import -window root "$out/menu.png" || true
xdotool key Up Up Return
editor=$(timeout 20 xdotool search --sync --onlyvisible --name '^Brush Script Editor$' | tail -n 1) ||
  fail "no editor window"
sleep 0.5
xdotool windowfocus --sync "$editor" 2>/dev/null || true
im_import -window root "$out/screenshot.png" || true
# A click into the code editor (below the preview, left of the panel), then
# the typed line goes at the script's end.
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + WIDTH / 4)) $((Y + HEIGHT * 2 / 3)) click 1
sleep 0.3
xdotool key ctrl+End
xdotool type --delay 20 -- '-- typed'
sleep 0.3
xdotool key Escape
sleep 0.5

script=$XDG_DATA_HOME/Marrowlark/Marrowlark/brush_script/_bs_editor.tmp
[ -f "$script" ] || script=$(find "$XDG_DATA_HOME" -name _bs_editor.tmp | head -n 1)
[ -n "$script" ] && [ -f "$script" ] || fail "no temporary script written"
grep -q 'function main( x, y, p )' "$script" || fail "not the default script: $(cat "$script")"
grep -q -- '-- typed' "$script" || fail "the typed line is missing: $(cat "$script")"
[ "$(stat -c %a "$script")" = 600 ] || fail "temporary script mode $(stat -c %a "$script")"

finish
