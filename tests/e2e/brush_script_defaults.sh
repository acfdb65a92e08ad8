#!/usr/bin/env bash
# Scenario: a brush script added from Brush > Add Brush (Brush Script)
# brings its own size and name.
#
# Two scripts that draw a round dab as wide as the brush: "comet.bs" says
# default_size 33 and default_name "Comet Tail" and has a parameter,
# "dots.bs" says neither. Each is added from the Brush menu (its file
# dialog) and draws one horizontal stroke on a new 400 x 300 canvas shown at
# 100 %. On the screen the comet's stroke must be about 3.3 times as thick
# as the dots' stroke (10, the size of a script that names none); the brush
# list the program keeps at its close must hold the comet's brush under
# its own name, and the dots' under its file's.
#
#   brush_script_defaults.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_script_defaults.sh
seconds=150
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"
dab='function main( x, y, p )
  local w = bs_width_max()
  bs_ellipse( x, y, w, w, 0, 0, 0, 0, 255 )
  return 1
end'
printf 'function default_name() return "Comet Tail" end\nfunction default_size() return 33, 1 end\nfunction param1() return "Spread", 0, 100, 40 end\n%s\n' "$dab" >"$work/comet.bs"
printf '%s\n' "$dab" >"$work/dots.bs"

# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
[ "$iw" = 400 ] || fail "the canvas is not shown at 100 % ($place)"

# add_script FILE: Brush > Add Brush (Brush Script), FILE typed into its dialog.
add_script() {
  local dialog seen
  seen=$(trace_count '^marrowlark: brush [0-9]+$')
  menu_pick menu_Brush action_BrushAddScript
  dialog=$(visible_window '^Open$') || fail "no file dialog for the script"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_trace '^marrowlark: brush [0-9]+$' $((seen + 1))
  sleep 0.5
}
# thickness X: the dark rows of the screen's column X inside the canvas.
thickness() {
  im_import -window root "$out/strokes.png" || fail "no screenshot"
  im_convert "$out/strokes.png" -crop "1x$ih+$1+$iy" +repage txt:- | grep -ciE '#(0[0-9A-F]){3}' || true
}

add_script "$work/comet.bs"
drag $((ix + 60)) $((iy + 100)) $((ix + 340)) $((iy + 100)) 20
add_script "$work/dots.bs"
drag $((ix + 60)) $((iy + 220)) $((ix + 340)) $((iy + 220)) 20
xdotool mousemove 1279 1023
sleep 0.5
im_import -window root "$out/strokes.png" || fail "no screenshot"
comet=$(im_convert "$out/strokes.png" -crop "1x120+$((ix + 200))+$((iy + 40))" +repage txt:- | grep -ciE '#(0[0-9A-F]){3}' || true)
dots=$(im_convert "$out/strokes.png" -crop "1x80+$((ix + 200))+$((iy + 180))" +repage txt:- | grep -ciE '#(0[0-9A-F]){3}' || true)
[ "$dots" -ge 4 ] || fail "the dots' stroke is not on the screen ($dots rows); see $out/strokes.png"
awk -v c="$comet" -v d="$dots" 'BEGIN { exit !(c >= 2.5 * d) }' ||
  fail "the comet's stroke is $comet rows thick, the dots' $dots: the script's default size was not taken; see $out/strokes.png"

save_as "$work/strokes.kvp"
finish
list=$data/BrushNew.xml
[ -f "$list" ] || list=$(find "$XDG_DATA_HOME" -name BrushNew.xml | head -n 1)
[ -n "$list" ] || fail "no brush list kept"
grep -q 'Comet Tail' "$list" || fail "the brush list holds no brush named Comet Tail"
grep -qE '"dots"|>dots<' "$list" || fail "the brush list holds no brush named after dots.bs"
echo "$scenario: strokes $comet and $dots rows thick"
