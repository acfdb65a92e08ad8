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

# The Brush menu's script editor row, clicked once the menu shows.
open_menu menu_Brush
im_import -window root "$out/menu.png" || true
pick_menu_item action_BrushBS
editor=$(visible_window '^Brush Script Editor$' last) ||
  fail "no editor window"
xdotool windowfocus --sync "$editor" 2>/dev/null || true
im_import -window root "$out/screenshot.png" || true
# A click into the code editor (below the preview, left of the panel), then
# the typed line goes at the script's end.
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + WIDTH / 4)) $((Y + HEIGHT * 2 / 3)) click 1
xdotool key ctrl+End
xdotool type --delay 20 -- '-- typed'
xdotool key Escape

# Escape closes the editor, which writes its script: waited for until the
# file holds the typed line, then judged.
script=$XDG_DATA_HOME/Marrowlark/Marrowlark/brush_script/_bs_editor.tmp
for _ in $(seq 600); do
  grep -qs -- '-- typed' "$script" && break
  kill -0 $pid 2>/dev/null || fail "the program ended while the editor closed"
  sleep 0.1
done
[ -f "$script" ] || script=$(find "$XDG_DATA_HOME" -name _bs_editor.tmp | head -n 1)
[ -n "$script" ] && [ -f "$script" ] || fail "no temporary script written"
grep -q 'function main( x, y, p )' "$script" || fail "not the default script: $(cat "$script")"
grep -q -- '-- typed' "$script" || fail "the typed line is missing: $(cat "$script")"
[ "$(stat -c %a "$script")" = 600 ] || fail "temporary script mode $(stat -c %a "$script")"

finish
