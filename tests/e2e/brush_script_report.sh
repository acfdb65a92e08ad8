#!/usr/bin/env bash
# Scenario: the Brush Script Editor shows what its preview's script said.
#
# The editor's kept script logs at every dab and raises an error at every
# dab of pressure below 0.9 (the preview stroke's pressure rises from 0 to
# 1 and back). Brush > Brush Script Editor... shows it; Execute runs it on
# the preview: the status line must read the error with its line, in red
# on the screen. Then a script that only logs replaces the text (typed into
# the code editor): Execute must show "OK [n ms]" and the lines it logged
# in the Debug Log, whose box must show text on the screen.
#
# Needs the trace lines
#   marrowlark: widget bseditor Execute|Status|DebugLog visible=1 WxH+X+Y
#   marrowlark: script status TEXT
#   marrowlark: script log N lines
#
#   brush_script_report.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_script_report.sh
seconds=20
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
scripts=$XDG_DATA_HOME/Marrowlark/Marrowlark/brush_script
mkdir -p "$scripts"
cat >"$scripts/_bs_editor.tmp" <<'LUA'
function main( x, y, p )
  bs_debug_log( 'dab' )
  if p < 0.9 then error( 'pressure too low' ) end
  local w = bs_width_max()
  bs_ellipse( x, y, w, w, 0, 0, 0, 0, 255 )
  return 1
end
LUA
chmod 600 "$scripts/_bs_editor.tmp"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"

open_menu menu_Brush
pick_menu_item action_BrushBS
editor=$(visible_window '^Brush Script Editor$' last) || fail "no editor window"
xdotool windowfocus --sync "$editor" 2>/dev/null || true
wait_trace '^marrowlark: widget bseditor Execute visible=1 '

# execute N: clicks Execute and waits for the Nth status it traces.
execute() {
  local x y w h pos
  pos=$(where bseditor Execute) || fail "no traced Execute button"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  wait_trace '^marrowlark: script log [0-9]+ lines$' "$1"
  sleep 0.3
}
# dark_in KIND PICTURE PATTERN: pixels matching PATTERN (txt: colours) in
# the traced bseditor widget KIND of PICTURE.
pixels_in() {
  local x y w h pos
  pos=$(where bseditor "$1") || fail "no traced $1"
  read -r x y w h <<<"$pos"
  im_convert "$2" -crop "${w}x${h}+$x+$y" +repage txt:- | grep -ciE "$3" || true
}

execute 1
status=$(grep -E '^marrowlark: script status ' "$trace" | tail -n 1 | sed 's/^marrowlark: script status //')
[ "$status" = "_bs_editor.tmp:3: pressure too low" ] || fail "the status line reads '$status'"
im_import -window root "$out/error.png" || fail "no screenshot"
# Red text: much red, little green and blue.
red=$(pixels_in Status "$out/error.png" '#(F[0-9A-F]|E[0-9A-F]|D[0-9A-F])[0-6][0-9A-F][0-6][0-9A-F]')
[ "$red" -ge 20 ] || fail "the status line shows no red text ($red pixels); see $out/error.png"

# A script that only logs, typed over the kept one.
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + WIDTH / 4)) $((Y + HEIGHT / 2)) click 1
xdotool key ctrl+a
xdotool type --delay 10 -- "function main( x, y, p ) bs_debug_log( 'logged dab' ) return 1 end"
execute 2
status=$(grep -E '^marrowlark: script status ' "$trace" | tail -n 1 | sed 's/^marrowlark: script status //')
[[ "$status" =~ ^OK\ \[[0-9]+\ ms\]$ ]] || fail "the status line reads '$status' after a good run"
lines=$(grep -E '^marrowlark: script log ' "$trace" | tail -n 1 | sed -E 's/.* ([0-9]+) lines$/\1/')
[ "$lines" -ge 10 ] || fail "the script logged $lines lines"
im_import -window root "$out/log.png" || fail "no screenshot"
text=$(pixels_in DebugLog "$out/log.png" '#(0[0-9A-F]|1[0-9A-F]|2[0-9A-F]|3[0-9A-F]){3}')
[ "$text" -ge 50 ] || fail "the Debug Log shows no text ($text dark pixels); see $out/log.png"
xdotool key Escape
finish
echo "$scenario: the error in red, then $lines log lines shown"
